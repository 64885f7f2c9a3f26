// The portfolio page's commands over a real net-worth breakdown: rows with their conversions and
// warnings, the scope summaries, filtering and sorting, the structure items and unpinning.
#include "portfolio/portfolio_view.h"

#include <gtest/gtest.h>

#include "portfolio_fixture.h"

namespace kwintar {
namespace {

using domain::Money;
using testing::call;
using testing::kDay;
using testing::kJune15;
using testing::ok;

// Amounts are decimal strings, so comparisons against the response are exact and depend on how the
// number is written: "4400" would not equal "4400.00".
Json amount(const std::string& value, const std::string& currency = "PLN") {
  return Json{{"amount", value}, {"currency", currency}};
}

Json price(const std::string& value, const std::string& currency) {
  return Json{{"price", value}, {"currency", currency}, {"source", "sheet"}};
}

// An empty type list means no filter, so the defaults show every position, highest value first.
Json view(const std::string& sort = "value-desc", const Json& types = Json::array(),
          bool warningsOnly = false) {
  return Json{{"sort", sort}, {"types", types}, {"warningsOnly", warningsOnly}};
}

// The tests share one set of holdings. Each call to positions() first runs networth.calculate on
// the current database and then hands the breakdown to portfolio.positions, so a change made with
// sql() shows up in the next call.
class PortfolioViewTest : public testing::PortfolioFixture {
 protected:
  // Two PLN stocks, a USD ETF with a cached rate, a GBP stock without one, cash on two accounts.
  void SetUp() override {
    // The base creates and migrates core_, which every insert below goes through, so it has to run
    // first.
    PortfolioFixture::SetUp();
    account("acc", "Konto", "REGULAR");
    account("usd", "Dolary", "CASH", "USD");
    asset("a1", "ABC", "STOCK", R"({"dimensions":{"region":"EUROPE"}})");
    asset("a2", "XYZ", "STOCK");
    asset("a3", "VOO", "ETF");
    asset("a4", "GBX", "STOCK");
    cash("d1", "acc", "DEPOSIT", kJune15 - 30 * kDay, "10000");
    cash("d2", "usd", "DEPOSIT", kJune15 - 30 * kDay, "100", "USD");
    // The purchases cost 1000, 200, 4000 (2 * 500 at 4) and 50 PLN, all paid from the 10000
    // deposit. The summary test counts on the 4750 left over.
    tx({"b1", "a1", "acc", "BUY", kJune15 - 20 * kDay, "10", "100"});
    tx({"b2", "a2", "acc", "BUY", kJune15 - 20 * kDay, "5", "40"});
    tx({"b3", "a3", "acc", "BUY", kJune15 - 20 * kDay, "2", "500", "USD", "4"});
    tx({"b4", "a4", "acc", "BUY", kJune15 - 20 * kDay, "1", "10", "GBP", "5"});
    // This is the only cached rate. With no row for GBP, the GBX position keeps its price but
    // cannot be valued in PLN.
    sql("INSERT INTO market_cache (ticker, price, currency, timestamp) VALUES ('USDPLN=X', 4, "
        "'PLN', " +
        std::to_string(kJune15) + ")");
  }

  Json breakdown() {
    // These prices give ABC 10 * 120 = 1200, XYZ 5 * 30 = 150 and VOO 2 * 550 * 4 = 4400, together
    // 5750. The totals in the tests below rest on these numbers.
    return ok(*core_, "networth.calculate",
              {{"today", "2025-06-15"},
               {"now", kJune15},
               {"bondData", nullptr},
               {"prices",
                {{"ABC", price("120", "PLN")},
                 {"XYZ", price("30", "PLN")},
                 {"VOO", price("550", "USD")},
                 {"GBX", price("12", "GBP")}}}})["breakdown"];
  }

  // A null accountId selects the whole portfolio. Stale currencies come from the caller, so a rate
  // counts as old only when a test lists it.
  Json positions(const Json& accountId, const Json& v = view(), const Json& stale = Json::array()) {
    return ok(*core_, "portfolio.positions",
              {{"breakdown", breakdown()},
               {"accountId", accountId},
               {"staleCurrencies", stale},
               {"view", v}});
  }

  static Json tickers(const Json& result) {
    Json out = Json::array();
    for (const Json& row : result["rows"]) out.push_back(row["ticker"]);
    return out;
  }
};

TEST_F(PortfolioViewTest, RowsConvertToPlnAndMarkWhatCannotBeValued) {
  const Json result = positions(nullptr, view(), {"USD"});
  EXPECT_EQ(tickers(result), Json::array({"VOO", "ABC", "XYZ", "GBX"}))
      << "missing values sort last";
  const Json& voo = result["rows"][0];
  EXPECT_EQ(voo["currency"], "USD");
  EXPECT_EQ(voo["originalAvgPrice"], amount("500", "USD"));
  // 500 USD at 4 is 2000 PLN. The purchase rate and the cached rate are both 4 here, so this
  // number does not tell which of them was used.
  EXPECT_EQ(voo["avgPrice"], amount("2000"));
  EXPECT_EQ(voo["currentPrice"], amount("2200"));
  EXPECT_EQ(voo["value"], amount("4400"));
  // A stale rate raises a warning but still values the position, unlike a missing rate.
  EXPECT_TRUE(voo["hasRateWarning"].get<bool>()) << "USD is stale";
  EXPECT_TRUE(voo["hasWarning"].get<bool>());

  const Json& abc = result["rows"][1];
  EXPECT_EQ(abc["name"], "ABC");
  // Ten shares bought at 100 and now at 120 gain 200.
  EXPECT_EQ(abc["profitLoss"], amount("200"));
  EXPECT_EQ(abc["dimensions"], Json::parse(R"([{"key":"region","label":"Europa"}])"));
  EXPECT_FALSE(abc["hasWarning"].get<bool>());

  const Json& gbx = result["rows"][3];
  // The value 0 here only fills the field; valueMissing is what tells it from a position really
  // worth nothing. Profit and converted price are null, and the price in GBP is still shown.
  EXPECT_EQ(gbx["valueMissing"], "NO_RATE");
  EXPECT_EQ(gbx["value"], amount("0"));
  EXPECT_TRUE(gbx["profitLoss"].is_null());
  EXPECT_TRUE(gbx["currentPrice"].is_null());
  EXPECT_EQ(gbx["originalCurrentPrice"], amount("12", "GBP"));
  EXPECT_TRUE(gbx["hasWarning"].get<bool>());
  // The stale USD position and the GBP one without a rate.
  EXPECT_EQ(result["warningCount"], 2);
  EXPECT_EQ(result["total"], 4);
}

TEST_F(PortfolioViewTest, FiltersAndSortsInTheCore) {
  struct Case {
    Json view;
    Json tickers;
    Json visibleValue;
  };
  // Profits are VOO 400, ABC 200 and XYZ -50. GBX has no value and comes last in both directions
  // when sorting by value, but takes its normal place by name. No currency is stale here, so GBX
  // is the only warning, and with no valued row in sight visibleValue is null instead of 0.
  const Case cases[] = {
      {view("value-asc"), Json::array({"XYZ", "ABC", "VOO", "GBX"}), amount("5750")},
      {view("name"), Json::array({"ABC", "GBX", "VOO", "XYZ"}), amount("5750")},
      {view("pnl-desc"), Json::array({"VOO", "ABC", "XYZ", "GBX"}), amount("5750")},
      {view("value-desc", {"ETF"}), Json::array({"VOO"}), amount("4400")},
      {view("value-desc", Json::array(), true), Json::array({"GBX"}), nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.view.dump());
    const Json result = positions(nullptr, c.view);
    EXPECT_EQ(tickers(result), c.tickers);
    EXPECT_EQ(result["visibleValue"], c.visibleValue);
  }
}

TEST_F(PortfolioViewTest, SummariesAddCashDecimallyAndFlagIncompleteSums) {
  const Json whole = positions(nullptr)["summary"];
  EXPECT_EQ(whole["positions"], amount("5750"));
  // 10000 - 1000 - 200 - 4000 - 50 = 4750 PLN, plus 100 USD at 4.
  EXPECT_EQ(whole["total"], amount("10900"));
  EXPECT_TRUE(whole["incomplete"].get<bool>()) << "the GBP position has no value";

  // The dollar account holds only cash: 100 USD at the cached 4 is 400 PLN.
  const Json account = positions("usd")["summary"];
  EXPECT_EQ(account["positions"], amount("0")) << "no valuation: zero in the valuation currency";
  EXPECT_EQ(account["total"], amount("400"));
  EXPECT_FALSE(account["incomplete"].get<bool>());
  EXPECT_TRUE(positions("usd")["rows"].empty());

  // Without the cached rate the same cash cannot be converted. It adds nothing to the total, and
  // the incomplete flag keeps the 0 from passing for a real balance.
  sql("DELETE FROM market_cache");
  const Json noRate = positions("usd")["summary"];
  EXPECT_EQ(noRate["total"], amount("0"));
  EXPECT_TRUE(noRate["incomplete"].get<bool>()) << "the cash row has no base value";
}

TEST(PortfolioSummary, IncompleteRules) {
  using portfolio::CashRow;
  portfolio::ScopeValuation valuation;
  valuation.totalValue = Money("100", "PLN");
  // The last field is the value in the base currency. When it is empty, the row cannot be added to
  // a PLN total.
  const CashRow priced{"a", Money("5", "PLN"), Money("5", "PLN")};
  const CashRow unpriced{"b", Money("5", "EUR"), std::nullopt};
  struct Case {
    bool valuationIncomplete;
    // Null stands for an account with no cash row, which alone does not make the sum incomplete,
    // as the last case shows.
    const CashRow* cash;
    bool failed;
    bool incomplete;
    std::string total;
  };
  // The valuation is 100 and priced cash adds 5. Unpriced cash and a failed calculation leave 100
  // and set the flag; an incomplete valuation sets it too, though its cash is still added.
  const Case cases[] = {{false, &priced, false, false, "105"},
                        {true, &priced, false, true, "105"},
                        {false, &unpriced, false, true, "100"},
                        {false, nullptr, true, true, "100"},
                        {false, nullptr, false, false, "100"}};
  for (const Case& c : cases) {
    valuation.incomplete = c.valuationIncomplete;
    const auto s = portfolio::accountSummary(&valuation, "PLN", c.cash, c.failed);
    EXPECT_EQ(s.incomplete, c.incomplete);
    EXPECT_EQ(s.total.getAmount().toString(), c.total);
  }
  valuation.incomplete = false;
  EXPECT_TRUE(
      portfolio::portfolioSummary(valuation, Money("5", "PLN"), {priced, unpriced}).incomplete);
  // The cash sum is passed in ready-made, and the rows must not be added on top of it: that would
  // give 110.
  EXPECT_EQ(portfolio::portfolioSummary(valuation, Money("5", "PLN"), {priced}).total.toString(),
            Money("105", "PLN").toString());
}

TEST_F(PortfolioViewTest, StructureItemsPutUnassignedLastWithShares) {
  // The entries add up to 1000 against a net worth of 800, and shares are taken of the net worth:
  // 400 / 800 is 50 and 500 / 800 is 62.5. The unassigned entry goes last although it is the
  // largest.
  const Json result =
      ok(*core_, "portfolio.structure",
         {{"kind", "region"},
          {"entries",
           {{"Nieprzypisane", amount("500")}, {"EUROPE", amount("100")}, {"USA", amount("400")}}},
          {"netWorth", amount("800")}});
  const Json& items = result["items"];
  ASSERT_EQ(items.size(), 3U);
  EXPECT_EQ(items[0]["key"], "USA");
  EXPECT_EQ(items[0]["percentage"], "50");
  EXPECT_EQ(items[1]["label"], "Europa");
  EXPECT_EQ(items[2]["label"], "Nieprzypisane");
  EXPECT_EQ(items[2]["percentage"], "62.5") << "shares with debts may add up beyond 100";
  EXPECT_FALSE(result["empty"].get<bool>());

  // With nothing but the unassigned entry the structure counts as empty, yet the item is still
  // listed. A net worth of 0 gives a share of 0 instead of a division by zero.
  const Json onlyUnassigned = ok(*core_, "portfolio.structure",
                                 {{"kind", "sector"},
                                  {"entries", {{"Nieprzypisane", amount("1")}}},
                                  {"netWorth", amount("0")}});
  EXPECT_TRUE(onlyUnassigned["empty"].get<bool>());
  EXPECT_EQ(onlyUnassigned["items"][0]["percentage"], "0");

  const Json types = ok(*core_, "portfolio.structure",
                        {{"kind", "type"},
                         {"entries", {{"CASH", amount("1")}, {"STOCK", amount("3")}}},
                         {"netWorth", amount("4")}});
  // STOCK at 3 comes before CASH at 1, so items follow their value and not the order of the
  // entries.
  EXPECT_EQ(types["items"][0]["label"], "Akcje");
  EXPECT_FALSE(types["empty"].get<bool>());
}

TEST_F(PortfolioViewTest, RefusesDamagedArgumentsWithAClassedError) {
  Json b = breakdown();
  b["assetValuation"]["positions"][0]["quantity"] = "lots";
  // One fault per case: a quantity that is no number, a numeric account id, an unknown sort name,
  // and an array where the breakdown object belongs. Each must be refused by name and not fall
  // back to a default.
  const Json cases[] = {
      {{"breakdown", b},
       {"accountId", nullptr},
       {"staleCurrencies", Json::array()},
       {"view", view()}},
      {{"breakdown", breakdown()},
       {"accountId", 5},
       {"staleCurrencies", Json::array()},
       {"view", view()}},
      {{"breakdown", breakdown()},
       {"accountId", nullptr},
       {"staleCurrencies", Json::array()},
       {"view", view("best")}},
      {{"breakdown", Json::array()},
       {"accountId", nullptr},
       {"staleCurrencies", Json::array()},
       {"view", view()}},
  };
  for (const Json& args : cases) {
    const Json response = call(*core_, "portfolio.positions", args);
    EXPECT_FALSE(response["ok"].get<bool>());
    EXPECT_EQ(response["error"]["name"], "InvalidArgumentError") << response.dump();
  }
}

TEST_F(PortfolioViewTest, UnpinningClearsTheSubPortfolioOfAKnownAssetOnly) {
  sql("INSERT INTO sub_portfolios (id, name, created_at, updated_at) VALUES ('s1', 'S', 0, 0)");
  sql("UPDATE assets SET sub_portfolio_id = 's1' WHERE id = 'a1'");
  // The fixture writes updated_at as 0, so finding kJune15 there proves that the change was
  // stamped with the caller's clock.
  ok(*core_, "portfolio.unpinAsset", {{"assetId", "a1"}, {"now", kJune15}});
  EXPECT_EQ(rows("SELECT sub_portfolio_id, updated_at FROM assets WHERE id = 'a1'"),
            Json::parse("[[null, " + std::to_string(kJune15) + "]]"));
  // An UPDATE that matches no row succeeds in SQL, so an unknown id has to be detected separately
  // to give this error.
  const Json missing = call(*core_, "portfolio.unpinAsset", {{"assetId", "nope"}, {"now", 0}});
  EXPECT_EQ(missing["error"]["name"], "NotFoundError");
}

}  // namespace
}  // namespace kwintar

// Quick Add's one write: the asset found (any letter case) or made, its sub-portfolio by mode,
// the purchase with its funding and the cached price in one transaction; and the entry checks.
#include <gtest/gtest.h>

#include "portfolio_fixture.h"

namespace kwintar {
namespace {

using testing::call;
using testing::kDay;
using testing::kJune15;
using testing::ok;

// Sent as "today" in the entries, this is the day the future-date check measures against: a
// purchase dated 2025-06-16 is refused. It has to name the same day as kJune15, which goes along
// as "now".
constexpr const char* kToday = "2025-06-15";

// A test builds a JSON entry with market() or by hand, sends it to the core through call() or
// ok(), and then reads the tables back with SQL. call() hands over the whole response with its
// "ok" and "error" parts, while ok() gives just the result. The account "acc" and the
// sub-portfolio "s1" exist before each entry, so an id such as "gone" stands for a missing one.
class QuickAddTest : public testing::PortfolioFixture {
 protected:
  // GoogleTest runs this before each test, and several test bodies call it again to start over
  // between cases. It therefore has to rebuild the whole starting state and not add to what is
  // there.
  void SetUp() override {
    PortfolioFixture::SetUp();
    // The tests compare absolute row counts, such as zero assets after a refused write, so the
    // table has to start empty whatever the base SetUp left in it.
    sql("DELETE FROM assets");
    account("acc", "Konto", "REGULAR");
    sql("INSERT INTO sub_portfolios (id, name, created_at, updated_at) VALUES ('s1', 'Dzieci', 0, "
        "0)");
  }

  // A MARKET entry of 10 at 60 PLN dated the day before today, funded from outside.
  static Json market(const std::string& ticker, Json overrides = Json::object()) {
    // The cost is 10 × 60 = 600 PLN, the figure behind the expected deposits and shortfalls. "hit"
    // is null here, and an add for a ticker that is not stored is then refused, so a test that
    // wants a new asset must pass a hit.
    Json args{{"mode", "MARKET"},
              {"accountId", "acc"},
              {"subPortfolioId", nullptr},
              {"ticker", ticker},
              {"quantity", "10"},
              {"purchaseDate", "2025-06-14"},
              {"price", "60"},
              {"today", kToday},
              {"resolved", {{"price", "60"}, {"currency", "PLN"}, {"fxRate", "1"}}},
              {"hit", nullptr},
              {"choice", {{"funding", "EXTERNAL"}, {"topUp", false}}},
              {"notes", "Quick Add - 15.06.2025"},
              {"now", kJune15}};
    // An override replaces a whole top-level key and nothing is merged below it. A case that
    // changes "resolved" or "choice" must therefore repeat the inner fields it still needs, such
    // as currency and fxRate.
    for (const auto& [key, value] : overrides.items()) args[key] = value;
    return args;
  }

  // The search result a new asset is made from: its name, type, currency and dimensions reappear
  // in the asset row that the tests read back.
  static Json hit(const std::string& ticker, const std::string& source = "catalog") {
    return Json{{"ticker", ticker},
                {"name", "Nowa spółka"},
                {"type", "STOCK"},
                {"currency", "PLN"},
                {"exchange", ""},
                {"source", source},
                {"dimensions", {{"region", "PL"}}}};
  }

  // rows() returns an array of rows, each an array of columns, hence [0][0] for the single count.
  // The table name is joined into the SQL as it is, so pass a fixed name.
  Json count(const std::string& table) { return rows("SELECT COUNT(*) FROM " + table)[0][0]; }
};

// Each case buys for the same 600 PLN and varies just the cash on the account and the funding
// choice, so the linked deposits show what the funding step added.
TEST_F(QuickAddTest, WriteTable) {
  struct Case {
    const char* name;
    const char* existingCash;  // deposited the day before, "" for none
    Json overrides;
    Json expectedDeposits;  // [price] of the linked deposits
    const char* status;
  };
  // With 1000 on the account the 600 is covered. With 450 the gap is 600 − 450 = 150, which is
  // either reported as a shortfall or, when topUp is true, deposited.
  const Case cases[] = {
      {"external funding adds a linked deposit of the whole cost", "", Json::object(),
       Json::array({600.0}), "added"},
      {"account cash that covers the purchase adds nothing",
       "1000",
       {{"choice", {{"funding", "ACCOUNT_CASH"}, {"topUp", false}}}},
       Json::array(),
       "added"},
      {"an account cash shortfall writes nothing",
       "450",
       {{"choice", {{"funding", "ACCOUNT_CASH"}, {"topUp", false}}}},
       Json::array(),
       "shortfall"},
      {"a top-up adds exactly the missing amount",
       "450",
       {{"choice", {{"funding", "ACCOUNT_CASH"}, {"topUp", true}}}},
       Json::array({150.0}),
       "added"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one test body, so the state is rebuilt for each of them. Otherwise NEW1 and
    // the deposits of one case would count in the next.
    SetUp();
    // Two days before kJune15 is 13 June, ahead of the purchase on 14 June, so the money is
    // already there on the purchase date. The leading character is tested because "" means no
    // deposit.
    if (*c.existingCash) cash("d0", "acc", "DEPOSIT", kJune15 - 2 * kDay, c.existingCash);
    Json overrides = c.overrides;
    overrides["hit"] = hit("NEW1");
    const Json result = ok(*core_, "quickAdd.add", market("NEW1", overrides));
    EXPECT_EQ(result["status"], c.status);
    // funded_tx_id is set on deposits made for a purchase, which keeps the earlier deposit d0 out
    // of this list.
    EXPECT_EQ(rows("SELECT price FROM transactions WHERE funded_tx_id IS NOT NULL ORDER BY rowid"),
              [&] {
                // Each price is wrapped in an array of its own to match the shape of rows():
                // [600.0] becomes [[600.0]]. Starting from Json::array() matters for the cases
                // without deposits, since a default Json is null and does not equal [].
                Json expected = Json::array();
                for (const Json& p : c.expectedDeposits) expected.push_back(Json::array({p}));
                return expected;
              }());
    // The status is a C string, so it is turned into a std::string first; == on the two pointers
    // would compare addresses, not text.
    if (std::string(c.status) == "shortfall") {
      // A shortfall arrives as a status in a normal result, not as an error, and carries the
      // missing 600 − 450 as a decimal string with its currency.
      EXPECT_EQ(result["shortfall"], (Json{{"amount", "150"}, {"currency", "PLN"}}));
      EXPECT_EQ(count("assets"), 0) << "the new asset is not left behind";
      EXPECT_EQ(count("transactions"), 1) << "only the earlier deposit";
    } else {
      EXPECT_EQ(count("assets"), 1);
    }
  }
}

// The entry is typed in lower case and the asset is stored under the upper-case ticker. One call
// has to leave an asset, a purchase and a cached price that agree with each other.
TEST_F(QuickAddTest, NewInstrumentIsMadeWithPurchaseFundingAndCachedPrice) {
  // The entry's own price stays "60" while the resolved one is 60.1234567, so the stored figures
  // show which of the two is written. "fetched" is what makes the price go into market_cache.
  Json args = market("new1", {{"hit", hit("NEW1")},
                              {"resolved",
                               {{"price", "60.1234567"},
                                {"currency", "PLN"},
                                {"fxRate", "1"},
                                {"fetched", true},
                                {"closeDate", "2025-06-13"}}}});
  const Json result = ok(*core_, "quickAdd.add", args);
  // The message rounds the price to six decimals, 60.1234567 to 60.123457, and names the day of
  // the close, 13 June, not the purchase day.
  EXPECT_EQ(result["message"], "Dodano 10 NEW1 po 60.123457 PLN (zamknięcie z 2025-06-13)");
  // The metadata is compared as stored text, so the order of its keys counts as well as their
  // values.
  EXPECT_EQ(rows("SELECT ticker, name, type, sub_portfolio_id, metadata FROM assets"),
            Json::parse(R"([["NEW1", "Nowa spółka", "STOCK", null,
              "{\"currency\":\"PLN\",\"seed_source\":\"external_discovery\",\"dimensions\":{\"region\":\"PL\"}}"]])"));
  // The date is midnight UTC at the start of 14 June 2025, the purchase day, in milliseconds. The
  // price keeps all seven decimals, unlike the message.
  EXPECT_EQ(rows("SELECT type, date, quantity, price, sub_portfolio_id, notes FROM transactions "
                 "WHERE type = 'BUY'"),
            Json::parse(R"([["BUY", 1749859200000, 10.0, 60.1234567, null,
              "Quick Add - 15.06.2025"]])"));
  // The cached row is stamped noon UTC on 15 June 2025, the day of the entry and not that of the
  // close.
  EXPECT_EQ(rows("SELECT ticker, price, currency, timestamp FROM market_cache WHERE ticker = "
                 "'NEW1'"),
            Json::parse(R"([["NEW1", 60.1234567, "PLN", 1749988800000]])"));

  // Without copying the classification, a catalogue hit's dimensions stay out.
  SetUp();
  // The first entry left copyClassification out and its dimensions were stored, so copying is the
  // default and it takes an explicit false to stop it.
  ok(*core_, "quickAdd.add", market("NEW1", {{"hit", hit("NEW1")}, {"copyClassification", false}}));
  EXPECT_EQ(rows("SELECT metadata FROM assets")[0][0],
            R"({"currency":"PLN","seed_source":"external_discovery"})");
  // The default "resolved" of market() has no "fetched" flag, so this price counts as typed by the
  // user.
  EXPECT_EQ(count("market_cache"), 0) << "a typed price is not cached";
}

// The asset, purchase and cached price must be written together or not at all. The id "gone" is
// not blank, so the entry passes the form checks and fails later, during the write.
TEST_F(QuickAddTest, FailureInsideTheWriteLeavesNoNewAsset) {
  // The account is missing: funding fails after the asset was inserted.
  const Json response =
      call(*core_, "quickAdd.add",
           market("NEW1",
                  {{"accountId", "gone"},
                   {"hit", hit("NEW1")},
                   {"resolved",
                    {{"price", "60"}, {"currency", "PLN"}, {"fxRate", "1"}, {"fetched", true}}}}));
  EXPECT_EQ(response["error"]["message"], "Nie znaleziono konta.");
  EXPECT_EQ(count("assets"), 0);
  EXPECT_EQ(count("transactions"), 0);
  // "fetched" is true in this entry, so a completed write would have cached the price; the zero
  // therefore says something about the failure and not just about a typed price.
  EXPECT_EQ(count("market_cache"), 0);
}

TEST_F(QuickAddTest, StoredTickerIsFoundInAnyLetterCase) {
  asset("a1", "edo0634", "BOND");
  // A hit is passed although the ticker is already stored in lower case. The stored asset wins:
  // its id comes back and no second asset is made from the hit.
  const Json result = ok(*core_, "quickAdd.add", market("EDO0634", {{"hit", hit("EDO0634")}}));
  EXPECT_EQ(result["assetId"], "a1");
  EXPECT_EQ(result["createdAsset"], false);
  EXPECT_EQ(count("assets"), 1);
  // The lookup for the form follows the same rule and also ignores blanks around the ticker.
  EXPECT_EQ(ok(*core_, "quickAdd.tickerInfo", {{"ticker", " Edo0634 "}})["asset"]["id"], "a1");
}

// The stored asset's mode decides where the selected sub-portfolio goes: on a new asset, on the
// purchase, or nowhere.
TEST_F(QuickAddTest, SubPortfolioRulesFollowTheStoredMode) {
  struct Case {
    const char* name;
    const char* mode;   // stored asset's management mode, "" for a new asset
    Json selected;      // the form's sub-portfolio
    Json assetSub;      // the asset's sub-portfolio afterwards
    Json buySub;        // the BUY's sub-portfolio
    const char* error;  // "" when the write succeeds
  };
  // "s1" ends on the asset when the asset is new, on neither row when it is GLOBAL, and just on
  // the BUY when it is GRANULAR. The last two cases are refusals, and their expected
  // sub-portfolios are not read.
  const Case cases[] = {
      {"a new asset takes the selected sub-portfolio", "", "s1", "s1", nullptr, ""},
      {"a GLOBAL asset is never moved", "GLOBAL", "s1", nullptr, nullptr, ""},
      {"a GRANULAR asset's purchase carries the sub-portfolio", "GRANULAR", "s1", nullptr, "s1",
       ""},
      {"a GRANULAR asset needs a sub-portfolio", "GRANULAR", nullptr, nullptr, nullptr,
       "Wybierz sub-portfel — wymagany dla aktywa w trybie granularnym"},
      {"a sub-portfolio that does not exist is refused", "", "gone", nullptr, nullptr,
       "Nie znaleziono sub-portfela."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    // With an empty mode nothing is stored beforehand, so the hit below creates the asset. With a
    // mode set the hit is passed too but the stored asset is used.
    if (*c.mode) asset("a1", "ABC", "STOCK", "{}", c.mode);
    const Json response =
        call(*core_, "quickAdd.add",
             market("ABC", {{"hit", hit("ABC")}, {"subPortfolioId", c.selected}}));
    if (*c.error) {
      EXPECT_EQ(response["error"]["name"], "ValidationError");
      EXPECT_EQ(response["error"]["message"], c.error);
      EXPECT_EQ(count("transactions"), 0);
      // A refused entry leaves a stored asset in place, hence 1, and creates no new one, hence 0.
      EXPECT_EQ(count("assets"), *c.mode ? 1 : 0);
      // The checks below read a BUY row, which a refused entry does not have.
      continue;
    }
    // ASSERT ends the test here on a failure, before the reads below index into rows that would
    // not exist.
    ASSERT_TRUE(response["ok"].get<bool>()) << response.dump();
    // An expected nullptr matches SQL NULL, which rows() returns as a JSON null.
    EXPECT_EQ(rows("SELECT sub_portfolio_id FROM assets")[0][0], c.assetSub);
    EXPECT_EQ(rows("SELECT sub_portfolio_id FROM transactions WHERE type = 'BUY'")[0][0], c.buySub);
  }
}

// A manual entry has no ticker, quantity or purchase date. It becomes one unit at the full amount,
// dated by "now", with its price also kept in the price history.
TEST_F(QuickAddTest, ManualEntryAndLiability) {
  const Json base{{"mode", "MANUAL"},
                  {"accountId", "acc"},
                  {"subPortfolioId", "s1"},
                  {"name", "Mieszkanie Warszawa"},
                  {"assetType", "REAL_ESTATE"},
                  {"manualPrice", "600000.5"},
                  {"currency", "PLN"},
                  {"today", kToday},
                  {"choice", {{"funding", "EXTERNAL"}, {"topUp", false}}},
                  {"notes", "Wpis ręczny - 15.06.2025"},
                  {"now", kJune15}};
  const Json result = ok(*core_, "quickAdd.add", base);
  EXPECT_EQ(result["message"], "Dodano wpis ręczny: Mieszkanie Warszawa (600000.50 PLN)");
  const Json asset = rows("SELECT ticker, type, sub_portfolio_id, metadata FROM assets")[0];
  // rfind with position 0 can match just at the start, so this is a prefix check; the rest of the
  // generated ticker is left open.
  EXPECT_EQ(asset[0].get<std::string>().rfind("MANUAL_", 0), 0u);
  EXPECT_EQ(asset[3], R"({"isManual":true,"currency":"PLN"})");
  EXPECT_EQ(rows("SELECT date, close, source FROM price_history"),
            Json::parse(R"([["2025-06-15", 600000.5, "manual"]])"));
  // The BUY comes first because its row is written before the deposit that funds it. The chosen
  // sub-portfolio is carried by the deposit while the BUY stays without one. Both are stamped noon
  // UTC on 15 June.
  EXPECT_EQ(rows("SELECT type, date, quantity, price, sub_portfolio_id FROM transactions ORDER BY "
                 "rowid"),
            Json::parse(R"([["BUY", 1749988800000, 1.0, 600000.5, null],
                            ["DEPOSIT", 1749988800000, 1.0, 600000.5, "s1"]])"));

  SetUp();
  Json liability = base;
  // The funding choice is still EXTERNAL, which gave the property above its deposit; with the
  // category changed, one transaction is all that remains. A manual amount of 0 is accepted.
  liability["assetType"] = "LIABILITY";
  liability["manualPrice"] = "0";
  ok(*core_, "quickAdd.add", liability);
  EXPECT_EQ(count("transactions"), 1) << "a liability is never funded";
}

TEST_F(QuickAddTest, ForeignManualEntryIsStoredAtTheRateOfItsDay) {
  // No fxRate is given. The PLN entry of the previous test did without one too, but a USD entry
  // cannot be booked without a rate.
  Json flat{{"mode", "MANUAL"},
            {"accountId", "acc"},
            {"name", "Mieszkanie Miami"},
            {"assetType", "REAL_ESTATE"},
            {"manualPrice", "1000"},
            {"currency", "USD"},
            {"today", kToday},
            {"choice", {{"funding", "EXTERNAL"}, {"topUp", false}}},
            {"notes", "Wpis ręczny - 15.06.2025"},
            {"now", kJune15}};
  const Json refused = call(*core_, "quickAdd.add", flat);
  EXPECT_EQ(refused["error"]["name"], "ValidationError");
  EXPECT_EQ(refused["error"]["message"], "Brak kursu NBP USD — nie zapisano transakcji");
  // The refusal must come before or undo all writes: no asset, no price history and no purchase.
  EXPECT_EQ(count("assets"), 0);
  EXPECT_EQ(count("price_history"), 0);
  EXPECT_EQ(count("transactions"), 0);

  flat["fxRate"] = "4.0123";
  ok(*core_, "quickAdd.add", flat);
  // The BUY stays in its own currency with the day's rate, while the deposit is in PLN at rate 1:
  // 1000 × 4.0123 = 4012.3.
  EXPECT_EQ(rows("SELECT type, price, currency, fx_rate FROM transactions ORDER BY rowid"),
            Json::parse(R"([["BUY", 1000.0, "USD", 4.0123], ["DEPOSIT", 4012.3, "PLN", 1.0]])"));

  // The net-worth card and the returns value it alike, at the day's stored rate.
  sql("INSERT INTO market_cache (ticker, price, currency, timestamp) VALUES ('USDPLN=X', 4.0123, "
      "'PLN', " +
      std::to_string(kJune15) + ")");
  // No prices are passed in, so the value has to come from what the core has stored: 1000 USD and
  // the cached rate.
  const Json netWorth =
      ok(*core_, "networth.calculate",
         {{"today", kToday}, {"now", kJune15}, {"prices", Json::object()}, {"bondData", nullptr}});
  EXPECT_EQ(netWorth["breakdown"]["totalNetWorth"]["amount"], "4012.3");
  const Json performance =
      ok(*core_, "performance.data",
         {{"subPortfolioId", nullptr}, {"period", "ALL"}, {"today", kToday}, {"now", kJune15}});
  EXPECT_EQ(performance["result"]["endValue"]["amount"], "4012.3") << performance.dump();
  EXPECT_EQ(performance["contributions"]["contributed"]["amount"], "4012.3");
  // The value and the contribution are both 4012.3 PLN. If one side used another rate, a gain
  // would appear on a day when nothing happened.
  EXPECT_EQ(performance["contributions"]["gain"]["amount"], "0");
}

// quickAdd.check applies the entry rules without writing. Each row changes a valid entry in one
// respect and names the message it must give.
TEST_F(QuickAddTest, ValidationTable) {
  struct Case {
    Json overrides;
    const char* message;  // "" when accepted
  };
  const Json manual{{"mode", "MANUAL"},         {"accountId", "acc"},   {"name", "Złoto"},
                    {"assetType", "COMMODITY"}, {"manualPrice", "100"}, {"currency", "PLN"}};
  const char* kPriceFormat = "Podaj cenę jako liczbę dodatnią (np. 150.25)";
  const char* kAmbiguous =
      "Nieprawidłowa liczba — użyj jednego separatora dziesiętnego, np. 20000,50";
  const char* kManualFormat =
      "Podaj kwotę jako liczbę dodatnią (np. 120000). Zobowiązania są odejmowane automatycznie.";
  // Blank and decimal-comma prices pass for a MARKET entry, yet a manual amount refuses the comma.
  // A price of 0 has its own message, apart from malformed ones. Two kinds of separator, or a
  // repeated point, are ambiguous and refused, not guessed at. Dates need two-digit months and
  // days and must exist: 30 February fails. A name of 501 characters is one over the limit.
  const Case cases[] = {
      {{{"accountId", ""}}, "Wybierz konto"},
      {{{"ticker", "  "}}, "Podaj ticker"},
      {{{"quantity", "0"}}, "Ilość musi być większa od zera"},
      {{{"quantity", "abc"}}, "Ilość musi być większa od zera"},
      {{{"purchaseDate", "2025-6-1"}}, "Podaj datę zakupu"},
      {{{"purchaseDate", "2025-02-30"}}, "Podaj datę zakupu"},
      {{{"purchaseDate", "2025-06-16"}}, "Data zakupu nie może być z przyszłości"},
      {{{"price", "150,25"}}, ""},
      {{{"price", " "}}, ""},
      {{{"price", "0"}}, "Cena musi być większa od 0"},
      {{{"price", "1.12345678901"}}, kPriceFormat},
      {{{"price", "-5"}}, kPriceFormat},
      {{{"price", "1e5"}}, kPriceFormat},
      {{{"price", "12,"}}, kPriceFormat},
      {{{"price", ",5"}}, kPriceFormat},
      {{{"price", "1,234.50"}}, kAmbiguous},
      {{{"quantity", "1e3"}}, "Ilość musi być większa od zera"},
      {{{"quantity", "1,000.5"}}, kAmbiguous},
      {{{"quantity", "1.000.000"}}, kAmbiguous},
      {{{"mode", "MANUAL"}}, ""},
      {{{"mode", "MANUAL"}, {"manualPrice", "0"}}, ""},
      {{{"mode", "MANUAL"}, {"manualPrice", "120000,5"}}, kManualFormat},
      {{{"mode", "MANUAL"}, {"name", " "}}, "Podaj nazwę"},
      {{{"mode", "MANUAL"}, {"name", std::string(501, 'x')}},
       "Nazwa może mieć najwyżej 500 znaków"},
      {{{"mode", "MANUAL"}, {"assetType", "STOCK"}}, "Wybierz kategorię"},
      {{{"mode", "MANUAL"}, {"currency", "GBp"}}, "Wybierz walutę"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.overrides.dump());
    // The overrides themselves choose the base entry, since a manual one needs fields such as name
    // and assetType that market() does not supply.
    Json args = c.overrides.value("mode", "") == "MANUAL" ? manual : market("abc");
    for (const auto& [key, value] : c.overrides.items()) args[key] = value;
    const Json response = call(*core_, "quickAdd.check", args);
    if (*c.message) {
      EXPECT_EQ(response["error"]["name"], "ValidationError");
      EXPECT_EQ(response["error"]["message"], c.message);
    } else {
      EXPECT_TRUE(response["ok"].get<bool>()) << response.dump();
    }
  }
  // The check returns the entry in normal form: ticker trimmed and in upper case, decimal comma
  // turned into a point.
  EXPECT_EQ(ok(*core_, "quickAdd.check", market(" abc ", {{"price", "150,25"}})),
            (Json{{"ticker", "ABC"}, {"quantity", "10"}, {"price", "150.25"}}));
  // A decimal comma, a point and thousands groups read alike in every locale.
  EXPECT_EQ(ok(*core_, "quickAdd.check",
               market("abc", {{"quantity", "2,5"}, {"price", "20\u00a0000.50"}})),
            (Json{{"ticker", "ABC"}, {"quantity", "2.5"}, {"price", "20000.5"}}));

  // The write checks the entry again: nothing reaches the tables past a broken rule.
  EXPECT_EQ(call(*core_, "quickAdd.add",
                 market("ABC", {{"quantity", "-1"}, {"hit", hit("ABC")}}))["error"]["message"],
            "Ilość musi być większa od zera");
  // This entry is well formed but has neither a stored asset nor a hit, so there is nothing to
  // make the asset from.
  EXPECT_EQ(call(*core_, "quickAdd.add", market("ABC"))["error"]["message"],
            "Nie znaleziono instrumentu — wybierz go z listy albo użyj „Dodaj ticker ręcznie”");
  EXPECT_EQ(count("assets"), 0);
}

TEST_F(QuickAddTest, HandTypedTickerRules) {
  struct Case {
    const char* ticker;
    const char* type;
    const char* currency;
    const char* message;
  };
  // Blanks around the ticker and lower case are accepted, and so is an underscore. A leading point
  // or a blank inside is not, and the fifth ticker has 21 letters, one over the limit. GBp is
  // allowed as a quotation currency here, though a manual entry refuses it.
  const Case cases[] = {
      {" vwce.de ", "ETF", "EUR", ""},
      {"BRK-B_1", "STOCK", "GBp", ""},
      {".AB", "STOCK", "PLN", "Ticker: litery, cyfry, kropka, myślnik (do 20 znaków)"},
      {"A B", "STOCK", "PLN", "Ticker: litery, cyfry, kropka, myślnik (do 20 znaków)"},
      {"ABCDEFGHIJKLMNOPQRSTU", "STOCK", "PLN",
       "Ticker: litery, cyfry, kropka, myślnik (do 20 znaków)"},
      {"ABC", "CASH", "PLN", "Wybierz typ instrumentu"},
      {"ABC", "STOCK", "JPY", "Wybierz walutę notowania"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ticker);
    const Json response = call(*core_, "quickAdd.checkManualTicker",
                               {{"ticker", c.ticker}, {"type", c.type}, {"currency", c.currency}});
    if (*c.message) {
      EXPECT_EQ(response["error"]["message"], c.message);
    } else {
      EXPECT_TRUE(response["ok"].get<bool>()) << response.dump();
    }
  }
}

}  // namespace
}  // namespace kwintar

// Dividend report: conversions, the 12-month window, totals, projections and scope.
#include <gtest/gtest.h>

#include "portfolio_fixture.h"

namespace kwintar::testing {
namespace {

// Builds small portfolios in the database and reads the dividend report back, with today fixed at
// 15 June 2025 so that windows and rates are repeatable. The helpers write currency rates,
// purchases and payments; report() then asks for the payments, totals and projection in one call.
// Past payments are converted at the rate of their own day, whereas projections use the latest
// rate and the units still held. The last test books a payment through the command instead of
// writing the row directly.
class DividendReport : public PortfolioFixture {
 protected:
  // The base set-up runs first, then the account is added that the purchases and payments here
  // refer to as a1.
  void SetUp() override {
    PortfolioFixture::SetUp();
    account("a1", "Makler", "BROKERAGE");
  }

  // The rate is spliced in without quotes and so becomes a number in SQL. Rates for pence-quoted
  // assets are entered under GBP, not GBp.
  void mid(const std::string& currency, const std::string& date, const std::string& rate) {
    sql("INSERT INTO fx_history (currency, date, mid) VALUES (" + quoted(currency) + ", " +
        quoted(date) + ", " + rate + ")");
  }

  // The quantity is fixed at 1, so price is the whole payment and not an amount per share. The
  // report shows it after the fee: 15.00 less 0.45 is 14.55. fxRate is the rate stored with the
  // transaction, which counts when no earlier daily rate exists.
  void dividend(const std::string& id, const std::string& assetId, std::int64_t date,
                const std::string& price, const std::string& currency, const std::string& fee = "0",
                const std::string& fxRate = "1", const std::string& sub = "") {
    tx({id, assetId, "a1", "DIVIDEND", date, "1", price, currency, fxRate, fee, sub});
  }

  // Price and currency are fixed because the projections here depend just on the number of units
  // held.
  void buy(const std::string& id, const std::string& assetId, std::int64_t date,
           const std::string& quantity, const std::string& sub = "") {
    tx({id, assetId, "a1", "BUY", date, quantity, "10", "PLN", "1", "0", sub});
  }

  // A null sub-portfolio asks for the whole portfolio. The offset of 120 minutes goes with the
  // local day passed as today.
  Json report(const Json& sub = nullptr) {
    return ok(*core_, "dividends.report",
              {{"subPortfolioId", sub}, {"today", "2025-06-15"}, {"utcOffsetMinutes", 120}});
  }

  // Amounts are compared as decimal text without trailing zeros, so 58.20 has to be written
  // "58.2".
  static Json money(const std::string& amount, const std::string& currency) {
    return Json{{"amount", amount}, {"currency", currency}};
  }
};

TEST_F(DividendReport, ConvertsEachPaymentAtTheRateOfItsDay) {
  asset("us", "KO", "STOCK", R"({"currency": "USD"})");
  asset("uk", "ULVR.L", "STOCK", R"({"currency": "GBp"})");
  asset("pl", "PKO", "STOCK");
  // The payment of 11 June takes the latest rate on or before its day: 14.55 x 4.00 = 58.2. The
  // stored rate of 1 is ignored because a daily rate exists.
  mid("USD", "2025-06-10", "4.00");
  mid("USD", "2025-06-12", "3.90");  // after the payment
  mid("GBP", "2025-06-01", "5.00");
  dividend("d-usd", "us", kJune15 - 4 * kDay, "15.00", "USD", "0.45");
  // 100 pence become 1 GBP before conversion, and the rate of 1 June still serves a payment of 10
  // June: 1 x 5.00 = 5 PLN.
  dividend("d-gbp", "uk", kJune15 - 5 * kDay, "100", "GBp");
  dividend("d-old", "us", kJune15 - 400 * kDay, "10", "USD", "0", "3.5");  // before any rate
  dividend("d-pln", "pl", kJune15 - 3 * kDay, "12.34", "PLN");
  dividend("d-future", "pl", kJune15 + kDay, "99", "PLN");  // after today: left out

  const Json payments = report()["payments"];
  ASSERT_EQ(payments.size(), 4u);
  // Payments come newest first, so the indexes below follow the dates and not the order of
  // insertion.
  EXPECT_EQ(payments[0]["txId"], "d-pln");
  EXPECT_EQ(payments[1]["txId"], "d-usd");
  EXPECT_EQ(payments[1]["amount"], money("14.55", "USD"));
  EXPECT_EQ(payments[1]["amountPln"], money("58.2", "PLN"));
  EXPECT_EQ(payments[1]["date"], "2025-06-11");
  EXPECT_EQ(payments[1]["accountName"], "Makler");
  EXPECT_FALSE(payments[1]["fxApproximate"].get<bool>());
  EXPECT_EQ(payments[2]["amount"], money("1", "GBP"));
  EXPECT_EQ(payments[2]["amountPln"], money("5", "PLN"));
  // No daily rate is old enough for this one, so its stored rate is used, 10 x 3.5 = 35, and the
  // payment is flagged as approximate.
  EXPECT_EQ(payments[3]["amountPln"], money("35", "PLN"));
  EXPECT_TRUE(payments[3]["fxApproximate"].get<bool>());
}

TEST_F(DividendReport, TheWindowEndsThreeHundredSixtyFiveDaysBack) {
  asset("pl", "PKO", "STOCK");
  // The ten units are bought before the first payment, so each payment has holders to be divided
  // among.
  buy("b", "pl", kJune15 - 800 * kDay, "10");
  dividend("d365", "pl", kJune15 - 365 * kDay, "100", "PLN");  // 2024-06-15
  dividend("d364", "pl", kJune15 - 364 * kDay, "20", "PLN");   // 2024-06-16
  dividend("d-jan", "pl", kJune15 - 160 * kDay, "5", "PLN");   // 2025-01-06

  const Json result = report();
  // The payment exactly 365 days back is outside the window, leaving 20 + 5 = 25. It still counts
  // for its calendar year, where 100 + 20 = 120.
  EXPECT_EQ(result["totals"]["last12m"], money("25", "PLN"));
  EXPECT_EQ(result["totals"]["currentYear"], money("5", "PLN"));
  EXPECT_EQ(result["totals"]["year"], 2025);
  EXPECT_EQ(result["totals"]["byYear"], (Json{{{"year", 2025}, {"total", money("5", "PLN")}},
                                              {{"year", 2024}, {"total", money("120", "PLN")}}}));
  const Json item = result["projection"]["items"][0];
  EXPECT_EQ(item["paymentsCount"], 2);
  EXPECT_EQ(item["dps"], money("2.5", "PLN"));  // (20 + 5) / 10 units
  EXPECT_EQ(item["projectedPln"], money("25", "PLN"));
  EXPECT_EQ(item["source"], "history");
}

TEST_F(DividendReport, ProjectsManualAndHistoricAmounts) {
  // The manual amount is typed text: blanks are trimmed and the comma is read as a decimal point,
  // giving 2.5 USD. Three units at a rate of 4 make 30 PLN.
  asset("man", "MSFT", "STOCK", R"({"currency": "USD", "dividendPerShare": " 2,50 "})");
  asset("two", "MIX", "STOCK", R"({"currency": "USD"})");
  asset("nofx", "NOK", "STOCK", R"({"currency": "NOK"})");
  asset("sold", "GONE", "STOCK");
  asset("pence", "BP.L", "STOCK", R"({"currency": "GBp", "dividendPerShare": "50"})");
  mid("USD", "2025-06-13", "4");
  mid("EUR", "2025-06-13", "4.5");
  mid("GBP", "2025-06-13", "5");
  buy("b1", "man", kJune15 - 30 * kDay, "3");
  buy("b2", "two", kJune15 - 30 * kDay, "2");
  dividend("t1", "two", kJune15 - 20 * kDay, "2", "USD", "0", "4");  // 1 USD a share
  // This payment stores a rate of 4, yet the projection converts it at the latest EUR rate, 4.5.
  // Payments in two currencies cannot be added as they are, so the amount per share comes out in
  // PLN.
  dividend("t2", "two", kJune15 - 10 * kDay, "4", "EUR", "0", "4");  // 2 EUR a share
  buy("b3", "nofx", kJune15 - 30 * kDay, "1");
  // The stored rate of 0.4 converts the past payment but not the projection: without a daily NOK
  // rate the projected value is null and missingFx is set.
  dividend("n1", "nofx", kJune15 - 10 * kDay, "5", "NOK", "0", "0.4");
  buy("b4", "sold", kJune15 - 30 * kDay, "1");
  dividend("s1", "sold", kJune15 - 20 * kDay, "5", "PLN");
  tx({"s-sell", "sold", "a1", "SELL", kJune15 - 10 * kDay, "1", "10"});
  buy("b5", "pence", kJune15 - 30 * kDay, "10");

  const Json projection = report()["projection"];
  const Json& items = projection["items"];
  ASSERT_EQ(items.size(), 4u);  // the sold asset has no row; sorted by name
  EXPECT_EQ(items[0]["ticker"], "BP.L");
  // 50 pence a share become 0.5 GBP, and 10 units at a rate of 5 make 25 PLN.
  EXPECT_EQ(items[0]["dps"], money("0.5", "GBP"));
  EXPECT_EQ(items[0]["projectedPln"], money("25", "PLN"));
  EXPECT_EQ(items[1]["ticker"], "MIX");
  EXPECT_EQ(items[1]["dps"], money("13", "PLN"));  // 1 x 4 + 2 x 4.5
  EXPECT_EQ(items[1]["projectedPln"], money("26", "PLN"));
  EXPECT_EQ(items[1]["paymentsCount"], 2);
  EXPECT_EQ(items[2]["ticker"], "MSFT");
  EXPECT_EQ(items[2]["source"], "manual");
  EXPECT_EQ(items[2]["dps"], money("2.5", "USD"));
  EXPECT_EQ(items[2]["projectedPln"], money("30", "PLN"));
  EXPECT_EQ(items[3]["ticker"], "NOK");
  EXPECT_TRUE(items[3]["projectedPln"].is_null());
  EXPECT_TRUE(items[3]["missingFx"].get<bool>());
  // 25 + 26 + 30 = 81; the row without a rate adds nothing.
  EXPECT_EQ(projection["totalPln"], money("81", "PLN"));
}

TEST_F(DividendReport, KeepsToTheChosenSubPortfolio) {
  sql("INSERT INTO sub_portfolios (id, name, created_at, updated_at) VALUES "
      "('sp1', 'Emerytura', 0, 0), ('sp2', 'Inne', 0, 0)");
  asset("g1", "IN", "STOCK", "{}", "GRANULAR");
  asset("g2", "OUT", "STOCK", "{}", "GRANULAR");
  // For these assets the sub-portfolio is given on each transaction, on the purchase as well as on
  // the dividend, so both payments and holdings can be filtered by it.
  buy("b1", "g1", kJune15 - 30 * kDay, "1", "sp1");
  buy("b2", "g2", kJune15 - 30 * kDay, "1", "sp2");
  dividend("d1", "g1", kJune15 - 10 * kDay, "3", "PLN", "0", "1", "sp1");
  dividend("d2", "g2", kJune15 - 10 * kDay, "4", "PLN", "0", "1", "sp2");

  const Json scoped = report("sp1");
  ASSERT_EQ(scoped["payments"].size(), 1u);
  EXPECT_EQ(scoped["payments"][0]["txId"], "d1");
  EXPECT_EQ(scoped["projection"]["items"].size(), 1u);
  EXPECT_EQ(report()["payments"].size(), 2u);
}

TEST_F(DividendReport, BooksADividendRow) {
  asset("us", "KO", "STOCK", R"({"currency": "USD"})");
  mid("USD", "2025-06-10", "4");
  EXPECT_EQ(ok(*core_, "assets.findByTicker", {{"ticker", "KO"}})["id"], "us");
  // The ticker lookup is case-sensitive, and a miss is a successful null, not an error.
  EXPECT_TRUE(ok(*core_, "assets.findByTicker", {{"ticker", "ko"}}).is_null());
  ok(*core_, "dividends.insert",
     {{"dividend",
       {{"assetId", "us"},
        {"accountId", "a1"},
        {"date", kJune15 - 12 * 3'600'000},
        {"amount", "14.55"},
        {"currency", "USD"},
        {"fxRate", "4"}}},
      {"now", kJune15}});
  EXPECT_EQ(report()["payments"][0]["amountPln"], money("58.2", "PLN"));

  // An unknown account makes the insert fail, and the count below shows that the refused payment
  // left no row behind.
  const Json refused = call(*core_, "dividends.insert",
                            {{"dividend",
                              {{"assetId", "us"},
                               {"accountId", "nope"},
                               {"date", kJune15},
                               {"amount", "1"},
                               {"currency", "USD"},
                               {"fxRate", "4"}}},
                             {"now", kJune15}});
  EXPECT_FALSE(refused["ok"].get<bool>());
  EXPECT_EQ(rows("SELECT COUNT(*) FROM transactions")[0][0], 1);
}

}  // namespace
}  // namespace kwintar::testing

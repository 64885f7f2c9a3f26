// The net-worth engine through its commands: totals, cash, liabilities, manual closes against
// market prices, bonds by lots, allocations, stale rates and the consistency check.
#include "domain/networth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "portfolio_fixture.h"

namespace kwintar {
namespace {

using domain::Decimal;
using domain::Money;
using testing::call;
using testing::kDay;
using testing::kJune15;
using testing::ok;

// Stores accounts, assets and transactions through the fixture, runs the net-worth commands on
// them and compares the JSON breakdown with sums worked out by hand. Market prices are handed in
// with the call, exchange rates are read from the market_cache table, and manual closes are
// written by a command beforehand. The date is fixed at 15 June 2025, so ages and dates are exact.
// Money is compared as a decimal string with its currency, so "1100" and "1100.00" would count as
// different. The tests of NetWorthEngine at the end call the engine's static functions on values
// built in place.
Json amount(const std::string& value, const std::string& currency = "PLN") {
  return Json{{"amount", value}, {"currency", currency}};
}

// Shapes a price answer as networth.calculate takes it. Without a date the key is left out
// altogether, not sent as null.
Json price(const std::string& value, const std::string& currency, const char* asOfDate = nullptr) {
  Json answer{{"price", value}, {"currency", currency}, {"source", "sheet"}};
  if (asOfDate) answer["asOfDate"] = asOfDate;
  return answer;
}

// Adds two shortcuts for the commands that nearly all tests here use; the data helpers, such as
// account, asset, cash and tx, come from the fixture.
class NetWorthTest : public testing::PortfolioFixture {
 protected:
  // Runs the calculation at the fixed date and expects it to succeed. Tests that expect an error
  // or need the log lines use call() directly, because ok() hands back the result alone.
  Json calculate(const Json& prices = Json::object(), const Json& extra = Json::object()) {
    // A null bondData means "no bond data", which values bonds at face value and keeps the sums
    // simple.
    Json args{{"today", "2025-06-15"}, {"now", kJune15}, {"prices", prices}, {"bondData", nullptr}};
    args.update(extra);
    // "built-in" is a marker of this helper, not a value for the command: with the key erased, the
    // command uses its own bond data. The check has to follow the update, which is where the
    // marker arrives.
    if (args["bondData"] == "built-in") args.erase("bondData");
    return ok(*core_, "networth.calculate", args);
  }
  Json priceRequests(const Json& args = Json::object()) {
    return ok(*core_, "networth.priceRequests", args)["tickers"];
  }
};

// The deposit of 1000 less 10 × 80 leaves 200 in cash, and 10 × 90 gives a position worth 900, so
// the total is 1100 and the gain 100.
TEST_F(NetWorthTest, CashAndAPricedPositionMakeTheTotals) {
  account("acc", "Konto", "REGULAR");
  asset("a1", "ABC", "STOCK");
  cash("d1", "acc", "DEPOSIT", kJune15 - 10 * kDay, "1000");
  tx({"b1", "a1", "acc", "BUY", kJune15 - 5 * kDay, "10", "80"});

  EXPECT_EQ(priceRequests(), Json::array({"ABC"}));
  const Json result = calculate({{"ABC", price("90", "PLN", "2025-06-14")}});
  // A reference is fine here because result is a named value that outlives it; tests that index
  // straight into calculate() copy instead.
  const Json& b = result["breakdown"];
  EXPECT_EQ(b["totalAssets"], amount("1100"));
  EXPECT_EQ(b["totalCash"], amount("200"));
  EXPECT_EQ(b["totalNetWorth"], amount("1100"));
  EXPECT_EQ(b["totalLiabilities"], amount("0"));
  const Json& position = b["assetValuation"]["positions"][0];
  EXPECT_EQ(position["unrealizedPnL"], amount("100"));
  EXPECT_EQ(position["priceSource"], "sheet");
  EXPECT_EQ(position["priceAsOf"], "2025-06-14");
  // The account's totalValue covers its positions, 900, and leaves out the 200 in cash.
  EXPECT_EQ(b["accountValuations"]["acc"]["totalValue"], amount("900"));
  EXPECT_EQ(b["inventory"]["a1"]["breakdown"][0]["accountName"], "Konto");
  EXPECT_EQ(b["inventory"]["a1"]["breakdown"][0]["currentValue"], amount("900"));
  // A purchase counts as a cash movement: this is the day of the buy, five days before the 15th,
  // not the day of the deposit.
  EXPECT_EQ(b["cashBreakdown"][0]["lastMovementDate"], "2025-06-10");
  EXPECT_TRUE(result["validation"]["isValid"].get<bool>());
  EXPECT_EQ(result["allocation"]["netWorthGrowth"]["growthAmount"], amount("0"));
}

// Buying for 1000 with 700 on the account leaves -300. Assets stay at the position's 1000, while
// net worth takes the debt off and ends at 700. The consistency check has to accept this gap
// between the two.
TEST_F(NetWorthTest, AnOverdrawnAccountLowersNetWorthButNotAssets) {
  account("acc", "Konto", "REGULAR");
  asset("a1", "ABC", "STOCK");
  cash("d1", "acc", "DEPOSIT", kJune15 - 10 * kDay, "700");
  tx({"b1", "a1", "acc", "BUY", kJune15 - 5 * kDay, "10", "100"});

  const Json result = calculate({{"ABC", price("100", "PLN")}});
  const Json& b = result["breakdown"];
  EXPECT_EQ(b["totalAssets"], amount("1000"));
  EXPECT_EQ(b["totalCash"], amount("-300"));
  EXPECT_EQ(b["totalNetWorth"], amount("700"));
  EXPECT_TRUE(result["validation"]["isValid"].get<bool>()) << result["validation"].dump();
}

// The quantity of 3 and the price of 1 are chosen to differ from the close, so multiplying by
// mistake would show: the debt is 250000, not 750000.
TEST_F(NetWorthTest, ALiabilityAssetCountsItsManualCloseWhateverItsQuantity) {
  account("acc", "Konto", "REGULAR");
  account("loan", "Kredyt", "LIABILITY");
  asset("l1", "HIPOTEKA", "LIABILITY", R"({"isManual":true})");
  tx({"b1", "l1", "loan", "BUY", kJune15 - 5 * kDay, "3", "1"});
  ok(*core_, "networth.writeManualPrice",
     {{"ticker", "HIPOTEKA"},
      {"date", "2025-06-01"},
      {"close", amount("250000")},
      {"today", "2025-06-15"}});

  EXPECT_EQ(priceRequests(), Json::array()) << "a manual liability asks for no price";
  const Json b = calculate()["breakdown"];
  EXPECT_EQ(b["manualLiabilityPositions"][0]["currentValue"], amount("250000"));
  EXPECT_EQ(b["totalLiabilities"], amount("250000"));
  EXPECT_EQ(b["totalNetWorth"], amount("-250000"));
  // The loan account's own balance stays at 0, so the debt enters the totals once, through the
  // manual close.
  EXPECT_EQ(b["liabilityBreakdown"][0]["currentBalance"], amount("0"));
  EXPECT_EQ(b["liabilityBreakdown"][0]["account"]["name"], "Kredyt");
}

// The manual close is dated 2 June. A market price of 1 or 2 June loses to it and one of 3 June
// wins, so a tie goes to the manual close.
TEST_F(NetWorthTest, AManualCloseWinsOnOrAfterTheMarketDate) {
  account("acc", "Konto", "REGULAR");
  asset("a1", "ABC", "STOCK");
  tx({"b1", "a1", "acc", "BUY", kJune15 - 20 * kDay, "1", "50"});
  ok(*core_, "networth.writeManualPrice",
     {{"ticker", "ABC"}, {"date", "2025-06-02"}, {"close", amount("70")}, {"today", "2025-06-15"}});

  struct Case {
    const char* marketDate;
    const char* price;
    const char* source;
  } cases[] = {{"2025-06-01", "70", "manual"},
               {"2025-06-02", "70", "manual"},
               {"2025-06-03", "80", "sheet"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.marketDate);
    // position has to be a copy: calculate() returns a temporary, and a reference into it would
    // dangle after this statement.
    const Json position = calculate(
        {{"ABC", price("80", "PLN", c.marketDate)}})["breakdown"]["assetValuation"]["positions"][0];
    EXPECT_EQ(position["currentPrice"], amount(c.price));
    EXPECT_EQ(position["priceSource"], c.source);
  }
}

// Three positions, three outcomes: a failed price with a manual close, a failed price with none,
// and a price quoted in pence. A failed answer affects its own position and does not fail the
// calculation.
TEST_F(NetWorthTest, FailedOrEmptyAnswersFallBackToTheManualCloseOrLeaveNoPrice) {
  account("acc", "Konto", "REGULAR");
  asset("a1", "ABC", "STOCK");
  asset("a2", "XYZ", "STOCK");
  asset("a3", "GBX1", "STOCK");
  tx({"b1", "a1", "acc", "BUY", kJune15 - 20 * kDay, "1", "50"});
  tx({"b2", "a2", "acc", "BUY", kJune15 - 20 * kDay, "1", "50"});
  tx({"b3", "a3", "acc", "BUY", kJune15 - 20 * kDay, "2", "10", "GBP"});
  // Gives the engine a pound rate dated at the calculation's own "now", so it is not stale.
  sql("INSERT INTO market_cache (ticker, price, currency, timestamp) VALUES ('GBPPLN=X', 5, "
      "'PLN', " +
      std::to_string(kJune15) + ")");
  ok(*core_, "networth.writeManualPrice",
     {{"ticker", "ABC"}, {"date", "2025-06-02"}, {"close", amount("70")}, {"today", "2025-06-15"}});

  // Called through call() because the log lines sit beside the result in the response and are
  // checked at the end.
  const Json response = call(*core_, "networth.calculate",
                             {{"today", "2025-06-15"},
                              {"now", kJune15},
                              {"bondData", nullptr},
                              {"prices",
                               {{"ABC", {{"error", "Request timeout"}}},
                                {"XYZ", {{"error", "Request timeout"}}},
                                {"GBX1", price("1234", "GBp")}}}});
  ASSERT_TRUE(response["ok"].get<bool>()) << response.dump();
  const Json& positions = response["result"]["breakdown"]["assetValuation"]["positions"];
  EXPECT_EQ(positions[0]["currentPrice"], amount("70"));
  EXPECT_EQ(positions[1]["valueMissing"], "NO_PRICE");
  // 1234 GBp is divided by 100 to 12.34 GBP; two units then make 24.68.
  EXPECT_EQ(positions[2]["currentPrice"], amount("12.34", "GBP")) << "minor units become major";
  EXPECT_EQ(positions[2]["currentTotalValue"], amount("24.68", "GBP"));
  const auto lines = testing::messages(response);
  // The failure is logged with the ticker and the reason, so a position without a price can be
  // traced.
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Failed to get price for XYZ: Request timeout"),
            lines.end());
}

// A CASH account is listed even when empty, with balance 0 and no movement date, while a REGULAR
// one needs a movement to appear.
TEST_F(NetWorthTest, CashAccountsListedByTypeAndMovement) {
  account("reg", "A regular", "REGULAR");
  account("cash", "B gotówka", "CASH");
  account("usd", "C dolary", "CASH", "USD");
  cash("d1", "usd", "DEPOSIT", kJune15 - kDay, "100", "USD");

  const Json result = calculate();
  const Json& rows = result["breakdown"]["cashBreakdown"];
  ASSERT_EQ(rows.size(), 2u) << "a regular account without movements is left out";
  EXPECT_EQ(rows[0]["account"]["id"], "cash");
  EXPECT_EQ(rows[0]["balance"], amount("0"));
  EXPECT_TRUE(rows[0]["lastMovementDate"].is_null());
  EXPECT_EQ(rows[1]["balance"], amount("100", "USD"));
  EXPECT_TRUE(rows[1]["balanceInBase"].is_null()) << "no USD rate";
  // The 100 dollars can't be converted without a rate, so they add nothing to the total; the stale
  // list names the currency so the gap is visible.
  EXPECT_EQ(result["breakdown"]["totalCash"], amount("0"));
  EXPECT_EQ(result["staleCurrencies"], Json::array({"USD"}));
}

// One hour on either side of the limit. A stale rate is reported but still used, so both cases
// give 800 + 50 × 4 = 1000 and shares of 80 and 20 percent.
TEST_F(NetWorthTest, RatesOlderThan48HoursAreStaleAndCurrenciesShareTheNetWorth) {
  account("pln", "A złotówki", "CASH");
  account("usd", "B dolary", "CASH", "USD");
  cash("d1", "pln", "DEPOSIT", kJune15 - kDay, "800");
  cash("d2", "usd", "DEPOSIT", kJune15 - kDay, "50", "USD");
  const std::int64_t hour = 3'600'000;
  struct Case {
    std::int64_t age;
    bool stale;
  } cases[] = {{47 * hour, false}, {49 * hour, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.age);
    // The old row is deleted first so that each pass sees one rate with the age under test.
    sql("DELETE FROM market_cache; INSERT INTO market_cache (ticker, price, currency, timestamp) "
        "VALUES ('USDPLN=X', 4, 'PLN', " +
        std::to_string(kJune15 - c.age) + ")");
    const Json result = calculate();
    EXPECT_EQ(result["staleCurrencies"].size(), c.stale ? 1u : 0u);
    EXPECT_EQ(result["breakdown"]["totalNetWorth"], amount("1000"));
    const Json& currencies = result["allocation"]["currencyAllocation"];
    EXPECT_EQ(currencies[0]["currency"], "PLN");
    EXPECT_EQ(currencies[0]["percentage"], "80");
    EXPECT_EQ(currencies[1]["currency"], "USD");
    EXPECT_EQ(currencies[1]["percentage"], "20");
  }
}

// Portfolio A buys 10 bonds, B buys 5 later and sells 5. The sale has to use up B's own lot.
// Taking the oldest lot first across both portfolios would leave two lots of 5 instead of A's
// untouched 10.
TEST_F(NetWorthTest, GranularBondLotsStayInTheirSubPortfolio) {
  account("acc", "Konto", "REGULAR");
  sql("INSERT INTO sub_portfolios (id, name, created_at, updated_at) VALUES ('sa', 'A', 0, 0), "
      "('sb', 'B', 0, 0)");
  asset("bond", "EDO0632", "BOND", "{}", "GRANULAR");
  tx({"b1", "bond", "acc", "BUY", kJune15 - 30 * kDay, "10", "100", "PLN", "1", "0", "sa"});
  tx({"b2", "bond", "acc", "BUY", kJune15 - 20 * kDay, "5", "100", "PLN", "1", "0", "sb"});
  tx({"s1", "bond", "acc", "SELL", kJune15 - 10 * kDay, "5", "100", "PLN", "1", "0", "sb"});

  EXPECT_EQ(priceRequests(), Json::array()) << "valued bonds ask for no price";
  // Details by lot need series data, so this part asks for the built-in set; the face-value checks
  // further down go back to the helper's null.
  const Json builtIn{{"bondData", "built-in"}};
  const Json whole = calculate({}, builtIn)["breakdown"]["bondDetails"]["bond"];
  ASSERT_EQ(whole["lots"].size(), 1u) << whole.dump();
  EXPECT_EQ(whole["lots"][0]["quantity"], "10");
  // Thirty days before 15 June, the day of A's purchase, which shows that the remaining lot is
  // A's.
  EXPECT_EQ(whole["lots"][0]["purchaseDate"], "2025-05-16");

  EXPECT_EQ(whole["dataAsOf"].is_string(), true);
  EXPECT_EQ(whole["periodsTotal"], 10);

  // Without bond data every bond counts at its face value.
  const Json a = calculate({}, {{"subPortfolioId", "sa"}})["breakdown"];
  // Ten bonds at a face value of 100 make 1000. B has sold all of its bonds and comes to 0, not to
  // an error.
  EXPECT_EQ(a["assetValuation"]["totalValue"], amount("1000"));
  const Json b = calculate({}, {{"subPortfolioId", "sb"}})["breakdown"];
  EXPECT_EQ(b["assetValuation"]["totalValue"], amount("0"));
  EXPECT_EQ(b["subPortfolioId"], "sb");
}

// One asset bought in zlotys on one day and in dollars on another has no common cost currency. The
// error ends the whole calculation, unlike a failure in an account's cash, which the next test
// shows is contained.
TEST_F(NetWorthTest, AMismatchInOnePositionFailsTheWholeCalculation) {
  account("acc", "Konto", "REGULAR");
  asset("a1", "ABC", "STOCK");
  tx({"b1", "a1", "acc", "BUY", kJune15 - 20 * kDay, "1", "50", "PLN"});
  tx({"b2", "a1", "acc", "BUY", kJune15 - 10 * kDay, "1", "50", "USD", "4"});
  const Json response = call(*core_, "networth.calculate",
                             {{"today", "2025-06-15"}, {"now", kJune15}, {"bondData", nullptr}});
  ASSERT_FALSE(response["ok"].get<bool>());
  EXPECT_EQ(response["error"]["name"], "CalculationError");
  EXPECT_EQ(response["error"]["message"],
            "Currency mismatch: PLN vs USD. Operations require matching currencies.");
}

// The valuation of the dollar account fails on its euro deposit. That account drops out of the
// cash list and its total, and its id is reported, while the share bought on it still counts as a
// position.
TEST_F(NetWorthTest, CashThatOneAccountCannotConvertLeavesOnlyThatAccountOut) {
  // A euro deposit on an account whose currency was later changed to dollars.
  account("pln", "Konto", "REGULAR");
  account("usd", "Dolary", "CASH", "USD");
  asset("a1", "ABC", "STOCK");
  cash("d1", "pln", "DEPOSIT", kJune15 - 10 * kDay, "1000");
  cash("d2", "usd", "DEPOSIT", kJune15 - 10 * kDay, "100", "USD");
  cash("d3", "usd", "DEPOSIT", kJune15 - 5 * kDay, "50", "EUR");
  tx({"b1", "a1", "usd", "BUY", kJune15 - 5 * kDay, "1", "10", "USD", "4"});

  const Json response = call(*core_, "networth.calculate",
                             {{"today", "2025-06-15"},
                              {"now", kJune15},
                              {"bondData", nullptr},
                              {"prices", {{"ABC", price("12", "USD")}}}});
  ASSERT_TRUE(response["ok"].get<bool>()) << response.dump();
  const Json& b = response["result"]["breakdown"];
  EXPECT_EQ(b["failedAccountValuations"], Json::array({"usd"}));
  // One row, not two: the dollar account is left out entirely, even though its 100 USD deposit on
  // its own would be countable.
  ASSERT_EQ(b["cashBreakdown"].size(), 1u);
  EXPECT_EQ(b["cashBreakdown"][0]["account"]["id"], "pln");
  EXPECT_EQ(b["totalCash"], amount("1000"));
  EXPECT_EQ(b["assetValuation"]["positions"][0]["quantity"], "1");
  const std::vector<std::string> logs = testing::messages(response);
  // rfind with position 0 tests whether the line starts with this text, so the rest of the message
  // may change without breaking the test.
  EXPECT_TRUE(std::any_of(logs.begin(), logs.end(), [](const std::string& line) {
    return line.rfind("[NetWorthEngine] Cash of account usd failed: Waluta transakcji (EUR)", 0) ==
           0;
  }));

  // The portfolio's total says it is incomplete; the account says its valuation failed.
  for (const Json& accountId : {Json(nullptr), Json("usd")}) {
    // The breakdown from the calculation is passed on as it is, so this also checks that the
    // failed account survives the step from one command to the next.
    const Json positions =
        ok(*core_, "portfolio.positions",
           {{"breakdown", b},
            {"accountId", accountId},
            {"staleCurrencies", Json::array()},
            {"view", {{"sort", "value-desc"}, {"types", Json::array()}, {"warningsOnly", false}}}});
    EXPECT_TRUE(positions["summary"]["incomplete"].get<bool>());
    // With no account chosen only "incomplete" is set; accountFailed is true when the failed
    // account itself is the one shown.
    EXPECT_EQ(positions["accountFailed"], !accountId.is_null());
  }
}

// Three ways to be refused: a date without leading zeros, a day that does not exist, and a day
// after the "today" passed in. Each has its own message, and the first two share an error name.
TEST_F(NetWorthTest, ManualPriceDatesAreCheckedBeforeAnythingIsWritten) {
  struct Case {
    const char* date;
    const char* error;
    const char* message;
  } cases[] = {
      {"2025-1-5", "InvalidDateError", "Invalid date 2025-1-5"},
      {"2025-02-30", "InvalidDateError", "Invalid date 2025-02-30"},
      {"2025-06-16", "FutureDateError", "Manual price date 2025-06-16 is in the future"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.date);
    const Json response = call(
        *core_, "networth.writeManualPrice",
        {{"ticker", "ABC"}, {"date", c.date}, {"close", amount("10")}, {"today", "2025-06-15"}});
    EXPECT_EQ(response["error"]["name"], c.error);
    EXPECT_EQ(response["error"]["message"], c.message);
  }
  // Counted after all three refusals and before the first valid write, so a row from a refused
  // date can't hide behind a good one.
  EXPECT_EQ(rows("SELECT COUNT(*) FROM price_history")[0][0], 0);

  // The date equals "today", the latest one allowed.
  ok(*core_, "networth.writeManualPrice",
     {{"ticker", "ABC"},
      {"date", "2025-06-15"},
      {"close", amount("10.5", "EUR")},
      {"today", "2025-06-15"}});
  // Written second but dated earlier. The answer below must still be the close of 15 June, so
  // "latest" goes by the price's date and not by the order of writing.
  ok(*core_, "networth.writeManualPrice",
     {{"ticker", "ABC"}, {"date", "2025-06-01"}, {"close", amount("9")}, {"today", "2025-06-15"}});
  // A ticker without a manual close, XYZ, is left out of the answer rather than returned as null.
  // The outer parentheses keep the macro from splitting the braces at their commas.
  EXPECT_EQ(ok(*core_, "networth.latestManualPrices", {{"tickers", {"ABC", "XYZ"}}}),
            (Json{{"ABC", {{"close", amount("10.5", "EUR")}, {"date", "2025-06-15"}}}}));
}

// Interest recorded on 4 March 2024 covers the payout of 1 March 2024, because booking may come
// some days later. Nothing is recorded on or after 1 March 2025, so that payout remains: 5.6 per
// bond times 10 bonds is 56 PLN.
TEST(NetWorthEngine, PayoutsCountAsRecordedByTheFirstInterestOnOrAfterThem) {
  domain::BondSeriesValue value;
  value.payouts = {{"2024-03-01", Decimal::fromString("6.8"), Decimal(10)},
                   {"2025-03-01", Decimal::fromString("5.6"), Decimal(10)}};
  const auto unrecorded = domain::NetWorthEngine::unrecordedPayouts(value, {"2024-03-04"});
  ASSERT_EQ(unrecorded.size(), 1u);
  EXPECT_EQ(unrecorded[0].date, "2025-03-01");
  EXPECT_EQ(unrecorded[0].amount.toString(), "56 PLN");
}

// The ratio is a percentage: 50000 of 200000 gives 25, not 0.25.
TEST(NetWorthEngine, DebtRatioAndTheConsistencyCheckWithinACent) {
  domain::NetWorthResult r;
  r.totalAssets = Money(Decimal(200000), "PLN");
  r.totalLiabilities = Money(Decimal(50000), "PLN");
  EXPECT_EQ(domain::NetWorthEngine::calculateDebtToAssetRatio(r), Decimal(25));

  // A sum rounded to 20 significant digits can differ from the exact one in its last place.
  r.assetValuation.totalValue = Money(Decimal::fromString("123456789012345678.9"), "PLN");
  r.totalCash = Money(Decimal(0), "PLN");
  // This total is 0.004 above the valuation and the net worth, less than a cent, so the check
  // passes. An exact comparison would reject it.
  r.totalAssets = Money(Decimal::fromString("123456789012345678.904"), "PLN");
  r.totalLiabilities = Money(Decimal(0), "PLN");
  r.totalNetWorth = Money(Decimal::fromString("123456789012345678.9"), "PLN");
  EXPECT_TRUE(domain::NetWorthEngine::validateNetWorthCalculation(r).isValid);

  // Now net worth alone is off, by a whole zloty. One error is expected, which shows that the
  // other sums still agree within the cent.
  r.totalNetWorth = Money(Decimal::fromString("123456789012345677.9"), "PLN");
  const auto invalid = domain::NetWorthEngine::validateNetWorthCalculation(r);
  EXPECT_FALSE(invalid.isValid);
  EXPECT_EQ(
      invalid.errors,
      std::vector<std::string>{"Net worth calculation mismatch: Assets - Liabilities ≠ Net Worth"});
}

// The breakdown is written as text directly: quotes, backslashes, control characters, Polish
// letters and invalid UTF-8 (replaced) reach the page as the library's own writer gives them.
TEST_F(NetWorthTest, TextsOfTheBreakdownReadBackAsStored) {
  account("acc", "Konto \"Żółw\" \\ 1\t", "REGULAR");
  // Inserted with raw SQL so that the name can hold the byte FF after "Ko"; that byte is not valid
  // anywhere in UTF-8.
  sql("INSERT INTO accounts (id, name, institution, type, currency, created_at, updated_at) "
      "VALUES ('bad', CAST(X'4B6FFF' AS TEXT), 'Bank', 'REGULAR', 'PLN', 0, 0)");
  asset("a1", "ABC", "STOCK");
  tx({"b1", "a1", "acc", "BUY", kJune15 - 5 * kDay, "10", "80"});
  // A purchase on the second account is what brings its name into the asset's breakdown, next to
  // the first one.
  tx({"b2", "a1", "bad", "BUY", kJune15 - 4 * kDay, "1", "80"});

  const Json b = calculate({{"ABC", price("90", "PLN")}})["breakdown"];
  // Keyed by account id, so the check does not depend on the order in which the accounts are
  // listed.
  std::map<std::string, std::string> names;
  for (const Json& row : b["inventory"]["a1"]["breakdown"]) {
    names[row["accountId"].get<std::string>()] = row["accountName"].get<std::string>();
  }
  EXPECT_EQ(names["acc"], "Konto \"Żółw\" \\ 1\t");
  // The invalid byte comes back as the three bytes of U+FFFD, the replacement character, and the
  // letters before it are kept.
  EXPECT_EQ(names["bad"], "Ko\xEF\xBF\xBD");
  // Both accounts are still present, so an unreadable name does not cost an account its place in
  // the breakdown.
  EXPECT_EQ(b["accountValuations"].size(), 2u);
  EXPECT_EQ(b["cashBreakdown"].size(), 2u);
}

}  // namespace
}  // namespace kwintar

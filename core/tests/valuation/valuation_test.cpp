// Tests of average-cost positions, valuation flags, the rate table, and the portfolio command.
#include "domain/valuation.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "test_support.h"

namespace kwintar {
namespace {

using domain::Decimal;
using domain::Money;
using domain::ValuationEngine;
using domain::ValuationTransaction;
using testing::call;

// Hand-built transactions test the ValuationEngine directly: average cost, grouping by asset and
// the rate table. Whole portfolios then go through the valuation.portfolio command as JSON, on a
// core whose database is never opened, since the command gets its input as arguments. This helper
// takes amounts as decimal text, so no binary rounding enters the expected values. For
// calculatePosition, a vector of transactions is first turned into a list of pointers.
ValuationTransaction tx(std::string type, std::int64_t date, const char* quantity,
                        const char* price, const char* fee = "0", std::string currency = "PLN",
                        std::string assetId = "a1") {
  return ValuationTransaction{std::move(assetId),
                              std::move(type),
                              date,
                              Decimal::fromString(quantity),
                              Decimal::fromString(price),
                              Decimal::fromString(fee),
                              std::move(currency)};
}

domain::ValuationAsset anAsset() {
  domain::ValuationAsset asset;
  asset.id = "a1";
  return asset;
}

// The result points into txs, so that vector must outlive it and must not be resized while it is
// in use.
std::vector<const ValuationTransaction*> pointers(const std::vector<ValuationTransaction>& txs) {
  std::vector<const ValuationTransaction*> out;
  for (const auto& t : txs) out.push_back(&t);
  return out;
}

TEST(AverageCost, PositionsFollowPurchasesSalesAndAdjustmentsInDateOrder) {
  struct Case {
    const char* name;
    std::vector<ValuationTransaction> txs;
    const char* quantity;
    const char* averagePrice;
  };
  // Sales take cost out at the running average. In the first case (1005 + 1205) / 20 = 110.5, and
  // selling 5 leaves that average unchanged. Adjustment units count in the quantity but not in the
  // divisor: 500 / 10 stays 50, not 500 / 12. In the unordered case, 300 for 10 units becomes 150
  // for 5 after the sale, then (150 + 300) / 10 = 45. A fee is in the same unit as the price: 1000
  // + 250 pence are 12.5 GBP.
  const Case cases[] = {
      {"two purchases with fees, then a sale",
       {tx("BUY", 1, "10", "100", "5"), tx("BUY", 2, "10", "120", "5"), tx("SELL", 3, "5", "130")},
       "15",
       "110.5 PLN"},
      {"an adjustment adds units at no cost",
       {tx("BUY", 1, "10", "50"), tx("PRICE_ADJUSTMENT", 2, "2", "0")},
       "12",
       "50 PLN"},
      {"pence become pounds", {tx("BUY", 1, "100", "1250", "0", "GBp")}, "100", "12.5 GBP"},
      {"the sale is applied after the earlier purchase whatever the input order",
       {tx("SELL", 5, "5", "1"), tx("BUY", 1, "10", "30"), tx("BUY", 9, "5", "60")},
       "10",
       "45 PLN"},
      // Cost 100 for 10; selling 15 takes 150 out and leaves cost quantity -5, so the last sale
      // no longer changes the cost.
      {"sales beyond the cost quantity",
       {tx("BUY", 1, "10", "10"), tx("SELL", 2, "15", "1"), tx("SELL", 3, "1", "1")},
       "-6",
       "10 PLN"},
      {"everything sold", {tx("BUY", 1, "3", "10"), tx("SELL", 2, "3", "12")}, "0", "0 PLN"},
      {"a fee in pence", {tx("BUY", 1, "1", "1000", "250", "GBX")}, "1", "12.5 GBP"},
      {"a cost that does not divide",
       {tx("BUY", 1, "3", "0", "1", "USD")},
       "3",
       "0.33333333333333333333 USD"},
  };
  const ValuationEngine engine;
  for (const Case& c : cases) {
    const auto position = engine.calculatePosition(anAsset(), pointers(c.txs));
    EXPECT_EQ(position.quantity.toString(), c.quantity) << c.name;
    EXPECT_EQ(position.averagePrice.toString(), c.averagePrice) << c.name;
  }
  // Without transactions there is no cost to divide, and the average is zero in the base currency.
  EXPECT_EQ(engine.calculatePosition(anAsset(), {}).averagePrice.toString(), "0 PLN");
}

TEST(AverageCost, PurchasesInTwoMajorCurrenciesFailButSalesInAnotherDoNot) {
  const ValuationEngine engine;
  const std::vector<ValuationTransaction> mixed{tx("BUY", 1, "1", "100", "0", "GBp"),
                                                tx("BUY", 2, "1", "1", "0", "USD")};
  // EXPECT_THROW checks only the type, so the inner catch compares the message and rethrows.
  // Without the rethrow the outer check would see no exception and fail.
  EXPECT_THROW(
      {
        try {
          engine.calculatePosition(anAsset(), pointers(mixed));
        } catch (const std::invalid_argument& e) {
          EXPECT_STREQ(e.what(),
                       "Currency mismatch: GBP vs USD. Operations require matching currencies.");
          throw;
        }
      },
      std::invalid_argument);
  // 100 pence and 2 pounds are both GBP, so the average is (1 + 2) / 2 = 1.5. The USD sale causes
  // no mismatch because a sale removes cost at the average and its own price is not used.
  const std::vector<ValuationTransaction> pence{tx("BUY", 1, "1", "100", "0", "GBp"),
                                                tx("BUY", 2, "1", "2", "0", "GBP"),
                                                tx("SELL", 3, "1", "1", "0", "USD")};
  EXPECT_EQ(engine.calculatePosition(anAsset(), pointers(pence)).averagePrice.toString(),
            "1.5 GBP");
}

TEST(Valuation, GroupsOnlyHoldingsTransactionsInOrderOfFirstAppearance) {
  // The dividend does not count as a first appearance, so b comes before a, and c gets no group.
  // Within b the purchase dated 5 stays ahead of the sale dated 2: grouping keeps input order, and
  // sorting by date is left to calculatePosition.
  const std::vector<ValuationTransaction> txs{tx("DEPOSIT", 1, "1", "1", "0", "PLN", "c"),
                                              tx("BUY", 5, "1", "1", "0", "PLN", "b"),
                                              tx("DIVIDEND", 1, "1", "1", "0", "PLN", "a"),
                                              tx("BUY", 1, "2", "1", "0", "PLN", "a"),
                                              tx("SELL", 2, "3", "1", "0", "PLN", "b"),
                                              tx("PRICE_ADJUSTMENT", 3, "4", "0", "0", "PLN", "a")};
  std::vector<std::string> seen;
  for (const auto& [assetId, group] : ValuationEngine::groupTransactionsByAsset(txs)) {
    std::string row = assetId + ":";
    for (const auto* t : group) row += " " + t->type;
    seen.push_back(row);
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"b: BUY SELL", "a: BUY PRICE_ADJUSTMENT"}));
}

TEST(Valuation, RateTableHoldsDirectPairsOnlyAndWarnsWhenOneIsMissing) {
  std::vector<std::string> warnings;
  // The callback refers to the local warnings vector, which is declared first and so outlives the
  // engine. The base currency is given in lower case and stored in upper case.
  ValuationEngine engine("pln", [&](const std::string& w) { warnings.push_back(w); });
  EXPECT_EQ(engine.getBaseCurrency(), "PLN");
  engine.setExchangeRate("usd", "pln", 3.9876, 7);
  engine.setExchangeRate("EUR", "PLN", 4.2, 8);
  engine.setExchangeRate("EUR", "PLN", 4.3, 9);  // replaces

  EXPECT_EQ(ValuationEngine::getExchangeRateKey("usd", "Pln"), "USD-PLN");
  EXPECT_EQ(engine.getExchangeRate("USD", "PLN"), 3.9876);
  // The stored USD-PLN rate is not inverted to answer the opposite direction.
  EXPECT_EQ(engine.getExchangeRate("pln", "usd"), std::nullopt);
  EXPECT_EQ(engine.getExchangeRates().at("EUR-PLN").rate, 4.3);
  EXPECT_EQ(engine.getExchangeRates().size(), 2u);

  EXPECT_EQ(engine.convertToBaseCurrency(Money("100", "USD")).toString(), "398.76 PLN");
  // An amount already in the base currency needs no rate; no PLN-PLN pair is in the table.
  EXPECT_EQ(engine.convertToBaseCurrency(Money("12.5", "PLN")).toString(), "12.5 PLN");
  // The failed lookup of PLN to USD above added no warning either; a conversion without a rate
  // does, as the CHF amount shows.
  EXPECT_TRUE(warnings.empty());
  EXPECT_EQ(engine.convertToBaseCurrency(Money("5", "CHF")).toString(), "0 PLN");
  EXPECT_EQ(warnings, (std::vector<std::string>{
                          "[ValuationEngine] No exchange rate available from CHF to PLN. Asset "
                          "will show 0 PLN."}));

  engine.clearExchangeRates();
  EXPECT_EQ(engine.convertToBaseCurrency(Money("100", "USD")).toString(), "0 PLN");
  // A zero rate is accepted here and fails only when used. It is not treated like a missing rate,
  // which would give 0 PLN and a warning.
  engine.setExchangeRate("USD", "PLN", 0, 10);
  EXPECT_THROW(engine.convertToBaseCurrency(Money("1", "USD")), std::invalid_argument);
}

// If the fixture cannot be read, the text is empty and Json::parse throws, so the test fails
// instead of passing with no cases.
Json readCases() {
  std::ifstream in(KWINTAR_TEST_FIXTURES "/valuation_cases.json");
  std::stringstream text;
  text << in.rdbuf();
  return Json::parse(text.str());
}

// Every key of `expected` holds the same value in `actual`; arrays match element by element.
void expectSubset(const Json& expected, const Json& actual, const std::string& where) {
  if (expected.is_object()) {
    ASSERT_TRUE(actual.is_object()) << where;
    for (const auto& [key, value] : expected.items()) {
      // The key must be known to exist before actual[key] is read, because indexing a const object
      // with a missing key is undefined. ASSERT leaves only the current call, so a caller further
      // up goes on with its remaining keys.
      ASSERT_TRUE(actual.contains(key)) << where << "." << key << " missing in " << actual.dump();
      expectSubset(value, actual[key], where + "." + key);
    }
  } else if (expected.is_array()) {
    ASSERT_TRUE(actual.is_array()) << where;
    // Arrays must have equal length, so an extra element fails, while an extra key in an object
    // goes unnoticed.
    ASSERT_EQ(expected.size(), actual.size()) << where;
    for (std::size_t i = 0; i < expected.size(); ++i) {
      expectSubset(expected[i], actual[i], where + "[" + std::to_string(i) + "]");
    }
  } else {
    EXPECT_EQ(expected, actual) << where;
  }
}

// The same cases run through the WebAssembly module in core/wasm/tests/.
TEST(Valuation, PortfolioCasesThroughTheCommand) {
  auto core = testing::makeCore();
  for (const Json& c : readCases()) {
    const std::string name = c["name"];
    const Json response = call(*core, "valuation.portfolio", c["args"]);
    // Error cases end here because a failed response has no result to compare.
    if (c.contains("error")) {
      ASSERT_FALSE(response["ok"].get<bool>()) << name;
      EXPECT_EQ(response["error"]["message"], c["error"]) << name;
      continue;
    }
    ASSERT_TRUE(response["ok"].get<bool>()) << name << ": " << response.dump();
    // The command must report that it changed nothing.
    EXPECT_FALSE(response["write"].get<bool>()) << name;
    expectSubset(c["result"], response["result"], name);
    // expectSubset cannot notice surplus keys, so a case lists under "absent" those that no
    // position may have.
    for (const Json& key : c.value("absent", Json::array())) {
      for (const Json& position : response["result"]["positions"]) {
        EXPECT_FALSE(position.contains(key.get<std::string>())) << name << ": " << key;
      }
    }
  }
}

TEST(Valuation, CommandEchoesAssetRowsAndRefusesBadRows) {
  auto core = testing::makeCore();
  const Json asset = {{"id", "a1"},
                      {"ticker", "AAPL"},
                      {"type", "STOCK"},
                      {"metadata", {{"dimensions", {{"region", "USA"}}}}}};
  // The deposit has no asset, quantity or date and is still accepted, because it does not affect
  // holdings; the purchase further down with quantity "abc" is refused. Quantity may come as a
  // number and price as text.
  const Json response =
      call(*core, "valuation.portfolio",
           {{"now", 5},
            {"assets", {asset}},
            {"transactions",
             {{{"assetId", "a1"},
               {"type", "BUY"},
               {"date", 1},
               {"quantity", 0.1},
               {"price", "100.10"},
               {"currency", "USD"}},
              {{"assetId", nullptr}, {"type", "DEPOSIT"}, {"quantity", nullptr}}}},
            {"prices", {{"AAPL", {{"amount", "101"}, {"currency", "USD"}}}}},
            {"rates", Json::array()}});
  ASSERT_TRUE(response["ok"].get<bool>()) << response.dump();
  const Json& position = response["result"]["positions"][0];
  EXPECT_EQ(position["asset"], asset);
  // The average loses its trailing zero, from "100.10" to "100.1". The value is exactly 0.1 * 101
  // = 10.1, with no binary rounding error, and stays in USD.
  EXPECT_EQ(position["averagePrice"], (Json{{"amount", "100.1"}, {"currency", "USD"}}));
  EXPECT_EQ(position["currentTotalValue"], (Json{{"amount", "10.1"}, {"currency", "USD"}}));
  // The missing rate marks the position; no conversion was tried, so nothing is logged.
  EXPECT_EQ(position["valueMissing"], "NO_RATE");
  EXPECT_TRUE(response["logs"].empty());

  const Json bad = call(*core, "valuation.portfolio",
                        {{"now", 1},
                         {"assets", Json::array()},
                         {"transactions", {{{"type", "BUY"}, {"date", 1}, {"quantity", "abc"}}}}});
  EXPECT_FALSE(bad["ok"].get<bool>());
  // Assets alone are not enough: a call without transactions is refused with the argument's name.
  EXPECT_EQ(call(*core, "valuation.portfolio", {{"assets", Json::array()}})["error"]["message"],
            "Missing argument \"transactions\"");
}

TEST(Valuation, MissingRateForTheCostCountsTheCostAsZeroWithAWarning) {
  auto core = testing::makeCore();
  // The value is in PLN (bond value) while the purchases were in EUR without a EUR rate.
  const Json response = call(*core, "valuation.portfolio",
                             {{"now", 1},
                              {"assets", {{{"id", "b1"}, {"ticker", "X"}, {"type", "BOND"}}}},
                              {"transactions",
                               {{{"assetId", "b1"},
                                 {"type", "BUY"},
                                 {"date", 1},
                                 {"quantity", 2},
                                 {"price", 50},
                                 {"currency", "EUR"}}}},
                              {"bondValues", {{"b1", {{"amount", "400"}, {"currency", "PLN"}}}}}});
  ASSERT_TRUE(response["ok"].get<bool>()) << response.dump();
  // The cost of 2 * 50 = 100 EUR cannot be converted and counts as 0, so the whole 400 appears as
  // profit. The bond value is the total for the holding and is not multiplied by the quantity.
  EXPECT_EQ(response["result"]["totalCost"]["amount"], "0");
  EXPECT_EQ(response["result"]["totalPnL"]["amount"], "400");
  // With the cost not convertible, the position leaves the percentage out instead of giving a
  // number.
  EXPECT_FALSE(response["result"]["positions"][0].contains("unrealizedPnLPercentage"));
  EXPECT_EQ(testing::messages(response),
            (std::vector<std::string>{
                "[ValuationEngine] No exchange rate available from EUR to PLN. Asset will show 0 "
                "PLN."}));
}

}  // namespace
}  // namespace kwintar

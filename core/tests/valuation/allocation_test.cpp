// Tests of the allocations by asset type, classification dimension and currency.
#include "domain/allocation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_support.h"

namespace kwintar {
namespace {

using domain::AllocationEngine;
using domain::Money;
using domain::MoneyRecord;
using domain::ValuedPosition;

// Positions are built by hand, given to an AllocationEngine and the resulting records compared as
// text, so the order of entries counts as well as the amounts. Fixture supplies an engine with PLN
// as base and a single rate of 4 PLN per dollar, and collects its warnings. The last test takes
// the JSON route instead: the result of valuation.portfolio is passed on to the allocation
// commands.
ValuedPosition position(std::string type, std::optional<Money> value,
                        std::optional<std::string> region = std::nullopt,
                        std::optional<Money> price = std::nullopt) {
  ValuedPosition p;
  // The id must be copied before the next line moves from type; in the other order it would take a
  // moved-from string.
  p.asset.id = type;
  p.asset.type = std::move(type);
  p.asset.dimensions[0] = std::move(region);
  p.currentTotalValue = std::move(value);
  p.currentPrice = std::move(price);
  return p;
}

std::string text(const MoneyRecord& record) {
  std::string out;
  for (const auto& [key, amount] : record) out += key + "=" + amount.toString() + "; ";
  return out;
}

// The callback holds this, so a copied or moved Fixture would still report to the old object.
// warnings is declared before engine and therefore exists when the engine is built.
struct Fixture {
  std::vector<std::string> warnings;
  AllocationEngine engine{"PLN", [this](const std::string& w) { warnings.push_back(w); }};
  Fixture() { engine.setExchangeRate("USD", "PLN", 4, 1); }
};

TEST(Allocation, ByAssetTypeSumsPositionsAndSetsCashFromTheAccounts) {
  struct Case {
    const char* name;
    std::vector<ValuedPosition> positions;
    const char* expected;
  };
  // In the first case the ETF positions add up to 100 + 50 = 150 in the place of the first one, 10
  // USD become 40 PLN, and the bond without a value still gets an entry. In the second, the
  // position's 999 is dropped for the 300 of totalCash, but CASH stays first.
  const Case cases[] = {
      {"types in order of appearance, dollars converted, no value counts zero",
       {position("ETF", Money("100", "PLN")), position("STOCK", Money("10", "USD")),
        position("ETF", Money("50", "PLN")), position("BOND", std::nullopt)},
       "ETF=150 PLN; STOCK=40 PLN; BOND=0 PLN; CASH=300 PLN; "},
      {"a cash-type position first keeps its place, but the accounts' cash replaces its value",
       {position("CASH", Money("999", "PLN")), position("ETF", Money("1", "PLN"))},
       "CASH=300 PLN; ETF=1 PLN; "},
  };
  for (const Case& c : cases) {
    // A new fixture for each case keeps rates and warnings from carrying over.
    Fixture f;
    domain::NetWorthBreakdown breakdown;
    breakdown.assetValuation.positions = c.positions;
    breakdown.totalCash = Money("300", "PLN");
    EXPECT_EQ(text(f.engine.calculateAssetAllocation(breakdown)), c.expected) << c.name;
  }
}

TEST(Allocation, ByDimensionMapsLabelsToCodesAndCountsTheRestAsUnassigned) {
  Fixture f;
  auto polish = position("STOCK", Money("100", "PLN"), "Polska");
  // Slot 1 is the asset class and slot 4 the currency, as the expected rows show. Slots 2 and 3
  // stay empty, so market type and sector count this position as unassigned.
  polish.asset.dimensions[1] = "Equity";
  polish.asset.dimensions[4] = "pln";
  const std::vector<ValuedPosition> positions{
      polish,
      position("ETF", Money("10", "USD"), "USA"),
      position("ETF", Money("5", "PLN")),
      position("STOCK", std::nullopt, "PL"),           // no value: skipped
      position("STOCK", Money("7", "CHF"), "Poland"),  // no rate: zero under its codes
  };
  std::vector<std::string> rows;
  for (const auto& [key, record] : f.engine.calculateDimensionAllocation(positions)) {
    rows.push_back(key + ": " + text(record));
  }
  // By region, Polska gives 100 under PL, 10 USD * 4 gives 40 under NORTH_AMERICA, and the fund
  // without a region leaves 5 unassigned. Where only the first position has a label, the rest is
  // 40 + 5 = 45; where none has, it is 145.
  EXPECT_EQ(rows, (std::vector<std::string>{
                      "region: PL=100 PLN; NORTH_AMERICA=40 PLN; Nieprzypisane=5 PLN; ",
                      "assetClass: EQUITY=100 PLN; Nieprzypisane=45 PLN; ",
                      "marketType: Nieprzypisane=145 PLN; ",
                      "sector: Nieprzypisane=145 PLN; ",
                      "currency: PLN=100 PLN; Nieprzypisane=45 PLN; ",
                  }));
  // The CHF position causes one warning, although it is counted in five dimensions.
  EXPECT_EQ(f.warnings.size(), 1u);
}

TEST(Allocation, ByCurrencyAddsCashLiabilitiesAndPositionsAndChecksTheSum) {
  struct Case {
    const char* name;
    const char* netWorth;
    const char* expected;
    bool warned;
  };
  const Case cases[] = {
      {"sum equal to the net worth", "1060", "USD=440 PLN; PLN=620 PLN; EUR=0 PLN; ", false},
      {"a cent off is tolerated", "1060.01", "USD=440 PLN; PLN=620 PLN; EUR=0 PLN; ", false},
      {"more than a cent off is reported", "1060.02", "USD=440 PLN; PLN=620 PLN; EUR=0 PLN; ",
       true},
  };
  for (const Case& c : cases) {
    Fixture f;
    domain::NetWorthBreakdown breakdown;
    // USD is 100 * 4 from cash plus 10 * 4 from the priced stock, 440. PLN is 1000 of cash less
    // the 500 mortgage plus the 120 fund, 620. Together they make 1060, the sum checked against
    // the net worth.
    breakdown.cashBreakdown = {{Money("100", "USD"), "USD"}, {Money("1000", "PLN"), "PLN"}};
    breakdown.liabilityBreakdown = {{Money("0", "PLN"), "PLN"}};
    domain::AllocationManualLiability mortgage;
    mortgage.currentValue = Money("500", "PLN");
    breakdown.manualLiabilityPositions = {mortgage};
    auto priced = position("STOCK", Money("10", "USD"), std::nullopt, Money("5", "USD"));
    // With neither a value nor a current price, the position is listed under the currency of its
    // average price, which gives the EUR entry of zero.
    auto unpriced = position("STOCK", std::nullopt);
    unpriced.averagePrice = Money("3", "EUR");
    auto local = position("ETF", Money("120", "PLN"), std::nullopt, Money("12", "PLN"));
    breakdown.assetValuation.positions = {priced, unpriced, local};
    breakdown.totalNetWorth = Money(std::string_view(c.netWorth), "PLN");
    EXPECT_EQ(text(f.engine.calculateCurrencyAllocation(breakdown)), c.expected) << c.name;
    EXPECT_EQ(f.warnings.size(), c.warned ? 1u : 0u) << c.name;
  }
}

TEST(Allocation, ByCurrencyPutsALowerCaseLiabilityUnderItsUpperCaseCode) {
  Fixture f;
  domain::NetWorthBreakdown breakdown;
  breakdown.cashBreakdown = {{Money("100", "USD"), "USD"}};
  domain::AllocationManualLiability loan;
  // The liability's own currency picks the entry, not the PLN of its value. The 40 PLN are taken
  // off as they are: 100 * 4 - 40 = 360.
  loan.asset.currency = "usd";
  loan.currentValue = Money("40", "PLN");
  breakdown.manualLiabilityPositions = {loan};
  breakdown.totalNetWorth = Money("360", "PLN");
  EXPECT_EQ(text(f.engine.calculateCurrencyAllocation(breakdown)), "USD=360 PLN; ");
  EXPECT_TRUE(f.warnings.empty());
}

TEST(Allocation, CommandsReadTheValuationTheyWereGiven) {
  auto core = testing::makeCore();
  // Two shares at 110 USD are worth 220 USD, or 880 PLN at a rate of 4; the purchase price of 100
  // plays no part in the allocations.
  const Json valuation =
      testing::ok(*core, "valuation.portfolio",
                  {{"now", 1},
                   {"assets",
                    {{{"id", "a1"},
                      {"ticker", "AAPL"},
                      {"type", "STOCK"},
                      {"metadata", {{"dimensions", {{"region", "Ameryka Północna"}}}}}}}},
                   {"transactions",
                    {{{"assetId", "a1"},
                      {"type", "BUY"},
                      {"date", 1},
                      {"quantity", 2},
                      {"price", 100},
                      {"currency", "USD"}}}},
                   {"prices", {{"AAPL", {{"amount", "110"}, {"currency", "USD"}}}}},
                   {"rates", {{{"fromCurrency", "USD"}, {"toCurrency", "PLN"}, {"rate", 4}}}}});
  const Json rates = {{{"fromCurrency", "USD"}, {"toCurrency", "PLN"}, {"rate", 4}}};
  // The net worth is 880 + 50 = 930, so the currency sum agrees with it. The liability lists are
  // left out, and the commands accept that.
  const Json breakdown = {
      {"assetValuation", valuation},
      {"totalCash", {{"amount", "50"}, {"currency", "PLN"}}},
      {"cashBreakdown",
       {{{"balance", {{"amount", "50"}, {"currency", "PLN"}}}, {"currency", "PLN"}}}},
      {"totalNetWorth", {{"amount", "930"}, {"currency", "PLN"}}}};
  EXPECT_EQ(
      testing::ok(*core, "allocation.byAssetType", {{"breakdown", breakdown}, {"rates", rates}})
          .dump(),
      R"({"STOCK":{"amount":"880","currency":"PLN"},"CASH":{"amount":"50","currency":"PLN"}})");
  // Comparing the dumped text checks key order too: by currency the cash comes before the
  // positions, while by asset type it comes after them.
  EXPECT_EQ(
      testing::ok(*core, "allocation.byCurrency", {{"breakdown", breakdown}, {"rates", rates}})
          .dump(),
      R"({"PLN":{"amount":"50","currency":"PLN"},"USD":{"amount":"880","currency":"PLN"}})");
  const Json dimensions = testing::ok(*core, "allocation.byDimension",
                                      {{"positions", valuation["positions"]}, {"rates", rates}});
  EXPECT_EQ(dimensions["region"].dump(), R"({"NORTH_AMERICA":{"amount":"880","currency":"PLN"}})");
  EXPECT_EQ(dimensions["sector"].dump(), R"({"Nieprzypisane":{"amount":"880","currency":"PLN"}})");
}

}  // namespace
}  // namespace kwintar

// Bond series of a purchase, FIFO cost lots, the Belka estimate and sell proceeds.
#include "rebalancing/lots.h"

#include <gtest/gtest.h>

#include "domain/calendar.h"
#include "rebalancing/engine.h"
#include "seam/local_zone.h"

namespace kwintar::rebalancing {
namespace {

using domain::TransactionRow;

Money pln(const char* amount) { return Money(Decimal::fromString(amount), "PLN"); }

// Noon UTC of a day in 2026 (13:00 or 14:00 in Warsaw).
std::int64_t noon(int month, int day) {
  // Noon falls on the same calendar day in UTC and in Warsaw, so a test can name a day without
  // caring about the zone.
  return (domain::daysFromCivil({2026, month, day})) * domain::kDayMs + 12 * 3'600'000;
}

// Rows belong to asset "a" on account "acc" unless a test changes them. The id is made from the
// date, so rows with equal dates share an id.
TransactionRow tx(const char* type, std::int64_t date, const char* quantity, const char* price,
                  const char* currency = "PLN", std::optional<Decimal> fxRate = Decimal(1),
                  const char* fee = "0") {
  TransactionRow t;
  t.id = std::to_string(date);
  t.assetId = "a";
  t.accountId = "acc";
  t.type = type;
  t.date = date;
  t.quantity = Decimal::fromString(quantity);
  t.price = Decimal::fromString(price);
  t.currency = currency;
  t.fxRate = fxRate;
  t.fee = Decimal::fromString(fee);
  return t;
}

// The lots with each day read in the process's time zone, as the commands pass it.
CostLots costLotsOf(const std::vector<TransactionRow>& rows, std::string_view account,
                    std::string_view asset) {
  // The qualified name is needed to reach the tested four-argument function and not this helper of
  // the same name.
  return rebalancing::costLotsOf(rows, account, asset, seam::localDateOfInstant);
}

TEST(BondSeries, MaturityMonthAndYear) {
  // The digits are the month and year of maturity. Ten years on from November 2026 gives 1136,
  // three months give 0227 across the year end, and one year from December gives 1227.
  EXPECT_EQ(newBondSeries("EDO", "2026-11-15"), "EDO1136");
  EXPECT_EQ(newBondSeries("ots", "2026-11-02"), "OTS0227");
  EXPECT_EQ(newBondSeries("ROR", "2026-12-31"), "ROR1227");
  EXPECT_THROW(newBondSeries("XYZ", "2026-11-15"), std::invalid_argument);
  // The year has to be compared before the month: December 2035 comes before January 2036,
  // although 1235 is greater than 0136 as plain digits.
  EXPECT_TRUE(maturesBefore("EDO1235", "EDO0136"));
  EXPECT_FALSE(maturesBefore("EDO0136", "EDO1235"));
}

TEST(LocalDate, FollowsTheProcessTimeZone) {
  // 23:30 UTC on 31 December is already the new year in Warsaw.
  const std::int64_t lateUtc = domain::daysFromCivil({2025, 12, 31}) * domain::kDayMs + 84'600'000;
  // 84,600,000 ms is 23.5 hours, so in winter, an hour ahead of UTC, it is 00:30 on 1 January. The
  // test needs the process to run in the Warsaw zone.
  EXPECT_EQ(seam::localDateOfInstant(lateUtc), "2026-01-01");
}

TEST(CostLots, UnitCostIncludesTheFeeInTheMajorUnit) {
  const CostLots usd =
      costLotsOf({tx("BUY", noon(1, 5), "10", "10.5", "USD", Decimal(4), "1")}, "acc", "a");
  ASSERT_EQ(usd.lots.size(), 1u);
  // The fee is spread over the units: (10 × 10.5 + 1) / 10 = 10.6 USD.
  EXPECT_EQ(usd.lots[0].unitCost->toString(), Money(Decimal::fromString("10.6"), "USD").toString());
  EXPECT_EQ(usd.lots[0].date, "2026-01-05");

  const CostLots pence = costLotsOf(
      {tx("BUY", noon(1, 5), "3", "1200", "GBp", Decimal::fromString("0.05"))}, "acc", "a");
  // 1200 pence become 12 pounds, so the rate has to grow a hundredfold with it, from 0.05 to 5.
  // The cost in PLN stays 60 a unit either way.
  EXPECT_EQ(pence.lots[0].unitCost->getAmount(), Decimal(12));
  EXPECT_EQ(pence.lots[0].unitCost->getCurrency(), "GBP");
  EXPECT_EQ(pence.lots[0].fxRate, Decimal(5));
}

TEST(CostLots, SameDayBuyOpensBeforeTheSell) {
  // The sell is recorded earlier that day, yet takes the lot the buy opens.
  const CostLots lots =
      costLotsOf({tx("SELL", noon(3, 1) - 3'600'000, "4", "12"), tx("BUY", noon(3, 1), "10", "10")},
                 "acc", "a");
  ASSERT_EQ(lots.lots.size(), 1u);
  EXPECT_EQ(lots.lots[0].quantity, Decimal(6));
}

TEST(CostLots, AdjustmentsAndUnknownRates) {
  const CostLots lots =
      costLotsOf({tx("BUY", noon(1, 5), "10", "10"), tx("PRICE_ADJUSTMENT", noon(2, 1), "2", "0"),
                  tx("PRICE_ADJUSTMENT", noon(2, 9), "0", "0"),
                  tx("BUY", noon(3, 1), "5", "20", "USD", std::nullopt),
                  tx("BUY", noon(3, 2), "5", "20", "USD", Decimal(0)),
                  tx("BUY", noon(3, 3), "1", "20", "PLN", std::nullopt)},
                 "acc", "a");
  // Six rows give five lots, because the zero adjustment opens none. The indexes below follow the
  // order of the dates.
  ASSERT_EQ(lots.lots.size(), 5u);
  EXPECT_EQ(lots.lastPriceAdjustment, "2026-02-01");  // the zero one is no adjustment
  EXPECT_FALSE(lots.lots[1].unitCost);                // opened by the adjustment
  EXPECT_FALSE(lots.lots[2].unitCost);                // foreign without a rate
  EXPECT_FALSE(lots.lots[3].unitCost);                // foreign with a zero rate
  // The optional cost must be present before the test goes on; a missing rate is a problem for
  // foreign currencies alone.
  ASSERT_TRUE(lots.lots[4].unitCost);                 // PLN without a rate counts at 1
  EXPECT_EQ(lots.lots[4].fxRate, Decimal(1));
}

TEST(CostLots, HoldingRowsReadOnlyTheirOwnHolding) {
  std::vector<TransactionRow> rows{
      tx("BUY", noon(1, 5), "10", "10"), tx("BUY", noon(1, 6), "7", "11"),
      tx("DIVIDEND", noon(1, 7), "1", "3"), tx("SELL", noon(1, 8), "4", "12"),
      tx("BUY", noon(1, 9), "2", "13")};
  // The second buy moves to another account and the last one to another asset. This has to happen
  // before byHolding is built from the rows.
  rows[1].accountId = "other";
  rows[4].assetId = "b";
  const HoldingRows byHolding(rows, seam::localDateOfInstant);
  const struct Case {
    const char* account;
    const char* asset;
  } cases[] = {{"acc", "a"}, {"other", "a"}, {"acc", "b"}, {"acc", "none"}};
  // For each holding, the grouped rows must give the same lots as a scan of all rows. The last
  // case is a holding without any rows.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.account) + "|" + c.asset);
    const CostLots all = costLotsOf(rows, c.account, c.asset);
    const CostLots own = byHolding.costLotsOf(c.account, c.asset);
    // ASSERT is used because the loop indexes own.lots by the size of all.lots.
    ASSERT_EQ(own.lots.size(), all.lots.size());
    for (std::size_t i = 0; i < all.lots.size(); ++i) {
      EXPECT_EQ(own.lots[i].quantity, all.lots[i].quantity);
      EXPECT_EQ(own.lots[i].date, all.lots[i].date);
      EXPECT_EQ(own.lots[i].unitCost->toString(), all.lots[i].unitCost->toString());
    }
  }
  // The comparison above would also pass if both readings erred alike, so one quantity is pinned
  // to a figure.
  EXPECT_EQ(byHolding.costLotsOf("acc", "a").lots[0].quantity, Decimal(6));  // 10 less the sell
  EXPECT_TRUE(byHolding.costLotsOf("acc", "none").lots.empty());
}

TEST(Fifo, TakesOldestFirstAndReportsTheShortfall) {
  const std::vector<CostLot> lots{{Decimal(10), "2026-01-10", pln("10"), Decimal(1)},
                                  {Decimal(0), "2026-02-10", pln("11"), Decimal(1)},
                                  {Decimal(10), "2026-03-10", pln("12"), Decimal(1)}};
  // 15 units take the whole January lot and 5 of the March one. The empty February lot is skipped
  // and leaves no slice.
  const FifoTake take = fifoTake(lots, Decimal(15));
  ASSERT_EQ(take.slices.size(), 2u);
  EXPECT_EQ(take.slices[0].quantity, Decimal(10));
  EXPECT_EQ(take.slices[1].quantity, Decimal(5));
  EXPECT_EQ(take.slices[1].date, "2026-03-10");
  EXPECT_TRUE(take.shortfall.isZero());
  EXPECT_EQ(lots[0].quantity, Decimal(10));  // the lots stay as they were
  // The lots hold 20 units in all, so 5 of the 25 cannot be covered. They are reported and not
  // thrown as an error.
  EXPECT_EQ(fifoTake(lots, Decimal(25)).shortfall, Decimal(5));
}

TEST(Belka, GainLossUnknownAndOverride) {
  const CostLot lot{Decimal(10), "2026-01-10", pln("100"), Decimal(1)};
  // The cost is 10 × 100 = 1000 against proceeds of 2000, so the gain is 1000 and the tax 19
  // percent of it, 190.
  BelkaInput gain{{lot}, Decimal(), std::nullopt, pln("2000"), false, {}, std::nullopt};
  BelkaResult r = belkaTax(gain);
  EXPECT_EQ(r.tax.getAmount(), Decimal(190));
  EXPECT_EQ(r.gain.getAmount(), Decimal(1000));

  BelkaInput loss = gain;
  loss.proceedsPln = pln("700");
  r = belkaTax(loss);
  // 700 − 1000 is a loss of 300. The gain keeps its sign but the tax stops at zero.
  EXPECT_TRUE(r.tax.isZero());
  EXPECT_EQ(r.gain.getAmount(), Decimal(-300));

  BelkaInput adjusted = gain;
  // An adjustment on the very day of the lot is already enough to make its cost unknown.
  adjusted.lastPriceAdjustment = "2026-01-10";
  EXPECT_TRUE(belkaTax(adjusted).unknownCost);
  // A given average price settles the unknown cost: 2000 − 10 × 150 = 500, and 19 percent of that
  // is 95.
  adjusted.avgPriceOverride = pln("150");
  r = belkaTax(adjusted);
  ASSERT_FALSE(r.unknownCost);
  EXPECT_EQ(r.tax.getAmount(), Decimal::fromString("95"));

  BelkaInput shortfall = gain;
  // One unit sold without a lot behind it makes the cost of the whole sale unknown, and no partial
  // tax is offered.
  shortfall.shortfall = Decimal(1);
  EXPECT_TRUE(belkaTax(shortfall).unknownCost);
}

TEST(Belka, ForeignLotsUseTheRateOfTheDayBefore) {
  const CostLot lot{Decimal(10), "2026-01-10", Money(Decimal(10), "USD"), Decimal(4)};
  // The lot cost 100 USD. The rate listed under the lot's date, 3, takes precedence over its own
  // rate of 4, so the gain is 500 − 300 = 200.
  BelkaInput in{{lot},       Decimal(), std::nullopt,
                pln("500"),  false,     {{"2026-01-10", Decimal(3)}},
                std::nullopt};
  BelkaResult r = belkaTax(in);
  EXPECT_EQ(r.gain.getAmount(), Decimal(200));
  EXPECT_FALSE(r.approximateFx);
  // The date is present but has no rate, so the cost becomes 100 × 4 = 400 and the gain 100.
  in.lotFxT1 = {{"2026-01-10", std::nullopt}};
  r = belkaTax(in);
  EXPECT_EQ(r.gain.getAmount(), Decimal(100));  // the lot's own rate, flagged
  EXPECT_TRUE(r.approximateFx);
}

TEST(SellProceeds, BondsWithinAndBeyondTheirLots) {
  RebalancingInput in;
  in.today = "2026-11-15";
  // Each lot gives its units, their value and the fee. Selling 15 takes all of the first lot and
  // half of the last: 1200 + 550 = 1750, with fees of 20 + 5 = 25. The empty lot must add nothing.
  in.bondLots["r|EDO0135"] = {{Decimal(10), pln("1200"), pln("20")},
                              {Decimal(0), pln("0"), pln("0")},
                              {Decimal(10), pln("1100"), pln("10")}};
  PlannedTrade sell{"r", "EDO0135", "EDO", "SELL", Decimal(15), pln("1500"), {}, {}, {}};
  Proceeds p = sellProceeds(in, sell, std::nullopt);
  EXPECT_EQ(p.pln.getAmount(), Decimal(1750));
  EXPECT_EQ(p.fee->getAmount(), Decimal(25));
  EXPECT_FALSE(p.approximate);

  // The lots hold 20 units, so 25 cannot be valued from them. The result falls back to the trade's
  // own amount of 1500, marked approximate and without a fee.
  sell.units = Decimal(25);
  p = sellProceeds(in, sell, std::nullopt);
  EXPECT_EQ(p.pln.getAmount(), Decimal(1500));
  EXPECT_TRUE(p.approximate);
  EXPECT_FALSE(p.fee);
}

TEST(SellProceeds, ForeignPricesAtTodaysRate) {
  RebalancingInput in;
  in.today = "2026-11-15";
  in.nativePrices.emplace("VT", Money(Decimal(100), "USD"));
  in.fxT1["USD"]["2026-11-15"] = Decimal(4);
  PlannedTrade sell{"r", "VT", "VT", "SELL", Decimal(3), pln("1300"), {}, {}, {}};
  Proceeds p = sellProceeds(in, sell, std::nullopt);
  // 3 units × 100 USD × 4 = 1200, which replaces the 1300 the trade was planned with.
  EXPECT_EQ(p.pln.getAmount(), Decimal(1200));
  EXPECT_FALSE(p.approximate);
  in.overrides.price.emplace("VT", pln("433.33"));
  // A price set by hand makes the proceeds approximate even though the native price and rate are
  // both at hand.
  EXPECT_TRUE(sellProceeds(in, sell, std::nullopt).approximate);
  // The override is removed so that the next result depends on the missing rate alone.
  in.overrides.price.clear();
  in.fxT1["USD"]["2026-11-15"] = std::nullopt;
  p = sellProceeds(in, sell, std::nullopt);
  // Without a rate for today the trade's planned 1300 is used instead, flagged as approximate.
  EXPECT_EQ(p.pln.getAmount(), Decimal(1300));
  EXPECT_TRUE(p.approximate);
  PlannedTrade plnSell{"r", "PKO", "PKO", "SELL", Decimal(3), pln("90"), {}, {}, {}};
  // There is no native price for this ticker. The planned amount counts as exact when no currency
  // is given, but as approximate when the caller says it is quoted in EUR.
  EXPECT_FALSE(sellProceeds(in, plnSell, std::nullopt).approximate);
  EXPECT_TRUE(sellProceeds(in, plnSell, std::string("EUR")).approximate);
}

}  // namespace
}  // namespace kwintar::rebalancing

// Bond valuation by lots: anniversaries, periods, fees, payouts, series totals and FIFO lots.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "domain/bonds.h"

namespace kwintar::domain {
namespace {

Decimal d(const char* text) { return Decimal::fromString(text); }

// Ten periods but rates for just three, so a date in the fourth year meets a period without a
// rate; payB() likewise lacks its last one. The fields are model, number of periods, fee per bond,
// then rates by period number.
BondTerms capA() {
  return {
      BondModel::kCapitalizing, 10, d("2.00"), {{1, d("6.90")}, {2, d("6.20")}, {3, d("4.00")}}};
}
BondTerms payB() {
  return {BondModel::kAnnualPayout, 4, d("0.70"), {{1, d("6.55")}, {2, d("6.15")}, {3, d("4.25")}}};
}

std::string payoutsText(const std::vector<BondPayout>& payouts) {
  std::string out;
  for (const BondPayout& p : payouts) {
    out += p.date + " " + p.amountPerBond.toString() + "x" + p.quantity.toString() + ";";
  }
  return out;
}

// Years are counted from the purchase date, not from the previous anniversary: 2024-02-29 gives
// 2025-03-01 after one year and yet 2028-02-29 after four. Stepping on from 1 March would lose the
// leap day.
TEST(BondAnniversary, MovesTheMissingLeapDayToTheFirstOfMarch) {
  struct Case {
    const char* date;
    int years;
    const char* expected;
  } cases[] = {
      {"2024-02-29", 1, "2025-03-01"},  {"2024-02-29", 4, "2028-02-29"},
      {"2024-02-29", 0, "2024-02-29"},  {"2023-03-01", 1, "2024-03-01"},
      {"2024-01-15", 10, "2034-01-15"}, {"2023-12-31", 1, "2024-12-31"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.date) + " +" + std::to_string(c.years));
    EXPECT_EQ(bondAnniversary(c.date, c.years), c.expected);
  }
  for (const char* bad : {"2023-02-29", "2024-1-05", "2024-01-05T00", ""}) {
    EXPECT_THROW(bondAnniversary(bad, 1), std::invalid_argument) << bad;
  }
}

TEST(BondLot, ValuesLotsOnTheirPeriodsFeesAndPayouts) {
  struct Case {
    const char* name;
    BondTerms terms;
    const char* quantity;
    const char* purchase;
    const char* date;
    BondLotStatus status;
    // For a capitalizing bond an anniversary still belongs to the period it closes, so 2025-01-15
    // is period 1 with the full 6.90. For an annual payout it opens the next period with nothing
    // accrued.
    int period;
    std::optional<const char*> rate;
    // The first period without a rate, which may come before the one the date falls in: with rates
    // for 1 and 3, a date in period 3 reports 2, and interest stops at the 5 earned in period 1.
    std::optional<int> missingPeriod;
    // Interest still inside the bond. The first case compounds 100 x 1.069 x 1.062 = 113.53, then
    // adds 113.53 x 4% x 45 / 365 = 0.56, giving 14.09. Days are divided by the real length of the
    // period, so the second case uses 46 / 366.
    const char* perBondAccrued;
    const char* gross;
    // In the first period the fee is capped at the accrued interest: 10 x 0.87 = 8.7 instead of
    // 20, so net returns to 1000. An annual payout in a later period bears it in full, 3.5 even
    // with nothing accrued, and at the end of the term it is 0.
    const char* fee;
    const char* net;
    // Interest already paid out. The last payment stays in the value at maturity instead: the
    // two-period case lists 2021-03-10, while the 3.00 due on 2022-03-10 is part of the 103.
    const char* payouts;
  } cases[] = {
      {"capitalizing, third period, full fee", capA(), "10", "2024-01-15", "2026-03-01",
       BondLotStatus::kOk, 3, "4.00", std::nullopt, "14.09", "1140.9", "20", "1120.9", ""},
      {"capitalizing, fee capped at the accrued interest", capA(), "10", "2024-01-15", "2024-03-01",
       BondLotStatus::kOk, 1, "6.90", std::nullopt, "0.87", "1008.7", "8.7", "1000", ""},
      {"capitalizing, on the purchase day", capA(), "10", "2024-01-15", "2024-01-15",
       BondLotStatus::kOk, 1, "6.90", std::nullopt, "0", "1000", "0", "1000", ""},
      {"capitalizing, an anniversary closes the earlier period", capA(), "1", "2024-01-15",
       "2025-01-15", BondLotStatus::kOk, 1, "6.90", std::nullopt, "6.9", "106.9", "2", "104.9", ""},
      {"capitalizing, the next period has no rate", capA(), "10", "2024-01-15", "2027-03-01",
       BondLotStatus::kMissingRate, 4, std::nullopt, 4, "18.07", "1180.7", "20", "1160.7", ""},
      {"annual payout, second period, full fee", payB(), "5", "2024-05-10", "2026-03-01",
       BondLotStatus::kOk, 2, "6.15", std::nullopt, "4.97", "524.85", "3.5", "521.35",
       "2025-05-10 6.55x5;"},
      {"annual payout, first period, fee capped", payB(), "5", "2024-05-10", "2024-06-10",
       BondLotStatus::kOk, 1, "6.55", std::nullopt, "0.56", "502.8", "2.8", "500", ""},
      {"annual payout, a payout day starts the next period", payB(), "5", "2024-05-10",
       "2026-05-10", BondLotStatus::kOk, 3, "4.25", std::nullopt, "0", "500", "3.5", "496.5",
       "2025-05-10 6.55x5;2026-05-10 6.15x5;"},
      {"annual payout, matured without the last rate", payB(), "5", "2024-05-10", "2028-05-10",
       BondLotStatus::kMissingRate, 4, std::nullopt, 4, "0", "500", "0", "500",
       "2025-05-10 6.55x5;2026-05-10 6.15x5;2027-05-10 4.25x5;"},
      {"capitalizing, matured long ago",
       BondTerms{BondModel::kCapitalizing, 2, d("0.70"), {{1, d("5.00")}, {2, d("10.00")}}}, "2",
       "2020-03-10", "2030-01-01", BondLotStatus::kMatured, 2, "10.00", std::nullopt, "15.5", "231",
       "0", "231", ""},
      {"annual payout, matured: the last interest is in the value",
       BondTerms{BondModel::kAnnualPayout, 2, d("0.70"), {{1, d("5.00")}, {2, d("3.00")}}}, "1",
       "2020-03-10", "2022-03-10", BondLotStatus::kMatured, 2, "3.00", std::nullopt, "3", "103",
       "0", "103", "2021-03-10 5x1;"},
      // Bought on 29 February: the first period ends on 1 March, 366 days later.
      {"leap-day purchase, before the first anniversary", capA(), "1", "2024-02-29", "2025-02-28",
       BondLotStatus::kOk, 1, "6.90", std::nullopt, "6.88", "106.88", "2", "104.88", ""},
      {"leap-day purchase, annual payout on 1 March", payB(), "1", "2024-02-29", "2025-03-01",
       BondLotStatus::kOk, 2, "6.15", std::nullopt, "0", "100", "0.7", "99.3",
       "2025-03-01 6.55x1;"},
      {"a rate missing before the current period stops the walk",
       BondTerms{BondModel::kCapitalizing, 10, d("2.00"), {{1, d("5.00")}, {3, d("4.00")}}}, "1",
       "2020-01-01", "2022-06-01", BondLotStatus::kMissingRate, 3, std::nullopt, 2, "5", "105", "2",
       "103", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const BondLotValuation valued =
        valueBondLot(c.terms, BondLot{d(c.quantity), c.purchase}, c.date);
    const BondLotValue& v = valued.lot;
    EXPECT_EQ(bondLotStatusName(v.status), bondLotStatusName(c.status));
    EXPECT_EQ(v.period, c.period);
    // Presence is compared separately, since the texts below are compared just when both sides
    // have a rate; a rate on one side alone would otherwise go unnoticed.
    EXPECT_EQ(v.rate.has_value(), c.rate.has_value());
    if (v.rate && c.rate) {
      EXPECT_EQ(v.rate->toString(), d(*c.rate).toString());
    }
    EXPECT_EQ(v.missingPeriod, c.missingPeriod);
    EXPECT_EQ(v.accruedPerBond.toString(), c.perBondAccrued);
    EXPECT_EQ(v.grossValue.toString(), std::string(c.gross) + " PLN");
    EXPECT_EQ(v.fee.toString(), std::string(c.fee) + " PLN");
    EXPECT_EQ(v.netValue.toString(), std::string(c.net) + " PLN");
    EXPECT_EQ(payoutsText(valued.payouts), c.payouts);
  }
}

TEST(BondSeries, SumsLotsBoughtByTheDateAndKeepsTheEarliestPeriod) {
  const std::vector<BondLot> lots = {{d("2"), "2025-05-10"},
                                     {d("5"), "2024-05-10"},
                                     {d("3"), "2026-06-01"}};  // bought after the date
  const BondSeriesValue value = valueBondSeries(payB(), lots, "2026-03-01");
  EXPECT_EQ(bondLotStatusName(value.status), "OK");
  ASSERT_EQ(value.lots.size(), 2u);
  EXPECT_EQ(value.lots[0].lot.purchaseDate, "2024-05-10");
  EXPECT_EQ(value.period, 2);
  EXPECT_EQ(value.rate->toString(), "6.15");
  // 5 x 104.97 + 2 x (100 + 5.29): the younger lot is still in its first period.
  EXPECT_EQ(value.grossValue.toString(), "735.43 PLN");
  EXPECT_EQ(value.fee.toString(), "4.9 PLN");
  EXPECT_EQ(value.netValue.toString(), "730.53 PLN");
  // The average is weighted by quantity: (5 x 4.97 + 2 x 5.29) / 7 = 35.43 / 7, rounded to 20
  // significant digits.
  EXPECT_EQ(value.accruedPerBond.toString(), "5.0614285714285714286");
  EXPECT_EQ(payoutsText(value.payouts), "2025-05-10 6.55x5;");

  const BondSeriesValue later = valueBondSeries(payB(), lots, "2026-07-01");
  // Both older lots pay on 2026-05-10, each at the rate of its own period, and the entries stay
  // separate with the earlier purchase first. The June purchase now counts as a lot but has paid
  // nothing.
  EXPECT_EQ(payoutsText(later.payouts), "2025-05-10 6.55x5;2026-05-10 6.15x5;2026-05-10 6.55x2;");
  EXPECT_EQ(later.lots.size(), 3u);
}

TEST(BondSeries, StatusAndMissingPeriodComeFromTheLotsInPurchaseOrder) {
  const BondTerms terms{BondModel::kCapitalizing, 2, d("2.00"), {{1, d("5.00")}}};
  const BondSeriesValue value =
      valueBondSeries(terms, {{d("1"), "2021-06-01"}, {d("1"), "2020-01-01"}}, "2022-03-01");
  // The 2020 lot passed its two-year term without a rate for period 2, while the 2021 lot is still
  // in period 1, which has one. The series takes the state of the older lot, although it is second
  // in the input.
  EXPECT_EQ(bondLotStatusName(value.status), "MISSING_RATE");
  EXPECT_EQ(value.missingPeriod, 2);
  EXPECT_EQ(value.period, 2);
  EXPECT_FALSE(value.rate.has_value());

  const BondTerms done{BondModel::kCapitalizing, 1, d("2.00"), {{1, d("5.00")}}};
  const BondSeriesValue mixed =
      valueBondSeries(done, {{d("1"), "2021-06-01"}, {d("1"), "2020-01-01"}}, "2022-03-01");
  EXPECT_EQ(bondLotStatusName(mixed.status), "MATURED");
}

TEST(BondSeries, UnknownOrEmptySeriesCountsAtFaceValue) {
  const BondSeriesValue unknown =
      valueBondSeries(std::nullopt, {{d("4"), "2024-01-01"}, {d("3"), "2025-01-01"}}, "2026-01-01");
  EXPECT_EQ(bondLotStatusName(unknown.status), "UNKNOWN_SERIES");
  EXPECT_EQ(unknown.grossValue.toString(), "700 PLN");
  EXPECT_EQ(unknown.netValue.toString(), "700 PLN");
  EXPECT_TRUE(unknown.fee.isZero());
  EXPECT_TRUE(unknown.accruedPerBond.isZero());
  EXPECT_TRUE(unknown.lots.empty());
  EXPECT_TRUE(unknown.payouts.empty());

  // The series is known, but its one lot is bought after the date. The total quantity is then
  // zero, and the weighted average must come out as 0 instead of dividing by it.
  const BondSeriesValue none = valueBondSeries(capA(), {{d("4"), "2027-01-01"}}, "2026-01-01");
  EXPECT_EQ(bondLotStatusName(none.status), "OK");
  EXPECT_TRUE(none.grossValue.isZero());
  EXPECT_TRUE(none.accruedPerBond.isZero());
}

TEST(BondLots, BuildsLotsFirstInFirstOut) {
  struct Case {
    const char* name;
    std::vector<BondEntry> entries;
    // The lots left, as quantity@purchaseDate. Selling 12 takes the 10 and then 2 of the 5. An
    // excess is not carried forward: after selling 20 of 15, the next purchase stays whole. Had
    // the sale of 4 run before that day's purchase of 2, it would have left 2 instead of 1.
    const char* expected;
  } cases[] = {
      {"a sale eats the oldest lot first",
       {{"BUY", "2024-01-10", d("10")},
        {"BUY", "2024-06-01", d("5")},
        {"SELL", "2024-07-01", d("12")}},
       "3@2024-06-01;"},
      {"an excess sale is ignored",
       {{"BUY", "2024-01-10", d("10")},
        {"BUY", "2024-06-01", d("5")},
        {"SELL", "2024-07-01", d("20")},
        {"BUY", "2024-08-01", d("1")}},
       "1@2024-08-01;"},
      {"entries are sorted, purchases before sales on one day",
       {{"SELL", "2024-03-01", d("4")},
        {"BUY", "2024-03-01", d("2")},
        {"BUY", "2024-01-01", d("3")}},
       "1@2024-03-01;"},
      {"adjustments are signed, other types count nothing",
       {{"BUY", "2024-01-01", d("3")},
        {"PRICE_ADJUSTMENT", "2024-02-01", d("-1")},
        {"PRICE_ADJUSTMENT", "2024-03-01", d("4")},
        {"INTEREST", "2024-04-01", d("9")},
        {"BUY", "2024-05-01", d("0")}},
       "2@2024-01-01;4@2024-03-01;"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string text;
    // A negative adjustment takes from the oldest lot, a positive one opens a lot dated on its own
    // day, and a purchase of zero leaves no lot behind.
    for (const BondLot& lot : bondLotsFromTransactions(c.entries)) {
      text += lot.quantity.toString() + "@" + lot.purchaseDate + ";";
    }
    EXPECT_EQ(text, c.expected);
  }
}

}  // namespace
}  // namespace kwintar::domain

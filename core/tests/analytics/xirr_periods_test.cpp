// Periods, price-age grades, XIRR, annualising and the inflation index.
//
// Tolerance: XIRR converges to 1e-10, so its results are checked within 1e-9; every other
// figure is exact Decimal arithmetic and is checked to 1e-15 (20 significant digits are kept).
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "analytics/cpi_index.h"
#include "analytics/periods.h"
#include "analytics/xirr.h"

namespace kwintar::analytics {
namespace {

// Checks the date and rate arithmetic beneath the returns figures, with no database or portfolio
// involved. Expected values are built from decimal text, so they carry no binary rounding, and are
// compared within a tolerance that fits how each figure is computed. Table-driven cases cover the
// limits where a result changes, and the tests keep two kinds of failure apart: a figure that
// can't be computed comes back empty, while malformed input throws std::invalid_argument.
Decimal d(const char* text) { return Decimal::fromString(text); }

// The assertion on a missing value leaves only this helper, before the dereference; the calling
// test carries on with its next check.
void expectNear(const std::optional<Decimal>& actual, const Decimal& expected,
                const char* tolerance) {
  ASSERT_TRUE(actual.has_value());
  EXPECT_LT((*actual - expected).abs(), d(tolerance))
      << actual->toString() << " vs " << expected.toString();
}

TEST(ReturnsPeriods, StartOnTheDayAfterTheSameDayBack) {
  struct Case {
    const char* period;
    const char* today;
    // Only ALL needs the first date; the other periods are derived from today alone.
    std::optional<std::string> first;
    const char* start;
  } cases[] = {
      {"1Y", "2024-02-29", std::nullopt, "2023-03-01"},
      {"3Y", "2025-03-01", std::nullopt, "2022-03-02"},
      {"1Y", "2025-06-15", std::nullopt, "2024-06-16"},
      {"5Y", "2024-02-29", std::nullopt, "2019-03-01"},
      {"YTD", "2024-06-15", std::nullopt, "2024-01-01"},
      {"YTD", "2024-01-01", std::nullopt, "2024-01-01"},
      {"1M", "2024-03-31", std::nullopt, "2024-03-01"},
      {"3M", "2024-01-15", std::nullopt, "2023-10-16"},
      {"ALL", "2024-06-15", "2020-05-05", "2020-05-05"},
  };
  // When the day doesn't exist in the earlier month, its last day is used before one day is added:
  // 2024-03-31 less a month is 2024-02-29, so the period starts on 2024-03-01.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.period) + " " + c.today);
    EXPECT_EQ(periodStart(c.period, c.today, c.first), c.start);
  }
  EXPECT_THROW(periodStart("2Y", "2024-01-01", std::nullopt), std::invalid_argument);
  EXPECT_THROW(periodStart("1Y", "2024-02-30", std::nullopt), std::invalid_argument);
  // The whole history has no start without a first date, so this throws rather than falling back
  // to today.
  EXPECT_THROW(periodStart("ALL", "2024-01-01", std::nullopt), std::invalid_argument);
}

TEST(PriceAgeQuality, GradesByDaysWithSevenAndThirtyFiveAsLimits) {
  // Both limits are inclusive: 7 is still exact and 35 still approximate. No age at all grades as
  // hidden, like a very old price.
  struct Case {
    std::optional<std::int64_t> age;
    const char* grade;
  } cases[] = {{0, "exact"},        {7, "exact"},   {8, "approximate"},
               {35, "approximate"}, {36, "hidden"}, {std::nullopt, "hidden"}};
  for (const Case& c : cases) {
    EXPECT_EQ(priceAgeQualityName(priceAgeQuality(c.age)), c.grade) << c.age.value_or(-1);
  }
}

TEST(Xirr, FindsTheAnnualRateOrNothing) {
  // The dates are 365 days apart, exactly one year, so the rate is simply 1500 / 1000 - 1.
  expectNear(computeXirr({{"2023-01-01", d("-1000")}, {"2024-01-01", d("1500")}}), d("0.5"),
             "1e-9");
  // Order of the input does not matter; a loss gives a negative rate.
  expectNear(computeXirr({{"2024-01-01", d("800")}, {"2023-01-01", d("-1000")}}), d("-0.2"),
             "1e-9");
  // Irregular flows: the present value at the rate found is zero (checked in doubles).
  const std::vector<CashFlow> irregular = {{"2021-03-15", d("-5000")},
                                           {"2021-11-02", d("-2500")},
                                           {"2022-07-30", d("800")},
                                           {"2023-02-01", d("-1000")},
                                           {"2024-05-20", d("9100.55")}};
  const auto rate = computeXirr(irregular);
  ASSERT_TRUE(rate);
  double presentValue = 0;
  for (const CashFlow& f : irregular) {
    // Years are days from the earliest flow over 365, leap years included; another day count would
    // move the root away from zero.
    const double years = static_cast<double>(dayCount("2021-03-15", f.date)) / 365;
    presentValue += f.amount.toDouble() / std::pow(1 + rate->toDouble(), years);
  }
  EXPECT_LT(std::abs(presentValue), 1e-6) << rate->toString();
  // A rate needs a positive and a negative flow on different dates. A zero amount counts as
  // neither sign.
  struct Case {
    const char* name;
    std::vector<CashFlow> flows;
  } none[] = {
      {"one flow", {{"2023-01-01", d("-1000")}}},
      {"no flow", {}},
      {"one sign", {{"2023-01-01", d("-1000")}, {"2024-01-01", d("-5")}}},
      {"zero and one sign", {{"2023-01-01", d("0")}, {"2024-01-01", d("5")}}},
      {"one date", {{"2023-01-01", d("-1000")}, {"2023-01-01", d("1500")}}},
      // The root, about -0.99999, lies below the lower bound.
      {"no root in bounds", {{"2023-01-01", d("-1000")}, {"2024-01-01", d("0.01")}}},
  };
  for (const Case& c : none) EXPECT_FALSE(computeXirr(c.flows).has_value()) << c.name;
  EXPECT_THROW(computeXirr({{"2023-01-01", d("-1")}, {"2023-13-01", d("2")}}),
               std::invalid_argument);
}

TEST(Xirr, KeepsItsDigitsForRatesNearMinusOneHundredPercentOverDecades) {
  // -0.99985 over 30 years: the discount factors reach about 1e115 (1e120 at the lower bound).
  const std::int64_t days = 10958;  // 1996-01-01 to 2026-01-01
  const Decimal rate = d("-0.99985");
  const Decimal back = d("1000") * (Decimal(1) + rate).pow(Decimal(days) / Decimal(365));
  // Had the tiny final flow rounded to zero, there would be no sign change and no rate to find.
  // The two assertions confirm that it is positive yet small enough to strain the precision.
  ASSERT_TRUE(back.isPositive());
  ASSERT_LT(back, d("1e-100"));
  expectNear(computeXirr({{"1996-01-01", d("-1000")}, {"2026-01-01", back}}), rate, "1e-9");
}

TEST(AnnualizeReturn, ConvertsBetweenASpanAndAYear) {
  // 730 days are two years, so 1.21 to the power 365 / 730 is 1.1; the next check squares 1.1 to
  // get back.
  expectNear(annualizeReturn(d("0.21"), 730, true), d("0.1"), "1e-15");
  expectNear(annualizeReturn(d("0.1"), 730, false), d("0.21"), "1e-15");
  expectNear(annualizeReturn(d("0.05"), 365, true), d("0.05"), "1e-15");
  // At -1 or below the growth factor is zero or negative, and a span of zero days has no yearly
  // exponent, so there is no result.
  EXPECT_FALSE(annualizeReturn(d("-1"), 400, true));
  EXPECT_FALSE(annualizeReturn(d("-1.5"), 400, false));
  EXPECT_FALSE(annualizeReturn(d("0.1"), 0, true));
}

TEST(CpiIndex, UsesTheYearlyTableAndTwoPercentWithoutMonthlyData) {
  const CpiIndex index = buildCpiIndex(nullptr);
  EXPECT_EQ(index.approximateBefore, "2018-01");
  EXPECT_EQ(index.latestMonth, "2017-12");
  EXPECT_EQ(index.firstMonth, "2000-01");
  // Twelve monthly steps compound to exactly one year's 2 %.
  expectNear(index.growthSince("2022-05", "2023-05"), d("1.02"), "1e-15");
  // Months before 2000 count from 2000-01: all of 2000 at 10.1 %.
  expectNear(index.growthSince("1995-03", "2000-12"), d("1.101"), "1e-15");
  // 2014 was 0.0 % and 2015 -0.9 %.
  expectNear(index.growthSince("2013-12", "2015-12"), d("0.991"), "1e-15");
  EXPECT_EQ(index.growthSince("2024-05", "2024-05"), Decimal(1));
  // An end month before the start gives 1; growth is not run backwards.
  EXPECT_EQ(index.growthSince("2024-05", "2023-01"), Decimal(1));
}

TEST(CpiIndex, PlacesEachFigureTwoMonthsEarlierAndFillsGaps) {
  // The input is out of order and lacks 2024-05, so the index has to sort by month as well as fill
  // the gap.
  const std::vector<std::pair<std::string, std::string>> inflation = {
      {"2024-03", "2.4"}, {"2024-06", "3.6"}, {"2024-04", "1.2"}};
  const CpiIndex index = buildCpiIndex(&inflation);
  EXPECT_EQ(index.approximateBefore, "2024-01");
  EXPECT_EQ(index.latestMonth, "2024-04");
  // Each figure is a yearly percentage, so one month grows by its twelfth root.
  const Decimal twelfth = Decimal(1) / Decimal(12);
  const auto root = [&](const char* percent) {
    return (Decimal(1) + d(percent) / Decimal(100)).pow(twelfth);
  };
  // 2024-01 2.4, 2024-02 1.2, 2024-03 filled with 1.2, 2024-04 3.6, then 3.6 onward.
  expectNear(index.growthSince("2023-12", "2024-05"),
             root("2.4") * root("1.2") * root("1.2") * root("3.6") * root("3.6"), "1e-15");
  // 2018 to 2023 lie between the yearly table and the monthly data: the nearest figure counts.
  expectNear(index.growthSince("2019-12", "2020-12"), d("1.024"), "1e-15");
  const std::vector<std::pair<std::string, std::string>> bad = {{"2024-13", "1.0"}};
  EXPECT_THROW(buildCpiIndex(&bad), std::invalid_argument);
  // At -100 % the factor is 1 - 1 = 0, which would wipe out the index from that month on.
  const std::vector<std::pair<std::string, std::string>> collapse = {{"2024-03", "-100"}};
  EXPECT_THROW(buildCpiIndex(&collapse), std::invalid_argument);
}

}  // namespace
}  // namespace kwintar::analytics

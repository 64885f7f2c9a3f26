// The demo data: where its dates land, the purchase plan and the seed's one write.
#include <gtest/gtest.h>

#include <string>

#include "portfolio_fixture.h"

namespace kwintar::demo {
namespace {

using testing::call;
using testing::ok;

// Checks the demo data from its date rules up to the stored rows. The first tests call the
// month-end, date-shift and purchase-plan commands on a bare core; the fixture tests then run the
// whole seed and read the tables back with SQL. The seed takes both an instant, now, and a local
// calendar day, today, and the two can fall in different years. Seeding twice must fail without
// leaving a trace, so each fixture test starts with a single successful seed.
TEST(DemoDates, MonthEndsStepBackOverWeekends) {
  auto core = testing::makeCore();
  struct Case {
    const char* month;
    const char* expected;
  };
  const Case cases[] = {
      {"2026-10", "2026-10-30"},  // Saturday the 31st
      {"2025-08", "2025-08-29"},  // Sunday the 31st
      {"2024-02", "2024-02-29"},  // a leap-year Thursday
      {"2026-12", "2026-12-31"},  // a Thursday
      {"2026-01", "2026-01-30"},  // Saturday the 31st
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.month);
    EXPECT_EQ(ok(*core, "demo.lastWeekdayOfMonth", {{"month", c.month}}), c.expected);
  }
  // The refused texts cover a month number out of range, a missing digit, no text at all, and
  // letters in the right seven-character shape.
  for (const char* bad : {"2026-13", "2026-1", "", "abcd-ef"}) {
    EXPECT_EQ(call(*core, "demo.lastWeekdayOfMonth", {{"month", bad}})["error"]["name"],
              "InvalidArgumentError")
        << bad;
  }
}

// The distance from the date's month to lastHistoryMonth is kept and counted back from the month
// before today. For 2024-10-31 that is 24 months before 2026-10; with today in December 2026 the
// history ends in 2026-11, so the result falls in 2024-11, on its last weekday, the 29th.
TEST(DemoDates, HistoryEndsInTheMonthBeforeToday) {
  auto core = testing::makeCore();
  struct Case {
    const char* date;
    const char* today;
    const char* expected;
  };
  const Case cases[] = {
      {"2026-10-30", "2026-12-17", "2026-11-30"},
      {"2024-10-31", "2026-12-17", "2024-11-29"},  // 30 November 2024 is a Saturday
      {"2026-10-30", "2027-01-01", "2026-12-31"},  // just after local midnight on 1 January
      {"2024-10-31", "2027-01-01", "2024-12-31"},
      {"2026-10-30", "2026-06-10", "2026-05-29"},  // 31 May 2026 is a Sunday
      {"2026-10-30", "2026-01-15", "2025-12-31"},  // January: back into the previous year
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.date) + " " + c.today);
    EXPECT_EQ(ok(*core, "demo.shiftMonthEnd",
                 {{"date", c.date}, {"lastHistoryMonth", "2026-10"}, {"today", c.today}}),
              c.expected);
  }
}

TEST(DemoPlan, ThirtyTwoPurchasesForTwentyFiveMonths) {
  auto core = testing::makeCore();
  const Json plan = ok(*core, "demo.purchasePlan", {{"months", 25}});
  ASSERT_EQ(plan.size(), 32u);
  EXPECT_EQ(
      plan[0],
      Json({{"account", "brokerage"}, {"ticker", "DEMOUSA"}, {"month", 1}, {"amount", 3000}}));
  // The plan is not sorted by month: this purchase of month 12 stands before one of month 2 at
  // index 8. Code that needs date order has to sort it.
  EXPECT_EQ(plan[5],
            Json({{"account", "general"}, {"ticker", "DEMOTECH"}, {"month", 12}, {"amount", 800}}));
  // n = 1: IKE DEMOSWIAT, then IKE DEMOOBLIG; n = 2: brokerage DEMOUSA.
  EXPECT_EQ(plan[6]["ticker"], "DEMOSWIAT");
  EXPECT_EQ(plan[7]["ticker"], "DEMOOBLIG");
  EXPECT_EQ(plan[8],
            Json({{"account", "brokerage"}, {"ticker", "DEMOUSA"}, {"month", 2}, {"amount", 800}}));
  EXPECT_EQ(plan.back(),
            Json({{"account", "ike"}, {"ticker", "DEMOSWIAT"}, {"month", 23}, {"amount", 1000}}));
}

class DemoSeed : public testing::PortfolioFixture {
 protected:
  // 2026-12-17 09:00 UTC.
  static constexpr std::int64_t kNow = 1'797'498'000'000;

  // Runs db.ensureDefaultAccount before the seed, both with the same instant. The accounts table
  // still holds three rows afterwards, the number the seed itself reports.
  Json seed(std::int64_t now, const char* today) {
    ok(*core_, "db.ensureDefaultAccount", {{"now", now}});
    return ok(*core_, "demo.seed", {{"now", now}, {"today", today}});
  }
  std::int64_t count(const std::string& table) {
    // rows gives an array of row arrays, so the single count sits at [0][0].
    return rows("SELECT COUNT(*) FROM " + table)[0][0].get<std::int64_t>();
  }
};

TEST_F(DemoSeed, WritesTheWholePortfolio) {
  EXPECT_EQ(seed(kNow, "2026-12-17"), Json({{"accounts", 3},
                                            {"subPortfolios", 2},
                                            {"instruments", 8},
                                            {"historyRows", 225},
                                            {"cacheRows", 8},
                                            {"transactions", 64},
                                            {"availabilityRows", 14}}));
  // The seed's own report is not taken on trust: the same numbers are counted again in the tables.
  EXPECT_EQ(count("accounts"), 3);
  EXPECT_EQ(count("sub_portfolios"), 2);
  EXPECT_EQ(count("assets"), 8);
  EXPECT_EQ(count("instrument_catalog"), 8);
  EXPECT_EQ(count("price_history"), 225);
  EXPECT_EQ(count("market_cache"), 8);
  EXPECT_EQ(count("transactions"), 64);
  EXPECT_EQ(count("rebalancing_availability"), 14);
  EXPECT_EQ(count("rebalancing_targets"), 7);
  EXPECT_EQ(ok(*core_, "diagnostics.counts"),
            Json({{"accounts", 3},
                  {"assets", 8},
                  {"transactions", 64},
                  {"marketCache", 8},
                  {"externalAssets", 0},
                  {"assetsByType", {{"COMMODITY", 1}, {"ETF", 6}, {"STOCK", 1}}}}));

  // November 2024 to November 2026 is 25 month ends, both included, and the oldest falls on the
  // 29th because 30 November 2024 is a Saturday.
  EXPECT_EQ(rows("SELECT MAX(date), MIN(date) FROM price_history"),
            Json::array({{"2026-11-30", "2024-11-29"}}));
  EXPECT_EQ(rows("SELECT close FROM price_history WHERE ticker = 'DEMOINDEKS' AND date = "
                 "'2026-11-30'"),
            Json::array({{1174.17}}));
  // No transaction lies in the current month; each is at 12:00 UTC.
  EXPECT_EQ(rows("SELECT COUNT(*) FROM transactions WHERE date >= 1796083200000 OR "
                 "date % 86400000 != 43200000"),
            Json::array({{0}}));
  // One row means one transaction on this asset. Its top-up does not appear, as that deposit's
  // asset_id does not name DEMOTECH.
  EXPECT_EQ(rows("SELECT a.name FROM transactions t JOIN accounts a ON a.id = t.account_id "
                 "JOIN assets s ON s.id = t.asset_id WHERE s.ticker = 'DEMOTECH'"),
            Json::array({{"DEMO Ogólne"}}));
  // Each purchase has its top-up of exactly price times quantity, in the asset's sub-portfolio.
  EXPECT_EQ(rows("SELECT COUNT(*) FROM transactions b JOIN transactions d ON d.funded_tx_id = "
                 "b.id JOIN assets s ON s.id = b.asset_id WHERE b.type = 'BUY' AND d.type = "
                 "'DEPOSIT' AND abs(d.price - b.price * b.quantity) < 1e-9 AND d.account_id = "
                 "b.account_id AND d.sub_portfolio_id = s.sub_portfolio_id AND d.notes = "
                 "'Dopłata do zakupu' AND b.quantity = CAST(b.quantity AS INTEGER)"),
            Json::array({{32}}));
  // The amount is read back as the text "10000", while the year is a number; a numeric 10000 would
  // not compare equal.
  EXPECT_EQ(rows("SELECT kind, amount, year FROM retirement_limits"),
            Json::array({{"IKE", "10000", 2026}}));
  EXPECT_EQ(ok(*core_, "settings.get", {{"key", "benchmark_ticker"}}), "DEMOINDEKS");
  EXPECT_EQ(rows("SELECT COUNT(*) FROM assets a JOIN sub_portfolios p ON p.id = "
                 "a.sub_portfolio_id WHERE p.name = 'DEMO Satelita'"),
            Json::array({{2}}));
  EXPECT_EQ(rows("SELECT as_of_date, source LIKE 'own:%' FROM market_cache LIMIT 1"),
            Json::array({{"2026-12-17", 1}}));
}

TEST_F(DemoSeed, TheLimitYearIsTheLocalYearOnTheFirstOfJanuary) {
  // 2026-12-31 23:30 UTC is already 1 January 2027 in Warsaw.
  seed(1'798'759'800'000, "2027-01-01");
  EXPECT_EQ(rows("SELECT year FROM retirement_limits"), Json::array({{2027}}));
  EXPECT_EQ(rows("SELECT MAX(date) FROM price_history"), Json::array({{"2026-12-31"}}));
}

TEST_F(DemoSeed, AFailedSeedWritesNothing) {
  seed(kNow, "2026-12-17");
  const Json before = rows(
      "SELECT COUNT(*), (SELECT COUNT(*) FROM transactions), (SELECT "
      "COUNT(*) FROM accounts) FROM price_history");
  // The tickers exist already, so the second seed fails part way and is rolled back whole.
  const Json second = call(*core_, "demo.seed", {{"now", kNow}, {"today", "2026-12-17"}});
  EXPECT_FALSE(second["ok"].get<bool>());
  EXPECT_EQ(rows("SELECT COUNT(*), (SELECT COUNT(*) FROM transactions), (SELECT COUNT(*) FROM "
                 "accounts) FROM price_history"),
            before);
  // The error name shows that the malformed day is refused as an argument, ahead of the clash with
  // the existing tickers.
  EXPECT_EQ(call(*core_, "demo.seed", {{"now", kNow}, {"today", "17.12.2026"}})["error"]["name"],
            "InvalidArgumentError");
}

}  // namespace
}  // namespace kwintar::demo

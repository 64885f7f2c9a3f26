// The dashboard's performance data read from a database: both runs, contributions, the
// benchmark and its retry from a later first listing, the lamp and the sourceless names.
#include <gtest/gtest.h>

#include "db/dates.h"
#include "portfolio_fixture.h"

namespace kwintar::testing {
namespace {

// Each test writes accounts, trades and prices straight into a test database, then sends one
// performance.data request and checks the JSON that comes back. SetUp gives every test the account
// a1 and the benchmark ticker BENCH, though BENCH has no closes until a test adds them. Rows must
// be stored before the request, because the answer is computed from what the database holds at
// that moment. Today is fixed at 2025-06-15, so the expected figures don't depend on the clock.
class PerformanceData : public PortfolioFixture {
 protected:
  void SetUp() override {
    PortfolioFixture::SetUp();
    account("a1", "Makler", "BROKERAGE");
    ok(*core_, "settings.set", {{"key", "benchmark_ticker"}, {"value", "BENCH"}});
  }

  // Gives milliseconds, as the transaction rows expect. The parsed date is dereferenced unchecked,
  // so pass only real calendar dates.
  static std::int64_t noon(const std::string& date) {
    return *db::parseIsoDate(date) + 12 * 3'600'000;
  }
  // The value is spliced in without quotes and so must be a numeric literal. PLN keeps exchange
  // rates out of these tests.
  void close(const std::string& ticker, const std::string& date, const std::string& value) {
    sql("INSERT INTO price_history (ticker, date, close, currency, source) VALUES (" +
        quoted(ticker) + ", " + quoted(date) + ", " + value + ", 'PLN', 'sync')");
  }
  // 1000 into PKO (10 at 100) and 500 into a manual flat, both on 2024-01-10.
  void book() {
    asset("s", "PKO", "STOCK");
    asset("m", "MANUAL_FLAT", "REAL_ESTATE", R"({"isManual": true})");
    // The deposit equals the two purchases, 10 * 100 + 1 * 500 = 1500, so no cash is left over and
    // portfolio values below are holdings alone.
    cash("d1", "a1", "DEPOSIT", noon("2024-01-10"), "1500");
    tx({"b1", "s", "a1", "BUY", noon("2024-01-10"), "10", "100"});
    tx({"b2", "m", "a1", "BUY", noon("2024-01-10"), "1", "500"});
    close("PKO", "2024-01-10", "100");
    // This is the newest close on 2024-06-15, the base date of a one-year period, so it sets the
    // start value there.
    close("PKO", "2024-06-14", "110");
    close("PKO", "2025-06-13", "121");
  }
  // Goes through ok, so it suits only requests that must succeed; refusals are tested with call.
  Json data(const std::string& period, const Json& sub = nullptr) {
    return ok(
        *core_, "performance.data",
        {{"subPortfolioId", sub}, {"period", period}, {"today", "2025-06-15"}, {"now", kJune15}});
  }
};

TEST_F(PerformanceData, AnEmptyDatabaseHasNothingToShow) {
  const Json out = data("1Y");
  EXPECT_TRUE(out["result"].is_null());
  EXPECT_TRUE(out["benchmark"].is_null());
  EXPECT_TRUE(out["contributions"].is_null());
  EXPECT_TRUE(out["contributionsQuality"].is_null());
  // The status and the sourceless list keep their shape when there is no data, while the computed
  // sections turn null.
  EXPECT_EQ(out["status"], (Json{{"level", "green"}, {"items", Json::array()}}));
  EXPECT_EQ(out["sourceless"], Json::array());
}

TEST_F(PerformanceData, RunsThePeriodAndTheWholeHistory) {
  book();
  const Json out = data("1Y");
  const Json& result = out["result"];
  EXPECT_EQ(result["period"]["id"], "1Y");
  EXPECT_EQ(result["period"]["start"], "2024-06-16");
  // 1100 + 500 at the base date, 1210 + 500 today.
  EXPECT_EQ(result["startValue"]["amount"], "1600");
  // 1710 / 1600 - 1. No money moves inside the year, so the return is a plain ratio.
  EXPECT_EQ(result["twr"], "0.06875");
  // Contributions come from the whole history: 1500 in, 1710 now.
  EXPECT_EQ(out["contributions"]["contributed"]["amount"], "1500");
  // 1710 - 1500, measured against everything paid in rather than against the period's start value.
  EXPECT_EQ(out["contributions"]["gain"]["amount"], "210");
  EXPECT_EQ(out["contributionsQuality"], "exact");
  // Both assets are valued without an own source; the manual one is not named.
  EXPECT_EQ(result["fallbacks"].size(), 2u);
  EXPECT_EQ(out["sourceless"], Json::array({"PKO"}));
  // The flows feed the contributions but are left out of the response.
  EXPECT_FALSE(result.contains("flows"));

  const Json all = data("ALL")["result"];
  EXPECT_EQ(all["period"]["start"], "2024-01-10");
  // 1710 / 1500 - 1, as the whole history starts with the deposit.
  EXPECT_EQ(all["twr"], "0.14");
}

TEST_F(PerformanceData, ABenchmarkListedLaterIsComparedFromItsFirstClose) {
  book();
  // The whole history starts on 2024-01-10, before this first close, so the first comparison finds
  // no base and is retried from here.
  close("BENCH", "2024-06-03", "100");
  close("BENCH", "2025-06-13", "110");
  const Json benchmark = data("ALL")["benchmark"];
  EXPECT_EQ(benchmark["ticker"], "BENCH");
  EXPECT_FALSE(benchmark["inherited"].get<bool>());
  EXPECT_EQ(benchmark["globalTicker"], "BENCH");
  EXPECT_EQ(benchmark["firstClose"], "2024-06-03");
  EXPECT_EQ(benchmark["status"], "ok");
  EXPECT_EQ(benchmark["result"]["status"], "ok");
  EXPECT_EQ(benchmark["result"]["since"], "2024-06-03");
  // 110 / 100 - 1, counted from the first close and not from the portfolio's first day.
  EXPECT_EQ(benchmark["result"]["cumulative"], "0.1");
  // The portfolio is measured again from the day after that close.
  EXPECT_EQ(benchmark["portfolio"]["period"]["start"], "2024-06-04");
}

TEST_F(PerformanceData, ABenchmarkListedAfterThePeriodStaysWithoutABaseClose) {
  book();
  // The only close lies after today, so there is no later start within the period to retry from.
  close("BENCH", "2025-07-01", "100");
  const Json benchmark = data("ALL")["benchmark"];
  EXPECT_EQ(benchmark["result"]["status"], "no-base-close");
  EXPECT_TRUE(benchmark["result"]["since"].is_null());
  // The outer status tells why the comparison is missing, while the inner one keeps the engine's
  // own reason. The portfolio stays measured over the full period.
  EXPECT_EQ(benchmark["status"], "listed-later");
  EXPECT_EQ(benchmark["portfolio"]["period"]["start"], "2024-01-10");
}

TEST_F(PerformanceData, ACachedPriceExtendsTheHistory) {
  book();
  // Dated one day after the last stored close of 2025-06-13, so 131 replaces 121 as the current
  // price.
  sql("INSERT INTO market_cache (ticker, price, currency, timestamp, as_of_date, source) VALUES "
      "('PKO', 131, 'PLN', " +
      std::to_string(kJune15) + ", '2025-06-14', 'sheet')");
  // 1310 + 500 against 1500 paid in.
  EXPECT_EQ(data("ALL")["result"]["endValue"]["amount"], "1810");
}

TEST_F(PerformanceData, AStockWithoutQuotesIsGradedByItsPurchaseOnlyWithAnOwnSource) {
  // Bought 100 days before today; no close and no cached price anywhere.
  asset("s", "NOQUOTE", "STOCK");
  cash("d1", "a1", "DEPOSIT", noon("2025-03-07"), "1000");
  tx({"b1", "s", "a1", "BUY", noon("2025-03-07"), "10", "100"});
  // With no price source for stocks, the purchase price values the holding and its age isn't
  // graded; the ticker is named as sourceless instead.
  const Json sourceless = data("ALL");
  EXPECT_EQ(sourceless["result"]["quality"], "exact");
  EXPECT_EQ(sourceless["result"]["priceGaps"], Json::array());
  EXPECT_EQ(sourceless["sourceless"], Json::array({"NOQUOTE"}));

  // Listing STOCK in asset_types is what gives the asset its own source; nothing else changes
  // between the two requests.
  sql("INSERT INTO price_sources (id, name, kind, url_template, mapping, position, asset_types, "
      "created_at, updated_at) VALUES ('src', 'Arkusz', 'sheet', 'x', '{}', 0, '[\"STOCK\"]', "
      "0, 0)");
  const Json owned = data("ALL");
  // The purchase price is 100 days old, past the 35-day limit for approximate.
  EXPECT_EQ(owned["result"]["quality"], "hidden");
  EXPECT_EQ(owned["result"]["priceGaps"], (Json::array({{{"assetId", "s"},
                                                         {"ticker", "NOQUOTE"},
                                                         {"maxAgeDays", 100},
                                                         {"historyFrom", nullptr}}})));
  EXPECT_EQ(owned["contributionsQuality"], "hidden");
  EXPECT_EQ(owned["sourceless"], Json::array());
}

TEST_F(PerformanceData, DamagedClosesAreSkippedAndBadArgumentsRefused) {
  book();
  // This row is newer than the 121 close, so reading it would change the end value; skipping it
  // leaves 1210 + 500.
  sql("INSERT INTO price_history (ticker, date, close, currency, source) VALUES "
      "('PKO', '2025-06-14', 'oops', 'PLN', 'sync')");
  EXPECT_EQ(data("ALL")["result"]["endValue"]["amount"], "1710");

  // A close whose date is no calendar date sorts among the real ones: a classed refusal.
  sql("INSERT INTO price_history (ticker, date, close, currency, source) VALUES "
      "('PKO', '2025-06-14x', 130, 'PLN', 'sync')");
  const Json damaged = call(*core_, "performance.data",
                            {{"period", "ALL"}, {"today", "2025-06-15"}, {"now", kJune15}});
  ASSERT_FALSE(damaged["ok"].get<bool>());
  EXPECT_EQ(damaged["error"]["name"], "DataError");

  struct Case {
    Json args;
    const char* name;
  };
  // The damaged date is still stored, so these names also show that bad arguments are refused
  // before that row can raise a DataError.
  const Case cases[] = {
      {{{"period", "2Y"}, {"today", "2025-06-15"}, {"now", kJune15}}, "InvalidArgumentError"},
      {{{"period", "1Y"}, {"today", "2025-02-30"}, {"now", kJune15}}, "InvalidArgumentError"},
      {{{"period", "1Y"}, {"today", "2025-06-15"}, {"now", "soon"}}, "InvalidArgumentError"},
      {{{"period", "1Y"}, {"today", "2025-06-15"}}, "InvalidArgumentError"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.dump());
    const Json response = call(*core_, "performance.data", c.args);
    ASSERT_FALSE(response["ok"].get<bool>());
    EXPECT_EQ(response["error"]["name"], c.name);
  }
}

}  // namespace
}  // namespace kwintar::testing

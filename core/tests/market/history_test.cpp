// The price history store, the history index and the history sync's rules.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "db/database.h"
#include "db/log.h"
#include "db/migration.h"
#include "market/history_sync.h"
#include "market/price_history.h"
#include "test_support.h"

namespace kwintar::market {
namespace {

using testing::migratedCore;
using testing::ok;

constexpr std::int64_t kMinute = 60'000;
// 2024-07-03 09:46:40 UTC.
constexpr std::int64_t kNow = 1'720'000'000'000;

// For tests that call the store functions directly on a database with the full schema, without
// going through core commands.
db::Database migratedDatabase() {
  db::Database database = db::Database::open({});
  db::Log log;
  db::migrate(database, log);
  return database;
}

// Gives the close and its source as one text, such as "101.25 import". It reads the first row
// alone, so it suits a table that holds a single close.
std::string storedClose(db::Database& database) {
  db::Statement stmt = database.prepare("SELECT close, source FROM price_history");
  EXPECT_TRUE(stmt.step());
  return domain::Decimal::fromDouble(stmt.columnReal(0)).toString() + " " + stmt.columnText(1);
}

// Sources are ranked, and the newer write does not simply win. An import replaces a sheet close
// but not a manual one, a sync replaces "forward" but not an import, and an unknown source does
// not replace a sheet. An equal source does replace, so manual over manual takes the new value.
TEST(PriceHistory, AStoredCloseIsReplacedOnlyByAnEqualOrBetterSource) {
  struct Case {
    const char* stored;
    const char* incoming;
    bool replaced;
  } cases[] = {
      {"import", "sync", false},  {"sheet", "import", true},   {"forward", "sync", true},
      {"manual", "manual", true}, {"manual", "import", false}, {"sheet", "unknown", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.stored) + " <- " + c.incoming);
    db::Database database = migratedDatabase();
    // Both writes use the same ticker and date, so they compete for one row.
    upsertPriceHistory(database, {{"VWCE", "2024-06-07", 100.5, "EUR", {}, {}}}, c.stored);
    upsertPriceHistory(database, {{"VWCE", "2024-06-07", 101.25, "EUR", 99.0, {}}}, c.incoming);
    EXPECT_EQ(storedClose(database),
              c.replaced ? "101.25 " + std::string(c.incoming) : "100.5 " + std::string(c.stored));
  }
}

// At 200 rows a slice, 450 rows make slices of 200, 200 and 50, and the reported number is the
// total. The first row has a close of 0, which is accepted.
TEST(PriceHistory, WritesSlicesOf200AndRefusesBadRowsBeforeWriting) {
  auto core = migratedCore();
  Json rows = Json::array();
  for (int day = 0; day < 450; ++day) {
    rows.push_back({{"ticker", "T" + std::to_string(day)},
                    {"date", "2024-01-01"},
                    {"close", day},
                    {"currency", "PLN"}});
  }
  EXPECT_EQ(ok(*core, "history.upsertPrices", {{"rows", rows}, {"source", "import"}})["written"],
            450);
  // Damages just the last of the 450 rows; the 449 valid ones before it do not keep the whole call
  // from being refused.
  rows[449]["date"] = "2024-13-01";
  const Json refused =
      testing::call(*core, "history.upsertPrices", {{"rows", rows}, {"source", "sync"}});
  EXPECT_EQ(refused["error"]["message"], "Invalid price history date: 2024-13-01");
}

TEST(HistoryIndex, AnswersOnOrBeforeADateAndExtendsWithNewerCache) {
  // The closes are given newest first, so the index cannot depend on the order of its input. The
  // cached prices come third, and the function at the end names the tickers whose cached price
  // must stay out.
  HistoryIndex index = HistoryIndex::build(
      {{"VWCE", "2024-06-07", 101, "EUR", {}, {}}, {"VWCE", "2024-06-05", 99, "EUR", {}, {}}},
      {{"EUR", {{"2024-06-07", domain::Decimal::fromString("4.3")}}}},
      {{"VWCE", 105, "EUR", "2024-06-10"},
       {"EURPLN=X", 4.31, "PLN", "2024-06-07"},
       {"EDO0136", 100, "PLN", "2024-06-10"}},
      [](std::string_view ticker) { return ticker == "EDO0136"; });
  EXPECT_EQ(index.close("VWCE", "2024-06-08")->close.toString(), "101");  // Saturday: Friday
  // There is no close on 6 June, so the one of the day before answers, with its own date.
  EXPECT_EQ(index.close("VWCE", "2024-06-06")->date, "2024-06-05");
  EXPECT_EQ(index.close("VWCE", "2024-06-10")->close.toString(), "105");  // the newer cached price
  // Nothing is stored on or before this day. The answer is then empty; the first later close is
  // not used in its place.
  EXPECT_FALSE(index.close("VWCE", "2024-06-04"));
  // The cached 4.31 has the same date as the stored 4.3, and a cached value must be later to be
  // added.
  EXPECT_EQ(index.fxMid("EUR", "2024-06-09")->toString(), "4.3");  // cache not later: not added
  // PLN is worth 1 without a stored rate, even on a date long before the data.
  EXPECT_EQ(index.fxMid("PLN", "1999-01-01")->toString(), "1");
  // Its cached price is dated this very day, but the function passed to build holds it back.
  EXPECT_FALSE(index.close("EDO0136", "2024-06-10"));
  EXPECT_EQ(index.firstCloseDate("VWCE"), "2024-06-05");
}

// The needed period is fixed, 2024-01-01 to 2024-07-10, so the tests vary the sync row alone. No
// row means that the series was never synced.
NeededSeries series(std::optional<SyncRow> row) {
  return {"FX:USD", "portfolio", "USD", "2024-01-01", "2024-07-10", std::move(row)};
}

TEST(HistorySync, FetchesOnlyTheGapsAndWaitsAfterAFailure) {
  // Covers 11 January to 30 June. The gaps end the day before it and start the day after it, so no
  // covered day is fetched again.
  SyncRow covered{"FX:USD", "2024-01-11", "2024-06-30", {}, {}};
  const auto gaps = seriesGaps(series(covered));
  ASSERT_EQ(gaps.size(), 2u);
  EXPECT_EQ(gaps[0].from, "2024-01-01");
  EXPECT_EQ(gaps[0].to, "2024-01-10");
  EXPECT_EQ(gaps[1].from, "2024-07-01");
  EXPECT_EQ(gaps[1].to, "2024-07-10");
  // Without a sync row the whole needed period is a single gap.
  EXPECT_EQ(seriesGaps(series(std::nullopt)).size(), 1u);
  EXPECT_FALSE(
      shouldSyncSeries(series(SyncRow{"FX:USD", "2024-01-01", "2024-07-10", {}, {}}), kNow));

  // Nothing is covered, so there is a gap to fetch, but the last attempt failed. After 10 minutes
  // the series still waits; after 16 it may be tried again.
  SyncRow failed{"FX:USD", {}, {}, kNow - 10 * kMinute, "Request timeout"};
  EXPECT_FALSE(shouldSyncSeries(series(failed), kNow));
  failed.lastAttemptAt = kNow - 16 * kMinute;
  EXPECT_TRUE(shouldSyncSeries(series(failed), kNow));
}

// The margin of ten days leaves an earlier rate to fall back on when the first day itself has
// none.
TEST(HistorySync, NeedsRateSeriesFromTheFirstTransactionMinusTenDays) {
  db::Database database = migratedDatabase();
  // The GBp transaction sits on the liability account, and neither its currency nor the account's
  // CHF leads to a series.
  database.exec(
      "INSERT INTO accounts (id, name, institution, type, currency, created_at, updated_at) VALUES "
      "('a1', 'Konto', '', 'REGULAR', 'EUR', 0, 0), ('a2', 'Kredyt', '', 'LIABILITY', 'CHF', 0, 0);"
      // 2024-03-15 and 2024-04-01 in USD on the EUR account; a CHF liability; a minor unit.
      "INSERT INTO transactions (id, asset_id, account_id, type, date, quantity, price, currency, "
      "created_at, updated_at) VALUES "
      "('t1', 'x', 'a1', 'BUY', 1710460800000, 1, 1, 'USD', 0, 0),"
      "('t2', 'x', 'a1', 'BUY', 1711929600000, 1, 1, 'USD', 0, 0),"
      "('t3', 'x', 'a2', 'BUY', 1711929600000, 1, 1, 'GBp', 0, 0);"
      "INSERT INTO price_history (ticker, date, close, currency, source) VALUES "
      "('SPY', '2024-03-01', 500, 'USD', 'sync'), ('IWDA', '2024-02-01', 80, 'JPY', 'sync');");
  // Today is not a completed day, so the needed period ends on 30 June. WIG20 has no stored close
  // and adds no series.
  const auto needed = neededRateSeries(database, "2024-07-01", {"SPY", "IWDA", "WIG20"});
  ASSERT_EQ(needed.size(), 3u);
  EXPECT_EQ(needed[0].seriesKey, "FX:EUR");
  // Ten days before the first transaction on the EUR account, 2024-03-15.
  EXPECT_EQ(needed[0].neededFrom, "2024-03-05");
  EXPECT_EQ(needed[0].neededTo, "2024-06-30");
  EXPECT_EQ(needed[1].seriesKey, "FX:USD");
  // The transactions alone would ask for USD from 2024-03-05, as for EUR. SPY needs it earlier,
  // and the earlier start wins: 1 March minus ten days in a leap year.
  EXPECT_EQ(needed[1].neededFrom, "2024-02-20");  // the benchmark's close of 2024-03-01
  EXPECT_EQ(needed[2].seriesKey, "FX:JPY");
  // No account or transaction uses JPY, just a benchmark, and the role says so.
  EXPECT_EQ(needed[2].role, "benchmark");
  EXPECT_EQ(needed[2].neededFrom, "2024-01-22");
}

TEST(HistorySync, StoresRatesWithCoverageOrRecordsNoData) {
  auto core = migratedCore();
  const Json base = {{"seriesKey", "FX:USD"},
                     {"currency", "USD"},
                     {"neededFrom", "2024-06-01"},
                     {"neededTo", "2024-06-30"},
                     {"now", kNow}};
  // An empty answer for a series with no coverage must not count as covered, so nothing is stored.
  Json empty = base;
  empty["rates"] = Json::array();
  EXPECT_EQ(ok(*core, "history.storeRateSeries", empty)["stored"], false);
  Json state = ok(*core, "history.neededSeries", {{"now", kNow}, {"earlierToday", "2024-07-01"}});
  EXPECT_TRUE(state.empty());  // no transactions: nothing needed
  Json filled = base;
  filled["rates"] = Json::parse(R"([{"date":"2024-06-03","mid":"3.9"}])");
  EXPECT_EQ(ok(*core, "history.storeRateSeries", filled)["stored"], true);
  // Coverage only grows: an empty answer for a covered series still extends it.
  empty["neededTo"] = "2024-07-10";
  EXPECT_EQ(ok(*core, "history.storeRateSeries", empty)["stored"], true);
  // A failure recorded after the coverage must not take it away; the next question is still
  // answered from stored rates.
  ok(*core, "history.recordFailure",
     {{"seriesKey", "FX:USD"}, {"error", "Request timeout"}, {"now", kNow}});
  // The last stored rate is from Monday 3 June and the question is about Friday. The days between
  // have no rates, and coverage is what tells that they were fetched and not just never asked for.
  const Json answer =
      ok(*core, "fx.rateOnOrBefore",
         {{"currency", "USD"}, {"date", "2024-06-07"}, {"earlierToday", "2024-07-01"}});
  EXPECT_EQ(answer["answer"]["date"], "2024-06-03");  // covered: no request needed
}

// Builds one series in the form that the quality commands take. A null row stands for a series
// that was never synced.
Json state(const char* key, const char* role, Json row, const char* neededTo = "2024-06-30") {
  return {{"seriesKey", key}, {"role", role}, {"neededTo", neededTo}, {"row", std::move(row)}};
}

TEST(HistorySync, DataQualityAndBenchmarkReasons) {
  auto core = migratedCore();
  // Covered to 29 June where 30 June is needed, and with no error: one missing day is enough for
  // yellow.
  const Json syncing =
      state("FX:USD", "portfolio",
            {{"coveredFrom", "2024-01-01"}, {"coveredTo", "2024-06-29"}, {"lastError", nullptr}});
  EXPECT_EQ(ok(*core, "history.dataQuality",
               {{"states", Json::array({syncing})}, {"performance", nullptr}}),
            Json::parse(R"({"level":"yellow","items":[{"label":"USD","reason":"syncing"}]})"));
  const Json failed =
      state("PX:SPY", "portfolio",
            {{"coveredFrom", nullptr}, {"coveredTo", nullptr}, {"lastError", "no-data"}});
  // Never synced, yet it is absent from the quality below, because a series that serves just a
  // benchmark does not lower the portfolio's data quality.
  const Json benchmarkOnly = state("FX:JPY", "benchmark", nullptr);
  // SPY has both a failed sync and a price gap, but is listed once, with the failure as its
  // reason. The gap of 12 days gives stale-gap, and the currency without a rate gives missing.
  const Json quality = ok(
      *core, "history.dataQuality",
      {{"states", Json::array({failed, benchmarkOnly})},
       {"performance",
        {{"priceGaps",
          Json::parse(R"([{"ticker":"SPY","maxAgeDays":null},{"ticker":"VWCE","maxAgeDays":12}])")},
         {"missingFx", Json::array({"CHF"})}}}});
  EXPECT_EQ(quality, Json::parse(R"({"level":"red","items":[{"label":"SPY","reason":"fetch-error"},
      {"label":"VWCE","reason":"stale-gap"},{"label":"CHF","reason":"missing"}]})"));

  // The same "no-base-close" result splits by what else is known. A failed price series means an
  // unknown ticker. Without any series state, a USD ticker still counts as syncing, while a PLN
  // one has no history, or is listed later if its first close, 2024-03-01, comes after the base
  // date. A result of ok or no-fx passes through unchanged.
  struct Case {
    Json result;
    Json states;
    Json currency;
    Json firstClose;
    const char* status;
  } cases[] = {
      {{{"status", "ok"}}, Json::array(), nullptr, nullptr, "ok"},
      {{{"status", "no-base-close"}, {"ticker", "SPY"}, {"baseDate", "2024-01-02"}},
       Json::array({failed}),
       "USD",
       nullptr,
       "unknown-ticker"},
      {{{"status", "no-base-close"}, {"ticker", "SPY"}, {"baseDate", "2024-01-02"}},
       Json::array(),
       "USD",
       nullptr,
       "syncing"},
      {{{"status", "no-base-close"}, {"ticker", "WIG"}, {"baseDate", "2024-01-02"}},
       Json::array(),
       "PLN",
       "2024-03-01",
       "listed-later"},
      {{{"status", "no-base-close"}, {"ticker", "WIG"}, {"baseDate", "2024-01-02"}},
       Json::array(),
       "PLN",
       nullptr,
       "no-history"},
      {{{"status", "no-fx"}, {"ticker", "WIG"}, {"baseDate", "2024-01-02"}},
       Json::array(),
       "PLN",
       "2020-01-01",
       "no-fx"},
  };
  for (const Case& c : cases) {
    // The expected statuses differ from case to case, so they can also name the cases.
    SCOPED_TRACE(c.status);
    EXPECT_EQ(ok(*core, "history.benchmarkStatus",
                 {{"result", c.result},
                  {"states", c.states},
                  {"priceCurrency", c.currency},
                  {"firstCloseDate", c.firstClose}}),
              c.status);
  }
}

}  // namespace
}  // namespace kwintar::market

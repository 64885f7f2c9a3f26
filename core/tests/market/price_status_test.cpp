// Back-off of own price sources, the price status report, the NBP status read from the request
// log and the held assets without a price source.
#include <gtest/gtest.h>

#include <string>

#include "portfolio_fixture.h"

namespace kwintar::testing {
namespace {

// The tests write sources, holdings, prices and request log rows with SQL and read back the status
// commands of the core. The status of a held ticker depends on which source serves its type, on
// the last recorded check and on the stored price; the state of a source depends on its last
// success and error. ReportCases passes the report its whole input as JSON, while the other tests
// let the core gather it from the tables. Transactions decide what counts as held, so they go in
// before the report is asked for.
constexpr const char* kWholeUrl =
    "https://docs.google.com/spreadsheets/d/e/2PACX-1vT_key/pub?gid=0&single=true&output=csv";
constexpr const char* kTickerUrl = "https://docs.google.com/q/{TICKER}";
constexpr std::int64_t kMinute = 60'000;
constexpr std::int64_t kHour = 60 * kMinute;

class PriceStatusTest : public PortfolioFixture {
 protected:
  // The refresh interval is fixed at 15 minutes. The last three arguments are pasted as raw SQL,
  // so they must be "NULL", a number or text with its own quotes.
  void source(const std::string& id, const std::string& url, const std::string& types, int position,
              const std::string& lastAttemptAt, const std::string& lastError,
              const std::string& lastSuccessAt) {
    sql("INSERT INTO price_sources (id, name, kind, url_template, api_key, headers, mapping, "
        "asset_types, ticker_map, min_refresh_minutes, position, last_attempt_at, last_error, "
        "created_at, updated_at, active_rows, history_read_at, last_success_at) VALUES (" +
        quoted(id) + ", " + quoted("Źródło " + id) + ", 'csv', " + quoted(url) +
        ", NULL, NULL, '{}', " + quoted(types) + ", '{}', 15, " + std::to_string(position) + ", " +
        lastAttemptAt + ", " + lastError + ", 0, 0, NULL, NULL, " + lastSuccessAt + ")");
  }
  // Books a purchase of 2 in the account "acc" ten days before now, so the asset counts as held.
  // The tests that use it create that account first.
  void held(const std::string& id, const std::string& ticker, const std::string& type,
            const std::string& metadata = "{}") {
    asset(id, ticker, type, metadata);
    tx({id + "-buy", id, "acc", "BUY", kJune15 - 10 * kDay, "2", "10"});
  }
  // Takes seconds, unlike the millisecond times elsewhere in these tests. Status and error are raw
  // SQL. The static counter gives each row its own id across the tests of one process.
  void log(std::int64_t seconds, const std::string& url, const std::string& status,
           const std::string& error, const std::string& purpose = "nbp-current-rate") {
    static int n = 0;
    sql("INSERT INTO network_logs (id, timestamp, url, method, purpose, status_code, "
        "response_time, error, has_secret) VALUES ('l" +
        std::to_string(++n) + "', " + std::to_string(seconds) + ", " + quoted(url) + ", 'GET', " +
        quoted(purpose) + ", " + status + ", 10, " + error + ", 0)");
  }
  Json nbpStatus() { return ok(*core_, "prices.nbpStatus", {{"nbpHost", "api.nbp.pl"}}); }
};

TEST_F(PriceStatusTest, BackOffDependsOnTheKindOfSource) {
  source("s1", kTickerUrl, R"(["STOCK"])", 1, std::to_string(kJune15 - 4 * kMinute), "NULL",
         "NULL");
  source("s2", kWholeUrl, R"(["ETF"])", 2, std::to_string(kJune15 - 30'000), "'HTTP 500'", "NULL");
  Json backoff = ok(*core_, "prices.backoff", {{"now", kJune15}});
  // A source asked per ticker waits five minutes after an attempt: 4 have passed, so 60,000 ms
  // remain. A whole document waits one minute: 30 seconds have passed, so 30,000 ms remain.
  EXPECT_EQ(backoff["sources"][0]["remainingMs"], 60'000);
  EXPECT_EQ(backoff["sources"][1]["remainingMs"], 30'000);
  // The next planned attempt counts the 15-minute refresh interval from the last one, separately
  // from the short wait above. The per-ticker source has no such time.
  EXPECT_EQ(backoff["sources"][1]["nextAttemptAt"], kJune15 - 30'000 + 15 * kMinute);
  EXPECT_TRUE(backoff["sources"][0]["nextAttemptAt"].is_null());
  // The smaller of the two waits. While both sources still wait, none is ready to retry.
  EXPECT_EQ(backoff["earliestRemainingMs"], 30'000);
  EXPECT_EQ(backoff["readyToRetry"], Json::array());

  sql("UPDATE price_sources SET last_attempt_at = NULL WHERE id = 's1'");
  backoff = ok(*core_, "prices.backoff", {{"now", kJune15}});
  // Without a recorded attempt there is nothing to wait for, so s1 becomes ready while s2 is still
  // held back.
  EXPECT_EQ(backoff["sources"][0]["remainingMs"], 0);
  EXPECT_EQ(backoff["readyToRetry"], Json::array({"s1"}));
  sql("DELETE FROM price_sources");
  // With no sources at all the earliest wait is 0 and not null.
  EXPECT_EQ(ok(*core_, "prices.backoff", {{"now", kJune15}})["earliestRemainingMs"], 0);
}

TEST_F(PriceStatusTest, ReportsHeldTickersSourcesAndBenchmarks) {
  account("acc", "Konto", "REGULAR");
  // The last success is 33 hours old, which makes the source stale although its last attempt was
  // an hour ago and left no error.
  source("s1", kTickerUrl, R"(["STOCK"])", 1, std::to_string(kJune15 - kHour), "NULL",
         std::to_string(kJune15 - 33 * kHour));
  source("s2", kWholeUrl, R"(["ETF"])", 2, "NULL", "NULL", std::to_string(kJune15 - kHour));
  held("a1", "AAA", "STOCK");
  held("a2", "EEE", "ETF");
  held("a3", "CRY", "CRYPTO");
  held("a4", "MAN", "STOCK", R"({"isManual":true})");
  held("a5", "EDO0136", "BOND");
  // Sold out, then a price adjustment: held again.
  asset("a6", "ADJ", "STOCK");
  tx({"a6-buy", "a6", "acc", "BUY", kJune15 - 9 * kDay, "5", "10"});
  tx({"a6-sell", "a6", "acc", "SELL", kJune15 - 8 * kDay, "5", "10"});
  // Buying 5 and selling 5 leaves 0, and the adjustment adds 1, so the holding is open again at
  // price 0.
  tx({"a6-adj", "a6", "acc", "PRICE_ADJUSTMENT", kJune15 - 7 * kDay, "1", "0"});
  // Sold out: not needed.
  asset("a7", "GONE", "STOCK");
  tx({"a7-buy", "a7", "acc", "BUY", kJune15 - 9 * kDay, "5", "10"});
  tx({"a7-sell", "a7", "acc", "SELL", kJune15 - 8 * kDay, "5", "10"});

  // AAA gets no row here on purpose: a held ticker without a recorded check is "not-checked" and
  // counts as a problem.
  sql("INSERT INTO price_status (source_id, ticker, status, detail, checked_at) VALUES "
      "('s2', 'EEE', 'ok', NULL, 0), ('s1', 'ADJ', 'source-error', 'HTTP 500', 0)");
  sql("INSERT INTO market_cache (ticker, price, currency, timestamp, as_of_date, source) VALUES "
      "('EEE', 10, 'EUR', 0, '2025-06-14', 'own:s2')");
  // The benchmark has no asset and no cached price, only this close. It must still be listed, and
  // its "sheet" close is reported under the source that serves it, own:s2.
  sql("INSERT INTO price_history (ticker, date, close, currency, source) VALUES "
      "('CSPX.AS', '2025-06-13', 500, 'USD', 'sheet')");
  ok(*core_, "settings.set", {{"key", "benchmark_ticker"}, {"value", "CSPX.AS"}});

  const Json status = ok(*core_, "prices.status", {{"now", kJune15}});
  const Json& summary = status["summary"];
  EXPECT_EQ(summary["overall"], (Json{{"kind", "problem"}}));
  // Looking rows up by ticker keeps the checks free of the report's order. A missing ticker would
  // give a null row, so its checks fail without a crash.
  std::map<std::string, Json> byTicker;
  for (const Json& row : summary["tickers"]) byTicker[row["ticker"]] = row;
  // The five are AAA, EEE, CRY, ADJ and the benchmark. MAN is manual, EDO0136 is a bond and GONE
  // is sold out, so none of them needs a source.
  EXPECT_EQ(byTicker.size(), 5u) << summary["tickers"].dump();
  EXPECT_EQ(byTicker["AAA"]["state"], "not-checked");
  EXPECT_EQ(byTicker["AAA"]["problem"], true);
  EXPECT_EQ(byTicker["ADJ"]["state"], "source-error");
  EXPECT_EQ(byTicker["EEE"]["state"], "ok");
  EXPECT_EQ(byTicker["EEE"]["problem"], false);
  EXPECT_EQ(byTicker["EEE"]["priceSource"], "own:s2");
  EXPECT_EQ(byTicker["EEE"]["priceDate"], "2025-06-14");
  // Neither source lists CRYPTO among its types, so there is no source id to report.
  EXPECT_EQ(byTicker["CRY"]["state"], "no-source");
  EXPECT_TRUE(byTicker["CRY"]["sourceId"].is_null());
  EXPECT_EQ(byTicker["CSPX.AS"]["benchmark"], true);
  EXPECT_EQ(byTicker["CSPX.AS"]["sourceId"], "s2");
  EXPECT_EQ(byTicker["CSPX.AS"]["priceSource"], "own:s2");

  ASSERT_EQ(summary["sources"].size(), 2u);
  EXPECT_EQ(summary["sources"][0]["state"], "stale");
  // Both tickers of s1 lack a price: AAA was not checked and ADJ ended in an error.
  EXPECT_EQ(summary["sources"][0]["missing"], 2);
  EXPECT_EQ(summary["sources"][1]["state"], "ok");
  // Only EEE is counted. The benchmark also belongs to s2 but has no check recorded as ok.
  EXPECT_EQ(summary["sources"][1]["ok"], 1);
  EXPECT_EQ(status["sourceNames"][1], (Json{{"id", "s2"}, {"name", "Źródło s2"}}));

  // Manual assets and bonds also have no own source, yet they are left out; CRY is the one that
  // nothing can price.
  const Json sourceless = ok(*core_, "prices.sourcelessAssets");
  ASSERT_EQ(sourceless.size(), 1u);
  EXPECT_EQ(sourceless[0]["ticker"], "CRY");
}

TEST_F(PriceStatusTest, SourcelessLastPriceDateIsTheLaterOfHistoryAndCache) {
  account("acc", "Konto", "REGULAR");
  struct Case {
    const char* ticker;
    const char* historyDate;  // nullptr: no close
    const char* cacheDate;    // nullptr: no cache row; "" a row without an as-of date
    Json expected;
  };
  // In C6 the cached date is not a date. Compared as plain text, "zepsute" would sort after
  // "2025-06-10" and win, so it has to be rejected before the comparison. C5 has a cached row but
  // no date, and C7 has no price at all; both give null.
  const Case cases[] = {
      {"C1", "2025-06-10", nullptr, "2025-06-10"},
      {"C2", nullptr, "2025-06-12", "2025-06-12"},
      {"C3", "2025-06-10", "2025-06-12", "2025-06-12"},
      {"C4", "2025-06-13", "2025-06-12", "2025-06-13"},
      {"C5", nullptr, "", nullptr},
      {"C6", "2025-06-10", "zepsute", "2025-06-10"},
      {"C7", nullptr, nullptr, nullptr},
  };
  for (const Case& c : cases) {
    held(std::string("id-") + c.ticker, c.ticker, "CRYPTO");
    if (c.historyDate) {
      sql(std::string(
              "INSERT INTO price_history (ticker, date, close, currency, source) VALUES (") +
          quoted(c.ticker) + ", " + quoted(c.historyDate) + ", 1, 'PLN', 'manual')");
    }
    if (c.cacheDate) {
      // An empty cacheDate is written as NULL. The test looks at the first character, which is the
      // end mark in an empty string.
      sql(std::string("INSERT INTO market_cache (ticker, price, currency, timestamp, as_of_date) "
                      "VALUES (") +
          quoted(c.ticker) + ", 1, 'PLN', 0, " +
          (*c.cacheDate ? quoted(c.cacheDate) : std::string("NULL")) + ")");
    }
  }
  const Json sourceless = ok(*core_, "prices.sourcelessAssets");
  // Assets without any price are listed too, so the count equals the number of cases.
  ASSERT_EQ(sourceless.size(), std::size(cases));
  // The cases are inserted in ticker order, so the list can be compared by index.
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].ticker);
    EXPECT_EQ(sourceless[i]["ticker"], cases[i].ticker);
    EXPECT_EQ(sourceless[i]["lastPriceDate"], cases[i].expected);
  }
}

TEST_F(PriceStatusTest, ReportCases) {
  const Json okSource = {{"id", "s1"},
                         {"name", "A"},
                         {"kind", "sheet"},
                         {"lastError", nullptr},
                         {"lastSuccessAt", kJune15 - kHour},
                         {"lastAttemptAt", kJune15 - kHour},
                         {"minRefreshMinutes", 15}};
  struct Case {
    std::string name;
    Json source;
    Json history;
    std::string overall;
    std::string sourceState;
  };
  // Each variant changes one field of the good source, so a different state can come only from
  // that field.
  Json failed = okSource;
  failed["lastError"] = "HTTP 500";
  Json never = okSource;
  never["lastSuccessAt"] = nullptr;
  const Json closes = {{{"ticker", "T"}, {"date", "2025-06-13"}, {"source", "sheet"}}};
  // In "no stored price" the check says ok, but there is no price in the cache or the history. The
  // overall result is then a problem while the source itself stays ok.
  const Case cases[] = {
      {"all fine", okSource, closes, "ok", "ok"},
      {"no stored price", okSource, Json::array(), "problem", "ok"},
      {"failed source", failed, closes, "problem", "failed"},
      {"never fetched", never, closes, "problem", "never"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Json input = {{"sources", {c.source}},
                        {"needed", {{{"ticker", "T"}, {"benchmark", false}, {"sourceId", "s1"}}}},
                        {"statuses", {{{"sourceId", "s1"}, {"ticker", "T"}, {"status", "ok"}}}},
                        {"cache", Json::array()},
                        {"history", c.history}};
    const Json report = ok(*core_, "prices.report", {{"input", input}, {"now", kJune15}});
    EXPECT_EQ(report["overall"]["kind"], c.overall);
    EXPECT_EQ(report["sources"][0]["state"], c.sourceState);
    if (c.overall == "ok") {
      // The time reported is that of the source's last success, an hour before now.
      EXPECT_EQ(report["overall"]["since"], kJune15 - kHour);
    }
  }
}

TEST_F(PriceStatusTest, NbpStatusFollowsTheRouteAndTheNewestSuccess) {
  const std::string direct = "https://api.nbp.pl/api/exchangerates/rates/a/usd/?format=json";
  // The host stands percent-encoded inside the query of another address. Such a request must still
  // count as one to NBP.
  const std::string proxy =
      "https://app.kwintar.test/api/proxy?url=https%3A%2F%2Fapi.nbp.pl%2Fapi%2Fexchangerates";
  // The log keeps seconds and the status reports milliseconds, hence the factor 1000 in the
  // expected times.
  const std::int64_t ten = kJune15 / 1000;
  // An empty log gives "unknown" rather than a failure, and without a setting the route is direct.
  EXPECT_EQ(nbpStatus()["nbp"]["state"], "unknown");
  EXPECT_EQ(nbpStatus()["fxSource"], "direct");

  // No status code with an error text means that no reply arrived, which is reported as a network
  // error.
  log(ten, direct, "NULL", "'TypeError: Failed to fetch'");
  Json nbp = nbpStatus()["nbp"];
  EXPECT_EQ(nbp, (Json{{"state", "failed"}, {"lastAt", ten * 1000}, {"networkError", true}}));

  // A 404 counts as ok because the server did answer; NBP replies this way when it has no rate for
  // the asked day. The history purpose counts like the current rate.
  log(ten + 60, direct, "404", "NULL", "nbp-rate-history");
  EXPECT_EQ(nbpStatus()["nbp"]["state"], "ok");

  ok(*core_, "settings.set", {{"key", "fx_source"}, {"value", "proxy"}});
  // The proxy failure is newer than the success before it, so it decides. It has a status code, so
  // it is not a network error.
  log(ten + 120, proxy, "500", "NULL");
  nbp = nbpStatus()["nbp"];
  EXPECT_EQ(nbp,
            (Json{{"state", "failed"}, {"lastAt", (ten + 120) * 1000}, {"networkError", false}}));
  // A later direct success shows "ok" at its time, also while the route is the proxy.
  log(ten + 420, direct, "200", "NULL");
  EXPECT_EQ(nbpStatus()["nbp"],
            (Json{{"state", "ok"}, {"lastAt", (ten + 420) * 1000}, {"networkError", false}}));
  log(ten + 60, direct, "200", "NULL", "bond-data");  // other purposes do not count
  // The reported route follows the setting, even though the newest success was a direct one.
  EXPECT_EQ(nbpStatus()["fxSource"], "proxy");
}

}  // namespace
}  // namespace kwintar::testing

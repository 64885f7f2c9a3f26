// Instrument search, price routes, the latest-price decision with its fallbacks, the virtual
// bond price and closes on or before a date.
#include <gtest/gtest.h>

#include <string>

#include "portfolio_fixture.h"

namespace kwintar::testing {
namespace {

// The tests seed price sources, cached prices and stored closes with raw SQL, then ask the core
// through JSON commands and compare its replies. A ticker is first given a route (manual, bond,
// own source or none), and the latest-price plan turns that route into an action: answer from the
// cache, ask the source, price the bond, or fall back with an error. The tests meet the core only
// through the shared tables and the clock passed as "now", so each expected age follows from
// kJune15. Rows must be in place before the command that reads them.
constexpr const char* kWholeUrl =
    "https://docs.google.com/spreadsheets/d/e/2PACX-1vT_key/pub?gid=0&single=true&output=csv";
constexpr const char* kTickerUrl = "https://docs.google.com/q/{TICKER}";
constexpr const char* kRangedUrl = "https://docs.google.com/q/{TICKER}?from={FROM}&to={TO}";
// Milliseconds, the unit of kJune15 and of the cache and attempt times below.
constexpr std::int64_t kMinute = 60'000;

// The last three strings go into the SQL unquoted, so "NULL" is a real null and a text value needs
// its own quotes, as in "'HTTP 500'". The tests fill the struct by position, so moving a field
// changes what their braces mean.
struct SourceRow {
  std::string id;
  std::string name;
  std::string url;
  std::string types;  // JSON array
  // The source with the lower position is tried first when two accept the same asset type.
  int position = 1;
  std::string tickerMap = "{}";
  // An own cached price younger than this many minutes answers without a request.
  int minutes = 60;
  std::string lastAttemptAt = "NULL";
  std::string lastError = "NULL";
  std::string lastSuccessAt = "NULL";
};

class PriceRoutesTest : public PortfolioFixture {
 protected:
  void source(const SourceRow& s) {
    sql("INSERT INTO price_sources (id, name, kind, url_template, api_key, headers, mapping, "
        "asset_types, ticker_map, min_refresh_minutes, position, last_attempt_at, last_error, "
        "created_at, updated_at, active_rows, history_read_at, last_success_at) VALUES (" +
        quoted(s.id) + ", " + quoted(s.name) + ", 'csv', " + quoted(s.url) +
        ", NULL, NULL, '{}', " + quoted(s.types) + ", " + quoted(s.tickerMap) + ", " +
        std::to_string(s.minutes) + ", " + std::to_string(s.position) + ", " + s.lastAttemptAt +
        ", " + s.lastError + ", 0, 0, NULL, NULL, " + s.lastSuccessAt + ")");
  }
  // INSERT OR REPLACE lets a test overwrite the row of a ticker. The as-of date stays 2025-06-14
  // whatever the timestamp, so only the timestamp makes a row old. The price is pasted as an SQL
  // number.
  void cache(const std::string& ticker, const std::string& price, std::int64_t timestamp,
             const std::string& source, const std::string& currency = "PLN") {
    sql("INSERT OR REPLACE INTO market_cache (ticker, price, currency, timestamp, as_of_date, "
        "source) VALUES (" +
        quoted(ticker) + ", " + price + ", " + quoted(currency) + ", " + std::to_string(timestamp) +
        ", '2025-06-14', " + orNull(source) + ")");
  }
  void close(const std::string& ticker, const std::string& date, const std::string& value,
             const std::string& source, const std::string& currency = "PLN") {
    sql("INSERT INTO price_history (ticker, date, close, currency, source) VALUES (" +
        quoted(ticker) + ", " + quoted(date) + ", " + value + ", " + quoted(currency) + ", " +
        quoted(source) + ")");
  }
  // The extra arguments are taken by value, so a case table is not altered by the added keys. A
  // case written as {} arrives as JSON null, and the first write through [] turns it into an
  // object. A "now" given by the test wins over the default.
  Json plan(const std::string& ticker, Json extra = Json::object()) {
    extra["ticker"] = ticker;
    if (!extra.contains("now")) extra["now"] = kJune15;
    return ok(*core_, "market.latestPricePlan", extra);
  }
  Json search(const std::string& query) { return ok(*core_, "market.search", {{"query", query}}); }
  // Keeps the order of the hits, so comparing the result checks the ranking as well as the
  // matches.
  static std::vector<std::string> tickers(const Json& hits) {
    std::vector<std::string> out;
    for (const Json& hit : hits) out.push_back(hit["ticker"]);
    return out;
  }
};

TEST_F(PriceRoutesTest, SearchOffersTreasuryBondsWithTheirNames) {
  struct Case {
    std::string query;
    std::string ticker;  // "" = no bond hit
    std::string name;
  };
  // Letters may be in either case and the reply is upper case. The pattern is otherwise strict: a
  // trailing space or three digits instead of four gives no bond hit.
  const Case cases[] = {
      {"edo0136", "EDO0136", "Obligacje EDO - Emerytalne Dziesięcioletnie Oszczędnościowe"},
      {"TOS0328", "TOS0328", "Obligacje TOS - Trzyletnie Oprocentowane Stopą"},
      {"rod1230", "ROD1230", "Obligacje ROD - Rodzinne Dwunastoletnie Oszczędnościowe"},
      {"EDO0136 ", "", ""},
      {"EDO136", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.query);
    const Json hits = search(c.query);
    if (c.ticker.empty()) {
      for (const Json& hit : hits) EXPECT_NE(hit["source"], "external");
      continue;
    }
    ASSERT_EQ(hits.size(), 1u) << hits.dump();
    // Comparing the whole object also fails on a key that is added or lost.
    EXPECT_EQ(hits[0], (Json{{"ticker", c.ticker},
                             {"name", c.name},
                             {"type", "BOND"},
                             {"currency", "PLN"},
                             {"exchange", "GPW"},
                             {"source", "external"}}));
  }
  // Once the bond is stored, the same query gives the local asset alone, so the generated hit must
  // give way to it rather than stand beside it.
  asset("a1", "EDO0136", "BOND");
  const Json hits = search("edo0136");
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0]["source"], "local");
}

TEST_F(PriceRoutesTest, LocalSearchEscapesLikeAndRanksPrefixesFirst) {
  asset("p1", "X50%", "STOCK");
  asset("p2", "X500", "STOCK");
  asset("u1", "A_B", "STOCK");
  asset("u2", "AXB", "STOCK");
  asset("r1", "ZZZ", "STOCK", R"({"currency":"EUR","exchange":"XETRA"})");
  sql("UPDATE assets SET name = 'Alpha corp' WHERE id = 'r1'");
  asset("r2", "BALPHA", "ETF");
  asset("r3", "ALPHA1", "ETF");
  // Here % and _ must be matched literally. As LIKE wildcards, "50%" would also find X500 and
  // "a_b" would also find AXB.
  EXPECT_EQ(tickers(search("50%")), std::vector<std::string>{"X50%"});
  EXPECT_EQ(tickers(search("a_b")), std::vector<std::string>{"A_B"});
  // Ticker prefix, then name prefix, then anywhere; letters in any case.
  EXPECT_EQ(tickers(search("alpha")), (std::vector<std::string>{"ALPHA1", "ZZZ", "BALPHA"}));
  const Json zzz = search("zzz")[0];
  // Currency and exchange come from the metadata of the asset. BALPHA is seeded without them and
  // gets the defaults USD and UNKNOWN.
  EXPECT_EQ(zzz["currency"], "EUR");
  EXPECT_EQ(zzz["exchange"], "XETRA");
  EXPECT_EQ(search("balpha")[0]["currency"], "USD");
  EXPECT_EQ(search("balpha")[0]["exchange"], "UNKNOWN");
}

TEST_F(PriceRoutesTest, SearchStopsAtTwentyLocalHitsAndSkipsCatalogueDuplicates) {
  // Gives EDO0100 to EDO0124. The zero padding keeps four digits after the letters, and 25 assets
  // are five more than the limit.
  for (int i = 0; i < 25; ++i) {
    const std::string n = (i < 10 ? "0" : "") + std::to_string(i);
    asset("e" + n, "EDO01" + n, "BOND");
  }
  // EDO0136 also matches the query "EDO01", so a list of 20 local hits shows that the catalogue
  // adds nothing once the limit is reached.
  sql("INSERT INTO instrument_catalog (source_id, ticker, name, type, listing_currency, "
      "dimensions, refreshed_at) VALUES ('s1', 'EDO0136', 'Katalog', NULL, NULL, '{}', 0), "
      "('s1', 'vwce.de', 'Vanguard', 'ETF', 'EUR', '{\"region\":\"GLOBAL\"}', 0)");
  const Json hits = search("EDO01");
  ASSERT_EQ(hits.size(), 20u);
  for (const Json& hit : hits) EXPECT_EQ(hit["source"], "local");

  asset("v1", "VWCE.DE", "ETF");
  // The catalogue holds vwce.de in lower case and still counts as a duplicate of the local
  // VWCE.DE, so the comparison ignores case.
  EXPECT_EQ(tickers(search("vwce")), std::vector<std::string>{"VWCE.DE"});
  sql("DELETE FROM assets WHERE id = 'v1'");
  // With the local asset gone the catalogue row appears, in its own spelling, with an empty
  // exchange and its dimensions parsed into an object.
  const Json catalogue = search("vwce");
  ASSERT_EQ(catalogue.size(), 1u);
  EXPECT_EQ(catalogue[0], (Json{{"ticker", "vwce.de"},
                                {"name", "Vanguard"},
                                {"type", "ETF"},
                                {"currency", "EUR"},
                                {"exchange", ""},
                                {"source", "catalog"},
                                {"dimensions", {{"region", "GLOBAL"}}}}));
}

TEST_F(PriceRoutesTest, RoutesFollowManualThenBondThenSourceOrder) {
  // The source with position 2 is inserted first, so s1 can win for a STOCK only through its
  // position and not through insertion order.
  source({"s2", "Drugie", kTickerUrl, R"(["STOCK","ETF"])", 2, R"({"AAA":"AAA.WA"})"});
  source({"s1", "Pierwsze", kWholeUrl, R"(["STOCK"])", 1});
  asset("m", "MAN", "STOCK", R"({"isManual":true})");
  asset("b", "edo0136", "BOND");
  asset("a", "AAA", "STOCK");
  asset("e", "EEE", "ETF");
  asset("c", "CCC", "CRYPTO");
  // A null hint leaves the decision to the stored asset and the shape of the ticker. The two
  // source fields are compared only for the kind "own".
  struct Case {
    std::string ticker;
    Json hint;
    std::string kind;
    std::string sourceId;
    std::string sourceTicker;
  };
  // ROR0127 has no asset and is a bond by its ticker alone. NEW is unknown, so the type in the
  // hint picks the source, and isManual in the hint beats that type. For AAA the hinted ETF
  // overrides the stored STOCK: the route moves from s1 to s2, whose ticker map turns AAA into
  // AAA.WA. EEE is not in that map and keeps its own ticker.
  const Case cases[] = {
      {"MAN", nullptr, "manual", "", ""},
      {"edo0136", nullptr, "bond", "", ""},
      {"AAA", nullptr, "own", "s1", "AAA"},
      {"EEE", nullptr, "own", "s2", "EEE"},
      {"CCC", nullptr, "none", "", ""},
      {"ROR0127", nullptr, "bond", "", ""},
      {"NOPE", nullptr, "none", "", ""},
      {"NEW", {{"type", "ETF"}}, "own", "s2", "NEW"},
      {"NEW", {{"type", "ETF"}, {"isManual", true}}, "manual", "", ""},
      {"AAA", {{"type", "ETF"}}, "own", "s2", "AAA.WA"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ticker + " " + c.hint.dump());
    const Json route = ok(*core_, "market.route", {{"ticker", c.ticker}, {"hint", c.hint}});
    EXPECT_EQ(route["kind"], c.kind);
    if (c.kind == "own") {
      EXPECT_EQ(route["source"]["id"], c.sourceId);
      EXPECT_EQ(route["sourceTicker"], c.sourceTicker);
    }
  }
}

TEST_F(PriceRoutesTest, ManualNoneAndDemoRoutesFallBackOrFail) {
  asset("m", "MAN", "STOCK", R"({"isManual":true})");
  asset("n", "NON", "STOCK");
  asset("h", "HIS", "STOCK");
  close("MAN", "2025-06-10", "12", "manual");
  close("HIS", "2025-06-10", "7.5", "sync", "GBp");
  // This manual close is two days newer than the synced one. A lookup that ignored the source
  // would return 8 instead of 7.5.
  close("HIS", "2025-06-12", "8", "manual");

  Json p = plan("MAN");
  EXPECT_EQ(p["action"], "fallback");
  EXPECT_EQ(p["error"], "No automatic price source for MAN");
  EXPECT_TRUE(p["fallback"].is_null());

  // A stored close of a "none" asset answers, but never a manual one.
  p = plan("HIS");
  ASSERT_FALSE(p["fallback"].is_null());
  // The price stays 7.5 in GBp, and fxCurrency names GBP as the currency to convert from. A price
  // taken from history has timestamp 0 and is marked stale.
  EXPECT_EQ(p["fallback"]["price"], (Json{{"price", 7.5},
                                          {"currency", "GBp"},
                                          {"timestamp", 0},
                                          {"asOfDate", "2025-06-10"},
                                          {"source", "history:sync"},
                                          {"stale", true},
                                          {"fxCurrency", "GBP"}}));
  EXPECT_TRUE(plan("NON")["fallback"].is_null());

  // A cached row serves as fallback even for a manual asset, whose stored manual close was refused
  // above. With an empty source it is reported as "yahoo", and at ten days old it is stale.
  cache("MAN", "13", kJune15 - 10 * kDay, "");
  p = plan("MAN");
  EXPECT_EQ(p["fallback"]["kind"], "cached");
  EXPECT_EQ(p["fallback"]["price"]["source"], "yahoo");
  EXPECT_EQ(p["fallback"]["price"]["stale"], true);

  // The demo gives any cached row as fresh, however old, and follows no route.
  p = plan("MAN", {{"demo", true}});
  EXPECT_EQ(p["action"], "answer");
  EXPECT_EQ(p["price"]["stale"], false);
  // Outside the demo this ticker is planned as a bond. Here no route is followed and there is no
  // cached row, so nothing is left to offer.
  p = plan("edo0136", {{"demo", true}});
  EXPECT_EQ(p["action"], "fallback");
  EXPECT_TRUE(p["fallback"].is_null());
}

TEST_F(PriceRoutesTest, OwnRouteAsksOnlyWhenNothingHoldsItBack) {
  // Thirty seconds before "now", which is inside the back-off of both kinds of source.
  const std::string recent = std::to_string(kJune15 - 30'000);
  struct Case {
    std::string name;
    std::string url;
    std::string lastAttemptAt;
    std::string lastError;
    std::string cacheSource;  // "" = no cached row
    std::int64_t cacheAge;
    Json extra;
    std::string action;
    std::string error;
  };
  const Json missed = {{"lastMissAt", kJune15 - 5 * kMinute}};
  const Json forced = {{"forceSources", {"s1"}}};
  // The refresh limit is 60 minutes, so an own row of 10 minutes answers and one of 90 minutes
  // does not. Forcing a source lifts a recent miss or a failed attempt for a per-ticker address.
  // It does not lift the back-off of a whole document, where one download covers the tickers
  // together. An attempt without an error holds back the whole document but not the per-ticker
  // source.
  const Case cases[] = {
      {"fresh own row", kTickerUrl, "NULL", "NULL", "own:s1", 10 * kMinute, {}, "answer", ""},
      {"old own row, no attempt",
       kTickerUrl,
       "NULL",
       "NULL",
       "own:s1",
       90 * kMinute,
       {},
       "ask",
       ""},
      {"recent miss", kTickerUrl, "NULL", "NULL", "", 0, missed, "fallback", "No AAA.WA in Moje"},
      {"recent miss, forced per-ticker",
       kTickerUrl,
       "NULL",
       "NULL",
       "",
       0,
       {{"lastMissAt", kJune15 - 5 * kMinute}, {"forceSources", {"s1"}}},
       "ask",
       ""},
      {"recent miss, forced whole document in back-off",
       kWholeUrl,
       recent,
       "NULL",
       "",
       0,
       {{"lastMissAt", kJune15 - 5 * kMinute}, {"forceSources", {"s1"}}},
       "fallback",
       "No AAA.WA in Moje"},
      {"recent failed attempt",
       kTickerUrl,
       recent,
       "'HTTP 500'",
       "",
       0,
       {},
       "fallback",
       "HTTP 500"},
      {"recent failed attempt, forced", kTickerUrl, recent, "'HTTP 500'", "", 0, forced, "ask", ""},
      {"whole document attempted with an own row",
       kWholeUrl,
       recent,
       "NULL",
       "own:s1",
       90 * kMinute,
       {},
       "fallback",
       "No AAA.WA in Moje"},
      {"per-ticker attempted without error",
       kTickerUrl,
       recent,
       "NULL",
       "own:s1",
       90 * kMinute,
       {},
       "ask",
       ""},
      {"another source's row is not used",
       kTickerUrl,
       "NULL",
       "NULL",
       "yahoo",
       1 * kMinute,
       {},
       "ask",
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one database, so each starts by emptying it. A cached row left from the case
    // before could answer the next one.
    sql("DELETE FROM price_sources; DELETE FROM market_cache; DELETE FROM assets");
    source({"s1", "Moje", c.url, R"(["STOCK"])", 1, R"({"AAA":"AAA.WA"})", 60, c.lastAttemptAt,
            c.lastError});
    asset("a", "AAA", "STOCK");
    // An empty cacheSource means no row at all, which differs from a row with an old timestamp.
    if (!c.cacheSource.empty()) cache("AAA", "10", kJune15 - c.cacheAge, c.cacheSource);
    const Json p = plan("AAA", c.extra);
    EXPECT_EQ(p["action"], c.action) << p.dump();
    if (c.action == "fallback") {
      EXPECT_EQ(p["error"], c.error);
    }
    if (c.action == "ask") {
      EXPECT_EQ(p["sourceTicker"], "AAA.WA");
      // The miss key joins the source with the ticker of the asset, while the error text names the
      // mapped ticker the source was asked for.
      EXPECT_EQ(p["missKey"], "own:s1|AAA");
      EXPECT_EQ(p["missError"], "No AAA.WA in Moje");
      // The fallback after a failed request is the own row only.
      EXPECT_EQ(p["fallback"].is_null(), c.cacheSource != "own:s1");
    }
  }
}

TEST_F(PriceRoutesTest, VirtualBondPriceIsWrittenAtMostEveryFiveMinutes) {
  const Json args = {{"ticker", "EDO0136"}, {"now", kJune15}, {"localToday", "2025-06-15"}};
  // With no cached row the plan hands the ticker to the bond price command. The ticker is enough,
  // as this test adds no asset.
  EXPECT_EQ(plan("EDO0136")["action"], "bond");
  const Json first = ok(*core_, "market.virtualBondPrice", args);
  EXPECT_EQ(first, (Json{{"price", 100},
                         {"currency", "PLN"},
                         {"timestamp", kJune15},
                         {"asOfDate", "2025-06-15"},
                         {"source", "bond"},
                         {"stale", false},
                         {"fxCurrency", nullptr}}));
  Json later = args;
  later["now"] = kJune15 + 4 * kMinute;
  // After four minutes the first timestamp comes back, so the stored row was reused. The plan now
  // answers from that row too.
  EXPECT_EQ(ok(*core_, "market.virtualBondPrice", later)["timestamp"], kJune15);
  EXPECT_EQ(plan("EDO0136", {{"now", kJune15 + 4 * kMinute}})["action"], "answer");
  // Exactly five minutes is already old enough for a new write. The count below shows that it
  // replaced the row and did not add a second one.
  later["now"] = kJune15 + 5 * kMinute;
  EXPECT_EQ(ok(*core_, "market.virtualBondPrice", later)["timestamp"], kJune15 + 5 * kMinute);
  EXPECT_EQ(rows("SELECT COUNT(*) FROM market_cache")[0][0], 1);
}

TEST_F(PriceRoutesTest, HistoricalClosesComeFromTheWindowOrTheOwnSource) {
  const auto closePlan = [this](const std::string& ticker, const std::string& date) {
    return ok(*core_, "market.historicalClosePlan",
              {{"ticker", ticker}, {"date", date}, {"earlierToday", "2025-06-15"}});
  };
  // Uses call because an error is expected. The date equals the current day, and a close is given
  // only for a day that has ended.
  const Json today =
      call(*core_, "market.historicalClosePlan",
           {{"ticker", "X"}, {"date", "2025-06-15"}, {"earlierToday", "2025-06-15"}});
  EXPECT_EQ(today["error"]["message"],
            "Historical quote requested for 2025-06-15, which is not a completed day");
  EXPECT_TRUE(closePlan("NOTHING", "2025-06-10")["answer"].is_null());
  EXPECT_FALSE(ok(*core_, "market.hasPriceHistory", {{"ticker", "NOTHING"}}).get<bool>());

  close("PLAIN", "2025-05-30", "9", "manual");
  // From 2025-06-02 to 2025-06-12 is exactly ten days, still inside the window. One day later the
  // same close is refused. The close comes back as text although it was stored from a number.
  close("PLAIN", "2025-06-02", "10", "sync");
  EXPECT_EQ(closePlan("PLAIN", "2025-06-12")["answer"],
            (Json{{"close", "10"}, {"currency", "PLN"}, {"date", "2025-06-02"}}));
  EXPECT_TRUE(closePlan("PLAIN", "2025-06-13")["answer"].is_null());  // older than 10 days
  // The history check ignores the window: it is true for a ticker whose closes are too old to
  // answer.
  EXPECT_TRUE(ok(*core_, "market.hasPriceHistory", {{"ticker", "PLAIN"}}).get<bool>());

  // A source without ranges answers from any stored close; a ranged one needs coverage.
  source({"s1", "Arkusz", kWholeUrl, R"(["STOCK"])", 1});
  source({"s2", "Zakres", kRangedUrl, R"(["ETF"])", 2, R"({"RNG":"RNG.US"})"});
  asset("a", "OLD", "STOCK");
  asset("r", "RNG", "ETF");
  // This close is 30 days older than the date asked for, so the ten-day window does not apply to
  // the source without ranges.
  close("OLD", "2025-05-11", "5", "sheet");
  close("RNG", "2025-05-11", "6", "sync");
  EXPECT_EQ(closePlan("OLD", "2025-06-10")["answer"]["date"], "2025-05-11");
  // RNG has a close of the same age, but its range is not known to be covered, so the plan asks
  // for the ten days up to the date, under the mapped ticker.
  const Json fetch = closePlan("RNG", "2025-06-10")["fetch"];
  EXPECT_EQ(fetch["sourceTicker"], "RNG.US");
  EXPECT_EQ(fetch["from"], "2025-05-31");
  EXPECT_EQ(fetch["to"], "2025-06-10");
  // The series key is "PX:" and the ticker of the asset, not the mapped one. Once the covered
  // range includes the date, the old close is accepted, since no newer one is missing.
  sql("INSERT INTO history_sync (series_key, covered_from, covered_to) VALUES "
      "('PX:RNG', '2025-05-01', '2025-06-12')");
  EXPECT_EQ(closePlan("RNG", "2025-06-10")["answer"]["close"], "6");

  // The reply is the newest close on or before the date: 2025-06-09, not 2025-06-11. Both are
  // stored all the same, which with the close of 2025-05-11 makes three.
  const Json stored = ok(*core_, "market.storeFetchedCloses",
                         {{"ticker", "RNG"},
                          {"date", "2025-06-10"},
                          {"closes",
                           {{{"date", "2025-06-09"}, {"close", "6.25"}, {"currency", "USD"}},
                            {{"date", "2025-06-11"}, {"close", "7"}, {"currency", "USD"}}}}});
  EXPECT_EQ(stored, (Json{{"close", "6.25"}, {"currency", "USD"}, {"date", "2025-06-09"}}));
  EXPECT_EQ(
      rows("SELECT COUNT(*) FROM price_history WHERE ticker = 'RNG' AND source = 'sync'")[0][0], 3);
}

TEST_F(PriceRoutesTest, SavesAnExternalAssetOnce) {
  const Json hit = {{"ticker", "VWCE.DE"},
                    {"name", "Vanguard"},
                    {"type", "ETF"},
                    {"currency", "EUR"},
                    {"exchange", ""},
                    {"source", "catalog"},
                    {"dimensions", {{"region", "GLOBAL"}}}};
  const Json row = ok(*core_, "market.saveExternalAsset", {{"hit", hit}, {"now", kJune15}});
  EXPECT_EQ(row["ticker"], "VWCE.DE");
  // The empty exchange is left out of the metadata, and seed_source marks the asset as found
  // outside the local data.
  EXPECT_EQ(row["metadata"], (Json{{"currency", "EUR"},
                                   {"seed_source", "external_discovery"},
                                   {"dimensions", {{"region", "GLOBAL"}}}}));
  // The second save of the same ticker is refused with an error and does not overwrite the first.
  const Json again = call(*core_, "market.saveExternalAsset", {{"hit", hit}, {"now", kJune15}});
  EXPECT_EQ(again["error"]["message"], "Asset VWCE.DE already exists in database");
  const Json stats = ok(*core_, "market.stats");
  EXPECT_EQ(stats["externalAssets"], 1);
  // The external asset is part of the total but not of the local count, so the two differ by one.
  EXPECT_EQ(stats["totalAssets"].get<int>() - stats["localAssets"].get<int>(), 1);
}

}  // namespace
}  // namespace kwintar::testing

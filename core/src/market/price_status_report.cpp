// Back-off, price status report, NBP status and sourceless assets.
#include "market/price_status_report.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <set>

#include "db/market_cache.h"
#include "db/portfolio_rows.h"
#include "db/schema.h"
#include "domain/calendar.h"
#include "domain/decimal.h"
#include "domain/json_text.h"
#include "market/price_routes.h"
#include "network/url_recipient.h"
#include "settings/settings.h"
#include "sources/source_record.h"

namespace kwintar::market {

namespace {

// Turns stored price data and request-log rows into JSON status objects. readPriceStatus gathers
// sources, held assets, benchmarks, cached prices and history into one input object and hands it
// to priceStatusReport, which touches no database and judges the needed tickers first, then the
// sources they use. listSourcelessAssets applies the same held-asset and route checks to find
// assets with route "none". The back-off functions need only a source object and, where time
// matters, the passed `now`. readNbpStatus stands apart and works from the FX setting and the
// request log.
const Json* present(const Json& object, const char* key) {
  if (!object.is_object()) return nullptr;
  const auto it = object.find(key);
  return it == object.end() || it->is_null() ? nullptr : &*it;
}

// A value that is not a whole number or lies outside the epoch-millisecond range counts as absent,
// so the time arithmetic in the callers works on checked instants only.
std::optional<std::int64_t> instantField(const Json& object, const char* key) {
  const Json* value = present(object, key);
  if (!value) return std::nullopt;
  const auto whole = domain::wholeNumber(*value);
  if (!whole || !domain::isEpochMs(*whole)) return std::nullopt;
  return whole;
}

// Missing, null and non-text values all become "", which callers treat as "no id"; use
// optionalText where the output must show null instead.
std::string textField(const Json& object, const char* key) {
  const Json* value = present(object, key);
  return value && value->is_string() ? value->get<std::string>() : std::string();
}

Json optionalText(const Json& object, const char* key) {
  const Json* value = present(object, key);
  return value && value->is_string() ? *value : Json(nullptr);
}

Json optionalInstant(const std::optional<std::int64_t>& value) {
  return value ? Json(*value) : Json(nullptr);
}

// Accepts 1 to 525,600 whole minutes (365 days) and falls back to 60 otherwise: 15 gives 900,000
// ms, while 0, 1.5 or 600,000 minutes give 3,600,000 ms. The upper bound also keeps the
// multiplication far from overflow.
std::int64_t minRefreshMs(const Json& source) {
  const Json* minutes = present(source, "minRefreshMinutes");
  const auto whole = minutes ? domain::wholeNumber(*minutes) : std::nullopt;
  return (whole && *whole > 0 && *whole <= 525'600 ? *whole : 60) * 60'000;
}

// The order matters: a recorded error wins even over a recent success. An age of exactly
// kStaleSourceMs is still "ok", and so is a success time later than `now`, because the difference
// is then negative.
std::string sourceStateOf(const Json& source, std::int64_t now) {
  if (present(source, "lastError")) return "failed";
  const auto success = instantField(source, "lastSuccessAt");
  if (!success) return "never";
  return now - *success > kStaleSourceMs ? "stale" : "ok";
}

// Changes ASCII letters only and ignores the locale, so the bytes of multi-byte UTF-8 characters
// pass through untouched.
std::string lowerAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

// Per ticker, the newest price_history date and that row's source.
std::map<std::string, std::pair<std::string, std::string>> newestHistory(db::Database& db) {
  std::map<std::string, std::pair<std::string, std::string>> out;
  db::Statement stmt =
      db.prepare("SELECT ticker, date, source FROM price_history ORDER BY ticker, date DESC");
  while (stmt.step()) {
    if (stmt.isNull(0) || stmt.isNull(1)) continue;
    const std::string ticker = stmt.columnText(0);
    // Rows come newest first within a ticker, so the first usable one is kept and the older ones
    // are skipped. Without the ORDER BY this would keep an arbitrary date.
    if (out.contains(ticker)) continue;
    out[ticker] = {stmt.columnText(1), stmt.isNull(2) ? std::string() : stmt.columnText(2)};
  }
  return out;
}

// One row of the assets table as the route and report code needs it. Null text columns are read as
// "", and isManual stays false unless the metadata says otherwise.
struct StoredAsset {
  std::string id;
  std::string ticker;
  std::string name;
  std::string type;
  bool isManual = false;
};

std::vector<StoredAsset> readAssets(db::Database& db) {
  std::vector<StoredAsset> out;
  db::Statement stmt = db.prepare("SELECT id, ticker, name, type, metadata FROM assets");
  while (stmt.step()) {
    StoredAsset asset;
    const auto text = [&stmt](int column) {
      return stmt.isNull(column) ? std::string() : stmt.columnText(column);
    };
    asset.id = text(0);
    asset.ticker = text(1);
    asset.name = text(2);
    asset.type = text(3);
    // Metadata that is not text, does not parse or is not an object leaves the asset as not
    // manual; it does not fail the whole read.
    if (!stmt.isNull(4) && stmt.columnType(4) == SQLITE_TEXT) {
      auto parsed = domain::parseJsonText(stmt.columnText(4));
      if (parsed.problem == domain::JsonTextProblem::kNone && parsed.value.is_object()) {
        const auto manual = parsed.value.find("isManual");
        // Only a JSON boolean true counts; the text "true" or the number 1 does not.
        asset.isManual =
            manual != parsed.value.end() && manual->is_boolean() && manual->get<bool>();
      }
    }
    out.push_back(std::move(asset));
  }
  return out;
}

}  // namespace

std::int64_t retryDelayMs(const Json& source) {
  return sources::isWholeDocumentSource(source) ? kWholeDocumentRetryMs : kPerTickerRetryMs;
}

std::int64_t retryRemainingMs(const Json& source, std::int64_t now) {
  const auto attempt = instantField(source, "lastAttemptAt");
  if (!attempt) return 0;
  // For a per-ticker source tried at 1,000,000, a `now` of 1,100,000 leaves 200,000 ms, and from
  // 1,300,000 on the result is 0.
  return std::max<std::int64_t>(0, *attempt + retryDelayMs(source) - now);
}

// Uses the source's own refresh interval, not the shorter delay of retryDelayMs. The result is not
// compared with the current time, so it can lie in the past.
std::optional<std::int64_t> nextSourceAttemptAt(const Json& source) {
  const auto attempt = instantField(source, "lastAttemptAt");
  if (!present(source, "lastError") || !attempt) return std::nullopt;
  return *attempt + minRefreshMs(source);
}

Json sourceBackoff(db::Database& db, std::int64_t now) {
  Json rows = Json::array();
  Json ready = Json::array();
  std::optional<std::int64_t> earliest;
  for (const Json& source : loadPriceSources(db)) {
    const std::int64_t remaining = retryRemainingMs(source, now);
    // The optional tells "no source seen yet" from a real remaining time of 0; starting from a
    // plain 0 would make the minimum 0 for good.
    earliest = earliest ? std::min(*earliest, remaining) : remaining;
    // A source that has no recorded attempt also has 0 remaining and is therefore listed as ready.
    if (remaining == 0) ready.push_back(textField(source, "id"));
    rows.push_back({{"id", textField(source, "id")},
                    {"name", textField(source, "name")},
                    {"remainingMs", remaining},
                    {"lastAttemptAt", optionalInstant(instantField(source, "lastAttemptAt"))},
                    {"lastError", optionalText(source, "lastError")},
                    {"nextAttemptAt", optionalInstant(nextSourceAttemptAt(source))}});
  }
  return {{"sources", std::move(rows)},
          {"earliestRemainingMs", earliest.value_or(0)},
          {"readyToRetry", std::move(ready)}};
}

bool isBrowserNetworkError(std::string_view text) {
  // The needles are lower case, so the text must be lowered first. They match anywhere inside it:
  // "TypeError: Failed to fetch" counts.
  const std::string lower = lowerAscii(text);
  for (std::string_view needle :
       {"failed to fetch", "networkerror", "load failed", "network request failed"}) {
    if (lower.find(needle) != std::string::npos) return true;
  }
  return false;
}

Json priceStatusReport(const Json& input, std::int64_t now) {
  // Returns a reference into `input`, or to one static empty array when the key is missing or not
  // an array. The maps below store pointers to the rows, so these must not be copies that die with
  // the call.
  const auto list = [&input](const char* key) -> const Json& {
    static const Json empty = Json::array();
    const Json* value = present(input, key);
    return value && value->is_array() ? *value : empty;
  };
  std::map<std::string, const Json*> cacheByTicker;
  // emplace keeps the first row of a ticker and ignores later duplicates; the history and status
  // maps below follow the same rule.
  for (const Json& row : list("cache")) cacheByTicker.emplace(textField(row, "ticker"), &row);
  std::map<std::string, const Json*> historyByTicker;
  for (const Json& row : list("history")) historyByTicker.emplace(textField(row, "ticker"), &row);
  std::map<std::pair<std::string, std::string>, const Json*> statusOf;
  for (const Json& row : list("statuses")) {
    statusOf.emplace(std::pair{textField(row, "sourceId"), textField(row, "ticker")}, &row);
  }
  const Json& sources = list("sources");
  const auto findSource = [&sources](const std::string& id) -> const Json* {
    for (const Json& source : sources) {
      if (textField(source, "id") == id) return &source;
    }
    return nullptr;
  };

  bool anyProblem = false;
  Json tickers = Json::array();
  // An id gets an entry only when a needed ticker names it, which is also what decides below
  // whether a source is reported at all.
  std::map<std::string, std::pair<std::int64_t, std::int64_t>> counts;  // id -> ok, missing
  for (const Json& needed : list("needed")) {
    const std::string ticker = textField(needed, "ticker");
    const Json* benchmarkValue = present(needed, "benchmark");
    const bool benchmark =
        benchmarkValue && benchmarkValue->is_boolean() && benchmarkValue->get<bool>();
    const std::string sourceId = textField(needed, "sourceId");
    const Json* source = sourceId.empty() ? nullptr : findSource(sourceId);
    const Json* cache = nullptr;
    // A benchmark is judged by its history alone, even if the cache holds a price for the same
    // ticker.
    if (!benchmark) {
      const auto it = cacheByTicker.find(ticker);
      if (it != cacheByTicker.end()) cache = it->second;
    }
    const auto historyIt = historyByTicker.find(ticker);
    const Json* history = historyIt == historyByTicker.end() ? nullptr : historyIt->second;

    Json priceDate = nullptr;
    Json priceSource = nullptr;
    // A cached price takes precedence over history even when the history row carries a later date.
    if (cache) {
      priceDate = optionalText(*cache, "asOfDate");
      priceSource = optionalText(*cache, "source");
    } else if (history) {
      priceDate = optionalText(*history, "date");
      // A benchmark with a source id is labelled by that id, not by the source stored in its
      // history row: id "s1" gives "own:s1". Other history prices get "history:" plus the stored
      // source.
      priceSource = benchmark && !sourceId.empty() ? "own:" + sourceId
                                                   : "history:" + textField(*history, "source");
    }
    // Without a source id the state stays "no-source"; with an id but no status row it becomes
    // "not-checked". Otherwise the stored status is passed on as it is, and a null status turns
    // into "", which counts as a problem.
    std::string state = "no-source";
    Json detail = nullptr;
    if (!sourceId.empty()) {
      const auto it = statusOf.find({sourceId, ticker});
      if (it == statusOf.end()) {
        state = "not-checked";
      } else {
        state = textField(*it->second, "status");
        detail = optionalText(*it->second, "detail");
      }
    }
    // A next attempt is given only for "source-error", and only if the source id still matches a
    // listed source.
    const auto next =
        state == "source-error" && source ? nextSourceAttemptAt(*source) : std::nullopt;
    // Both parts are needed: a ticker with status "ok" but no cached or historical price is a
    // problem, and so is a priced ticker whose state is anything but "ok".
    const bool problem = state != "ok" || (!cache && !history);
    anyProblem = anyProblem || problem;
    if (!sourceId.empty()) {
      // The first access creates the pair as 0 and 0. Two good tickers and one bad one on the same
      // source end as ok 2, missing 1.
      auto& [ok, missing] = counts[sourceId];
      ++(problem ? missing : ok);
    }
    tickers.push_back({{"ticker", ticker},
                       {"benchmark", benchmark},
                       {"sourceId", sourceId.empty() ? Json(nullptr) : Json(sourceId)},
                       {"sourceName", source ? Json(textField(*source, "name")) : Json(nullptr)},
                       {"sourceKind", source ? optionalText(*source, "kind") : Json(nullptr)},
                       {"priceDate", priceDate},
                       {"priceSource", priceSource},
                       {"state", state},
                       {"detail", detail},
                       {"nextAttemptAt", optionalInstant(next)},
                       {"problem", problem}});
  }

  Json sourceRows = Json::array();
  std::optional<std::int64_t> since;
  for (const Json& source : sources) {
    const std::string id = textField(source, "id");
    const auto it = counts.find(id);
    // A source that no needed ticker uses is left out, so its error or age cannot turn the overall
    // result into a problem.
    if (it == counts.end()) continue;
    const std::string state = sourceStateOf(source, now);
    const auto success = instantField(source, "lastSuccessAt");
    // Keeps the oldest of the last successes, so the "ok since" time holds for each source used:
    // successes at 5,000 and 8,000 give 5,000. It stays null when no source is reported.
    if (success) since = since ? std::min(*since, *success) : *success;
    const bool problem = state != "ok";
    anyProblem = anyProblem || problem;
    sourceRows.push_back({{"id", id},
                          {"name", textField(source, "name")},
                          {"lastSuccessAt", optionalInstant(success)},
                          {"ok", it->second.first},
                          {"missing", it->second.second},
                          {"state", state},
                          {"error", optionalText(source, "lastError")},
                          {"nextAttemptAt", optionalInstant(nextSourceAttemptAt(source))},
                          {"problem", problem}});
  }
  Json overall = anyProblem ? Json{{"kind", "problem"}}
                            : Json{{"kind", "ok"}, {"since", optionalInstant(since)}};
  return {{"overall", std::move(overall)},
          {"sources", std::move(sourceRows)},
          {"tickers", std::move(tickers)}};
}

// Adds up signed quantities per asset and returns the ids in map order, that is, sorted. Assets
// whose total is zero or negative are dropped.
std::vector<std::string> heldAssetIds(db::Database& db) {
  std::map<std::string, domain::Decimal> quantities;
  db::Statement stmt = db.prepare(
      "SELECT id, asset_id, type, quantity FROM transactions WHERE asset_id IS NOT NULL AND "
      "type IN ('BUY', 'SELL', 'PRICE_ADJUSTMENT')");
  while (stmt.step()) {
    const int kind = stmt.columnType(3);
    // A null, text or non-finite quantity throws with the transaction's id; skipping the row would
    // silently give a wrong holding.
    if ((kind != SQLITE_FLOAT && kind != SQLITE_INTEGER) || !std::isfinite(stmt.columnReal(3))) {
      throw db::dataError("transactions", "quantity", stmt.isNull(0) ? "" : stmt.columnText(0));
    }
    // Totals are kept as Decimal because doubles leave residue: 0.1 + 0.2 - 0.3 comes to about
    // 5.6e-17, which would count a fully sold asset as held.
    const domain::Decimal quantity = domain::Decimal::fromDouble(stmt.columnReal(3));
    domain::Decimal& total = quantities[stmt.columnText(1)];
    total = stmt.columnText(2) == "SELL" ? total - quantity : total + quantity;
  }
  std::vector<std::string> held;
  for (const auto& [id, quantity] : quantities) {
    if (quantity.isPositive()) held.push_back(id);
  }
  return held;
}

// Has the same shape as the result of readPriceStatus, so a reader of either can use the same
// keys.
Json emptyPriceStatus() {
  return {{"summary",
           {{"overall", {{"kind", "ok"}, {"since", nullptr}}},
            {"sources", Json::array()},
            {"tickers", Json::array()}}},
          {"sourceNames", Json::array()}};
}

Json readPriceStatus(db::Database& db, std::int64_t now) {
  const std::vector<Json> sources = loadPriceSources(db);
  const std::vector<std::string> heldIds = heldAssetIds(db);
  const std::set<std::string> held(heldIds.begin(), heldIds.end());

  Json statuses = Json::array();
  std::set<std::pair<std::string, std::string>> statusKeys;
  {
    // The fixed row order matters because priceStatusReport keeps the first status for a source
    // and ticker; the lowest rowid wins.
    db::Statement stmt =
        db.prepare("SELECT source_id, ticker, status, detail FROM price_status ORDER BY rowid");
    while (stmt.step()) {
      const auto text = [&stmt](int column) {
        return stmt.isNull(column) ? Json(nullptr) : Json(stmt.columnText(column));
      };
      statuses.push_back(
          {{"sourceId", text(0)}, {"ticker", text(1)}, {"status", text(2)}, {"detail", text(3)}});
      if (!stmt.isNull(0) && !stmt.isNull(1)) {
        statusKeys.insert({stmt.columnText(0), stmt.columnText(1)});
      }
    }
  }

  Json needed = Json::array();
  std::set<std::string> neededTickers;
  for (const StoredAsset& asset : readAssets(db)) {
    // Held assets that share a ticker give one entry, taken from the first asset that is added.
    if (!held.contains(asset.id) || neededTickers.contains(asset.ticker)) continue;
    const PriceRoute route = resolvePriceRoute({asset.ticker, asset.type, asset.isManual}, sources);
    if (route.kind == "own") {
      needed.push_back({{"ticker", asset.ticker},
                        {"benchmark", false},
                        {"sourceId", textField(route.source, "id")}});
    } else if (route.kind == "none") {
      needed.push_back({{"ticker", asset.ticker}, {"benchmark", false}, {"sourceId", nullptr}});
    } else {
      // Other route kinds are not reported. The ticker is not marked as needed either, so a later
      // asset or a benchmark with the same ticker can still add it.
      continue;
    }
    neededTickers.insert(asset.ticker);
  }
  for (const std::string& ticker : settings::allBenchmarkTickers(db)) {
    // A ticker already needed for a held asset keeps that entry and is not repeated as a
    // benchmark, so its cached price still counts.
    if (neededTickers.contains(ticker)) continue;
    // The first whole-document source that has a status row for it, else the first one.
    Json sourceId = nullptr;
    // Two passes over the same source order. If A and B are both whole-document sources and only B
    // has a status row, the first pass picks B; if neither has one, the second pass picks A. With
    // no such source the id stays null and the report says "no-source".
    for (const bool needStatus : {true, false}) {
      for (const Json& source : sources) {
        const std::string id = textField(source, "id");
        if (sources::isWholeDocumentSource(source) &&
            (!needStatus || statusKeys.contains({id, ticker}))) {
          sourceId = id;
          break;
        }
      }
      if (!sourceId.is_null()) break;
    }
    needed.push_back({{"ticker", ticker}, {"benchmark", true}, {"sourceId", sourceId}});
    neededTickers.insert(ticker);
  }

  Json cache = Json::array();
  {
    db::Statement stmt = db.prepare("SELECT ticker, as_of_date, source FROM market_cache");
    while (stmt.step()) {
      if (stmt.isNull(0)) continue;
      cache.push_back({{"ticker", stmt.columnText(0)},
                       {"asOfDate", stmt.isNull(1) ? Json(nullptr) : Json(stmt.columnText(1))},
                       {"source", stmt.isNull(2) ? Json(nullptr) : Json(stmt.columnText(2))}});
    }
  }
  Json history = Json::array();
  for (const auto& [ticker, row] : newestHistory(db)) {
    // Has to run after both loops above, since neededTickers is complete only then.
    if (!neededTickers.contains(ticker)) continue;
    history.push_back({{"ticker", ticker}, {"date", row.first}, {"source", row.second}});
  }

  Json sourceJson = Json::array();
  Json names = Json::array();
  for (const Json& source : sources) {
    sourceJson.push_back(source);
    names.push_back({{"id", textField(source, "id")}, {"name", textField(source, "name")}});
  }
  const Json input = {{"sources", std::move(sourceJson)},
                      {"needed", std::move(needed)},
                      {"statuses", std::move(statuses)},
                      {"cache", std::move(cache)},
                      {"history", std::move(history)}};
  // sourceNames lists every loaded source, while the summary holds only those that needed tickers
  // use.
  return {{"summary", priceStatusReport(input, now)}, {"sourceNames", std::move(names)}};
}

// Combines two log rows: the newest request on the configured route and the newest success on
// either route. A failure on the configured route is overruled by a later success on the other
// one.
Json readNbpStatus(db::Database& db, std::string_view nbpHost) {
  const std::string route = settings::getFxSource(&db);
  struct LogRow {
    std::int64_t at = 0;
    std::string url;
    std::optional<std::string> error;
    bool success = false;
  };
  const auto readRow = [](db::Statement& stmt) {
    LogRow row;
    const std::int64_t seconds = stmt.columnInt(0);
    // The range is checked in seconds before the multiplication, so the conversion to milliseconds
    // cannot overflow.
    if (seconds < -domain::kMaxEpochMs / 1000 || seconds > domain::kMaxEpochMs / 1000) {
      throw invalidTimeValue();
    }
    row.at = seconds * 1000;
    row.url = stmt.isNull(1) ? "" : stmt.columnText(1);
    if (!stmt.isNull(2)) row.error = stmt.columnText(2);
    const bool hasStatus = !stmt.isNull(3);
    const std::int64_t status = hasStatus ? stmt.columnInt(3) : 0;
    // A 404 counts as success because NBP's API answers that way for a day without a published
    // rate; the service was reached. A row with neither an error nor a status code is not a
    // success.
    row.success = !row.error && hasStatus && ((status >= 200 && status <= 299) || status == 404);
    return row;
  };
  const std::string select =
      "SELECT timestamp, url, error, status_code FROM network_logs WHERE purpose LIKE 'nbp-%' ";
  const std::string order = " ORDER BY timestamp DESC, rowid DESC LIMIT 1";
  std::vector<LogRow> found;
  {
    // A null address is treated as direct through coalesce. This text test only narrows the
    // search; describeRequestUrl makes the final decision on the route below.
    db::Statement stmt = db.prepare(select + "AND instr(coalesce(url, ''), '/api/proxy') " +
                                    (route == "proxy" ? "> 0" : "= 0") + order);
    if (stmt.step()) found.push_back(readRow(stmt));
  }
  {
    db::Statement stmt = db.prepare(
        select + "AND error IS NULL AND ((status_code BETWEEN 200 AND 299) OR status_code = 404)" +
        order);
    if (stmt.step()) found.push_back(readRow(stmt));
  }
  // Newest first; being stable, the sort leaves the configured route's row ahead when both have
  // the same time. Both queries may have returned the same row, which does no harm.
  std::stable_sort(found.begin(), found.end(),
                   [](const LogRow& a, const LogRow& b) { return a.at > b.at; });
  const LogRow* latest = nullptr;
  for (const LogRow& row : found) {
    if (network::describeRequestUrl(row.url, nbpHost).viaProxy == (route == "proxy")) {
      latest = &row;
      break;
    }
  }
  // Stays "unknown" when no row matches the configured route, even if the other route has a
  // success.
  Json nbp = {{"state", "unknown"}, {"lastAt", nullptr}, {"networkError", false}};
  if (latest) {
    const LogRow* newerSuccess = nullptr;
    for (const LogRow& row : found) {
      // The success must be strictly later. With a proxy failure at 10:00 and a direct success at
      // 10:05, the result is "ok" with 10:05; at equal times the failure stands.
      if (row.success && row.at > latest->at) newerSuccess = &row;
    }
    if (latest->success) {
      nbp = {{"state", "ok"}, {"lastAt", latest->at}, {"networkError", false}};
    } else if (newerSuccess) {
      nbp = {{"state", "ok"}, {"lastAt", newerSuccess->at}, {"networkError", false}};
    } else {
      nbp = {{"state", "failed"},
             {"lastAt", latest->at},
             {"networkError", latest->error && isBrowserNetworkError(*latest->error)}};
    }
  }
  return {{"nbp", std::move(nbp)}, {"fxSource", route}};
}

Json listSourcelessAssets(db::Database& db) {
  const std::vector<Json> sources = loadPriceSources(db);
  const std::vector<std::string> heldIds = heldAssetIds(db);
  const std::set<std::string> held(heldIds.begin(), heldIds.end());
  const auto history = newestHistory(db);
  const auto cacheDates = db::readCachedAsOfDates(db);
  // The later of the newest close and the cached price's as-of date; a stored text that is no
  // calendar date is no date.
  const auto lastPriceDate = [&](const std::string& ticker) -> Json {
    std::optional<std::string> best;
    const auto consider = [&best](const std::string& date) {
      // The dates are compared as text, which follows calendar order for year-month-day dates of
      // fixed width: "2024-03-01" beats "2024-02-28".
      if (domain::parseCalendarDate(date) && (!best || date > *best)) best = date;
    };
    if (const auto it = history.find(ticker); it != history.end()) consider(it->second.first);
    if (const auto it = cacheDates.find(ticker); it != cacheDates.end()) consider(it->second);
    return best ? Json(*best) : Json(nullptr);
  };
  std::vector<Json> rows;
  for (const StoredAsset& asset : readAssets(db)) {
    // Unlike readPriceStatus, tickers are not merged here: two held assets with the same ticker
    // give two rows.
    if (!held.contains(asset.id)) continue;
    if (std::find(db::kPriceableAssetTypes.begin(), db::kPriceableAssetTypes.end(), asset.type) ==
        db::kPriceableAssetTypes.end()) {
      continue;
    }
    if (resolvePriceRoute({asset.ticker, asset.type, asset.isManual}, sources).kind != "none")
      continue;
    rows.push_back({{"assetId", asset.id},
                    {"ticker", asset.ticker},
                    {"name", asset.name},
                    {"lastPriceDate", lastPriceDate(asset.ticker)}});
  }
  std::stable_sort(rows.begin(), rows.end(), [](const Json& a, const Json& b) {
    const std::string& x = a["ticker"].get_ref<const std::string&>();
    const std::string& y = b["ticker"].get_ref<const std::string&>();
    const std::string lx = lowerAscii(x);
    const std::string ly = lowerAscii(y);
    // Compares without ASCII case first and uses the raw text only to break ties, so "ABC" comes
    // before "abc" and both before "abd". Rows with identical tickers keep their read order.
    return lx != ly ? lx < ly : x < y;
  });
  Json out = Json::array();
  for (Json& row : rows) out.push_back(std::move(row));
  return out;
}

}  // namespace kwintar::market

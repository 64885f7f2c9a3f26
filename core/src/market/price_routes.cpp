// Price routes, instrument search, latest-price decisions and closes on a date.
#include "market/price_routes.h"

#include <sqlite3.h>

#include <array>
#include <cmath>
#include <utility>

#include "db/dates.h"
#include "db/market_cache.h"
#include "db/portfolio_rows.h"
#include "db/price_sources.h"
#include "domain/calendar.h"
#include "domain/json_text.h"
#include "domain/money.h"
#include "market/bond_ticker.h"
#include "market/fx_rates.h"
#include "market/price_history.h"
#include "market/price_status_report.h"
#include "sources/source_attempts.h"
#include "sources/source_record.h"
#include "sources/source_store.h"

namespace kwintar::market {

namespace {

// Decides where an asset's price comes from and whether stored data can answer a price question or
// the caller must go to the network. Routing comes first: a hint or the assets table gives the
// type, and the ordered price sources are matched against it. The latest-price and historical
// planners then weigh market_cache and price_history against that route and return a JSON plan.
// The caller carries the plan out, calling virtualBondPrice for a bond and storeFetchedCloses for
// fetched closes, both of which write inside the caller's write. Instrument search merges stored
// assets, the catalog and a generated bond entry. State between calls lives in the database and in
// the question passed in, not in this code.
constexpr std::array<std::pair<std::string_view, std::string_view>, 8> kBondSeriesNames = {{
    {"EDO", "Obligacje EDO - Emerytalne Dziesięcioletnie Oszczędnościowe"},
    {"COI", "Obligacje COI - Czteroletnie Indeksowane"},
    {"DOR", "Obligacje DOR - Dziesięcioletnie Oprocentowane Stopą"},
    {"TOS", "Obligacje TOS - Trzyletnie Oprocentowane Stopą"},
    {"ROR", "Obligacje ROR - Roczne Oprocentowane"},
    {"OTS", "Obligacje OTS - Oprocentowane Stopą Sprzedaży"},
    {"ROS", "Obligacje ROS - Rodzinne Sześcioletnie Oszczędnościowe"},
    {"ROD", "Obligacje ROD - Rodzinne Dwunastoletnie Oszczędnościowe"},
}};

// Changes only the bytes a to z, whatever the locale, so the bytes of a multi-byte UTF-8 letter
// pass through unchanged and the length stays the same.
std::string asciiUpper(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

bool sameTickerIgnoringCase(std::string_view a, std::string_view b) {
  return asciiUpper(a) == asciiUpper(b);
}

// The metadata text of an asset as an object; anything else counts as empty.
Json metadataObject(const db::Statement& stmt, int column) {
  // The type is checked as well as null because SQLite lets a column hold a value of another type,
  // and only text can be parsed as JSON here. Callers can then use find on the result without a
  // check of their own.
  if (stmt.isNull(column) || stmt.columnType(column) != SQLITE_TEXT) return Json::object();
  auto parsed = domain::parseJsonText(stmt.columnText(column));
  if (parsed.problem != domain::JsonTextProblem::kNone || !parsed.value.is_object())
    return Json::object();
  return std::move(parsed.value);
}

// A key with a value that is not a string counts as missing, so a number or null also gives the
// fallback.
std::string textOr(const Json& object, const char* key, std::string fallback) {
  const auto it = object.find(key);
  if (it != object.end() && it->is_string()) return it->get<std::string>();
  return fallback;
}

std::string columnTextOr(const db::Statement& stmt, int column, std::string fallback) {
  return stmt.isNull(column) ? fallback : stmt.columnText(column);
}

// Treats JSON null like a missing key, so callers test one pointer for both. The pointer refers
// into source and is valid only while that object lives unchanged.
const Json* sourceField(const Json& source, const char* key) {
  const auto it = source.find(key);
  return it == source.end() || it->is_null() ? nullptr : &*it;
}

std::string sourceId(const Json& source) { return textOr(source, "id", ""); }
std::string sourceName(const Json& source) { return textOr(source, "name", ""); }

// Accepts whole minutes from 1 to 525600 (365 days) and uses 60 for anything else. 15 gives 900000
// ms; 0, a missing field or 525601 gives 3600000 ms. The upper bound also keeps the multiplication
// far from overflow.
std::int64_t refreshIntervalMs(const Json& source) {
  const Json* minutes = sourceField(source, "minRefreshMinutes");
  const auto whole = minutes ? domain::wholeNumber(*minutes) : std::nullopt;
  const std::int64_t value = whole && *whole > 0 && *whole <= 525'600 ? *whole : 60;
  return value * 60'000;
}

// One market_cache row after its checks: price is finite and timestamp is a valid epoch in
// milliseconds. An empty optional stands for a NULL column.
struct CachedRow {
  double price = 0;
  std::string currency;
  std::int64_t timestamp = 0;
  std::optional<std::string> asOfDate;
  std::optional<std::string> source;
};

std::optional<CachedRow> readCachedRow(db::Database& db, std::string_view ticker) {
  db::Statement stmt = db.prepare(
      "SELECT price, currency, timestamp, as_of_date, source FROM market_cache WHERE ticker = ?");
  stmt.bindText(1, ticker);
  if (!stmt.step()) return std::nullopt;
  // SQLite would convert a text or NULL price to a number such as 0 on reading, so the stored type
  // is checked before the value is used. A bad row throws and is not treated as absent, which
  // would hide it behind a fallback.
  const int priceType = stmt.columnType(0);
  if ((priceType != SQLITE_FLOAT && priceType != SQLITE_INTEGER) ||
      !std::isfinite(stmt.columnReal(0))) {
    throw db::dataError("market_cache", "price", ticker);
  }
  if (stmt.columnType(2) != SQLITE_INTEGER || !domain::isEpochMs(stmt.columnInt(2))) {
    throw db::dataError("market_cache", "timestamp", ticker);
  }
  CachedRow row;
  row.price = stmt.columnReal(0);
  row.currency = columnTextOr(stmt, 1, "");
  row.timestamp = stmt.columnInt(2);
  if (!stmt.isNull(3)) row.asOfDate = stmt.columnText(3);
  if (!stmt.isNull(4)) row.source = stmt.columnText(4);
  return row;
}

// JSON null means no exchange rate is needed, which holds for PLN; an unknown (empty) currency has
// no rate to ask for either.
Json fxCurrencyOf(const std::string& currency) {
  if (currency.empty() || currency == "PLN") return nullptr;
  return currency;
}

// The default source appears only when the row's source column is NULL. The caller decides stale,
// since freshness depends on the route and not on the row alone.
Json cachedResult(const CachedRow& row, bool stale, std::string_view defaultSource) {
  return {{"price", row.price},
          {"currency", row.currency},
          {"timestamp", row.timestamp},
          {"asOfDate", row.asOfDate ? Json(*row.asOfDate) : Json(nullptr)},
          {"source", row.source ? *row.source : std::string(defaultSource)},
          {"stale", stale},
          {"fxCurrency", fxCurrencyOf(row.currency)}};
}

// The newest stored close that is not a manual one, as a stale result.
std::optional<Json> historyResult(db::Database& db, std::string_view ticker) {
  // The IS NULL test is needed because NULL <> 'manual' is not true in SQL, so without it closes
  // that have no source would be dropped. ISO dates sort as text in calendar order, which makes
  // the first row the newest.
  db::Statement stmt = db.prepare(
      "SELECT close, currency, date, source FROM price_history WHERE ticker = ? AND "
      "(source IS NULL OR source <> 'manual') ORDER BY date DESC LIMIT 1");
  stmt.bindText(1, ticker);
  if (!stmt.step()) return std::nullopt;
  const int type = stmt.columnType(0);
  if ((type != SQLITE_FLOAT && type != SQLITE_INTEGER) || !std::isfinite(stmt.columnReal(0))) {
    throw db::dataError("price_history", "close", ticker);
  }
  const std::string currency = columnTextOr(stmt, 1, "");
  // The price stays in its stored currency, while the rate is asked for the major one, since a
  // minor unit has no rate of its own. A currency without a known major form is used as it stands.
  const std::string major = domain::majorCurrencyOf(currency).value_or(currency);
  return Json{{"price", stmt.columnReal(0)},
              {"currency", currency},
              {"timestamp", 0},
              {"asOfDate", columnTextOr(stmt, 2, "")},
              {"source", "history:" + columnTextOr(stmt, 3, "")},
              {"stale", true},
              {"fxCurrency", fxCurrencyOf(major)}};
}

// The fallback of a failed or held lookup: the row (stale), else the last stored close.
Json fallbackOf(db::Database& db, std::string_view ticker, const std::optional<CachedRow>& row) {
  // A given row wins without its date being compared with the history. Callers pass an empty row
  // when the cached one must not count, which leads on to the stored closes.
  if (row) return {{"kind", "cached"}, {"price", cachedResult(*row, true, "yahoo")}};
  if (auto history = historyResult(db, ticker)) {
    return {{"kind", "history"}, {"price", std::move(*history)}};
  }
  return nullptr;
}

// Turns the double into decimal text, the form in which historical closes are answered. Callers
// check that the value is finite first.
Json closeJson(double close, std::string currency, std::string date) {
  return {{"close", domain::Decimal::fromDouble(close).toPlainString()},
          {"currency", std::move(currency)},
          {"date", std::move(date)}};
}

// The newest price_history row of the ticker dated from..to (from empty: no lower bound).
std::optional<Json> newestClose(db::Database& db, std::string_view ticker, std::string_view from,
                                std::string_view to) {
  // Both bounds are inclusive and compared as text, so they must be ISO dates for the order to
  // hold. Manual closes count here, unlike in historyResult.
  db::Statement stmt = db.prepare(
      "SELECT close, currency, date FROM price_history WHERE ticker = ? AND date <= ? AND "
      "date >= ? ORDER BY date DESC LIMIT 1");
  stmt.bindText(1, ticker);
  stmt.bindText(2, to);
  stmt.bindText(3, from);
  if (!stmt.step()) return std::nullopt;
  const int type = stmt.columnType(0);
  if ((type != SQLITE_FLOAT && type != SQLITE_INTEGER) || !std::isfinite(stmt.columnReal(0))) {
    throw db::dataError("price_history", "close", ticker);
  }
  return closeJson(stmt.columnReal(0), columnTextOr(stmt, 1, ""), columnTextOr(stmt, 2, ""));
}

void requireDate(std::string_view date) {
  if (!db::parseIsoDate(date)) throw invalidArgument("Invalid date: " + std::string(date));
}

}  // namespace

// The match is exact and case-sensitive, so a caller with user input has to upper-case it first.
// The returned view points at a string literal and never dangles.
std::optional<std::string_view> bondSeriesName(std::string_view type) {
  for (const auto& [code, name] : kBondSeriesNames) {
    if (code == type) return name;
  }
  return std::nullopt;
}

std::vector<Json> loadPriceSources(db::Database& db) {
  try {
    // With an empty list no asset can get an "own" route, so a failed read leads to answers from
    // stored data and not to an error.
    return db::listPriceSources(db);
  } catch (const std::exception&) {
    return {};
  }
}

PriceRoute resolvePriceRoute(const RouteAsset& asset, const std::vector<Json>& sources) {
  // The manual flag is tested before the ticker, so a manual asset with a bond ticker keeps its
  // manual price.
  if (asset.isManual) return {"manual", nullptr, ""};
  if (isTreasuryBondTicker(asset.ticker)) return {"bond", nullptr, ""};
  for (const Json& source : sources) {
    const Json* types = sourceField(source, "assetTypes");
    // A source without a list of types is passed over, and the search goes on with the next one in
    // order.
    if (!types || !types->is_array()) continue;
    bool listed = false;
    for (const Json& type : *types) {
      if (type.is_string() && type.get_ref<const std::string&>() == asset.type) listed = true;
    }
    if (!listed) continue;
    // The source may know the asset under another ticker. With tickerMap {"ABC": "ABC.X"}, ABC is
    // asked for as ABC.X, while a ticker without a string entry is asked for unchanged. Cache and
    // history rows stay under the asset's own ticker.
    std::string sourceTicker = asset.ticker;
    const Json* map = sourceField(source, "tickerMap");
    if (map && map->is_object()) {
      const auto it = map->find(asset.ticker);
      if (it != map->end() && it->is_string()) sourceTicker = it->get<std::string>();
    }
    return {"own", source, sourceTicker};
  }
  return {"none", nullptr, ""};
}

std::optional<RouteAsset> storedRouteAsset(db::Database& db, std::string_view ticker) {
  try {
    db::Statement stmt =
        db.prepare("SELECT ticker, type, metadata FROM assets WHERE ticker = ? LIMIT 1");
    stmt.bindText(1, ticker);
    if (!stmt.step()) return std::nullopt;
    const Json metadata = metadataObject(stmt, 2);
    // Only a JSON true makes the asset manual; 1 or the text "true" does not.
    const auto manual = metadata.find("isManual");
    return RouteAsset{columnTextOr(stmt, 0, ""), columnTextOr(stmt, 1, ""),
                      manual != metadata.end() && manual->is_boolean() && manual->get<bool>()};
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

PriceRoute routeFor(db::Database& db, std::string_view ticker, const std::optional<RouteHint>& hint,
                    const std::vector<Json>& sources) {
  std::optional<RouteAsset> asset;
  // A usable hint avoids the database read and overrides the stored asset. A hint with an empty
  // type is ignored as a whole, its isManual flag included.
  if (hint && !hint->type.empty()) {
    asset = RouteAsset{std::string(ticker), hint->type, hint->isManual};
  } else {
    asset = storedRouteAsset(db, ticker);
  }
  if (asset) return resolvePriceRoute(*asset, sources);
  return {isTreasuryBondTicker(ticker) ? "bond" : "none", nullptr, ""};
}

Json routeJson(const PriceRoute& route) {
  Json out = {{"kind", route.kind}};
  if (route.kind == "own") {
    out["source"] = route.source;
    out["sourceTicker"] = route.sourceTicker;
  }
  return out;
}

Json searchLocal(db::Database& db, std::string_view query, db::Log& log) {
  const std::string quoted = "\"" + std::string(query) + "\"";
  log.info("[MARKET] Searching locally for: " + quoted);
  try {
    // Escapes the LIKE wildcards and the escape character itself so that they match literally: 50%
    // becomes 50\% and finds only text that contains "50%".
    std::string escaped;
    for (char c : query) {
      if (c == '\\' || c == '%' || c == '_') escaped += '\\';
      escaped += c;
    }
    // ?1 matches the text anywhere and decides which rows are found; ?2 matches it at the start
    // and only ranks them. For CD, a ticker such as CDX comes first, then names that start with
    // CD, then the remaining matches, with the ticker breaking ties. The order matters because the
    // limit cuts off the end.
    db::Statement stmt = db.prepare(
        "SELECT ticker, name, type, metadata FROM assets "
        "WHERE ticker LIKE ?1 ESCAPE '\\' OR name LIKE ?1 ESCAPE '\\' "
        "ORDER BY CASE WHEN ticker LIKE ?2 ESCAPE '\\' THEN 1 "
        "WHEN name LIKE ?2 ESCAPE '\\' THEN 2 ELSE 3 END, ticker LIMIT ?3");
    stmt.bindText(1, "%" + escaped + "%");
    stmt.bindText(2, escaped + "%");
    stmt.bindInt(3, static_cast<std::int64_t>(kMaxSearchHits));
    Json hits = Json::array();
    while (stmt.step()) {
      const Json metadata = metadataObject(stmt, 3);
      hits.push_back({{"ticker", columnTextOr(stmt, 0, "")},
                      {"name", columnTextOr(stmt, 1, "")},
                      {"type", columnTextOr(stmt, 2, "")},
                      {"currency", textOr(metadata, "currency", "USD")},
                      {"exchange", textOr(metadata, "exchange", "UNKNOWN")},
                      {"source", "local"}});
    }
    log.info("[MARKET] Found " + std::to_string(hits.size()) + " local results for " + quoted);
    return hits;
  } catch (const std::exception& error) {
    // An empty array instead of an exception lets searchInstruments go on to the catalog and the
    // bond entry.
    log.error(std::string("[MARKET] Local search error: ") + error.what());
    return Json::array();
  }
}

Json searchCatalog(db::Database& db, std::string_view query, db::Log& log) {
  try {
    Json hits = Json::array();
    for (const Json& entry : sources::searchCatalogEntries(db, query)) {
      Json hit = {{"ticker", textOr(entry, "ticker", "")},
                  {"name", textOr(entry, "name", "")},
                  {"type", textOr(entry, "type", "STOCK")},
                  {"currency", textOr(entry, "listingCurrency", "")},
                  {"exchange", ""},
                  {"source", "catalog"}};
      // The key is added only for a non-empty object, so a reader must expect hits without
      // dimensions.
      const auto dims = entry.find("dimensions");
      if (dims != entry.end() && dims->is_object() && !dims->empty()) hit["dimensions"] = *dims;
      hits.push_back(std::move(hit));
    }
    return hits;
  } catch (const std::exception& error) {
    log.error(std::string("[MARKET] Catalog search error: ") + error.what());
    return Json::array();
  }
}

std::optional<Json> generateVirtualBond(std::string_view query) {
  if (!isTreasuryBondTicker(query)) return std::nullopt;
  // Upper case is needed before the table lookup, which is case-sensitive. The first three
  // characters are the type: EDO takes its name from the table, and a type the table lacks is
  // named "Obligacje " plus its code.
  const std::string ticker = asciiUpper(query);
  const std::string type = ticker.substr(0, 3);
  const auto name = bondSeriesName(type);
  return Json{{"ticker", ticker},  {"name", name ? std::string(*name) : "Obligacje " + type},
              {"type", "BOND"},    {"currency", "PLN"},
              {"exchange", "GPW"}, {"source", "external"}};
}

Json searchInstruments(db::Database& db, std::string_view query, db::Log& log) {
  Json hits = searchLocal(db, query, log);
  // Captures hits by reference, so it also sees entries added while the merge runs and drops
  // repeats within the catalog. Local hits come first and therefore win over a catalog or bond
  // entry with the same ticker.
  const auto known = [&hits](std::string_view ticker) {
    for (const Json& hit : hits) {
      if (sameTickerIgnoringCase(hit["ticker"].get_ref<const std::string&>(), ticker)) return true;
    }
    return false;
  };
  if (hits.size() < kMaxSearchHits) {
    for (Json& hit : searchCatalog(db, query, log)) {
      if (!known(hit["ticker"].get_ref<const std::string&>())) hits.push_back(std::move(hit));
    }
    if (auto bond = generateVirtualBond(query)) {
      if (!known((*bond)["ticker"].get_ref<const std::string&>())) hits.push_back(std::move(*bond));
    }
  }
  // The catalog can push the list past the limit. 15 local and 10 new catalog hits make 25, and
  // the last 5 are cut; a bond entry, being added last, would go first.
  if (hits.size() > kMaxSearchHits) hits.erase(hits.begin() + kMaxSearchHits, hits.end());
  return hits;
}

Json planLatestPrice(db::Database& db, const LatestPriceQuestion& q) {
  const PriceRoute route = routeFor(db, q.ticker, q.hint, loadPriceSources(db));
  const std::optional<CachedRow> cached = readCachedRow(db, q.ticker);
  Json out = {{"route", routeJson(route)}};
  const std::string noSource = "No automatic price source for " + q.ticker;

  // Demo mode answers from a cached row of any age or source and never leads to a network request
  // or a write.
  if (q.demo) {
    if (cached) {
      out["action"] = "answer";
      out["price"] = cachedResult(*cached, false, "yahoo");
    } else {
      out["action"] = "fallback";
      out["error"] = noSource;
      out["fallback"] = nullptr;
    }
    return out;
  }
  if (route.kind == "bond") {
    // A fresh bond row answers without a write, so a reused price announces no change.
    if (cached && q.now - cached->timestamp < kVirtualBondReuseMs) {
      out["action"] = "answer";
      out["price"] = cachedResult(*cached, false, "bond");
    } else {
      out["action"] = "bond";
    }
    return out;
  }
  if (route.kind == "manual" || route.kind == "none") {
    out["action"] = "fallback";
    out["error"] = noSource;
    if (cached) {
      // Without a cached row, a "none" asset may still fall back to its last stored close that is
      // not manual. A manual asset gets null here, so the caller fails with the error.
      out["fallback"] = fallbackOf(db, q.ticker, cached);
    } else if (route.kind == "none") {
      out["fallback"] = fallbackOf(db, q.ticker, std::nullopt);
    } else {
      out["fallback"] = nullptr;
    }
    return out;
  }

  const Json& source = route.source;
  const std::string id = sourceId(source);
  const std::int64_t interval = refreshIntervalMs(source);
  std::optional<CachedRow> own;
  // A row written by another source does not count as this source's price. It is neither fresh nor
  // a fallback, so a change of source takes effect at once.
  if (cached && cached->source == sources::ownSourceTag(id)) own = cached;
  // This check precedes the look at forceSources, so forcing a source does not bypass a row that
  // is still within its interval.
  if (own && q.now - own->timestamp < interval) {
    out["action"] = "answer";
    out["price"] = cachedResult(*own, false, "yahoo");
    return out;
  }

  const bool forced = q.forceSources.contains(id);
  const bool whole = sources::isWholeDocumentSource(source);
  // Forcing lifts the hold, except for a whole-document source while retryRemainingMs is still
  // above or below zero, that is, not 0.
  const bool held = !forced || (whole && retryRemainingMs(source, q.now) != 0);
  const bool recentMiss = q.lastMissAt && q.now - *q.lastMissAt < interval;
  const Json* lastAttempt = sourceField(source, "lastAttemptAt");
  const auto lastAttemptAt = lastAttempt ? domain::wholeNumber(*lastAttempt) : std::nullopt;
  const bool recentAttempt = lastAttemptAt && q.now - *lastAttemptAt < interval;
  const Json* lastError = sourceField(source, "lastError");
  const std::string missing = "No " + route.sourceTicker + " in " + sourceName(source);

  // Set before the branch because both outcomes carry it: an "ask" plan needs something to show if
  // the request fails.
  out["fallback"] = fallbackOf(db, q.ticker, own);
  // While held, a recent miss is enough to stop the request. A recent attempt stops it only if it
  // left an error, or if the source is a whole document and this ticker already has an own row.
  // With a 60-minute interval, an attempt 10 minutes ago that left lastError gives the fallback;
  // without an error, a miss or an own row, the plan is still "ask".
  if (held && (recentMiss || (recentAttempt && ((whole && own) || lastError)))) {
    out["action"] = "fallback";
    out["error"] = lastError && lastError->is_string() ? lastError->get<std::string>() : missing;
    return out;
  }
  out["action"] = "ask";
  out["sourceTicker"] = route.sourceTicker;
  // Joins source and ticker, so a miss recorded under this key concerns just that pair.
  out["missKey"] = sources::ownSourceTag(id) + "|" + q.ticker;
  out["missError"] = missing;
  return out;
}

Json virtualBondPrice(db::Database& db, std::string_view ticker, std::int64_t now,
                      std::string_view localToday, db::Log& log) {
  requireDate(localToday);
  const auto cached = readCachedRow(db, ticker);
  // Repeats the test of planLatestPrice, so a second call soon after the first does not write
  // again. A row stamped 1000000 is reused up to 1299999 and replaced from 1300000.
  if (cached && now - cached->timestamp < kVirtualBondReuseMs) {
    return cachedResult(*cached, false, "bond");
  }
  log.info("[MARKET] Using virtual bond price for " + std::string(ticker) + ": 100 PLN");
  db::putMarketCache(db, {ticker, 100, "PLN", now, localToday, "bond"});
  return {{"price", 100},     {"currency", "PLN"}, {"timestamp", now},     {"asOfDate", localToday},
          {"source", "bond"}, {"stale", false},    {"fxCurrency", nullptr}};
}

Json planHistoricalClose(db::Database& db, std::string_view ticker, std::string_view date,
                         std::string_view earlierToday) {
  // The date is checked first because the day arithmetic and the text comparisons below rely on a
  // valid ISO date.
  requireDate(date);
  assertCompletedDay(date, earlierToday);
  const auto asset = storedRouteAsset(db, ticker);
  const PriceRoute route =
      asset ? resolvePriceRoute(*asset, loadPriceSources(db)) : PriceRoute{"none", nullptr, ""};
  const std::string lookBack = db::addDays(date, -kHistoryLookBackDays);
  if (route.kind != "own") {
    // No request can fill a gap on this route, so a close older than the look-back window gives
    // null and is not passed off as the price of the day.
    const auto close = newestClose(db, ticker, lookBack, date);
    return {{"answer", close ? *close : Json(nullptr)}};
  }
  const bool ranged = sources::isRangedSource(route.source);
  const auto stored = newestClose(db, ticker, "", date);
  // A ranged source can be asked for the days after the stored close, so that close is final only
  // if the span from its date to the requested date is already covered. Otherwise a newer close
  // might exist and the plan is to fetch. For other sources the stored close is the answer.
  if (stored && (!ranged || isSeriesCovered(db, "PX:" + std::string(ticker),
                                            (*stored)["date"].get<std::string>(), date))) {
    return {{"answer", *stored}};
  }
  if (!ranged) return {{"answer", nullptr}};
  return {{"fetch",
           {{"source", route.source},
            {"sourceTicker", route.sourceTicker},
            {"from", lookBack},
            {"to", date}}}};
}

Json storeFetchedCloses(db::Database& db, std::string_view ticker, std::string_view date,
                        const Json& closes) {
  requireDate(date);
  if (!closes.is_array()) throw invalidArgument("Argument \"closes\" must be an array");
  std::vector<PriceHistoryRow> rows;
  for (const Json& item : closes) {
    if (!item.is_object() || !item.contains("date") || !item["date"].is_string() ||
        !item.contains("currency") || !item["currency"].is_string() || !item.contains("close")) {
      throw invalidArgument("Fetched closes need {date, close, currency}");
    }
    const Json& value = item["close"];
    // Stays empty for a value that is neither text nor number, so the one check below refuses
    // wrong types, unparsable text and non-finite numbers alike. Nothing has been written at that
    // point, so one bad item rejects the whole batch.
    std::optional<domain::Decimal> close;
    if (value.is_string()) close = domain::Decimal::tryParse(value.get_ref<const std::string&>());
    if (value.is_number()) close = domain::Decimal::fromDouble(value.get<double>());
    if (!close || !close->isFinite()) throw invalidArgument("Fetched closes need a finite close");
    rows.push_back({std::string(ticker), item["date"].get<std::string>(), close->toDouble(),
                    item["currency"].get<std::string>(), std::nullopt, std::nullopt});
  }
  upsertPriceHistory(db, rows, "sync");
  const PriceHistoryRow* best = nullptr;
  for (const PriceHistoryRow& row : rows) {
    // Text comparison is valid because the upsert has already refused bad dates. Rows after the
    // requested date are stored but not answered, and with equal dates the first one is kept. The
    // pointer stays valid because rows no longer changes.
    if (row.date <= date && (!best || row.date > best->date)) best = &row;
  }
  if (!best) return nullptr;
  return closeJson(best->close, best->currency, best->date);
}

bool hasPriceHistory(db::Database& db, std::string_view ticker) {
  // A row from any source counts, manual ones included, so true does not promise that
  // historyResult finds a close.
  db::Statement stmt = db.prepare("SELECT 1 FROM price_history WHERE ticker = ? LIMIT 1");
  stmt.bindText(1, ticker);
  return stmt.step();
}

}  // namespace kwintar::market

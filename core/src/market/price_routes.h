// Where each asset's price comes from (manual, treasury bond, own source, none), the instrument
// search, the decision of a latest-price lookup and closes on or before a completed day. The
// page asks the network; these rules decide what to ask and what to answer.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "db/database.h"
#include "db/errors.h"
#include "db/log.h"

namespace kwintar::market {

inline constexpr std::size_t kMaxSearchHits = 20;
inline constexpr std::int64_t kVirtualBondReuseMs = 300'000;

// The display name of a bond type ("EDO", ...), or nothing for an unknown type.
std::optional<std::string_view> bondSeriesName(std::string_view type);

// What routing needs of an asset.
struct RouteAsset {
  std::string ticker;
  std::string type;
  bool isManual = false;
};

struct PriceRoute {
  std::string kind;  // "manual", "bond", "own", "none"
  Json source;       // the price source row (program names) of an "own" route
  std::string sourceTicker;
};

// Every price source, ordered by position; a read failure gives none.
std::vector<Json> loadPriceSources(db::Database& db);

// First match wins: manual metadata, a treasury bond ticker, the first source (in the given
// order) whose assetTypes hold the type, else none.
PriceRoute resolvePriceRoute(const RouteAsset& asset, const std::vector<Json>& sources);

struct RouteHint {
  std::string type;
  bool isManual = false;
};

// The stored asset with exactly this ticker, or nothing (a read failure counts as none).
std::optional<RouteAsset> storedRouteAsset(db::Database& db, std::string_view ticker);

// The route of the hinted asset when the hint gives a type, else of the stored asset; without
// either, "bond" for a treasury bond ticker and "none" otherwise.
PriceRoute routeFor(db::Database& db, std::string_view ticker, const std::optional<RouteHint>& hint,
                    const std::vector<Json>& sources);

// The route as the page receives it: {kind, source?, sourceTicker?}.
Json routeJson(const PriceRoute& route);

// Search hits ({ticker, name, type, currency, exchange, source, dimensions?}).
Json searchLocal(db::Database& db, std::string_view query, db::Log& log);
Json searchCatalog(db::Database& db, std::string_view query, db::Log& log);
std::optional<Json> generateVirtualBond(std::string_view query);
Json searchInstruments(db::Database& db, std::string_view query, db::Log& log);

struct LatestPriceQuestion {
  std::string ticker;
  std::optional<RouteHint> hint;
  std::set<std::string> forceSources;
  // When the route's source last answered without this ticker (the page's ownMisses).
  std::optional<std::int64_t> lastMissAt;
  std::int64_t now = 0;
  bool demo = false;
};

// The decision of getLatestPrice, without the network:
//   {action: "answer", price}           a fresh result
//   {action: "bond"}                    virtualBondPrice writes a new bond row
//   {action: "ask", source, sourceTicker, missKey, fallback}
//   {action: "fallback", error, fallback}   use fallback, else fail with error
// Every price is {price, currency, timestamp, asOfDate, source, stale, fxCurrency}; fxCurrency
// is the currency whose NBP rate should be cached (null for PLN). fallback is null when neither
// a usable cached row nor a stored close exists. The route is returned too.
Json planLatestPrice(db::Database& db, const LatestPriceQuestion& question);

// The bond route: a cached row younger than 5 minutes is returned as it is; otherwise 100 PLN
// as of localToday is written to market_cache (inside the caller's write) and returned.
Json virtualBondPrice(db::Database& db, std::string_view ticker, std::int64_t now,
                      std::string_view localToday, db::Log& log);

// The close of the ticker on or before a completed day:
//   {answer: {close, currency, date} | null}  or
//   {fetch: {source, sourceTicker, from, to}}  (a ranged own source without stored coverage).
Json planHistoricalClose(db::Database& db, std::string_view ticker, std::string_view date,
                         std::string_view earlierToday);

// Stores fetched closes ({date, close (decimal text), currency}) as "sync" (inside the caller's
// write) and answers with the latest on or before the date, or null.
Json storeFetchedCloses(db::Database& db, std::string_view ticker, std::string_view date,
                        const Json& closes);

bool hasPriceHistory(db::Database& db, std::string_view ticker);

}  // namespace kwintar::market

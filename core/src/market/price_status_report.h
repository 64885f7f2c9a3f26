// Price status: the retry back-off of own price sources, the report of which needed prices are
// current, the NBP status read from the request log, and the held assets without a price source.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "db/database.h"
#include "db/errors.h"

namespace kwintar::market {

inline constexpr std::int64_t kWholeDocumentRetryMs = 60'000;
inline constexpr std::int64_t kPerTickerRetryMs = 300'000;
inline constexpr std::int64_t kStaleSourceMs = 115'200'000;  // 32 hours

// 60 s for a whole-document source, 5 minutes for a per-ticker source.
std::int64_t retryDelayMs(const Json& source);
// 0 without lastAttemptAt; else the back-off still to run, never below 0.
std::int64_t retryRemainingMs(const Json& source, std::int64_t now);
// lastAttemptAt + minRefreshMinutes when the source has both an error and an attempt.
std::optional<std::int64_t> nextSourceAttemptAt(const Json& source);

// Per source {id, name, remainingMs, lastAttemptAt, lastError, nextAttemptAt}, in position order,
// with earliestRemainingMs (0 without sources) and readyToRetry (ids whose back-off is over).
Json sourceBackoff(db::Database& db, std::int64_t now);

// True for the network-failure texts of the web view's fetch.
bool isBrowserNetworkError(std::string_view text);

// The summary of input {sources, needed: [{ticker, benchmark, sourceId}], statuses: [{sourceId,
// ticker, status, detail}], cache: [{ticker, asOfDate, source}], history: [{ticker, date,
// source}]} at `now`: {overall, sources, tickers}.
Json priceStatusReport(const Json& input, std::int64_t now);

// Per asset id, the held quantity (BUY and PRICE_ADJUSTMENT add, SELL takes away) when above 0.
std::vector<std::string> heldAssetIds(db::Database& db);

// {summary, sourceNames: [{id, name}]} from the stored tables; a read failure gives the empty
// summary (logged by the caller).
Json readPriceStatus(db::Database& db, std::int64_t now);
Json emptyPriceStatus();

// {nbp: {state, lastAt, networkError}, fxSource} from the newest NBP rows of the request log.
Json readNbpStatus(db::Database& db, std::string_view nbpHost);

// Held assets of a priceable type whose route is "none": [{assetId, ticker, name,
// lastPriceDate}], sorted by ticker.
Json listSourcelessAssets(db::Database& db);

}  // namespace kwintar::market

// Writes of the Asset Hub that need no funding plan: the identity change of an instrument and
// the move of its transactions to another account. Callers hold the write transaction.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "db/database.h"
#include "db/errors.h"

namespace kwintar::assethub {

// Gives the asset a new ticker and type. A new ticker takes along the rebalancing targets and
// availability; unless the old ticker is a benchmark, its imported, forwarded and manual closes,
// its cache row and its history coverage move too (the history rank rule decides a date both
// tickers have). Throws TickerTakenError when another asset has the new ticker.
void changeAssetIdentity(db::Database& db, const std::string& assetId, const std::string& ticker,
                         const std::string& type, const std::vector<std::string>& benchmarkTickers,
                         std::int64_t now);

// Moves every transaction of the asset on `from` (and the deposits funding its purchases there)
// to `to`; returns how many of the asset's transactions moved. Refusals are RefusedError with
// the Polish message.
std::int64_t moveAssetToAccount(db::Database& db, const std::string& assetId,
                                const std::string& from, const std::string& to, std::int64_t now);

}  // namespace kwintar::assethub

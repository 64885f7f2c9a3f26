// The SQL of the Asset Hub: one asset's transactions, its ticker's references in other tables
// and the move of its transactions between accounts.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "db/database.h"
#include "db/errors.h"

namespace kwintar::db {

// The asset row under program names, or nothing.
std::optional<Json> findAssetRow(Database& db, std::string_view id);
// Whether an asset other than `exceptId` has exactly this ticker.
bool tickerTakenByOther(Database& db, std::string_view ticker, std::string_view exceptId);
void updateAssetRow(Database& db, std::string_view id, const Json& changes);

// The asset's transactions (program names), newest date first.
std::vector<Json> transactionsOfAsset(Database& db, std::string_view assetId);
void updateTransactionRow(Database& db, std::string_view id, const Json& changes);

// Rebalancing targets and availability follow the ticker; a row the new ticker already has in
// the same strategy or account stays and the old one goes.
void renameTickerReferences(Database& db, std::string_view from, std::string_view to);
void deletePriceStatusOf(Database& db, std::string_view ticker);
// Moves the "import", "forward" and "manual" closes of `from` to `to`: on a date both have, the
// higher-ranked source stays (an equal rank keeps the row already under `to`). The cache row
// and the "PX:" coverage row move too, unless `to` already has its own.
void moveTickerHistory(Database& db, std::string_view from, std::string_view to);

std::int64_t countAssetTransactionsOnAccount(Database& db, std::string_view assetId,
                                             std::string_view accountId);
// The asset's transactions on `from`, and the deposits that fund its purchases there, move to
// `to`.
void moveAssetTransactions(Database& db, std::string_view assetId, std::string_view from,
                           std::string_view to, std::int64_t now);

}  // namespace kwintar::db

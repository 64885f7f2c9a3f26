// The rows Quick Add reads and writes besides transactions: the asset of a ticker in any letter
// case, an asset's sub-portfolio, and whether a sub-portfolio exists.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "db/database.h"
#include "db/report_rows.h"

namespace kwintar::db {

// The stored asset whose ticker equals `ticker` ignoring ASCII letter case; an exact match wins
// over the others, then the oldest row.
std::optional<AssetRecord> findAssetByTickerNoCase(Database& db, std::string_view ticker);

// Sets the asset's sub_portfolio_id (null when none) and updated_at.
void setAssetSubPortfolio(Database& db, std::string_view assetId,
                          const std::optional<std::string>& subPortfolioId, std::int64_t now);

bool subPortfolioExists(Database& db, std::string_view id);

}  // namespace kwintar::db

// The asset fields the positions list shows beside a valuation, and unpinning an asset from
// its sub-portfolio.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "db/database.h"

namespace kwintar::db {

// Asset id -> name, for every asset.
std::map<std::string, std::string, std::less<>> readAssetNames(Database& db);

// Sets the asset's sub-portfolio to none; false when no asset has that id.
bool unsetAssetSubPortfolio(Database& db, std::string_view assetId, std::int64_t now);

}  // namespace kwintar::db

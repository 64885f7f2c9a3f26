// The price_sources table: sources in position order, insert, update and delete.
#pragma once

#include <string_view>
#include <vector>

#include "db/database.h"
#include "db/errors.h"
#include "db/table_io.h"

namespace kwintar::db {

// Every source under program names, ordered by position.
std::vector<Json> listPriceSources(Database& db);
Json insertPriceSource(Database& db, const Json& values, const RowDefaults& defaults);
void updatePriceSource(Database& db, std::string_view id, const Json& changes);
void deletePriceSource(Database& db, std::string_view id);

}  // namespace kwintar::db

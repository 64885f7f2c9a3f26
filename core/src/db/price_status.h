// The price_status table: the per-ticker status of each own price source.
#pragma once

#include <string_view>

#include "db/database.h"

namespace kwintar::db {

void deletePriceStatusOfSource(Database& db, std::string_view sourceId);

}  // namespace kwintar::db

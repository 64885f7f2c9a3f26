// The rebalancing_availability table: on which account each target may be bought.
#pragma once

#include <string_view>

#include "db/database.h"

namespace kwintar::db {

// Deletes all of the account's availability rows.
void deleteAccountAvailability(Database& db, std::string_view accountId);
// Deletes every availability row.
void deleteAllAvailability(Database& db);

}  // namespace kwintar::db

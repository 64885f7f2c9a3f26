// The accounts table: the default account every database starts with.
#pragma once

#include <cstdint>

#include "db/database.h"
#include "db/ids.h"
#include "db/log.h"

namespace kwintar::db {

std::int64_t countAccounts(Database& db);

// Creates the default account ("Ogólne", "Portfel", REGULAR, PLN) when there is no account.
// Failures are logged and swallowed: the screens that need an account handle its absence.
// Returns whether it created the account.
bool ensureDefaultAccount(Database& db, Log& log, std::int64_t now, IdGenerator& ids);

}  // namespace kwintar::db

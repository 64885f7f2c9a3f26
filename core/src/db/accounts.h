// The accounts table: the default account, reading and writing account rows.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "db/database.h"
#include "db/errors.h"
#include "db/ids.h"
#include "db/log.h"
#include "db/schema.h"
#include "db/table_io.h"

namespace kwintar::db {

std::int64_t countAccounts(Database& db);

// Creates the default account ("Ogólne", "Portfel", REGULAR, PLN) when there is no account.
// Failures are logged and swallowed: the screens that need an account handle its absence.
// Returns whether it created the account.
bool ensureDefaultAccount(Database& db, Log& log, std::int64_t now, IdGenerator& ids);

// Every account under program names, in stored order.
std::vector<Json> listAccounts(Database& db);
// The account with that id, or nothing.
std::optional<Json> findAccount(Database& db, std::string_view id);
// Inserts an account through the table description (every column sent, all values bound).
Json insertAccount(Database& db, const Json& values, const RowDefaults& defaults);
// Sets the given program-named columns of the account with that id.
void updateAccount(Database& db, std::string_view id, const Json& changes);
void deleteAccount(Database& db, std::string_view id);
void deleteAllAccounts(Database& db);

}  // namespace kwintar::db

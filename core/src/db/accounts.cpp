// The default account.
#include "db/accounts.h"

#include <string>

#include "db/schema.h"
#include "db/table_io.h"

namespace kwintar::db {

std::int64_t countAccounts(Database& db) { return db.countRows(tables::accounts.sqlName); }

bool ensureDefaultAccount(Database& db, Log& log, std::int64_t now, IdGenerator& ids) {
  try {
    if (countAccounts(db) > 0) return false;
    log.info("[DB] Creating default account...");
    const Json values = {{"name", "Ogólne"},  {"institution", "Portfel"}, {"type", "REGULAR"},
                         {"currency", "PLN"}, {"createdAt", now},         {"updatedAt", now}};
    insertRow(db, tables::accounts, values, RowDefaults{now, ids});
    log.info("[DB] Default account created");
    return true;
  } catch (const std::exception& e) {
    log.error(std::string("[DB] Failed to ensure general account: ") + e.what());
    return false;
  }
}

}  // namespace kwintar::db

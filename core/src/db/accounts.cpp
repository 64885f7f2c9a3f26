// Account rows: the default account, reads, inserts, updates and deletes; the write savepoint.
#include "db/accounts.h"

#include <string>

namespace kwintar::db {

// Reads and writes account rows through the shared table description, so selects, inserts and
// updates take their column names from one place, while the deletes need only the table name and
// an id. ensureDefaultAccount builds on the same count and insert, and it alone catches errors;
// the other functions let them reach the caller.
std::int64_t countAccounts(Database& db) { return db.countRows(tables::accounts.sqlName); }

bool ensureDefaultAccount(Database& db, Log& log, std::int64_t now, IdGenerator& ids) {
  try {
    // One account of whatever name is enough, so a renamed default is not created again. The count
    // sits inside the try, so a failing read is logged and gives false as well.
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

std::vector<Json> listAccounts(Database& db) { return selectAll(db, tables::accounts); }

std::optional<Json> findAccount(Database& db, std::string_view id) {
  Statement stmt =
      db.prepare("SELECT " + columnList(tables::accounts) + " FROM " +
                 std::string(tables::accounts.sqlName) + " WHERE id = ? ORDER BY rowid LIMIT 1");
  stmt.bindText(1, id);
  std::vector<Json> rows = readRows(stmt, tables::accounts);
  if (rows.empty()) return std::nullopt;
  return std::move(rows.front());
}

Json insertAccount(Database& db, const Json& values, const RowDefaults& defaults) {
  return insertRow(db, tables::accounts, values, defaults);
}

void updateAccount(Database& db, std::string_view id, const Json& changes) {
  updateRowById(db, tables::accounts, id, changes);
}

// An id that matches no row deletes nothing and raises no error; the caller is not told.
void deleteAccount(Database& db, std::string_view id) {
  Statement stmt =
      db.prepare("DELETE FROM " + std::string(tables::accounts.sqlName) + " WHERE id = ?");
  stmt.bindText(1, id);
  stmt.step();
}

void deleteAllAccounts(Database& db) {
  db.exec("DELETE FROM " + std::string(tables::accounts.sqlName));
}

}  // namespace kwintar::db

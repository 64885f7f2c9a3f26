// Yearly retirement limit rows.
#include "db/retirement_limits.h"

#include <sqlite3.h>

#include <string>

#include "db/schema.h"

namespace kwintar::db {

namespace {

// Reads and writes the yearly limit rows with prepared statements. Reading passes each cell
// through storedValue, which picks the JSON type from the storage class SQLite reports for that
// cell, not from the column's declared mode; a NULL or a blob becomes JSON null. Writing goes by
// kind, so a second write for the same kind changes the row already there.
Json storedValue(const Statement& stmt, int column) {
  switch (stmt.columnType(column)) {
    case SQLITE_INTEGER:
      return stmt.columnInt(column);
    case SQLITE_FLOAT:
      return stmt.columnReal(column);
    case SQLITE_TEXT:
      return stmt.columnText(column);
    default:
      return nullptr;
  }
}

}  // namespace

std::vector<Json> readRetirementLimitRows(Database& db) {
  Statement stmt = db.prepare("SELECT kind, amount, year FROM " +
                              std::string(tables::retirementLimits.sqlName) + " ORDER BY rowid");
  std::vector<Json> rows;
  while (stmt.step()) {
    rows.push_back(Json{{"kind", storedValue(stmt, 0)},
                        {"amount", storedValue(stmt, 1)},
                        {"year", storedValue(stmt, 2)}});
  }
  return rows;
}

void upsertRetirementLimit(Database& db, std::string_view kind, std::string_view amount,
                           std::int64_t year, std::int64_t now) {
  // The conflict clause needs a unique index on kind. The update keeps the row's rowid, so a
  // changed limit holds its place in the read order.
  Statement stmt = db.prepare(
      "INSERT INTO " + std::string(tables::retirementLimits.sqlName) +
      " (kind, amount, year, updated_at) VALUES (?, ?, ?, ?) ON CONFLICT(kind) DO UPDATE SET "
      "amount = excluded.amount, year = excluded.year, updated_at = excluded.updated_at");
  stmt.bindText(1, kind);
  stmt.bindText(2, amount);
  stmt.bindInt(3, year);
  stmt.bindInt(4, now);
  stmt.step();
}

}  // namespace kwintar::db

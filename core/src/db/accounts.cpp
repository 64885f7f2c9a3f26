// Account rows: the default account, reads, inserts, updates and deletes; the write savepoint.
#include "db/accounts.h"

#include <string>

namespace kwintar::db {

namespace {

constexpr const char* kSavepoint = "kwintar_write";

std::vector<Json> readRows(Statement& stmt, const TableDef& table) {
  std::vector<Json> rows;
  while (stmt.step()) {
    Json row = Json::object();
    int index = 0;
    for (const ColumnDef& column : table.columns) {
      row[std::string(column.programName)] = readValue(stmt, index++, column);
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

std::string selectList(const TableDef& table) {
  std::string list;
  for (const ColumnDef& column : table.columns) {
    if (!list.empty()) list += ", ";
    list += column.sqlName;
  }
  return list;
}

}  // namespace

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

std::vector<Json> listAccounts(Database& db) { return selectAll(db, tables::accounts); }

std::optional<Json> findAccount(Database& db, std::string_view id) {
  Statement stmt =
      db.prepare("SELECT " + selectList(tables::accounts) + " FROM " +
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

void deleteAccount(Database& db, std::string_view id) {
  Statement stmt =
      db.prepare("DELETE FROM " + std::string(tables::accounts.sqlName) + " WHERE id = ?");
  stmt.bindText(1, id);
  stmt.step();
}

void deleteAllAccounts(Database& db) {
  db.exec("DELETE FROM " + std::string(tables::accounts.sqlName));
}

void updateRowById(Database& db, const TableDef& table, std::string_view id, const Json& changes) {
  if (!changes.is_object() || changes.empty()) {
    throw invalidArgument("Row changes must be a non-empty object");
  }
  std::vector<const ColumnDef*> columns;
  std::string sql = "UPDATE " + std::string(table.sqlName) + " SET ";
  for (const auto& item : changes.items()) {
    const ColumnDef* column = table.findProgram(item.key());
    if (!column) {
      throw invalidArgument("Unknown column " + item.key() + " of " +
                            std::string(table.programName));
    }
    sql += (columns.empty() ? "" : ", ") + std::string(column->sqlName) + " = ?";
    columns.push_back(column);
  }
  sql += " WHERE id = ?";
  Statement stmt = db.prepare(sql);
  int index = 1;
  for (const ColumnDef* column : columns) {
    bindValue(stmt, index++, *column, changes[std::string(column->programName)]);
  }
  stmt.bindText(index, id);
  stmt.step();
}

void beginWrite(Database& db) { db.exec(std::string("SAVEPOINT ") + kSavepoint); }

void commitWrite(Database& db) { db.exec(std::string("RELEASE ") + kSavepoint); }

void rollbackWrite(Database& db) noexcept {
  try {
    db.exec(std::string("ROLLBACK TO ") + kSavepoint);
    db.exec(std::string("RELEASE ") + kSavepoint);
  } catch (...) {
    // The original failure is what the caller reports; a failed rollback cannot add to it.
  }
}

}  // namespace kwintar::db

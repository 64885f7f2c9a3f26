// Reads of transaction rows for balances and for account deletion.
#include "db/transactions.h"

#include <string>

#include "db/schema.h"
#include "db/table_io.h"

namespace kwintar::db {

namespace {

// These reads take their table names from the schema descriptions and bind the account id as a
// parameter. Whole transaction rows are converted through the table description, while the asset
// read builds its objects by hand. The counts and first dates are aggregated in SQL, so no
// transaction rows are loaded for them.
std::string name(const TableDef& table) { return std::string(table.sqlName); }

// The SQL must hold one placeholder and yield an integer first. COUNT without GROUP BY returns a
// row even when nothing matches, so the step result needs no check.
std::int64_t countWith(Database& db, const std::string& sql, std::string_view value) {
  Statement stmt = db.prepare(sql);
  stmt.bindText(1, value);
  stmt.step();
  return stmt.columnInt(0);
}

}  // namespace

std::vector<Json> transactionsOfAccount(Database& db, std::string_view accountId) {
  const TableDef& table = tables::transactions;
  Statement stmt = db.prepare("SELECT " + columnList(table) + " FROM " + name(table) +
                              " WHERE account_id = ? ORDER BY rowid");
  stmt.bindText(1, accountId);
  return readRows(stmt, table);
}

std::vector<Json> assetsOfAccountTransactions(Database& db, std::string_view accountId) {
  // Membership is tested with IN rather than a join, so an asset named by several transactions
  // comes back once.
  Statement stmt = db.prepare("SELECT id, type, management_mode, sub_portfolio_id FROM " +
                              name(tables::assets) + " WHERE id IN (SELECT asset_id FROM " +
                              name(tables::transactions) + " WHERE account_id = ?) ORDER BY rowid");
  stmt.bindText(1, accountId);
  std::vector<Json> rows;
  while (stmt.step()) {
    // Column numbers follow the SELECT list above; a NULL stays a JSON null instead of turning
    // into an empty string.
    const auto text = [&](int column) -> Json {
      return stmt.isNull(column) ? Json(nullptr) : Json(stmt.columnText(column));
    };
    rows.push_back(Json{{"id", text(0)},
                        {"type", text(1)},
                        {"managementMode", text(2)},
                        {"subPortfolioId", text(3)}});
  }
  return rows;
}

std::int64_t countTransactionsOfAccount(Database& db, std::string_view accountId) {
  return countWith(db,
                   "SELECT COUNT(*) FROM " + name(tables::transactions) + " WHERE account_id = ?",
                   accountId);
}

std::int64_t countTransactionsOnExistingAccounts(Database& db) {
  Statement stmt =
      db.prepare("SELECT COUNT(*) FROM " + name(tables::transactions) +
                 " WHERE account_id IN (SELECT id FROM " + name(tables::accounts) + ")");
  stmt.step();
  return stmt.columnInt(0);
}

std::map<std::string, std::int64_t> firstTransactionByAsset(Database& db) {
  // Grouping yields one row per asset, so emplace meets no duplicate key. Cash movements without
  // an asset are filtered out.
  Statement stmt =
      db.prepare("SELECT asset_id, MIN(date) FROM " + std::string(tables::transactions.sqlName) +
                 " WHERE asset_id IS NOT NULL AND date IS NOT NULL GROUP BY asset_id");
  std::map<std::string, std::int64_t> out;
  while (stmt.step()) out.emplace(stmt.columnText(0), stmt.columnInt(1));
  return out;
}

}  // namespace kwintar::db

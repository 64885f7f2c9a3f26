// Purchases and linked deposits in the transactions table; every value a bound parameter.
#include "db/funding.h"

#include <algorithm>

#include "db/portfolio_rows.h"
#include "db/schema.h"

namespace kwintar::db {

namespace {

// Reads and changes purchases and the DEPOSIT rows that point at them through funded_tx_id. Table
// names and column lists come from the schema, while ids and times are bound. Functions that take
// a list of purchase ids prepare one statement and run it once per id. No transaction is opened
// here, so a caller that needs several of these changes to succeed or fail together must group
// them itself.
std::string transactionsTable() { return std::string(tables::transactions.sqlName); }

// columnText turns NULL into an empty string, so the null check has to come first to keep the two
// apart.
std::optional<std::string> optionalText(const Statement& stmt, int column) {
  if (stmt.isNull(column)) return std::nullopt;
  return stmt.columnText(column);
}

}  // namespace

std::optional<Json> findTransaction(Database& db, std::string_view id) {
  Statement stmt = db.prepare("SELECT " + columnList(tables::transactions) + " FROM " +
                              transactionsTable() + " WHERE id = ?");
  stmt.bindText(1, id);
  std::vector<Json> rows = readRows(stmt, tables::transactions);
  if (rows.empty()) return std::nullopt;
  return rows.front();
}

std::optional<domain::ScopeAsset> findScopeAsset(Database& db, std::string_view id) {
  Statement stmt = db.prepare("SELECT id, type, management_mode, sub_portfolio_id FROM " +
                              std::string(tables::assets.sqlName) + " WHERE id = ?");
  stmt.bindText(1, id);
  if (!stmt.step()) return std::nullopt;
  // A NULL id, type or management mode becomes empty text; only sub_portfolio_id keeps NULL
  // distinct, as an empty optional.
  return domain::ScopeAsset{optionalText(stmt, 0).value_or(""), optionalText(stmt, 1).value_or(""),
                            optionalText(stmt, 2).value_or(""), optionalText(stmt, 3)};
}

std::vector<domain::ScopeAsset> readScopeAssets(Database& db) {
  Statement stmt = db.prepare("SELECT id, type, management_mode, sub_portfolio_id FROM " +
                              std::string(tables::assets.sqlName) + " ORDER BY rowid");
  std::vector<domain::ScopeAsset> rows;
  while (stmt.step()) {
    rows.push_back({optionalText(stmt, 0).value_or(""), optionalText(stmt, 1).value_or(""),
                    optionalText(stmt, 2).value_or(""), optionalText(stmt, 3)});
  }
  return rows;
}

std::vector<domain::TransactionRow> readAccountCashRows(
    Database& db, std::string_view accountId, const std::optional<std::string>& excludedId) {
  std::vector<domain::TransactionRow> rows = readTransactionsOfAccount(db, accountId);
  if (!excludedId) return rows;
  std::vector<std::string> linked;
  // Linked deposits are looked up by purchase, whatever their account; ids that are not among this
  // account's rows simply match nothing below. Excluding "p1", funded by "d1", turns rows p1, d1,
  // b2 into b2 alone.
  for (const Json& deposit : fundingDepositsOf(db, {*excludedId})) {
    linked.push_back(deposit["id"].get<std::string>());
  }
  std::erase_if(rows, [&](const domain::TransactionRow& t) {
    return t.id == *excludedId || std::find(linked.begin(), linked.end(), t.id) != linked.end();
  });
  return rows;
}

std::vector<Json> fundingDepositsOf(Database& db, const std::vector<std::string>& purchaseIds) {
  std::vector<Json> out;
  // The rowid order holds within one purchase. Across purchases the result follows the order of
  // purchaseIds, and an id listed twice yields its deposits twice.
  Statement stmt =
      db.prepare("SELECT " + columnList(tables::transactions) + " FROM " + transactionsTable() +
                 " WHERE type = 'DEPOSIT' AND funded_tx_id = ? ORDER BY rowid");
  for (const std::string& id : purchaseIds) {
    // A statement that has been stepped must be reset before SQLite accepts new bindings; on the
    // first pass this does nothing.
    stmt.reset();
    stmt.bindText(1, id);
    for (Json& row : readRows(stmt, tables::transactions)) out.push_back(std::move(row));
  }
  return out;
}

std::vector<std::string> fundedPurchaseIds(Database& db, std::string_view accountId) {
  // DISTINCT gives a purchase with two deposits one entry, and the NULL test keeps out deposits
  // without a link, which would otherwise come back as empty ids.
  Statement stmt = db.prepare("SELECT DISTINCT funded_tx_id FROM " + transactionsTable() +
                              " WHERE type = 'DEPOSIT' AND account_id = ? AND funded_tx_id IS "
                              "NOT NULL");
  stmt.bindText(1, accountId);
  std::vector<std::string> ids;
  while (stmt.step()) ids.push_back(stmt.columnText(0));
  return ids;
}

void deleteFundingDeposits(Database& db, const std::vector<std::string>& purchaseIds) {
  Statement stmt = db.prepare("DELETE FROM " + transactionsTable() +
                              " WHERE type = 'DEPOSIT' AND funded_tx_id = ?");
  for (const std::string& id : purchaseIds) {
    stmt.reset();
    stmt.bindText(1, id);
    // One step runs the whole DELETE. An id without deposits removes nothing and is no error.
    stmt.step();
  }
}

void deleteTransaction(Database& db, std::string_view id) {
  // The statement names only the row itself; deposits linked to it are the business of
  // deleteFundingDeposits.
  Statement stmt = db.prepare("DELETE FROM " + transactionsTable() + " WHERE id = ?");
  stmt.bindText(1, id);
  stmt.step();
}

void moveFundingDeposits(Database& db, const std::vector<std::string>& purchaseIds,
                         const std::optional<std::string>& subPortfolioId, std::int64_t now) {
  Statement stmt = db.prepare("UPDATE " + transactionsTable() +
                              " SET sub_portfolio_id = ?, updated_at = ? WHERE type = 'DEPOSIT' "
                              "AND funded_tx_id = ?");
  for (const std::string& id : purchaseIds) {
    stmt.reset();
    // No portfolio is stored as NULL rather than as empty text. Since reset() clears the bindings,
    // all three parameters are bound again on each pass.
    if (subPortfolioId) {
      stmt.bindText(1, *subPortfolioId);
    } else {
      stmt.bindNull(1);
    }
    stmt.bindInt(2, now);
    stmt.bindText(3, id);
    stmt.step();
  }
}

}  // namespace kwintar::db

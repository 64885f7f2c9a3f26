// Backup and import statements: every value bound, table names only from the descriptions.
#include "db/portability_rows.h"

#include "db/table_io.h"

namespace kwintar::db {

namespace {

// Provides the SQL behind backups and transaction imports. One group empties tables or handles the
// part of price_history that belongs to given sources; the other looks up existing assets,
// sub-portfolios and accounts by ticker or name, so that an import can link to their ids. Values
// are bound to placeholders, and text joined into SQL is limited to table and column names from
// the descriptions. Where several rows share a name, the one with the lowest rowid wins
// throughout.
std::string placeholders(std::size_t count) {
  std::string list;
  // A count of 3 gives "?, ?, ?". A count of 0 gives an empty list, and SQLite accepts IN () as
  // matching no row.
  for (std::size_t i = 0; i < count; ++i) list += i ? ", ?" : "?";
  return list;
}

}  // namespace

void deleteAllRows(Database& db, std::span<const TableDef* const> tables) {
  // With foreign keys enforced, the caller has to list referring tables before those they refer
  // to, such as transactions before assets.
  for (const TableDef* table : tables) db.exec("DELETE FROM " + std::string(table->sqlName));
}

std::vector<Json> priceHistoryOfSources(Database& db, std::span<const std::string_view> sources) {
  Statement stmt = db.prepare("SELECT " + columnList(tables::priceHistory) +
                              " FROM price_history WHERE source IN (" +
                              placeholders(sources.size()) + ") ORDER BY ticker, date");
  // SQLite numbers parameters from 1, not 0. The placeholder count and this loop both come from
  // sources, so each placeholder gets its value.
  int index = 1;
  for (std::string_view source : sources) stmt.bindText(index++, source);
  return readRows(stmt, tables::priceHistory);
}

void deletePriceHistoryOfSources(Database& db, std::span<const std::string_view> sources) {
  Statement stmt = db.prepare("DELETE FROM price_history WHERE source IN (" +
                              placeholders(sources.size()) + ")");
  int index = 1;
  for (std::string_view source : sources) stmt.bindText(index++, source);
  // One step carries out the whole DELETE, as it returns no rows.
  stmt.step();
}

std::map<std::string, std::string, std::less<>> assetIdsByTicker(Database& db) {
  std::map<std::string, std::string, std::less<>> ids;
  Statement stmt = db.prepare("SELECT ticker, id FROM assets ORDER BY rowid");
  while (stmt.step()) {
    if (stmt.isNull(0) || stmt.isNull(1)) continue;
    ids.emplace(stmt.columnText(0), stmt.columnText(1));
  }
  return ids;
}

std::optional<Json> assetByTicker(Database& db, std::string_view ticker) {
  Statement stmt = db.prepare(
      "SELECT id, ticker, name, type FROM assets WHERE ticker = ? ORDER BY rowid LIMIT 1");
  stmt.bindText(1, ticker);
  if (!stmt.step()) return std::nullopt;
  Json row = Json::object();
  // The order must match the SELECT list, because the loop pairs each name with the column at the
  // same index.
  const char* names[] = {"id", "ticker", "name", "type"};
  for (int i = 0; i < 4; ++i) {
    row[names[i]] = stmt.isNull(i) ? Json(nullptr) : Json(stmt.columnText(i));
  }
  return row;
}

std::map<std::string, std::string, std::less<>> subPortfolioIdsByName(Database& db) {
  std::map<std::string, std::string, std::less<>> ids;
  Statement stmt = db.prepare("SELECT name, id FROM sub_portfolios ORDER BY rowid");
  while (stmt.step()) {
    if (stmt.isNull(0) || stmt.isNull(1)) continue;
    // emplace leaves an existing entry alone, and rows arrive in rowid order. Two sub-portfolios
    // named "Core" with ids a and then b therefore give a; assigning would give b.
    ids.emplace(stmt.columnText(0), stmt.columnText(1));
  }
  return ids;
}

std::optional<NamedAccount> accountByName(Database& db, std::string_view name) {
  Statement stmt =
      db.prepare("SELECT id, currency FROM accounts WHERE name = ? ORDER BY rowid LIMIT 1");
  stmt.bindText(1, name);
  // A null id counts as not found, since nothing could refer to such an account. A null currency
  // does not; it comes back as an empty string.
  if (!stmt.step() || stmt.isNull(0)) return std::nullopt;
  return NamedAccount{stmt.columnText(0), stmt.isNull(1) ? std::string() : stmt.columnText(1)};
}

bool hasTransactions(Database& db) {
  Statement stmt = db.prepare("SELECT EXISTS (SELECT 1 FROM transactions)");
  // EXISTS can stop at the first transaction, so the cost does not grow with the table as a count
  // would.
  return stmt.step() && stmt.columnInt(0) != 0;
}

}  // namespace kwintar::db

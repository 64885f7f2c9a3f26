// The SQL of the Asset Hub.
#include "db/asset_hub_rows.h"

#include "db/schema.h"
#include "db/table_io.h"

namespace kwintar::db {

namespace {

// The rank of a price-history source as the ranked writer orders them.
std::string rankSql(const std::string& column) {
  // The numbers serve only for comparison: 'manual' against 'import' is 5 > 4, and an unlisted or
  // NULL source ranks 0. The column name is pasted into the SQL as it stands, so it has to be a
  // fixed name and never a value.
  return "(CASE " + column +
         " WHEN 'manual' THEN 5 WHEN 'import' THEN 4 WHEN 'sheet' THEN 3 WHEN 'sync' THEN 2 "
         "WHEN 'forward' THEN 1 ELSE 0 END)";
}

// Binds the texts to the placeholders from left to right, starting at 1 as SQLite does. The list
// must follow the order of the question marks and match their number, because a placeholder left
// unbound counts as NULL.
void run(Database& db, const std::string& sql, std::initializer_list<std::string_view> texts) {
  Statement stmt = db.prepare(sql);
  int index = 1;
  for (std::string_view text : texts) stmt.bindText(index++, text);
  stmt.step();
}

}  // namespace

std::optional<Json> findAssetRow(Database& db, std::string_view id) {
  Statement stmt = db.prepare("SELECT " + columnList(tables::assets) + " FROM assets WHERE id = ?");
  stmt.bindText(1, id);
  std::vector<Json> rows = readRows(stmt, tables::assets);
  if (rows.empty()) return std::nullopt;
  return rows.front();
}

bool tickerTakenByOther(Database& db, std::string_view ticker, std::string_view exceptId) {
  Statement stmt = db.prepare("SELECT 1 FROM assets WHERE ticker = ? AND id <> ? LIMIT 1");
  stmt.bindText(1, ticker);
  stmt.bindText(2, exceptId);
  return stmt.step();
}

void updateAssetRow(Database& db, std::string_view id, const Json& changes) {
  updateRowById(db, tables::assets, id, changes);
}

std::vector<Json> transactionsOfAsset(Database& db, std::string_view assetId) {
  // The rowid settles equal dates, so transactions of one day keep a stable order.
  Statement stmt = db.prepare("SELECT " + columnList(tables::transactions) +
                              " FROM transactions WHERE asset_id = ? ORDER BY date DESC, rowid");
  stmt.bindText(1, assetId);
  return readRows(stmt, tables::transactions);
}

void updateTransactionRow(Database& db, std::string_view id, const Json& changes) {
  updateRowById(db, tables::transactions, id, changes);
}

// Each table takes two steps: the update skips rows that would break a unique key, and the delete
// then clears what was left under the old ticker. The two tickers must differ, since with equal
// ones the delete would remove the very rows the update had kept.
void renameTickerReferences(Database& db, std::string_view from, std::string_view to) {
  run(db, "UPDATE OR IGNORE rebalancing_targets SET ticker = ? WHERE ticker = ?", {to, from});
  run(db, "DELETE FROM rebalancing_targets WHERE ticker = ?", {from});
  run(db, "UPDATE OR IGNORE rebalancing_availability SET ticker = ? WHERE ticker = ?", {to, from});
  run(db, "DELETE FROM rebalancing_availability WHERE ticker = ?", {from});
}

void deletePriceStatusOf(Database& db, std::string_view ticker) {
  run(db, "DELETE FROM price_status WHERE ticker = ?", {ticker});
}

void moveTickerHistory(Database& db, std::string_view from, std::string_view to) {
  // Copies first and deletes afterwards, so the old rows are still there to read. On a shared date
  // an 'import' close (4) replaces a 'sync' one (2), but not another 'import', since 4 > 4 is
  // false.
  run(db,
      "INSERT INTO price_history (ticker, date, close, currency, source, low, high) "
      "SELECT ?, date, close, currency, source, low, high FROM price_history "
      "WHERE ticker = ? AND source IN ('import', 'forward', 'manual') AND true "
      "ON CONFLICT (ticker, date) DO UPDATE SET close = excluded.close, "
      "currency = excluded.currency, source = excluded.source, low = excluded.low, "
      "high = excluded.high WHERE " +
          rankSql("excluded.source") + " > " + rankSql("price_history.source"),
      {to, from});
  // Removes the old closes whether they were copied or lost to a higher rank. Closes from other
  // sources, such as 'sync' and 'sheet', are neither copied nor deleted and stay under the old
  // ticker. As with the renaming above, equal tickers would lose the rows.
  run(db,
      "DELETE FROM price_history WHERE ticker = ? AND source IN ('import', 'forward', 'manual')",
      {from});
  run(db, "UPDATE OR IGNORE market_cache SET ticker = ? WHERE ticker = ?", {to, from});
  run(db, "DELETE FROM market_cache WHERE ticker = ?", {from});
  const std::string oldKey = "PX:" + std::string(from);
  const std::string newKey = "PX:" + std::string(to);
  // The NOT EXISTS test keeps a coverage row that the new key already has. After a successful
  // rename the delete below finds nothing; otherwise it drops the old row.
  run(db,
      "UPDATE history_sync SET series_key = ? WHERE series_key = ? AND NOT EXISTS "
      "(SELECT 1 FROM history_sync WHERE series_key = ?)",
      {newKey, oldKey, newKey});
  run(db, "DELETE FROM history_sync WHERE series_key = ?", {oldKey});
}

std::int64_t countAssetTransactionsOnAccount(Database& db, std::string_view assetId,
                                             std::string_view accountId) {
  Statement stmt =
      db.prepare("SELECT COUNT(*) FROM transactions WHERE asset_id = ? AND account_id = ?");
  stmt.bindText(1, assetId);
  stmt.bindText(2, accountId);
  // COUNT without GROUP BY yields one row even when nothing matches, so the step's result needs no
  // check.
  stmt.step();
  return stmt.columnInt(0);
}

void moveAssetTransactions(Database& db, std::string_view assetId, std::string_view from,
                           std::string_view to, std::int64_t now) {
  // The deposits have to move before the purchases: the subquery finds the BUY rows by their old
  // account and would match none once they had moved. Funding deposits booked on a different
  // account stay where they are.
  Statement deposits = db.prepare(
      "UPDATE transactions SET account_id = ?, updated_at = ? WHERE type = 'DEPOSIT' AND "
      "account_id = ? AND funded_tx_id IN (SELECT id FROM transactions WHERE asset_id = ? AND "
      "account_id = ? AND type = 'BUY')");
  deposits.bindText(1, to);
  deposits.bindInt(2, now);
  deposits.bindText(3, from);
  deposits.bindText(4, assetId);
  deposits.bindText(5, from);
  deposits.step();
  Statement rows = db.prepare(
      "UPDATE transactions SET account_id = ?, updated_at = ? WHERE asset_id = ? AND "
      "account_id = ?");
  rows.bindText(1, to);
  rows.bindInt(2, now);
  rows.bindText(3, assetId);
  rows.bindText(4, from);
  rows.step();
}

}  // namespace kwintar::db

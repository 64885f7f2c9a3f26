// The transactions table's row writer and its two narrow reads.
#include "db/transaction_rows.h"

#include <sqlite3.h>

#include <cmath>

#include "db/portfolio_rows.h"
#include "db/schema.h"
#include "db/table_io.h"

namespace kwintar::db {

namespace {

// Converts transactions between the typed row and JSON under program names, inserts them, and runs
// two reads that fetch only a few columns. The way in from JSON goes through small typed getters
// built on stored, which raise a data error naming the SQL column and the row id. The way out goes
// through transactionRowJson, whose keys insertTransaction matches to the table's columns. The two
// narrow reads skip JSON and fill their structs straight from the statement.
Json optionalJson(const std::optional<std::string>& text) {
  return text ? Json(*text) : Json(nullptr);
}

// Used while an error is being built, so it must not fail itself: a missing or non-text id gives
// an empty text, also when the id is the faulty field.
std::string rowId(const Json& row) {
  const auto it = row.find("id");
  return it != row.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// A missing key and a null are the same error here. The result refers into row, so row must
// outlive it.
const Json& stored(const Json& row, const char* key, const char* column) {
  const auto it = row.find(key);
  if (it == row.end() || it->is_null()) throw dataError("transactions", column, rowId(row));
  return *it;
}

std::string textOf(const Json& row, const char* key, const char* column) {
  const Json& value = stored(row, key, column);
  if (!value.is_string()) throw dataError("transactions", column, rowId(row));
  return value.get<std::string>();
}

// Absent and null both give no value, but a value of another type is still an error and is not
// dropped.
std::optional<std::string> optionalTextOf(const Json& row, const char* key, const char* column) {
  const auto it = row.find(key);
  if (it == row.end() || it->is_null()) return std::nullopt;
  if (!it->is_string()) throw dataError("transactions", column, rowId(row));
  return it->get<std::string>();
}

// Whole JSON numbers are accepted as well, so a quantity of 5 reads as 5.0.
double realOf(const Json& row, const char* key, const char* column) {
  const Json& value = stored(row, key, column);
  if (!value.is_number()) throw dataError("transactions", column, rowId(row));
  return value.get<double>();
}

// Stricter than realOf: 5.0 is refused although it is whole, because its JSON type is floating
// point.
std::int64_t integerOf(const Json& row, const char* key, const char* column) {
  const Json& value = stored(row, key, column);
  if (!value.is_number_integer()) throw dataError("transactions", column, rowId(row));
  return value.get<std::int64_t>();
}

}  // namespace

// Empty optional fields are written as null and not left out, so a lookup by column name finds a
// key for each of them.
Json transactionRowJson(const TransactionRow& row) {
  return Json{{"id", row.id},
              {"assetId", row.assetId},
              {"accountId", row.accountId},
              {"type", row.type},
              {"date", row.date},
              {"quantity", row.quantity},
              {"price", row.price},
              {"currency", row.currency},
              {"fxRate", row.fxRate},
              {"fee", row.fee},
              {"notes", optionalJson(row.notes)},
              {"createdAt", row.createdAt},
              {"updatedAt", row.updatedAt},
              {"subPortfolioId", optionalJson(row.subPortfolioId)},
              {"fundedTxId", optionalJson(row.fundedTxId)}};
}

// Fields are checked in turn and the first bad one throws, so no half-filled row is returned.
TransactionRow transactionRowFromJson(const Json& row) {
  TransactionRow t;
  t.id = textOf(row, "id", "id");
  t.assetId = textOf(row, "assetId", "asset_id");
  t.accountId = textOf(row, "accountId", "account_id");
  t.type = textOf(row, "type", "type");
  t.date = integerOf(row, "date", "date");
  t.quantity = realOf(row, "quantity", "quantity");
  t.price = realOf(row, "price", "price");
  t.currency = textOf(row, "currency", "currency");
  t.fxRate = realOf(row, "fxRate", "fx_rate");
  t.fee = realOf(row, "fee", "fee");
  t.notes = optionalTextOf(row, "notes", "notes");
  t.createdAt = integerOf(row, "createdAt", "created_at");
  t.updatedAt = integerOf(row, "updatedAt", "updated_at");
  t.subPortfolioId = optionalTextOf(row, "subPortfolioId", "sub_portfolio_id");
  t.fundedTxId = optionalTextOf(row, "fundedTxId", "funded_tx_id");
  return t;
}

// Unlike insertRow this fills in no defaults: the id, both timestamps, the currency and the fee go
// in exactly as the row holds them, so the caller sets them all.
void insertTransaction(Database& db, const TransactionRow& row) {
  std::string sql = "INSERT INTO " + std::string(tables::transactions.sqlName) + " (" +
                    columnList(tables::transactions) + ") VALUES (";
  for (std::size_t i = 0; i < tables::transactions.columns.size(); ++i) sql += i ? ", ?" : "?";
  Statement stmt = db.prepare(sql + ")");
  const Json values = transactionRowJson(row);
  int index = 1;
  for (const ColumnDef& column : tables::transactions.columns) {
    // operator[] on a const JSON object requires the key to exist, so every column needs its entry
    // in transactionRowJson.
    bindValue(stmt, index++, column, values[std::string(column.programName)]);
  }
  stmt.step();
}

std::vector<TransactionCurrencyRow> readTransactionCurrencies(Database& db) {
  // The left join keeps a transaction whose account row is missing. There is no ORDER BY, so
  // callers cannot rely on the row order.
  Statement stmt = db.prepare(
      "SELECT t.date, t.currency, a.currency, a.type FROM transactions t "
      "LEFT JOIN accounts a ON a.id = t.account_id");
  std::vector<TransactionCurrencyRow> rows;
  while (stmt.step()) {
    TransactionCurrencyRow row;
    row.date = stmt.columnInt(0);
    row.currency = stmt.columnText(1);
    // Stays unset both when no account matched and when the account's own currency is NULL.
    if (!stmt.isNull(2)) row.accountCurrency = stmt.columnText(2);
    if (!stmt.isNull(3)) row.accountType = stmt.columnText(3);
    rows.push_back(std::move(row));
  }
  return rows;
}

std::vector<AssetUnitsRow> readAssetUnitRows(Database& db) {
  // Only types that bear on units are read; a DIVIDEND or DEPOSIT row is left out, as is any row
  // without an asset.
  Statement stmt = db.prepare(
      "SELECT id, asset_id, type, quantity FROM transactions WHERE asset_id IS NOT NULL AND "
      "type IN ('BUY', 'SELL', 'PRICE_ADJUSTMENT')");
  std::vector<AssetUnitsRow> rows;
  while (stmt.step()) {
    const int kind = stmt.columnType(3);
    // The storage type is checked first because SQLite would convert a text such as "12abc" to 12
    // without an error. A REAL cell can also hold an infinity, which the second test refuses.
    if ((kind != SQLITE_FLOAT && kind != SQLITE_INTEGER) || !std::isfinite(stmt.columnReal(3))) {
      throw dataError("transactions", "quantity", stmt.isNull(0) ? "" : stmt.columnText(0));
    }
    rows.push_back(
        {stmt.columnText(1), stmt.columnText(2), domain::Decimal::fromDouble(stmt.columnReal(3))});
  }
  return rows;
}

}  // namespace kwintar::db

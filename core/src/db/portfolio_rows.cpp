// Portfolio rows read column by column into domain records.
#include "db/portfolio_rows.h"

#include <cmath>

#include "db/schema.h"
#include "domain/classification.h"
#include "domain/json_text.h"
#include "domain/money.h"

namespace kwintar::db {

namespace {

using domain::Decimal;

// Turns stored accounts, assets, transactions and cached rates into domain records. Small helpers
// read single columns by type, and most readers build on them; the transaction readers also share
// one column list and one row function and differ in filter and order. Values that calculations
// depend on, such as amounts, dates and account currencies, raise a DataError naming table, column
// and row, while optional details fall back to defaults. readPortfolioRows joins the three main
// reads and keeps the result in the Database for later calls.
std::string tableName(const TableDef& table) { return std::string(table.sqlName); }

// Keeps null apart from an empty string; text below merges the two and is for fields where the
// difference does not matter.
std::optional<std::string> optionalText(const Statement& stmt, int column) {
  if (stmt.isNull(column)) return std::nullopt;
  return stmt.columnText(column);
}

std::string text(const Statement& stmt, int column) {
  return stmt.isNull(column) ? std::string() : stmt.columnText(column);
}

// A REAL column as an exact decimal of its shortest round-trip text; NULL gives nothing.
std::optional<Decimal> realValue(const Statement& stmt, int column, std::string_view table,
                                 std::string_view name, std::string_view id) {
  switch (stmt.columnType(column)) {
    case 5:  // SQLITE_NULL
      return std::nullopt;
    case 1:  // SQLITE_INTEGER
      return Decimal(stmt.columnInt(column));
    case 2: {  // SQLITE_FLOAT
      const double value = stmt.columnReal(column);
      if (!std::isfinite(value)) throw dataError(table, name, id);
      // Going through the shortest text keeps a stored 0.1 as exactly 0.1 rather than the long
      // binary expansion of the double.
      return Decimal::fromDouble(value);
    }
    default:
      // Text and blobs end here, so a number stored as text is an error and is not parsed.
      throw dataError(table, name, id);
  }
}

// Unlike realValue it has no result for null, so null is an error here as well. The id only serves
// the message.
std::int64_t integerValue(const Statement& stmt, int column, std::string_view table,
                          std::string_view name, std::string_view id) {
  if (stmt.columnType(column) != 1) throw dataError(table, name, id);
  return stmt.columnInt(column);
}

// readTransactionRow reads these by position, 0 for id up to 10 for sub_portfolio_id. Inserting or
// moving a name means changing the indexes there.
constexpr const char* kTransactionColumns =
    "id, asset_id, account_id, type, date, quantity, price, currency, fx_rate, fee, "
    "sub_portfolio_id";

// Fills `t` in place: a large portfolio would otherwise move every row once more.
void readTransactionRow(const Statement& stmt, bool amounts, domain::TransactionRow& t) {
  // The id is read first because the checks below put it in their errors.
  t.id = text(stmt, 0);
  t.assetId = text(stmt, 1);
  t.accountId = text(stmt, 2);
  t.type = text(stmt, 3);
  t.date = integerValue(stmt, 4, "transactions", "date", t.id);
  t.currency = text(stmt, 7);
  t.subPortfolioId = optionalText(stmt, 10);
  // Without amounts, the quantity, price, rate and fee keep their initial values and their columns
  // are not checked, so damage in them cannot stop such a read.
  if (!amounts) return;
  // A null quantity or price becomes zero, whereas a null rate or fee stays empty below, so that
  // later code can tell "not given" from zero.
  t.quantity = realValue(stmt, 5, "transactions", "quantity", t.id).value_or(Decimal());
  t.price = realValue(stmt, 6, "transactions", "price", t.id).value_or(Decimal());
  t.fxRate = realValue(stmt, 8, "transactions", "fx_rate", t.id);
  t.fee = realValue(stmt, 9, "transactions", "fee", t.id);
}

// `expected` rows are made room for at once (the count of the table for a full read).
std::vector<domain::TransactionRow> readTransactions(Statement& stmt, bool amounts = true,
                                                     std::size_t expected = 0) {
  std::vector<domain::TransactionRow> rows;
  // Avoids repeated growth and moving of rows during a full read. It is only a hint: with 0 or a
  // count that is too low the vector grows as usual.
  rows.reserve(expected);
  while (stmt.step()) readTransactionRow(stmt, amounts, rows.emplace_back());
  return rows;
}

std::size_t transactionCount(Database& db) {
  Statement stmt = db.prepare("SELECT count(*) FROM " + tableName(tables::transactions));
  // The condition covers both tests, so a failed step or an unexpected type gives 0, which merely
  // loses the reservation.
  return stmt.step() && stmt.columnType(0) == 1 ? static_cast<std::size_t>(stmt.columnInt(0)) : 0;
}

}  // namespace

// Builds the error without throwing it, so call sites write the throw themselves. A damaged fee in
// row t1 gives: Stored value of transactions.fee in row "t1" cannot be read. The same three parts
// go into the JSON details for code that needs them separately.
CoreError dataError(std::string_view table, std::string_view column, std::string_view id) {
  return CoreError("DataError",
                   "Stored value of " + std::string(table) + "." + std::string(column) +
                       " in row \"" + std::string(id) + "\" cannot be read",
                   Json{{"table", table}, {"column", column}, {"id", id}});
}

std::vector<domain::AccountRow> readAccountsByName(Database& db) {
  // The column order fixes the indexes used below. rowid settles equal names, so the order stays
  // the same between reads.
  Statement stmt = db.prepare(
      "SELECT id, name, institution, type, currency, sub_portfolio_id, ikze_business, oki_limit, "
      "created_at, updated_at FROM " +
      tableName(tables::accounts) + " ORDER BY name, rowid");
  std::vector<domain::AccountRow> rows;
  while (stmt.step()) {
    domain::AccountRow a;
    a.id = text(stmt, 0);
    a.name = text(stmt, 1);
    a.institution = text(stmt, 2);
    a.type = text(stmt, 3);
    a.currency = text(stmt, 4);
    a.subPortfolioId = optionalText(stmt, 5);
    // Any value that is not a non-zero integer reads as false; a damaged flag does not stop the
    // load.
    a.ikzeBusiness = stmt.columnType(6) == 1 && stmt.columnInt(6) != 0;
    a.okiLimit = optionalText(stmt, 7);
    // A creation or update time that is not an integer becomes 0 rather than an error, in contrast
    // to a transaction's date.
    a.createdAt = stmt.columnType(8) == 1 ? stmt.columnInt(8) : 0;
    a.updatedAt = stmt.columnType(9) == 1 ? stmt.columnInt(9) : 0;
    // Cash rules build Money in the account currency: a damaged code stops here, named.
    if (!domain::isCurrencyCode(a.currency)) throw dataError("accounts", "currency", a.id);
    rows.push_back(std::move(a));
  }
  return rows;
}

std::vector<domain::NetWorthAsset> readNetWorthAssets(Database& db) {
  Statement stmt =
      db.prepare("SELECT id, ticker, type, management_mode, sub_portfolio_id, metadata FROM " +
                 tableName(tables::assets) + " ORDER BY ticker, rowid");
  std::vector<domain::NetWorthAsset> rows;
  while (stmt.step()) {
    domain::NetWorthAsset asset;
    asset.valuation.id = text(stmt, 0);
    asset.valuation.ticker = text(stmt, 1);
    asset.valuation.type = text(stmt, 2);
    asset.managementMode = text(stmt, 3);
    asset.subPortfolioId = optionalText(stmt, 4);
    if (!stmt.isNull(5)) {
      // Metadata is optional detail: text that does not parse, or is not an object, leaves the
      // defaults in place and the asset is still returned.
      const domain::ParsedJsonText metadata = domain::parseJsonText(stmt.columnText(5));
      if (metadata.problem == domain::JsonTextProblem::kNone && metadata.value.is_object()) {
        const Json& m = metadata.value;
        // Only a JSON true or false counts; the text "true" or the number 1 is ignored.
        if (const auto it = m.find("isManual"); it != m.end() && it->is_boolean()) {
          asset.isManual = it->get<bool>();
        }
        // The type test must precede get, which would throw on a value that is not a string. An
        // invalid code is skipped, so it cannot reach Money later.
        if (const auto it = m.find("currency");
            it != m.end() && it->is_string() && domain::isCurrencyCode(it->get<std::string>())) {
          asset.valuation.currency = it->get<std::string>();
        }
        if (const auto dims = m.find("dimensions"); dims != m.end() && dims->is_object()) {
          // Position i in dimensions belongs to key i of DIMENSION_KEYS. A missing or non-text key
          // leaves its slot untouched and does not shift the others.
          for (std::size_t i = 0; i < domain::DIMENSION_KEYS.size(); ++i) {
            const auto it = dims->find(std::string(domain::DIMENSION_KEYS[i]));
            if (it != dims->end() && it->is_string()) {
              asset.valuation.dimensions[i] = it->get<std::string>();
            }
          }
        }
      }
    }
    rows.push_back(std::move(asset));
  }
  return rows;
}

std::vector<domain::TransactionRow> readTransactionsNewestFirst(Database& db) {
  // Transactions with the same date come in rowid order, so within one date the lower rowid is
  // first although dates run backwards.
  Statement stmt = db.prepare(std::string("SELECT ") + kTransactionColumns + " FROM " +
                              tableName(tables::transactions) + " ORDER BY date DESC, rowid");
  return readTransactions(stmt, true, transactionCount(db));
}

// Reads only what is needed to place a transaction: ids, type, date, currency and sub-portfolio.
// There is no ORDER BY, so callers must not rely on the order.
std::vector<domain::TransactionRow> readTransactionScopes(Database& db) {
  Statement stmt = db.prepare(std::string("SELECT ") + kTransactionColumns + " FROM " +
                              tableName(tables::transactions));
  return readTransactions(stmt, false);
}

std::shared_ptr<const PortfolioRows> readPortfolioRows(Database& db) {
  // A hit returns the shared rows without touching the tables. They are const because several
  // callers may hold the same object.
  if (std::shared_ptr<const PortfolioRows> cached = db.cachedPortfolioRows()) return cached;
  auto rows = std::make_shared<const PortfolioRows>(PortfolioRows{
      readAccountsByName(db), readNetWorthAssets(db), readTransactionsNewestFirst(db)});
  // Reached only when all three reads succeed; if one throws, nothing is cached and the next call
  // reads again.
  db.cachePortfolioRows(rows);
  return rows;
}

// Rows come in rowid order, not by date, and an unknown account gives an empty list. Amounts are
// read, so a damaged one throws.
std::vector<domain::TransactionRow> readTransactionsOfAccount(Database& db,
                                                              std::string_view accountId) {
  Statement stmt =
      db.prepare(std::string("SELECT ") + kTransactionColumns + " FROM " +
                 tableName(tables::transactions) + " WHERE account_id = ? ORDER BY rowid");
  stmt.bindText(1, accountId);
  return readTransactions(stmt);
}

// Works as readTransactionsOfAccount does, but selects by asset and so can span several accounts.
std::vector<domain::TransactionRow> readTransactionsOfAsset(Database& db,
                                                            std::string_view assetId) {
  Statement stmt =
      db.prepare(std::string("SELECT ") + kTransactionColumns + " FROM " +
                 tableName(tables::transactions) + " WHERE asset_id = ? ORDER BY rowid");
  stmt.bindText(1, assetId);
  return readTransactions(stmt);
}

std::vector<FxCacheRow> readFxCacheRows(Database& db) {
  // The suffix is compared in code: LIKE would treat "_" and "%" in tickers as patterns.
  Statement stmt = db.prepare("SELECT ticker, price, timestamp FROM " +
                              tableName(tables::marketCache) + " ORDER BY rowid");
  constexpr std::string_view kSuffix = "PLN=X";
  std::vector<FxCacheRow> rows;
  while (stmt.step()) {
    const std::string ticker = text(stmt, 0);
    // Leaves out asset prices and rates into other currencies. Unlike LIKE, this comparison also
    // respects case.
    if (ticker.size() < kSuffix.size() || !ticker.ends_with(kSuffix)) continue;
    const std::optional<Decimal> rate = realValue(stmt, 1, "market_cache", "price", ticker);
    // A null price is skipped before the timestamp is checked, so such a row raises no error even
    // if its timestamp is damaged.
    if (!rate) continue;
    const std::int64_t timestamp = integerValue(stmt, 2, "market_cache", "timestamp", ticker);
    // Cuts the suffix off to leave the currency: "USDPLN=X" has 8 characters, less 5 gives "USD".
    // A ticker that is just the suffix gives an empty currency.
    rows.push_back({ticker.substr(0, ticker.size() - kSuffix.size()), *rate, timestamp});
  }
  return rows;
}

}  // namespace kwintar::db

// Market cache rows.
#include "db/market_cache.h"

#include <string>

#include "db/schema.h"

namespace kwintar::db {

// Keeps one market_cache row per ticker and answers narrow look-ups on it. Writes come in two
// kinds: this one replaces the whole row, while the upserts below change only price, currency and
// timestamp and leave as_of_date and source as they were. Exchange rates share the table with
// asset prices and are recognised only by a key ending in "=X". The table's primary key on ticker
// is what makes both kinds of write hit the existing row.
void putMarketCache(Database& db, const CachedPrice& price) {
  // REPLACE deletes the old row and inserts a new one, so columns not listed would fall back to
  // their defaults, and the row's place in rowid order can change.
  Statement stmt = db.prepare("INSERT OR REPLACE INTO " + std::string(tables::marketCache.sqlName) +
                              " (ticker, price, currency, timestamp, as_of_date, source)"
                              " VALUES (?, ?, ?, ?, ?, ?)");
  stmt.bindText(1, price.ticker);
  stmt.bindReal(2, price.price);
  stmt.bindText(3, price.currency);
  stmt.bindInt(4, price.timestamp);
  stmt.bindText(5, price.asOfDate);
  stmt.bindText(6, price.source);
  stmt.step();
}

namespace {

std::string tableName() { return std::string(tables::marketCache.sqlName); }

}  // namespace

std::optional<CachedValue> readCachedValue(Database& db, std::string_view ticker) {
  Statement stmt = db.prepare("SELECT price, timestamp FROM " + tableName() + " WHERE ticker = ?");
  stmt.bindText(1, ticker);
  // The step must come first: columns can be read only once it has produced a row.
  if (!stmt.step() || stmt.isNull(0) || stmt.isNull(1)) return std::nullopt;
  return CachedValue{stmt.columnReal(0), stmt.columnInt(1)};
}

std::optional<std::string> cachedCurrency(Database& db, std::string_view ticker) {
  Statement stmt = db.prepare("SELECT currency FROM " + tableName() + " WHERE ticker = ?");
  stmt.bindText(1, ticker);
  // An empty currency counts as none, so a returned value has at least one character.
  if (!stmt.step() || stmt.isNull(0) || stmt.columnText(0).empty()) return std::nullopt;
  return stmt.columnText(0);
}

std::map<std::string, std::string, std::less<>> readCachedAsOfDates(Database& db) {
  std::map<std::string, std::string, std::less<>> out;
  Statement stmt = db.prepare("SELECT ticker, as_of_date FROM " + tableName() +
                              " WHERE ticker IS NOT NULL AND as_of_date IS NOT NULL");
  while (stmt.step()) out[stmt.columnText(0)] = stmt.columnText(1);
  return out;
}

// The conflict branch updates the row in place, so unlike putMarketCache it keeps the rowid as
// well as the unlisted columns. A new ticker gets null in as_of_date and source.
void upsertCachedPrice(Database& db, std::string_view ticker, double price,
                       std::string_view currency, std::int64_t timestamp) {
  Statement stmt = db.prepare("INSERT INTO " + tableName() +
                              " (ticker, price, currency, timestamp) VALUES (?, ?, ?, ?) "
                              "ON CONFLICT (ticker) DO UPDATE SET price = excluded.price, "
                              "currency = excluded.currency, timestamp = excluded.timestamp");
  stmt.bindText(1, ticker);
  stmt.bindReal(2, price);
  stmt.bindText(3, currency);
  stmt.bindInt(4, timestamp);
  stmt.step();
}

// The currency is fixed to PLN in both the insert and the update branch, so a row that held
// another currency under this key is corrected too.
void putCachedRate(Database& db, std::string_view key, double rate, std::int64_t timestamp) {
  Statement stmt = db.prepare("INSERT INTO " + tableName() +
                              " (ticker, price, currency, timestamp) VALUES (?, ?, 'PLN', ?) "
                              "ON CONFLICT (ticker) DO UPDATE SET price = excluded.price, "
                              "currency = 'PLN', timestamp = excluded.timestamp");
  stmt.bindText(1, key);
  stmt.bindReal(2, rate);
  stmt.bindInt(3, timestamp);
  stmt.step();
}

std::vector<CachedRateRow> readCachedRates(Database& db) {
  // The percent sign stands for any prefix, so "USDPLN=X" matches and "USDPLN" does not. LIKE
  // ignores ASCII case by default in SQLite.
  Statement stmt = db.prepare("SELECT ticker, price, timestamp FROM " + tableName() +
                              " WHERE ticker LIKE '%=X' ORDER BY timestamp DESC");
  std::vector<CachedRateRow> rows;
  while (stmt.step()) rows.push_back({stmt.columnText(0), stmt.columnReal(1), stmt.columnInt(2)});
  return rows;
}

void deleteCachedRates(Database& db) {
  // The pattern must stay the same as in readCachedRates, so that the rows listed there are the
  // rows removed here.
  db.exec("DELETE FROM " + tableName() + " WHERE ticker LIKE '%=X'");
}

}  // namespace kwintar::db

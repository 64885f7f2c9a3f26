// Stored closes and cached latest prices for the history index.
#include "db/performance_rows.h"

#include <cmath>

#include "db/schema.h"

namespace kwintar::db {

namespace {

// Loads price_history and market_cache whole for the history index, checking the stored type of
// each value because SQLite columns can hold other types than declared. A row whose key fields or
// number cannot be used is left out and the read goes on, unlike the portfolio readers, which
// throw. Both readers share finiteNumber and text for these checks and return rows in rowid order.
constexpr int kInteger = 1;  // SQLITE_INTEGER
constexpr int kFloat = 2;    // SQLITE_FLOAT
constexpr int kText = 3;     // SQLITE_TEXT

// A stored number as a finite double; text, null or an infinity gives nothing.
std::optional<double> finiteNumber(const Statement& stmt, int column) {
  const int type = stmt.columnType(column);
  // Whole numbers count as valid too; beyond 2 to the power of 53 the conversion to double may
  // round.
  if (type == kInteger) return static_cast<double>(stmt.columnInt(column));
  if (type != kFloat) return std::nullopt;
  const double value = stmt.columnReal(column);
  if (!std::isfinite(value)) return std::nullopt;
  return value;
}

// Anything but text becomes an empty string, so a damaged currency does not cost the row: callers
// must expect an empty currency.
std::string text(const Statement& stmt, int column) {
  return stmt.columnType(column) == kText ? stmt.columnText(column) : std::string();
}

}  // namespace

std::vector<StoredClose> readStoredCloses(Database& db) {
  Statement stmt = db.prepare("SELECT ticker, date, close, currency FROM " +
                              std::string(tables::priceHistory.sqlName) + " ORDER BY rowid");
  std::vector<StoredClose> rows;
  while (stmt.step()) {
    const std::optional<double> close = finiteNumber(stmt, 2);
    // The close is tested before it is dereferenced below. Ticker and date must both be text,
    // since together they identify the close.
    if (!close || stmt.columnType(0) != kText || stmt.columnType(1) != kText) continue;
    rows.push_back({stmt.columnText(0), stmt.columnText(1), *close, text(stmt, 3)});
  }
  return rows;
}

std::vector<CachedLatest> readCachedLatest(Database& db) {
  Statement stmt = db.prepare("SELECT ticker, price, currency, timestamp, as_of_date FROM " +
                              std::string(tables::marketCache.sqlName) + " ORDER BY rowid");
  std::vector<CachedLatest> rows;
  while (stmt.step()) {
    const std::optional<double> price = finiteNumber(stmt, 1);
    // The timestamp must be a true integer; a row with null or text there is dropped, as its age
    // would be unknown.
    if (!price || stmt.columnType(0) != kText || stmt.columnType(3) != kInteger) continue;
    CachedLatest row{stmt.columnText(0), *price, text(stmt, 2), stmt.columnInt(3), std::nullopt};
    // Stays empty for null or any other type, so a missing as-of date is distinct from an empty
    // one.
    if (stmt.columnType(4) == kText) row.asOfDate = stmt.columnText(4);
    rows.push_back(std::move(row));
  }
  return rows;
}

}  // namespace kwintar::db

// Counts for the start guide.
#include "db/guide_rows.h"

#include <string>

#include "db/schema.h"

namespace kwintar::db {

namespace {

// Answers the start guide's questions with COUNT and EXISTS queries, run through one helper that
// reads the first column of the first row. Such a query yields exactly one row even when nothing
// matches, so the helper's zero for a missing row is only a fallback.
std::int64_t count(Statement& stmt) { return stmt.step() ? stmt.columnInt(0) : 0; }

}  // namespace

std::int64_t countTransactions(Database& db) {
  Statement stmt = db.prepare("SELECT COUNT(*) FROM " + std::string(tables::transactions.sqlName));
  return count(stmt);
}

std::int64_t countBuysBefore(Database& db, std::int64_t before) {
  // A date stored as anything but an integer is not a dated purchase.
  Statement stmt = db.prepare("SELECT COUNT(*) FROM " + std::string(tables::transactions.sqlName) +
                              " WHERE type = 'BUY' AND typeof(date) = 'integer' AND date < ?");
  stmt.bindInt(1, before);
  return count(stmt);
}

std::int64_t countPriceHistoryRows(Database& db, std::string_view ticker) {
  Statement stmt = db.prepare("SELECT COUNT(*) FROM " + std::string(tables::priceHistory.sqlName) +
                              " WHERE ticker = ?");
  stmt.bindText(1, ticker);
  return count(stmt);
}

bool hasStoredPrice(Database& db, std::string_view ticker) {
  // The numbered ?1 appears twice, so one bind serves both lookups. The OR yields 0 or 1, and a
  // match in either table is enough.
  Statement stmt =
      db.prepare("SELECT EXISTS (SELECT 1 FROM " + std::string(tables::priceHistory.sqlName) +
                 " WHERE ticker = ?1) OR EXISTS (SELECT 1 FROM " +
                 std::string(tables::marketCache.sqlName) + " WHERE ticker = ?1)");
  stmt.bindText(1, ticker);
  return count(stmt) != 0;
}

}  // namespace kwintar::db

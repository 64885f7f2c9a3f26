// Availability rows of rebalancing targets per account.
#include "db/rebalancing_availability.h"

#include <string>

#include "db/schema.h"

namespace kwintar::db {

namespace {

// Records which ticker may be bought on which account, where the mere presence of a row means yes.
// Switching on inserts a row after a lookup, and switching off deletes it. Copying between
// accounts is built from the same lookup and switch, one ticker at a time.
std::string table() { return std::string(tables::rebalancingAvailability.sqlName); }

bool isAvailable(Database& db, std::string_view accountId, std::string_view ticker) {
  Statement stmt =
      db.prepare("SELECT 1 FROM " + table() + " WHERE account_id = ? AND ticker = ? LIMIT 1");
  stmt.bindText(1, accountId);
  stmt.bindText(2, ticker);
  return stmt.step();
}

}  // namespace

std::vector<AvailabilityRow> readAvailability(Database& db) {
  // Rows with a null account or ticker are left out, so both fields of a returned row come from
  // real values.
  Statement stmt = db.prepare("SELECT account_id, ticker FROM " + table() +
                              " WHERE account_id IS NOT NULL AND ticker IS NOT NULL"
                              " ORDER BY account_id, ticker");
  std::vector<AvailabilityRow> rows;
  while (stmt.step()) rows.push_back({stmt.columnText(0), stmt.columnText(1)});
  return rows;
}

void setTargetAvailability(Database& db, std::string_view accountId, std::string_view ticker,
                           bool on) {
  // The delete has no limit, so it also clears duplicate rows of the same pair.
  if (!on) {
    Statement stmt = db.prepare("DELETE FROM " + table() + " WHERE account_id = ? AND ticker = ?");
    stmt.bindText(1, accountId);
    stmt.bindText(2, ticker);
    stmt.step();
    return;
  }
  // A database image from elsewhere may lack the primary key, so the duplicate is looked for
  // rather than left to a conflict clause.
  if (isAvailable(db, accountId, ticker)) return;
  Statement stmt = db.prepare("INSERT INTO " + table() + " (account_id, ticker) VALUES (?, ?)");
  stmt.bindText(1, accountId);
  stmt.bindText(2, ticker);
  stmt.step();
}

void copyTargetAvailability(Database& db, std::string_view fromAccountId,
                            std::string_view toAccountId, const std::vector<std::string>& tickers) {
  if (fromAccountId == toAccountId) return;
  // With tickers X and Y, and X alone on the source account, the target ends up with X and without
  // Y. Its row for an unlisted Z is not touched.
  for (const std::string& ticker : tickers) {
    const bool on = isAvailable(db, fromAccountId, ticker);
    // Clearing before setting leaves exactly one row even if the target held duplicates; setting
    // alone would return early and keep them.
    setTargetAvailability(db, toAccountId, ticker, false);
    if (on) setTargetAvailability(db, toAccountId, ticker, true);
  }
}

void deleteAccountAvailability(Database& db, std::string_view accountId) {
  Statement stmt = db.prepare("DELETE FROM " + table() + " WHERE account_id = ?");
  stmt.bindText(1, accountId);
  stmt.step();
}

void deleteAllAvailability(Database& db) { db.exec("DELETE FROM " + table()); }

}  // namespace kwintar::db

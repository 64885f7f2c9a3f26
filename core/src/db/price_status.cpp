// Price status rows.
#include "db/price_status.h"

#include <string>

#include "db/schema.h"

namespace kwintar::db {

// Keeps the latest check result for each source and ticker, and reads or deletes those results by
// source. A write replaces the whole stored row, so no history of earlier statuses builds up.
// Reading turns null columns back into an empty detail or a zero time.
void deletePriceStatusOfSource(Database& db, std::string_view sourceId) {
  Statement stmt = db.prepare("DELETE FROM " + std::string(tables::priceStatus.sqlName) +
                              " WHERE source_id = ?");
  stmt.bindText(1, sourceId);
  stmt.step();
}

void upsertPriceStatus(Database& db, std::string_view sourceId, std::string_view ticker,
                       std::string_view status, const std::optional<std::string>& detail,
                       std::int64_t checkedAt) {
  // REPLACE acts on a uniqueness conflict, so replacing relies on the table's key covering source
  // and ticker. The old row is deleted rather than merged, so every column has to be supplied
  // again.
  Statement stmt = db.prepare("INSERT OR REPLACE INTO " + std::string(tables::priceStatus.sqlName) +
                              " (source_id, ticker, status, detail, checked_at)"
                              " VALUES (?, ?, ?, ?, ?)");
  stmt.bindText(1, sourceId);
  stmt.bindText(2, ticker);
  stmt.bindText(3, status);
  // No detail is stored as null, which the reader returns as nullopt, distinct from an empty
  // string.
  detail ? stmt.bindText(4, *detail) : stmt.bindNull(4);
  stmt.bindInt(5, checkedAt);
  stmt.step();
}

std::vector<PriceStatusRow> priceStatusesOfSource(Database& db, std::string_view sourceId) {
  Statement stmt =
      db.prepare("SELECT ticker, status, detail, checked_at FROM " +
                 std::string(tables::priceStatus.sqlName) + " WHERE source_id = ? ORDER BY ticker");
  stmt.bindText(1, sourceId);
  std::vector<PriceStatusRow> rows;
  while (stmt.step()) {
    rows.push_back({stmt.columnText(0), stmt.columnText(1),
                    stmt.isNull(2) ? std::nullopt : std::optional(stmt.columnText(2)),
                    stmt.isNull(3) ? 0 : stmt.columnInt(3)});
  }
  return rows;
}

}  // namespace kwintar::db

// Catalogue rows.
#include "db/instrument_catalog.h"

#include <stdexcept>
#include <string>

#include "db/schema.h"
#include "db/table_io.h"

namespace kwintar::db {

namespace {

// Stores each source's catalogue rows and answers searches, counts and currency lookups over them.
// A refresh deletes the source's old rows and inserts the new ones under a single refresh time,
// through the generic row insert, which requires an id generator even though this table has no
// ids.
std::string table() { return std::string(tables::instrumentCatalog.sqlName); }

// The catalogue has no id column, so an insert never asks for one.
class NoIds final : public IdGenerator {
 public:
  std::string next() override { throw std::logic_error("instrument_catalog rows have no id"); }
};

}  // namespace

void deleteCatalogOfSource(Database& db, std::string_view sourceId) {
  Statement stmt = db.prepare("DELETE FROM " + table() + " WHERE source_id = ?");
  stmt.bindText(1, sourceId);
  stmt.step();
}

void replaceCatalog(Database& db, std::string_view sourceId, const std::vector<Json>& rows,
                    std::int64_t refreshedAt) {
  // Deleting first also means that an empty `rows` leaves the source with no catalogue at all.
  deleteCatalogOfSource(db, sourceId);
  NoIds noIds;
  const RowDefaults defaults{refreshedAt, noIds};
  for (const Json& row : rows) {
    // The row is copied so that the source and time can be set on it; they replace such values if
    // the row already carries them.
    Json values = row;
    values["sourceId"] = sourceId;
    values["refreshedAt"] = refreshedAt;
    insertRow(db, tables::instrumentCatalog, values, defaults);
  }
}

std::vector<Json> searchCatalog(Database& db, std::string_view query, int limit) {
  std::string pattern = "%";
  for (const char c : query) {
    // LIKE wildcards and the escape character itself get a backslash, so they match literally: the
    // query 5%_a becomes the pattern %5\%\_a%. An empty query gives %%, which matches any text
    // that is not NULL.
    if (c == '\\' || c == '%' || c == '_') pattern.push_back('\\');
    pattern.push_back(c);
  }
  pattern.push_back('%');
  Statement stmt =
      db.prepare("SELECT " + columnList(tables::instrumentCatalog) + " FROM " + table() +
                 " WHERE ticker LIKE ?1 ESCAPE '\\' OR name LIKE ?1 ESCAPE '\\'"
                 " OR isin LIKE ?1 ESCAPE '\\' ORDER BY ticker LIMIT ?2");
  stmt.bindText(1, pattern);
  stmt.bindInt(2, limit);
  return readRows(stmt, tables::instrumentCatalog);
}

std::vector<CatalogCount> catalogCounts(Database& db) {
  Statement stmt = db.prepare("SELECT source_id, COUNT(*), MAX(refreshed_at) FROM " + table() +
                              " GROUP BY source_id ORDER BY source_id");
  std::vector<CatalogCount> out;
  while (stmt.step()) {
    CatalogCount count{stmt.isNull(0) ? "" : stmt.columnText(0), stmt.columnInt(1), std::nullopt};
    // MAX skips NULLs, so it is NULL only when none of the source's rows has a refresh time; the
    // optional then stays empty.
    if (!stmt.isNull(2)) count.refreshedAt = stmt.columnInt(2);
    out.push_back(std::move(count));
  }
  return out;
}

std::optional<std::string> catalogListingCurrency(Database& db, std::string_view sourceId,
                                                  std::string_view ticker) {
  // Both sides go through UPPER, so "abc" finds "ABC"; SQLite's built-in UPPER folds ASCII letters
  // only. Rows without a currency are filtered out, so a result always carries a value.
  Statement stmt =
      db.prepare("SELECT listing_currency FROM " + std::string(tables::instrumentCatalog.sqlName) +
                 " WHERE source_id = ? AND UPPER(ticker) = UPPER(?) AND "
                 "listing_currency IS NOT NULL LIMIT 1");
  stmt.bindText(1, sourceId);
  stmt.bindText(2, ticker);
  if (!stmt.step()) return std::nullopt;
  return stmt.columnText(0);
}

}  // namespace kwintar::db

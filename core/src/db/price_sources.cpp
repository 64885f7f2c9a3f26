// Price source rows.
#include "db/price_sources.h"

#include <string>

#include "db/schema.h"

namespace kwintar::db {

// Lists, adds, changes and deletes price source rows, leaving the mapping between columns and JSON
// to the shared table helpers. Sources with the same position come back in rowid order, which
// keeps the list stable.
std::vector<Json> listPriceSources(Database& db) {
  Statement stmt =
      db.prepare("SELECT " + columnList(tables::priceSources) + " FROM " +
                 std::string(tables::priceSources.sqlName) + " ORDER BY position, rowid");
  return readRows(stmt, tables::priceSources);
}

Json insertPriceSource(Database& db, const Json& values, const RowDefaults& defaults) {
  return insertRow(db, tables::priceSources, values, defaults);
}

void updatePriceSource(Database& db, std::string_view id, const Json& changes) {
  updateRowById(db, tables::priceSources, id, changes);
}

// The statement names one table; a source's statuses have their own delete in
// deletePriceStatusOfSource.
void deletePriceSource(Database& db, std::string_view id) {
  Statement stmt =
      db.prepare("DELETE FROM " + std::string(tables::priceSources.sqlName) + " WHERE id = ?");
  stmt.bindText(1, id);
  stmt.step();
}

}  // namespace kwintar::db

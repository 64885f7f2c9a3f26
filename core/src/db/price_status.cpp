// Price status rows.
#include "db/price_status.h"

#include <string>

#include "db/schema.h"

namespace kwintar::db {

void deletePriceStatusOfSource(Database& db, std::string_view sourceId) {
  Statement stmt = db.prepare("DELETE FROM " + std::string(tables::priceStatus.sqlName) +
                              " WHERE source_id = ?");
  stmt.bindText(1, sourceId);
  stmt.step();
}

}  // namespace kwintar::db

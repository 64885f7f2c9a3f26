// SQL of the positions list's asset fields.
#include "db/position_assets.h"

namespace kwintar::db {

// Reads asset names into a map keyed by id, skipping null ids and turning a null name into an
// empty string, and separately clears one asset's sub-portfolio.
std::map<std::string, std::string, std::less<>> readAssetNames(Database& db) {
  Statement stmt = db.prepare("SELECT id, name FROM assets");
  std::map<std::string, std::string, std::less<>> names;
  while (stmt.step()) {
    if (stmt.isNull(0)) continue;
    names[stmt.columnText(0)] = stmt.isNull(1) ? std::string() : stmt.columnText(1);
  }
  return names;
}

bool unsetAssetSubPortfolio(Database& db, std::string_view assetId, std::int64_t now) {
  Statement find = db.prepare("SELECT 1 FROM assets WHERE id = ?");
  find.bindText(1, assetId);
  // The lookup alone decides the result, because an UPDATE that matches no row also finishes
  // without an error.
  if (!find.step()) return false;
  Statement stmt =
      db.prepare("UPDATE assets SET sub_portfolio_id = NULL, updated_at = ? WHERE id = ?");
  stmt.bindInt(1, now);
  stmt.bindText(2, assetId);
  stmt.step();
  return true;
}

}  // namespace kwintar::db

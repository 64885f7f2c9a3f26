// SQL of the rows Quick Add reads and writes besides transactions.
#include "db/quick_add_rows.h"

#include "db/schema.h"
#include "domain/json_text.h"

namespace kwintar::db {

// Finds an asset by ticker in any letter case, changes its sub-portfolio and checks that a
// sub-portfolio exists. The functions share no state, and the setter does not check the
// sub-portfolio id itself, so subPortfolioExists has to be asked separately.
std::optional<AssetRecord> findAssetByTickerNoCase(Database& db, std::string_view ticker) {
  Statement stmt = db.prepare(
      "SELECT id, ticker, name, type, management_mode, sub_portfolio_id, metadata FROM " +
      std::string(tables::assets.sqlName) +
      " WHERE upper(ticker) = upper(?) ORDER BY ticker = ? DESC, rowid LIMIT 1");
  // The ticker is bound twice: once for the caseless match and once for the sort. With "ABC" and
  // "abc" stored, asking for "abc" makes ticker = ? yield 1 for the second row, which puts it
  // first.
  stmt.bindText(1, ticker);
  stmt.bindText(2, ticker);
  if (!stmt.step()) return std::nullopt;
  const auto text = [&](int column) {
    return stmt.isNull(column) ? std::string() : stmt.columnText(column);
  };
  AssetRecord asset;
  asset.id = text(0);
  asset.ticker = text(1);
  asset.name = text(2);
  asset.type = text(3);
  asset.managementMode = text(4);
  if (!stmt.isNull(5)) asset.subPortfolioId = stmt.columnText(5);
  // Metadata that is not text, does not parse or is not an object leaves the default empty object
  // in place.
  if (stmt.columnType(6) == 3) {  // SQLITE_TEXT
    domain::ParsedJsonText metadata = domain::parseJsonText(stmt.columnText(6));
    if (metadata.problem == domain::JsonTextProblem::kNone && metadata.value.is_object()) {
      asset.metadata = std::move(metadata.value);
    }
  }
  return asset;
}

void setAssetSubPortfolio(Database& db, std::string_view assetId,
                          const std::optional<std::string>& subPortfolioId, std::int64_t now) {
  Statement stmt = db.prepare("UPDATE " + std::string(tables::assets.sqlName) +
                              " SET sub_portfolio_id = ?, updated_at = ? WHERE id = ?");
  // Null means no sub-portfolio, while an empty string would be stored as an id.
  if (subPortfolioId) {
    stmt.bindText(1, *subPortfolioId);
  } else {
    stmt.bindNull(1);
  }
  stmt.bindInt(2, now);
  stmt.bindText(3, assetId);
  stmt.step();
}

bool subPortfolioExists(Database& db, std::string_view id) {
  Statement stmt =
      db.prepare("SELECT 1 FROM " + std::string(tables::subPortfolios.sqlName) + " WHERE id = ?");
  stmt.bindText(1, id);
  return stmt.step();
}

}  // namespace kwintar::db

// Sub-portfolio rows and the references to them.
#include "db/sub_portfolios.h"

#include <string>

#include "db/accounts.h"
#include "db/schema.h"

namespace kwintar::db {

namespace {

// The tables whose rows may name a sub-portfolio.
const TableDef* const kReferencingTables[] = {&tables::assets, &tables::accounts,
                                              &tables::transactions};

// Keeps the sub-portfolio rows and the references to them in step. Reads, inserts and updates go
// straight to the generic table functions; both deletes first loop over kReferencingTables and
// only then remove the rows. They open no savepoint themselves, so a caller that needs the steps
// to stand or fall together runs them inside inWriteTransaction.
std::string table(const TableDef& def) { return std::string(def.sqlName); }

}  // namespace

std::vector<Json> listSubPortfolios(Database& db) { return selectAll(db, tables::subPortfolios); }

Json insertSubPortfolio(Database& db, const Json& values, const RowDefaults& defaults) {
  return insertRow(db, tables::subPortfolios, values, defaults);
}

void updateSubPortfolio(Database& db, std::string_view id, const Json& changes) {
  updateRowById(db, tables::subPortfolios, id, changes);
}

void deleteSubPortfolio(Database& db, std::string_view id) {
  for (const TableDef* referencing : kReferencingTables) {
    // A table name cannot be a bound parameter, so each table gets its own statement and only the
    // id is bound.
    Statement stmt = db.prepare("UPDATE " + table(*referencing) +
                                " SET sub_portfolio_id = NULL WHERE sub_portfolio_id = ?");
    stmt.bindText(1, id);
    stmt.step();
  }
  Statement stmt = db.prepare("DELETE FROM " + table(tables::subPortfolios) + " WHERE id = ?");
  stmt.bindText(1, id);
  stmt.step();
}

void deleteAllSubPortfolios(Database& db) {
  for (const TableDef* referencing : kReferencingTables) {
    // This must run before the DELETE, since the subquery finds only ids that still exist. A
    // reference to an id with no row is left as it is.
    db.exec("UPDATE " + table(*referencing) +
            " SET sub_portfolio_id = NULL WHERE sub_portfolio_id IN (SELECT id FROM " +
            table(tables::subPortfolios) + ")");
  }
  db.exec("DELETE FROM " + table(tables::subPortfolios));
}

}  // namespace kwintar::db

// The sub_portfolios table: reading, writing and deleting sub-portfolios, with the references
// to them that a delete clears.
#pragma once

#include <string_view>
#include <vector>

#include "db/database.h"
#include "db/errors.h"
#include "db/table_io.h"

namespace kwintar::db {

// Every sub-portfolio under program names, in stored order.
std::vector<Json> listSubPortfolios(Database& db);
Json insertSubPortfolio(Database& db, const Json& values, const RowDefaults& defaults);
void updateSubPortfolio(Database& db, std::string_view id, const Json& changes);
// Clears the sub-portfolio from every asset, account and transaction that names it, then
// deletes it. References are not enforced by the database, so nothing else would clear them.
void deleteSubPortfolio(Database& db, std::string_view id);
// The same for every sub-portfolio.
void deleteAllSubPortfolios(Database& db);

}  // namespace kwintar::db

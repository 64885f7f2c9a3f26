// Statements of backups and transaction imports: whole-table deletes, the kept price history,
// settings keys removed by name, and the look-ups an import needs.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "db/database.h"
#include "db/errors.h"
#include "db/schema.h"

namespace kwintar::db {

// DELETE FROM each table, in the order given (names come from the table descriptions).
void deleteAllRows(Database& db, std::span<const TableDef* const> tables);

// The price history rows whose source is one of `sources`, under program names, by ticker and date.
std::vector<Json> priceHistoryOfSources(Database& db, std::span<const std::string_view> sources);
void deletePriceHistoryOfSources(Database& db, std::span<const std::string_view> sources);

// ticker -> id of every asset.
std::map<std::string, std::string, std::less<>> assetIdsByTicker(Database& db);
// The asset with exactly that ticker: {id, ticker, name, type}, or nothing.
std::optional<Json> assetByTicker(Database& db, std::string_view ticker);
// name -> id of every sub-portfolio (the first of equal names).
std::map<std::string, std::string, std::less<>> subPortfolioIdsByName(Database& db);
struct NamedAccount {
  std::string id;
  std::string currency;
};
// The first account with exactly that name.
std::optional<NamedAccount> accountByName(Database& db, std::string_view name);
// Whether any transaction exists.
bool hasTransactions(Database& db);

}  // namespace kwintar::db

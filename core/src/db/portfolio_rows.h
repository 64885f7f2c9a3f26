// Rows that the portfolio engines read straight from their tables into domain records, so that
// a calculation never carries whole tables through JSON.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "db/database.h"
#include "db/errors.h"
#include "domain/accounts.h"
#include "domain/networth.h"
#include "domain/scope.h"

namespace kwintar::db {

// A stored value that no rule can compute with (a REAL column holding text or an infinity, a
// date that is not an integer). Reported as {name: "DataError", detail: {table, column, id}}.
CoreError dataError(std::string_view table, std::string_view column, std::string_view id);

// Every account, ordered by name.
std::vector<domain::AccountRow> readAccountsByName(Database& db);
// Every asset, ordered by ticker; metadata that is not a JSON object counts as empty.
std::vector<domain::NetWorthAsset> readNetWorthAssets(Database& db);
// Every transaction, newest first (ties in stored order).
std::vector<domain::TransactionRow> readTransactionsNewestFirst(Database& db);
// Every transaction without its amounts (quantity, price, fx_rate and fee left empty), in no
// particular order: enough for the scope rules.
std::vector<domain::TransactionRow> readTransactionScopes(Database& db);
// The rows that the net worth and its price questions read, as the three readers above give them.
struct PortfolioRows {
  std::vector<domain::AccountRow> accounts;          // ordered by name
  std::vector<domain::NetWorthAsset> assets;         // ordered by ticker
  std::vector<domain::TransactionRow> transactions;  // newest first
};
// Read once for each state of the database: the price questions and the breakdown that follows
// them share one read, and any change or write in between makes the next call read again.
std::shared_ptr<const PortfolioRows> readPortfolioRows(Database& db);

// One account's transactions in stored order.
std::vector<domain::TransactionRow> readTransactionsOfAccount(Database& db,
                                                              std::string_view accountId);
// One asset's transactions in stored order.
std::vector<domain::TransactionRow> readTransactionsOfAsset(Database& db, std::string_view assetId);

struct FxCacheRow {
  std::string currency;  // the ticker without its "PLN=X" suffix
  domain::Decimal rate;
  std::int64_t timestamp = 0;
};
// The market_cache rows whose ticker ends with "PLN=X", in stored order.
std::vector<FxCacheRow> readFxCacheRows(Database& db);

}  // namespace kwintar::db

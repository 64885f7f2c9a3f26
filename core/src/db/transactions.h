// The transactions table: the reads that account balances and account deletion need.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "db/database.h"
#include "db/errors.h"

namespace kwintar::db {

// The account's transactions under program names, in stored order.
std::vector<Json> transactionsOfAccount(Database& db, std::string_view accountId);
// {id, type, managementMode, subPortfolioId} of every asset that a transaction of the account
// names, in stored order.
std::vector<Json> assetsOfAccountTransactions(Database& db, std::string_view accountId);
std::int64_t countTransactionsOfAccount(Database& db, std::string_view accountId);
// Transactions booked on an account that exists.
std::int64_t countTransactionsOnExistingAccounts(Database& db);

// The instant of each asset's first transaction, by asset id.
std::map<std::string, std::int64_t> firstTransactionByAsset(Database& db);

}  // namespace kwintar::db

// The transactions that purchase funding reads and writes: purchases and their linked deposits.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "db/database.h"
#include "db/errors.h"
#include "db/table_io.h"
#include "domain/scope.h"

namespace kwintar::db {

// The transaction row with that id under program names, or nothing.
std::optional<Json> findTransaction(Database& db, std::string_view id);
// The asset's scope fields, or nothing.
std::optional<domain::ScopeAsset> findScopeAsset(Database& db, std::string_view id);
// Every asset's scope fields, in stored order.
std::vector<domain::ScopeAsset> readScopeAssets(Database& db);

// The account's transactions, leaving out the one with `excludedId` and the deposits linked to
// it when an id is given.
std::vector<domain::TransactionRow> readAccountCashRows(
    Database& db, std::string_view accountId, const std::optional<std::string>& excludedId);

// The DEPOSIT rows (program names) linked to any of the purchases, in stored order.
std::vector<Json> fundingDepositsOf(Database& db, const std::vector<std::string>& purchaseIds);
// The purchase ids that some DEPOSIT names.
std::vector<std::string> fundedPurchaseIds(Database& db, std::string_view accountId);

void deleteFundingDeposits(Database& db, const std::vector<std::string>& purchaseIds);
void deleteTransaction(Database& db, std::string_view id);
// Sets sub_portfolio_id and updated_at on every DEPOSIT linked to one of the purchases.
void moveFundingDeposits(Database& db, const std::vector<std::string>& purchaseIds,
                         const std::optional<std::string>& subPortfolioId, std::int64_t now);

}  // namespace kwintar::db

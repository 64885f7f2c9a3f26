// The transactions table as the cash ledger and the cash form read and write it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "db/database.h"
#include "db/errors.h"
#include "domain/accounts.h"
#include "domain/decimal.h"
#include "domain/scope.h"

namespace kwintar::db {

// A transaction with the fields the ledger shows and orders by besides its amounts.
struct CashTransaction {
  domain::TransactionRow row;
  std::optional<std::string> notes;
  std::optional<std::string> fundedTxId;
  std::int64_t createdAt = 0;  // 0 when the stored value is not an integer
};

// Every transaction, newest first. Damaged amounts and dates are a DataError.
std::vector<CashTransaction> readCashTransactions(Database& db);

// Every account in stored order; a currency that is no currency code is a DataError.
std::vector<domain::AccountRow> readAccountsInStoredOrder(Database& db);

// What a rewritten cash movement holds (quantity 1, fx_rate 1 and fee 0 are implied).
struct CashMovementWrite {
  std::string accountId;
  std::int64_t date = 0;
  double amount = 0;
  std::string currency;
  std::optional<std::string> subPortfolioId;
  std::optional<std::string> notes;
};

// Rewrites the movement with that id in place.
void rewriteCashMovement(Database& db, std::string_view id, const CashMovementWrite& values,
                         std::int64_t now);

}  // namespace kwintar::db

// Purchase funding over the database: the plan of a purchase, its write with the linked deposit,
// top-ups for unfunded purchases, a split purchase's deposits, and the reads the forms show.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "db/database.h"
#include "db/ids.h"
#include "db/transaction_rows.h"
#include "domain/accounts.h"
#include "domain/decimal.h"
#include "domain/funding.h"
#include "domain/money.h"
#include "domain/scope.h"

namespace kwintar::funding {

// A purchase as it will be stored, and the same values as the rules read them.
struct Purchase {
  db::TransactionRow row;
  domain::TransactionRow tx;
};

// The purchase of a BUY row: the rules read each REAL value as the exact decimal of the double
// the column will hold. The row's id, date and currency are checked as a purchase argument's.
Purchase purchaseOf(db::TransactionRow row);

// The account a funding command names: NotFoundError when there is none, DataError when its
// stored currency cannot be read.
domain::AccountRow loadAccount(db::Database& db, std::string_view id);

// The account's cash at the end of the UTC day of `date`, leaving out `excludedId` and its
// linked deposits.
domain::Money availableCashAt(db::Database& db, const domain::AccountRow& account,
                              std::int64_t date, const std::optional<std::string>& excludedId);
domain::Money availableCash(db::Database& db, std::string_view accountId, std::int64_t date,
                            const std::optional<std::string>& excludedId);

// A plan: ready (the purchase and its linked deposit, if any) or a shortfall.
struct Plan {
  bool ready = false;
  db::TransactionRow buy;
  std::optional<db::TransactionRow> deposit;
  domain::Money available = domain::Money::zero("PLN");
  domain::Money shortfall = domain::Money::zero("PLN");
};

// Plans the purchase of `asset` (the stored one when none is given); nothing is written.
Plan planFunding(db::Database& db, db::IdGenerator& ids, const Purchase& purchase,
                 const std::optional<domain::ScopeAsset>& asset,
                 const domain::FundingChoice& choice, std::int64_t now);
// Plans the purchase and, when the plan is ready, replaces the purchase and its linked deposits,
// inside the caller's write (one of its own when there is none); a shortfall writes nothing.
Plan planAndApplyFunding(db::Database& db, db::IdGenerator& ids, const Purchase& purchase,
                         const std::optional<domain::ScopeAsset>& asset,
                         const domain::FundingChoice& choice, std::int64_t now);

// "EXTERNAL" or "ACCOUNT_CASH" for the stored purchase.
domain::FundingMode detectFundingMode(db::Database& db, std::string_view purchaseId);

// Adds the linked deposits for those of the purchases that are still unfunded, in one write
// (nested in the caller's when there is one); returns how many were created.
std::size_t backfillFunding(db::Database& db, db::IdGenerator& ids, const std::string& accountId,
                            const std::vector<std::string>& purchaseIds, std::int64_t now);

// A purchase that replaces a split one: its id, quantity and sub-portfolio.
struct Replacement {
  std::string id;
  domain::Decimal quantity;
  std::optional<std::string> subPortfolioId;
  std::string assetId;  // "" = the stored row's, else the split purchase's
};
// Shares the linked deposits of purchase `id` among the replacements by quantity.
void splitFunding(db::Database& db, db::IdGenerator& ids, const std::string& id,
                  const std::vector<Replacement>& replacements, std::int64_t now);

// Each in one write: the deposits linked to the purchases; a purchase with its deposits; the
// deposits moved with their purchases to a sub-portfolio.
void deleteDeposits(db::Database& db, const std::vector<std::string>& purchaseIds);
void deleteBuy(db::Database& db, const std::string& purchaseId);
void moveDeposits(db::Database& db, const std::vector<std::string>& purchaseIds,
                  const std::optional<std::string>& subPortfolioId, std::int64_t now);

}  // namespace kwintar::funding

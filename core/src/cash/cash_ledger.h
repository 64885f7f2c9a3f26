// The cash ledger: every cash-moving transaction of the non-liability accounts with the account
// balance after it, and the lowest end-of-day balance that a change would leave.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "db/cash_rows.h"
#include "db/report_rows.h"
#include "domain/accounts.h"
#include "domain/money.h"

namespace kwintar::cash {

// Sorts transactions ascending in ledger order: by date, then created_at, then a top-up before
// the purchase it funds, then by id. The top-up rule is folded into a key (the top-up sorts
// under its purchase's id) so that the order stays a strict weak ordering.
void sortInLedgerOrder(std::vector<const db::CashTransaction*>& transactions,
                       const std::vector<db::CashTransaction>& all);

struct LedgerEntry {
  const db::CashTransaction* tx = nullptr;
  domain::Money delta = domain::Money::zero("PLN");
  // The running balance; within the funding tolerance of zero it reads as zero.
  domain::Money balanceAfter = domain::Money::zero("PLN");
};

// The account's rows in ledger order: those whose cash belongs to it (not a LIABILITY account,
// not a LIABILITY asset) and that move cash, with the running balance from zero.
std::vector<LedgerEntry> accountLedger(const domain::AccountRow& account,
                                       const std::vector<db::AssetRecord>& assets,
                                       const std::vector<db::CashTransaction>& transactions);

struct CashLedgerRow {
  const db::CashTransaction* tx = nullptr;
  const domain::AccountRow* account = nullptr;
  std::string kind;  // TOP_UP, DEPOSIT, WITHDRAWAL, BUY, SELL, DIVIDEND or INTEREST
  domain::Money delta = domain::Money::zero("PLN");
  domain::Money balanceAfter = domain::Money::zero("PLN");
  std::optional<std::string> assetName;
  std::optional<domain::Money> fee;  // fee x rate in the account currency; nothing for no fee
  bool editable = false;
  bool deletable = false;
};

// The ledger of every non-liability account (or only `accountFilter`), newest first; a purchase
// sits above its top-up. Rows point into `accounts` and `transactions`.
std::vector<CashLedgerRow> buildCashLedgerRows(const std::vector<domain::AccountRow>& accounts,
                                               const std::vector<db::AssetRecord>& assets,
                                               const std::vector<db::CashTransaction>& transactions,
                                               const std::optional<std::string>& accountFilter);

struct NegativeBalance {
  domain::Money amount = domain::Money::zero("PLN");
  std::string date;  // "YYYY-MM-DD", UTC
  std::string accountId;
};

// The lowest negative end-of-day balance of the listed accounts, amounts compared as numbers
// across currencies; on a tie the earlier account (stored order) and then the earlier date.
std::optional<NegativeBalance> lowestNegativeBalance(
    const std::vector<domain::AccountRow>& accounts, const std::vector<db::AssetRecord>& assets,
    const std::vector<db::CashTransaction>& transactions,
    const std::vector<std::string>& accountIds);

// A proposed change of one movement: a delete, or an edit with its checked new values.
struct ProposedChange {
  std::string txId;
  bool remove = false;
  std::string accountId;  // edit: the new account
  std::int64_t dateMs = 0;
  domain::Decimal amount;
};

// The lowest negative balance the change would leave on the movement's account and, for an
// edit, on its new account; already negative days count too. Nothing when the row is unknown.
std::optional<NegativeBalance> checkNegative(const std::vector<domain::AccountRow>& accounts,
                                             const std::vector<db::AssetRecord>& assets,
                                             std::vector<db::CashTransaction> transactions,
                                             const ProposedChange& change);

}  // namespace kwintar::cash

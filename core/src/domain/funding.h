// Purchase funding: what a purchase takes from its account, whether the account's cash covers
// it, the linked top-up deposits, and how they are shared when a purchase is split.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "domain/accounts.h"
#include "domain/decimal.h"
#include "domain/money.h"
#include "domain/scope.h"

namespace kwintar::domain {

inline constexpr std::string_view kFundingDepositNote = "Dopłata do zakupu";

// Amounts that went through REAL columns carry the binary rounding of a double: a deposit of
// exactly a purchase's cost can read back a few units of 1e-15 away from it. Funding compares
// such amounts through this one rule: within kFundingTolerance of a unit they are equal.
const Decimal& fundingTolerance();
// -1, 0 or 1: a against b, equal within the tolerance.
int compareFundingAmounts(const Decimal& a, const Decimal& b);
// Zero for an amount within the tolerance of zero, else the amount: a balance shown to the
// user is never "-0,00".
Decimal settledAmount(const Decimal& amount);

enum class FundingMode { kExternal, kAccountCash };
// "EXTERNAL" or "ACCOUNT_CASH".
std::string_view fundingModeName(FundingMode mode);

struct FundingChoice {
  FundingMode funding = FundingMode::kAccountCash;
  bool topUp = false;
};

// The cash the purchase takes from its account, positive: quantity x price x rate + fee x rate
// in the account's currency (rate 1 for equal currencies, else fx_rate; fee 0 and fx_rate 1
// when missing). Throws CashCurrencyError for a currency the account cannot convert.
Money purchaseCashNeed(const TransactionRow& purchase, const AccountRow& account);

// What a ready plan writes; a shortfall writes nothing.
struct FundingPlan {
  bool ready = false;
  std::optional<Money> deposit;          // ready: the linked deposit's amount, if any
  Money available = Money::zero("PLN");  // shortfall: the account's cash at the purchase date
  Money shortfall = Money::zero("PLN");  // shortfall: the missing amount
};

// Plans a purchase of `asset` (its type) given the account's cash at the purchase date
// (excluding the purchase itself and its deposits; read only for "ACCOUNT_CASH").
FundingPlan planPurchaseFunding(const TransactionRow& purchase, const AccountRow& account,
                                const ScopeAsset& asset, const FundingChoice& choice,
                                const std::optional<Money>& availableCash);

// The sub-portfolio of a purchase's linked deposit: the purchase's own for a "GRANULAR" asset,
// otherwise the asset's.
std::optional<std::string> fundingDepositSubPortfolio(
    const ScopeAsset& asset, const std::optional<std::string>& purchaseSub);
// The fx_rate of a linked deposit: 1 on a PLN account; on another account the purchase's rate
// (1 when missing) when the purchase is in the account's currency, else 1.
Decimal fundingDepositFxRate(const AccountRow& account, const TransactionRow& purchase);

// "EXTERNAL" when there is at least one deposit and their sum equals the need (within the
// tolerance); otherwise "ACCOUNT_CASH".
FundingMode detectFundingMode(const std::vector<Decimal>& depositAmounts, const Money& need);

// total x (q_i / sum q), rounded to 10 places half-up, the last taking what remains. Throws
// std::invalid_argument when the quantities sum to zero.
std::vector<Decimal> splitFundingShares(const Decimal& total,
                                        const std::vector<Decimal>& quantities);

// One deposit that backfilling creates: the candidate's index in the given list and its amount.
struct BackfillDeposit {
  std::size_t candidate = 0;
  Money amount = Money::zero("PLN");
};

// Top-ups for purchases that the account's cash did not pay for. `transactions` are all the
// account's transactions, `assets` all assets; `candidates` are the purchases to cover (unfunded
// BUYs of this account whose asset exists and is not a liability), in the given list order.
std::vector<BackfillDeposit> backfillDeposits(const AccountRow& account,
                                              const std::vector<TransactionRow>& transactions,
                                              const std::vector<ScopeAsset>& assets,
                                              const std::vector<const TransactionRow*>& candidates);

}  // namespace kwintar::domain

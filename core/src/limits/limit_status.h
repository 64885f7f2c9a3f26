// How much of this year's IKE or IKZE limit each retirement account has used.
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

namespace kwintar::limits {

// "IKE" for an IKE account, "IKZE_BUSINESS" or "IKZE" for an IKZE account (by its business
// flag), nothing for any other type.
std::optional<std::string> retirementLimitKind(const domain::AccountRow& account);

struct RetirementLimitStatus {
  std::string accountId;
  std::string kind;
  std::int64_t year = 0;                  // the current calendar year
  std::optional<domain::Money> limit;     // PLN; nothing when no row of the kind is stored
  std::optional<std::int64_t> limitYear;  // the stored row's year
  domain::Money contributed = domain::Money::zero("PLN");
  std::optional<domain::Money> remaining;  // nothing without a limit
  std::optional<domain::Money> overBy;     // set only when the deposits exceed the limit
  std::string state;                       // "missing", "stale", "exceeded" or "ok"
  int ignoredForeignDeposits = 0;
};

// One status per IKE or IKZE account, in the order of `accounts`. `today` is the local
// calendar date "YYYY-MM-DD"; a deposit counts in the year of its UTC calendar date. PLN
// deposits add quantity x price (fees not subtracted); deposits in other currencies are only
// counted. Transactions of other types are ignored. Throws std::invalid_argument for a `today`
// whose first four characters are not a year.
std::vector<RetirementLimitStatus> computeRetirementLimitStatuses(
    const std::vector<domain::AccountRow>& accounts,
    const std::vector<domain::TransactionRow>& deposits,
    const std::vector<domain::RetirementLimit>& limits, std::string_view today);

// The percent of the limit used, capped at 100 and rounded half-up to one decimal; nothing
// without a limit or when the status is "stale" or "missing".
std::optional<domain::Decimal> limitProgress(const RetirementLimitStatus& status);

}  // namespace kwintar::limits

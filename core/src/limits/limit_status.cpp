// Retirement limit statuses and progress.
#include "limits/limit_status.h"

#include <map>

#include "domain/calendar.h"

namespace kwintar::limits {

using domain::Decimal;
using domain::Money;

// Measures each retirement account's deposits of the current year against the stored limit of its
// kind. computeRetirementLimitStatuses first sums the deposits per account, then walks the
// accounts, picks a kind with retirementLimitKind and matches it to a limit row. limitProgress
// turns a finished status into a percentage and relies on the state set there.
std::optional<std::string> retirementLimitKind(const domain::AccountRow& account) {
  if (account.type == "IKE") return "IKE";
  if (account.type == "IKZE") return account.ikzeBusiness ? "IKZE_BUSINESS" : "IKZE";
  return std::nullopt;
}

std::vector<RetirementLimitStatus> computeRetirementLimitStatuses(
    const std::vector<domain::AccountRow>& accounts,
    const std::vector<domain::TransactionRow>& deposits,
    const std::vector<domain::RetirementLimit>& limits, std::string_view today) {
  const std::int64_t year = domain::currentLimitYear(today);

  struct Sum {
    Decimal pln;
    int foreign = 0;
  };
  std::map<std::string, Sum, std::less<>> sums;
  for (const domain::TransactionRow& t : deposits) {
    // The date is checked before civilFromEpochMs converts it, so a deposit with an unusable date
    // is left out of both the sum and the foreign count.
    if (t.type != "DEPOSIT" || !domain::isEpochMs(t.date)) continue;
    if (domain::civilFromEpochMs(t.date).year != year) continue;
    Sum& sum = sums[t.accountId];
    if (t.currency == "PLN") {
      sum.pln = sum.pln + t.quantity * t.price;
    } else {
      ++sum.foreign;
    }
  }

  std::vector<RetirementLimitStatus> statuses;
  for (const domain::AccountRow& account : accounts) {
    const std::optional<std::string> kind = retirementLimitKind(account);
    if (!kind) continue;
    RetirementLimitStatus status;
    status.accountId = account.id;
    status.kind = *kind;
    status.year = year;
    if (const auto it = sums.find(account.id); it != sums.end()) {
      status.contributed = Money(it->second.pln, "PLN");
      status.ignoredForeignDeposits = it->second.foreign;
    }
    const domain::RetirementLimit* row = nullptr;
    for (const domain::RetirementLimit& limit : limits) {
      // There is no break, so with several rows of one kind the last one is used.
      if (limit.kind == *kind) row = &limit;
    }
    if (row != nullptr) {
      const Money limit(row->amount, "PLN");
      status.limit = limit;
      status.limitYear = row->year;
      const Money difference = status.contributed.subtract(limit);
      // Strictly above the limit: deposits equal to it leave remaining at zero, overBy unset and
      // the state "ok".
      if (difference.isPositive()) {
        status.overBy = difference;
        status.remaining = Money::zero("PLN");
      } else {
        status.remaining = limit.subtract(status.contributed);
      }
    }
    if (row == nullptr) {
      status.state = "missing";
    } else if (row->year != year) {
      // Tested before overBy, so a limit from another year gives "stale" even when the deposits
      // exceed it; overBy and remaining are still filled in.
      status.state = "stale";
    } else if (status.overBy) {
      status.state = "exceeded";
    } else {
      status.state = "ok";
    }
    statuses.push_back(std::move(status));
  }
  return statuses;
}

std::optional<Decimal> limitProgress(const RetirementLimitStatus& status) {
  if (!status.limit || status.state == "stale" || status.state == "missing") return std::nullopt;
  const Decimal& limit = status.limit->getAmount();
  // Keeps a zero limit out of the division below.
  if (!limit.isPositive()) return std::nullopt;
  const Decimal percent = status.contributed.getAmount() / limit * Decimal(100);
  // For example, 9000 of 26000 is 34.615... and gives 34.6, while 30000 of 26000 is capped at 100.
  return Decimal::min(Decimal(100), percent).roundToPlaces(1);
}

}  // namespace kwintar::limits

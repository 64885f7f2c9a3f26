// Contributed money against the end value, with each contribution grown by inflation.
#include "analytics/contributions.h"

#include <map>

#include "analytics/periods.h"
#include "analytics/xirr.h"

namespace kwintar::analytics {
namespace {

// (1 + x)^(365 / n) - 1 for n >= 365 and 1 + x > 0, else nothing.
std::optional<Decimal> annualized(const std::optional<Decimal>& x, std::int64_t n) {
  // Shorter periods are not scaled up, as that would exaggerate them: 5% over 100 days would
  // become about 19.5% a year. Over 730 days, 21% becomes 10%.
  if (!x || n < 365) return std::nullopt;
  return annualizeReturn(*x, n, true);
}

}  // namespace

std::optional<ContributionsRecord> computeContributions(const ReturnsRecord& performance,
                                                        const CpiIndex& cpi,
                                                        std::string_view today) {
  std::optional<std::string> reason;
  // Missing exchange rates take precedence when bonds were excluded as well, as only one reason is
  // reported.
  if (!performance.missingFx.empty()) {
    reason = "no-fx";
  } else if (!performance.excludedBonds.empty()) {
    reason = "excluded-bonds";
  }
  // With no flows there is nothing to report, unless a reason exists; then a record is still
  // returned to carry it.
  if (performance.flows.empty() && !reason) return std::nullopt;

  dayNumber(today);  // refuses a malformed date before its month is taken
  const std::string currentMonth(today.substr(0, 7));
  const std::int64_t firstMonthlyData = monthIndex(cpi.approximateBefore);
  Decimal contributed;
  Decimal contributedReal;
  bool realApproximate = false;
  std::map<std::string, Decimal, std::less<>> growthByMonth;  // many flows share a month
  for (const CashFlow& flow : performance.flows) {
    const std::string month = flow.date.substr(0, 7);
    auto growth = growthByMonth.find(month);
    if (growth == growthByMonth.end()) {
      growth = growthByMonth.emplace(month, cpi.growthSince(month, currentMonth)).first;
    }
    contributed = contributed + flow.amount;
    // Each flow is scaled by its own month's factor: 1000 with a growth of 1.2 adds 1200.
    contributedReal = contributedReal + flow.amount * growth->second;
    realApproximate = realApproximate || monthIndex(month) < firstMonthlyData;
  }

  ContributionsRecord out;
  // Takes the first flow as the start, so the flows must be in date order.
  out.since = performance.flows.empty() ? performance.period.start : performance.flows.front().date;
  out.contributed = domain::Money(contributed, kBaseCurrency);
  out.contributedReal = domain::Money(contributedReal, kBaseCurrency);
  const Decimal end = performance.endValue.getAmount();
  const Decimal gain = end - contributed;
  const Decimal gainReal = end - contributedReal;
  out.gain = domain::Money(gain, kBaseCurrency);
  out.gainReal = domain::Money(gainReal, kBaseCurrency);
  out.missing = reason;
  if (!out.missing && !contributed.isPositive()) out.missing = "non-positive-contribution";
  if (!out.missing) out.simpleReturn = gain / contributed;
  // Tests reason and not out.missing, so a non-positive nominal sum alone does not block the real
  // return. With 1000 contributed, 1200 after inflation and an end value of 1320, the simple
  // return is 32% and the real one 10%.
  if (!reason && contributedReal.isPositive()) out.realReturn = gainReal / contributedReal;

  const std::int64_t n = dayCount(out.since, today);
  out.simpleReturnAnnualized = annualized(out.simpleReturn, n);
  out.realReturnAnnualized = annualized(out.realReturn, n);
  out.realApproximate = realApproximate;
  out.cpiThrough = cpi.latestMonth;
  // True once today's month is later than the last month with CPI data.
  out.cpiEstimated = monthIndex(currentMonth) > monthIndex(cpi.latestMonth);
  return out;
}

}  // namespace kwintar::analytics

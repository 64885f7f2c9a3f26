// Holdings through time and the sub-portfolio pools.
#include "assethub/holdings.h"

#include <algorithm>

#include "domain/calendar.h"

namespace kwintar::assethub {

// Turns transaction rows into signed units and adds them up per day or per pool. The HoldingSeries
// constructor and poolUnits both take the sign from holdingUnits, where zero marks a row to skip.
// Neither looks at the asset, so the caller passes the rows of one asset. byDay_ is ordered by
// day, so limitFrom and firstNewShortfall can walk it with a running total.
Decimal holdingUnits(const domain::TransactionRow& row) {
  if (row.type == "BUY" || row.type == "PRICE_ADJUSTMENT") return row.quantity;
  if (row.type == "SELL") return row.quantity.negated();
  return Decimal();
}

HoldingSeries::HoldingSeries(const std::vector<domain::TransactionRow>& rows,
                             std::string_view accountId, const std::vector<std::string>& leaveOut) {
  for (const domain::TransactionRow& row : rows) {
    if (row.accountId != accountId) continue;
    if (std::find(leaveOut.begin(), leaveOut.end(), row.id) != leaveOut.end()) continue;
    const Decimal units = holdingUnits(row);
    if (!units.isZero()) add(domain::utcDayFromEpochMs(row.date), units);
  }
}

void HoldingSeries::add(std::int64_t day, const Decimal& units) {
  Decimal& slot = byDay_[day];
  slot = slot + units;
}

Decimal HoldingSeries::limitFrom(std::int64_t day) const {
  Decimal held;
  auto it = byDay_.begin();
  for (; it != byDay_.end() && it->first <= day; ++it) held = held + it->second;
  // The holding at the end of `day`, then at the end of each later day with rows.
  Decimal lowest = held;
  // A sale lowers the later days too, so the lowest coming total is the limit. With +10 on day 1,
  // -4 on day 5 and +3 on day 8, day 1 allows 6.
  for (; it != byDay_.end(); ++it) {
    held = held + it->second;
    lowest = Decimal::min(lowest, held);
  }
  return Decimal::max(lowest, Decimal());
}

std::optional<std::int64_t> HoldingSeries::firstNewShortfall(const HoldingSeries& after) const {
  Decimal before;
  Decimal now;
  auto b = byDay_.begin();
  auto a = after.byDay_.begin();
  while (b != byDay_.end() || a != after.byDay_.end()) {
    const std::int64_t day =
        a == after.byDay_.end() || (b != byDay_.end() && b->first < a->first) ? b->first : a->first;
    if (b != byDay_.end() && b->first == day) before = before + (b++)->second;
    if (a != after.byDay_.end() && a->first == day) now = now + (a++)->second;
    // A total below zero counts only if it is lower than before: -2 becoming -3 is reported, -2
    // staying or rising to -1 is not.
    if (now.isNegative() && now < before) return day;
  }
  return std::nullopt;
}

std::map<std::optional<std::string>, Decimal> poolUnits(
    const std::vector<domain::TransactionRow>& rows) {
  std::map<std::optional<std::string>, Decimal> pools;
  for (const domain::TransactionRow& row : rows) {
    const Decimal units = holdingUnits(row);
    if (units.isZero()) continue;
    Decimal& slot = pools[row.subPortfolioId];
    slot = slot + units;
  }
  return pools;
}

}  // namespace kwintar::assethub

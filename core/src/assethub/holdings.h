// Units of one asset held on an account through time, the most a sale can take on a given day,
// and the units in each sub-portfolio pool that a transfer can move.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "domain/decimal.h"
#include "domain/scope.h"

namespace kwintar::assethub {

using domain::Decimal;

// What a row adds to its account's holding: BUY and PRICE_ADJUSTMENT their quantity, SELL minus
// its quantity, any other row nothing.
Decimal holdingUnits(const domain::TransactionRow& row);

// One account's holding of one asset, kept as the units each UTC day adds. A day's rows count
// together: a sale may use units bought later on the same day.
class HoldingSeries {
 public:
  HoldingSeries() = default;
  // The rows on `accountId` except those whose id is in `leaveOut`. Throws InvalidTimeValue for
  // a row whose date is no instant.
  HoldingSeries(const std::vector<domain::TransactionRow>& rows, std::string_view accountId,
                const std::vector<std::string>& leaveOut = {});

  void add(std::int64_t day, const Decimal& units);

  // The most that can leave the holding on `day` without taking it below zero at the end of
  // that day or of any later one; never below zero.
  Decimal limitFrom(std::int64_t day) const;

  // The first day at whose end `after` holds less than zero and less than this series did: the
  // change from this series to `after` takes units that were not there. Nothing when it does
  // not, so a holding that was already short before is not held against an unrelated change.
  std::optional<std::int64_t> firstNewShortfall(const HoldingSeries& after) const;

 private:
  std::map<std::int64_t, Decimal> byDay_;
};

// The units of each sub-portfolio pool over all accounts (BUY and PRICE_ADJUSTMENT minus SELL,
// whatever their date); rows without a sub-portfolio form the pool under nothing.
std::map<std::optional<std::string>, Decimal> poolUnits(
    const std::vector<domain::TransactionRow>& rows);

}  // namespace kwintar::assethub

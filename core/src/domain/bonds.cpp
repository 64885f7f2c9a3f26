// Treasury savings bond valuation: anniversaries, interest periods, fees, payouts and FIFO lots.
#include "domain/bonds.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>

#include "domain/calendar.h"

namespace kwintar::domain {

namespace {

// The date of a "YYYY-MM-DD" that callers must give valid.
CivilDate parseDate(std::string_view text) {
  if (const auto date = parseCalendarDate(text)) return *date;
  throw std::invalid_argument("Invalid date: " + std::string(text));
}

// Counting from the original date matters for a 29 February: from 2020-02-29, one year gives
// 2021-03-01 but four years give 2024-02-29. Stepping from the previous anniversary would stay on
// 1 March.
CivilDate anniversary(const CivilDate& date, int years) {
  CivilDate out{date.year + years, date.month, date.day};
  if (out.month == 2 && out.day == 29 && !isLeapYear(out.year)) out = {out.year, 3, 1};
  return out;
}

std::int64_t daysBetween(const CivilDate& a, const CivilDate& b) {
  return daysFromCivil(b) - daysFromCivil(a);
}

// Interest on `base` for `elapsed` of `length` days, in this order of operations.
Decimal periodInterest(const Decimal& base, const Decimal& rate, std::int64_t elapsed,
                       std::int64_t length) {
  // Rounding happens once, at the end: 100 at 5 percent for 73 of 365 days gives 5 * 73 / 365 =
  // 1.00.
  return (base * rate / Decimal(100) * Decimal(elapsed) / Decimal(length)).roundToPlaces(2);
}

Money pln(const Decimal& amount) { return Money(amount, "PLN"); }

}  // namespace

std::optional<Decimal> BondTerms::rateOf(int n) const {
  for (const Rate& entry : periods) {
    if (entry.n == n) return entry.rate;
  }
  return std::nullopt;
}

std::string_view bondLotStatusName(BondLotStatus status) {
  switch (status) {
    case BondLotStatus::kOk:
      return "OK";
    case BondLotStatus::kMatured:
      return "MATURED";
    case BondLotStatus::kMissingRate:
      return "MISSING_RATE";
    case BondLotStatus::kUnknownSeries:
      return "UNKNOWN_SERIES";
  }
  return "OK";
}

std::string bondAnniversary(std::string_view date, int years) {
  return formatCalendarDate(anniversary(parseDate(date), years));
}

// Finds the interest period holding the date, runs through the closed periods before it, then adds
// the interest of the current one. The date should not precede the purchase, or elapsed turns
// negative; valueBondSeries drops such lots before calling.
BondLotValuation valueBondLot(const BondTerms& terms, const BondLot& lot, std::string_view date) {
  const CivilDate purchase = parseDate(lot.purchaseDate);
  const CivilDate valuedOn = parseDate(date);
  const CivilDate maturity = anniversary(purchase, terms.periodsTotal);
  // The maturity day itself already counts as matured. From then on the target stays at maturity,
  // so interest stops growing.
  const bool matured = daysFromCivil(valuedOn) >= daysFromCivil(maturity);
  const bool payout = terms.model == BondModel::kAnnualPayout;

  // The period holding the date; an exact anniversary closes the earlier period.
  const CivilDate target = matured ? maturity : valuedOn;
  // For a purchase on 2023-05-10, the date 2024-05-10 gives period 1 with 366 of 366 days elapsed,
  // and 2024-05-11 gives period 2 with 1 of 365.
  int n = 1;
  while (daysFromCivil(anniversary(purchase, n)) < daysFromCivil(target)) ++n;
  std::int64_t elapsed = daysBetween(anniversary(purchase, n - 1), target);
  std::int64_t length = daysBetween(anniversary(purchase, n - 1), anniversary(purchase, n));
  // A matured lot is excluded so that its last interest stays in the value; the loop below lists
  // payouts only for periods before n.
  if (payout && !matured && elapsed == length) {
    // A payout day: the interest has been paid and the next period starts from zero.
    ++n;
    elapsed = 0;
    length = daysBetween(anniversary(purchase, n - 1), anniversary(purchase, n));
  }

  BondLotValuation out;
  BondLotValue& value = out.lot;
  value.lot = lot;
  value.period = n;

  Decimal base(kBondFaceValue);
  // Stops at the first closed period without a rate, since later compounding would rest on an
  // unknown base. For a payout series the base stays at face value.
  for (int k = 1; k < n && !value.missingPeriod; ++k) {
    const std::optional<Decimal> rate = terms.rateOf(k);
    if (!rate) {
      value.missingPeriod = k;
    } else if (payout) {
      const CivilDate start = anniversary(purchase, k - 1);
      const CivilDate end = anniversary(purchase, k);
      const std::int64_t days = daysBetween(start, end);
      // The full period is passed as both elapsed and length, so a leap year does not change the
      // payout.
      out.payouts.push_back(BondPayout{formatCalendarDate(end),
                                       periodInterest(base, *rate, days, days), lot.quantity});
    } else {
      // The compounded base is not rounded between periods: two years at 5 percent give 105, then
      // 110.25.
      base = base * (Decimal(1) + *rate / Decimal(100));
    }
  }
  // The current period's rate is looked up only when all earlier ones were known, so missingPeriod
  // names the earliest gap.
  if (!value.missingPeriod) {
    value.rate = terms.rateOf(n);
    if (!value.rate) value.missingPeriod = n;
  }

  Decimal perBond;
  if (value.rate && !payout) {
    // Base and interest are rounded together: 105 at 4 percent for 73 of 365 days is 105 * 1.008 =
    // 105.84.
    perBond =
        (base * (Decimal(1) + *value.rate / Decimal(100) * Decimal(elapsed) / Decimal(length)))
            .roundToPlaces(2);
  } else if (value.rate) {
    perBond = base + periodInterest(base, *value.rate, elapsed, length);
  } else {
    // Without a rate the value stays at what the closed periods with known rates built up.
    perBond = base.roundToPlaces(2);
  }

  value.accruedPerBond = perBond - Decimal(kBondFaceValue);
  Decimal feePerBond;
  if (!matured) {
    // The full fee applies only to a payout series from period 2 on, where the net may fall below
    // face value: 0.50 accrued and a fee of 2 leave 98.50. Otherwise the fee is capped by the
    // accrued interest: with 0.84 accrued, a fee of 2 becomes 0.84 and the net is 100.
    feePerBond = payout && n >= 2 ? terms.earlyRedemptionFee
                                  // Redeeming early never returns less than the face value.
                                  : Decimal::min(terms.earlyRedemptionFee,
                                                 Decimal::max(value.accruedPerBond, Decimal(0)));
  }
  value.grossValue = pln(perBond * lot.quantity);
  value.fee = pln(feePerBond * lot.quantity);
  value.netValue = value.grossValue.subtract(value.fee);
  // A missing rate outranks maturity, because the value of such a lot is incomplete even after its
  // term.
  value.status = value.missingPeriod ? BondLotStatus::kMissingRate
                 : matured           ? BondLotStatus::kMatured
                                     : BondLotStatus::kOk;
  return out;
}

// Values each lot separately and sums the results. Lots bought after the date are removed first,
// so they count neither in the quantity nor in the face-value fallback for an unknown series.
BondSeriesValue valueBondSeries(const std::optional<BondTerms>& terms, std::vector<BondLot> lots,
                                std::string_view date) {
  const std::int64_t valuedOn = daysFromCivil(parseDate(date));
  std::erase_if(lots, [&](const BondLot& lot) {
    return daysFromCivil(parseDate(lot.purchaseDate)) > valuedOn;
  });
  // Oldest first, because the first lot supplies the period and rate reported for the whole
  // series.
  std::stable_sort(lots.begin(), lots.end(), [](const BondLot& a, const BondLot& b) {
    return daysFromCivil(parseDate(a.purchaseDate)) < daysFromCivil(parseDate(b.purchaseDate));
  });
  Decimal quantity;
  for (const BondLot& lot : lots) quantity = quantity + lot.quantity;
  const Decimal face(kBondFaceValue);

  BondSeriesValue out;
  if (!terms) {
    out.status = BondLotStatus::kUnknownSeries;
    out.grossValue = pln(face * quantity);
    out.netValue = out.grossValue;
    return out;
  }

  bool missing = false;
  bool matured = false;
  for (const BondLot& lot : lots) {
    BondLotValuation valued = valueBondLot(*terms, lot, date);
    const BondLotValue& value = valued.lot;
    if (out.lots.empty()) {
      out.period = value.period;
      out.rate = value.rate;
    }
    // Keeps the gap of the oldest lot that has one, which need not be the lowest period number.
    if (!out.missingPeriod && value.missingPeriod) out.missingPeriod = value.missingPeriod;
    missing = missing || value.status == BondLotStatus::kMissingRate;
    matured = matured || value.status == BondLotStatus::kMatured;
    out.grossValue = out.grossValue.add(value.grossValue);
    out.fee = out.fee.add(value.fee);
    out.payouts.insert(out.payouts.end(), valued.payouts.begin(), valued.payouts.end());
    // The move comes last because value refers into valued.
    out.lots.push_back(std::move(valued.lot));
  }
  out.netValue = out.grossValue.subtract(out.fee);
  out.status = missing   ? BondLotStatus::kMissingRate
               : matured ? BondLotStatus::kMatured
                         : BondLotStatus::kOk;
  // Guards the division when no lot is left. The result is weighted by quantity: 10 bonds at 105
  // and 30 at 101 are worth 4080, so 80 / 40 = 2 per bond.
  if (!quantity.isZero()) {
    out.accruedPerBond = (out.grossValue.getAmount() - face * quantity) / quantity;
  }
  // Dates with four-digit years sort correctly as text, and payouts of one day keep the order of
  // their lots.
  std::stable_sort(out.payouts.begin(), out.payouts.end(),
                   [](const BondPayout& a, const BondPayout& b) { return a.date < b.date; });
  return out;
}

// Turns entries into signed changes, sorts them by day, then lets each reduction consume the
// oldest lots. A price adjustment keeps the sign of its quantity, so it can add a lot or reduce
// existing ones; entries of other types stay at zero and are skipped.
std::vector<BondLot> bondLotsFromTransactions(const std::vector<BondEntry>& entries) {
  struct Delta {
    std::string date;
    Decimal amount;
  };
  std::vector<Delta> deltas;
  for (const BondEntry& entry : entries) {
    Decimal amount;
    if (entry.type == "BUY") {
      amount = entry.quantity;
    } else if (entry.type == "SELL") {
      amount = -entry.quantity;
    } else if (entry.type == "PRICE_ADJUSTMENT") {
      amount = entry.quantity;
    }
    if (!amount.isZero()) deltas.push_back(Delta{entry.date, amount});
  }
  // On one day purchases come before sales, the larger first.
  std::stable_sort(deltas.begin(), deltas.end(), [](const Delta& a, const Delta& b) {
    if (a.date != b.date) return a.date < b.date;
    return a.amount > b.amount;
  });

  std::vector<BondLot> lots;
  std::size_t oldest = 0;
  for (const Delta& delta : deltas) {
    if (delta.amount.isPositive()) {
      lots.push_back(BondLot{delta.amount, delta.date});
      continue;
    }
    Decimal remaining = -delta.amount;
    // Buying 10 and 5, then selling 12, empties the first lot and leaves 3 in the second. The loop
    // also ends when the lots run out, and the rest of that sale is not carried over to later
    // purchases.
    while (remaining.isPositive() && oldest < lots.size()) {
      BondLot& lot = lots[oldest];
      const Decimal taken = Decimal::min(remaining, lot.quantity);
      lot.quantity = lot.quantity - taken;
      remaining = remaining - taken;
      if (!lot.quantity.isPositive()) ++oldest;
    }
  }
  // Lots before this index are used up; the one at it may be partly sold but keeps its purchase
  // date.
  return {lots.begin() + static_cast<std::ptrdiff_t>(oldest), lots.end()};
}

}  // namespace kwintar::domain

// Treasury savings bond valuation: anniversaries, interest periods, fees, payouts and FIFO lots.
#include "domain/bonds.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <stdexcept>

namespace kwintar::domain {

namespace {

struct CivilDate {
  std::int64_t year;
  int month;
  int day;
};

bool isLeap(std::int64_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int daysInMonth(std::int64_t y, int m) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && isLeap(y) ? 29 : kDays[m - 1];
}

CivilDate parseDate(std::string_view text) {
  const auto digits = [&](std::size_t from, std::size_t count) {
    int value = 0;
    for (std::size_t i = from; i < from + count; ++i) {
      if (text[i] < '0' || text[i] > '9') return -1;
      value = value * 10 + (text[i] - '0');
    }
    return value;
  };
  if (text.size() == 10 && text[4] == '-' && text[7] == '-') {
    const int y = digits(0, 4);
    const int m = digits(5, 2);
    const int d = digits(8, 2);
    if (y >= 0 && m >= 1 && m <= 12 && d >= 1 && d <= daysInMonth(y, m)) return {y, m, d};
  }
  throw std::invalid_argument("Invalid date: " + std::string(text));
}

// Days since 1970-01-01 (proleptic Gregorian), so that differences are whole UTC days.
std::int64_t dayNumber(const CivilDate& date) {
  const std::int64_t y = date.year - (date.month <= 2 ? 1 : 0);
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const std::int64_t yoe = y - era * 400;
  const std::int64_t mp = (date.month + 9) % 12;
  const std::int64_t doy = (153 * mp + 2) / 5 + date.day - 1;
  const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

CivilDate anniversary(const CivilDate& date, int years) {
  CivilDate out{date.year + years, date.month, date.day};
  if (out.month == 2 && out.day == 29 && !isLeap(out.year)) out = {out.year, 3, 1};
  return out;
}

std::string formatDate(const CivilDate& date) {
  char text[32];
  std::snprintf(text, sizeof(text), "%04lld-%02d-%02d", static_cast<long long>(date.year),
                date.month, date.day);
  return text;
}

std::int64_t daysBetween(const CivilDate& a, const CivilDate& b) {
  return dayNumber(b) - dayNumber(a);
}

// Interest on `base` for `elapsed` of `length` days, in this order of operations.
Decimal periodInterest(const Decimal& base, const Decimal& rate, std::int64_t elapsed,
                       std::int64_t length) {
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
  return formatDate(anniversary(parseDate(date), years));
}

BondLotValuation valueBondLot(const BondTerms& terms, const BondLot& lot, std::string_view date) {
  const CivilDate purchase = parseDate(lot.purchaseDate);
  const CivilDate valuedOn = parseDate(date);
  const CivilDate maturity = anniversary(purchase, terms.periodsTotal);
  const bool matured = dayNumber(valuedOn) >= dayNumber(maturity);
  const bool payout = terms.model == BondModel::kAnnualPayout;

  // The period holding the date; an exact anniversary closes the earlier period.
  const CivilDate target = matured ? maturity : valuedOn;
  int n = 1;
  while (dayNumber(anniversary(purchase, n)) < dayNumber(target)) ++n;
  std::int64_t elapsed = daysBetween(anniversary(purchase, n - 1), target);
  std::int64_t length = daysBetween(anniversary(purchase, n - 1), anniversary(purchase, n));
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
  for (int k = 1; k < n && !value.missingPeriod; ++k) {
    const std::optional<Decimal> rate = terms.rateOf(k);
    if (!rate) {
      value.missingPeriod = k;
    } else if (payout) {
      const CivilDate start = anniversary(purchase, k - 1);
      const CivilDate end = anniversary(purchase, k);
      const std::int64_t days = daysBetween(start, end);
      out.payouts.push_back(
          BondPayout{formatDate(end), periodInterest(base, *rate, days, days), lot.quantity});
    } else {
      base = base * (Decimal(1) + *rate / Decimal(100));
    }
  }
  if (!value.missingPeriod) {
    value.rate = terms.rateOf(n);
    if (!value.rate) value.missingPeriod = n;
  }

  Decimal perBond;
  if (value.rate && !payout) {
    perBond =
        (base * (Decimal(1) + *value.rate / Decimal(100) * Decimal(elapsed) / Decimal(length)))
            .roundToPlaces(2);
  } else if (value.rate) {
    perBond = base + periodInterest(base, *value.rate, elapsed, length);
  } else {
    perBond = base.roundToPlaces(2);
  }

  value.accruedPerBond = perBond - Decimal(kBondFaceValue);
  Decimal feePerBond;
  if (!matured) {
    feePerBond = payout && n >= 2 ? terms.earlyRedemptionFee
                                  // Redeeming early never returns less than the face value.
                                  : Decimal::min(terms.earlyRedemptionFee,
                                                 Decimal::max(value.accruedPerBond, Decimal(0)));
  }
  value.grossValue = pln(perBond * lot.quantity);
  value.fee = pln(feePerBond * lot.quantity);
  value.netValue = value.grossValue.subtract(value.fee);
  value.status = value.missingPeriod ? BondLotStatus::kMissingRate
                 : matured           ? BondLotStatus::kMatured
                                     : BondLotStatus::kOk;
  return out;
}

BondSeriesValue valueBondSeries(const std::optional<BondTerms>& terms, std::vector<BondLot> lots,
                                std::string_view date) {
  const std::int64_t valuedOn = dayNumber(parseDate(date));
  std::erase_if(
      lots, [&](const BondLot& lot) { return dayNumber(parseDate(lot.purchaseDate)) > valuedOn; });
  std::stable_sort(lots.begin(), lots.end(), [](const BondLot& a, const BondLot& b) {
    return dayNumber(parseDate(a.purchaseDate)) < dayNumber(parseDate(b.purchaseDate));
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
    if (!out.missingPeriod && value.missingPeriod) out.missingPeriod = value.missingPeriod;
    missing = missing || value.status == BondLotStatus::kMissingRate;
    matured = matured || value.status == BondLotStatus::kMatured;
    out.grossValue = out.grossValue.add(value.grossValue);
    out.fee = out.fee.add(value.fee);
    out.payouts.insert(out.payouts.end(), valued.payouts.begin(), valued.payouts.end());
    out.lots.push_back(std::move(valued.lot));
  }
  out.netValue = out.grossValue.subtract(out.fee);
  out.status = missing   ? BondLotStatus::kMissingRate
               : matured ? BondLotStatus::kMatured
                         : BondLotStatus::kOk;
  if (!quantity.isZero()) {
    out.accruedPerBond = (out.grossValue.getAmount() - face * quantity) / quantity;
  }
  std::stable_sort(out.payouts.begin(), out.payouts.end(),
                   [](const BondPayout& a, const BondPayout& b) { return a.date < b.date; });
  return out;
}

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
    while (remaining.isPositive() && oldest < lots.size()) {
      BondLot& lot = lots[oldest];
      const Decimal taken = Decimal::min(remaining, lot.quantity);
      lot.quantity = lot.quantity - taken;
      remaining = remaining - taken;
      if (!lot.quantity.isPositive()) ++oldest;
    }
  }
  return {lots.begin() + static_cast<std::ptrdiff_t>(oldest), lots.end()};
}

}  // namespace kwintar::domain

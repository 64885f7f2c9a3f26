// Valuation of Polish treasury savings bonds by purchase lot, per series, and lots built FIFO.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "domain/decimal.h"
#include "domain/money.h"

namespace kwintar::domain {

inline constexpr int kBondFaceValue = 100;

enum class BondModel { kCapitalizing, kAnnualPayout };

// What valuation needs of one series: its interest model, term, fee and the rates known so far.
struct BondTerms {
  BondModel model = BondModel::kCapitalizing;
  int periodsTotal = 0;
  Decimal earlyRedemptionFee;  // PLN per bond
  struct Rate {
    int n = 0;     // period number from 1
    Decimal rate;  // percent per year
  };
  std::vector<Rate> periods;  // a period without an entry has no rate yet

  std::optional<Decimal> rateOf(int n) const;
};

struct BondLot {
  Decimal quantity;
  std::string purchaseDate;  // "YYYY-MM-DD"
};

enum class BondLotStatus { kOk, kMatured, kMissingRate, kUnknownSeries };
// "OK", "MATURED", "MISSING_RATE" or "UNKNOWN_SERIES".
std::string_view bondLotStatusName(BondLotStatus status);

struct BondLotValue {
  BondLot lot;
  BondLotStatus status = BondLotStatus::kOk;
  int period = 0;  // the period the valuation date falls in (the last one when matured)
  std::optional<Decimal> rate;
  std::optional<int> missingPeriod;
  Decimal accruedPerBond;
  Money grossValue = Money::zero("PLN");
  Money fee = Money::zero("PLN");
  Money netValue = Money::zero("PLN");
};

// Interest paid out on an anniversary (annual-payout series only).
struct BondPayout {
  std::string date;  // the anniversary on which the period ended
  Decimal amountPerBond;
  Decimal quantity;
};

struct BondLotValuation {
  BondLotValue lot;
  std::vector<BondPayout> payouts;
};

struct BondSeriesValue {
  BondLotStatus status = BondLotStatus::kOk;
  int period = 0;
  std::optional<Decimal> rate;
  std::optional<int> missingPeriod;
  Decimal accruedPerBond;
  Money grossValue = Money::zero("PLN");
  Money fee = Money::zero("PLN");
  Money netValue = Money::zero("PLN");
  std::vector<BondLotValue> lots;
  std::vector<BondPayout> payouts;
};

// A transaction as lot building sees it; type is "BUY", "SELL", "PRICE_ADJUSTMENT" or other.
struct BondEntry {
  std::string type;
  std::string date;  // "YYYY-MM-DD"
  Decimal quantity;
};

// The same month and day k years later on the UTC calendar; a 29 February missing in the
// target year becomes 1 March. Throws std::invalid_argument for a date that is not
// "YYYY-MM-DD" naming a real day.
std::string bondAnniversary(std::string_view date, int years);

// Values one lot on `date`. Never fails on valid terms; a missing rate shows in the status.
// Throws std::invalid_argument for malformed dates.
BondLotValuation valueBondLot(const BondTerms& terms, const BondLot& lot, std::string_view date);

// Values the lots bought on or before `date`; without terms every bond counts at face value.
BondSeriesValue valueBondSeries(const std::optional<BondTerms>& terms, std::vector<BondLot> lots,
                                std::string_view date);

// The lots left after the entries, first-in first-out, oldest first.
std::vector<BondLot> bondLotsFromTransactions(const std::vector<BondEntry>& entries);

}  // namespace kwintar::domain

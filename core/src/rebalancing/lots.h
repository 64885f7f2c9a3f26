// Treasury bond series of a purchase, first-in first-out cost lots and the capital-gains tax
// (Belka) estimate of a sell.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "domain/decimal.h"
#include "domain/local_date.h"
#include "domain/money.h"
#include "domain/scope.h"

namespace kwintar::rebalancing {

using domain::Decimal;
using domain::Money;

// Treasury savings bond type -> months from purchase to maturity (BOND_MATURITY_MONTHS).
const std::map<std::string, int, std::less<>>& bondMaturityMonths();
// Whether the upper-case form of the text is a bond type.
bool isBondType(std::string_view text);
// The series a purchase of that type on that date ("YYYY-MM-DD") buys: EDO on 2026-11-15 gives
// EDO1136. Throws std::invalid_argument "Unknown bond type: <type>" for another type and for a
// date that is not a calendar date.
std::string newBondSeries(std::string_view type, std::string_view date);
// Maturity order of series tickers: by their last four characters read as year, then month.
bool maturesBefore(std::string_view a, std::string_view b);

struct CostLot {
  Decimal quantity;
  std::string date;               // local date of the opening transaction
  std::optional<Money> unitCost;  // major currency; nothing when the cost is unknown
  Decimal fxRate;                 // PLN per major unit, as stored on the transaction
};

struct CostLots {
  std::vector<CostLot> lots;
  std::optional<std::string> lastPriceAdjustment;  // local date of the last quantity adjustment
};

// The FIFO lots that the account's BUY, SELL and PRICE_ADJUSTMENT rows of the asset leave open;
// each row's day is its local date.
CostLots costLotsOf(const std::vector<domain::TransactionRow>& transactions,
                    std::string_view accountId, std::string_view assetId,
                    domain::LocalDateOf localDate);

// The BUY, SELL and PRICE_ADJUSTMENT rows of every account and asset, gathered in one pass so
// that the lots of each holding read only its own rows. Holds pointers into `transactions`,
// which must outlive it.
class HoldingRows {
 public:
  HoldingRows(const std::vector<domain::TransactionRow>& transactions,
              domain::LocalDateOf localDate);
  // The same lots as costLotsOf over all the transactions.
  CostLots costLotsOf(std::string_view accountId, std::string_view assetId) const;

 private:
  using Rows = std::vector<const domain::TransactionRow*>;
  // Hashed: every row finds its holding, and text comparisons in a tree made that the costly
  // part.
  struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const {
      return std::hash<std::string_view>{}(text);
    }
  };
  template <typename T>
  using ByText = std::unordered_map<std::string, T, TextHash, std::equal_to<>>;
  ByText<ByText<Rows>> rows_;  // by account, then asset
  domain::LocalDateOf localDate_;
};

struct FifoTake {
  std::vector<CostLot> slices;  // parts of lots, oldest first
  Decimal shortfall;            // what no lot covered
};
FifoTake fifoTake(const std::vector<CostLot>& lots, const Decimal& units);

struct BelkaInput {
  std::vector<CostLot> slices;
  Decimal shortfall;
  std::optional<std::string> lastPriceAdjustment;
  Money proceedsPln = Money::zero("PLN");
  bool proceedsApproximate = false;
  std::map<std::string, std::optional<Decimal>, std::less<>> lotFxT1;  // lot date -> T-1 rate
  std::optional<Money> avgPriceOverride;                               // PLN per unit
};

struct BelkaResult {
  bool unknownCost = false;
  Money tax = Money::zero("PLN");   // not rounded
  Money gain = Money::zero("PLN");  // may be negative
  bool approximateFx = false;
};

inline constexpr std::string_view kBelkaRate = "0.19";

BelkaResult belkaTax(const BelkaInput& input);

}  // namespace kwintar::rebalancing

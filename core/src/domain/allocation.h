// Allocations of a net-worth breakdown by asset type, classification dimension and currency.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "domain/money.h"
#include "domain/valuation.h"

namespace kwintar::domain {

// A record whose keys keep the order of their first appearance.
using MoneyRecord = std::vector<std::pair<std::string, Money>>;
using DimensionRecord = std::vector<std::pair<std::string, MoneyRecord>>;

// The fields of a net-worth breakdown that the allocations read.
struct AllocationCashBalance {
  Money balance = Money::zero("PLN");
  std::string currency;  // the account's currency
};
struct AllocationLiability {
  Money currentBalance = Money::zero("PLN");
  std::string currency;
};
struct AllocationManualLiability {
  ValuationAsset asset;
  Money currentValue = Money::zero("PLN");
};
struct NetWorthBreakdown {
  PortfolioValuation assetValuation;
  Money totalCash = Money::zero("PLN");
  std::vector<AllocationCashBalance> cashBreakdown;
  std::vector<AllocationLiability> liabilityBreakdown;
  std::vector<AllocationManualLiability> manualLiabilityPositions;
  Money totalNetWorth = Money::zero("PLN");
};

class AllocationEngine : public ValuationEngine {
 public:
  using ValuationEngine::ValuationEngine;

  // Asset type -> base value, and "CASH" -> the accounts' total cash.
  MoneyRecord calculateAssetAllocation(const NetWorthBreakdown& breakdown) const;
  // Dimension key -> code -> base value, for the five dimensions in their order.
  DimensionRecord calculateDimensionAllocation(const std::vector<ValuedPosition>& positions) const;
  // Currency -> base value of cash, liabilities (negated) and positions.
  MoneyRecord calculateCurrencyAllocation(const NetWorthBreakdown& breakdown) const;
};

}  // namespace kwintar::domain

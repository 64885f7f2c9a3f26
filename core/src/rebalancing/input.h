// What the engine plans with, built from the net-worth breakdown, the transactions and the
// price cache: holdings, PLN and native prices, cost lots, bond lots and the T-1 rates to fetch.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "domain/networth.h"
#include "rebalancing/engine.h"

namespace kwintar::rebalancing {

// A market_cache row: the latest known price of a ticker and when it was fetched.
struct CachedPriceRow {
  std::string ticker;
  Decimal price;
  std::string currency;  // may be a minor-unit code
  std::int64_t timestamp = 0;
};

struct InputParts {
  std::vector<Holding> holdings;  // by account id, then ticker
  MoneyByKey prices;
  MoneyByKey nativePrices;
  std::map<std::string, CostLots, std::less<>> costLots;
  std::map<std::string, std::vector<BondLotEntry>, std::less<>> bondLots;
  std::map<std::string, std::int64_t, std::less<>> priceTimestamps;
  std::vector<std::string> fxPairs;  // "USD|2026-11-15", sorted, distinct
  std::vector<std::string> unpriced;
  std::vector<std::string> outdated;
};

// `assetTypes` maps asset ids to their types; `today` is the local calendar date.
InputParts buildRebalancingInput(const domain::NetWorthResult& breakdown,
                                 const domain::ValuationEngine& engine,
                                 const std::vector<domain::AccountRow>& accounts,
                                 const std::map<std::string, std::string, std::less<>>& assetTypes,
                                 const std::set<std::string, std::less<>>& targetTickers,
                                 const std::vector<domain::TransactionRow>& transactions,
                                 const std::vector<CachedPriceRow>& cache, const std::string& today,
                                 domain::LocalDateOf localDate);

}  // namespace kwintar::rebalancing

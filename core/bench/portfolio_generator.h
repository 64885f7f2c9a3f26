// A generated portfolio for the benchmark: the arguments of one portfolio valuation.
#pragma once

#include <cstdint>

#include "db/errors.h"

namespace kwintar::bench {

struct PortfolioShape {
  int assets = 200;
  int transactions = 10'000;
  std::uint64_t seed = 20250101;
};

// {now, assets, transactions, prices, bondValues, rates}: the same seed gives the same text on
// every platform (no standard distributions, whose output is left to the library).
Json generatePortfolio(const PortfolioShape& shape);

// The allocation arguments built from a valuation result, as the module benchmark builds them.
Json breakdownFor(const Json& valuation);

}  // namespace kwintar::bench

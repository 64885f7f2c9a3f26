// The internal rate of return of dated cash flows, and the conversion of a return between a
// span of days and a year.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "domain/decimal.h"

namespace kwintar::analytics {

using domain::Decimal;

struct CashFlow {
  std::string date;  // "YYYY-MM-DD"
  Decimal amount;    // positive when money comes back to the investor
};

inline constexpr std::string_view kXirrLowerBound = "-0.9999";
inline constexpr int kXirrUpperBound = 100;
inline constexpr std::string_view kXirrTolerance = "1e-10";
inline constexpr int kXirrMaxIterations = 100;

// The annual rate r at which the flows' present value, each discounted by (1 + r)^(days/365)
// from the first date, is zero: Newton's method from 0.1, then bisection on [-0.9999, 100].
// Nothing for fewer than two flows, flows of one sign, flows all on one date, or no root in
// the bounds. Throws std::invalid_argument for a malformed date.
//
// Every power is taken in Decimal arithmetic, so discount factors for rates near -100 % over
// decades (around 1e120) neither overflow nor lose their digits; the result is the root within
// the tolerance 1e-10.
std::optional<Decimal> computeXirr(const std::vector<CashFlow>& flows);

// (1 + ret)^(365 / days) - 1 when `annualize`, (1 + ret)^(days / 365) - 1 otherwise (the
// return over `days` of an annual rate); nothing when 1 + ret is not positive or days <= 0.
std::optional<Decimal> annualizeReturn(const Decimal& ret, std::int64_t days, bool annualize);

}  // namespace kwintar::analytics

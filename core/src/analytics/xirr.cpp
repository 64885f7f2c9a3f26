// Internal rate of return by Newton's method with a bisection fallback, in Decimal arithmetic.
#include "analytics/xirr.h"

#include <algorithm>
#include <map>

#include "analytics/periods.h"

namespace kwintar::analytics {
namespace {

struct DayFlow {
  std::int64_t day;  // days after the first flow
  Decimal amount;
};

struct Evaluation {
  Decimal value;       // sum of a / (1 + x)^t
  Decimal derivative;  // its derivative in x
};

// f and f' at x (1 + x > 0). The discount factor of day d is v^d with v = (1 + x)^(-1/365),
// built up flow by flow so that each factor costs one short power and one product.
Evaluation evaluate(const std::vector<DayFlow>& flows, const Decimal& x) {
  static const Decimal kMinusOneOverYear = Decimal(-1) / Decimal(365);
  const Decimal base = Decimal(1) + x;
  const Decimal v = base.pow(kMinusOneOverYear);
  std::map<std::int64_t, Decimal> steps;
  Decimal factor = 1;
  std::int64_t day = 0;
  Decimal sum;
  Decimal weighted;  // sum of d * a / (1 + x)^t
  for (const DayFlow& flow : flows) {
    if (flow.day != day) {
      const std::int64_t gap = flow.day - day;
      auto it = steps.find(gap);
      if (it == steps.end()) it = steps.emplace(gap, v.pow(gap)).first;
      factor = factor * it->second;
      day = flow.day;
    }
    const Decimal discounted = flow.amount * factor;
    sum = sum + discounted;
    weighted = weighted + Decimal(flow.day) * discounted;
  }
  // d/dx of a * (1 + x)^(-d/365) is -(d / 365) * a * (1 + x)^(-d/365) / (1 + x).
  return {sum, -weighted / (Decimal(365) * base)};
}

int signOf(const Decimal& value) { return value.isNegative() ? -1 : 1; }

}  // namespace

std::optional<Decimal> computeXirr(const std::vector<CashFlow>& flows) {
  if (flows.size() < 2) return std::nullopt;
  std::vector<std::pair<std::int64_t, Decimal>> dated;
  dated.reserve(flows.size());
  for (const CashFlow& flow : flows) dated.emplace_back(dayNumber(flow.date), flow.amount);
  std::stable_sort(dated.begin(), dated.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  const bool anyPositive =
      std::any_of(dated.begin(), dated.end(), [](const auto& f) { return f.second.isPositive(); });
  const bool anyNegative =
      std::any_of(dated.begin(), dated.end(), [](const auto& f) { return f.second.isNegative(); });
  if (!anyPositive || !anyNegative || dated.front().first == dated.back().first) {
    return std::nullopt;
  }
  std::vector<DayFlow> relative;
  relative.reserve(dated.size());
  for (const auto& [day, amount] : dated) relative.push_back({day - dated.front().first, amount});

  static const Decimal kLower = Decimal::fromString(kXirrLowerBound);
  static const Decimal kUpper = Decimal(kXirrUpperBound);
  static const Decimal kTolerance = Decimal::fromString(kXirrTolerance);
  static const Decimal kHalf = Decimal::fromString("0.5");

  Decimal x = Decimal::fromString("0.1");
  for (int i = 0; i < kXirrMaxIterations; ++i) {
    const Evaluation e = evaluate(relative, x);
    if (!e.derivative.isFinite() || e.derivative.isZero()) break;
    const Decimal next = x - e.value / e.derivative;
    if (!next.isFinite() || next <= kLower || next > kUpper) break;
    if ((next - x).abs() < kTolerance) return next;
    x = next;
  }

  Decimal low = kLower;
  Decimal high = kUpper;
  Decimal fLow = evaluate(relative, low).value;
  const Decimal fHigh = evaluate(relative, high).value;
  if (fLow.isZero()) return low;
  if (fHigh.isZero()) return high;
  if (signOf(fLow) == signOf(fHigh)) return std::nullopt;
  for (int i = 0; i < kXirrMaxIterations; ++i) {
    const Decimal mid = (low + high) * kHalf;
    const Decimal fMid = evaluate(relative, mid).value;
    if (fMid.isZero() || (high - low) * kHalf < kTolerance) return mid;
    if (signOf(fMid) == signOf(fLow)) {
      low = mid;
      fLow = fMid;
    } else {
      high = mid;
    }
  }
  return std::nullopt;
}

std::optional<Decimal> annualizeReturn(const Decimal& ret, std::int64_t days, bool annualize) {
  const Decimal onePlus = Decimal(1) + ret;
  if (!onePlus.isPositive() || days <= 0) return std::nullopt;
  const Decimal exponent = annualize ? Decimal(365) / Decimal(days) : Decimal(days) / Decimal(365);
  return onePlus.pow(exponent) - Decimal(1);
}

}  // namespace kwintar::analytics

// Monthly price factors from the inflation map and the yearly table before it.
#include "analytics/cpi_index.h"

#include <array>
#include <map>
#include <optional>
#include <stdexcept>

namespace kwintar::analytics {
namespace {

// Builds one growth factor per month from 2000-01 through the last month of monthly data, then
// multiplies a run of them to carry an amount from one month's prices to another's. Months are
// plain integers here (year * 12 + month - 1), so stepping and subtracting need no calendar logic.
// The builder takes the twelfth roots up front; growth queries then just read the stored factors
// and fall back to the latest one past the end.
constexpr std::int64_t kTableFirstYear = 2000;
// Year-on-year CPI, percent, 2000 to 2017.
constexpr std::array<std::string_view, 18> kYearlyCpi = {
    "10.1", "5.5", "1.9", "0.8", "3.5", "2.1", "1.0",  "2.5",  "4.2",
    "3.5",  "2.6", "4.3", "3.7", "0.9", "0.0", "-0.9", "-0.6", "2.0"};
constexpr std::int64_t kTableLastYear = kTableFirstYear + kYearlyCpi.size() - 1;

Decimal yearlyValue(std::int64_t year) {
  return Decimal::fromString(kYearlyCpi[static_cast<std::size_t>(year - kTableFirstYear)]);
}

Decimal factorOf(const Decimal& percent) {
  const Decimal growth = Decimal(1) + percent / Decimal(100);
  if (!growth.isPositive()) throw std::invalid_argument("Inflation of -100 % or below");
  // Twelve equal factors multiply back to the year's growth: 10.1 percent gives the twelfth root
  // of 1.101.
  return growth.nthRoot(12);
}

bool isDigits(std::string_view text) {
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return !text.empty();
}

}  // namespace

std::int64_t monthIndex(std::string_view month) {
  // The length test comes first because the index and the substrings rely on it, and the digit
  // test keeps signs and spaces from the number parsers. "2018-01" becomes 2018 * 12 + 0 = 24216.
  if (month.size() != 7 || month[4] != '-' || !isDigits(month.substr(0, 4)) ||
      !isDigits(month.substr(5, 2))) {
    throw std::invalid_argument("Not a month: " + std::string(month.substr(0, 40)));
  }
  const std::int64_t year = std::stoll(std::string(month.substr(0, 4)));
  const int number = std::stoi(std::string(month.substr(5, 2)));
  if (number < 1 || number > 12) {
    throw std::invalid_argument("Not a month: " + std::string(month));
  }
  return year * 12 + number - 1;
}

std::string monthText(std::int64_t index) {
  const std::int64_t year = index / 12;
  const int number = static_cast<int>(index % 12) + 1;
  std::string text = std::to_string(year);
  while (text.size() < 4) text.insert(text.begin(), '0');
  return text + (number < 10 ? "-0" : "-") + std::to_string(number);
}

Decimal CpiIndex::monthFactor(std::int64_t month) const {
  if (month > last_) return latestFactor_;
  // Needs a month no earlier than 2000-01, which growthSince ensures by where it starts.
  return factors_[static_cast<std::size_t>(month - kTableFirstYear * 12)];
}

Decimal CpiIndex::growthSince(std::string_view from, std::string_view to) const {
  const std::int64_t tableStart = kTableFirstYear * 12;
  const std::int64_t fromIndex = monthIndex(from);
  // The month of `from` is left out because its end is the starting point: "2020-03" to "2020-05"
  // multiplies April and May.
  const std::int64_t start = fromIndex < tableStart ? tableStart : fromIndex + 1;
  const std::int64_t end = monthIndex(to);
  Decimal factor = 1;
  for (std::int64_t m = start; m <= end; ++m) factor = factor * monthFactor(m);
  return factor;
}

CpiIndex buildCpiIndex(const std::vector<std::pair<std::string, std::string>>* inflation) {
  // The sorted keys give the first and last month directly; a figure under "2018-03" lands on
  // 2018-01.
  std::map<std::int64_t, Decimal> placed;
  if (inflation != nullptr) {
    for (const auto& [key, percent] : *inflation) {
      const auto value = Decimal::tryParse(percent);
      if (!value || !value->isFinite()) {
        throw std::invalid_argument("Not an inflation percent: " + percent.substr(0, 40));
      }
      // The figure published for a month describes prices two months earlier.
      placed[monthIndex(key) - 2] = *value;
    }
  }
  CpiIndex index;
  // Without data the first month lies one past the last, so the monthly loop below runs zero times
  // and the yearly table fills everything.
  index.first_ = placed.empty() ? monthIndex("2018-01") : placed.begin()->first;
  index.last_ = placed.empty() ? monthIndex("2017-12") : placed.rbegin()->first;
  index.approximateBefore = monthText(index.first_);
  index.latestMonth = monthText(index.last_);

  std::vector<Decimal> monthly;  // first_ .. last_, gaps filled with the month before
  for (std::int64_t m = index.first_; m <= index.last_; ++m) {
    const auto it = placed.find(m);
    // The first month is itself a key of `placed`, so a value has been pushed before any gap asks
    // for the one before.
    monthly.push_back(it != placed.end() ? it->second : monthly.back());
  }
  const Decimal latest = monthly.empty() ? yearlyValue(kTableLastYear) : monthly.back();
  index.latestFactor_ = factorOf(latest);

  // Factors from 2000-01 through the last month. A month after the yearly table but before the
  // monthly data (possible only with a downloaded file that starts late) takes the nearest
  // figure, the first monthly one.
  const std::int64_t tableStart = kTableFirstYear * 12;
  std::map<std::string, Decimal> factorOfText;  // the yearly figures repeat month after month
  for (std::int64_t m = tableStart; m <= index.last_; ++m) {
    Decimal value;
    if (m >= index.first_) {
      value = monthly[static_cast<std::size_t>(m - index.first_)];
    } else if (m / 12 <= kTableLastYear) {
      value = yearlyValue(m / 12);
    } else {
      value = monthly.front();
    }
    const std::string key = value.toString();
    auto it = factorOfText.find(key);
    // The root is taken once per distinct percent text.
    if (it == factorOfText.end()) it = factorOfText.emplace(key, factorOf(value)).first;
    index.factors_.push_back(it->second);
  }
  return index;
}

}  // namespace kwintar::analytics

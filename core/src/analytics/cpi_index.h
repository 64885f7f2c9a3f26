// The consumer-price index that turns money paid in some month into money of a later month.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "domain/decimal.h"

namespace kwintar::analytics {

using domain::Decimal;

// Month "YYYY-MM" as year * 12 + month - 1; throws std::invalid_argument for any other text.
std::int64_t monthIndex(std::string_view month);
std::string monthText(std::int64_t index);

class CpiIndex {
 public:
  // The price growth factor from the end of month `from` to the end of month `to`: the product
  // of (1 + yearly percent / 100)^(1/12) over the months after `from` (from "2000-01" when
  // `from` is earlier) through `to`; 1 when there are none.
  Decimal growthSince(std::string_view from, std::string_view to) const;

  std::string latestMonth;        // last month of monthly data ("2017-12" without any)
  std::string approximateBefore;  // first month of monthly data ("2018-01" without any)
  std::string firstMonth = "2000-01";

 private:
  friend CpiIndex buildCpiIndex(const std::vector<std::pair<std::string, std::string>>*);
  Decimal monthFactor(std::int64_t month) const;

  std::int64_t first_ = 0;
  std::int64_t last_ = 0;
  std::vector<Decimal> factors_;  // one a month from "2000-01" through the last month
  Decimal latestFactor_;          // every month after the last
};

// The index over the bond data's inflation map ("YYYY-MM" -> year-on-year percent of the month
// two months earlier; later duplicates win), or over the yearly table alone when null. Months
// before the monthly data take the yearly figure of their year up to 2017 and the first monthly
// figure from 2018 on; months after it take the last monthly figure. Throws
// std::invalid_argument for a malformed month or percent, or a percent of -100 or below.
CpiIndex buildCpiIndex(const std::vector<std::pair<std::string, std::string>>* inflation);

}  // namespace kwintar::analytics

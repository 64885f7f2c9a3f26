// Calendar days, return periods and price-age grades.
#include "analytics/periods.h"

#include <algorithm>
#include <array>
#include <stdexcept>

#include "domain/calendar.h"

namespace kwintar::analytics {

// Turns calendar dates into whole day numbers and back, finds the first day of a return period and
// grades the age of a price. Differences and steps are taken on day numbers, which spares the
// callers month and year carries. The period tabs live in one table, so the check for a known
// period and the calculation of its start accept the same names.
std::int64_t dayNumber(std::string_view date) {
  if (const auto parsed = domain::parseCalendarDate(date)) return domain::daysFromCivil(*parsed);
  throw std::invalid_argument("Not a calendar date: " + std::string(date.substr(0, 40)));
}

std::string dateText(std::int64_t day) {
  return domain::formatCalendarDate(domain::civilFromDays(day));
}

std::int64_t dayCount(std::string_view from, std::string_view to) {
  return dayNumber(to) - dayNumber(from);
}

namespace {

struct PeriodSpan {
  std::string_view id;
  int months;  // how far back the period reaches; 0 for the year-to-date and whole-history tabs
};
constexpr std::array<PeriodSpan, 7> kPeriods = {
    {{"1M", 1}, {"3M", 3}, {"YTD", 0}, {"1Y", 12}, {"3Y", 36}, {"5Y", 60}, {"ALL", 0}}};

const PeriodSpan* findPeriod(std::string_view id) {
  for (const PeriodSpan& p : kPeriods) {
    if (p.id == id) return &p;
  }
  return nullptr;
}

}  // namespace

bool isReturnsPeriod(std::string_view period) { return findPeriod(period) != nullptr; }

std::string periodStart(std::string_view period, std::string_view today,
                        const std::optional<std::string>& firstActivity) {
  const PeriodSpan* span = findPeriod(period);
  if (span == nullptr) {
    throw std::invalid_argument("Unknown returns period: " + std::string(period.substr(0, 40)));
  }
  const auto end = domain::parseCalendarDate(today);
  if (!end) throw std::invalid_argument("Not a calendar date: " + std::string(today.substr(0, 40)));
  if (span->id == "ALL") {
    if (!firstActivity) throw std::invalid_argument("The whole history needs a first activity");
    // Parsed for its exception alone; the text is returned as given.
    dayNumber(*firstActivity);  // refuses a malformed date
    return *firstActivity;
  }
  if (span->id == "YTD") return domain::formatCalendarDate({end->year, 1, 1});
  // For "3M" on 2024-05-31 this is 24288 + 4 - 3 = 24289, February 2024. Day 31 is cut to 29, and
  // the extra day gives 2024-03-01.
  std::int64_t monthIndex = end->year * 12 + (end->month - 1) - span->months;
  // Rounds down for negative indexes too, so the month stays within 1 to 12: -1 gives year -1,
  // month 12.
  const std::int64_t year = monthIndex >= 0 ? monthIndex / 12 : (monthIndex - 11) / 12;
  const int month = static_cast<int>(monthIndex - year * 12) + 1;
  const int day = std::min(end->day, domain::daysInMonth(year, month));
  return dateText(domain::daysFromCivil({year, month, day}) + 1);
}

std::string_view priceAgeQualityName(PriceAgeQuality quality) {
  switch (quality) {
    case PriceAgeQuality::kExact:
      return "exact";
    case PriceAgeQuality::kApproximate:
      return "approximate";
    case PriceAgeQuality::kHidden:
      return "hidden";
  }
  // Reached by a value outside the enumerators, which gets the most cautious name.
  return "hidden";
}

PriceAgeQuality priceAgeQuality(std::optional<std::int64_t> maxAgeDays) {
  if (!maxAgeDays || *maxAgeDays > 35) return PriceAgeQuality::kHidden;
  if (*maxAgeDays > 7) return PriceAgeQuality::kApproximate;
  return PriceAgeQuality::kExact;
}

}  // namespace kwintar::analytics

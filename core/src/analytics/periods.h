// Calendar days, return periods and the grading of price ages shared by the returns figures.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kwintar::analytics {

// Whole UTC days since 1970-01-01 of an exact "YYYY-MM-DD" naming a real calendar day; throws
// std::invalid_argument naming the text for anything else.
std::int64_t dayNumber(std::string_view date);
// "YYYY-MM-DD" of a day number.
std::string dateText(std::int64_t day);
// Days from `from` to `to` (negative when `to` is earlier).
std::int64_t dayCount(std::string_view from, std::string_view to);

// "YTD", "1Y", "3Y" and "ALL", and the month and five-year tabs "1M", "3M" and "5Y".
bool isReturnsPeriod(std::string_view period);

// First day of the period that ends on `today`: "YTD" the 1 January of today's year; "1M", "3M",
// "1Y", "3Y" and "5Y" the same calendar day that many months or years back (a day missing in
// that month becomes its last day, so 29 February becomes 28 February) plus one day; "ALL" the
// first activity date. Throws std::invalid_argument for an unknown period, a malformed date or
// "ALL" without a first activity.
std::string periodStart(std::string_view period, std::string_view today,
                        const std::optional<std::string>& firstActivity);

enum class PriceAgeQuality { kExact, kApproximate, kHidden };
// "exact", "approximate" or "hidden".
std::string_view priceAgeQualityName(PriceAgeQuality quality);
// Hidden without an age or above 35 days, approximate above 7 days, else exact.
PriceAgeQuality priceAgeQuality(std::optional<std::int64_t> maxAgeDays);

}  // namespace kwintar::analytics

// Calendar dates "YYYY-MM-DD" on the proleptic Gregorian calendar, counted in whole UTC days.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace kwintar::domain {

inline constexpr std::int64_t kDayMs = 86'400'000;
// JavaScript dates reach 8.64e15 ms either side of the epoch; every instant the program stores
// or receives lies within that range.
inline constexpr std::int64_t kMaxEpochMs = 8'640'000'000'000'000;

// An instant outside that range. The seam reports it as the page's platform does: a RangeError
// "Invalid time value".
class InvalidTimeValue : public std::range_error {
 public:
  InvalidTimeValue() : std::range_error("Invalid time value") {}
};

inline bool isEpochMs(std::int64_t ms) { return ms >= -kMaxEpochMs && ms <= kMaxEpochMs; }

struct CivilDate {
  std::int64_t year;
  int month;  // 1 to 12
  int day;    // 1 to the month's length
};

bool isLeapYear(std::int64_t year);
// Days of the month (1 to 12) in that year.
int daysInMonth(std::int64_t year, int month);
// Whether year, month and day name a real calendar day.
bool isCalendarDate(std::int64_t year, int month, int day);

// Days since 1970-01-01 of a valid date, and back (Howard Hinnant's public-domain algorithms).
std::int64_t daysFromCivil(const CivilDate& date);
CivilDate civilFromDays(std::int64_t days);

// The date of exactly "YYYY-MM-DD" (years 0000 to 9999) naming a real calendar day; nothing for
// any other text.
std::optional<CivilDate> parseCalendarDate(std::string_view text);
// "YYYY-MM-DD" with at least four year digits.
std::string formatCalendarDate(const CivilDate& date);
// The UTC calendar date of an instant in epoch milliseconds (fractions round toward earlier days).
// Throws InvalidTimeValue outside the JavaScript range.
CivilDate civilFromEpochMs(std::int64_t ms);
// Whole UTC days since the epoch of an instant (earlier days for negative fractions); throws
// InvalidTimeValue outside the JavaScript range. Every stored or received instant that becomes a
// day goes through here, so a damaged row is refused rather than computed with.
std::int64_t utcDayFromEpochMs(std::int64_t ms);

}  // namespace kwintar::domain

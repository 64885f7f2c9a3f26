// Calendar dates "YYYY-MM-DD" in UTC, following the page's JavaScript Date rules.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "domain/calendar.h"

namespace kwintar::db {

using domain::kDayMs;
// JavaScript dates reach 8.64e15 ms either side of the epoch.
inline constexpr double kMaxTimeMs = 8.64e15;

// The first ten characters of the instant's ISO 8601 UTC text, as JavaScript writes it:
// years 0000 to 9999 give "YYYY-MM-DD", others the expanded form cut to ten characters
// ("+010000-01", "-000001-12"). Fractions of a millisecond are dropped toward zero.
// Throws RangeError "Invalid time value" when ms is not finite or outside JavaScript's range.
std::string isoDateUtc(double ms);

// Epoch ms of the UTC midnight of an exact "YYYY-MM-DD" naming a real calendar day
// (years 0000 to 9999); nothing for any other text.
std::optional<std::int64_t> parseIsoDate(std::string_view text);

// The calendar date that many days later (earlier when negative).
// Throws RangeError "Invalid time value" when the date does not parse or the result
// falls outside JavaScript's range.
std::string addDays(std::string_view date, std::int64_t days);

}  // namespace kwintar::db

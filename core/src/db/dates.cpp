// Calendar-date helpers on the proleptic Gregorian calendar in UTC.
#include "db/dates.h"

#include <cmath>
#include <cstdio>

#include "db/errors.h"
#include "domain/calendar.h"

namespace kwintar::db {

std::string isoDateUtc(double ms) {
  if (!std::isfinite(ms) || std::fabs(ms) > kMaxTimeMs) throw invalidTimeValue();
  const domain::CivilDate c = domain::civilFromEpochMs(static_cast<std::int64_t>(std::trunc(ms)));
  if (c.year >= 0 && c.year <= 9999) return domain::formatCalendarDate(c);
  char text[32];
  std::snprintf(text, sizeof(text), "%c%06lld-%02d-%02d", c.year < 0 ? '-' : '+',
                static_cast<long long>(c.year < 0 ? -c.year : c.year), c.month, c.day);
  return std::string(text).substr(0, 10);
}

std::optional<std::int64_t> parseIsoDate(std::string_view text) {
  const auto date = domain::parseCalendarDate(text);
  if (!date) return std::nullopt;
  return domain::daysFromCivil(*date) * kDayMs;
}

std::string addDays(std::string_view date, std::int64_t days) {
  const auto start = parseIsoDate(date);
  // Beyond this many days any start date leaves JavaScript's range; checking first keeps
  // the multiplication below from overflowing.
  constexpr std::int64_t kMaxDays = 2 * static_cast<std::int64_t>(kMaxTimeMs) / kDayMs;
  if (!start || days > kMaxDays || days < -kMaxDays) throw invalidTimeValue();
  return isoDateUtc(static_cast<double>(*start + days * kDayMs));
}

}  // namespace kwintar::db

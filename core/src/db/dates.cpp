// Calendar-date helpers on the proleptic Gregorian calendar in UTC.
#include "db/dates.h"

#include <cmath>
#include <cstdio>

#include "db/errors.h"

namespace kwintar::db {

namespace {

// Days since 1970-01-01 of a civil date (Howard Hinnant's algorithm).
std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d) {
  y -= m <= 2;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

struct Civil {
  std::int64_t year;
  unsigned month;
  unsigned day;
};

Civil civilFromDays(std::int64_t z) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned d = doy - (153 * mp + 2) / 5 + 1;
  const unsigned m = mp < 10 ? mp + 3 : mp - 9;
  return Civil{static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2), m, d};
}

bool isLeap(std::int64_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

unsigned daysInMonth(std::int64_t y, unsigned m) {
  static constexpr unsigned kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && isLeap(y) ? 29 : kDays[m - 1];
}

int digit(char c) { return c >= '0' && c <= '9' ? c - '0' : -1; }

// Reads count digits at text[at]; -1 when any is not a digit.
int number(std::string_view text, std::size_t at, std::size_t count) {
  int value = 0;
  for (std::size_t i = at; i < at + count; ++i) {
    const int d = digit(text[i]);
    if (d < 0) return -1;
    value = value * 10 + d;
  }
  return value;
}

}  // namespace

std::string isoDateUtc(double ms) {
  if (!std::isfinite(ms) || std::fabs(ms) > kMaxTimeMs) throw invalidTimeValue();
  const auto whole = static_cast<std::int64_t>(std::trunc(ms));
  std::int64_t days = whole / kDayMs;
  if (whole % kDayMs < 0) --days;
  const Civil c = civilFromDays(days);
  char text[32];
  if (c.year >= 0 && c.year <= 9999) {
    std::snprintf(text, sizeof(text), "%04lld-%02u-%02u", static_cast<long long>(c.year), c.month,
                  c.day);
  } else {
    std::snprintf(text, sizeof(text), "%c%06lld-%02u-%02u", c.year < 0 ? '-' : '+',
                  static_cast<long long>(c.year < 0 ? -c.year : c.year), c.month, c.day);
  }
  return std::string(text).substr(0, 10);
}

std::optional<std::int64_t> parseIsoDate(std::string_view text) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  const int year = number(text, 0, 4);
  const int month = number(text, 5, 2);
  const int day = number(text, 8, 2);
  if (year < 0 || month < 1 || month > 12 || day < 1) return std::nullopt;
  if (static_cast<unsigned>(day) > daysInMonth(year, static_cast<unsigned>(month))) {
    return std::nullopt;
  }
  return daysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) * kDayMs;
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

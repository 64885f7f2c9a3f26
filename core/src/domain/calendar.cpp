// Calendar-date arithmetic shared by every part of the core that reads or writes dates.
#include "domain/calendar.h"

#include <cstdio>

namespace kwintar::domain {

// Converts between calendar dates, day counts since 1970-01-01, text and epoch milliseconds,
// without keeping state. Text is validated before it becomes a CivilDate, while daysFromCivil and
// civilFromDays are inverse integer formulas that check nothing. Instants pass a range check and
// become whole days before they become dates. The leap rule here decides month lengths and so
// which dates are accepted: 2000 is a leap year, 1900 is not.
bool isLeapYear(std::int64_t year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int daysInMonth(std::int64_t year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The month indexes the table unchecked, so it must be 1 to 12; isCalendarDate tests the month
  // before it calls this.
  return month == 2 && isLeapYear(year) ? 29 : kDays[month - 1];
}

bool isCalendarDate(std::int64_t year, int month, int day) {
  return month >= 1 && month <= 12 && day >= 1 && day <= daysInMonth(year, month);
}

std::int64_t daysFromCivil(const CivilDate& date) {
  // Years are counted from March, so a leap day comes last and does not shift the months before
  // it.
  const std::int64_t y = date.year - (date.month <= 2 ? 1 : 0);
  // Division truncates toward zero, so negative years are shifted first to round down: -1 gives
  // (-1 - 399) / 400 = -1.
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const std::int64_t yoe = y - era * 400;
  const std::int64_t mp = (date.month + 9) % 12;
  // Gives the days before the month counted from March: April has mp 1, and (153 + 2) / 5 = 31.
  const std::int64_t doy = (153 * mp + 2) / 5 + date.day - 1;
  const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // For 1970-01-01 era is 4 and doe is 135080, so 584388 + 135080 - 719468 = 0.
  return era * 146097 + doe - 719468;
}

CivilDate civilFromDays(std::int64_t days) {
  const std::int64_t z = days + 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const std::int64_t doe = z - era * 146097;
  // The corrections take out leap days before dividing by 365. The last day of a cycle, 146096,
  // becomes 145999 and yields year 399 rather than 400.
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::int64_t mp = (5 * doy + 2) / 153;
  const int day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  // January and February belong to the March-based year that began before them, so the civil year
  // is one higher.
  return CivilDate{yoe + era * 400 + (month <= 2 ? 1 : 0), month, day};
}

std::optional<CivilDate> parseCalendarDate(std::string_view text) {
  // The length test must come first, as it keeps the indexing here and in digits within the text.
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  const auto digits = [&](std::size_t from, std::size_t count) {
    int value = 0;
    for (std::size_t i = from; i < from + count; ++i) {
      // The -1 also fails the month and day ranges below; only the year needs its own test for it.
      if (text[i] < '0' || text[i] > '9') return -1;
      value = value * 10 + (text[i] - '0');
    }
    return value;
  };
  const int year = digits(0, 4);
  const int month = digits(5, 2);
  const int day = digits(8, 2);
  if (year < 0 || !isCalendarDate(year, month, day)) return std::nullopt;
  return CivilDate{year, month, day};
}

std::string formatCalendarDate(const CivilDate& date) {
  if (date.year >= 0 && date.year <= 9999 && date.month >= 0 && date.month <= 99 && date.day >= 0 &&
      date.day <= 99) {
    // The same text without printf, which is slow in WebAssembly and runs for every day valued.
    const auto year = static_cast<int>(date.year);
    const char digits[] = {static_cast<char>('0' + year / 1000),
                           static_cast<char>('0' + year / 100 % 10),
                           static_cast<char>('0' + year / 10 % 10),
                           static_cast<char>('0' + year % 10),
                           '-',
                           static_cast<char>('0' + date.month / 10),
                           static_cast<char>('0' + date.month % 10),
                           '-',
                           static_cast<char>('0' + date.day / 10),
                           static_cast<char>('0' + date.day % 10)};
    // The array has no terminating zero, so the length must be passed.
    return std::string(digits, sizeof(digits));
  }
  // Reached for years outside 0 to 9999, for example "10000-01-01".
  char text[32];
  std::snprintf(text, sizeof(text), "%04lld-%02d-%02d", static_cast<long long>(date.year),
                date.month, date.day);
  return text;
}

std::int64_t utcDayFromEpochMs(std::int64_t ms) {
  if (!isEpochMs(ms)) throw InvalidTimeValue();
  std::int64_t days = ms / kDayMs;
  // Rounds down for instants before the epoch: -1 ms divides to 0 with remainder -1 and becomes
  // day -1, 1969-12-31. An exact -86400000 has no remainder and stays at -1.
  if (ms % kDayMs < 0) --days;
  return days;
}

CivilDate civilFromEpochMs(std::int64_t ms) { return civilFromDays(utcDayFromEpochMs(ms)); }

}  // namespace kwintar::domain

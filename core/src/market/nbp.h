// The NBP exchange-rate rules: which addresses to ask, how to read the answers and the
// four-hour cache of current rates in market_cache. The page does the fetching.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "db/database.h"
#include "db/errors.h"
#include "db/log.h"

namespace kwintar::market {

inline constexpr int kNbpMaxLookBackDays = 7;
inline constexpr std::int64_t kNbpCacheDurationMs = 14'400'000;  // 4 hours
inline constexpr int kNbpMaxRangeDays = 93;

// True for exactly three upper-case ASCII letters.
bool isCurrencyCode(std::string_view code);
// Throws InvalidArgumentError "Invalid currency code: <code>" unless isCurrencyCode holds:
// only such a code may enter an NBP path or a cache key.
void requireCurrencyCode(std::string_view code);

// "<code>PLN=X", the market_cache ticker of a current rate.
std::string nbpCacheKey(std::string_view code);
// "/api/exchangerates/rates/a/{code}/{date}/?format=json"
std::string nbpDayPath(std::string_view code, std::string_view date);
// "/api/exchangerates/rates/a/{code}/{from}/{to}/?format=json"
std::string nbpRangePath(std::string_view code, std::string_view from, std::string_view to);

// The UTC dates a current-rate lookup asks, newest first: the date of now and six before it.
std::vector<std::string> nbpLookBackDates(std::int64_t nowMs);

struct DateRange {
  std::string from;
  std::string to;
};
// Slices of at most 93 days covering from..to (none when from is after to).
std::vector<DateRange> nbpRangeSlices(std::string_view from, std::string_view to);

struct NbpRate {
  std::string date;  // the table's effectiveDate
  std::string mid;   // decimal text, PLN per unit
};

// The rates of an NBP answer body. Throws InvalidArgumentError "Invalid NBP response: ..." for
// a body that is not JSON, is too deep or too long, or holds a rate without a valid date or a
// positive finite mid. An absent "rates" list reads as empty.
std::vector<NbpRate> parseNbpRates(std::string_view body);

// The cached rate of a key when it was fetched on today's UTC date and less than four hours
// ago (exactly four hours still counts); read failures are logged and give nothing.
std::optional<std::string> getCachedRate(db::Database& db, std::string_view key, std::int64_t nowMs,
                                         db::Log& log);
// Inserts or updates the key's price, currency "PLN" and timestamp; other columns stay.
void cacheRate(db::Database& db, std::string_view key, std::string_view rate, std::int64_t nowMs);
// Deletes every cached rate (tickers ending in "=X").
void clearRateCache(db::Database& db);
// {totalCached, fxRates: [{ticker, rate, timestamp, age}]}, newest first.
Json rateCacheStatus(db::Database& db, std::int64_t nowMs);

}  // namespace kwintar::market

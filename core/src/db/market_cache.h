// The market_cache table: the latest known price of each ticker.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "db/database.h"

namespace kwintar::db {

struct CachedPrice {
  std::string_view ticker;
  double price = 0;
  std::string_view currency;
  std::int64_t timestamp = 0;
  std::string_view asOfDate;
  std::string_view source;
};

// Replaces the ticker's row.
void putMarketCache(Database& db, const CachedPrice& price);

struct CachedValue {
  double price = 0;
  std::int64_t timestamp = 0;
};

// The price and timestamp of the ticker's row; nothing when there is no row or either is null.
std::optional<CachedValue> readCachedValue(Database& db, std::string_view ticker);

// The currency of the ticker's cached price, when it has one.
std::optional<std::string> cachedCurrency(Database& db, std::string_view ticker);

// Upserts the ticker's price, currency and timestamp, keeping the row's other columns.
void upsertCachedPrice(Database& db, std::string_view ticker, double price,
                       std::string_view currency, std::int64_t timestamp);

// Writes a PLN rate under its cache key, keeping the row's other columns.
void putCachedRate(Database& db, std::string_view key, double rate, std::int64_t timestamp);

// ticker -> the as-of date of its cached price, for the rows that have one.
std::map<std::string, std::string, std::less<>> readCachedAsOfDates(Database& db);

// The rate rows (tickers ending in "=X"), newest first, and their removal.
struct CachedRateRow {
  std::string ticker;
  double price = 0;
  std::int64_t timestamp = 0;
};
std::vector<CachedRateRow> readCachedRates(Database& db);
void deleteCachedRates(Database& db);

}  // namespace kwintar::db

// The market_cache table: the latest known price of each ticker.
#pragma once

#include <cstdint>
#include <string_view>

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

}  // namespace kwintar::db

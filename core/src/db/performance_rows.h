// Rows the performance data reads besides accounts, assets and transactions: every stored close
// and every cached latest price, for the history index.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "db/database.h"

namespace kwintar::db {

struct StoredClose {
  std::string ticker;
  std::string date;
  double close = 0;
  std::string currency;
};
// Every price_history row, in stored order; rows without a ticker or date, or whose close is not
// a finite number, are skipped.
std::vector<StoredClose> readStoredCloses(Database& db);

struct CachedLatest {
  std::string ticker;
  double price = 0;
  std::string currency;
  std::int64_t timestamp = 0;
  std::optional<std::string> asOfDate;
};
// Every market_cache row with a ticker, a finite price and an integer timestamp, in stored order.
std::vector<CachedLatest> readCachedLatest(Database& db);

}  // namespace kwintar::db

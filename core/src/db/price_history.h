// The price_history table's one writer: closes enter only through upsertPriceHistory, which
// never lets a worse source overwrite a better one.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "db/database.h"

namespace kwintar::db {

// "manual" 5, "import" 4, "sheet" 3, "sync" 2, "forward" 1; anything else 0.
int priceHistorySourceRank(std::string_view source);

struct PriceHistoryRow {
  std::string ticker;
  std::string date;
  double close = 0;
  std::string currency;
  std::optional<double> low;
  std::optional<double> high;
};

// Inserts each row tagged with `source`; an existing (ticker, date) row takes the new values only
// when the new source ranks at least as high as the stored one. The caller holds the write.
void upsertPriceHistory(Database& db, const std::vector<PriceHistoryRow>& rows,
                        std::string_view source);

}  // namespace kwintar::db

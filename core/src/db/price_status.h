// The price_status table: the per-ticker status of each own price source.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "db/database.h"

namespace kwintar::db {

void deletePriceStatusOfSource(Database& db, std::string_view sourceId);

// Sets the status of (source, ticker), replacing the one stored.
void upsertPriceStatus(Database& db, std::string_view sourceId, std::string_view ticker,
                       std::string_view status, const std::optional<std::string>& detail,
                       std::int64_t checkedAt);

struct PriceStatusRow {
  std::string ticker;
  std::string status;
  std::optional<std::string> detail;
  std::int64_t checkedAt = 0;
};
// The statuses of the source, by ticker.
std::vector<PriceStatusRow> priceStatusesOfSource(Database& db, std::string_view sourceId);

}  // namespace kwintar::db

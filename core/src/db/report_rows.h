// Rows the dividend report reads: assets with their names and metadata, NBP rate history and
// the cached current rates.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "db/database.h"
#include "db/errors.h"
#include "domain/decimal.h"

namespace kwintar::db {

struct AssetRecord {
  std::string id;
  std::string ticker;
  std::string name;
  std::string type;
  std::string managementMode;
  std::optional<std::string> subPortfolioId;
  Json metadata = Json::object();  // an object; anything else stored reads as empty
};

// Every asset, in stored order.
std::vector<AssetRecord> readAssetRecords(Database& db);

struct RateRow {
  std::string currency;
  std::string date;
  domain::Decimal mid;
};
// Every fx_history row; rows with a mid that is not a finite number are skipped.
std::vector<RateRow> readFxHistoryRows(Database& db);

struct CurrentRateRow {
  std::string ticker;  // "<currency>PLN=X"
  domain::Decimal rate;
  std::int64_t timestamp = 0;
  std::optional<std::string> asOfDate;
};
// The market_cache rows of current rates (ticker ending in "PLN=X") with a usable rate.
std::vector<CurrentRateRow> readCachedRateRows(Database& db);

}  // namespace kwintar::db

// The counts the start guide reads: transactions, accounts, dated purchases and stored prices.
#pragma once

#include <cstdint>
#include <string_view>

#include "db/database.h"

namespace kwintar::db {

std::int64_t countTransactions(Database& db);
// BUY transactions dated (epoch ms) before `before`.
std::int64_t countBuysBefore(Database& db, std::int64_t before);
std::int64_t countPriceHistoryRows(Database& db, std::string_view ticker);
// Whether the ticker has a price_history row or a market_cache row.
bool hasStoredPrice(Database& db, std::string_view ticker);

}  // namespace kwintar::db

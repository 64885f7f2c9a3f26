// Manual prices: closes the user typed for an asset or a liability, kept in price_history
// under the source "manual", which no other source overwrites.
#pragma once

#include <set>
#include <string>
#include <string_view>

#include "db/database.h"
#include "db/errors.h"
#include "domain/networth.h"

namespace kwintar::db {

// Inserts or replaces the manual close of (ticker, date); low and high are cleared. "manual"
// outranks every source, so the row is always written. The caller checks the date.
void writeManualPrice(Database& db, std::string_view ticker, std::string_view date, double close,
                      std::string_view currency);

// The latest manual close of each given ticker that has one. A stored currency that is not a
// currency code is a DataError.
domain::ManualCloses latestManualPrices(Database& db,
                                        const std::set<std::string, std::less<>>& tickers);

}  // namespace kwintar::db

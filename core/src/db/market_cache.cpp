// Market cache rows.
#include "db/market_cache.h"

#include <string>

#include "db/schema.h"

namespace kwintar::db {

void putMarketCache(Database& db, const CachedPrice& price) {
  Statement stmt = db.prepare("INSERT OR REPLACE INTO " + std::string(tables::marketCache.sqlName) +
                              " (ticker, price, currency, timestamp, as_of_date, source)"
                              " VALUES (?, ?, ?, ?, ?, ?)");
  stmt.bindText(1, price.ticker);
  stmt.bindReal(2, price.price);
  stmt.bindText(3, price.currency);
  stmt.bindInt(4, price.timestamp);
  stmt.bindText(5, price.asOfDate);
  stmt.bindText(6, price.source);
  stmt.step();
}

}  // namespace kwintar::db

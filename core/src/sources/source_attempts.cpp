// Storing what a read of an own source brought back.
#include "sources/source_attempts.h"

#include <map>

#include "db/market_cache.h"
#include "db/price_sources.h"
#include "db/price_status.h"
#include "db/table_io.h"
#include "market/price_history.h"
#include "sources/source_body.h"
#include "sources/source_store.h"

namespace kwintar::sources {

// Writes the outcome of a source read to the database. persistCurrent first merges history,
// current prices and benchmarks in memory into one row per ticker and date, then opens a single
// transaction for the cache, the history and the statuses. recordAttempt notes on the source row
// whether the read worked, and on failure marks the tickers too. Both take the time from the
// caller, so all the rows of one call share it.
std::string ownSourceTag(std::string_view sourceId) { return "own:" + std::string(sourceId); }

void persistCurrent(db::Database& db, std::string_view sourceId,
                    const std::vector<CurrentPrice>& prices,
                    const std::vector<HistoryPrice>& history,
                    const std::vector<CurrentPrice>& benchmarks,
                    const std::vector<PriceStatusEntry>& statuses, std::int64_t now,
                    std::string_view lastCompleteDay) {
  if (prices.empty() && benchmarks.empty() && statuses.empty()) return;
  std::map<std::pair<std::string, std::string>, market::PriceHistoryRow> rows;
  auto put = [&](const std::string& ticker, const std::string& date, const domain::Money& price) {
    rows.insert_or_assign(std::pair{ticker, date},
                          market::PriceHistoryRow{ticker, date, price.toNumber(),
                                                  price.getCurrency(), std::nullopt, std::nullopt});
  };
  for (const HistoryPrice& row : history) {
    // Dates are compared as text, which needs year, month and day in that order with fixed widths.
    // The last complete day itself is left out.
    if (row.date < lastCompleteDay) put(row.ticker, row.date, row.price);
  }
  // This has to follow the history loop, because put overwrites: a current price replaces a
  // history row of the same ticker and date, and a benchmark replaces both.
  for (const auto* list : {&prices, &benchmarks}) {
    for (const CurrentPrice& price : *list) put(price.ticker, price.asOfDate, price.price);
  }
  std::vector<market::PriceHistoryRow> historyRows;
  historyRows.reserve(rows.size());
  for (auto& [key, row] : rows) historyRows.push_back(std::move(row));

  const std::string tag = ownSourceTag(sourceId);
  db::inWriteTransaction(db, [&] {
    // Benchmarks are not put into the cache; they reach the database only through the history
    // rows.
    for (const CurrentPrice& price : prices) {
      db::putMarketCache(db, {price.ticker, price.price.toNumber(), price.price.getCurrency(), now,
                              price.asOfDate, tag});
    }
    market::upsertPriceHistory(db, historyRows, "forward");
    for (const PriceStatusEntry& status : statuses) {
      db::upsertPriceStatus(db, sourceId, status.ticker, status.status, status.detail, now);
    }
  });
}

std::optional<std::string> recordAttempt(db::Database& db, std::string_view sourceId,
                                         const std::optional<std::string>& error,
                                         std::optional<std::int64_t> activeRows,
                                         const std::vector<std::string>& tickers,
                                         std::int64_t now) {
  return db::inWriteTransaction(db, [&]() -> std::optional<std::string> {
    const Json source = requireSource(db, sourceId);
    // The key may sit in an error text (an address in a network message); it is never stored.
    const std::optional<std::string> stored =
        error ? std::optional(maskSourceKey(*error, source)) : std::nullopt;
    // A success writes null here, which clears the error left by an earlier attempt.
    Json changes{{"lastAttemptAt", now}, {"lastError", stored ? Json(*stored) : Json(nullptr)}};
    if (!error) changes["lastSuccessAt"] = now;
    if (activeRows) changes["activeRows"] = *activeRows;
    db::updatePriceSource(db, sourceId, changes);
    // After a success the tickers' statuses are left alone and `tickers` is not used.
    if (stored) {
      for (const std::string& ticker : tickers) {
        db::upsertPriceStatus(db, sourceId, ticker, "source-error", stored, now);
      }
    }
    return stored;
  });
}

}  // namespace kwintar::sources

// What the own-source client stores after a read: current prices, forward history and
// per-ticker statuses, and the attempt fields of the source row.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "db/database.h"
#include "domain/money.h"

namespace kwintar::sources {

// "own:" + source id, the market_cache source of prices read from that source.
std::string ownSourceTag(std::string_view sourceId);

struct CurrentPrice {
  std::string ticker;
  domain::Money price;
  std::string asOfDate;
};

struct HistoryPrice {
  std::string ticker;
  std::string date;
  domain::Money price;
};

struct PriceStatusEntry {
  std::string ticker;
  std::string status;
  std::optional<std::string> detail;
};

// In one transaction: the current prices into market_cache; history rows dated before
// `lastCompleteDay`, then each current and benchmark price at its as-of date, into price_history
// as "forward" (the lowest rank); the statuses. Nothing is written when prices, benchmarks and
// statuses are all empty.
void persistCurrent(db::Database& db, std::string_view sourceId,
                    const std::vector<CurrentPrice>& prices,
                    const std::vector<HistoryPrice>& history,
                    const std::vector<CurrentPrice>& benchmarks,
                    const std::vector<PriceStatusEntry>& statuses, std::int64_t now,
                    std::string_view lastCompleteDay);

// In one transaction: lastAttemptAt now and lastError the error (masked with the source's key);
// a success also sets lastSuccessAt; activeRows when given; a failure gives each ticker the
// status "source-error" with the error as detail. Returns the stored error text.
std::optional<std::string> recordAttempt(db::Database& db, std::string_view sourceId,
                                         const std::optional<std::string>& error,
                                         std::optional<std::int64_t> activeRows,
                                         const std::vector<std::string>& tickers, std::int64_t now);

}  // namespace kwintar::sources

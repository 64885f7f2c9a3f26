// The performance data behind the dashboard's returns, benchmark and contributions cards: reads
// the rows, builds the history index and runs the returns engine for one scope and period.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "analytics/contributions.h"
#include "analytics/returns.h"
#include "db/database.h"
#include "db/errors.h"
#include "db/log.h"
#include "domain/local_date.h"

namespace kwintar::analytics {

struct PerformanceDataRequest {
  std::optional<std::string> subPortfolioId;  // nothing: the whole portfolio
  std::string period;
  std::string today;  // the page's local calendar date
  std::int64_t now = 0;
  domain::LocalDateOf localDate = nullptr;        // the page's calendar date of an instant
  std::optional<std::string> storedBondDataText;  // the downloaded bond data copy, if any
};

struct BenchmarkData {
  std::string ticker;
  bool inherited = false;
  std::string globalTicker;
  BenchmarkComparison result;
  std::string status;  // reason code of market::benchmarkStatus
  std::optional<std::string> firstClose;
  ReturnsRecord portfolio;  // the record the comparison used
};

struct PerformanceData {
  std::optional<ReturnsRecord> result;
  Json status;  // {level, items} of market::assessDataQuality
  std::optional<BenchmarkData> benchmark;
  std::vector<std::string> sourceless;  // names of assets valued without an own source
  std::optional<ContributionsRecord> contributions;
  std::optional<PriceAgeQuality> contributionsQuality;
  std::vector<PriceGap> contributionsGaps;
};

// Everything the cards show for the scope and period, read in one pass over the database. The
// series states of the lamp are those the history sync computes at `now`. Throws what the rows
// readers and the engine throw (DataError for a damaged row, std::invalid_argument for a bad
// period or date).
PerformanceData performanceData(db::Database& db, const PerformanceDataRequest& request,
                                db::Log& log);

}  // namespace kwintar::analytics

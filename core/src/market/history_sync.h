// The history sync's rules: which rate series the portfolio needs, what is not yet covered,
// when a failed series is tried again, how a fetched series is stored with its coverage, and
// the data-status lamp and benchmark reasons read from the series states.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "db/database.h"
#include "db/errors.h"
#include "market/nbp.h"
#include "market/price_history.h"

namespace kwintar::market {

inline constexpr std::int64_t kSyncRetryWaitMs = 900'000;  // 15 minutes
inline constexpr std::string_view kNoDataMarker = "no-data";

struct SyncRow {
  std::string seriesKey;
  std::optional<std::string> coveredFrom;
  std::optional<std::string> coveredTo;
  std::optional<std::int64_t> lastAttemptAt;
  std::optional<std::string> lastError;
  bool hasCoverage() const { return coveredFrom && coveredTo; }
};

struct NeededSeries {
  std::string seriesKey;  // "FX:" + code, or "PX:" + ticker
  std::string role;       // "portfolio" or "benchmark"
  std::string currency;   // rate series: the code; price series: the known price currency or ""
  std::string neededFrom;
  std::string neededTo;
  std::optional<SyncRow> row;
};

std::vector<DateRange> seriesGaps(const NeededSeries& series);
// False when nothing is missing, or when the series failed less than 15 minutes before now.
bool shouldSyncSeries(const NeededSeries& series, std::int64_t nowMs);

std::optional<SyncRow> readSyncRow(db::Database& db, std::string_view key);

// The rate series the stored transactions, accounts and benchmarks need, up to the day before
// earlierToday, in currency order with the portfolio's needs before benchmark-only ones.
// `priceNeeds` adds the major currencies of own-sourced price series (currency -> instant of the
// asset's first transaction) to the portfolio's needs.
std::vector<NeededSeries> neededRateSeries(
    db::Database& db, std::string_view earlierToday,
    const std::vector<std::string>& benchmarkTickers,
    const std::map<std::string, std::int64_t>& priceNeeds = {});

Json seriesStateJson(const NeededSeries& series, std::int64_t nowMs);

// Stores a fetched rate series and extends its coverage in one transaction. A series that
// never had coverage and got no rates is recorded as failed with "no-data" instead; returns
// false then.
bool storeRateSeries(db::Database& db, const NeededSeries& series,
                     const std::vector<NbpRate>& rates, std::int64_t nowMs);

// Stores fetched closes as "sync" and extends the series' coverage in one transaction, with the
// same "no-data" rule as a rate series.
bool storePriceSeries(db::Database& db, const NeededSeries& series,
                      const std::vector<PriceHistoryRow>& rows, std::int64_t nowMs);

// Records a failed attempt, keeping the coverage (a new row has none).
void recordSeriesFailure(db::Database& db, std::string_view key, std::string_view error,
                         std::int64_t nowMs);

// The data-status lamp: states as seriesStateJson gives them; performance holds priceGaps
// [{ticker, maxAgeDays|null}] and missingFx [code], or is null.
Json assessDataQuality(const Json& states, const Json& performance);

// Why a benchmark has no result: "ok", "unknown-ticker", "fetch-error", "syncing",
// "listed-later", "no-history" or "no-fx".
std::string benchmarkStatus(const Json& result, const Json& states,
                            const std::optional<std::string>& priceCurrency,
                            const std::optional<std::string>& firstCloseDate);

}  // namespace kwintar::market

// The own-source half of the history sync: which assets need a price series from their own
// source, and the sheet history tabs read into price_history as "sheet" closes.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "db/database.h"
#include "market/history_sync.h"

namespace kwintar::sources {

inline constexpr std::int64_t kSheetHistoryIntervalMs = 604'800'000;  // 7 days

struct PriceSeries {
  market::NeededSeries series;  // "PX:" + ticker; currency is the known price currency or ""
  std::string ticker;
  std::string sourceId;
  std::string sourceTicker;
};

struct PriceNeeds {
  std::vector<PriceSeries> series;
  // Major currencies of the own-sourced prices (not PLN) -> the first transaction of an asset.
  std::map<std::string, std::int64_t> rateNeeds;
};

// Price series of the assets that have transactions and whose route is a per-ticker or ranged
// own source, up to the day before earlierToday; a benchmark's series reaches back to the
// portfolio start.
PriceNeeds neededPriceSeries(db::Database& db, std::string_view earlierToday,
                             const std::vector<std::string>& benchmarkTickers);

// The series state as the page reads it: the rate series' fields with ticker, currencyHint
// (null when unknown) and route {sourceId, sourceTicker}.
Json priceSeriesStateJson(const PriceSeries& series, std::int64_t nowMs);

// The (role, gid) pairs of historia_mies and historia_rok a sheet source names, in that order.
struct HistoryTabRef {
  std::string role;
  std::string gid;
  std::string url;
};
std::vector<HistoryTabRef> sheetHistoryTabs(const Json& source);
// A sheet with a history tab whose tabs were never read or were read at least 7 days ago.
bool sheetHistoryDue(const Json& source, std::int64_t nowMs);

struct FetchedTab {
  std::string role;
  std::string gid;
  std::string text;
};
struct SheetHistoryResult {
  std::int64_t rows = 0;
  std::int64_t rejected = 0;
  std::int64_t skipped = 0;  // rows without a currency
};

// Parses the fetched tabs (a template error fails the whole read, storing nothing), resolves
// each row's asset ticker and currency, then in one transaction stores the rows as "sheet"
// closes and sets the source's historyReadAt.
SheetHistoryResult storeSheetHistory(db::Database& db, std::string_view sourceId,
                                     const std::vector<FetchedTab>& tabs, std::int64_t nowMs);

// Sets historyReadAt alone (a failed read is tried again after 7 days).
void markSheetHistoryRead(db::Database& db, std::string_view sourceId, std::int64_t nowMs);

}  // namespace kwintar::sources

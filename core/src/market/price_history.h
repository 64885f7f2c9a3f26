// The price history store: the one writer of price_history with its source ranks, and the
// index that answers closes and rates on or before a date by binary search.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "db/database.h"
#include "domain/decimal.h"

namespace kwintar::market {

inline constexpr std::size_t kHistoryUpsertChunk = 200;

// "manual" 5, "import" 4, "sheet" 3, "sync" 2, "forward" 1, anything else 0.
int priceSourceRank(std::string_view source);

struct PriceHistoryRow {
  std::string ticker;
  std::string date;
  double close = 0;
  std::string currency;
  std::optional<double> low;
  std::optional<double> high;
};

// Inserts the rows tagged with the source, 200 to a statement; a stored (ticker, date) row is
// replaced only when the incoming source ranks at least as high as the stored one. Runs inside
// the caller's write. Rows with a bad date, an empty ticker or currency, or a close that is not
// finite are refused with InvalidArgumentError before anything is written.
void upsertPriceHistory(db::Database& db, const std::vector<PriceHistoryRow>& rows,
                        std::string_view source);

// The currency of a stored close of the ticker, when there is one.
std::optional<std::string> storedPriceCurrency(db::Database& db, std::string_view ticker);

struct IndexedClose {
  domain::Decimal close;
  std::string currency;
  std::string date;
};

struct CacheEntry {
  std::string ticker;
  double price = 0;
  std::string currency;
  std::string date;  // as_of_date, else the local calendar date of its timestamp
};

class HistoryIndex {
 public:
  struct RateEntry {
    std::string date;
    domain::Decimal mid;
  };

  // Price rows and rate rows in any order; a cached value extends its list only when dated
  // later than the list's last entry. Cached prices of tickers that skip(ticker) names (bonds
  // valued from the bond data) are left out.
  static HistoryIndex build(std::vector<PriceHistoryRow> prices,
                            std::vector<std::pair<std::string, std::vector<RateEntry>>> rates,
                            const std::vector<CacheEntry>& cache,
                            const std::function<bool(std::string_view)>& skip);

  // The last close on or before the date, or nothing.
  std::optional<IndexedClose> close(std::string_view ticker, std::string_view date) const;
  // The last mid on or before the date; "PLN" gives 1.
  std::optional<domain::Decimal> fxMid(std::string_view currency, std::string_view date) const;
  std::optional<std::string> firstCloseDate(std::string_view ticker) const;

 private:
  std::map<std::string, std::vector<IndexedClose>, std::less<>> closes_;
  std::map<std::string, std::vector<RateEntry>, std::less<>> rates_;
};

}  // namespace kwintar::market

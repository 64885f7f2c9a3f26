// The returns engine: time-weighted and money-weighted returns of the portfolio or of one
// sub-portfolio over a period, with the data-quality notes behind them, and the comparison
// with a benchmark. Pure functions over plain rows: nothing is read from the database.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "analytics/periods.h"
#include "analytics/xirr.h"
#include "domain/accounts.h"
#include "domain/decimal.h"
#include "domain/money.h"
#include "domain/scope.h"
#include "market/bond_data.h"

namespace kwintar::analytics {

inline constexpr std::string_view kBaseCurrency = "PLN";

struct HistoryClose {
  Decimal close;
  std::string currency;
  std::string date;  // "YYYY-MM-DD"
};

// The price and rate history as the history index answers it.
class HistoryLookup {
 public:
  virtual ~HistoryLookup() = default;
  // The last close of the ticker on or before the date.
  virtual std::optional<HistoryClose> close(std::string_view ticker,
                                            std::string_view date) const = 0;
  // The last NBP mid (PLN per unit) on or before the date; "PLN" gives 1.
  virtual std::optional<Decimal> fxMid(std::string_view currency, std::string_view date) const = 0;
  virtual std::optional<std::string> firstCloseDate(std::string_view ticker) const = 0;
};

// What the engine reads of an asset row.
struct ReturnsAsset {
  std::string id;
  std::string ticker;
  std::string type;
  std::string managementMode;
  std::optional<std::string> subPortfolioId;
  bool isManual = false;    // metadata.isManual
  bool ownSourced = false;  // its price route is one of the user's own price sources
};

struct PerformanceInput {
  std::span<const domain::AccountRow> accounts;
  std::span<const ReturnsAsset> assets;
  std::span<const domain::TransactionRow> transactions;
  std::optional<std::string> subPortfolioId;  // nothing: the whole portfolio
  std::string period;                         // see isReturnsPeriod
  std::string today;                          // "YYYY-MM-DD", the period's last day
  const HistoryLookup* history = nullptr;
  // The effective bond data; null when there are no series (every bond is then left out).
  const market::BondDataFile* bondData = nullptr;
  std::optional<std::string> startOverride;  // replaces the period's own first day
};

struct ReturnsPeriodInfo {
  std::string id;
  std::string start;      // first day shown
  std::string end;        // today
  std::int64_t days = 0;  // from the base date to today
  bool isShortened = false;
};

struct PriceFallback {
  std::string assetId;
  std::string ticker;
  std::string reason = "no-source";
};

struct PriceGap {
  std::string assetId;
  std::string ticker;
  std::optional<std::int64_t> maxAgeDays;
  std::optional<std::string> historyFrom;
};

struct ReturnsRecord {
  ReturnsPeriodInfo period;
  std::optional<Decimal> twr;
  std::optional<Decimal> twrAnnualized;
  std::optional<Decimal> mwr;
  std::optional<Decimal> mwrAnnualized;
  domain::Money startValue = domain::Money::zero(kBaseCurrency);
  domain::Money endValue = domain::Money::zero(kBaseCurrency);
  std::vector<PriceFallback> fallbacks;
  PriceAgeQuality quality = PriceAgeQuality::kExact;
  std::vector<PriceGap> priceGaps;
  std::vector<std::string> missingFx;
  std::vector<std::string> excludedBonds;
  std::optional<std::string> twrNegativeOn;
  // "negative-value", "no-activity", "no-fx" or "no-solution" when the return is missing.
  std::optional<std::string> twrMissing;
  std::optional<std::string> mwrMissing;
  std::vector<CashFlow> flows;  // net external flow per date, positive when money came in
};

// The returns of the input's scope over its period; nothing when the scope has no activity.
// Throws std::invalid_argument for an unknown period or a malformed date, InvalidTimeValue for a
// transaction instant outside the JavaScript range.
std::optional<ReturnsRecord> computePerformance(const PerformanceInput& input);

struct BenchmarkComparison {
  std::string ticker;
  std::string baseDate;
  std::optional<std::string> endDate;
  std::optional<Decimal> cumulative;
  std::optional<Decimal> annualized;
  std::optional<Decimal> diff;
  std::optional<Decimal> diffCumulative;
  PriceAgeQuality quality = PriceAgeQuality::kHidden;
  std::optional<std::int64_t> maxAgeDays;
  std::optional<std::string> since;
  std::string status;  // "ok", "no-base-close" or "no-fx"
};

// The benchmark's return over the record's period (from the close on the day before the first
// day shown to the close of the last day) against the portfolio's TWR.
BenchmarkComparison compareBenchmark(std::string_view ticker, const ReturnsRecord& performance,
                                     const HistoryLookup& history,
                                     const std::optional<std::string>& since = std::nullopt);

}  // namespace kwintar::analytics

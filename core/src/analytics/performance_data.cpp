// The performance data of one scope and period: rows, history index, both returns runs,
// contributions, the data-status lamp, the benchmark (with its retry from the benchmark's first
// close) and the assets valued without an own source.
#include "analytics/performance_data.h"

#include <algorithm>
#include <map>
#include <set>
#include <stdexcept>
#include <utility>

#include "analytics/cpi_index.h"
#include "db/dates.h"
#include "db/performance_rows.h"
#include "db/portfolio_rows.h"
#include "db/report_rows.h"
#include "domain/calendar.h"
#include "market/bond_data.h"
#include "market/bond_ticker.h"
#include "market/history_sync.h"
#include "market/price_history.h"
#include "market/price_routes.h"
#include "settings/settings.h"
#include "sources/source_history.h"

namespace kwintar::analytics {

namespace {

// The history index as the engine asks it.
class IndexLookup final : public HistoryLookup {
 public:
  // Gathers all inputs of the returns cards from the database, runs the returns engine on them and
  // joins the results into one answer. Rows are loaded and ordered first, then the stored closes,
  // rates and cached prices become a history index that the engine and the benchmark comparison
  // query through a thin adapter. The engine runs for the asked period and, if that is another
  // one, for the whole history, which feeds the contributions. The series states are computed once
  // and serve both the lamp and the benchmark status. One CPI index is kept between calls.
  explicit IndexLookup(const market::HistoryIndex& index) : index_(index) {}
  std::optional<HistoryClose> close(std::string_view ticker, std::string_view date) const override {
    auto found = index_.close(ticker, date);
    if (!found) return std::nullopt;
    return HistoryClose{found->close, std::move(found->currency), std::move(found->date)};
  }
  std::optional<Decimal> fxMid(std::string_view currency, std::string_view date) const override {
    return index_.fxMid(currency, date);
  }
  std::optional<std::string> firstCloseDate(std::string_view ticker) const override {
    return index_.firstCloseDate(ticker);
  }

 private:
  // Held by reference, so the index must outlive the adapter; performanceData declares the index
  // first.
  const market::HistoryIndex& index_;
};

market::HistoryIndex buildIndex(db::Database& db, domain::LocalDateOf localDate) {
  std::vector<market::PriceHistoryRow> prices;
  {
    std::vector<db::StoredClose> stored = db::readStoredCloses(db);
    prices.reserve(stored.size());
    for (db::StoredClose& row : stored) {
      prices.push_back({std::move(row.ticker), std::move(row.date), row.close,
                        std::move(row.currency), std::nullopt, std::nullopt});
    }
  }
  std::map<std::string, std::vector<market::HistoryIndex::RateEntry>, std::less<>> byCurrency;
  for (db::RateRow& row : db::readFxHistoryRows(db)) {
    byCurrency[row.currency].push_back({std::move(row.date), row.mid});
  }
  // Grouping in the map leaves the currencies in sorted order. The map's keys are const and get
  // copied, while the rate vectors are moved.
  std::vector<std::pair<std::string, std::vector<market::HistoryIndex::RateEntry>>> rates(
      std::make_move_iterator(byCurrency.begin()), std::make_move_iterator(byCurrency.end()));
  std::vector<market::CacheEntry> cache;
  for (db::CachedLatest& row : db::readCachedLatest(db)) {
    std::optional<std::string> date = row.asOfDate;
    // A cached price needs a calendar date to take a place in the history: its own date if it has
    // one, else the local date of its timestamp. With neither, the row is dropped. The caller's
    // date function has to be set for rows that reach this fallback.
    if (!date && domain::isEpochMs(row.timestamp)) date = localDate(row.timestamp);
    if (!date) continue;
    cache.push_back({std::move(row.ticker), row.price, std::move(row.currency), std::move(*date)});
  }
  return market::HistoryIndex::build(
      std::move(prices), std::move(rates), cache,
      [](std::string_view ticker) { return market::isValuedBondTicker(ticker); });
}

// The CPI index is rebuilt only when the bond data's date changes.
const CpiIndex& cpiIndexFor(const std::optional<market::BondDataFile>& bondData) {
  static std::optional<std::pair<std::string, CpiIndex>> kept;
  const std::string key = bondData ? bondData->asOf : std::string();
  if (!kept || kept->first != key) {
    // Cleared before building, so a build that throws leaves no old index behind and the next call
    // tries again. The returned reference holds until a call with a different key replaces the
    // index.
    kept.reset();
    kept.emplace(key, buildCpiIndex(bondData ? &bondData->inflation : nullptr));
  }
  return kept->second;
}

// The series states the history sync computes at now (price series first, then rates).
Json seriesStates(db::Database& db, std::string_view earlierToday, std::int64_t now) {
  const std::vector<std::string> benchmarks = settings::allBenchmarkTickers(db);
  // The prices come first because their result also names the rates they need, which the rate
  // series below take in.
  const sources::PriceNeeds prices = sources::neededPriceSeries(db, earlierToday, benchmarks);
  Json out = Json::array();
  for (const auto& item : prices.series) out.push_back(sources::priceSeriesStateJson(item, now));
  for (const auto& item : market::neededRateSeries(db, earlierToday, benchmarks, prices.rateNeeds))
    out.push_back(market::seriesStateJson(item, now));
  return out;
}

// What the lamp reads of a record.
Json qualityJson(const ReturnsRecord& record) {
  Json gaps = Json::array();
  for (const PriceGap& gap : record.priceGaps) {
    gaps.push_back({{"ticker", gap.ticker},
                    {"maxAgeDays", gap.maxAgeDays ? Json(*gap.maxAgeDays) : Json(nullptr)}});
  }
  return {{"priceGaps", std::move(gaps)}, {"missingFx", record.missingFx}};
}

}  // namespace

PerformanceData performanceData(db::Database& db, const PerformanceDataRequest& request,
                                db::Log& log) {
  // Both checks run before the first database read.
  if (!db::parseIsoDate(request.today)) throw invalidArgument("Invalid date: today");
  if (!isReturnsPeriod(request.period)) {
    throw invalidArgument("Unknown returns period: " + request.period.substr(0, 40));
  }
  // The sync's "today" is the earlier of the local and the UTC calendar date.
  const std::string utcToday = db::isoDateUtc(static_cast<double>(request.now));
  // ISO dates compare as text in calendar order, so the smaller string is the earlier day.
  const std::string earlierToday = std::min(request.today, utcToday);

  const std::vector<domain::AccountRow> accounts = db::readAccountsByName(db);
  std::vector<domain::TransactionRow> transactions = db::readTransactionsNewestFirst(db);
  std::reverse(transactions.begin(), transactions.end());
  // The sort is stable, so transactions with equal dates keep the order the reversal gave them.
  // That order matters to the engine, whose own sort is stable too.
  std::stable_sort(transactions.begin(), transactions.end(),
                   [](const auto& a, const auto& b) { return a.date < b.date; });
  const std::vector<db::AssetRecord> records = db::readAssetRecords(db);
  const std::vector<Json> sources = market::loadPriceSources(db);
  std::vector<ReturnsAsset> assets;
  std::map<std::string, const db::AssetRecord*, std::less<>> byId;
  assets.reserve(records.size());
  for (const db::AssetRecord& record : records) {
    const auto manual = record.metadata.find("isManual");
    // Just a JSON boolean true counts as manual; a text or a number in that field does not.
    const bool isManual =
        manual != record.metadata.end() && manual->is_boolean() && manual->get<bool>();
    const market::PriceRoute route =
        market::resolvePriceRoute({record.ticker, record.type, isManual}, sources);
    // Exactly one asset is added per record, in the same order. The lookup of assets without a
    // source below relies on these matching positions.
    assets.push_back({record.id, record.ticker, record.type, record.managementMode,
                      record.subPortfolioId, isManual, route.kind == "own"});
    // The map points into `records`, which is const and so keeps its elements in place. A repeated
    // id keeps its first record.
    byId.emplace(record.id, &record);
  }
  const market::HistoryIndex index = buildIndex(db, request.localDate);
  const IndexLookup lookup(index);
  const std::optional<market::BondDataFile> bondData =
      market::getBondData(request.storedBondDataText, log);

  PerformanceInput input;
  input.accounts = accounts;
  input.assets = assets;
  input.transactions = transactions;
  input.subPortfolioId = request.subPortfolioId;
  input.period = request.period;
  input.today = request.today;
  // The input points at the lookup and the bond data instead of owning them, so both must outlive
  // every engine run, including the benchmark retry made from a copy of this input.
  input.history = &lookup;
  input.bondData = bondData ? &*bondData : nullptr;

  PerformanceData out;
  out.result = computePerformance(input);
  std::optional<ReturnsRecord> allRecord;
  if (request.period != "ALL") {
    input.period = "ALL";
    allRecord = computePerformance(input);
    // The asked period is put back because the benchmark retry below copies this input.
    input.period = request.period;
  }
  const std::optional<ReturnsRecord>& all = request.period == "ALL" ? out.result : allRecord;
  if (all) {
    out.contributions = computeContributions(*all, cpiIndexFor(bondData), request.today);
    out.contributionsQuality = all->quality;
    out.contributionsGaps = all->priceGaps;
  }

  const Json states = seriesStates(db, earlierToday, request.now);
  // Without a record the lamp is still assessed, from the series states alone.
  out.status =
      market::assessDataQuality(states, out.result ? qualityJson(*out.result) : Json(nullptr));

  if (out.result) {
    std::set<std::string> named;
    for (const PriceFallback& fallback : out.result->fallbacks) {
      const auto it = byId.find(fallback.assetId);
      if (it == byId.end()) continue;
      // The pointer's distance from the start of `records` is the asset's position in `assets`.
      const auto& asset = assets[static_cast<std::size_t>(it->second - records.data())];
      if (asset.isManual) continue;
      // Assets sharing a name are listed once, in the order the engine noted them.
      if (named.insert(it->second->name).second) out.sourceless.push_back(it->second->name);
    }

    const ReturnsRecord& record = *out.result;
    const settings::BenchmarkChoice choice = settings::benchmarkFor(db, request.subPortfolioId);
    BenchmarkData benchmark;
    benchmark.ticker = choice.ticker;
    benchmark.inherited = choice.inherited;
    benchmark.firstClose = index.firstCloseDate(choice.ticker);
    benchmark.result = compareBenchmark(choice.ticker, record, lookup);
    benchmark.portfolio = record;
    // A benchmark listed after the base date: compare from its first close, against the
    // portfolio measured from the day after that close.
    const auto& first = benchmark.firstClose;
    // With a base date of 2023-12-31 and a first close on 2024-03-15, the retry starts on
    // 2024-03-16. Its base date is then the day of that first close, provided the portfolio was
    // active before the new start. The last condition keeps the new start inside the period.
    if (benchmark.result.status == "no-base-close" && first && *first > benchmark.result.baseDate &&
        db::addDays(*first, 1) <= record.period.end) {
      PerformanceInput retry = input;
      retry.today = record.period.end;
      retry.startOverride = db::addDays(*first, 1);
      // When the new run yields no record, the first comparison and its portfolio stay.
      if (auto recomputed = computePerformance(retry)) {
        benchmark.portfolio = std::move(*recomputed);
        benchmark.result = compareBenchmark(choice.ticker, benchmark.portfolio, lookup, *first);
      }
    }
    benchmark.globalTicker = settings::getGlobalBenchmark(db);
    const auto endClose = index.close(choice.ticker, record.period.end);
    const std::optional<std::string> priceCurrency =
        endClose ? std::optional<std::string>(endClose->currency) : std::nullopt;
    const Json comparison = {{"status", benchmark.result.status},
                             {"ticker", benchmark.result.ticker},
                             {"baseDate", benchmark.result.baseDate}};
    benchmark.status = market::benchmarkStatus(comparison, states, priceCurrency, first);
    // `first` refers into `benchmark`, so this move has to follow its last use.
    out.benchmark = std::move(benchmark);
  }
  return out;
}

}  // namespace kwintar::analytics

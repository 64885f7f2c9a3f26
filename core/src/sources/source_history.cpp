// Price series needs of own sources and the sheet history tabs.
#include "sources/source_history.h"

#include <algorithm>
#include <cmath>

#include "db/dates.h"
#include "db/instrument_catalog.h"
#include "db/market_cache.h"
#include "db/portfolio_rows.h"
#include "db/price_sources.h"
#include "db/table_io.h"
#include "db/transactions.h"
#include "domain/money.h"
#include "domain/text_fold.h"
#include "market/bond_ticker.h"
#include "market/fx_rates.h"
#include "market/price_history.h"
#include "sources/sheet_template.h"
#include "sources/source_record.h"
#include "sources/source_store.h"

namespace kwintar::sources {

namespace {

// Works out which price series and exchange rates the portfolio needs, and stores the price
// history read from a sheet's tabs. neededPriceSeries joins transactions, assets and sources into
// a list of spans, each starting at the UTC day of a first transaction less a fixed look-back. For
// sheets, sheetHistoryDue decides from the tabs and the last read time whether a reading is
// needed. storeSheetHistory then saves the parsed rows and a new read time, while
// markSheetHistoryRead saves the time alone; both put off the next reading.
std::string startOf(std::int64_t instantMs) {
  return db::addDays(db::isoDateUtc(static_cast<double>(instantMs)), -market::kHistoryLookBackDays);
}

bool hasType(const Json& source, const std::string& type) {
  const auto types = source.find("assetTypes");
  return types != source.end() && types->is_array() &&
         std::find(types->begin(), types->end(), Json(type)) != types->end();
}

// Looks the ticker up in its exact spelling; a missing, empty or non-text entry means the source
// uses the same ticker.
std::string mappedTicker(const Json& source, const std::string& ticker) {
  const auto map = source.find("tickerMap");
  if (map == source.end() || !map->is_object()) return ticker;
  const auto entry = map->find(ticker);
  return entry != map->end() && entry->is_string() && !entry->get_ref<const std::string&>().empty()
             ? entry->get<std::string>()
             : ticker;
}

// A low or high too large for a double becomes absent while its row is kept, unlike a close, which
// costs the whole row.
std::optional<double> finiteValue(const std::optional<domain::Decimal>& value) {
  if (!value) return std::nullopt;
  const double number = value->toDouble();
  return std::isfinite(number) ? std::optional(number) : std::nullopt;
}

// The pointer leads into the given source, so it is valid only while that object lives unchanged.
// Null means not a sheet, or a mapping without a sheet object.
const Json* sheetOf(const Json& source) {
  if (source.value("kind", "") != "sheet") return nullptr;
  const auto mapping = source.find("mapping");
  if (mapping == source.end() || !mapping->is_object()) return nullptr;
  const auto sheet = mapping->find("sheet");
  return sheet != mapping->end() && sheet->is_object() ? &*sheet : nullptr;
}

}  // namespace

PriceNeeds neededPriceSeries(db::Database& db, std::string_view earlierToday,
                             const std::vector<std::string>& benchmarkTickers) {
  if (!db::parseIsoDate(earlierToday)) {
    throw invalidArgument("Invalid date: " + std::string(earlierToday));
  }
  // Series end on the day before earlierToday: "2024-03-15" gives "2024-03-14".
  const std::string to = db::addDays(earlierToday, -1);
  const std::vector<Json> sources = db::listPriceSources(db);
  const std::map<std::string, std::int64_t> firsts = db::firstTransactionByAsset(db);
  std::optional<std::int64_t> portfolioStart;
  for (const auto& [asset, instant] : firsts) {
    // Taken over every asset with a transaction, including those the loop below leaves out.
    portfolioStart = portfolioStart ? std::min(*portfolioStart, instant) : instant;
  }

  PriceNeeds needs;
  for (const domain::NetWorthAsset& asset : db::readNetWorthAssets(db)) {
    const auto first = firsts.find(asset.valuation.id);
    const std::string& ticker = asset.valuation.ticker;
    if (first == firsts.end() || asset.isManual || market::isTreasuryBondTicker(ticker)) continue;
    // When several sources cover the type, the first in list order wins.
    const auto source = std::find_if(sources.begin(), sources.end(), [&](const Json& candidate) {
      return hasType(candidate, asset.valuation.type);
    });
    if (source == sources.end()) continue;
    const std::string from = startOf(first->second);
    // ISO dates sort as text in date order, so this drops spans that would end before they start.
    if (from > to) continue;
    std::optional<std::string> currency = market::storedPriceCurrency(db, ticker);
    if (!currency) currency = db::cachedCurrency(db, ticker);
    if (!currency) currency = asset.valuation.currency;
    if (currency && !currency->empty()) {
      const std::string major = domain::majorCurrencyOf(*currency).value_or(*currency);
      if (major != "PLN") {
        // emplace leaves an existing entry alone, so the earlier instant has to be set by hand:
        // first transactions at 500 and then 300 in one currency leave 300.
        auto [it, added] = needs.rateNeeds.emplace(major, first->second);
        if (!added) it->second = std::min(it->second, first->second);
      }
    }
    // This check comes after the rate needs on purpose: an asset priced from a whole document gets
    // no series here, yet its currency still needs rates.
    if (isWholeDocumentSource(*source) && !isRangedSource(*source)) continue;
    PriceSeries series;
    series.series = {"PX:" + ticker, "portfolio", currency.value_or(""), from, to, std::nullopt};
    series.ticker = ticker;
    series.sourceId = source->value("id", "");
    series.sourceTicker = mappedTicker(*source, ticker);
    needs.series.push_back(std::move(series));
  }
  if (portfolioStart && startOf(*portfolioStart) <= to) {
    const std::string start = startOf(*portfolioStart);
    for (const std::string& benchmark : benchmarkTickers) {
      // Benchmarks only widen series already in the list and add none. A start is moved back to
      // the portfolio's start, never forward.
      for (PriceSeries& series : needs.series) {
        if (series.ticker == benchmark && start < series.series.neededFrom) {
          series.series.neededFrom = start;
        }
      }
    }
  }
  for (PriceSeries& series : needs.series) {
    series.series.row = market::readSyncRow(db, series.series.seriesKey);
  }
  return needs;
}

Json priceSeriesStateJson(const PriceSeries& series, std::int64_t nowMs) {
  Json out = market::seriesStateJson(series.series, nowMs);
  out["ticker"] = series.ticker;
  out["currencyHint"] =
      series.series.currency.empty() ? Json(nullptr) : Json(series.series.currency);
  out["route"] = Json{{"sourceId", series.sourceId}, {"sourceTicker", series.sourceTicker}};
  return out;
}

std::vector<HistoryTabRef> sheetHistoryTabs(const Json& source) {
  std::vector<HistoryTabRef> tabs;
  const Json* sheet = sheetOf(source);
  if (!sheet) return tabs;
  const auto roles = sheet->find("roles");
  const auto key = sheet->find("key");
  if (roles == sheet->end() || !roles->is_object() || key == sheet->end() || !key->is_string()) {
    return tabs;
  }
  // The order is fixed, monthly before yearly, and a role without a text gid is left out.
  for (const char* role : {"historia_mies", "historia_rok"}) {
    const auto gid = roles->find(role);
    if (gid != roles->end() && gid->is_string()) {
      tabs.push_back({role, gid->get<std::string>(),
                      sheetCsvUrl(key->get_ref<const std::string&>(), gid->get<std::string>())});
    }
  }
  return tabs;
}

bool sheetHistoryDue(const Json& source, std::int64_t nowMs) {
  if (sheetHistoryTabs(source).empty()) return false;
  const auto readAt = source.find("historyReadAt");
  // A source without a recorded read time is due at once; otherwise it becomes due when exactly
  // the interval has passed.
  if (readAt == source.end() || !readAt->is_number()) return true;
  return nowMs - readAt->get<double>() >= static_cast<double>(kSheetHistoryIntervalMs);
}

SheetHistoryResult storeSheetHistory(db::Database& db, std::string_view sourceId,
                                     const std::vector<FetchedTab>& tabs, std::int64_t nowMs) {
  const Json source = requireSource(db, sourceId);
  if (!sheetOf(source)) throw CoreError("RefusedError", "Źródło nie jest arkuszem Kwintara");
  // Zero stands for no declared separator and is passed on as such to parseHistoryTab.
  char separator = 0;
  const std::string mappingSeparator = source["mapping"].value("decimalSeparator", "");
  if (mappingSeparator == "," || mappingSeparator == ".") separator = mappingSeparator[0];

  SheetHistoryResult result;
  std::vector<HistoryRow> rows;
  for (const FetchedTab& tab : tabs) {
    // All tabs are checked and parsed before the write transaction, so one wrong role stops the
    // call with nothing stored.
    if (tab.role != "historia_mies" && tab.role != "historia_rok") {
      throw invalidArgument("A history tab's role must be historia_mies or historia_rok");
    }
    HistoryTab parsed = parseHistoryTab(tab.text, tab.role, tab.gid, separator);
    result.rejected += static_cast<std::int64_t>(parsed.rejected.size());
    for (HistoryRow& row : parsed.rows) rows.push_back(std::move(row));
  }

  // Stored assets by upper-case ticker, and the ticker map read backwards (any letter case).
  std::map<std::string, const domain::NetWorthAsset*> stored;
  // The map above holds pointers into this vector, so it must stay alive and unchanged until the
  // rows are resolved.
  const std::vector<domain::NetWorthAsset> assets = db::readNetWorthAssets(db);
  for (const domain::NetWorthAsset& asset : assets) {
    stored.emplace(domain::toUpperText(asset.valuation.ticker), &asset);
  }
  std::map<std::string, std::string> reverseMap;
  if (const auto map = source.find("tickerMap"); map != source.end() && map->is_object()) {
    for (const auto& [assetTicker, sourceTicker] : map->items()) {
      if (sourceTicker.is_string()) {
        // If two assets map to the same source ticker, emplace keeps the first one visited and the
        // rows go to that asset alone.
        reverseMap.emplace(domain::toUpperText(sourceTicker.get<std::string>()), assetTicker);
      }
    }
  }

  std::vector<market::PriceHistoryRow> closes;
  for (const HistoryRow& row : rows) {
    const std::string upper = domain::toUpperText(row.ticker);
    // With a ticker map of "ABC" to "wse:abc", a row for "WSE:ABC" matches in upper case and
    // becomes "ABC". A stored asset's own spelling then replaces it, so history and asset share
    // one ticker.
    std::string ticker = row.ticker;
    if (const auto mapped = reverseMap.find(upper); mapped != reverseMap.end()) {
      ticker = mapped->second;
    }
    const auto asset = stored.find(domain::toUpperText(ticker));
    if (asset != stored.end()) ticker = asset->second->valuation.ticker;
    // The currency is sought in the row, then the asset, then the cache, and last in the
    // catalogue, which is asked for the sheet's ticker rather than the resolved one.
    std::optional<std::string> currency = row.currency;
    if (!currency && asset != stored.end()) {
      currency = asset->second->valuation.currency;
      if (!currency) currency = db::cachedCurrency(db, ticker);
    }
    if (!currency) currency = db::catalogListingCurrency(db, sourceId, row.ticker);
    if (!currency) {
      // Skipped counts rows without a known currency; rejected counts those the parser refused or
      // whose close does not fit a double.
      ++result.skipped;
      continue;
    }
    // The table stores closes as REAL: a value beyond a double is refused, not stored as infinity.
    const double close = row.close.toDouble();
    if (!std::isfinite(close)) {
      ++result.rejected;
      continue;
    }
    closes.push_back(
        {ticker, row.date, close, *currency, finiteValue(row.low), finiteValue(row.high)});
  }
  // Rows and read time are written in one transaction, so the sheet is not marked as read without
  // its history.
  db::inWriteTransaction(db, [&] {
    market::upsertPriceHistory(db, closes, "sheet");
    db::updatePriceSource(db, sourceId, Json{{"historyReadAt", nowMs}});
  });
  // Counts the rows handed to the upsert, so repeated ticker and date pairs count each time.
  result.rows = static_cast<std::int64_t>(closes.size());
  return result;
}

void markSheetHistoryRead(db::Database& db, std::string_view sourceId, std::int64_t nowMs) {
  db::inWriteTransaction(db, [&] {
    // Called for its check alone; the record it returns is not used.
    requireSource(db, sourceId);
    db::updatePriceSource(db, sourceId, Json{{"historyReadAt", nowMs}});
  });
}

}  // namespace kwintar::sources

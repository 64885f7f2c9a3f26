// Reading and storing an imported price-history file.
#include "market/history_import.h"

#include <sqlite3.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "db/dates.h"
#include "domain/decimal.h"
#include "domain/json_text.h"
#include "market/price_history.h"
#include "market/price_routes.h"
#include "sources/sheet_template.h"
#include "sources/source_errors.h"

namespace kwintar::market {

namespace {

// The two accepted sheet roles. The monthly one is also passed as the expected role when the
// marker is missing or wrong.
constexpr std::string_view kMonthly = "historia_mies";
constexpr std::string_view kYearly = "historia_rok";

// Changes ASCII letters only, so other letters must match exactly. Index keys and lookups both
// have to go through it, or tickers differing in case would not meet.
std::string upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

// The ticker keeps the spelling of the assets table; the upper-case form serves only as the map
// key.
struct KnownAsset {
  std::string ticker;
  std::string currency;  // metadata currency, else the cached price's, else empty
};

// Stored assets by upper-case ticker.
std::map<std::string, KnownAsset> knownAssets(db::Database& db) {
  std::map<std::string, KnownAsset> out;
  db::Statement stmt = db.prepare(
      "SELECT a.ticker, a.metadata, c.currency FROM assets a "
      "LEFT JOIN market_cache c ON c.ticker = a.ticker ORDER BY a.rowid");
  while (stmt.step()) {
    if (stmt.isNull(0)) continue;
    KnownAsset asset{stmt.columnText(0), ""};
    // Metadata that is not text, not a JSON object or has no text currency is no error: the
    // currency stays empty and the cached one is tried next.
    if (!stmt.isNull(1) && stmt.columnType(1) == SQLITE_TEXT) {
      const auto parsed = domain::parseJsonText(stmt.columnText(1));
      if (parsed.problem == domain::JsonTextProblem::kNone && parsed.value.is_object()) {
        const auto it = parsed.value.find("currency");
        if (it != parsed.value.end() && it->is_string()) asset.currency = it->get<std::string>();
      }
    }
    if (asset.currency.empty() && !stmt.isNull(2)) asset.currency = stmt.columnText(2);
    // An existing key is kept by emplace, so of "abc" and "ABC" the row with the lower rowid wins.
    out.emplace(upper(asset.ticker), std::move(asset));
  }
  return out;
}

// Upper-case source ticker -> the asset ticker that a price source maps to it.
std::map<std::string, std::string> tickerMapIndex(db::Database& db) {
  std::map<std::string, std::string> out;
  for (const Json& source : loadPriceSources(db)) {
    const auto map = source.find("tickerMap");
    if (map == source.end() || !map->is_object()) continue;
    // The stored map runs from asset to source and is reversed here: {"ABC": "abc.x"} becomes
    // "ABC.X" -> "ABC". If two entries share a source ticker, the first one met is kept.
    for (const auto& [assetTicker, sourceTicker] : map->items()) {
      if (sourceTicker.is_string())
        out.emplace(upper(sourceTicker.get<std::string>()), assetTicker);
    }
  }
  return out;
}

// An absent or null key gives nothing, but any other value must be a string with a finite decimal:
// "12.5" is read, the JSON number 12.5 is refused.
std::optional<double> optionalNumber(const Json& row, const char* key) {
  const auto it = row.find(key);
  if (it == row.end() || it->is_null()) return std::nullopt;
  std::optional<domain::Decimal> value;
  if (it->is_string()) value = domain::Decimal::tryParse(it->get_ref<const std::string&>());
  if (!value || !value->isFinite()) {
    throw invalidArgument(std::string("Import rows need a decimal \"") + key + "\"");
  }
  return value->toDouble();
}

std::string requiredText(const Json& row, const char* key) {
  const auto it = row.find(key);
  if (it == row.end() || !it->is_string() || it->get_ref<const std::string&>().empty()) {
    throw invalidArgument(std::string("Import rows need a text \"") + key + "\"");
  }
  return it->get<std::string>();
}

}  // namespace

// Builds a preview and writes no price rows itself. The returned object has the shape
// saveHistoryImport reads: it uses the role and the rows, while the other lists describe the
// outcome of parsing.
Json parseHistoryCsv(db::Database& db, std::string_view text) {
  const auto marker = sources::readSheetMarker(text);
  if (!marker) throw sources::noMarker(kMonthly, "");
  if (marker->role != kMonthly && marker->role != kYearly) {
    throw sources::wrongMarker(kMonthly, "",
                               "#kwintar:" + marker->role + ":v" + std::to_string(marker->version));
  }
  const sources::HistoryTab tab = sources::parseHistoryTab(text, marker->role, "");
  const auto assets = knownAssets(db);
  const auto mapped = tickerMapIndex(db);

  struct Instrument {
    std::string from;
    std::string to;
    std::int64_t rows = 0;
    bool inPortfolio = false;
  };
  std::map<std::string, Instrument> instruments;
  std::set<std::string> skipped;
  Json rows = Json::array();
  for (const sources::HistoryRow& row : tab.rows) {
    const std::string key = upper(row.ticker);
    const KnownAsset* asset = nullptr;
    // A direct ticker match goes before the price sources' mapping. A mapping to an asset that is
    // not stored leaves the pointer null, and the row keeps its own ticker.
    if (const auto it = assets.find(key); it != assets.end()) {
      asset = &it->second;
    } else if (const auto m = mapped.find(key); m != mapped.end()) {
      if (const auto a = assets.find(upper(m->second)); a != assets.end()) asset = &a->second;
    }
    const std::string ticker = asset ? asset->ticker : row.ticker;
    // The row's own currency goes first, then the asset's. Rows are judged one by one, so a ticker
    // with a currency on some rows only can appear among both the instruments and the skipped.
    std::string currency = row.currency.value_or("");
    if (currency.empty() && asset) currency = asset->currency;
    if (currency.empty()) {
      skipped.insert(ticker);
      continue;
    }
    Instrument& entry = instruments[ticker];
    // A new entry has empty dates, and no date sorts before an empty string; without the zero-rows
    // test, from would never be set.
    if (entry.rows == 0 || row.date < entry.from) entry.from = row.date;
    if (entry.rows == 0 || row.date > entry.to) entry.to = row.date;
    ++entry.rows;
    entry.inPortfolio = asset != nullptr;
    // Prices travel as decimal text because optionalNumber refuses JSON numbers when the preview
    // comes back.
    rows.push_back({{"ticker", ticker},
                    {"date", row.date},
                    {"close", row.close.toPlainString()},
                    {"currency", currency},
                    {"low", row.low ? Json(row.low->toPlainString()) : Json(nullptr)},
                    {"high", row.high ? Json(row.high->toPlainString()) : Json(nullptr)}});
  }
  Json instrumentList = Json::array();
  for (const auto& [ticker, entry] : instruments) {
    instrumentList.push_back({{"ticker", ticker},
                              {"from", entry.from},
                              {"to", entry.to},
                              {"rows", entry.rows},
                              {"inPortfolio", entry.inPortfolio}});
  }
  Json rejected = Json::array();
  for (const sources::RejectedRow& row : tab.rejected) {
    rejected.push_back({{"line", row.line}, {"reason", row.reason}});
  }
  Json skippedList = Json::array();
  for (const std::string& ticker : skipped) skippedList.push_back(ticker);
  return {{"role", marker->role},
          {"instruments", std::move(instrumentList)},
          {"rejected", std::move(rejected)},
          {"skippedNoCurrency", std::move(skippedList)},
          {"rows", std::move(rows)}};
}

// Replaces the imported prices of each period present in the preview. All rows are checked before
// the first delete, so a malformed one throws while the stored history is still untouched.
std::int64_t saveHistoryImport(db::Database& db, const Json& preview) {
  if (!preview.is_object()) throw invalidArgument("Argument \"preview\" must be an object");
  const auto role = preview.find("role");
  if (role == preview.end() || !role->is_string() ||
      (*role != std::string(kMonthly) && *role != std::string(kYearly))) {
    throw invalidArgument("Import preview needs the role historia_mies or historia_rok");
  }
  // The number of leading date characters that name a period: 2024-03-29 gives "2024" for a yearly
  // sheet and "2024-03" for a monthly one.
  const std::size_t periodLength = *role == std::string(kYearly) ? 4 : 7;
  const auto list = preview.find("rows");
  if (list == preview.end() || !list->is_array()) {
    throw invalidArgument("Import preview needs its rows");
  }
  std::vector<PriceHistoryRow> rows;
  std::map<std::string, std::set<std::string>> periods;
  for (const Json& item : *list) {
    if (!item.is_object()) throw invalidArgument("Import rows must be objects");
    PriceHistoryRow row;
    row.ticker = requiredText(item, "ticker");
    row.date = requiredText(item, "date");
    if (!db::parseIsoDate(row.date))
      throw invalidArgument("Invalid price history date: " + row.date);
    const auto close = optionalNumber(item, "close");
    // A null or absent close passes optionalNumber as empty, which is allowed for low and high but
    // not here.
    if (!close) throw invalidArgument("Import rows need a decimal \"close\"");
    row.close = *close;
    row.currency = requiredText(item, "currency");
    row.low = optionalNumber(item, "low");
    row.high = optionalNumber(item, "high");
    // Periods are collected per ticker, so a month present for one ticker clears nothing for
    // another.
    periods[row.ticker].insert(row.date.substr(0, periodLength));
    rows.push_back(std::move(row));
  }

  // Clearing the whole period matters when the day moves: an imported 2024-03-28 would otherwise
  // remain beside a new 2024-03-29. Rows from other sources are not deleted.
  db::Statement remove = db.prepare(
      "DELETE FROM price_history WHERE ticker = ? AND source = 'import' AND substr(date, 1, ?) = "
      "?");
  for (const auto& [ticker, tickerPeriods] : periods) {
    for (const std::string& period : tickerPeriods) {
      remove.reset();
      remove.bindText(1, ticker);
      remove.bindInt(2, static_cast<std::int64_t>(periodLength));
      remove.bindText(3, period);
      remove.step();
    }
  }
  // This has to follow the deletes, which would otherwise remove the new rows as well.
  upsertPriceHistory(db, rows, "import");

  // The set merges repeated ticker and date pairs, so a day given twice counts once.
  std::set<std::pair<std::string, std::string>> keys;
  for (const PriceHistoryRow& row : rows) keys.insert({row.ticker, row.date});
  db::Statement check =
      db.prepare("SELECT 1 FROM price_history WHERE ticker = ? AND date = ? AND source = 'import'");
  std::int64_t stored = 0;
  for (const auto& [ticker, date] : keys) {
    check.reset();
    check.bindText(1, ticker);
    check.bindText(2, date);
    // The count comes from the table, not from the input: a pair counts only if its row is now
    // present with the source 'import'.
    if (check.step()) ++stored;
  }
  return stored;
}

}  // namespace kwintar::market

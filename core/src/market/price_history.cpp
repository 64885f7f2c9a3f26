// price_history writes and the history index.
#include "market/price_history.h"

#include <algorithm>
#include <cmath>

#include "db/dates.h"
#include "db/errors.h"

namespace kwintar::market {

namespace {

// The rank as SQL, for the conflict rule; mirrors priceSourceRank.
std::string rankSql(std::string_view column) {
  // The name is pasted into the SQL text and not bound, so it must be a column name fixed in the
  // code, never a value from data.
  const std::string c(column);
  return "(CASE " + c + " WHEN 'manual' THEN 5 WHEN 'import' THEN 4 WHEN 'sheet' THEN 3 " +
         "WHEN 'sync' THEN 2 WHEN 'forward' THEN 1 ELSE 0 END)";
}

// Low and high may be absent but must be finite when given. The sign of the values is not checked.
void checkRow(const PriceHistoryRow& row) {
  if (row.ticker.empty() || row.currency.empty()) {
    throw invalidArgument("Price history rows need a ticker and a currency");
  }
  if (!db::parseIsoDate(row.date)) throw invalidArgument("Invalid price history date: " + row.date);
  const auto finite = [](const std::optional<double>& v) { return !v || std::isfinite(*v); };
  if (!std::isfinite(row.close) || !finite(row.low) || !finite(row.high)) {
    throw invalidArgument("Price history values must be finite numbers");
  }
}

// Needs a list sorted by date, oldest first. The search finds the first entry after the date and
// steps back one: with entries on 01-05 and 01-08, asking for 01-07 gives 01-05, and asking for
// 01-04 gives null. Among entries of the same date the last one wins. The pointer points into the
// list.
template <typename List, typename Entry>
const Entry* lastOnOrBefore(const List& list, std::string_view date) {
  const auto it = std::upper_bound(list.begin(), list.end(), date,
                                   [](std::string_view d, const Entry& e) { return d < e.date; });
  return it == list.begin() ? nullptr : &*std::prev(it);
}

}  // namespace

// An unknown source ranks 0, so any known source replaces its rows and it can replace only rows
// that also rank 0.
int priceSourceRank(std::string_view source) {
  if (source == "manual") return 5;
  if (source == "import") return 4;
  if (source == "sheet") return 3;
  if (source == "sync") return 2;
  if (source == "forward") return 1;
  return 0;
}

void upsertPriceHistory(db::Database& db, const std::vector<PriceHistoryRow>& rows,
                        std::string_view source) {
  // All rows are checked before the first statement, so one bad row stops the call with nothing
  // written.
  for (const PriceHistoryRow& row : rows) checkRow(row);
  // Each chunk is one statement with seven parameters per row, which keeps the parameter count
  // bounded. The chunks are not atomic together unless the caller holds a transaction, as
  // storePriceSeries does.
  for (std::size_t first = 0; first < rows.size(); first += kHistoryUpsertChunk) {
    const std::size_t count = std::min(kHistoryUpsertChunk, rows.size() - first);
    std::string sql =
        "INSERT INTO price_history (ticker, date, close, currency, source, low, high) VALUES ";
    for (std::size_t i = 0; i < count; ++i)
      sql += i ? ", (?, ?, ?, ?, ?, ?, ?)" : "(?, ?, ?, ?, ?, ?, ?)";
    // With >= a source can correct its own earlier rows. A "sync" close (2) leaves an "import" one
    // (4) untouched, without an error. A winning row replaces every value, so an absent low or
    // high clears the stored one.
    sql +=
        " ON CONFLICT (ticker, date) DO UPDATE SET close = excluded.close, "
        "currency = excluded.currency, source = excluded.source, low = excluded.low, "
        "high = excluded.high WHERE " +
        rankSql("excluded.source") + " >= " + rankSql("price_history.source");
    db::Statement stmt = db.prepare(sql);
    // Parameters count from 1 and run on across rows, so the binds must keep the order of the
    // column list above.
    int index = 1;
    for (std::size_t i = 0; i < count; ++i) {
      const PriceHistoryRow& row = rows[first + i];
      stmt.bindText(index++, row.ticker);
      stmt.bindText(index++, row.date);
      stmt.bindReal(index++, row.close);
      stmt.bindText(index++, row.currency);
      stmt.bindText(index++, source);
      if (row.low)
        stmt.bindReal(index++, *row.low);
      else
        stmt.bindNull(index++);
      if (row.high)
        stmt.bindReal(index++, *row.high);
      else
        stmt.bindNull(index++);
    }
    stmt.step();
  }
}

HistoryIndex HistoryIndex::build(std::vector<PriceHistoryRow> prices,
                                 std::vector<std::pair<std::string, std::vector<RateEntry>>> rates,
                                 const std::vector<CacheEntry>& cache,
                                 const std::function<bool(std::string_view)>& skip) {
  HistoryIndex index;
  // One sort over all tickers is enough, since appending in date order leaves each ticker's list
  // sorted. The stable sort keeps the given order within a day, so the later row is the one found.
  std::stable_sort(prices.begin(), prices.end(),
                   [](const auto& a, const auto& b) { return a.date < b.date; });
  for (const PriceHistoryRow& row : prices) {
    index.closes_[row.ticker].push_back(
        {domain::Decimal::fromDouble(row.close), row.currency, row.date});
  }
  // A currency may occur more than once in rates. The parts are joined first and sorted
  // afterwards, because joining sorted lists does not give a sorted one.
  for (auto& [currency, list] : rates) {
    auto& target = index.rates_[currency];
    target.insert(target.end(), list.begin(), list.end());
  }
  for (auto& [currency, list] : index.rates_) {
    std::stable_sort(list.begin(), list.end(),
                     [](const auto& a, const auto& b) { return a.date < b.date; });
  }
  // Cache entries come last because the comparison with list.back() needs finished, sorted lists.
  for (const CacheEntry& entry : cache) {
    // The length test keeps a bare "PLN=X" from becoming a rate with an empty currency.
    const bool isRate = entry.ticker.size() > 5 && entry.ticker.ends_with("PLN=X");
    if (isRate) {
      auto& list = index.rates_[entry.ticker.substr(0, entry.ticker.size() - 5)];
      // A cached value is added only when it is newer than the whole list. Stored history
      // therefore wins for the same day, and the list stays sorted without another sort.
      if (list.empty() || entry.date > list.back().date) {
        list.push_back({entry.date, domain::Decimal::fromDouble(entry.price)});
      }
    } else if (!skip || !skip(entry.ticker)) {
      auto& list = index.closes_[entry.ticker];
      if (list.empty() || entry.date > list.back().date) {
        list.push_back({domain::Decimal::fromDouble(entry.price), entry.currency, entry.date});
      }
    }
  }
  return index;
}

// The close found may be of any age, as there is no limit on how far back it lies. The date in the
// result lets the caller judge that.
std::optional<IndexedClose> HistoryIndex::close(std::string_view ticker,
                                                std::string_view date) const {
  const auto it = closes_.find(ticker);
  if (it == closes_.end()) return std::nullopt;
  const IndexedClose* found =
      lastOnOrBefore<std::vector<IndexedClose>, IndexedClose>(it->second, date);
  return found ? std::optional<IndexedClose>(*found) : std::nullopt;
}

std::optional<domain::Decimal> HistoryIndex::fxMid(std::string_view currency,
                                                   std::string_view date) const {
  // Answered before the lookup, so PLN needs no stored rates and has a rate on every date.
  if (currency == "PLN") return domain::Decimal(1);
  const auto it = rates_.find(currency);
  if (it == rates_.end()) return std::nullopt;
  const RateEntry* found = lastOnOrBefore<std::vector<RateEntry>, RateEntry>(it->second, date);
  return found ? std::optional<domain::Decimal>(found->mid) : std::nullopt;
}

std::optional<std::string> HistoryIndex::firstCloseDate(std::string_view ticker) const {
  const auto it = closes_.find(ticker);
  if (it == closes_.end() || it->second.empty()) return std::nullopt;
  // The front is the oldest entry because build sorted the list. For a ticker without stored
  // closes it can be the cached price's date.
  return it->second.front().date;
}

// Takes the currency of the oldest row that has one, and gives nothing when no row of the ticker
// does.
std::optional<std::string> storedPriceCurrency(db::Database& db, std::string_view ticker) {
  db::Statement stmt = db.prepare(
      "SELECT currency FROM price_history WHERE ticker = ? AND currency IS NOT NULL "
      "ORDER BY date LIMIT 1");
  stmt.bindText(1, ticker);
  if (!stmt.step()) return std::nullopt;
  return stmt.columnText(0);
}

}  // namespace kwintar::market

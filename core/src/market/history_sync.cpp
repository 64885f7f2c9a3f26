// Needed series, gaps, coverage writes and the readers of the series states.
#include "market/history_sync.h"

#include <algorithm>
#include <map>
#include <set>

#include "db/dates.h"
#include "db/table_io.h"
#include "db/transaction_rows.h"
#include "domain/money.h"
#include "market/fx_rates.h"

namespace kwintar::market {

namespace {

// Works out which exchange-rate series the stored data needs, compares that with the coverage kept
// in history_sync, and records the outcome of each fetch. neededRateSeries attaches the stored row
// to each need, seriesGaps and shouldSyncSeries decide what to fetch, and storeRateSeries,
// storePriceSeries or recordSeriesFailure write the result. seriesStateJson then turns a series
// into the state that assessDataQuality and benchmarkStatus read. Dates are ISO text, so comparing
// them as strings is comparing them in time. Coverage is one unbroken span per series, and both
// the gaps and the merging rely on that.
std::optional<std::string> optionalText(const db::Statement& stmt, int column) {
  return stmt.isNull(column) ? std::nullopt : std::optional<std::string>(stmt.columnText(column));
}

Json optionalJson(const std::optional<std::string>& value) {
  return value ? Json(*value) : Json(nullptr);
}

std::string earlier(const std::string& a, const std::string& b) { return b < a ? b : a; }

// The UTC date of an instant minus the look-back window.
std::string startOf(std::int64_t instantMs) {
  return db::addDays(db::isoDateUtc(static_cast<double>(instantMs)), -kHistoryLookBackDays);
}

// Returns a pointer into states, so it is valid only while that array lives unchanged. Null means
// that no state has the key.
const Json* stateRow(const Json& states, std::string_view key) {
  for (const Json& state : states) {
    if (state.is_object() && state.value("seriesKey", "") == key) return &state;
  }
  return nullptr;
}

// Reads an absent key, a null and a non-string value alike as "". Callers take "" to mean unknown,
// which fits the nulls that seriesStateJson writes for missing fields.
std::string textOf(const Json& object, const char* key) {
  const auto it = object.find(key);
  return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// A null lastError, as seriesStateJson writes it after a successful sync, does not count as an
// error.
bool rowHasError(const Json& row) {
  return row.is_object() && row.contains("lastError") && row["lastError"].is_string();
}

// Both end days count as covered. The empty checks are needed because "" sorts before every date,
// so a missing start would otherwise pass the comparison.
bool rowCovers(const Json& row, const std::string& date) {
  if (!row.is_object()) return false;
  const std::string from = textOf(row, "coveredFrom");
  const std::string to = textOf(row, "coveredTo");
  return !from.empty() && !to.empty() && from <= date && date <= to;
}

}  // namespace

// Gives at most two gaps, one before the coverage and one after it. Needing 2024-01-01..2024-03-31
// with 2024-01-10..2024-03-20 covered gives 2024-01-01..2024-01-09 and 2024-03-21..2024-03-31.
// Days inside the coverage are not gaps, even when no value is stored for them.
std::vector<DateRange> seriesGaps(const NeededSeries& series) {
  if (!series.row || !series.row->hasCoverage()) return {{series.neededFrom, series.neededTo}};
  std::vector<DateRange> gaps;
  if (series.neededFrom < *series.row->coveredFrom) {
    gaps.push_back({series.neededFrom, db::addDays(*series.row->coveredFrom, -1)});
  }
  // The gap starts right after the coverage, even if the need starts much later: with coverage to
  // 2024-01-10 and a need from 2024-03-01, it starts at 2024-01-11. This keeps the span unbroken
  // once writeCoverage joins the two.
  if (*series.row->coveredTo < series.neededTo) {
    gaps.push_back({db::addDays(*series.row->coveredTo, 1), series.neededTo});
  }
  return gaps;
}

bool shouldSyncSeries(const NeededSeries& series, std::int64_t nowMs) {
  if (seriesGaps(series).empty()) return false;
  // The wait applies only when both an error and an attempt time are stored. A failure at
  // 1,000,000 ms is held back until 1,900,000 ms, and at exactly that instant the series is due
  // again.
  if (series.row && series.row->lastError && series.row->lastAttemptAt &&
      nowMs - *series.row->lastAttemptAt < kSyncRetryWaitMs) {
    return false;
  }
  return true;
}

// Gives nothing when the series was never attempted. A row without coverage is different: it is
// what a first failed attempt leaves behind.
std::optional<SyncRow> readSyncRow(db::Database& db, std::string_view key) {
  db::Statement stmt = db.prepare(
      "SELECT series_key, covered_from, covered_to, last_attempt_at, last_error "
      "FROM history_sync WHERE series_key = ?");
  stmt.bindText(1, key);
  if (!stmt.step()) return std::nullopt;
  SyncRow row;
  row.seriesKey = stmt.columnText(0);
  row.coveredFrom = optionalText(stmt, 1);
  row.coveredTo = optionalText(stmt, 2);
  if (!stmt.isNull(3)) row.lastAttemptAt = stmt.columnInt(3);
  row.lastError = optionalText(stmt, 4);
  return row;
}

std::vector<NeededSeries> neededRateSeries(db::Database& db, std::string_view earlierToday,
                                           const std::vector<std::string>& benchmarkTickers,
                                           const std::map<std::string, std::int64_t>& priceNeeds) {
  if (!db::parseIsoDate(earlierToday))
    throw invalidArgument("Invalid date: " + std::string(earlierToday));
  // The day of earlierToday itself is left out, so the need ends on the last full day before it.
  const std::string to = db::addDays(earlierToday, -1);
  std::map<std::string, std::int64_t> portfolioNeeds = priceNeeds;  // currency -> earliest instant
  std::optional<std::int64_t> portfolioStart;
  for (const db::TransactionCurrencyRow& row : db::readTransactionCurrencies(db)) {
    const std::int64_t date = row.date;
    portfolioStart = portfolioStart ? std::min(*portfolioStart, date) : date;
    // Keeps the earliest instant per currency, also against the instants that came in through
    // priceNeeds. PLN is skipped because rates are quoted in PLN and its own rate is 1.
    auto need = [&](const std::string& code) {
      if (code == "PLN") return;
      auto [it, added] = portfolioNeeds.emplace(code, date);
      if (!added) it->second = std::min(it->second, date);
    };
    need(row.currency);
    // The account currency counts as needed unless the account is a LIABILITY. An account without
    // a type still counts.
    if (row.accountCurrency && (!row.accountType || *row.accountType != "LIABILITY")) {
      need(*row.accountCurrency);
    }
  }
  // Benchmark rate needs: the earlier of the portfolio start and the newest stored close of the
  // benchmark on or before that day, per foreign price currency.
  std::map<std::string, std::string> benchmarkNeeds;  // currency -> date
  // Without transactions there is no start day to measure a benchmark from, so benchmarks add no
  // needs.
  if (portfolioStart) {
    const std::string startDay = db::isoDateUtc(static_cast<double>(*portfolioStart));
    for (const std::string& ticker : benchmarkTickers) {
      // The currency comes from the oldest stored close. A benchmark with no closes yet is
      // skipped, and its rate need appears once its prices are stored.
      db::Statement currency =
          db.prepare("SELECT currency FROM price_history WHERE ticker = ? ORDER BY date LIMIT 1");
      currency.bindText(1, ticker);
      if (!currency.step()) continue;
      const std::string code = currency.columnText(0);
      // Rates exist per major currency, so a price quoted in a minor unit is mapped to its major
      // one. Other codes are used as they are.
      const std::string major = domain::majorCurrencyOf(code).value_or(code);
      if (major == "PLN") continue;
      std::string date = startDay;
      db::Statement close = db.prepare(
          "SELECT date FROM price_history WHERE ticker = ? AND date <= ? ORDER BY date DESC "
          "LIMIT 1");
      close.bindText(1, ticker);
      close.bindText(2, startDay);
      // The base close may be older than the start day, and its rate is then needed too. With a
      // start on Monday 2024-01-08 and the newest close on Friday 2024-01-05, the need moves to
      // 2024-01-05. Without a close that early, the start day stands.
      if (close.step()) date = earlier(date, close.columnText(0));
      auto [it, added] = benchmarkNeeds.emplace(major, date);
      if (!added) it->second = earlier(it->second, date);
    }
  }
  std::vector<NeededSeries> out;
  auto add = [&](const std::string& code, const std::string& role, const std::string& from) {
    // A code that could not enter an NBP path is dropped here instead of throwing later. A start
    // after the last needed day, as with a transaction dated in the future, leaves nothing to
    // fetch.
    if (!isCurrencyCode(code) || from > to) return;
    NeededSeries series{"FX:" + code, role, code, from, to, std::nullopt};
    series.row = readSyncRow(db, series.seriesKey);
    out.push_back(std::move(series));
  };
  // Both maps iterate in code order, which gives the currency order within each group of the
  // result.
  for (const auto& [code, instant] : portfolioNeeds) {
    std::string from = startOf(instant);
    // A benchmark in the same currency may reach further back than the portfolio. The one series
    // is widened to serve both and keeps the role "portfolio", so it still counts for the lamp.
    if (const auto it = benchmarkNeeds.find(code); it != benchmarkNeeds.end()) {
      from = earlier(from, db::addDays(it->second, -kHistoryLookBackDays));
    }
    add(code, "portfolio", from);
  }
  for (const auto& [code, date] : benchmarkNeeds) {
    // These currencies were already widened above. Adding them again would give two series with
    // the same key.
    if (!portfolioNeeds.contains(code)) {
      add(code, "benchmark", db::addDays(date, -kHistoryLookBackDays));
    }
  }
  return out;
}

// A series without a stored row gets a null "row", and missing fields inside a row are null too.
// "due" holds only for the given nowMs, so it ages with the state.
Json seriesStateJson(const NeededSeries& series, std::int64_t nowMs) {
  Json row = nullptr;
  if (series.row) {
    row = {{"seriesKey", series.row->seriesKey},
           {"coveredFrom", optionalJson(series.row->coveredFrom)},
           {"coveredTo", optionalJson(series.row->coveredTo)},
           {"lastAttemptAt",
            series.row->lastAttemptAt ? Json(*series.row->lastAttemptAt) : Json(nullptr)},
           {"lastError", optionalJson(series.row->lastError)}};
  }
  Json gaps = Json::array();
  for (const DateRange& gap : seriesGaps(series))
    gaps.push_back({{"from", gap.from}, {"to", gap.to}});
  return {{"seriesKey", series.seriesKey}, {"role", series.role},
          {"currency", series.currency},   {"neededFrom", series.neededFrom},
          {"neededTo", series.neededTo},   {"row", std::move(row)},
          {"gaps", std::move(gaps)},       {"due", shouldSyncSeries(series, nowMs)}};
}

namespace {

// Extends the series' coverage to what was needed and clears its failure.
void writeCoverage(db::Database& db, const NeededSeries& series, std::int64_t nowMs) {
  // Joins the old span with the needed one and never shrinks it. Coverage 2024-01-10..2024-03-20
  // with a need of 2024-01-01..2024-02-29 becomes 2024-01-01..2024-03-20. It claims the whole
  // needed range, so the caller must have fetched every gap first.
  const bool covered = series.row && series.row->hasCoverage();
  const std::string from =
      covered ? earlier(*series.row->coveredFrom, series.neededFrom) : series.neededFrom;
  const std::string to = covered && series.neededTo < *series.row->coveredTo
                             ? *series.row->coveredTo
                             : series.neededTo;
  // The upsert replaces both ends with the values computed from series.row, so that row must still
  // match the table when this runs.
  db::Statement stmt = db.prepare(
      "INSERT INTO history_sync (series_key, covered_from, covered_to, last_attempt_at, "
      "last_error) VALUES (?, ?, ?, ?, NULL) ON CONFLICT (series_key) DO UPDATE SET "
      "covered_from = excluded.covered_from, covered_to = excluded.covered_to, "
      "last_attempt_at = excluded.last_attempt_at, last_error = NULL");
  stmt.bindText(1, series.seriesKey);
  stmt.bindText(2, from);
  stmt.bindText(3, to);
  stmt.bindInt(4, nowMs);
  stmt.step();
}

}  // namespace

bool storeRateSeries(db::Database& db, const NeededSeries& series,
                     const std::vector<NbpRate>& rates, std::int64_t nowMs) {
  // An empty answer is a failure only for a series that has never had coverage. Once there is
  // coverage, it means that the gap held no rates, as over a weekend, and the days are marked
  // covered so they are not asked for again.
  if (rates.empty() && !(series.row && series.row->hasCoverage())) {
    recordSeriesFailure(db, series.seriesKey, kNoDataMarker, nowMs);
    return false;
  }
  // Rates and coverage must be stored together. Coverage without its rates would hide the gap from
  // seriesGaps for good.
  db::inWriteTransaction(db, [&] {
    insertFxRates(db, series.currency, rates);
    writeCoverage(db, series, nowMs);
  });
  return true;
}

bool storePriceSeries(db::Database& db, const NeededSeries& series,
                      const std::vector<PriceHistoryRow>& rows, std::int64_t nowMs) {
  if (rows.empty() && !(series.row && series.row->hasCoverage())) {
    recordSeriesFailure(db, series.seriesKey, kNoDataMarker, nowMs);
    return false;
  }
  db::inWriteTransaction(db, [&] {
    // As "sync" these closes do not replace manual, import or sheet ones of the same day. Those
    // days still count as covered.
    upsertPriceHistory(db, rows, "sync");
    writeCoverage(db, series, nowMs);
  });
  return true;
}

// The attempt time starts the retry wait in shouldSyncSeries, and the error stays until
// writeCoverage clears it. The stored text matters: benchmarkStatus compares it with
// kNoDataMarker.
void recordSeriesFailure(db::Database& db, std::string_view key, std::string_view error,
                         std::int64_t nowMs) {
  db::Statement stmt = db.prepare(
      "INSERT INTO history_sync (series_key, covered_from, covered_to, last_attempt_at, "
      "last_error) VALUES (?, NULL, NULL, ?, ?) ON CONFLICT (series_key) DO UPDATE SET "
      "last_attempt_at = excluded.last_attempt_at, last_error = excluded.last_error");
  stmt.bindText(1, key);
  stmt.bindInt(2, nowMs);
  stmt.bindText(3, error);
  stmt.step();
}

Json assessDataQuality(const Json& states, const Json& performance) {
  if (!states.is_array()) throw invalidArgument("Argument \"states\" must be an array");
  int level = 0;  // 0 green, 1 yellow, 2 red
  Json items = Json::array();
  // seen drops repeated label and reason pairs. reported holds the labels whose sync state already
  // explains absent data, so that they are not listed again as "missing".
  std::set<std::pair<std::string, std::string>> seen;
  std::set<std::string> reported;
  auto addItem = [&](const std::string& label, const std::string& reason) {
    if (seen.emplace(label, reason).second) items.push_back({{"label", label}, {"reason", reason}});
  };
  for (const Json& state : states) {
    // A benchmark-only series does not affect the lamp.
    if (!state.is_object() || textOf(state, "role") != "portfolio") continue;
    std::string label = textOf(state, "seriesKey");
    // Both prefixes are three characters long. "FX:USD" becomes "USD", which is the form that
    // priceGaps and missingFx use, so the lookups in reported match.
    if (label.starts_with("PX:") || label.starts_with("FX:")) label = label.substr(3);
    const Json row = state.value("row", Json(nullptr));
    // An error outranks coverage: a series that is covered to the needed day but failed last time
    // still turns the lamp red.
    if (rowHasError(row)) {
      level = 2;
      addItem(label, "fetch-error");
      reported.insert(label);
    } else {
      // A null row, for a series not yet tried, reads as "" and so counts as syncing.
      const std::string coveredTo = row.is_object() ? textOf(row, "coveredTo") : "";
      if (coveredTo.empty() || coveredTo < textOf(state, "neededTo")) {
        level = std::max(level, 1);
        addItem(label, "syncing");
        reported.insert(label);
      }
    }
  }
  if (performance.is_object()) {
    for (const Json& gap : performance.value("priceGaps", Json::array())) {
      if (!gap.is_object()) continue;
      const std::string ticker = textOf(gap, "ticker");
      level = std::max(level, 1);
      // A null maxAgeDays means there was no close at all, while a number means that closes exist
      // but are too old.
      const bool missing = !gap.contains("maxAgeDays") || gap["maxAgeDays"].is_null();
      if (!missing) {
        // A stale gap is listed even for a reported ticker, since it tells something that the sync
        // state does not. The level rises to yellow in either case.
        addItem(ticker, "stale-gap");
      } else if (!reported.contains(ticker)) {
        addItem(ticker, "missing");
      }
    }
    for (const Json& currency : performance.value("missingFx", Json::array())) {
      if (!currency.is_string()) continue;
      level = std::max(level, 1);
      if (!reported.contains(currency.get<std::string>()))
        addItem(currency.get<std::string>(), "missing");
    }
  }
  static constexpr const char* kLevels[] = {"green", "yellow", "red"};
  return {{"level", kLevels[level]}, {"items", std::move(items)}};
}

std::string benchmarkStatus(const Json& result, const Json& states,
                            const std::optional<std::string>& priceCurrency,
                            const std::optional<std::string>& firstCloseDate) {
  if (!result.is_object()) throw invalidArgument("Argument \"result\" must be an object");
  if (!states.is_array()) throw invalidArgument("Argument \"states\" must be an array");
  const std::string status = textOf(result, "status");
  if (status == "ok") return "ok";
  const std::string ticker = textOf(result, "ticker");
  const std::string baseDate = textOf(result, "baseDate");
  // The checks below go from the most specific cause to the least, so their order decides the
  // answer. Errors come first, then coverage still to be fetched, and only then what the stored
  // data lacks.
  const Json* price = stateRow(states, "PX:" + ticker);
  const Json priceRow = price ? price->value("row", Json(nullptr)) : Json(nullptr);
  std::optional<std::string> major;
  if (priceCurrency) {
    const std::string code = domain::majorCurrencyOf(*priceCurrency).value_or(*priceCurrency);
    // For a PLN price, or when the currency is unknown, major stays empty and the rate checks
    // below do not apply.
    if (code != "PLN") major = code;
  }
  const Json* rate = major ? stateRow(states, "FX:" + *major) : nullptr;
  const Json rateRow = rate ? rate->value("row", Json(nullptr)) : Json(nullptr);
  if (rowHasError(priceRow)) {
    // "no-data" without any coverage means that the source has never returned a close for this
    // ticker. Any other error is a failed fetch.
    const bool noCoverage =
        textOf(priceRow, "coveredFrom").empty() || textOf(priceRow, "coveredTo").empty();
    return textOf(priceRow, "lastError") == kNoDataMarker && noCoverage ? "unknown-ticker"
                                                                        : "fetch-error";
  }
  if (rowHasError(rateRow)) return "fetch-error";
  // Without a price state this check is passed over. A missing rate state, in contrast, reads as
  // not covered in the next check and gives "syncing".
  if (price && !rowCovers(priceRow, baseDate)) return "syncing";
  if (major && !rowCovers(rateRow, baseDate)) return "syncing";
  // The base day counts as covered here, so waiting will not bring a close. With a base of
  // 2023-05-01 and a first close on 2024-01-02 the answer is "listed-later". A first close on or
  // before the base day contradicts the missing base close and is reported as a fetch error.
  if (status == "no-base-close") {
    if (!firstCloseDate) return "no-history";
    return *firstCloseDate > baseDate ? "listed-later" : "fetch-error";
  }
  return "no-fx";
}

}  // namespace kwintar::market

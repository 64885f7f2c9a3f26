// Rates on or before a day and the stored fallback of the current rate.
#include "market/fx_rates.h"

#include <cmath>

#include "db/dates.h"
#include "db/market_cache.h"
#include "db/table_io.h"
#include "domain/calendar.h"
#include "domain/decimal.h"
#include "domain/money.h"

namespace kwintar::market {

namespace {

std::string realText(double value) { return domain::Decimal::fromDouble(value).toString(); }

void requireDate(std::string_view date) {
  if (!db::parseIsoDate(date)) throw invalidArgument("Invalid date: " + std::string(date));
}

// Both ends of the range are inclusive. The comparison and the sort work on text, which follows
// the calendar for YYYY-MM-DD dates.
std::optional<RateOnDate> newestStored(db::Database& db, std::string_view currency,
                                       std::string_view from, std::string_view to) {
  db::Statement stmt = db.prepare(
      "SELECT mid, date FROM fx_history WHERE currency = ? AND date >= ? AND date <= ? "
      "ORDER BY date DESC LIMIT 1");
  stmt.bindText(1, currency);
  stmt.bindText(2, from);
  stmt.bindText(3, to);
  if (!stmt.step()) return std::nullopt;
  return RateOnDate{realText(stmt.columnReal(0)), stmt.columnText(1)};
}

}  // namespace

// Both dates are parsed before they are compared, because the text comparison gives calendar order
// for well-formed dates only. The current day itself is refused, as the test is strict.
void assertCompletedDay(std::string_view date, std::string_view earlierToday) {
  requireDate(date);
  requireDate(earlierToday);
  if (!(date < earlierToday)) {
    throw CoreError(
        "InvalidDateError",
        "Historical quote requested for " + std::string(date) + ", which is not a completed day",
        Json{{"date", date}});
  }
}

bool isSeriesCovered(db::Database& db, std::string_view key, std::string_view from,
                     std::string_view to) {
  // With both ends equal there is no gap to prove, so no history_sync row is needed. Otherwise a
  // missing row or a null bound counts as not covered.
  if (from == to) return true;
  db::Statement stmt =
      db.prepare("SELECT covered_from, covered_to FROM history_sync WHERE series_key = ?");
  stmt.bindText(1, key);
  if (!stmt.step() || stmt.isNull(0) || stmt.isNull(1)) return false;
  const std::string coveredFrom = stmt.columnText(0);
  const std::string coveredTo = stmt.columnText(1);
  return coveredFrom <= from && to <= coveredTo;
}

// Walks day numbers from the day after date. From Friday 2024-03-01 to Sunday 2024-03-03 the
// answer is true; to Monday 2024-03-04 it is false. When date is not before to, the loop is empty
// and the answer is true.
bool onlyWeekendDaysAfter(std::string_view date, std::string_view to) {
  const auto start = db::parseIsoDate(date);
  const auto end = db::parseIsoDate(to);
  if (!start || !end) throw invalidArgument("Invalid date range");
  for (std::int64_t day = *start / domain::kDayMs + 1; day <= *end / domain::kDayMs; ++day) {
    // 1970-01-01 was a Thursday: day 0 has weekday 4 (Sunday 0).
    const std::int64_t weekday = ((day + 4) % 7 + 7) % 7;
    // The second modulo above keeps the weekday within 0 to 6 before 1970: day -5 gives -1, then
    // 6, a Saturday.
    if (weekday != 0 && weekday != 6) return false;
  }
  return true;
}

RateCurrency rateCurrencyOf(std::string_view currency) {
  // Minor units are translated first; only the remaining codes have to pass requireCurrencyCode.
  if (const auto major = domain::majorCurrencyOf(currency)) return {*major, true};
  requireCurrencyCode(currency);
  return {std::string(currency), false};
}

std::string minorUnitRate(std::string_view majorRate) {
  return (domain::Decimal::fromString(majorRate) / domain::Decimal(100)).toString();
}

RatePlan planRateOnOrBefore(db::Database& db, std::string_view currency, std::string_view date,
                            std::string_view earlierToday) {
  assertCompletedDay(date, earlierToday);
  RatePlan plan;
  // This comes after the date check, so an uncompleted day is refused for PLN as well.
  if (currency == "PLN") {
    plan.answer = RateOnDate{"1", std::string(date)};
    return plan;
  }
  const RateCurrency code = rateCurrencyOf(currency);
  const std::string start = db::addDays(date, -kHistoryLookBackDays);
  if (auto stored = newestStored(db, code.code, start, date)) {
    // A stored rate older than the asked day is not enough, since a later one may exist that was
    // not fetched. For Sunday 2024-03-03 a rate of Friday 2024-03-01 answers at once; for the
    // Monday after, it needs coverage, or the plan asks for a fetch.
    if (isSeriesCovered(db, "FX:" + code.code, stored->date, date) ||
        onlyWeekendDaysAfter(stored->date, date)) {
      // fx_history is queried by the major currency, so the division happens on the way out.
      if (code.minorUnit) stored->rate = minorUnitRate(stored->rate);
      plan.answer = std::move(stored);
      return plan;
    }
  }
  plan.fetchCurrency = code.code;
  plan.fetchFrom = start;
  plan.fetchTo = std::string(date);
  return plan;
}

// A bad date or rate throws after earlier rows were already inserted, so whether those stay
// depends on the caller's transaction.
void insertFxRates(db::Database& db, std::string_view currency, const std::vector<NbpRate>& rates) {
  requireCurrencyCode(currency);
  db::Statement stmt =
      db.prepare("INSERT OR IGNORE INTO fx_history (currency, date, mid) VALUES (?, ?, ?)");
  for (const NbpRate& rate : rates) {
    requireDate(rate.date);
    const auto mid = domain::Decimal::tryParse(rate.mid);
    if (!mid || !mid->isPositive()) throw invalidArgument("Rate must be a positive decimal");
    // SQLite refuses new bindings on a statement that was stepped and not reset.
    stmt.reset();
    stmt.bindText(1, currency);
    stmt.bindText(2, rate.date);
    stmt.bindReal(3, mid->toDouble());
    stmt.step();
  }
}

RateOnDate storeFetchedRates(db::Database& db, std::string_view currency, std::string_view date,
                             const std::vector<NbpRate>& fetched) {
  requireDate(date);
  const RateCurrency code = rateCurrencyOf(currency);
  if (!fetched.empty()) {
    db::inWriteTransaction(db, [&] { insertFxRates(db, code.code, fetched); });
  }
  const NbpRate* best = nullptr;
  for (const NbpRate& rate : fetched) {
    // The list may come in any order. Rates after the asked day are stored above but cannot become
    // the answer.
    if (rate.date <= date && (!best || rate.date > best->date)) best = &rate;
  }
  if (!best) {
    throw CoreError("NotFoundError",
                    "No NBP rate for " + code.code + " on or before " + std::string(date));
  }
  // The answer is taken from the fetched text, not read back, so it is the fetched rate even where
  // an existing row was kept.
  RateOnDate answer{best->mid, best->date};
  if (code.minorUnit) answer.rate = minorUnitRate(answer.rate);
  return answer;
}

std::optional<std::string> storedRecentRate(db::Database& db, std::string_view currency,
                                            int utcOffsetMinutes, std::string_view localToday) {
  requireCurrencyCode(currency);
  requireDate(localToday);
  if (utcOffsetMinutes < -24 * 60 || utcOffsetMinutes > 24 * 60) {
    throw invalidArgument("Impossible UTC offset");
  }
  std::optional<RateOnDate> best;
  if (const auto cached = db::readCachedValue(db, nbpCacheKey(currency))) {
    // Shifting the timestamp makes the UTC date function return the local day: 23:30 UTC with an
    // offset of 120 becomes 01:30 of the next day. A shifted time out of range drops the cached
    // rate, and history may still answer.
    const double local = static_cast<double>(cached->timestamp) + utcOffsetMinutes * 60'000.0;
    if (std::fabs(local) < db::kMaxTimeMs) {
      best = RateOnDate{realText(cached->price), db::isoDateUtc(local)};
    }
  }
  db::Statement history =
      db.prepare("SELECT mid, date FROM fx_history WHERE currency = ? ORDER BY date DESC LIMIT 1");
  history.bindText(1, currency);
  if (history.step() && (!best || history.columnText(1) > best->date)) {
    best = RateOnDate{realText(history.columnReal(0)), history.columnText(1)};
  }
  // For localToday 2024-03-11 a rate of 2024-03-04 is still returned and one of 2024-03-03 is not.
  // The caller gets no date, so the age has to be judged here.
  if (!best || best->date < db::addDays(localToday, -7)) return std::nullopt;
  return best->rate;
}

}  // namespace kwintar::market

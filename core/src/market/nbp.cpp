// NBP addresses, answers and the current-rate cache.
#include "market/nbp.h"

#include <cmath>

#include "db/dates.h"
#include "db/market_cache.h"
#include "domain/decimal.h"
#include "domain/json_text.h"

namespace kwintar::market {

namespace {

// An NBP answer for 93 days is a few kilobytes; anything near this is not from NBP.
constexpr std::size_t kMaxBodyLength = 4 * 1024 * 1024;

// It never returns, so the code after each check in parseNbpRates can rely on what was checked.
[[noreturn]] void invalidResponse(const std::string& why) {
  throw invalidArgument("Invalid NBP response: " + why);
}

}  // namespace

bool isCurrencyCode(std::string_view code) {
  if (code.size() != 3) return false;
  // The comparison is plain ASCII and ignores the locale, so "usd" is refused and not converted.
  for (const char c : code) {
    if (c < 'A' || c > 'Z') return false;
  }
  return true;
}

void requireCurrencyCode(std::string_view code) {
  if (!isCurrencyCode(code)) {
    // Only the first 16 characters are quoted, which keeps the message short for input of any
    // length.
    throw invalidArgument("Invalid currency code: " + std::string(code.substr(0, 16)));
  }
}

// "USD" gives "USDPLN=X". HistoryIndex::build recognises this ending and cuts its five characters
// off to get the code back, so the two must change together.
std::string nbpCacheKey(std::string_view code) {
  requireCurrencyCode(code);
  return std::string(code) + "PLN=X";
}

std::string nbpDayPath(std::string_view code, std::string_view date) {
  requireCurrencyCode(code);
  // Code and date are both checked before they are joined, so no other text can become part of the
  // path.
  if (!db::parseIsoDate(date)) throw invalidArgument("Invalid date: " + std::string(date));
  return "/api/exchangerates/rates/a/" + std::string(code) + "/" + std::string(date) +
         "/?format=json";
}

// Neither the order of the dates nor the length of the range is checked here. nbpRangeSlices gives
// ranges that keep to the limit.
std::string nbpRangePath(std::string_view code, std::string_view from, std::string_view to) {
  requireCurrencyCode(code);
  if (!db::parseIsoDate(from) || !db::parseIsoDate(to)) throw invalidArgument("Invalid date range");
  return "/api/exchangerates/rates/a/" + std::string(code) + "/" + std::string(from) + "/" +
         std::string(to) + "/?format=json";
}

std::vector<std::string> nbpLookBackDates(std::int64_t nowMs) {
  std::vector<std::string> dates;
  std::string date = db::isoDateUtc(static_cast<double>(nowMs));
  // The date of now is the first of the seven, so 2024-01-03 gives 2024-01-03 back to 2023-12-28.
  for (int attempt = 0; attempt < kNbpMaxLookBackDays; ++attempt) {
    dates.push_back(date);
    date = db::addDays(date, -1);
  }
  return dates;
}

std::vector<DateRange> nbpRangeSlices(std::string_view from, std::string_view to) {
  if (!db::parseIsoDate(from) || !db::parseIsoDate(to)) throw invalidArgument("Invalid date range");
  std::vector<DateRange> slices;
  // Both ends of a slice count, so it ends 92 days after its start and the next one begins a day
  // later. 2024-01-01..2024-06-30 gives 2024-01-01..2024-04-02 and 2024-04-03..2024-06-30, the
  // last one cut at the end of the range.
  for (std::string start(from); start <= to; start = db::addDays(start, kNbpMaxRangeDays)) {
    std::string end = db::addDays(start, kNbpMaxRangeDays - 1);
    if (std::string_view(end) > to) end = std::string(to);
    slices.push_back({start, end});
  }
  return slices;
}

// One bad rate rejects the whole answer, so a caller never stores part of it and marks the range
// as covered.
std::vector<NbpRate> parseNbpRates(std::string_view body) {
  // The length is checked first, so an oversized body is never parsed.
  if (body.size() > kMaxBodyLength) invalidResponse("body too long");
  const domain::ParsedJsonText parsed = domain::parseJsonText(body);
  if (parsed.problem == domain::JsonTextProblem::kTooDeep) invalidResponse("nested too deeply");
  if (parsed.problem != domain::JsonTextProblem::kNone) invalidResponse("not JSON");
  const Json& json = parsed.value;
  if (!json.is_object()) invalidResponse("not an object");
  std::vector<NbpRate> rates;
  const auto list = json.find("rates");
  if (list == json.end() || list->is_null()) return rates;
  if (!list->is_array()) invalidResponse("rates is not a list");
  for (const Json& item : *list) {
    if (!item.is_object()) invalidResponse("a rate is not an object");
    const auto date = item.find("effectiveDate");
    const auto mid = item.find("mid");
    if (date == item.end() || !date->is_string() ||
        !db::parseIsoDate(date->get_ref<const std::string&>())) {
      invalidResponse("a rate has no valid effectiveDate");
    }
    // The type test must come first, because reading a non-number as a double throws the JSON
    // library's own exception.
    if (mid == item.end() || !mid->is_number() || !std::isfinite(mid->get<double>()) ||
        mid->get<double>() <= 0) {
      invalidResponse("a rate has no positive mid");
    }
    rates.push_back(
        {date->get<std::string>(), domain::Decimal::fromDouble(mid->get<double>()).toString()});
  }
  return rates;
}

std::optional<std::string> getCachedRate(db::Database& db, std::string_view key, std::int64_t nowMs,
                                         db::Log& log) {
  // A failed read counts as a miss, so a broken cache costs a new fetch and not the lookup.
  try {
    const std::optional<db::CachedValue> cached = db::readCachedValue(db, key);
    if (!cached) return std::nullopt;
    const double price = cached->price;
    const std::int64_t timestamp = cached->timestamp;
    // The day must match as well as the age. A rate cached at 23:30 UTC is not used at 00:10,
    // though it is only 40 minutes old.
    if (db::isoDateUtc(static_cast<double>(timestamp)) !=
        db::isoDateUtc(static_cast<double>(nowMs))) {
      return std::nullopt;
    }
    if (nowMs - timestamp > kNbpCacheDurationMs) return std::nullopt;
    // A stored price that is zero, negative or not finite is treated as absent.
    if (!std::isfinite(price) || price <= 0) return std::nullopt;
    return domain::Decimal::fromDouble(price).toString();
  } catch (const std::exception& e) {
    log.error(std::string("[NBP] Error checking cache: ") + e.what());
    return std::nullopt;
  }
}

void cacheRate(db::Database& db, std::string_view key, std::string_view rate, std::int64_t nowMs) {
  // Text that does not parse, zero and negative values are refused before anything is written. The
  // cache holds the rate as a double, not as the decimal text.
  const auto value = domain::Decimal::tryParse(rate);
  if (!value || !value->isPositive()) throw invalidArgument("Rate must be a positive decimal");
  db::putCachedRate(db, key, value->toDouble(), nowMs);
}

void clearRateCache(db::Database& db) { db::deleteCachedRates(db); }

Json rateCacheStatus(db::Database& db, std::int64_t nowMs) {
  Json rates = Json::array();
  for (const db::CachedRateRow& row : db::readCachedRates(db)) {
    // A damaged row may hold any integer; its age is unknown rather than an overflow.
    rates.push_back(
        {{"ticker", row.ticker},
         {"rate", domain::Decimal::fromDouble(row.price).toString()},
         {"timestamp", row.timestamp},
         {"age", domain::isEpochMs(row.timestamp) ? Json(nowMs - row.timestamp) : Json(nullptr)}});
  }
  // The size is read before rates is moved from, because a brace list is evaluated left to right.
  return Json{{"totalCached", rates.size()}, {"fxRates", std::move(rates)}};
}

}  // namespace kwintar::market

// NBP mid rates on or before a completed day, from fx_history when it is known to be complete,
// else by asking the page to fetch the missing days; and the stored fallback of a current rate.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "db/database.h"
#include "market/nbp.h"

namespace kwintar::market {

inline constexpr int kHistoryLookBackDays = 10;

// Throws "Historical quote requested for <date>, which is not a completed day" when the date is
// not earlier than earlierToday (the earlier of today's local and UTC dates).
void assertCompletedDay(std::string_view date, std::string_view earlierToday);

// True when from equals to, or the history_sync row of the key covers from..to.
bool isSeriesCovered(db::Database& db, std::string_view key, std::string_view from,
                     std::string_view to);

// True when every day after date up to and including to is a Saturday or Sunday.
bool onlyWeekendDaysAfter(std::string_view date, std::string_view to);

struct RateOnDate {
  std::string rate;  // decimal text, PLN per unit of the asked currency
  std::string date;  // the NBP table date
};

// Either the answer, or the range to fetch (in the major currency) before asking again.
struct RatePlan {
  std::optional<RateOnDate> answer;
  std::string fetchCurrency;
  std::string fetchFrom;
  std::string fetchTo;
};

// The first half of nbpRateOnOrBefore: PLN is 1, a minor-unit currency is its major one's rate
// divided by 100, a stored rate of the last 10 days answers when coverage or a weekend proves
// nothing later can exist; otherwise the plan names the range to fetch.
RatePlan planRateOnOrBefore(db::Database& db, std::string_view currency, std::string_view date,
                            std::string_view earlierToday);

// The second half: stores the fetched rates of the major currency (existing rows kept) and
// answers from them, or throws "No NBP rate for <major> on or before <date>".
RateOnDate storeFetchedRates(db::Database& db, std::string_view currency, std::string_view date,
                             const std::vector<NbpRate>& fetched);

// Inserts rates into fx_history, keeping rows that exist.
void insertFxRates(db::Database& db, std::string_view currency, const std::vector<NbpRate>& rates);

// The newer of the cached current rate (its day: the local date of its timestamp, with the
// page's UTC offset in minutes) and the newest stored history rate (equal days: the cache),
// when that day is not older than localToday minus 7 days.
std::optional<std::string> storedRecentRate(db::Database& db, std::string_view currency,
                                            int utcOffsetMinutes, std::string_view localToday);

// "GBp" gives {"GBP", true}; a three-letter code gives itself; anything else is refused.
struct RateCurrency {
  std::string code;
  bool minorUnit = false;
};
RateCurrency rateCurrencyOf(std::string_view currency);

// The rate of the minor unit: the major rate divided by 100.
std::string minorUnitRate(std::string_view majorRate);

}  // namespace kwintar::market

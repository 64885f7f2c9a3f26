// A price and rate history held in memory, answering as the history index does: the last
// entry on or before a date, by binary search.
#pragma once

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "analytics/returns.h"

namespace kwintar::testing {

// Tests fill the history through chained addClose and addMid calls, in any date order, and then
// query it through the HistoryLookup interface. Each insertion keeps its series sorted by date,
// which the searches and firstCloseDate depend on. Dates are compared as text, so they need one
// zero-padded year-month-day form.
class MemoryHistory : public analytics::HistoryLookup {
 public:
  using Decimal = domain::Decimal;

  MemoryHistory& addClose(const std::string& ticker, const std::string& date, Decimal close,
                          const std::string& currency) {
    insertSorted(closes_[ticker], analytics::HistoryClose{std::move(close), currency, date});
    return *this;
  }
  MemoryHistory& addMid(const std::string& currency, const std::string& date, Decimal mid) {
    insertSorted(mids_[currency], analytics::HistoryClose{std::move(mid), currency, date});
    return *this;
  }

  std::optional<analytics::HistoryClose> close(std::string_view ticker,
                                               std::string_view date) const override {
    return onOrBefore(closes_, ticker, date);
  }
  std::optional<Decimal> fxMid(std::string_view currency, std::string_view date) const override {
    // PLN is the base currency, so its rate is 1 for any date and stored mids are not consulted.
    if (currency == "PLN") return Decimal(1);
    const auto entry = onOrBefore(mids_, currency, date);
    return entry ? std::optional<Decimal>(entry->close) : std::nullopt;
  }
  std::optional<std::string> firstCloseDate(std::string_view ticker) const override {
    const auto it = closes_.find(ticker);
    if (it == closes_.end() || it->second.empty()) return std::nullopt;
    return it->second.front().date;
  }

 private:
  using Series = std::vector<analytics::HistoryClose>;

  // Keeps one entry per date: adding a date again replaces the earlier entry.
  static void insertSorted(Series& series, analytics::HistoryClose entry) {
    const auto at =
        std::lower_bound(series.begin(), series.end(), entry.date,
                         [](const auto& e, const std::string& d) { return e.date < d; });
    // The end check must come first, since end() cannot be dereferenced.
    if (at != series.end() && at->date == entry.date) {
      *at = std::move(entry);
    } else {
      series.insert(at, std::move(entry));
    }
  }

  static std::optional<analytics::HistoryClose> onOrBefore(
      const std::map<std::string, Series, std::less<>>& all, std::string_view key,
      std::string_view date) {
    const auto it = all.find(key);
    if (it == all.end()) return std::nullopt;
    const Series& series = it->second;
    // Finds the first entry after the date, so the one before it is the answer. With entries on
    // 05-01 and 05-04, 05-03 gives 05-01, and 04-30 gives none.
    const auto after =
        std::upper_bound(series.begin(), series.end(), date,
                         [](std::string_view d, const auto& e) { return d < e.date; });
    if (after == series.begin()) return std::nullopt;
    return *std::prev(after);
  }

  // std::less<> lets find() take a string_view without building a string.
  std::map<std::string, Series, std::less<>> closes_;
  std::map<std::string, Series, std::less<>> mids_;
};

}  // namespace kwintar::testing

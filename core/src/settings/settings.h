// The user settings kept in app_settings and the sub-portfolio benchmark override: each key's
// rules, normalisation, default and stored form, with typed and key-based access.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "db/database.h"
#include "db/errors.h"

namespace kwintar::settings {

inline constexpr std::string_view kAutoLockMinutesKey = "auto_lock_minutes";
inline constexpr std::string_view kBenchmarkTickerKey = "benchmark_ticker";
inline constexpr std::string_view kPortfolioViewKey = "portfolio_view";
inline constexpr std::string_view kDisplaySettingsKey = "display_settings";
inline constexpr std::string_view kFxSourceKey = "fx_source";

// The keys this store owns; other areas keep keys of their own in the same table.
inline constexpr std::array<std::string_view, 5> SETTING_KEYS = {
    kAutoLockMinutesKey, kBenchmarkTickerKey, kPortfolioViewKey, kDisplaySettingsKey, kFxSourceKey};

inline constexpr std::array<int, 5> AUTO_LOCK_OPTIONS = {1, 5, 15, 30, 60};
inline constexpr int DEFAULT_AUTO_LOCK_MINUTES = 15;
inline constexpr std::string_view DEFAULT_BENCHMARK_TICKER = "IWDA.AS";
inline constexpr std::array<std::string_view, 2> FX_ROUTES = {"direct", "proxy"};
inline constexpr std::string_view DEFAULT_FX_ROUTE = "direct";

inline constexpr std::string_view kAutoLockMessage = "Nieobsługiwany czas blokady";
inline constexpr std::string_view kManualBenchmarkMessage =
    "Aktywo ręczne nie może być benchmarkiem";
inline constexpr std::string_view kBondBenchmarkMessage =
    "Obligacje skarbowe nie mają notowań — wybierz indeks lub ETF";
inline constexpr std::string_view kTickerCharactersMessage =
    "Ticker może mieć 1–20 znaków: litery, cyfry oraz . ^ = -";

// The positions list's remembered view; the defaults are DEFAULT_PORTFOLIO_VIEW.
struct PortfolioView {
  std::string sort = "value-desc";
  std::vector<std::string> types;  // empty shows every type
  bool warningsOnly = false;
  bool filtersOpen = false;
  bool operator==(const PortfolioView&) const = default;
};

// What the interface shows; every flag defaults to true (DEFAULT_DISPLAY_SETTINGS).
struct DisplaySettings {
  struct Nav {
    bool rebalancing = true;
    bool dividends = true;
    bool operator==(const Nav&) const = default;
  } nav;
  struct PortfolioRow {
    bool dimensions = true;
    bool quantityPrice = true;
    bool priceOrigin = true;
    bool profitLoss = true;
    bool operator==(const PortfolioRow&) const = default;
  } portfolioRow;
  struct Dashboard {
    bool contributions = true;
    bool operator==(const Dashboard&) const = default;
  } dashboard;
  bool operator==(const DisplaySettings&) const = default;
};

// The outcome of checking a value: the validated value, or the messages of every rule it
// breaks, in rule order (callers show the first).
template <class T>
struct Checked {
  std::optional<T> value;
  std::vector<std::string> messages;
  bool ok() const { return value.has_value(); }
};

// Each rule takes the value as the page or the stored text gives it.
// Minutes: a number, or a text converted as JavaScript's Number() converts decimal text.
Checked<int> checkAutoLockMinutes(const Json& value);
// A ticker text: trimmed and upper-cased, then checked (every failing rule reported).
Checked<std::string> checkBenchmarkTicker(const Json& value);
// A JSON object; unknown keys are dropped and unknown asset types removed from `types`.
Checked<PortfolioView> checkPortfolioView(const Json& value);
// A JSON object; unknown keys are dropped, missing groups and flags are true.
Checked<DisplaySettings> checkDisplaySettings(const Json& value);
// "direct" or "proxy", exactly.
Checked<std::string> checkFxRoute(const Json& value);

Json toJson(const PortfolioView& view);
Json toJson(const DisplaySettings& settings);

// Readers. Each returns the stored value when it passes its rules, else the default; a failure
// to read the table reaches the caller, except for getFxSource.
int getAutoLockMinutes(db::Database& db);
std::string getGlobalBenchmark(db::Database& db);
PortfolioView getPortfolioView(db::Database& db);
DisplaySettings getDisplaySettings(db::Database& db);
// "direct" also when no database is open (null) or the table cannot be read.
std::string getFxSource(db::Database* db);

struct BenchmarkChoice {
  std::string ticker;
  bool inherited = false;
};

// The sub-portfolio's valid override, else the global benchmark (inherited when an id was given).
BenchmarkChoice benchmarkFor(db::Database& db, const std::optional<std::string>& subPortfolioId);
// The global benchmark, then each valid sub-portfolio override in row order, without repeats.
std::vector<std::string> allBenchmarkTickers(db::Database& db);

// Key-based access for the seam. An unknown key throws InvalidArgumentError.
bool isSettingKey(std::string_view key);
// The key's value in its read form (number, text or object), or its default.
Json readSetting(db::Database& db, std::string_view key);
Json defaultSetting(std::string_view key);
// Validates and stores the value; returns it in read form, exactly as a later read gives it.
// An invalid value throws ValidationError (message: the first rule's message; detail: the key
// and every message) and writes nothing.
Json writeSetting(db::Database& db, std::string_view key, const Json& value);

// Sets a sub-portfolio's override to the normalised ticker, or clears it when `ticker` is null,
// and sets its updated_at to `now` (epoch ms). Returns the stored ticker or null. An invalid
// ticker throws ValidationError and writes nothing.
Json setSubPortfolioBenchmark(db::Database& db, std::string_view subPortfolioId, const Json& ticker,
                              std::int64_t now);

// The error an invalid value raises.
CoreError validationError(std::string_view key, const std::vector<std::string>& messages);

}  // namespace kwintar::settings

// Rules, defaults and stored forms of the user settings, and their reading and writing.
#include "settings/settings.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "db/app_settings.h"
#include "db/schema.h"
#include "domain/json_text.h"
#include "domain/positions.h"
#include "domain/text_fold.h"
#include "market/bond_ticker.h"

namespace kwintar::settings {

namespace {

// The failed form of Checked: value stays empty and the one message goes with it. ok() looks only
// at value, so a refusal must never carry one.
template <class T>
Checked<T> refuse(std::string message) {
  return Checked<T>{std::nullopt, {std::move(message)}};
}

// Compares against the ASCII range itself, so the locale plays no part and a byte of a multi-byte
// UTF-8 character, which may be a negative char, is simply not a digit.
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The value of a decimal text as JavaScript's Number() reads it, when that value is a whole
// number of at most six digits; nothing otherwise. Exact: no floating point is involved, so
// "30", " 30 ", "30.0", "3e1" and "300e-1" all give 30, and "" gives 0 as Number("") does.
std::optional<int> smallWholeNumber(std::string_view text) {
  // Trimming comes before the empty test, so blank text counts as "" and gives 0. That is not an
  // allowed lock time, so checkAutoLockMinutes still refuses it.
  text = domain::trimWhiteSpace(text);
  if (text.empty()) return 0;
  bool negative = false;
  // At most one sign is taken; in "+-5" the second one is no digit, so the text fails at the
  // sawDigit test.
  if (text.front() == '+' || text.front() == '-') {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  // Holds the digits from both sides of the point as one run, while exponent records the scale:
  // "1.50" becomes digits "150" with exponent -2.
  std::string digits;
  std::size_t i = 0;
  while (i < text.size() && isDigit(text[i])) digits += text[i++];
  std::int64_t exponent = 0;
  bool sawDigit = !digits.empty();
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && isDigit(text[i])) {
      digits += text[i++];
      --exponent;
      sawDigit = true;
    }
  }
  // Accepts "5." and ".5" but refuses a lone ".", a lone sign and anything that starts with a
  // letter.
  if (!sawDigit) return std::nullopt;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    bool negativeExponent = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
      negativeExponent = text[i] == '-';
      ++i;
    }
    // An exponent mark needs at least one digit after it, so "3e" and "3e+" are refused.
    if (i == text.size() || !isDigit(text[i])) return std::nullopt;
    std::int64_t written = 0;
    while (i < text.size() && isDigit(text[i])) {
      // The cap keeps the sum from overflowing on a long run of digits, while the loop still
      // consumes them all. "1e99999999" ends with exponent 1000000 and fails the size limit below.
      written = std::min<std::int64_t>(written * 10 + (text[i++] - '0'), 1'000'000);
    }
    exponent += negativeExponent ? -written : written;
  }
  // The whole text must have been consumed; "30 min" stops at the inner space and is refused.
  if (i != text.size()) return std::nullopt;

  // With nothing but zeros the search finds no position, and the minimum turns that into erasing
  // the whole run. The value is then 0 whatever the exponent, and the early return keeps back()
  // below from being called on an empty string.
  digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size()));
  if (digits.empty()) return 0;
  // Moves trailing zeros into the exponent, so that a negative exponent afterwards means a real
  // fraction. "30.0" arrives as "300" with exponent -1 and leaves as "3" with exponent 1. The loop
  // ends because the first digit is not zero.
  while (digits.back() == '0') {
    digits.pop_back();
    ++exponent;
  }
  // Digits plus exponent is the length of the written-out number, so the limit of six keeps the
  // int arithmetic below from overflowing. "2.5" is "25" with exponent -1 and is refused; "3e1"
  // has length 2 and gives 30.
  if (exponent < 0 || static_cast<std::int64_t>(digits.size()) + exponent > 6) return std::nullopt;
  int value = 0;
  for (char c : digits) value = value * 10 + (c - '0');
  for (std::int64_t e = 0; e < exponent; ++e) value *= 10;
  return negative ? -value : value;
}

// Lower case is missing because checkBenchmarkTicker upper-cases the text first. Bytes outside
// ASCII match nothing here, so an accented letter fails.
bool isTickerCharacter(char c) {
  return (c >= 'A' && c <= 'Z') || isDigit(c) || c == '.' || c == '^' || c == '=' || c == '-';
}

const char* kindOf(const Json& value) {
  if (value.is_null()) return "null";
  if (value.is_boolean()) return "a boolean";
  if (value.is_number()) return "a number";
  if (value.is_string()) return "a text";
  if (value.is_array()) return "a list";
  return "an object";
}

// A boolean field: absent gives the fallback; present must be a boolean.
std::optional<bool> optionalFlag(const Json& object, const char* name, bool fallback) {
  // Absent and null differ: a missing name gives the fallback, while a present null is not a
  // boolean and yields nullopt. The test must also come before the lookup, since operator[] on a
  // const object requires the key to exist.
  if (!object.contains(name)) return fallback;
  const Json& value = object[name];
  if (!value.is_boolean()) return std::nullopt;
  return value.get<bool>();
}

// The stored text is wrapped as a JSON string and not parsed, so a ticker made only of digits
// stays a text. A missing row becomes a failed check, which lets the readers treat absent and
// invalid alike and fall back to the default.
Checked<std::string> checkStoredText(const std::optional<std::string>& stored,
                                     Checked<std::string> (*check)(const Json&)) {
  if (!stored) return refuse<std::string>("No stored value");
  return check(Json(*stored));
}

// A JSON setting's stored text: parsed, then checked; unparsable text fails like a bad value.
template <class T>
Checked<T> checkStoredJson(const std::optional<std::string>& stored,
                           Checked<T> (*check)(const Json&)) {
  if (!stored) return refuse<T>("No stored value");
  const domain::ParsedJsonText parsed = domain::parseJsonText(*stored);
  // Tested ahead of the general case, which would match this problem too and hide its own message.
  if (parsed.problem == domain::JsonTextProblem::kTooDeep) {
    return refuse<T>("The stored value nests too deep");
  }
  if (parsed.problem != domain::JsonTextProblem::kNone) {
    return refuse<T>("The stored value is not valid JSON");
  }
  return check(parsed.value);
}

// One key of the store: how its stored text is checked into its read form, how a given value
// is checked, how a validated value is stored, and its default.
struct KeySchema {
  std::string_view key;
  // Takes an optional so that a missing row is a failed check like any other; readSetting then
  // turns either into the fallback.
  std::function<Checked<Json>(const std::optional<std::string>& stored)> readStored;
  std::function<Checked<Json>(const Json& value)> check;
  // Expects the output of check or readStored, never a raw value: it extracts by type, so minutes
  // still held as a text would throw here.
  std::function<std::string(const Json& validated)> storedText;
  std::function<Json()> fallback;
};

// Turns a typed outcome into the common JSON one so that all keys fit one table. A failure keeps
// its messages, and toJsonFn runs only when there is a value.
template <class T, class ToJson>
Checked<Json> asJson(const Checked<T>& checked, ToJson toJsonFn) {
  if (!checked.ok()) return Checked<Json>{std::nullopt, checked.messages};
  return Checked<Json>{toJsonFn(*checked.value), {}};
}

// Built once on first use and never changed, so the references schemaOf returns stay valid. Each
// key in SETTING_KEYS needs an entry here; one listed only there would pass isSettingKey and then
// throw in schemaOf.
const std::vector<KeySchema>& keySchemas() {
  static const std::vector<KeySchema> schemas = {
      {kAutoLockMinutesKey,
       [](const std::optional<std::string>& stored) {
         if (!stored) return Checked<Json>{std::nullopt, {"No stored value"}};
         // Minutes are stored as plain text, so they reach the check as a JSON string and take its
         // text branch: stored "15" reads back as the number 15.
         return asJson(checkAutoLockMinutes(Json(*stored)), [](int m) { return Json(m); });
       },
       [](const Json& value) {
         return asJson(checkAutoLockMinutes(value), [](int m) { return Json(m); });
       },
       [](const Json& minutes) { return std::to_string(minutes.get<int>()); },
       [] { return Json(DEFAULT_AUTO_LOCK_MINUTES); }},
      {kBenchmarkTickerKey,
       [](const std::optional<std::string>& stored) {
         // Text settings are stored bare, without JSON quotes, and so are read through
         // checkStoredText. The two object settings are stored with dump() and parsed by
         // checkStoredJson. The reading and storing sides of an entry must agree on this.
         return asJson(checkStoredText(stored, checkBenchmarkTicker),
                       [](const std::string& t) { return Json(t); });
       },
       [](const Json& value) {
         return asJson(checkBenchmarkTicker(value), [](const std::string& t) { return Json(t); });
       },
       [](const Json& ticker) { return ticker.get<std::string>(); },
       [] { return Json(std::string(DEFAULT_BENCHMARK_TICKER)); }},
      {kPortfolioViewKey,
       [](const std::optional<std::string>& stored) {
         return asJson(checkStoredJson(stored, checkPortfolioView),
                       [](const PortfolioView& v) { return toJson(v); });
       },
       [](const Json& value) {
         return asJson(checkPortfolioView(value), [](const PortfolioView& v) { return toJson(v); });
       },
       [](const Json& view) { return view.dump(); }, [] { return toJson(PortfolioView{}); }},
      {kDisplaySettingsKey,
       [](const std::optional<std::string>& stored) {
         return asJson(checkStoredJson(stored, checkDisplaySettings),
                       [](const DisplaySettings& s) { return toJson(s); });
       },
       [](const Json& value) {
         return asJson(checkDisplaySettings(value),
                       [](const DisplaySettings& s) { return toJson(s); });
       },
       [](const Json& settings) { return settings.dump(); },
       [] { return toJson(DisplaySettings{}); }},
      {kFxSourceKey,
       [](const std::optional<std::string>& stored) {
         return asJson(checkStoredText(stored, checkFxRoute),
                       [](const std::string& r) { return Json(r); });
       },
       [](const Json& value) {
         return asJson(checkFxRoute(value), [](const std::string& r) { return Json(r); });
       },
       [](const Json& route) { return route.get<std::string>(); },
       [] { return Json(std::string(DEFAULT_FX_ROUTE)); }},
  };
  return schemas;
}

const KeySchema& schemaOf(std::string_view key) {
  for (const KeySchema& schema : keySchemas()) {
    if (schema.key == key) return schema;
  }
  throw invalidArgument("Unknown settings key: " + std::string(key));
}

}  // namespace

Checked<int> checkAutoLockMinutes(const Json& value) {
  std::optional<int> minutes;
  if (value.is_number_integer()) {
    // An unsigned value above the int64 range could turn into a small or negative number when
    // converted, so it is bounded before the conversion. Values outside the range leave minutes
    // empty and are refused below.
    if (!value.is_number_unsigned() || value.get<std::uint64_t>() <= 1000) {
      const std::int64_t whole = value.get<std::int64_t>();
      if (whole >= -1000 && whole <= 1000) minutes = static_cast<int>(whole);
    }
  } else if (value.is_number_float()) {
    const double d = value.get<double>();
    // Accepts 15.0 but not 15.5. The bound matters before the cast, because converting a double
    // that does not fit an int is undefined.
    if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) <= 1000) {
      minutes = static_cast<int>(d);
    }
  } else if (value.is_string()) {
    minutes = smallWholeNumber(value.get_ref<const std::string&>());
  }
  // Null, booleans, lists and objects arrive here with minutes still empty and get the same
  // message as a number that is not on offer, such as 10.
  if (minutes && std::find(AUTO_LOCK_OPTIONS.begin(), AUTO_LOCK_OPTIONS.end(), *minutes) !=
                     AUTO_LOCK_OPTIONS.end()) {
    return Checked<int>{*minutes, {}};
  }
  return refuse<int>(std::string(kAutoLockMessage));
}

Checked<std::string> checkBenchmarkTicker(const Json& value) {
  if (!value.is_string()) {
    return refuse<std::string>(std::string("A ticker must be a text, not ") + kindOf(value));
  }
  // Normalised before any rule runs, and this form is what is returned: " iwda.as " is checked and
  // handed back as "IWDA.AS".
  const std::string ticker =
      domain::toUpperText(domain::trimWhiteSpace(value.get_ref<const std::string&>()));
  std::vector<std::string> messages;
  // The rules run independently and their order decides which message is shown first. "MANUAL_X"
  // also breaks the character rule through its underscore, so the more telling message has to be
  // added before that one.
  if (ticker.starts_with("MANUAL_")) messages.emplace_back(kManualBenchmarkMessage);
  if (market::isTreasuryBondTicker(ticker)) messages.emplace_back(kBondBenchmarkMessage);
  // The empty test is needed because all_of is true for an empty range. The size is in bytes,
  // which equals characters for any text that passes the character rule.
  if (ticker.empty() || ticker.size() > 20 ||
      !std::all_of(ticker.begin(), ticker.end(), isTickerCharacter)) {
    messages.emplace_back(kTickerCharactersMessage);
  }
  if (!messages.empty()) return Checked<std::string>{std::nullopt, std::move(messages)};
  return Checked<std::string>{ticker, {}};
}

Checked<PortfolioView> checkPortfolioView(const Json& value) {
  using Result = Checked<PortfolioView>;
  if (!value.is_object()) {
    return refuse<PortfolioView>(std::string("A portfolio view must be an object, not ") +
                                 kindOf(value));
  }
  PortfolioView view;
  const auto sort = value.find("sort");
  // The sort key has no fallback here: absent, not a text or unknown refuses the whole view. The
  // short-circuit order keeps the iterator and the string reference from being used before they
  // are known to be valid.
  if (sort == value.end() || !sort->is_string() ||
      std::find(domain::POSITION_SORT_KEYS.begin(), domain::POSITION_SORT_KEYS.end(),
                sort->get_ref<const std::string&>()) == domain::POSITION_SORT_KEYS.end()) {
    return refuse<PortfolioView>("Portfolio view: sort must be a known sort key");
  }
  view.sort = sort->get<std::string>();

  const auto types = value.find("types");
  if (types == value.end() || !types->is_array()) {
    return refuse<PortfolioView>("Portfolio view: types must be a list");
  }
  for (const Json& type : *types) {
    // Unknown or non-text entries are dropped without refusing the view, and the rest keep their
    // order and repeats. If nothing is left, the list is empty and so shows every type.
    if (type.is_string() &&
        std::find(db::kAssetTypeValues.begin(), db::kAssetTypeValues.end(),
                  type.get_ref<const std::string&>()) != db::kAssetTypeValues.end()) {
      view.types.push_back(type.get<std::string>());
    }
  }

  const auto warningsOnly = value.find("warningsOnly");
  if (warningsOnly == value.end() || !warningsOnly->is_boolean()) {
    return refuse<PortfolioView>("Portfolio view: warningsOnly must be a boolean");
  }
  view.warningsOnly = warningsOnly->get<bool>();

  // Unlike the other three fields this one may be absent, which means closed; a present value that
  // is not a boolean still refuses the view.
  const std::optional<bool> filtersOpen = optionalFlag(value, "filtersOpen", false);
  if (!filtersOpen) return refuse<PortfolioView>("Portfolio view: filtersOpen must be a boolean");
  view.filtersOpen = *filtersOpen;
  return Result{std::move(view), {}};
}

Checked<DisplaySettings> checkDisplaySettings(const Json& value) {
  if (!value.is_object()) {
    return refuse<DisplaySettings>(std::string("Display settings must be an object, not ") +
                                   kindOf(value));
  }
  // Static because group returns its address, which must outlive the call. Reading flags from it
  // makes each flag of a missing group true.
  static const Json kEmptyGroup = Json::object();
  DisplaySettings settings;
  const auto group = [&](const char* name) -> const Json* {
    if (!value.contains(name)) return &kEmptyGroup;
    const Json& g = value[name];
    return g.is_object() ? &g : nullptr;
  };
  // Returns an empty string on success and the message otherwise; out is written only on success.
  const auto flag = [&](const char* groupName, const char* name, bool& out) -> std::string {
    const Json* g = group(groupName);
    if (!g) return std::string("Display settings: ") + groupName + " must be an object";
    const std::optional<bool> v = optionalFlag(*g, name, true);
    if (!v)
      return std::string("Display settings: ") + groupName + "." + name + " must be a boolean";
    out = *v;
    return {};
  };
  std::vector<std::string> messages;
  // Drops empty results and repeats. If "nav" is 5, both of its flags report the same group
  // message, and it is kept once.
  const auto note = [&](std::string message) {
    if (!message.empty() &&
        std::find(messages.begin(), messages.end(), message) == messages.end()) {
      messages.push_back(std::move(message));
    }
  };
  note(flag("nav", "rebalancing", settings.nav.rebalancing));
  note(flag("nav", "dividends", settings.nav.dividends));
  note(flag("portfolioRow", "dimensions", settings.portfolioRow.dimensions));
  note(flag("portfolioRow", "quantityPrice", settings.portfolioRow.quantityPrice));
  note(flag("portfolioRow", "priceOrigin", settings.portfolioRow.priceOrigin));
  note(flag("portfolioRow", "profitLoss", settings.portfolioRow.profitLoss));
  note(flag("dashboard", "contributions", settings.dashboard.contributions));
  if (!messages.empty()) return Checked<DisplaySettings>{std::nullopt, std::move(messages)};
  return Checked<DisplaySettings>{settings, {}};
}

// Compared as given, with no trimming or case folding, so "Direct" and " direct" are refused.
Checked<std::string> checkFxRoute(const Json& value) {
  if (value.is_string() && std::find(FX_ROUTES.begin(), FX_ROUTES.end(),
                                     value.get_ref<const std::string&>()) != FX_ROUTES.end()) {
    return Checked<std::string>{value.get<std::string>(), {}};
  }
  return refuse<std::string>("The exchange-rate route must be \"direct\" or \"proxy\"");
}

// Writes all four fields, including the three that checkPortfolioView requires, so a stored view
// can be read back.
Json toJson(const PortfolioView& view) {
  return Json{{"sort", view.sort},
              {"types", view.types},
              {"warningsOnly", view.warningsOnly},
              {"filtersOpen", view.filtersOpen}};
}

Json toJson(const DisplaySettings& s) {
  return Json{{"nav", {{"rebalancing", s.nav.rebalancing}, {"dividends", s.nav.dividends}}},
              {"portfolioRow",
               {{"dimensions", s.portfolioRow.dimensions},
                {"quantityPrice", s.portfolioRow.quantityPrice},
                {"priceOrigin", s.portfolioRow.priceOrigin},
                {"profitLoss", s.portfolioRow.profitLoss}}},
              {"dashboard", {{"contributions", s.dashboard.contributions}}}};
}

int getAutoLockMinutes(db::Database& db) {
  const auto stored = db::readAppSetting(db, kAutoLockMinutesKey);
  if (!stored) return DEFAULT_AUTO_LOCK_MINUTES;
  return checkAutoLockMinutes(Json(*stored)).value.value_or(DEFAULT_AUTO_LOCK_MINUTES);
}

std::string getGlobalBenchmark(db::Database& db) {
  return checkStoredText(db::readAppSetting(db, kBenchmarkTickerKey), checkBenchmarkTicker)
      .value.value_or(std::string(DEFAULT_BENCHMARK_TICKER));
}

// The fallback is all or nothing: one bad field in the stored view gives the whole default view,
// not a mix.
PortfolioView getPortfolioView(db::Database& db) {
  return checkStoredJson(db::readAppSetting(db, kPortfolioViewKey), checkPortfolioView)
      .value.value_or(PortfolioView{});
}

DisplaySettings getDisplaySettings(db::Database& db) {
  return checkStoredJson(db::readAppSetting(db, kDisplaySettingsKey), checkDisplaySettings)
      .value.value_or(DisplaySettings{});
}

std::string getFxSource(db::Database* db) {
  if (!db) return std::string(DEFAULT_FX_ROUTE);
  // A missing or invalid route is handled by value_or; the catch is for a read that throws.
  try {
    return checkStoredText(db::readAppSetting(*db, kFxSourceKey), checkFxRoute)
        .value.value_or(std::string(DEFAULT_FX_ROUTE));
  } catch (const std::exception&) {
    // The route only picks how NBP is reached; an unreadable table must not stop rates.
    return std::string(DEFAULT_FX_ROUTE);
  }
}

BenchmarkChoice benchmarkFor(db::Database& db, const std::optional<std::string>& subPortfolioId) {
  if (subPortfolioId) {
    const auto own = db::readSubPortfolioBenchmark(db, *subPortfolioId);
    if (own) {
      // The stored override is checked again on reading. An invalid one is passed over for the
      // global benchmark and reported as inherited, just as if the sub-portfolio had none.
      Checked<std::string> checked = checkBenchmarkTicker(Json(*own));
      if (checked.ok()) return {std::move(*checked.value), false};
    }
  }
  return {getGlobalBenchmark(db), subPortfolioId.has_value()};
}

std::vector<std::string> allBenchmarkTickers(db::Database& db) {
  std::vector<std::string> tickers = {getGlobalBenchmark(db)};
  for (const db::SubPortfolioBenchmark& row : db::readSubPortfolioBenchmarks(db)) {
    if (!row.ticker) continue;
    Checked<std::string> checked = checkBenchmarkTicker(Json(*row.ticker));
    // Compared after normalisation, so an override stored as "iwda.as" adds nothing when the
    // global ticker is "IWDA.AS".
    if (checked.ok() &&
        std::find(tickers.begin(), tickers.end(), *checked.value) == tickers.end()) {
      tickers.push_back(std::move(*checked.value));
    }
  }
  return tickers;
}

bool isSettingKey(std::string_view key) {
  return std::find(SETTING_KEYS.begin(), SETTING_KEYS.end(), key) != SETTING_KEYS.end();
}

Json defaultSetting(std::string_view key) { return schemaOf(key).fallback(); }

Json readSetting(db::Database& db, std::string_view key) {
  const KeySchema& schema = schemaOf(key);
  // This key goes through getFxSource so that an unreadable table gives the default route here
  // too; for the other keys the read error reaches the caller. schemaOf has already run, so an
  // unknown key throws before the database is touched.
  if (key == kFxSourceKey) return Json(getFxSource(&db));
  Checked<Json> checked = schema.readStored(db::readAppSetting(db, key));
  return checked.ok() ? std::move(*checked.value) : schema.fallback();
}

Json writeSetting(db::Database& db, std::string_view key, const Json& value) {
  const KeySchema& schema = schemaOf(key);
  Checked<Json> checked = schema.check(value);
  if (!checked.ok()) throw validationError(key, checked.messages);
  // Stores the checked form, not the value as given: a text " 30 " for the lock time is stored as
  // "30" and returned as the number 30.
  db::writeAppSetting(db, key, schema.storedText(*checked.value));
  return std::move(*checked.value);
}

Json setSubPortfolioBenchmark(db::Database& db, std::string_view subPortfolioId, const Json& ticker,
                              std::int64_t now) {
  std::optional<std::string> stored;
  // Only null clears the override. An empty text goes through the check and is refused.
  if (!ticker.is_null()) {
    Checked<std::string> checked = checkBenchmarkTicker(ticker);
    // Reports the global benchmark's key, since the same ticker rules apply and a sub-portfolio
    // override has no settings key of its own.
    if (!checked.ok()) throw validationError(kBenchmarkTickerKey, checked.messages);
    stored = std::move(*checked.value);
  }
  db::writeSubPortfolioBenchmark(db, subPortfolioId, stored, now);
  return stored ? Json(*stored) : Json(nullptr);
}

CoreError validationError(std::string_view key, const std::vector<std::string>& messages) {
  // The empty test guards front(), which is undefined on an empty vector.
  return CoreError("ValidationError", messages.empty() ? "Invalid value" : messages.front(),
                   Json{{"key", key}, {"messages", messages}});
}

}  // namespace kwintar::settings

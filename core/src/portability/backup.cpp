// The JSON backup format: export, the checks of a file in their fixed order, and the restore.
#include "portability/backup.h"

#include <algorithm>
#include <cmath>
#include <regex>
#include <set>
#include <span>
#include <vector>

#include "db/app_settings.h"
#include "db/dates.h"
#include "db/portability_rows.h"
#include "db/schema.h"
#include "db/table_io.h"
#include "domain/accounts.h"
#include "domain/calendar.h"
#include "domain/decimal.h"
#include "domain/json_text.h"
#include "domain/money.h"
#include "market/price_history.h"
#include "network/usage.h"
#include "portability/transactions_csv.h"
#include "sources/source_record.h"

namespace kwintar::portability {

namespace {

using domain::typeMessage;

// How a field of a backup row is checked before anything is written: as the program reads the
// stored value back, so that a restore never leaves data that a screen cannot show.
enum class Kind {
  Id,               // non-empty text
  Text,             // text
  Ticker,           // text that is not blank (the transactions CSV needs one)
  Choice,           // one of the field's values
  Currency,         // a currency code, minor units included
  AccountCurrency,  // a major currency code: cash is kept in it
  Flag,             // 0 or 1
  DecimalText,      // decimal text
  OkiLimit,         // the OKI limit rule
  Integer,          // whole number
  Instant,          // epoch ms
  TxDate,           // epoch ms whose UTC date has a four-digit year (the CSV writes it)
  Real,             // finite number
  Metadata,         // asset metadata object
  Checked,          // checked elsewhere (price sources)
};

// What the column takes besides a value of its kind.
enum class Need {
  Nullable,  // null, or absent (NULL or the column default)
  NotNull,   // absent takes the column default; null is refused
  Required,  // neither absent nor null (NOT NULL without a default)
};

// The defaults matter when a table entry is short: {"name", Kind::Text} is a nullable text.
// Choices are read for Kind::Choice only, so such a field must name its values or every text is
// refused.
struct Field {
  std::string_view name;
  Kind kind;
  Need need = Need::Nullable;
  std::span<const std::string_view> choices = {};
};

// One list ties a key of the file to its table and its fields. Export, checking and restore all
// walk the same fields, so a column added here is carried through all three.
struct ListDef {
  std::string_view key;
  const db::TableDef* table;
  std::span<const Field> fields;
  bool required;
};

// The order of the entries decides which problem of a row is reported first. Absent currency and
// ikzeBusiness pass the check and are filled by rowValues, while an explicit null in them is
// refused.
constexpr Field kAccountFields[] = {
    {"id", Kind::Id, Need::Required},
    {"name", Kind::Text, Need::Required},
    {"institution", Kind::Text, Need::Required},
    {"type", Kind::Choice, Need::Required, db::kAccountTypeValues},
    {"currency", Kind::AccountCurrency, Need::NotNull},
    {"subPortfolioId", Kind::Text},
    {"ikzeBusiness", Kind::Flag, Need::NotNull},
    {"okiLimit", Kind::OkiLimit},
    {"createdAt", Kind::Instant, Need::Required},
    {"updatedAt", Kind::Instant, Need::Required},
};
constexpr Field kSubPortfolioFields[] = {
    {"id", Kind::Id, Need::Required},
    {"name", Kind::Text, Need::Required},
    {"color", Kind::Text},
    {"description", Kind::Text},
    {"benchmarkTicker", Kind::Text},
    {"createdAt", Kind::Instant, Need::Required},
    {"updatedAt", Kind::Instant, Need::Required},
};
// The ticker is checked more strictly here than in the target and availability lists, where it is
// plain text and may be blank.
constexpr Field kAssetFields[] = {
    {"id", Kind::Id, Need::Required},
    {"ticker", Kind::Ticker, Need::Required},
    {"name", Kind::Text, Need::Required},
    {"type", Kind::Choice, Need::Required, db::kAssetTypeValues},
    {"subPortfolioId", Kind::Text},
    {"managementMode", Kind::Choice, Need::NotNull, db::kManagementModeValues},
    {"metadata", Kind::Metadata},
    {"createdAt", Kind::Instant, Need::Required},
    {"updatedAt", Kind::Instant, Need::Required},
};
// Amounts are JSON numbers here, unlike the decimal texts of targets and limits. After the field
// checks, checkRowFields also tests quantity, price, rate and fee together for transactions whose
// asset is in the file.
constexpr Field kTransactionFields[] = {
    {"id", Kind::Id, Need::Required},
    {"assetId", Kind::Text, Need::Required},
    {"accountId", Kind::Text, Need::Required},
    {"type", Kind::Choice, Need::Required, db::kTransactionTypeValues},
    {"date", Kind::TxDate, Need::Required},
    {"quantity", Kind::Real, Need::Required},
    {"price", Kind::Real, Need::Required},
    {"currency", Kind::Currency, Need::NotNull},
    {"fxRate", Kind::Real, Need::NotNull},
    {"fee", Kind::Real, Need::NotNull},
    {"notes", Kind::Text},
    {"subPortfolioId", Kind::Text},
    {"fundedTxId", Kind::Text},
    {"createdAt", Kind::Instant, Need::Required},
    {"updatedAt", Kind::Instant, Need::Required},
};
constexpr Field kStrategyFields[] = {
    {"id", Kind::Id, Need::Required},
    {"name", Kind::Text, Need::Required},
    {"isActive", Kind::Flag, Need::NotNull},
    {"createdAt", Kind::Instant, Need::Required},
    {"updatedAt", Kind::Instant, Need::Required},
};
// The percentage travels as text, so "33.3" passes while the number 33.3 is refused.
constexpr Field kTargetFields[] = {
    {"strategyId", Kind::Text, Need::Required},
    {"ticker", Kind::Text, Need::Required},
    {"targetPct", Kind::DecimalText, Need::Required},
    {"displayOrder", Kind::Integer, Need::Required},
    {"createdAt", Kind::Instant, Need::Required},
    {"updatedAt", Kind::Instant, Need::Required},
};
constexpr Field kAvailabilityFields[] = {
    {"accountId", Kind::Text, Need::Required},
    {"ticker", Kind::Text, Need::Required},
};
constexpr Field kLimitFields[] = {
    {"kind", Kind::Choice, Need::Required, db::kRetirementLimitKinds},
    {"amount", Kind::DecimalText, Need::Required},
    {"year", Kind::Integer, Need::Required},
    {"updatedAt", Kind::Instant, Need::Required},
};
// Every stored field but lastSuccessAt; the whole source is checked by checkBackupSources.
constexpr Field kSourceFields[] = {
    {"id", Kind::Id, Need::Required},
    {"name", Kind::Checked},
    {"kind", Kind::Checked},
    {"urlTemplate", Kind::Checked},
    {"apiKey", Kind::Checked},
    {"headers", Kind::Checked},
    {"mapping", Kind::Checked},
    {"assetTypes", Kind::Checked},
    {"tickerMap", Kind::Checked},
    {"minRefreshMinutes", Kind::Checked},
    {"position", Kind::Checked},
    {"lastAttemptAt", Kind::Instant},
    {"lastError", Kind::Text},
    {"activeRows", Kind::Checked},
    {"historyReadAt", Kind::Instant},
    {"createdAt", Kind::Instant, Need::Required},
    {"updatedAt", Kind::Instant, Need::Required},
};

// In the file's order, which is also the order of inserting.
const ListDef kLists[] = {
    {"accounts", &db::tables::accounts, kAccountFields, true},
    {"subPortfolios", &db::tables::subPortfolios, kSubPortfolioFields, true},
    {"assets", &db::tables::assets, kAssetFields, true},
    {"transactions", &db::tables::transactions, kTransactionFields, true},
    {"rebalancingStrategies", &db::tables::rebalancingStrategies, kStrategyFields, false},
    {"rebalancingTargets", &db::tables::rebalancingTargets, kTargetFields, false},
    {"rebalancingAvailability", &db::tables::rebalancingAvailability, kAvailabilityFields, false},
    {"retirementLimits", &db::tables::retirementLimits, kLimitFields, false},
    {"priceSources", &db::tables::priceSources, kSourceFields, false},
};

// Looks up by the keys of kInsertOrder. A missing key means that the constants here disagree,
// which no backup file can cause, hence a logic_error and not a RefusedError.
const ListDef& listDef(std::string_view key) {
  for (const ListDef& list : kLists) {
    if (list.key == key) return list;
  }
  throw std::logic_error("no backup list " + std::string(key));
}

// Deleted before the inserts, in this order.
const db::TableDef* const kClearedTables[] = {
    &db::tables::instrumentCatalog,
    &db::tables::priceStatus,
    &db::tables::priceSources,
    &db::tables::retirementLimits,
    &db::tables::rebalancingAvailability,
    &db::tables::rebalancingTargets,
    &db::tables::rebalancingStrategies,
    &db::tables::transactions,
    &db::tables::assets,
    &db::tables::accounts,
    &db::tables::subPortfolios,
};
// Inserted in this order: what others refer to first.
constexpr std::string_view kInsertOrder[] = {
    "subPortfolios",
    "accounts",
    "assets",
    "transactions",
    "rebalancingStrategies",
    "rebalancingTargets",
    "rebalancingAvailability",
    "retirementLimits",
    "priceSources",
};
// These may be absent, but a present one must be an array, so an explicit null is refused as well.
// The usage member is not among them because it is an object with a check of its own.
constexpr std::string_view kOptionalLists[] = {
    "rebalancingStrategies", "rebalancingTargets", "rebalancingAvailability",
    "retirementLimits",      "priceSources",       "priceHistory",
};

// Returns the error instead of throwing it, so each caller writes the throw itself and the end of
// the path stays visible there.
CoreError refused(const std::string& message) { return CoreError("RefusedError", message); }

// A value as JavaScript's String() writes it, for the version message.
std::string jsString(const Json* value) {
  // A null pointer stands for an absent member, which member() keeps apart from a JSON null.
  if (value == nullptr) return "undefined";
  if (value->is_null()) return "null";
  if (value->is_boolean()) return value->get<bool>() ? "true" : "false";
  if (value->is_string()) return value->get<std::string>();
  // Must come before the general number test, which is also true for integers; dump writes their
  // digits without a detour through double.
  if (value->is_number_integer()) return value->dump();
  if (value->is_number()) return domain::Decimal::fromDouble(value->get<double>()).toString();
  if (value->is_object()) return "[object Object]";
  // Only arrays reach this point. Items are joined with commas and nested arrays are flattened by
  // the recursion.
  std::string text;
  bool first = true;
  for (const Json& item : *value) {
    if (!first) text += ",";
    first = false;
    // A null item leaves its place empty, as in JavaScript: [1,null,2] becomes "1,,2".
    if (!item.is_null()) text += jsString(&item);
  }
  return text;
}

// Gives nullptr for an absent key but a pointer to a null value for a present null, and callers
// rely on the difference. A value that is not an object has no members, so it gives nullptr too.
// The pointer refers into the object and must not outlive it.
const Json* member(const Json& object, std::string_view key) {
  const auto it = object.find(key);
  return it == object.end() ? nullptr : &*it;
}

bool isWholeNonNegative(const Json& value) {
  const auto whole = domain::wholeNumber(value);
  return whole && *whole >= 0 && value.is_number();
}

// The first issue of usageStateSchema, or nothing.
std::optional<std::string> usageIssue(const Json& usage) {
  if (!usage.is_object()) return typeMessage("object", &usage);
  // The keys are checked in this order and the first problem ends the check.
  for (const char* key : {"termsAcceptedAt", "nextPromptAt", "promptOrdinal"}) {
    const Json* value = member(usage, key);
    const bool nullable = std::string_view(key) != "promptOrdinal";
    // Null is accepted only for the two nullable keys and only when written out: leaving
    // nextPromptAt out falls through to the next line and is refused as not a number.
    if (value != nullptr && value->is_null() && nullable) continue;
    if (value == nullptr || !value->is_number()) return typeMessage("number", value);
    // Tested before the sign, so 1.5 is reported as not an integer, and -1 as too small.
    if (!domain::wholeNumber(*value)) return "Invalid input: expected int, received number";
    if (!isWholeNonNegative(*value)) return "Too small: expected number to be >=0";
  }
  return std::nullopt;
}

// The type test comes first because get<double> throws on a value that is not a number.
bool isPositiveNumber(const Json& value) {
  return value.is_number() && std::isfinite(value.get<double>()) && value.get<double>() > 0;
}

// Strips ASCII white space only. For "  AB " first is 2 and last is 3, so substr(2, 2) gives "AB";
// a text of blanks alone gives an empty one, which callers use as the test for blank.
std::string trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\n\r\f\v");
  if (first == std::string_view::npos) return "";
  const auto last = text.find_last_not_of(" \t\n\r\f\v");
  return std::string(text.substr(first, last - first + 1));
}

// The first issue of backupPriceHistoryRowSchema, or nothing.
std::optional<std::string> historyRowIssue(const Json& row) {
  // Used in both directions: the import refuses a file over one bad row, and the export leaves out
  // rows that would fail here. A rule tightened here therefore also drops stored rows from new
  // backups.
  if (!row.is_object()) return typeMessage("object", &row);
  const Json* ticker = member(row, "ticker");
  if (ticker == nullptr || !ticker->is_string()) return typeMessage("string", ticker);
  if (trimmed(ticker->get_ref<const std::string&>()).empty()) {
    return "Too small: expected string to have >=1 characters";
  }
  // Static, so that the patterns are compiled once and not for each row of a long history.
  static const std::regex kDate("^\\d{4}-\\d{2}-\\d{2}$");
  static const std::regex kCurrency("^[A-Z]{3}$");
  const Json* date = member(row, "date");
  if (date == nullptr || !date->is_string()) return typeMessage("string", date);
  // The history reader takes real calendar days only.
  if (!std::regex_match(date->get_ref<const std::string&>(), kDate) ||
      !db::parseIsoDate(date->get_ref<const std::string&>())) {
    return "Data w formacie RRRR-MM-DD";
  }
  const Json* close = member(row, "close");
  if (close == nullptr || !close->is_number()) return typeMessage("number", close);
  if (!isPositiveNumber(*close)) return "Too small: expected number to be >0";
  const Json* currency = member(row, "currency");
  if (currency == nullptr || !currency->is_string()) return typeMessage("string", currency);
  if (!std::regex_match(currency->get_ref<const std::string&>(), kCurrency)) {
    return "Kod waluty z 3 wielkich liter";
  }
  const Json* source = member(row, "source");
  // Stays false for an absent source or one that is not text, so these get the same message as an
  // unknown value.
  bool known = false;
  if (source != nullptr && source->is_string()) {
    for (std::string_view s : BACKUP_HISTORY_SOURCES) known = known || *source == s;
  }
  // The options are spelled out by hand, so a change to BACKUP_HISTORY_SOURCES has to be repeated
  // in this text.
  if (!known) return "Invalid option: expected one of \"import\"|\"forward\"|\"manual\"";
  for (const char* key : {"low", "high"}) {
    const Json* value = member(row, key);
    // Both limits are optional: absent and null pass alike, and the restore stores them as no
    // value.
    if (value == nullptr || value->is_null()) continue;
    if (!value->is_number()) return typeMessage("number", value);
    if (!isPositiveNumber(*value)) return "Too small: expected number to be >0";
  }
  return std::nullopt;
}

// A value from the file inside a message: texts quoted and cut short, other values as JSON.
std::string shown(const Json& value) {
  constexpr std::size_t kShown = 40;
  // Invalid UTF-8 inside a dumped value is replaced, because the default handler would throw while
  // the error message is being built.
  std::string text = value.is_string() ? value.get<std::string>()
                                       : value.dump(-1, ' ', false, Json::error_handler_t::replace);
  if (text.size() > kShown) {
    // The limit counts bytes, so the cut may fall inside a UTF-8 character. The loop steps back
    // over continuation bytes (10xxxxxx): with a two-byte letter at bytes 39 and 40, the cut moves
    // from 40 to 39 and the letter is dropped whole.
    std::size_t cut = kShown;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    text = text.substr(0, cut) + "…";
  }
  // Quotes are added after the cut, so a shortened text still has its closing one.
  return value.is_string() ? "\"" + text + "\"" : text;
}

bool isText(const Json& value) { return value.is_string(); }

// The problem of a metadata object as the readers take it: a flag, a currency, dimensions.
std::optional<std::pair<std::string, std::string>> metadataProblem(const Json& metadata) {
  // The first part of the pair is appended to the field's name, the second is the reason. It is
  // empty when the metadata itself is at fault and not one of its members.
  if (!metadata.is_object()) return std::pair<std::string, std::string>{"", "oczekiwano obiektu"};
  // Treats a null member as absent, so the three checks below see real values only. Other members
  // of the metadata are not looked at.
  const auto present = [&](const char* key) -> const Json* {
    const auto it = metadata.find(key);
    return it == metadata.end() || it->is_null() ? nullptr : &*it;
  };
  if (const Json* manual = present("isManual"); manual && !manual->is_boolean()) {
    return std::pair<std::string, std::string>{".isManual", "oczekiwano true lub false"};
  }
  // The text test must precede get<std::string>, which throws on other types. A bad code is
  // reported for the field "metadata.currency".
  if (const Json* currency = present("currency");
      currency && !(isText(*currency) && domain::isCurrencyCode(currency->get<std::string>()))) {
    return std::pair<std::string, std::string>{".currency",
                                               "nieprawidłowy kod waluty " + shown(*currency)};
  }
  if (const Json* dimensions = present("dimensions"); dimensions && !dimensions->is_object()) {
    return std::pair<std::string, std::string>{".dimensions", "oczekiwano obiektu"};
  }
  return std::nullopt;
}

// Why a present, non-null value does not fit its field, or nothing. `suffix` names the inner
// member at fault, when there is one.
std::optional<std::string> valueProblem(const Field& field, const Json& value,
                                        std::string& suffix) {
  // Null never gets here, since checkRowFields settles it first; each case only has to judge type
  // and content.
  switch (field.kind) {
    case Kind::Id:
      if (isText(value) && !value.get_ref<const std::string&>().empty()) return std::nullopt;
      return "oczekiwano niepustego tekstu";
    case Kind::Text:
      if (isText(value)) return std::nullopt;
      return "oczekiwano tekstu";
    case Kind::Ticker:
      if (!isText(value)) return "oczekiwano tekstu";
      if (trimmed(value.get_ref<const std::string&>()).empty())
        return "oczekiwano niepustego tekstu";
      return std::nullopt;
    case Kind::Choice:
      if (isText(value) && std::find(field.choices.begin(), field.choices.end(),
                                     value.get_ref<const std::string&>()) != field.choices.end()) {
        return std::nullopt;
      }
      return "nieznana wartość " + shown(value);
    case Kind::Currency:
    case Kind::AccountCurrency: {
      if (!isText(value)) return "oczekiwano tekstu";
      const std::string& code = value.get_ref<const std::string&>();
      if (!domain::isCurrencyCode(code)) return "nieprawidłowy kod waluty " + shown(value);
      // A code that has a major currency is itself a minor unit. It is fine for a transaction but
      // not for an account.
      if (field.kind == Kind::AccountCurrency && domain::majorCurrencyOf(code)) {
        return "konto nie może mieć waluty " + code + " (podjednostki)";
      }
      return std::nullopt;
    }
    case Kind::Flag: {
      const auto whole = domain::wholeNumber(value);
      if (value.is_number() && whole && (*whole == 0 || *whole == 1)) return std::nullopt;
      return "oczekiwano 0 lub 1";
    }
    case Kind::DecimalText: {
      if (!isText(value)) return "oczekiwano liczby zapisanej tekstem";
      // Parsing alone is not enough, the value must be finite too.
      const auto decimal = domain::Decimal::tryParse(value.get_ref<const std::string&>());
      if (decimal && decimal->isFinite()) return std::nullopt;
      return "oczekiwano liczby zapisanej tekstem";
    }
    case Kind::OkiLimit: {
      if (!isText(value)) return "oczekiwano liczby zapisanej tekstem";
      const auto parsed = domain::normalizeOkiLimit(value.get_ref<const std::string&>());
      if (parsed.ok()) return std::nullopt;
      // The rule's own message is passed on, so the user reads the reason normalizeOkiLimit gives.
      return parsed.error();
    }
    case Kind::Integer:
      if (value.is_number() && domain::wholeNumber(value)) return std::nullopt;
      return "oczekiwano liczby całkowitej";
    case Kind::Instant:
    case Kind::TxDate: {
      const auto whole = domain::wholeNumber(value);
      // The three tests run from type to range, so the dereference happens only once whole is
      // known to hold a value.
      if (!value.is_number() || !whole || !domain::isEpochMs(*whole)) {
        return "oczekiwano liczby całkowitej";
      }
      // A narrower range for transaction dates alone: an instant accepted for createdAt can still
      // be refused as a date.
      if (field.kind == Kind::TxDate && !isExportableInstant(*whole)) {
        return "data poza zakresem lat 0000–9999";
      }
      return std::nullopt;
    }
    case Kind::Real:
      if (value.is_number() && std::isfinite(value.get<double>())) return std::nullopt;
      return "oczekiwano liczby";
    case Kind::Metadata:
      if (const auto problem = metadataProblem(value)) {
        // The only case that sets suffix; elsewhere it stays as the caller passed it.
        suffix = problem->first;
        return problem->second;
      }
      return std::nullopt;
    // Passes everything, because parseBackupJson has run checkBackupSources over the whole list
    // before the row checks start.
    case Kind::Checked:
      return std::nullopt;
  }
  return std::nullopt;
}

// The ids of the file's assets: their transactions are what the CSV export writes.
std::set<std::string, std::less<>> fileAssetIds(const Json& data) {
  // Runs before the rows are checked, so a row that is no object or has no text id is skipped here
  // and left for checkRowFields to report. The assets list itself must exist, which
  // parseBackupJson has made sure of.
  std::set<std::string, std::less<>> ids;
  for (const Json& asset : *member(data, "assets")) {
    if (const Json* id = member(asset, "id"); id && id->is_string())
      ids.insert(id->get<std::string>());
  }
  return ids;
}

// Every known field of every row holds what its column stores and the program reads back;
// unknown fields are ignored. The first problem, in list and row order, is refused.
void checkRowFields(const Json& data) {
  const std::set<std::string, std::less<>> assetIds = fileAssetIds(data);
  for (const ListDef& list : kLists) {
    const Json* rows = member(data, list.key);
    // Only an optional list can be absent here.
    if (rows == nullptr) continue;
    for (std::size_t i = 0; i < rows->size(); ++i) {
      const Json& row = (*rows)[i];
      // Rows are counted from 1 in messages: index 0 is "wiersz 1".
      const std::string where =
          "Lista \"" + std::string(list.key) + "\", wiersz " + std::to_string(i + 1);
      if (!row.is_object()) throw refused(where + ": oczekiwano obiektu");
      const auto fail = [&](std::string_view field, const std::string& problem) {
        return refused(where + ", pole \"" + std::string(field) + "\": " + problem);
      };
      for (const Field& field : list.fields) {
        const Json* value = member(row, field.name);
        // Absent and null part ways only for NotNull. An account without currency passes and later
        // takes the column default, "currency": null is refused, and a Required field is refused
        // in both cases.
        if (value == nullptr || value->is_null()) {
          const bool missing =
              field.need == Need::Required || (field.need == Need::NotNull && value != nullptr);
          if (missing && field.kind != Kind::Checked) throw fail(field.name, "brak wartości");
          // A permitted gap ends the work on this field, since valueProblem expects a real value.
          continue;
        }
        std::string suffix;
        if (const auto problem = valueProblem(field, *value, suffix)) {
          // The suffix extends the name, so the message can point at an inner member such as
          // "metadata.isManual".
          throw fail(std::string(field.name) + suffix, *problem);
        }
      }
      // An asset's transaction goes into the CSV export, whose reader must take it back.
      if (list.key == "transactions" && assetIds.contains(row["assetId"].get<std::string>())) {
        // Quantity and price are required and were checked above, so their fallbacks do not come
        // into play. An absent fxRate counts as 1 and an absent fee as 0.
        const auto real = [&](const char* key, double fallback) {
          const Json* value = member(row, key);
          return value && value->is_number() ? value->get<double>() : fallback;
        };
        // Must follow the field loop: type and assetId are read without a test because the loop
        // has proved them to be texts. Transactions of assets that are not in the file skip this
        // check.
        if (const auto problem =
                storedAmountProblem(row["type"].get<std::string>(), real("quantity", 0),
                                    real("price", 0), real("fxRate", 1), real("fee", 0))) {
          throw fail(problem->field, problem->reason);
        }
      }
    }
  }
}

// A row for insertRow: the list's known fields as given, absent ones at their column default.
Json rowValues(const ListDef& list, const Json& row) {
  // The result holds a value for every column of the table, null where nothing else applies, so
  // insertRow has no gap to fill.
  Json values = Json::object();
  for (const Field& field : list.fields) {
    // Each field name has to be a program name in the list's table, since the default is read
    // through this column.
    const db::ColumnDef* column = list.table->findProgram(field.name);
    const std::string key(field.name);
    // A present null is copied as null; only an absent field goes on to the default.
    if (const Json* value = member(row, field.name)) {
      values[key] = *value;
    } else if (column->programDefault == db::ProgramDefault::Fixed) {
      // The fixed default is kept as JSON text, so it is parsed into a value of the right type.
      values[key] = Json::parse(column->fixedJson);
    } else {
      values[key] = nullptr;
    }
  }
  // Columns the backup does not carry (a source's lastSuccessAt) stay empty.
  for (const db::ColumnDef& column : list.table->columns) {
    const std::string key(column.programName);
    if (!values.contains(key)) {
      values[key] = column.programDefault == db::ProgramDefault::Fixed
                        ? Json::parse(column.fixedJson)
                        : Json(nullptr);
    }
  }
  return values;
}

// Writes each listed field, null where the row has none, so that exported rows of a list share the
// same keys. Columns outside the fields are left out.
Json projected(const Json& row, std::span<const Field> fields) {
  Json out = Json::object();
  for (const Field& field : fields) {
    const Json* value = member(row, field.name);
    out[std::string(field.name)] = value ? *value : Json(nullptr);
  }
  return out;
}

// A settings value that counts: decimal digits only (at most 18, so it fits).
std::optional<std::int64_t> digitsSetting(db::Database& db, std::string_view key) {
  // An absent, empty, too long or non-numeric text gives nothing, so callers treat a damaged
  // setting like one never written. A sign is refused as well: "-5" counts as unset.
  const std::optional<std::string> text = db::readAppSetting(db, key);
  if (!text || text->empty() || text->size() > 18) return std::nullopt;
  for (const char c : *text) {
    if (c < '0' || c > '9') return std::nullopt;
  }
  return std::stoll(*text);
}

// Values must not be negative, because digitsSetting reads back plain digits only.
void writeNumberSetting(db::Database& db, std::string_view key, std::int64_t value) {
  db::writeAppSetting(db, key, std::to_string(value));
}

}  // namespace

// Reads the tables through kLists, the same description that the restore checks against. The
// result is compact JSON with version, timestamp and data; the database is only read, and
// recording the export is left to recordBackupExport.
std::string buildBackup(db::Database& db, bool includeSecrets, std::int64_t now) {
  Json data = Json::object();
  for (const ListDef& list : kLists) {
    Json rows = Json::array();
    for (const Json& row : db::selectAll(db, *list.table)) {
      Json out = projected(row, list.fields);
      // The key stays in the row with a null value, so a source restored from such a file has no
      // API key.
      if (list.key == "priceSources" && !includeSecrets) out["apiKey"] = nullptr;
      rows.push_back(std::move(out));
    }
    data[std::string(list.key)] = std::move(rows);
  }
  // Rows that the reader would refuse are left out, because a single one would make the whole file
  // unusable on restore.
  Json history = Json::array();
  for (Json row : db::priceHistoryOfSources(db, BACKUP_HISTORY_SOURCES)) {
    // The reader refuses a row with empty low or high members only when they hold a value.
    if (!historyRowIssue(row)) history.push_back(std::move(row));
  }
  data["priceHistory"] = std::move(history);
  data["usage"] = network::usageStateJson(network::readUsageState(db));
  const Json file{{"version", 1}, {"timestamp", now}, {"data", std::move(data)}};
  // Stored text with invalid UTF-8 gets replacement characters, as the default handler would throw
  // and no backup would be written.
  return file.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// Checks from the outside in, each step relying on the ones before: syntax, version, the data
// section, its arrays, then their content. The first problem is thrown as RefusedError. It returns
// the data section alone, with history tickers trimmed, and touches no database.
Json parseBackupJson(std::string_view text) {
  domain::ParsedJsonText parsed = domain::parseJsonText(text);
  if (parsed.problem != domain::JsonTextProblem::kNone) throw refused("Nieprawidłowy format JSON");
  Json& file = parsed.value;
  if (!file.is_object()) throw refused("Oczekiwano obiektu JSON na poziomie głównym");
  const Json* version = member(file, "version");
  // An empty result of wholeNumber also differs from 1, so a version such as 1.5 is refused by the
  // same comparison.
  if (version == nullptr || !version->is_number() || domain::wholeNumber(*version) != 1) {
    throw refused("Nieobsługiwana wersja schematu: " + jsString(version) + ". Oczekiwano: 1");
  }
  const Json* found = member(file, "data");
  if (found == nullptr || !found->is_object()) {
    throw refused("Brak sekcji \"data\" w pliku kopii zapasowej");
  }
  // A copy, because the history tickers are changed below.
  Json data = *found;
  // These four must be present even when they are empty; later code dereferences them without a
  // test.
  for (const char* key : {"accounts", "subPortfolios", "assets", "transactions"}) {
    const Json* list = member(data, key);
    if (list == nullptr || !list->is_array()) {
      throw refused("Brak wymaganej tablicy \"" + std::string(key) + "\" w sekcji \"data\"");
    }
  }
  for (std::string_view key : kOptionalLists) {
    const Json* list = member(data, key);
    if (list != nullptr && !list->is_array()) {
      throw refused("Pole \"" + std::string(key) + "\" w sekcji \"data\" musi być tablicą");
    }
  }
  // Comes before checkRowFields, which skips the Checked fields on the strength of this step.
  if (const Json* sources = member(data, "priceSources")) {
    const sources::SourceCheck check = sources::checkBackupSources(*sources);
    if (!check.ok) throw refused("Nieprawidłowe źródła cen w kopii: " + check.firstMessage());
  }
  // The contains test is needed because operator[] on a non-const object would add a null member
  // for a missing key.
  if (Json* history = data.contains("priceHistory") ? &data["priceHistory"] : nullptr) {
    for (Json& row : *history) {
      if (const auto issue = historyRowIssue(row)) {
        throw refused("Nieprawidłowa historia cen w kopii: " + *issue);
      }
      // Done after the check, which has shown that something remains. A ticker " ABC " is stored
      // as "ABC".
      row["ticker"] = trimmed(row["ticker"].get_ref<const std::string&>());
    }
  }
  if (const Json* usage = member(data, "usage")) {
    if (const auto issue = usageIssue(*usage)) {
      throw refused("Nieprawidłowy stan sygnału używania w kopii: " + *issue);
    }
  }
  // Last, because it walks the lists as arrays and takes the price sources as already checked.
  checkRowFields(data);
  return data;
}

// Replaces the stored data with the file's. The text is parsed and checked before the write
// transaction opens, so a refused file changes nothing.
void restoreBackup(db::Database& db, std::string_view text, db::IdGenerator& ids) {
  const Json data = parseBackupJson(text);
  db::inWriteTransaction(db, [&] {
    // Also empties the instrument catalog and the price status, which the file does not carry.
    db::deleteAllRows(db, kClearedTables);
    for (std::string_view key : kInsertOrder) {
      const Json* rows = member(data, key);
      // The table was cleared above, so an absent list means an empty table after the restore and
      // not that the old rows are kept.
      if (rows == nullptr) continue;
      const ListDef& list = listDef(key);
      for (const Json& row : *rows) {
        // Every column is given, so no default is drawn from these.
        db::insertRow(db, *list.table, rowValues(list, row), {0, ids});
      }
    }

    // Only the sources that a backup covers are cleared; history rows of others stay. This happens
    // even when the file has no priceHistory.
    db::deletePriceHistoryOfSources(db, BACKUP_HISTORY_SOURCES);
    if (const Json* history = member(data, "priceHistory")) {
      // One pass per source, because upsertPriceHistory takes a single source for its whole batch.
      // Every row matches one of the passes, since its source was checked when the file was
      // parsed.
      for (std::string_view source : BACKUP_HISTORY_SOURCES) {
        std::vector<market::PriceHistoryRow> rows;
        for (const Json& row : *history) {
          if (row["source"] != source) continue;
          market::PriceHistoryRow out{row["ticker"].get<std::string>(),
                                      row["date"].get<std::string>(),
                                      row["close"].get<double>(),
                                      row["currency"].get<std::string>(),
                                      std::nullopt,
                                      std::nullopt};
          // Null and absent both leave the limit empty; get<double> would throw on a null.
          if (const Json* low = member(row, "low"); low && !low->is_null()) {
            out.low = low->get<double>();
          }
          if (const Json* high = member(row, "high"); high && !high->is_null()) {
            out.high = high->get<double>();
          }
          rows.push_back(std::move(out));
        }
        market::upsertPriceHistory(db, rows, source);
      }
    }

    // Done on every restore, whether or not the file has a usage section.
    db::deleteAppSetting(db, "yahoo_asset_types");
    // A file without this section leaves the stored usage state as it is.
    if (const Json* usage = member(data, "usage")) {
      network::UsageState state;
      const auto optional = [&](const char* key) -> std::optional<std::int64_t> {
        const Json* value = member(*usage, key);
        if (value == nullptr || value->is_null()) return std::nullopt;
        // Nothing is lost here: usageIssue has already shown that the value is a whole,
        // non-negative number.
        return domain::wholeNumber(*value);
      };
      state.termsAcceptedAt = optional("termsAcceptedAt");
      state.nextPromptAt = optional("nextPromptAt");
      state.promptOrdinal = optional("promptOrdinal").value_or(0);
      // Terms already accepted in this database stay accepted when the file says nothing about
      // them. The old state has to be read before writeUsageState replaces it.
      if (!state.termsAcceptedAt)
        state.termsAcceptedAt = network::readUsageState(db).termsAcceptedAt;
      network::writeUsageState(db, state);
    }
  });
  // Comes after the transaction, so the baseline takes the change number as the restore left it.
  // The restored data then counts as backed up, while last_backup_at stays as it was.
  markDataBackedUp(db);
}

// To be called for an export that has succeeded, since it restarts the reminder's clock. The time,
// the baseline and the end of any snooze are written in one transaction.
void recordBackupExport(db::Database& db, std::int64_t now) {
  db::inWriteTransaction(db, [&] {
    writeNumberSetting(db, "last_backup_at", now);
    writeNumberSetting(db, "backup_baseline_seq", digitsSetting(db, "data_change_seq").value_or(0));
    db::deleteAppSetting(db, "backup_reminder_snoozed_until");
  });
}

// Moves the baseline only. The time of the last backup and a running snooze are untouched, which
// sets it apart from recordBackupExport.
void markDataBackedUp(db::Database& db) {
  writeNumberSetting(db, "backup_baseline_seq", digitsSetting(db, "data_change_seq").value_or(0));
}

void startBackupTracking(db::Database& db, std::int64_t now) {
  // The first call fixes the start and later ones do nothing, so calling it repeatedly does not
  // push the first reminder back.
  if (db::readAppSetting(db, "backup_tracking_started_at")) return;
  writeNumberSetting(db, "backup_tracking_started_at", now);
}

void snoozeBackupReminder(db::Database& db, std::int64_t now) {
  // Counts from now and overwrites an earlier snooze, so repeated snoozing does not add up.
  writeNumberSetting(db, "backup_reminder_snoozed_until", now + kBackupSnoozeMs);
}

// Reads the settings without changing them. The age of the backup is filled in for any portfolio,
// the bar and the unsaved changes only when there are transactions.
ReminderState backupReminderState(db::Database& db, std::int64_t now) {
  ReminderState state;
  state.trackingStarted = db::readAppSetting(db, "backup_tracking_started_at").has_value();
  state.lastBackupAt = digitsSetting(db, "last_backup_at");
  // A clock set back can put the last backup in the future; that case gives 0 days and not a
  // negative count.
  if (state.lastBackupAt && now >= *state.lastBackupAt) {
    // Whole days, rounded down: 36 hours are 129,600,000 ms, and divided by 86,400,000 that gives
    // 1.
    state.daysSinceBackup = (now - *state.lastBackupAt) / 86'400'000;
  } else if (state.lastBackupAt) {
    state.daysSinceBackup = 0;
  }
  // Without transactions there is nothing to remind of, so showBar and hasUnbackedChanges keep
  // their initial values.
  if (!db::hasTransactions(db)) return state;
  // Before the first backup the waiting time runs from the start of tracking. With neither setting
  // there is no reference and the reminder is not due.
  const std::optional<std::int64_t> reference =
      state.lastBackupAt ? state.lastBackupAt : digitsSetting(db, "backup_tracking_started_at");
  const bool due = reference && now - *reference >= kBackupDueMs;
  const std::optional<std::int64_t> snoozedUntil =
      digitsSetting(db, "backup_reminder_snoozed_until");
  // The snooze ends at its exact instant: when now equals snoozedUntil the bar may show again.
  const bool snoozed = snoozedUntil && now < *snoozedUntil;
  state.showBar = due && !snoozed;
  // A missing number counts as 0 here just as it does when the baseline is written, so a database
  // without recorded changes compares equal after a backup.
  const std::int64_t changeSeq = digitsSetting(db, "data_change_seq").value_or(0);
  const std::optional<std::int64_t> baseline = digitsSetting(db, "backup_baseline_seq");
  // Without a baseline everything counts as not backed up. With baseline 12, a change number of 15
  // gives true and 12 gives false; this does not depend on the snooze or on the bar being due.
  state.hasUnbackedChanges = !baseline || changeSeq != *baseline;
  return state;
}

}  // namespace kwintar::portability

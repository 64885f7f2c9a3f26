// The JSON backup format: export, the checks of a file in their fixed order, and the restore.
#include "portability/backup.h"

#include <cmath>
#include <regex>
#include <span>
#include <vector>

#include "db/app_settings.h"
#include "db/portability_rows.h"
#include "db/schema.h"
#include "db/table_io.h"
#include "domain/calendar.h"
#include "domain/decimal.h"
#include "domain/json_text.h"
#include "market/price_history.h"
#include "network/usage.h"
#include "sources/source_record.h"

namespace kwintar::portability {

namespace {

using domain::typeMessage;

// How a field of a backup row is checked before anything is written.
enum class Kind {
  Id,           // non-empty text
  Text,         // text or null
  DecimalText,  // decimal text or null
  Integer,      // whole number or null
  Instant,      // epoch ms or null
  Real,         // finite number or null
  Json,         // any JSON value (a JSON column)
  Checked,      // checked elsewhere (price sources)
};

struct Field {
  std::string_view name;
  Kind kind;
};

struct ListDef {
  std::string_view key;
  const db::TableDef* table;
  std::span<const Field> fields;
  bool required;
};

constexpr Field kAccountFields[] = {
    {"id", Kind::Id},
    {"name", Kind::Text},
    {"institution", Kind::Text},
    {"type", Kind::Text},
    {"currency", Kind::Text},
    {"subPortfolioId", Kind::Text},
    {"ikzeBusiness", Kind::Integer},
    {"okiLimit", Kind::DecimalText},
    {"createdAt", Kind::Instant},
    {"updatedAt", Kind::Instant},
};
constexpr Field kSubPortfolioFields[] = {
    {"id", Kind::Id},
    {"name", Kind::Text},
    {"color", Kind::Text},
    {"description", Kind::Text},
    {"benchmarkTicker", Kind::Text},
    {"createdAt", Kind::Instant},
    {"updatedAt", Kind::Instant},
};
constexpr Field kAssetFields[] = {
    {"id", Kind::Id},         {"ticker", Kind::Text},         {"name", Kind::Text},
    {"type", Kind::Text},     {"subPortfolioId", Kind::Text}, {"managementMode", Kind::Text},
    {"metadata", Kind::Json}, {"createdAt", Kind::Instant},   {"updatedAt", Kind::Instant},
};
constexpr Field kTransactionFields[] = {
    {"id", Kind::Id},           {"assetId", Kind::Text},      {"accountId", Kind::Text},
    {"type", Kind::Text},       {"date", Kind::Instant},      {"quantity", Kind::Real},
    {"price", Kind::Real},      {"currency", Kind::Text},     {"fxRate", Kind::Real},
    {"fee", Kind::Real},        {"notes", Kind::Text},        {"subPortfolioId", Kind::Text},
    {"fundedTxId", Kind::Text}, {"createdAt", Kind::Instant}, {"updatedAt", Kind::Instant},
};
constexpr Field kStrategyFields[] = {
    {"id", Kind::Id},
    {"name", Kind::Text},
    {"isActive", Kind::Integer},
    {"createdAt", Kind::Instant},
    {"updatedAt", Kind::Instant},
};
constexpr Field kTargetFields[] = {
    {"strategyId", Kind::Text},      {"ticker", Kind::Text},       {"targetPct", Kind::DecimalText},
    {"displayOrder", Kind::Integer}, {"createdAt", Kind::Instant}, {"updatedAt", Kind::Instant},
};
constexpr Field kAvailabilityFields[] = {
    {"accountId", Kind::Text},
    {"ticker", Kind::Text},
};
constexpr Field kLimitFields[] = {
    {"kind", Kind::Text},
    {"amount", Kind::DecimalText},
    {"year", Kind::Integer},
    {"updatedAt", Kind::Instant},
};
// Every stored field but lastSuccessAt; the whole source is checked by checkBackupSources.
constexpr Field kSourceFields[] = {
    {"id", Kind::Id},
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
    {"createdAt", Kind::Instant},
    {"updatedAt", Kind::Instant},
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
constexpr std::string_view kOptionalLists[] = {
    "rebalancingStrategies", "rebalancingTargets", "rebalancingAvailability",
    "retirementLimits",      "priceSources",       "priceHistory",
};

CoreError refused(const std::string& message) { return CoreError("RefusedError", message); }

// A value as JavaScript's String() writes it, for the version message.
std::string jsString(const Json* value) {
  if (value == nullptr) return "undefined";
  if (value->is_null()) return "null";
  if (value->is_boolean()) return value->get<bool>() ? "true" : "false";
  if (value->is_string()) return value->get<std::string>();
  if (value->is_number_integer()) return value->dump();
  if (value->is_number()) return domain::Decimal::fromDouble(value->get<double>()).toString();
  if (value->is_object()) return "[object Object]";
  std::string text;
  bool first = true;
  for (const Json& item : *value) {
    if (!first) text += ",";
    first = false;
    if (!item.is_null()) text += jsString(&item);
  }
  return text;
}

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
  for (const char* key : {"termsAcceptedAt", "nextPromptAt", "promptOrdinal"}) {
    const Json* value = member(usage, key);
    const bool nullable = std::string_view(key) != "promptOrdinal";
    if (value != nullptr && value->is_null() && nullable) continue;
    if (value == nullptr || !value->is_number()) return typeMessage("number", value);
    if (!domain::wholeNumber(*value)) return "Invalid input: expected int, received number";
    if (!isWholeNonNegative(*value)) return "Too small: expected number to be >=0";
  }
  return std::nullopt;
}

bool isPositiveNumber(const Json& value) {
  return value.is_number() && std::isfinite(value.get<double>()) && value.get<double>() > 0;
}

std::string trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\n\r\f\v");
  if (first == std::string_view::npos) return "";
  const auto last = text.find_last_not_of(" \t\n\r\f\v");
  return std::string(text.substr(first, last - first + 1));
}

// The first issue of backupPriceHistoryRowSchema, or nothing.
std::optional<std::string> historyRowIssue(const Json& row) {
  if (!row.is_object()) return typeMessage("object", &row);
  const Json* ticker = member(row, "ticker");
  if (ticker == nullptr || !ticker->is_string()) return typeMessage("string", ticker);
  if (trimmed(ticker->get_ref<const std::string&>()).empty()) {
    return "Too small: expected string to have >=1 characters";
  }
  static const std::regex kDate("^\\d{4}-\\d{2}-\\d{2}$");
  static const std::regex kCurrency("^[A-Z]{3}$");
  const Json* date = member(row, "date");
  if (date == nullptr || !date->is_string()) return typeMessage("string", date);
  if (!std::regex_match(date->get_ref<const std::string&>(), kDate)) {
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
  bool known = false;
  if (source != nullptr && source->is_string()) {
    for (std::string_view s : BACKUP_HISTORY_SOURCES) known = known || *source == s;
  }
  if (!known) return "Invalid option: expected one of \"import\"|\"forward\"|\"manual\"";
  for (const char* key : {"low", "high"}) {
    const Json* value = member(row, key);
    if (value == nullptr || value->is_null()) continue;
    if (!value->is_number()) return typeMessage("number", value);
    if (!isPositiveNumber(*value)) return "Too small: expected number to be >0";
  }
  return std::nullopt;
}

std::string kindWord(Kind kind) {
  switch (kind) {
    case Kind::Id:
      return "niepustego tekstu";
    case Kind::Text:
      return "tekstu";
    case Kind::DecimalText:
      return "liczby zapisanej tekstem";
    case Kind::Integer:
    case Kind::Instant:
      return "liczby całkowitej";
    case Kind::Real:
      return "liczby";
    case Kind::Json:
    case Kind::Checked:
      break;
  }
  return "innej wartości";
}

bool fieldFits(Kind kind, const Json& value) {
  if (kind == Kind::Id) return value.is_string() && !value.get_ref<const std::string&>().empty();
  if (value.is_null() || kind == Kind::Checked) return true;
  switch (kind) {
    case Kind::Text:
      return value.is_string();
    case Kind::DecimalText: {
      if (!value.is_string()) return false;
      const auto decimal = domain::Decimal::tryParse(value.get_ref<const std::string&>());
      return decimal && decimal->isFinite();
    }
    case Kind::Integer:
      return value.is_number() && domain::wholeNumber(value).has_value();
    case Kind::Instant: {
      const auto whole = domain::wholeNumber(value);
      return value.is_number() && whole && domain::isEpochMs(*whole);
    }
    case Kind::Real:
      return value.is_number() && std::isfinite(value.get<double>());
    case Kind::Json:
      return true;
    default:
      return true;
  }
}

// Every known field of every row has the kind its column stores; unknown fields are ignored.
void checkRowFields(const Json& data) {
  for (const ListDef& list : kLists) {
    const Json* rows = member(data, list.key);
    if (rows == nullptr) continue;
    for (std::size_t i = 0; i < rows->size(); ++i) {
      const Json& row = (*rows)[i];
      const std::string where =
          "Lista \"" + std::string(list.key) + "\", wiersz " + std::to_string(i + 1);
      if (!row.is_object()) throw refused(where + ": oczekiwano obiektu");
      for (const Field& field : list.fields) {
        const Json* value = member(row, field.name);
        if (value == nullptr) {
          if (field.kind == Kind::Id) {
            throw refused(where + ", pole \"" + std::string(field.name) + "\": brak wartości");
          }
          continue;
        }
        if (!fieldFits(field.kind, *value)) {
          throw refused(where + ", pole \"" + std::string(field.name) + "\": oczekiwano " +
                        kindWord(field.kind));
        }
      }
    }
  }
}

// A row for insertRow: the list's known fields as given, absent ones at their column default.
Json rowValues(const ListDef& list, const Json& row) {
  Json values = Json::object();
  for (const Field& field : list.fields) {
    const db::ColumnDef* column = list.table->findProgram(field.name);
    const std::string key(field.name);
    if (const Json* value = member(row, field.name)) {
      values[key] = *value;
    } else if (column->programDefault == db::ProgramDefault::Fixed) {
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
  const std::optional<std::string> text = db::readAppSetting(db, key);
  if (!text || text->empty() || text->size() > 18) return std::nullopt;
  for (const char c : *text) {
    if (c < '0' || c > '9') return std::nullopt;
  }
  return std::stoll(*text);
}

void writeNumberSetting(db::Database& db, std::string_view key, std::int64_t value) {
  db::writeAppSetting(db, key, std::to_string(value));
}

}  // namespace

std::string buildBackup(db::Database& db, bool includeSecrets, std::int64_t now) {
  Json data = Json::object();
  for (const ListDef& list : kLists) {
    Json rows = Json::array();
    for (const Json& row : db::selectAll(db, *list.table)) {
      Json out = projected(row, list.fields);
      if (list.key == "priceSources" && !includeSecrets) out["apiKey"] = nullptr;
      rows.push_back(std::move(out));
    }
    data[std::string(list.key)] = std::move(rows);
  }
  Json history = Json::array();
  for (Json row : db::priceHistoryOfSources(db, BACKUP_HISTORY_SOURCES)) {
    // The reader refuses a row with empty low or high members only when they hold a value.
    if (!historyRowIssue(row)) history.push_back(std::move(row));
  }
  data["priceHistory"] = std::move(history);
  data["usage"] = network::usageStateJson(network::readUsageState(db));
  const Json file{{"version", 1}, {"timestamp", now}, {"data", std::move(data)}};
  return file.dump(-1, ' ', false, Json::error_handler_t::replace);
}

Json parseBackupJson(std::string_view text) {
  domain::ParsedJsonText parsed = domain::parseJsonText(text);
  if (parsed.problem != domain::JsonTextProblem::kNone) throw refused("Nieprawidłowy format JSON");
  Json& file = parsed.value;
  if (!file.is_object()) throw refused("Oczekiwano obiektu JSON na poziomie głównym");
  const Json* version = member(file, "version");
  if (version == nullptr || !version->is_number() || domain::wholeNumber(*version) != 1) {
    throw refused("Nieobsługiwana wersja schematu: " + jsString(version) + ". Oczekiwano: 1");
  }
  const Json* found = member(file, "data");
  if (found == nullptr || !found->is_object()) {
    throw refused("Brak sekcji \"data\" w pliku kopii zapasowej");
  }
  Json data = *found;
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
  if (const Json* sources = member(data, "priceSources")) {
    const sources::SourceCheck check = sources::checkBackupSources(*sources);
    if (!check.ok) throw refused("Nieprawidłowe źródła cen w kopii: " + check.firstMessage());
  }
  if (Json* history = data.contains("priceHistory") ? &data["priceHistory"] : nullptr) {
    for (Json& row : *history) {
      if (const auto issue = historyRowIssue(row)) {
        throw refused("Nieprawidłowa historia cen w kopii: " + *issue);
      }
      row["ticker"] = trimmed(row["ticker"].get_ref<const std::string&>());
    }
  }
  if (const Json* usage = member(data, "usage")) {
    if (const auto issue = usageIssue(*usage)) {
      throw refused("Nieprawidłowy stan sygnału używania w kopii: " + *issue);
    }
  }
  checkRowFields(data);
  return data;
}

void restoreBackup(db::Database& db, std::string_view text, db::IdGenerator& ids) {
  const Json data = parseBackupJson(text);
  db::inWriteTransaction(db, [&] {
    db::deleteAllRows(db, kClearedTables);
    for (std::string_view key : kInsertOrder) {
      const Json* rows = member(data, key);
      if (rows == nullptr) continue;
      const ListDef& list = listDef(key);
      for (const Json& row : *rows) {
        // Every column is given, so no default is drawn from these.
        db::insertRow(db, *list.table, rowValues(list, row), {0, ids});
      }
    }

    db::deletePriceHistoryOfSources(db, BACKUP_HISTORY_SOURCES);
    if (const Json* history = member(data, "priceHistory")) {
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

    db::deleteAppSetting(db, "yahoo_asset_types");
    if (const Json* usage = member(data, "usage")) {
      network::UsageState state;
      const auto optional = [&](const char* key) -> std::optional<std::int64_t> {
        const Json* value = member(*usage, key);
        if (value == nullptr || value->is_null()) return std::nullopt;
        return domain::wholeNumber(*value);
      };
      state.termsAcceptedAt = optional("termsAcceptedAt");
      state.nextPromptAt = optional("nextPromptAt");
      state.promptOrdinal = optional("promptOrdinal").value_or(0);
      if (!state.termsAcceptedAt)
        state.termsAcceptedAt = network::readUsageState(db).termsAcceptedAt;
      network::writeUsageState(db, state);
    }
  });
  markDataBackedUp(db);
}

void recordBackupExport(db::Database& db, std::int64_t now) {
  db::inWriteTransaction(db, [&] {
    writeNumberSetting(db, "last_backup_at", now);
    writeNumberSetting(db, "backup_baseline_seq", digitsSetting(db, "data_change_seq").value_or(0));
    db::deleteAppSetting(db, "backup_reminder_snoozed_until");
  });
}

void markDataBackedUp(db::Database& db) {
  writeNumberSetting(db, "backup_baseline_seq", digitsSetting(db, "data_change_seq").value_or(0));
}

void startBackupTracking(db::Database& db, std::int64_t now) {
  if (db::readAppSetting(db, "backup_tracking_started_at")) return;
  writeNumberSetting(db, "backup_tracking_started_at", now);
}

void snoozeBackupReminder(db::Database& db, std::int64_t now) {
  writeNumberSetting(db, "backup_reminder_snoozed_until", now + kBackupSnoozeMs);
}

ReminderState backupReminderState(db::Database& db, std::int64_t now) {
  ReminderState state;
  state.trackingStarted = db::readAppSetting(db, "backup_tracking_started_at").has_value();
  state.lastBackupAt = digitsSetting(db, "last_backup_at");
  if (state.lastBackupAt && now >= *state.lastBackupAt) {
    state.daysSinceBackup = (now - *state.lastBackupAt) / 86'400'000;
  } else if (state.lastBackupAt) {
    state.daysSinceBackup = 0;
  }
  if (!db::hasTransactions(db)) return state;
  const std::optional<std::int64_t> reference =
      state.lastBackupAt ? state.lastBackupAt : digitsSetting(db, "backup_tracking_started_at");
  const bool due = reference && now - *reference >= kBackupDueMs;
  const std::optional<std::int64_t> snoozedUntil =
      digitsSetting(db, "backup_reminder_snoozed_until");
  const bool snoozed = snoozedUntil && now < *snoozedUntil;
  state.showBar = due && !snoozed;
  const std::int64_t changeSeq = digitsSetting(db, "data_change_seq").value_or(0);
  const std::optional<std::int64_t> baseline = digitsSetting(db, "backup_baseline_seq");
  state.hasUnbackedChanges = !baseline || changeSeq != *baseline;
  return state;
}

}  // namespace kwintar::portability

// The price source form check, the stored mapping and the backup check.
#include "sources/source_record.h"

#include <algorithm>
#include <optional>
#include <regex>
#include <set>

#include "db/schema.h"
#include "domain/decimal.h"
#include "domain/json_text.h"
#include "domain/text_fold.h"
#include "network/allow_list.h"
#include "sources/json_path.h"
#include "sources/sheet_template.h"
#include "sources/source_errors.h"
#include "sources/url.h"

namespace kwintar::sources {

namespace {

using domain::trimWhiteSpace;
using domain::typeMessage;

// Lengths far above real data; they keep a stored or restored record from growing without end.
constexpr std::size_t kMaxUrlLength = 4096;
// Compared with the byte size of the trimmed API key.
constexpr std::size_t kMaxKeyLength = 1024;
// Checked before the headers are walked, so an oversized object gives one issue instead of one for
// each entry.
constexpr std::size_t kMaxHeaders = 32;
constexpr std::size_t kMaxHeaderText = 4096;
// Shared limit for mapping paths and column names, the sheet key, header names and both sides of
// the ticker map. Checker::text compares it in UTF-16 units, the other places in bytes.
constexpr std::size_t kMaxNameText = 256;
constexpr std::size_t kMaxTickerMapEntries = 10000;
// Caps the factor text before the pattern and the decimal parser see it.
constexpr std::size_t kMaxFactorLength = 40;

constexpr std::string_view kPathRuleMessage = "Dozwolone: $, .klucz, ['klucz'], [n], [*]";
// Used for both mismatches checkRecord can find: JSON paths against columns, and a sheet block
// against a kind that is not "sheet".
constexpr std::string_view kMappingMismatch = "Mapowanie nie pasuje do rodzaju źródła";

std::string tooLong(std::size_t limit) {
  return "Too big: expected string to have <=" + std::to_string(limit) + " characters";
}

// Joins the options with "|": the texts "," and ";" with quoted set give "Invalid option: expected
// one of ","|";"". Numbers ignore the flag and are printed bare.
template <typename List>
std::string optionsMessage(const List& options, bool quoted) {
  std::string message = "Invalid option: expected one of ";
  bool first = true;
  for (const auto& option : options) {
    if (!first) message += "|";
    first = false;
    // The branch is picked at compile time because neither conversion compiles for the other kind
    // of element: std::to_string takes no text, and a std::string cannot be built from a
    // string_view and a number by the same expression.
    if constexpr (std::is_arithmetic_v<std::decay_t<decltype(option)>>) {
      message += std::to_string(option);
    } else {
      message += quoted ? "\"" + std::string(option) + "\"" : std::string(option);
    }
  }
  return message;
}

// Length as the page counts it: UTF-16 code units.
std::size_t utf16Length(std::string_view text) {
  std::size_t length = 0;
  for (const unsigned char c : text) {
    // Continuation bytes (10xxxxxx) add nothing, so a character is counted once, at its lead byte.
    // A lead byte from 0xF0 starts a four-byte character, which takes a surrogate pair: "ł" (two
    // bytes) counts 1, an emoji of four bytes counts 2.
    if ((c & 0xC0) == 0x80) continue;
    length += (c >= 0xF0) ? 2 : 1;
  }
  return length;
}

// Null for a missing key and also for a value that is not an object, so callers can chain lookups
// without a type test. A key that is present with JSON null gives a non-null pointer. The result
// points into the object and is valid as long as the object is unchanged.
const Json* field(const Json& object, std::string_view key) {
  if (!object.is_object()) return nullptr;
  const auto it = object.find(key);
  return it == object.end() ? nullptr : &*it;
}

// Missing, null and white-space-only text count as blank; a value of another type, such as 0 or
// false, does not, and so still reaches the type checks.
bool isBlank(const Json* value) {
  return value == nullptr || value->is_null() ||
         (value->is_string() && trimWhiteSpace(value->get_ref<const std::string&>()).empty());
}

// Collects issues in a list owned by the caller, which must outlive the checker. Several checkers
// may write to the same list; the prefix tells their paths apart, as "1." turns "position" into
// "1.position".
class Checker {
 public:
  explicit Checker(std::vector<Issue>& issues, std::string prefix = {})
      : issues_(issues), prefix_(std::move(prefix)) {}

  void add(std::string_view path, std::string message) {
    issues_.push_back({prefix_ + std::string(path), std::move(message)});
  }

  // A required text, trimmed; `emptyMessage` when blank.
  std::optional<std::string> text(const Json& object, std::string_view key, std::string_view path,
                                  std::string_view emptyMessage, std::size_t limit) {
    // A missing field and a field of the wrong type end in the same kind of issue. On failure one
    // issue is added and nothing is returned, so callers just skip the field.
    const Json* value = field(object, key);
    if (value == nullptr || !value->is_string()) {
      add(path, typeMessage("string", value));
      return std::nullopt;
    }
    const std::string trimmed(trimWhiteSpace(value->get_ref<const std::string&>()));
    if (trimmed.empty()) {
      add(path, std::string(emptyMessage));
      return std::nullopt;
    }
    // The limit applies after trimming, so surrounding spaces do not count towards it.
    if (utf16Length(trimmed) > limit) {
      add(path, tooLong(limit));
      return std::nullopt;
    }
    return trimmed;
  }

 private:
  std::vector<Issue>& issues_;
  std::string prefix_;
};

// A mapping path or column name: required ones must be given, optional blank ones are absent.
void mappingText(Checker& check, const Json& mapping, Json& out, std::string_view key,
                 bool required, bool isPath) {
  const Json* value = field(mapping, key);
  // An optional blank entry leaves no key in the output, and checkRecord relies on that when it
  // tests with contains whether a ticker or currency place was given. An optional value of a wrong
  // type is not blank and is reported below.
  if (!required && isBlank(value)) return;
  const std::string path = "mapping." + std::string(key);
  const auto text = check.text(mapping, key, path, isPath ? "Podaj ścieżkę" : "Podaj nazwę kolumny",
                               kMaxNameText);
  if (!text) return;
  if (isPath && !isValidJsonPath(*text)) {
    check.add(path, std::string(kPathRuleMessage));
    return;
  }
  out[std::string(key)] = *text;
}

// One of the three required paths is enough, even with a null value, to read the mapping as JSON.
// A half-filled JSON mapping is therefore told which paths it lacks instead of being asked for a
// price column.
bool isJsonShape(const Json& mapping) {
  return field(mapping, "rowsPath") || field(mapping, "datePath") || field(mapping, "pricePath");
}

bool allDigits(std::string_view text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Letters, digits, "_" and "-" only; the caller does not trim, so a key with a space around it
// fails. Empty text fails too.
bool isSheetKey(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-';
  });
}

// Fills out with the parts that pass and adds an issue for the others. The parts are checked
// independently, so one call can report a bad key, role and version together.
void checkSheet(Checker& check, const Json& sheet, Json& out) {
  if (!sheet.is_object()) {
    check.add("mapping.sheet", typeMessage("object", &sheet));
    return;
  }
  const Json* key = field(sheet, "key");
  if (key == nullptr || !key->is_string()) {
    check.add("mapping.sheet.key", typeMessage("string", key));
  } else if (key->get_ref<const std::string&>().size() > kMaxNameText ||
             !isSheetKey(key->get_ref<const std::string&>())) {
    check.add("mapping.sheet.key", "Nieprawidłowy klucz arkusza");
  } else {
    out["key"] = *key;
  }

  const Json* roles = field(sheet, "roles");
  if (roles == nullptr || !roles->is_object()) {
    check.add("mapping.sheet.roles", typeMessage("record", roles));
  } else {
    Json outRoles = Json::object();
    // Roles outside the known set are issues, not silently dropped. The gid stays text, at most 20
    // digits, so leading zeros and long values survive unchanged.
    for (const auto& [role, gid] : roles->items()) {
      const std::string path = "mapping.sheet.roles." + role;
      if (!isSheetRole(role)) {
        check.add(path, optionsMessage(SHEET_ROLES, true));
      } else if (!gid.is_string()) {
        check.add(path, typeMessage("string", &gid));
      } else if (gid.get_ref<const std::string&>().size() > 20 ||
                 !allDigits(gid.get_ref<const std::string&>())) {
        check.add(path, "Nieprawidłowy gid");
      } else {
        outRoles[role] = gid;
      }
    }
    out["roles"] = std::move(outRoles);
  }

  const Json* version = field(sheet, "version");
  // The integer test comes first because get would convert other numbers: 1.5 would otherwise be
  // cut to 1 and pass.
  if (version == nullptr || !version->is_number_integer() || version->get<std::int64_t>() != 1) {
    check.add("mapping.sheet.version", "Invalid input: expected 1");
  } else {
    out["version"] = 1;
  }

  // Every catalogue field has a header name; fields not given keep the template's name.
  const Json* columns = field(sheet, "catalogColumns");
  Json outColumns = Json::object();
  // Missing and null both mean that the template's names are used; another type stops here, since
  // the loop below looks keys up in an object.
  if (columns != nullptr && !columns->is_null() && !columns->is_object()) {
    check.add("mapping.sheet.catalogColumns", typeMessage("object", columns));
    return;
  }
  for (const NamedHeader& header : CATALOG_COLUMN_HEADERS) {
    const std::string name(header.field);
    // Falls back field by field, so a sheet may rename one column and keep the rest. A name that
    // is present but blank is an error, not a request for the default.
    if (columns == nullptr || columns->is_null() || !columns->contains(name)) {
      outColumns[name] = header.header;
      continue;
    }
    const auto text = check.text(*columns, name, "mapping.sheet.catalogColumns." + name,
                                 "Podaj nazwę kolumny", kMaxNameText);
    if (text) outColumns[name] = *text;
  }
  out["catalogColumns"] = std::move(outColumns);
}

// Builds a new object from the keys it knows, so unknown keys do not reach the result. The shape
// is chosen from the mapping itself; whether it fits the source's kind is tested later, in
// checkRecord. After an issue the returned object may be incomplete, and checkPriceSource then
// discards it.
Json checkMapping(Checker& check, const Json* mapping) {
  Json out = Json::object();
  if (mapping == nullptr || !mapping->is_object()) {
    check.add("mapping", typeMessage("object", mapping));
    return out;
  }
  if (isJsonShape(*mapping)) {
    // All three are required, so a JSON mapping that passes has pricePath, which checkRecord uses
    // to recognise the shape.
    for (const char* key : {"rowsPath", "datePath", "pricePath"}) {
      mappingText(check, *mapping, out, key, true, true);
    }
    for (const char* key : {"currencyPath", "tickerPath"}) {
      mappingText(check, *mapping, out, key, false, true);
    }
    return out;
  }
  mappingText(check, *mapping, out, "priceColumn", true, false);
  for (const char* key : {"tickerColumn", "dateColumn", "currencyColumn"}) {
    mappingText(check, *mapping, out, key, false, false);
  }
  const Json* delimiter = field(*mapping, "delimiter");
  static constexpr std::array<std::string_view, 4> kDelimiters = {",", ";", "\t", "auto"};
  // Missing or null becomes "auto"; an empty text is not a default and is reported as an invalid
  // option.
  if (delimiter == nullptr || delimiter->is_null()) {
    out["delimiter"] = "auto";
  } else if (!delimiter->is_string() ||
             std::find(kDelimiters.begin(), kDelimiters.end(),
                       delimiter->get_ref<const std::string&>()) == kDelimiters.end()) {
    check.add("mapping.delimiter", optionsMessage(kDelimiters, true));
  } else {
    out["delimiter"] = *delimiter;
  }
  const Json* hasHeader = field(*mapping, "hasHeader");
  // The value may be left out, but if given it must be the boolean true; the text "true" is
  // refused. The output holds true either way.
  if (hasHeader != nullptr && !hasHeader->is_null() && *hasHeader != Json(true)) {
    check.add("mapping.hasHeader", "Invalid input: expected true");
  }
  out["hasHeader"] = true;
  const Json* sheet = field(*mapping, "sheet");
  // A null sheet counts as none. Any other value creates the "sheet" key, which checkRecord
  // compares with the kind.
  if (sheet != nullptr && !sheet->is_null()) {
    Json outSheet = Json::object();
    checkSheet(check, *sheet, outSheet);
    out["sheet"] = std::move(outSheet);
  }
  return out;
}

// The factor rule: trimmed, first comma read as a point, digits with an optional fraction,
// above zero; the normalised decimal text.
std::optional<std::string> normalizeFactor(std::string_view raw) {
  std::string text(trimWhiteSpace(raw));
  if (text.size() > kMaxFactorLength) return std::nullopt;
  // Only the first comma changes: "1,5" becomes "1.5", while "1,234.5" becomes "1.234.5" and fails
  // the pattern below.
  if (const std::size_t comma = text.find(','); comma != std::string::npos) text[comma] = '.';
  static const std::regex kFactor("^[0-9]+(\\.[0-9]+)?$");
  // Signs, exponents and a bare fraction such as ".5" stop here, so the decimal parser gets plain
  // digits with at most one point. Zero, as in "0,00", does pass the pattern and is turned away by
  // the sign test after it.
  if (!std::regex_match(text, kFactor)) return std::nullopt;
  const domain::Decimal value = domain::Decimal::fromString(text);
  if (!value.isPositive()) return std::nullopt;
  return value.toString();
}

// First stage: checks the fields one by one and goes on after a failure, so the form can show all
// its field errors at once. A field that fails is left out of data or incomplete there, so data
// may be used further only if no issue was added.
void checkFields(Checker& check, const Json& input, Json& data) {
  // No limit is passed here, so that a name that is too long gets the message below instead of the
  // general one.
  if (const auto name = check.text(input, "name", "name", "Podaj nazwę", SIZE_MAX)) {
    if (utf16Length(*name) > 60) {
      check.add("name", "Nazwa może mieć najwyżej 60 znaków");
    } else {
      data["name"] = *name;
    }
  }

  const Json* kind = field(input, "kind");
  if (kind == nullptr || !kind->is_string() ||
      std::find(db::kPriceSourceKinds.begin(), db::kPriceSourceKinds.end(),
                kind->get_ref<const std::string&>()) == db::kPriceSourceKinds.end()) {
    check.add("kind", optionsMessage(db::kPriceSourceKinds, true));
  } else {
    data["kind"] = *kind;
  }

  if (const auto url =
          check.text(input, "urlTemplate", "urlTemplate", "Podaj adres", kMaxUrlLength)) {
    data["urlTemplate"] = *url;
  }

  const Json* apiKey = field(input, "apiKey");
  // A blank key is stored as null, not left out, so checkRecord can read it without testing
  // whether it exists.
  if (isBlank(apiKey)) {
    data["apiKey"] = nullptr;
  } else if (!apiKey->is_string()) {
    check.add("apiKey", typeMessage("string", apiKey));
  } else {
    const std::string trimmed(trimWhiteSpace(apiKey->get_ref<const std::string&>()));
    if (trimmed.size() > kMaxKeyLength) {
      check.add("apiKey", tooLong(kMaxKeyLength));
    } else {
      data["apiKey"] = trimmed;
    }
  }

  const Json* headers = field(input, "headers");
  if (headers == nullptr || headers->is_null()) {
    data["headers"] = nullptr;
  } else if (!headers->is_object()) {
    check.add("headers", typeMessage("record", headers));
  } else if (headers->size() > kMaxHeaders) {
    check.add("headers",
              "Too big: expected object to have <=" + std::to_string(kMaxHeaders) + " entries");
  } else {
    Json out = Json::object();
    for (const auto& [name, value] : headers->items()) {
      // Names are trimmed before they are stored, so two names that differ only in outer spaces
      // share one entry and the one visited later wins.
      const std::string trimmed(trimWhiteSpace(name));
      if (trimmed.empty()) {
        check.add("headers", "Too small: expected string to have >=1 characters");
      } else if (trimmed.size() > kMaxNameText) {
        check.add("headers", tooLong(kMaxNameText));
      } else if (!value.is_string()) {
        check.add("headers." + trimmed, typeMessage("string", &value));
      } else if (value.get_ref<const std::string&>().size() > kMaxHeaderText) {
        check.add("headers." + trimmed, tooLong(kMaxHeaderText));
      } else {
        out[trimmed] = value;
      }
    }
    data["headers"] = std::move(out);
  }

  data["mapping"] = checkMapping(check, field(input, "mapping"));

  const Json* currency = field(input, "currency");
  // A blank currency leaves the key out of data, and checkRecord then requires a currency place in
  // the mapping. " eur " becomes "EUR"; a value that is not text becomes "" and fails the pattern.
  if (!isBlank(currency)) {
    static const std::regex kCurrency("^[A-Z]{3}$");
    const std::string code =
        currency->is_string()
            ? domain::toUpperText(trimWhiteSpace(currency->get_ref<const std::string&>()))
            : std::string();
    if (!std::regex_match(code, kCurrency)) {
      check.add("currency", "Kod waluty, np. EUR");
    } else {
      data["currency"] = code;
    }
  }

  const Json* factor = field(input, "factor");
  // Only missing or null gives the default of "1". An empty text goes through normalizeFactor and
  // is reported, unlike a blank currency or key.
  if (factor == nullptr || factor->is_null()) {
    data["factor"] = "1";
  } else {
    const auto normalized =
        factor->is_string() ? normalizeFactor(factor->get_ref<const std::string&>()) : std::nullopt;
    if (!normalized) {
      check.add("factor", "Mnożnik musi być liczbą większą od zera");
    } else {
      data["factor"] = *normalized;
    }
  }

  const Json* separator = field(input, "decimalSeparator");
  // There is no default: a missing separator is an issue, so a source that passes has "," or ".".
  if (separator == nullptr || !(*separator == Json(",") || *separator == Json("."))) {
    check.add("decimalSeparator", "Wybierz separator dziesiętny cen");
  } else {
    data["decimalSeparator"] = *separator;
  }

  const Json* types = field(input, "assetTypes");
  if (types == nullptr || !types->is_array()) {
    check.add("assetTypes", typeMessage("array", types));
  } else {
    Json out = Json::array();
    for (std::size_t i = 0; i < types->size(); ++i) {
      const Json& type = (*types)[i];
      const bool known =
          type.is_string() &&
          std::find(db::kPriceableAssetTypes.begin(), db::kPriceableAssetTypes.end(),
                    type.get_ref<const std::string&>()) != db::kPriceableAssetTypes.end();
      // The first unknown type ends the loop, so a bad list gives one issue, at the index of the
      // wrong entry.
      if (!known) {
        check.add("assetTypes." + std::to_string(i),
                  optionsMessage(db::kPriceableAssetTypes, true));
        break;
      }
      // Repeats are dropped and the first order is kept. An empty list is accepted.
      if (std::find(out.begin(), out.end(), type) == out.end()) out.push_back(type);
    }
    data["assetTypes"] = std::move(out);
  }

  const Json* tickerMap = field(input, "tickerMap");
  if (tickerMap == nullptr || tickerMap->is_null()) {
    data["tickerMap"] = Json::object();
  } else if (!tickerMap->is_object()) {
    check.add("tickerMap", typeMessage("record", tickerMap));
  } else if (tickerMap->size() > kMaxTickerMapEntries) {
    check.add("tickerMap", "Too big: expected object to have <=" +
                               std::to_string(kMaxTickerMapEntries) + " entries");
  } else {
    Json out = Json::object();
    for (const auto& [name, value] : tickerMap->items()) {
      const std::string ticker(trimWhiteSpace(name));
      // A value that is not text becomes "", so it gets the same message as a blank source ticker.
      // The loop stops at the first bad entry because the issues would all have the same path and
      // text.
      const std::string sourceTicker =
          value.is_string() ? std::string(trimWhiteSpace(value.get_ref<const std::string&>())) : "";
      if (ticker.empty() || sourceTicker.empty() || ticker.size() > kMaxNameText ||
          sourceTicker.size() > kMaxNameText) {
        check.add("tickerMap", "Podaj ticker w źródle");
        break;
      }
      out[ticker] = sourceTicker;
    }
    data["tickerMap"] = std::move(out);
  }

  const Json* minutes = field(input, "minRefreshMinutes");
  if (minutes == nullptr || minutes->is_null()) {
    // The default in minutes, used for missing and null.
    data["minRefreshMinutes"] = 60;
  } else if (!minutes->is_number_integer() ||
             std::find(REFRESH_INTERVAL_OPTIONS.begin(), REFRESH_INTERVAL_OPTIONS.end(),
                       minutes->get<std::int64_t>()) == REFRESH_INTERVAL_OPTIONS.end()) {
    check.add("minRefreshMinutes", optionsMessage(REFRESH_INTERVAL_OPTIONS, false));
  } else {
    data["minRefreshMinutes"] = *minutes;
  }

  const Json* activeRows = field(input, "activeRows");
  // Three outcomes stay apart: a missing field leaves no key, null is kept as null, and a number
  // is kept if it is an integer from 0 up.
  if (activeRows != nullptr) {
    if (activeRows->is_null()) {
      data["activeRows"] = nullptr;
    } else if (!activeRows->is_number_integer() || activeRows->get<std::int64_t>() < 0) {
      check.add("activeRows", "Invalid input: expected a non-negative integer");
    } else {
      data["activeRows"] = *activeRows;
    }
  }
}

bool hasPlaceholder(std::string_view text, std::string_view name) {
  return text.find("{" + std::string(name) + "}") != std::string_view::npos;
}

bool isKnownPlaceholder(std::string_view name) {
  return std::find(PLACEHOLDER_NAMES.begin(), PLACEHOLDER_NAMES.end(), name) !=
         PLACEHOLDER_NAMES.end();
}

// Every placeholder replaced by "x", so that the rest can be read as an address.
std::string withPlaceholdersFilled(std::string_view text) {
  std::string out;
  std::size_t pos = 0;
  while (pos < text.size()) {
    if (text[pos] == '{') {
      const std::size_t close = text.find_first_of("{}", pos + 1);
      if (close != std::string_view::npos && text[close] == '}' && close > pos + 1) {
        out.push_back('x');
        pos = close + 1;
        continue;
      }
    }
    out.push_back(text[pos++]);
  }
  return out;
}

// Second stage: rules that join several fields. It reads data through const operator[], which
// needs the key to exist, so it must run only after checkFields added no issue.
void checkRecord(Checker& check, const Json& data, CheckOptions options) {
  const std::string& url = data["urlTemplate"].get_ref<const std::string&>();
  const std::vector<std::string> names = templatePlaceholders(url);

  const std::optional<UrlParts> parts = parseUrl(withPlaceholdersFilled(url));
  if (!parts) {
    check.add("urlTemplate", "Nieprawidłowy adres");
  } else {
    if (parts->scheme != "https") check.add("urlTemplate", "Adres musi zaczynać się od https://");
    if (parts->hasCredentials) {
      check.add("urlTemplate", "Adres nie może zawierać loginu ani hasła");
    }
    // Shared by the two loops so that a name is reported once however often it occurs. A repeated
    // unknown name gets only the unknown message, because the first loop looks at known names.
    std::set<std::string> reported;
    for (const std::string& name : names) {
      if (isKnownPlaceholder(name) && !reported.contains(name) &&
          std::count(names.begin(), names.end(), name) > 1) {
        reported.insert(name);
        check.add("urlTemplate", "Znacznik {" + name + "} może wystąpić tylko raz");
      }
    }
    for (const std::string& name : names) {
      if (!isKnownPlaceholder(name) && !reported.contains(name)) {
        reported.insert(name);
        check.add("urlTemplate", "Nieznany znacznik {" + name + "}");
      }
    }
    // True when exactly one of the two is present; isRangedSource depends on this rule and looks
    // for FROM alone.
    if (hasPlaceholder(url, "FROM") != hasPlaceholder(url, "TO")) {
      check.add("urlTemplate", "{FROM} i {TO} muszą wystąpić razem");
    }
    if (!isAllowedSourceAddressHost(parts->host, parts->port.has_value())) {
      check.add("urlTemplate", "Kwintar może pobierać ceny tylko z arkusza Google (" +
                                   std::string(documentHost()) + ") — patrz Prywatność");
    }
  }

  if (data["headers"].is_object()) {
    for (const auto& [header, value] : data["headers"].items()) {
      // Header values may carry {KEY} but no other placeholder; a value such as "{TICKER}" adds an
      // issue under that header's path.
      for (const std::string& name : templatePlaceholders(value.get_ref<const std::string&>())) {
        if (name != "KEY") {
          check.add("headers." + header,
                    "W nagłówkach dozwolony jest tylko {KEY}, nie {" + name + "}");
        }
      }
    }
  }

  // Backups are checked with requireKey off, so a source that lacks its key can still be restored;
  // needsApiKey then tells that it is missing.
  if (options.requireKey && templateUses(data, "KEY") && data["apiKey"].is_null()) {
    check.add("apiKey", "Adres używa {KEY} — wpisz klucz API");
  }

  const std::string& kind = data["kind"].get_ref<const std::string&>();
  const Json& mapping = data["mapping"];
  const bool jsonShape = mapping.contains("pricePath");
  // Kind "json" needs paths and the other kinds need columns. Kind "json" with a priceColumn
  // mapping gives true != false and is refused. The return matters because the later rules assume
  // a mapping of the right shape.
  if ((kind == "json") != jsonShape) {
    check.add("mapping", std::string(kMappingMismatch));
    return;
  }
  if ((kind == "sheet") != mapping.contains("sheet")) {
    check.add("mapping", std::string(kMappingMismatch));
    return;
  }
  // The sheet block is known to exist here, since the test above returned otherwise, so its roles
  // can be read directly.
  if (kind == "sheet" && !mapping["sheet"]["roles"].contains("ceny")) {
    check.add("mapping.sheet.roles", "Spis arkusza nie wskazuje zakładki ceny");
  }
  // The ticker must be known from one side: either the address asks for one ticker, or the
  // response says which ticker each price belongs to.
  if (!hasPlaceholder(url, "TICKER") && !mapping.contains("tickerPath") &&
      !mapping.contains("tickerColumn")) {
    check.add("mapping", "Bez {TICKER} w adresie podaj, gdzie w odpowiedzi jest ticker");
  }
  // A fixed currency and a currency place may both be given; only having neither is an error.
  if (!mapping.contains("currencyPath") && !mapping.contains("currencyColumn") &&
      !data.contains("currency")) {
    check.add("currency", "Podaj walutę cen lub pole z walutą");
  }
}

}  // namespace

std::string SourceCheck::firstMessage() const {
  // The fallback text covers a check without issues, so a caller always gets a message to show.
  return issues.empty() ? "Nieprawidłowe dane" : issues.front().message;
}

Json SourceCheck::fieldErrors() const {
  Json out = Json::object();
  for (const Issue& issue : issues) {
    // The first issue of a path wins, in the order the checks ran. Paths stay flat keys such as
    // "mapping.sheet.key", and issues about the whole input sit under "".
    if (!out.contains(issue.path)) out[issue.path] = issue.message;
  }
  return out;
}

std::vector<std::string> templatePlaceholders(std::string_view text) {
  std::vector<std::string> names;
  std::size_t pos = 0;
  while ((pos = text.find('{', pos)) != std::string_view::npos) {
    const std::size_t close = text.find_first_of("{}", pos + 1);
    if (close == std::string_view::npos) break;
    // A second opening brace before the closing one restarts the search there: "{a{TICKER}" gives
    // TICKER, not "a{TICKER". An opening brace that is never closed ends the scan.
    if (text[close] == '{') {
      pos = close;
      continue;
    }
    if (close > pos + 1) names.emplace_back(text.substr(pos + 1, close - pos - 1));
    pos = close + 1;
  }
  return names;
}

// Looks in the address and in the header values, not in header names. Types are tested on the way,
// so a record that has not passed checkPriceSource can be given too.
bool templateUses(const Json& source, std::string_view name) {
  const Json* url = field(source, "urlTemplate");
  if (url && url->is_string() && hasPlaceholder(url->get_ref<const std::string&>(), name)) {
    return true;
  }
  const Json* headers = field(source, "headers");
  if (headers && headers->is_object()) {
    for (const Json& value : *headers) {
      if (value.is_string() && hasPlaceholder(value.get_ref<const std::string&>(), name)) {
        return true;
      }
    }
  }
  return false;
}

bool needsApiKey(const Json& source) {
  return templateUses(source, "KEY") && isBlank(field(source, "apiKey"));
}

// Without {TICKER} the address is the same for every ticker, so one response serves them all. A
// missing or non-text address also gives true.
bool isWholeDocumentSource(const Json& source) {
  const Json* url = field(source, "urlTemplate");
  return !(url && url->is_string() && hasPlaceholder(url->get_ref<const std::string&>(), "TICKER"));
}

bool isRangedSource(const Json& source) {
  const Json* url = field(source, "urlTemplate");
  return url && url->is_string() && hasPlaceholder(url->get_ref<const std::string&>(), "FROM");
}

// An address with an explicit port is refused before the host is looked at.
bool isAllowedSourceAddressHost(std::string_view host, bool hasPort) {
  return !hasPort && network::isAllowedSourceHost(host, documentHost(), false);
}

// Runs the two stages in order and stops after the first if it found anything, because the second
// reads fields that must exist. On success data is a new, normalised record with defaults filled
// in and unknown keys dropped; on failure ok is not set and data is not handed over.
SourceCheck checkPriceSource(const Json& input, CheckOptions options) {
  SourceCheck result;
  Checker check(result.issues);
  Json data = Json::object();
  if (!input.is_object()) {
    check.add("", typeMessage("object", &input));
    return result;
  }
  checkFields(check, input, data);
  if (!result.issues.empty()) return result;
  checkRecord(check, data, options);
  if (!result.issues.empty()) return result;
  result.ok = true;
  result.data = std::move(data);
  return result;
}

// Folds currency, factor and separator into the mapping for storage; checkBackupSources takes them
// out again before checking. The factor is always written, as "1" if data has none, while the
// other two are written only if present. A record without a mapping makes at throw.
Json storedMapping(const Json& data) {
  Json mapping = data.at("mapping");
  if (data.contains("currency")) mapping["currency"] = data["currency"];
  mapping["factor"] = data.contains("factor") ? data["factor"] : Json("1");
  if (data.contains("decimalSeparator")) mapping["decimalSeparator"] = data["decimalSeparator"];
  return mapping;
}

// Checks the sources singly first, then against each other. The second part reads positions and
// asset types without type tests, so it must stay behind the return that follows the first loop.
SourceCheck checkBackupSources(const Json& list) {
  SourceCheck result;
  Checker check(result.issues);
  if (!list.is_array()) {
    check.add("", typeMessage("array", &list));
    return result;
  }
  if (list.size() > kMaxSources) {
    check.add("", "Najwyżej 2 własne źródła");
    return result;
  }
  Json data = Json::array();
  for (std::size_t i = 0; i < list.size(); ++i) {
    const Json& item = list[i];
    const std::string prefix = std::to_string(i) + ".";
    Checker itemCheck(result.issues, prefix);
    if (!item.is_object()) {
      itemCheck.add("", typeMessage("object", &item));
      continue;
    }
    // The stored mapping carries currency, factor and separator; the form keeps them beside it.
    Json form = item;
    // A value in the mapping replaces one of the same name beside it. An item without a mapping
    // object goes on unchanged, and checkPriceSource reports it.
    if (const Json* mapping = field(item, "mapping"); mapping && mapping->is_object()) {
      Json bare = *mapping;
      for (const char* key : {"currency", "factor", "decimalSeparator"}) {
        if (bare.contains(key)) {
          form[key] = bare[key];
          bare.erase(key);
        }
      }
      form["mapping"] = std::move(bare);
    }
    SourceCheck one = checkPriceSource(form, {.requireKey = false});
    for (Issue& issue : one.issues) {
      // The inner check knows nothing of the list, so its paths get the index here: "name" of the
      // second source becomes "1.name".
      result.issues.push_back({prefix + issue.path, std::move(issue.message)});
    }
    const Json* position = field(item, "position");
    if (position == nullptr || !position->is_number_integer() ||
        (position->get<std::int64_t>() != 1 && position->get<std::int64_t>() != 2)) {
      itemCheck.add("position", "Invalid option: expected one of 1|2");
    }
    // The item is kept as it was given, with its position and stored mapping, not as the
    // normalised record from the check.
    data.push_back(item);
  }
  if (!result.issues.empty()) return result;

  std::set<std::int64_t> positions;
  for (const Json& item : list) {
    if (!positions.insert(item["position"].get<std::int64_t>()).second) {
      check.add("", "Dwa źródła w tym samym miejscu");
    }
  }
  std::set<std::string> types;
  std::set<std::string> reported;
  for (const Json& item : list) {
    std::set<std::string> own;
    for (const Json& type : item["assetTypes"]) {
      const std::string& name = type.get_ref<const std::string&>();
      // A type listed twice within one source is skipped here, so it is not mistaken for a clash
      // between sources. For ["a","a"] and ["a"], the second "a" is skipped and the one in the
      // other source is reported.
      if (!own.insert(name).second) continue;
      if (!types.insert(name).second && reported.insert(name).second) {
        check.add("", "Typ " + name + " jest przypisany do dwóch źródeł");
      }
    }
  }
  if (!result.issues.empty()) return result;
  result.ok = true;
  result.data = std::move(data);
  return result;
}

}  // namespace kwintar::sources

// Reading the katalog tab.
#include "sources/catalog.h"

#include <algorithm>
#include <array>
#include <unordered_map>

#include "db/schema.h"
#include "domain/classification.h"
#include "domain/text_fold.h"
#include "sources/sheet_template.h"
#include "sources/source_errors.h"

namespace kwintar::sources {

namespace {

using domain::Dimension;

struct DimensionColumn {
  std::string_view field;
  Dimension dimension;
};
// The sheet's field name and the dimension can differ, as with "theme" and kSector. Fields find
// the column, while parsed codes are stored under dimensionKey, so the two names must not be
// swapped.
constexpr std::array<DimensionColumn, 5> kDimensionColumns = {{
    {"assetClass", Dimension::kAssetClass},
    {"region", Dimension::kRegion},
    {"marketType", Dimension::kMarketType},
    {"theme", Dimension::kSector},
    {"exposureCurrency", Dimension::kCurrency},
}};

struct TypeWord {
  std::string_view word;
  std::string_view type;
};
// These words are compared with text that normalizeLabelText has already processed and are not
// normalised themselves, so a new entry must be written in that normalised form.
constexpr std::array<TypeWord, 4> kSingularTypeWords = {{
    {"akcja", "STOCK"},
    {"obligacja", "BOND"},
    {"krypto", "CRYPTO"},
    {"surowiec", "COMMODITY"},
}};

// Checks only the shape, three ASCII letters in either case, not whether such a currency exists.
// The caller upper-cases afterwards, so "usd" is kept as "USD" while "US" gives a warning.
bool isLetters3(std::string_view text) {
  return text.size() == 3 && std::all_of(text.begin(), text.end(), [](char c) {
           return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
         });
}

}  // namespace

// The result has a header for each field in CATALOG_COLUMN_HEADERS, whatever the descriptor holds.
// A descriptor that is not an object, or has no catalogColumns object, gives all the default
// names.
Json catalogHeaders(const Json& sheetDescriptor) {
  Json headers = Json::object();
  const Json* columns = nullptr;
  if (sheetDescriptor.is_object()) {
    const auto it = sheetDescriptor.find("catalogColumns");
    if (it != sheetDescriptor.end() && it->is_object()) columns = &*it;
  }
  for (const NamedHeader& header : CATALOG_COLUMN_HEADERS) {
    const std::string field(header.field);
    // The tests build on each other: the key must exist before the const lookup, and be a string
    // before get_ref, which throws on another type. Trimming serves only to detect a blank name;
    // the header is copied with its spaces.
    if (columns && columns->contains(field) && (*columns)[field].is_string() &&
        !domain::trimWhiteSpace((*columns)[field].get_ref<const std::string&>()).empty()) {
      headers[field] = (*columns)[field];
    } else {
      headers[field] = header.header;
    }
  }
  return headers;
}

std::optional<std::string> catalogTypeOf(std::string_view cell) {
  const std::string text = domain::normalizeLabelText(cell);
  if (text.empty()) return std::nullopt;
  // Both sides are normalised, so a cell may hold either the code or the label. The singular words
  // are tried only after these.
  for (const domain::CodeLabel& type : domain::ASSET_TYPE_LABELS) {
    if (text == domain::normalizeLabelText(type.code) ||
        text == domain::normalizeLabelText(type.label)) {
      return std::string(type.code);
    }
  }
  for (const TypeWord& word : kSingularTypeWords) {
    if (text == word.word) return std::string(word.type);
  }
  return std::nullopt;
}

CatalogTab parseCatalogTab(std::string_view text, const Json& headers, std::string_view gid) {
  const SheetTable table = readSheetTable(text, "katalog", gid);
  // Falls back from the given headers to the default name and then to the field itself. The column
  // search and the warnings both use it, so a message names the header that was looked for.
  auto header = [&](std::string_view field) -> std::string {
    const auto it = headers.find(field);
    if (it != headers.end() && it->is_string()) return it->get<std::string>();
    for (const NamedHeader& named : CATALOG_COLUMN_HEADERS) {
      if (named.field == field) return std::string(named.header);
    }
    return std::string(field);
  };

  CatalogTab tab;
  std::unordered_map<std::string, std::optional<std::size_t>> columns;
  for (const NamedHeader& named : CATALOG_COLUMN_HEADERS) {
    const std::string name = header(named.field);
    const auto index = table.indexOf(name);
    if (!index) {
      // Without a ticker or name column the tab cannot be read, so parsing stops. Any other
      // missing column costs one warning for the whole tab, not one for each row.
      if (named.field == "ticker" || named.field == "name") throw missingColumn("katalog", name);
      tab.warnings.push_back("Brak kolumny „" + name + "” — pole pozostanie puste");
    }
    columns[std::string(named.field)] = index;
  }
  auto cell = [&](const SheetRow& row, std::string_view field) -> std::string {
    const auto index = columns[std::string(field)];
    // Empty covers a missing column, a row shorter than the header and a blank cell alike, so
    // callers need only one test.
    if (!index || *index >= row.fields.size()) return "";
    return std::string(domain::trimWhiteSpace(row.fields[*index]));
  };

  std::unordered_map<std::string, std::size_t> seen;  // ticker -> index in entries
  for (const SheetRow& row : table.body) {
    CatalogEntry entry;
    entry.ticker = domain::toUpperText(cell(row, "ticker"));
    // Rows without a ticker are skipped before their other cells are read, so they add no
    // warnings.
    if (entry.ticker.empty()) continue;
    const std::string where =
        "Wiersz " + std::to_string(row.sheetRow) + " (" + entry.ticker + "): ";
    entry.name = cell(row, "name");
    if (entry.name.empty()) entry.name = entry.ticker;
    if (std::string value = cell(row, "googleTicker"); !value.empty()) entry.googleTicker = value;
    if (std::string value = cell(row, "isin"); !value.empty()) {
      entry.isin = domain::toUpperText(value);
    }
    if (const std::string value = cell(row, "type"); !value.empty()) {
      // An unknown type leaves the field empty and adds a warning, but the row is kept. Currency
      // and dimension cells below follow the same rule.
      entry.type = catalogTypeOf(value);
      if (!entry.type) tab.warnings.push_back(where + "nieznany typ „" + value + "”");
    }
    if (const std::string value = cell(row, "listingCurrency"); !value.empty()) {
      if (isLetters3(value)) {
        entry.listingCurrency = domain::toUpperText(value);
      } else {
        tab.warnings.push_back(where + "nieprawidłowa waluta notowania „" + value + "”");
      }
    }
    for (const DimensionColumn& column : kDimensionColumns) {
      const std::string value = cell(row, column.field);
      if (value.empty()) continue;
      const auto code = domain::parseDimension(column.dimension, value);
      if (code) {
        entry.dimensions[std::string(domain::dimensionKey(column.dimension))] = *code;
      } else {
        tab.warnings.push_back(where + "nieznana wartość „" + value + "” w kolumnie „" +
                               header(column.field) + "”");
      }
    }
    // The last row for a ticker wins outright, in the place of the first: rows A, B, A give A from
    // the third row, then B. Cells left blank in the later row are not filled from the earlier
    // one.
    const auto it = seen.find(entry.ticker);
    if (it != seen.end()) {
      tab.warnings.push_back("Wiersz " + std::to_string(row.sheetRow) + ": ticker " + entry.ticker +
                             " powtórzony — użyto tego wiersza");
      tab.entries[it->second] = std::move(entry);
    } else {
      // The size before the push is the index the entry will get, and the ticker must be copied
      // into the map before the entry is moved away.
      seen.emplace(entry.ticker, tab.entries.size());
      tab.entries.push_back(std::move(entry));
    }
  }
  return tab;
}

// Optional fields that are empty are written as null, so each row carries the same keys.
Json catalogRow(const CatalogEntry& entry) {
  auto orNull = [](const std::optional<std::string>& value) {
    return value ? Json(*value) : Json(nullptr);
  };
  return Json{{"ticker", entry.ticker},        {"googleTicker", orNull(entry.googleTicker)},
              {"isin", orNull(entry.isin)},    {"name", entry.name},
              {"type", orNull(entry.type)},    {"listingCurrency", orNull(entry.listingCurrency)},
              {"dimensions", entry.dimensions}};
}

Json catalogEntryJson(const Json& row) {
  Json entry{{"ticker", row.value("ticker", "")}, {"name", row.value("name", "")}};
  const auto dimensions = row.find("dimensions");
  entry["dimensions"] =
      dimensions != row.end() && dimensions->is_object() ? *dimensions : Json::object();
  // Null, missing and empty values are left out here, unlike in catalogRow: a row with a null isin
  // gives an entry without that key. Dimensions above are always present, at least as an empty
  // object.
  for (const char* key : {"googleTicker", "isin", "type", "listingCurrency"}) {
    const auto it = row.find(key);
    if (it != row.end() && it->is_string() && !it->get_ref<const std::string&>().empty()) {
      entry[key] = *it;
    }
  }
  return entry;
}

}  // namespace kwintar::sources

// The published spreadsheet template: links, tab addresses, the role marker in A1, the header
// row, the index tab and the two history tabs.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "db/errors.h"
#include "domain/decimal.h"

namespace kwintar::sources {

inline constexpr std::array<std::string_view, 5> SHEET_ROLES = {"spis", "ceny", "katalog",
                                                                "historia_mies", "historia_rok"};
bool isSheetRole(std::string_view role);

inline constexpr std::array<std::string_view, 2> INDEX_COLUMN_HEADERS = {"Rola", "gid"};

struct NamedHeader {
  std::string_view field;
  std::string_view header;
};
inline constexpr std::array<NamedHeader, 4> PRICE_COLUMN_HEADERS = {{
    {"ticker", "Ticker"},
    {"price", "Cena"},
    {"currency", "Waluta"},
    {"date", "Data"},
}};
inline constexpr std::array<NamedHeader, 11> CATALOG_COLUMN_HEADERS = {{
    {"ticker", "Ticker"},
    {"googleTicker", "Ticker Google"},
    {"isin", "ISIN"},
    {"name", "Nazwa"},
    {"type", "Typ"},
    {"listingCurrency", "Waluta notowania"},
    {"assetClass", "Klasa aktywów"},
    {"region", "Region"},
    {"marketType", "Typ rynku"},
    {"theme", "Temat"},
    {"exposureCurrency", "Waluta ekspozycji"},
}};
inline constexpr std::array<std::string_view, 6> HISTORY_COLUMN_HEADERS = {
    "Ticker", "Data", "Cena", "Min", "Max", "Waluta"};

// The document key of a published link; throws SheetTemplateError NotPublishedLink.
std::string parsePublishedLink(std::string_view link);

// The CSV address of the first tab (no gid) or of one tab. Key and gid are percent-encoded, so
// a stored value can never change the address beyond its own place in the path or query.
std::string sheetCsvUrl(std::string_view key, std::string_view gid = {});

struct SheetMarker {
  std::string role;  // lower case
  std::int64_t version = 0;
};
std::optional<SheetMarker> readSheetMarker(std::string_view text);
// Throws NoMarker, WrongMarker (another role, or a version below 1) or NewerVersion.
void checkSheetMarker(std::string_view text, std::string_view role, std::string_view gid);
// Checks the marker and returns the text after the first line end (empty without one).
std::string_view sheetBodyAfterMarker(std::string_view text, std::string_view role,
                                      std::string_view gid);

struct SheetRow {
  std::vector<std::string> fields;
  std::int64_t sheetRow = 0;  // 3 for the first data row
};
struct SheetTable {
  std::map<std::string, std::size_t> columns;  // trimmed lower-case header -> index
  std::vector<SheetRow> body;
  // The index of a header (matched trimmed and case-insensitively), or nothing.
  std::optional<std::size_t> indexOf(std::string_view header) const;
};
// Checks the marker, then reads the whole text as CSV with ",".
SheetTable readSheetTable(std::string_view text, std::string_view role, std::string_view gid);

// role -> gid, for the roles the index names.
std::map<std::string, std::string> parseSheetIndex(std::string_view text);

struct HistoryRow {
  std::string ticker;
  std::string date;
  domain::Decimal close;
  std::optional<std::string> currency;
  std::optional<domain::Decimal> low;
  std::optional<domain::Decimal> high;
};
struct RejectedRow {
  std::int64_t line = 0;
  std::string reason;
};
struct HistoryTab {
  std::vector<HistoryRow> rows;
  std::vector<RejectedRow> rejected;
};
// decimalSeparator 0 means: detect it from the tab.
HistoryTab parseHistoryTab(std::string_view text, std::string_view role, std::string_view gid,
                           char decimalSeparator = 0);

// The lower-case, trimmed header text cells are matched by.
std::string headerKey(std::string_view header);

}  // namespace kwintar::sources

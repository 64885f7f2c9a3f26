// The instrument catalogue of a sheet source: reading the katalog tab and the shape of its
// entries as stored and as the search returns them.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "db/errors.h"

namespace kwintar::sources {

inline constexpr int kCatalogSearchRows = 40;
inline constexpr int CATALOG_SEARCH_LIMIT = 20;

struct CatalogEntry {
  std::string ticker;
  std::string name;
  Json dimensions = Json::object();
  std::optional<std::string> googleTicker;
  std::optional<std::string> isin;
  std::optional<std::string> type;
  std::optional<std::string> listingCurrency;
};

struct CatalogTab {
  std::vector<CatalogEntry> entries;
  std::vector<std::string> warnings;
};

// The katalog header names: the template's, with the descriptor's catalogColumns laid over.
Json catalogHeaders(const Json& sheetDescriptor);

// Reads a katalog tab with the given header names (field -> header). Throws SheetTemplateError
// for a missing marker or a missing ticker or name column; row problems become warnings.
CatalogTab parseCatalogTab(std::string_view text, const Json& headers, std::string_view gid);

// The asset type of a type cell (code, Polish label or singular word), or nothing.
std::optional<std::string> catalogTypeOf(std::string_view cell);

// Stored row values (program names, without source and refresh time).
Json catalogRow(const CatalogEntry& entry);
// The entry as the search returns it: only its non-empty optional fields.
Json catalogEntryJson(const Json& row);

}  // namespace kwintar::sources

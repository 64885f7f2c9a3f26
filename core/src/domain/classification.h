// The classification vocabulary: dimension keys, codes with Polish labels, synonyms, asset
// type labels, and the matching of typed or imported text to codes.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace kwintar::domain {

enum class Dimension { kRegion, kAssetClass, kMarketType, kSector, kCurrency };

// Keys as stored under `dimensions` in an asset's metadata, in this order.
inline constexpr std::array<std::string_view, 5> DIMENSION_KEYS{"region", "assetClass",
                                                                "marketType", "sector", "currency"};
std::optional<Dimension> dimensionFromKey(std::string_view key);
std::string_view dimensionKey(Dimension dimension);

struct CodeLabel {
  std::string_view code;
  std::string_view label;
};

inline constexpr std::array<CodeLabel, 6> REGION_LABELS{{
    {"PL", "Polska"},
    {"EU", "UE"},
    {"EUROPE", "Europa"},
    {"NORTH_AMERICA", "Ameryka Północna"},
    {"ASIA", "Azja"},
    {"GLOBAL", "Globalnie"},
}};

inline constexpr std::array<CodeLabel, 7> ASSET_CLASS_LABELS{{
    {"EQUITY", "Akcje"},
    {"FIXED_INCOME", "Obligacje"},
    {"COMMODITIES", "Surowce"},
    {"REAL_ESTATE", "Nieruchomości"},
    {"CASH", "Rynek pieniężny/gotówka"},
    {"MIXED", "Mieszane"},
    {"CRYPTO", "Kryptowaluty"},
}};

inline constexpr std::array<CodeLabel, 3> MARKET_TYPE_LABELS{{
    {"DEVELOPED", "Rozwinięte"},
    {"EMERGING", "Wschodzące"},
    {"MIXED", "Rozwinięte i wschodzące"},
}};

struct DimensionSynonym {
  Dimension dimension;
  std::string_view word;
  std::string_view code;
};

// English words accepted on input besides the codes and the labels.
inline constexpr std::array<DimensionSynonym, 13> DIMENSION_SYNONYMS{{
    {Dimension::kRegion, "USA", "NORTH_AMERICA"},
    {Dimension::kRegion, "Europe", "EUROPE"},
    {Dimension::kRegion, "Poland", "PL"},
    {Dimension::kRegion, "Global", "GLOBAL"},
    {Dimension::kRegion, "Emerging Markets", "GLOBAL"},
    {Dimension::kAssetClass, "Equity", "EQUITY"},
    {Dimension::kAssetClass, "Fixed Income", "FIXED_INCOME"},
    {Dimension::kAssetClass, "Commodities", "COMMODITIES"},
    {Dimension::kAssetClass, "Cash", "CASH"},
    {Dimension::kAssetClass, "Real Estate", "REAL_ESTATE"},
    {Dimension::kMarketType, "Developed", "DEVELOPED"},
    {Dimension::kMarketType, "Emerging", "EMERGING"},
    {Dimension::kMarketType, "Frontier", "EMERGING"},
}};

// Themes offered in forms; the sector itself is free text.
inline constexpr std::array<std::string_view, 13> SECTOR_SUGGESTIONS{
    "Szeroki rynek",   "Technologia", "Dywidendy",    "Małe spółki",       "Równe wagi",
    "Obronność",       "Skarbowe",    "Korporacyjne", "Wysoka rentowność", "Finanse",
    "Ochrona zdrowia", "Energetyka",  "Konsumpcja"};

inline constexpr std::string_view MIXED_CURRENCY = "MIXED";
inline constexpr std::string_view MIXED_CURRENCY_LABEL = "Mieszana";

inline constexpr std::array<std::string_view, 7> CURRENCY_OPTIONS{"PLN", "USD", "EUR", "GBP",
                                                                  "CHF", "JPY", "CAD"};

// Where allocations count a position without a recognised value in a dimension.
inline constexpr std::string_view UNASSIGNED_LABEL = "Nieprzypisane";

inline constexpr std::array<CodeLabel, 8> ASSET_TYPE_LABELS{{
    {"STOCK", "Akcje"},
    {"BOND", "Obligacje"},
    {"ETF", "ETF"},
    {"CRYPTO", "Kryptowaluty"},
    {"COMMODITY", "Surowce"},
    {"REAL_ESTATE", "Nieruchomości"},
    {"LIABILITY", "Zobowiązania"},
    {"CASH", "Gotówka"},
}};

// The matching form of a label or word: marks removed, "ł" read as "l", lower case, each run
// of underscores and white space one space, trimmed: "Ameryka Północna" and "ameryka  polnocna"
// both become "ameryka polnocna", and "NORTH_AMERICA" becomes "north america".
std::string normalizeLabelText(std::string_view text);

// The code for `text` in `dimension`, or nothing when the text is blank or unknown. For the
// sector: the trimmed text. For the currency: "MIXED" for mixed/Mieszana, the upper-cased
// code for three letters a-z, else nothing. Callers pass "" for a missing value.
std::optional<std::string> parseDimension(Dimension dimension, std::string_view text);

// The text to show: the label of the recognised code ("Mieszana" for a mixed currency, the
// trimmed text for a sector, the code for a currency), else `text` unchanged.
std::string dimensionLabel(Dimension dimension, std::string_view text);

// The Polish label of an asset type, or nothing for a type outside the list.
std::optional<std::string_view> assetTypeLabel(std::string_view type);

}  // namespace kwintar::domain

// Matching typed, catalogue and spreadsheet text to classification codes, and their labels.
#include "domain/classification.h"

#include <algorithm>
#include <span>
#include <unordered_map>

#include "domain/text_fold.h"

namespace kwintar::domain {
namespace {

using Lookup = std::unordered_map<std::string, std::string_view>;

// Sector and currency have no label table and give an empty span; parseDimension handles both
// without a lookup.
std::span<const CodeLabel> labelsOf(Dimension dimension) {
  switch (dimension) {
    case Dimension::kRegion:
      return REGION_LABELS;
    case Dimension::kAssetClass:
      return ASSET_CLASS_LABELS;
    case Dimension::kMarketType:
      return MARKET_TYPE_LABELS;
    case Dimension::kSector:
    case Dimension::kCurrency:
      break;
  }
  return {};
}

// Keys are stored in the normalized form that parseDimension searches with, so both sides must
// keep using normalizeLabelText. Codes go in first, then labels and synonyms, and a later entry
// replaces an earlier one with the same key. The stored views point into constant tables that live
// as long as the program.
Lookup buildLookup(Dimension dimension) {
  Lookup lookup;
  for (const auto& entry : labelsOf(dimension)) {
    lookup[normalizeLabelText(entry.code)] = entry.code;
    lookup[normalizeLabelText(entry.label)] = entry.code;
  }
  for (const auto& synonym : DIMENSION_SYNONYMS) {
    if (synonym.dimension == dimension) lookup[normalizeLabelText(synonym.word)] = synonym.code;
  }
  return lookup;
}

// Each dimension needs its own table because a word can differ by dimension: "Cash" is an asset
// class but no region. The tables are built once, on the first call. The default branch would
// serve sector and currency too, but parseDimension returns before asking for them.
const Lookup& lookupOf(Dimension dimension) {
  static const Lookup region = buildLookup(Dimension::kRegion);
  static const Lookup assetClass = buildLookup(Dimension::kAssetClass);
  static const Lookup marketType = buildLookup(Dimension::kMarketType);
  switch (dimension) {
    case Dimension::kAssetClass:
      return assetClass;
    case Dimension::kMarketType:
      return marketType;
    default:
      return region;
  }
}

}  // namespace

std::optional<Dimension> dimensionFromKey(std::string_view key) {
  for (std::size_t i = 0; i < DIMENSION_KEYS.size(); ++i) {
    // The cast holds only while the enumerators and DIMENSION_KEYS share one order.
    if (DIMENSION_KEYS[i] == key) return static_cast<Dimension>(i);
  }
  return std::nullopt;
}

std::string_view dimensionKey(Dimension dimension) {
  return DIMENSION_KEYS[static_cast<std::size_t>(dimension)];
}

std::string normalizeLabelText(std::string_view text) {
  std::u32string out;
  bool pendingSpace = false;
  for (char32_t c : decodeUtf8(text)) {
    for (char32_t base : stripMarks(c)) {
      if (base == U'_' || isWhiteSpace(base)) {
        // A separator is only remembered here and written once another character follows, so
        // trailing ones vanish.
        pendingSpace = true;
        continue;
      }
      // Unicode gives this letter no decomposition into a base and a mark, so it is replaced by
      // hand.
      if (base == U'ł') base = U'l';
      if (base == U'Ł') base = U'L';
      // Runs collapse to one space, and the trim drops the ones at either end.
      if (pendingSpace && !out.empty()) out.push_back(U' ');
      pendingSpace = false;
      out.push_back(toLowerChar(base));
    }
  }
  return encodeUtf8(out);
}

std::optional<std::string> parseDimension(Dimension dimension, std::string_view text) {
  std::string_view trimmed = trimWhiteSpace(text);
  if (trimmed.empty()) return std::nullopt;
  // Returns before normalization, so a sector keeps its case and accents.
  if (dimension == Dimension::kSector) return std::string(trimmed);
  std::string normalized = normalizeLabelText(trimmed);
  if (dimension == Dimension::kCurrency) {
    if (normalized == normalizeLabelText(MIXED_CURRENCY) ||
        normalized == normalizeLabelText(MIXED_CURRENCY_LABEL)) {
      return std::string(MIXED_CURRENCY);
    }
    // The size counts bytes, so the letter test is what rules out other characters. Any three
    // letters pass, not just those in CURRENCY_OPTIONS: "pln" becomes "PLN", while "zł" is
    // normalized to two letters and gives nothing.
    if (normalized.size() == 3 && std::all_of(normalized.begin(), normalized.end(),
                                              [](char c) { return c >= 'a' && c <= 'z'; })) {
      return toUpperText(normalized);
    }
    return std::nullopt;
  }
  const Lookup& lookup = lookupOf(dimension);
  auto it = lookup.find(normalized);
  if (it == lookup.end()) return std::nullopt;
  return std::string(it->second);
}

// Goes through the code, so synonyms get the label as well: "usa" as a region becomes
// NORTH_AMERICA and is shown as "Ameryka Północna".
std::string dimensionLabel(Dimension dimension, std::string_view text) {
  std::optional<std::string> code = parseDimension(dimension, text);
  if (!code) return std::string(text);
  switch (dimension) {
    case Dimension::kSector:
      return *code;
    case Dimension::kCurrency:
      return *code == MIXED_CURRENCY ? std::string(MIXED_CURRENCY_LABEL) : *code;
    default:
      for (const auto& entry : labelsOf(dimension)) {
        if (entry.code == *code) return std::string(entry.label);
      }
      return *code;
  }
}

// Compares the type exactly, without the normalization used for dimensions, so "etf" finds
// nothing.
std::optional<std::string_view> assetTypeLabel(std::string_view type) {
  for (const auto& entry : ASSET_TYPE_LABELS) {
    if (entry.code == type) return entry.label;
  }
  return std::nullopt;
}

}  // namespace kwintar::domain

// Classification vocabulary: label normalisation, dimension parsing and labels.
#include "domain/classification.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace kwintar::domain {
namespace {

// Checks how free text becomes a fixed classification code and how a code becomes a Polish label.
// Normalisation comes first: it strips case, accents and spacing so that spelling variants meet in
// one form. Parsing then looks that form up within a single dimension, and labelling starts from
// the same recognition but hands back text it does not know. Dimension keys and asset types are
// stricter and match by exact case.
TEST(Classification, NormalizeLabelText) {
  struct Case {
    const char* input;
    const char* expected;
  };
  // Underscores and Unicode spaces count as blanks, runs of them shrink to one, and the ends are
  // trimmed, while the slash stays. The letter ł has no Unicode decomposition into l plus a mark,
  // so removing combining marks alone would not turn "ŁÓDŹ" into "lodz".
  const Case cases[] = {
      {"Ameryka Północna", "ameryka polnocna"},
      {"ameryka  polnocna", "ameryka polnocna"},
      {"NORTH_AMERICA", "north america"},
      {"  __Rynek_ pieniężny/gotówka\t", "rynek pieniezny/gotowka"},
      {"ŁÓDŹ Żółć", "lodz zolc"},
      // Already decomposed marks, a no-break space and an ideographic space.
      {"Nieruchomos\u0301ci\u00a0A\u3000B", "nieruchomosci a b"},
      {"Ärzte ÉCOLE ñ", "arzte ecole n"},
      {"", ""},
      {" _ ", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(normalizeLabelText(c.input), c.expected);
  }
}

TEST(Classification, ParseDimension) {
  struct Case {
    Dimension dimension;
    const char* input;
    std::optional<std::string> expected;
  };
  // The same words can mean different things by dimension: "Emerging Markets" is GLOBAL as a
  // region, while "Wschodzące" is EMERGING as a market type, and "Polska" is no asset class. "US$"
  // fails although it has three characters, because one is not a letter. Sectors are free text:
  // the ends are trimmed, but case, accents and inner double spaces stay.
  const Case cases[] = {
      {Dimension::kRegion, "  polska ", "PL"},
      {Dimension::kRegion, "USA", "NORTH_AMERICA"},
      {Dimension::kRegion, "Emerging Markets", "GLOBAL"},
      {Dimension::kRegion, "emerging_markets", "GLOBAL"},
      {Dimension::kRegion, "Ameryka Północna", "NORTH_AMERICA"},
      {Dimension::kRegion, "ameryka  polnocna", "NORTH_AMERICA"},
      {Dimension::kRegion, "north_america", "NORTH_AMERICA"},
      {Dimension::kRegion, "ue", "EU"},
      {Dimension::kRegion, "Mars", std::nullopt},
      {Dimension::kRegion, "   ", std::nullopt},
      {Dimension::kRegion, "", std::nullopt},
      {Dimension::kAssetClass, "real estate", "REAL_ESTATE"},
      {Dimension::kAssetClass, "REAL_ESTATE", "REAL_ESTATE"},
      {Dimension::kAssetClass, "Nieruchomości", "REAL_ESTATE"},
      {Dimension::kAssetClass, "rynek pieniezny/gotowka", "CASH"},
      {Dimension::kAssetClass, "Cash", "CASH"},
      {Dimension::kAssetClass, "Polska", std::nullopt},
      {Dimension::kMarketType, "Rozwiniete i wschodzace", "MIXED"},
      {Dimension::kMarketType, "Frontier", "EMERGING"},
      {Dimension::kMarketType, "Wschodzące", "EMERGING"},
      {Dimension::kMarketType, "developed", "DEVELOPED"},
      {Dimension::kCurrency, "usd", "USD"},
      {Dimension::kCurrency, " Pln ", "PLN"},
      {Dimension::kCurrency, "Mieszana", "MIXED"},
      {Dimension::kCurrency, "mixed", "MIXED"},
      {Dimension::kCurrency, "US$", std::nullopt},
      {Dimension::kCurrency, "USDT", std::nullopt},
      {Dimension::kCurrency, "zł", std::nullopt},
      {Dimension::kSector, "  Technologia ", "Technologia"},
      {Dimension::kSector, "Małe  spółki", "Małe  spółki"},
      {Dimension::kSector, " ", std::nullopt},
  };
  for (const auto& c : cases) {
    // The dimension is part of the trace because the same input text may appear under several of
    // them.
    SCOPED_TRACE(std::string(dimensionKey(c.dimension)) + ": " + c.input);
    EXPECT_EQ(parseDimension(c.dimension, c.input), c.expected);
  }
}

TEST(Classification, DimensionLabel) {
  struct Case {
    Dimension dimension;
    const char* input;
    const char* expected;
  };
  // Aliases are recognised before labelling, so "usa" gets the label of NORTH_AMERICA. Unknown
  // text comes back untouched, even with its trailing blank as in "Mars ", whereas a sector is
  // trimmed.
  const Case cases[] = {
      {Dimension::kRegion, "NORTH_AMERICA", "Ameryka Północna"},
      {Dimension::kRegion, "usa", "Ameryka Północna"},
      {Dimension::kRegion, "Mars ", "Mars "},
      {Dimension::kRegion, "", ""},
      {Dimension::kAssetClass, "fixed income", "Obligacje"},
      {Dimension::kMarketType, "MIXED", "Rozwinięte i wschodzące"},
      {Dimension::kCurrency, "MIXED", "Mieszana"},
      {Dimension::kCurrency, "eur", "EUR"},
      {Dimension::kCurrency, "US$", "US$"},
      {Dimension::kSector, " Dywidendy ", "Dywidendy"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(dimensionKey(c.dimension)) + ": " + c.input);
    EXPECT_EQ(dimensionLabel(c.dimension, c.input), c.expected);
  }
}

TEST(Classification, KeysAndAssetTypes) {
  // The walk over DIMENSION_KEYS proves that both directions agree, so a key added to the list
  // without a matching dimension fails here.
  for (const auto key : DIMENSION_KEYS) {
    auto dimension = dimensionFromKey(key);
    ASSERT_TRUE(dimension.has_value()) << key;
    EXPECT_EQ(dimensionKey(*dimension), key);
  }
  // "Region" and "cash" differ from accepted texts just in case; neither lookup normalises its
  // argument.
  EXPECT_EQ(dimensionFromKey("Region"), std::nullopt);
  EXPECT_EQ(assetTypeLabel("LIABILITY"), "Zobowiązania");
  EXPECT_EQ(assetTypeLabel("CASH"), "Gotówka");
  EXPECT_EQ(assetTypeLabel("cash"), std::nullopt);
}

}  // namespace
}  // namespace kwintar::domain

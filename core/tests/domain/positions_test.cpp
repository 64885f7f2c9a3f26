// Polish name order, and filtering and sorting of the positions list.
#include "domain/positions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "domain/polish_collation.h"

namespace kwintar::domain {
namespace {

TEST(PolishCollation, OrdersNamesAsPolishReadersExpect) {
  // Polish letters rank as letters of their own, so "cz" precedes "ć" and "Zakłady" precedes "ź".
  // Foreign accents are variants of the base letter: "é" stands between "e" and "ę". Lower case
  // comes before upper when nothing else differs. A space counts and ranks below letters, which
  // puts "PKN Orlen" before "PKNA".
  const std::vector<std::string> expected = {
      "",  " ",  "_x",   "-x", "(x)", "$x", "007",     "11 bit", "a",      "A", "á",         "ą",
      "Ą", "ąb", "b",    "c",  "C",   "cz", "ć",       "Ćma",    "d",      "e", "é",         "ę",
      "l", "ł",  "Łódź", "m",  "n",   "ń",  "o",       "ó",      "Ósemka", "p", "PKN Orlen", "PKNA",
      "s", "ss", "ß",    "ś",  "t",   "z",  "Zakłady", "ź",      "Źródło", "ż", "Żabka",     "α",
  };
  // Starting from the reverse order makes ties visible: a stable sort would leave two entries that
  // compare equal in reversed order, and the final comparison would fail.
  std::vector<std::string> names(expected.rbegin(), expected.rend());
  std::stable_sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    // The test must be strictly below zero, because a sort predicate that is true for equal items
    // breaks the sort's contract.
    return comparePolish(a, b) < 0;
  });
  EXPECT_EQ(names, expected);
}

TEST(PolishCollation, DecomposedLettersAndIgnorablesCompareLikeComposedOnes) {
  // Here "z" followed by a combining dot above must equal the single letter "ż", though the bytes
  // differ.
  EXPECT_EQ(comparePolish("z\u0307aba", "żaba"), 0);
  EXPECT_EQ(comparePolish("Z\u0307aba", "Żaba"), 0);
  // The control character is ignored in the comparison. The literal is split because a hex escape
  // would otherwise take the following "c" as another digit.
  EXPECT_EQ(comparePolish("ab\x01"
                          "c",
                          "abc"),
            0);
  EXPECT_EQ(comparePolish("e\u0301", "é"), comparePolish("é", "é"));
  EXPECT_LT(comparePolish("abc", "abd"), 0);
  EXPECT_GT(comparePolish("Abc", "abc"), 0);
}

// A row of the page with a field that filtering does not read.
struct Row {
  std::string id;
  std::string name;
  std::string type;
  // An empty value, here or in the two fields below, means the figure is not known. Such rows sort
  // last in either direction.
  std::optional<Money> value;
  std::optional<Money> pnl;
  std::optional<Decimal> pnlPercent;
  bool hasWarning = false;
};

// Returning an optional lets the result go straight into the value and pnl fields of a row.
std::optional<Money> pln(const char* amount) { return Money(Decimal::fromString(amount), "PLN"); }

// The known values add up to 100 + 300 + 200 + 100 + 50 = 750, with one row lacking a value. Żabka
// and Bitcoin tie at 100, and two rows carry warnings. The expectations below depend on these
// figures, so adjust them together.
std::vector<Row> sampleRows() {
  return {
      {"a", "Żabka", "STOCK", pln("100"), pln("10"), Decimal::fromString("0.1"), false},
      {"b", "Allegro", "STOCK", pln("300"), pln("-5"), Decimal::fromString("-0.02"), true},
      {"c", "EDO0534", "BOND", std::nullopt, std::nullopt, std::nullopt, false},
      {"d", "Ćma", "ETF", pln("200"), pln("20"), Decimal::fromString("0.2"), false},
      {"e", "Bitcoin", "CRYPTO", pln("100"), std::nullopt, Decimal::fromString("0.5"), true},
      {"f", "Zakłady", "OTHER", pln("50"), std::nullopt, std::nullopt, false},
  };
}

std::vector<std::string> names(const PositionList<Row>& list) {
  std::vector<std::string> out;
  for (const auto& row : list.items) out.push_back(row.name);
  return out;
}

TEST(FilterAndSortPositions, SortsByEachKeyWithMissingValuesLast) {
  struct Case {
    const char* key;
    std::vector<std::string> expected;
  };
  // Ties fall back to the name in either direction: Bitcoin precedes Żabka at 100 both ways,
  // although the input has them the other way round. Rows without the figure are likewise in name
  // order among themselves, after the known ones.
  const Case cases[] = {
      {"value-desc", {"Allegro", "Ćma", "Bitcoin", "Żabka", "Zakłady", "EDO0534"}},
      {"value-asc", {"Zakłady", "Bitcoin", "Żabka", "Ćma", "Allegro", "EDO0534"}},
      {"pnl-desc", {"Ćma", "Żabka", "Allegro", "Bitcoin", "EDO0534", "Zakłady"}},
      {"pnl-asc", {"Allegro", "Żabka", "Ćma", "Bitcoin", "EDO0534", "Zakłady"}},
      {"pnlpct-desc", {"Bitcoin", "Ćma", "Żabka", "Allegro", "EDO0534", "Zakłady"}},
      {"pnlpct-asc", {"Allegro", "Żabka", "Ćma", "Bitcoin", "EDO0534", "Zakłady"}},
      {"name", {"Allegro", "Bitcoin", "Ćma", "EDO0534", "Zakłady", "Żabka"}},
      // A type outside the list first, then the list's order, then value largest first.
      {"type", {"Zakłady", "Allegro", "Żabka", "EDO0534", "Ćma", "Bitcoin"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    auto key = positionSortKeyFromText(c.key);
    // An assertion that stops the test is needed, because the key is dereferenced next and reading
    // an empty optional is undefined.
    ASSERT_TRUE(key.has_value());
    PositionList<Row> list = filterAndSortPositions(sampleRows(), *key, PositionView{});
    EXPECT_EQ(names(list), c.expected);
    EXPECT_EQ(list.total, 6);
    EXPECT_EQ(list.warningCount, 2);
    ASSERT_TRUE(list.visibleValue.has_value());
    EXPECT_EQ(list.visibleValue->toString(), "750 PLN");
  }
  // A key without its direction suffix is not recognised and gives an empty result.
  EXPECT_EQ(positionSortKeyFromText("value"), std::nullopt);
}

TEST(FilterAndSortPositions, FiltersByTypesAndWarnings) {
  struct Case {
    const char* name;
    PositionView view;
    std::vector<std::string> expected;
    // This stays empty when no visible row has a known value, which differs from a sum of zero.
    std::optional<std::string> visibleValue;
  };
  // Selected types that do not occur are ignored, so BOND, REAL_ESTATE and STOCK give 300 + 100 =
  // 400. If none of them occurs, the type filter is dropped and all six rows show. Both filters
  // must hold together: ETF occurs but its row has no warning, so that list is empty and does not
  // fall back to all rows.
  const Case cases[] = {
      {"one type", {{"BOND"}, false}, {"EDO0534"}, std::nullopt},
      {"types that occur",
       {{"BOND", "REAL_ESTATE", "STOCK"}, false},
       {"Allegro", "Żabka", "EDO0534"},
       "400 PLN"},
      {"no selected type occurs",
       {{"REAL_ESTATE"}, false},
       {"Allegro", "Ćma", "Bitcoin", "Żabka", "Zakłady", "EDO0534"},
       "750 PLN"},
      {"warnings only", {{}, true}, {"Allegro", "Bitcoin"}, "400 PLN"},
      {"type and warnings", {{"STOCK"}, true}, {"Allegro"}, "300 PLN"},
      {"type without warnings", {{"ETF"}, true}, {}, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PositionList<Row> list =
        filterAndSortPositions(sampleRows(), PositionSortKey::kValueDesc, c.view);
    EXPECT_EQ(names(list), c.expected);
    // Turning the amount into text inside an optional lets a missing sum and a present one be
    // compared in a single check.
    EXPECT_EQ(list.visibleValue ? std::optional(list.visibleValue->toString()) : std::nullopt,
              c.visibleValue);
    // The total counts the rows before filtering, so it stays at 6 even when the list is empty.
    EXPECT_EQ(list.total, 6);
  }
}

TEST(FilterAndSortPositions, WarningsOnlyShowsAllWhenNoRowHasAWarning) {
  std::vector<Row> rows = sampleRows();
  for (auto& row : rows) row.hasWarning = false;
  // With no warning left in the data, the warnings filter has no effect and does not empty the
  // list.
  PositionList<Row> list = filterAndSortPositions(rows, PositionSortKey::kName, {{}, true});
  EXPECT_EQ(list.items.size(), 6u);
  EXPECT_EQ(list.warningCount, 0);
}

TEST(FilterAndSortPositions, CountsTypesInOrderOfFirstAppearance) {
  PositionList<Row> list = filterAndSortPositions(sampleRows(), PositionSortKey::kName, {});
  std::vector<std::pair<std::string, int>> counts;
  for (const auto& count : list.typeCounts) counts.emplace_back(count.type, count.count);
  // Counting follows the input, not the sorted result: by name Bitcoin would come second and put
  // CRYPTO ahead of BOND.
  EXPECT_EQ(counts, (std::vector<std::pair<std::string, int>>{
                        {"STOCK", 2}, {"BOND", 1}, {"ETF", 1}, {"CRYPTO", 1}, {"OTHER", 1}}));
  // The rows come back whole.
  EXPECT_EQ(list.items.front().id, "b");
}

TEST(FilterAndSortPositions, EqualRowsKeepTheirOrder) {
  // The rows agree in name, type and value, so no tie-break can separate them. Only the pnl tells
  // them apart.
  std::vector<PositionRow> rows = {
      {"Kowalski", "STOCK", pln("5"), std::nullopt, std::nullopt, false},
      {"Kowalski", "STOCK", pln("5"), pln("1"), std::nullopt, false},
  };
  auto list = filterAndSortPositions(rows, PositionSortKey::kValueDesc, {});
  // The size is asserted first because the next check indexes into the list.
  ASSERT_EQ(list.items.size(), 2u);
  // The row without a pnl was first in the input and must still be first.
  EXPECT_FALSE(list.items[0].pnl.has_value());
  EXPECT_TRUE(
      filterAndSortPositions(std::vector<PositionRow>{}, PositionSortKey::kName, {}).items.empty());
}

TEST(FilterAndSortPositions, AmountsInAnotherCurrencyAreRefused) {
  std::vector<Row> rows = sampleRows();
  // One dollar amount among złoty amounts is enough: Money refuses to mix currencies, and the
  // exception reaches the caller instead of a partial list.
  rows[0].value = Money(Decimal(1), "USD");
  EXPECT_THROW(filterAndSortPositions(rows, PositionSortKey::kValueDesc, {}),
               std::invalid_argument);
}

}  // namespace
}  // namespace kwintar::domain

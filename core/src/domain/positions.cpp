// Filtering and ordering of the positions list.
#include "domain/positions.h"

#include <algorithm>
#include <numeric>

#include "domain/polish_collation.h"

namespace kwintar::domain {
namespace {

// Missing values sort after present ones whatever the direction; two missing are equal.
template <class T, class Compare>
int compareOptional(const T* a, const T* b, bool descending, Compare compare) {
  // Decided before the direction is applied, so the negation below cannot move missing values to
  // the front: with only a missing this gives 1 - 0 = 1, and a goes last in both directions.
  if (a == nullptr || b == nullptr) return (a == nullptr) - (b == nullptr);
  int order = compare(*a, *b);
  return descending ? -order : order;
}

int compareMoney(const Money* a, const Money* b, bool descending) {
  return compareOptional(a, b, descending,
                         [](const Money& x, const Money& y) { return x.compareTo(y); });
}

// A type absent from ASSET_TYPE_ORDER gets -1 and so sorts ahead of the listed ones, whose ranks
// start at 0.
int typeRank(std::string_view type) {
  auto it = std::find(ASSET_TYPE_ORDER.begin(), ASSET_TYPE_ORDER.end(), type);
  return it == ASSET_TYPE_ORDER.end() ? -1 : static_cast<int>(it - ASSET_TYPE_ORDER.begin());
}

int compareByKey(const PositionFacts& a, const PositionFacts& b, PositionSortKey key) {
  auto compareDecimal = [](const Decimal& x, const Decimal& y) { return x.compare(y); };
  switch (key) {
    case PositionSortKey::kValueDesc:
      return compareMoney(a.value, b.value, true);
    case PositionSortKey::kValueAsc:
      return compareMoney(a.value, b.value, false);
    case PositionSortKey::kPnlDesc:
      return compareMoney(a.pnl, b.pnl, true);
    case PositionSortKey::kPnlAsc:
      return compareMoney(a.pnl, b.pnl, false);
    case PositionSortKey::kPnlPercentDesc:
      return compareOptional(a.pnlPercent, b.pnlPercent, true, compareDecimal);
    case PositionSortKey::kPnlPercentAsc:
      return compareOptional(a.pnlPercent, b.pnlPercent, false, compareDecimal);
    case PositionSortKey::kName:
      // Every pair ties here, which leaves the order to the name comparison in selectPositions.
      return 0;
    case PositionSortKey::kType: {
      int ra = typeRank(a.type);
      int rb = typeRank(b.type);
      if (ra != rb) return ra < rb ? -1 : 1;
      // Within one type the larger value comes first and rows without a value come last.
      return compareMoney(a.value, b.value, true);
    }
  }
  return 0;
}

}  // namespace

std::optional<PositionSortKey> positionSortKeyFromText(std::string_view text) {
  // The index found becomes the enumerator, so POSITION_SORT_KEYS must list its texts in the order
  // of the PositionSortKey values.
  for (std::size_t i = 0; i < POSITION_SORT_KEYS.size(); ++i) {
    if (POSITION_SORT_KEYS[i] == text) return static_cast<PositionSortKey>(i);
  }
  return std::nullopt;
}

// Total, type counts and warning count are taken over all rows before any filter applies; only
// order and visibleValue depend on the view.
PositionSelection selectPositions(const std::vector<PositionFacts>& rows, PositionSortKey key,
                                  const PositionView& view) {
  PositionSelection result;
  result.total = static_cast<int>(rows.size());
  for (const auto& row : rows) {
    auto it = std::find_if(result.typeCounts.begin(), result.typeCounts.end(),
                           [&](const TypeCount& count) { return count.type == row.type; });
    if (it == result.typeCounts.end()) {
      result.typeCounts.push_back({std::string(row.type), 1});
    } else {
      ++it->count;
    }
    if (row.hasWarning) ++result.warningCount;
  }

  // Requested types that no row has are dropped. If none remain, the empty list means no type
  // filter, so asking only for a type that is not held shows all types.
  std::vector<std::string_view> selectedTypes;
  for (const auto& type : view.types) {
    bool occurs = std::any_of(result.typeCounts.begin(), result.typeCounts.end(),
                              [&](const TypeCount& count) { return count.type == type; });
    if (occurs) selectedTypes.push_back(type);
  }
  // With no warnings among the rows the warning filter is ignored, as it would hide everything.
  bool warningsOnly = view.warningsOnly && result.warningCount > 0;

  // Keys are built once per shown row, not at each comparison, and share the index of rows; hidden
  // rows keep an empty key that the sort never reads.
  std::vector<std::string> nameKeys(rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const auto& row = rows[i];
    bool typeShown = selectedTypes.empty() || std::find(selectedTypes.begin(), selectedTypes.end(),
                                                        row.type) != selectedTypes.end();
    if (!typeShown || (warningsOnly && !row.hasWarning)) continue;
    result.order.push_back(i);
    nameKeys[i] = polishCollationKey(row.name);
  }

  // Sorts indices into rows, not the rows. Ties on the key fall back to the name, and rows equal
  // in both keep their input order.
  std::stable_sort(result.order.begin(), result.order.end(), [&](std::size_t a, std::size_t b) {
    int order = compareByKey(rows[a], rows[b], key);
    if (order != 0) return order < 0;
    return nameKeys[a] < nameKeys[b];
  });

  // The first value found starts the sum, so visibleValue stays empty, not zero, when no shown row
  // has a value.
  for (std::size_t index : result.order) {
    if (const Money* value = rows[index].value) {
      result.visibleValue = result.visibleValue ? result.visibleValue->add(*value) : *value;
    }
  }
  return result;
}

}  // namespace kwintar::domain

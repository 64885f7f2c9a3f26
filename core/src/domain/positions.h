// Filtering and ordering of the rows of the positions list by the user's view settings.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "domain/decimal.h"
#include "domain/money.h"

namespace kwintar::domain {

enum class PositionSortKey {
  kValueDesc,
  kValueAsc,
  kPnlDesc,
  kPnlAsc,
  kPnlPercentDesc,
  kPnlPercentAsc,
  kName,
  kType,
};

// Texts of the sort keys, in the order of PositionSortKey.
inline constexpr std::array<std::string_view, 8> POSITION_SORT_KEYS{
    "value-desc", "value-asc", "pnl-desc", "pnl-asc", "pnlpct-desc", "pnlpct-asc", "name", "type"};
std::optional<PositionSortKey> positionSortKeyFromText(std::string_view text);

// Asset types in the order that sorting by type follows.
inline constexpr std::array<std::string_view, 8> ASSET_TYPE_ORDER{
    "STOCK", "BOND", "ETF", "CRYPTO", "COMMODITY", "REAL_ESTATE", "LIABILITY", "CASH"};

// What the positions list shows: `types` empty shows every type.
struct PositionView {
  std::vector<std::string> types;
  bool warningsOnly = false;
};

// The fields of a positions-list row that filtering and sorting read; amounts are in PLN.
struct PositionRow {
  std::string name;
  std::string type;
  std::optional<Money> value;
  std::optional<Money> pnl;
  std::optional<Decimal> pnlPercent;
  bool hasWarning = false;
};

struct TypeCount {
  std::string type;
  int count = 0;
};

template <class Row>
struct PositionList {
  std::vector<Row> items;
  std::vector<TypeCount> typeCounts;  // In order of first appearance.
  int warningCount = 0;
  int total = 0;
  std::optional<Money> visibleValue;  // Nothing when no shown row has a value.
};

// What the filtering reads from one row, borrowed from it.
struct PositionFacts {
  std::string_view name;
  std::string_view type;
  const Money* value = nullptr;
  const Money* pnl = nullptr;
  const Decimal* pnlPercent = nullptr;
  bool hasWarning = false;
};

struct PositionSelection {
  std::vector<std::size_t> order;  // Indices of the shown rows, in display order.
  std::vector<TypeCount> typeCounts;
  int warningCount = 0;
  int total = 0;
  std::optional<Money> visibleValue;
};

// Counts types and warnings; keeps the rows of the view's types that occur (all rows when none
// occurs) and, when the view asks for it and any row has a warning, only rows with warnings;
// orders them by `key` with missing amounts last in either direction, ties by Polish name
// order and then by input order. Amounts of different currencies make it throw the Money
// mismatch error.
PositionSelection selectPositions(const std::vector<PositionFacts>& rows, PositionSortKey key,
                                  const PositionView& view);

// selectPositions over rows of any type with PositionRow's fields, returning the shown rows.
template <class Row>
PositionList<Row> filterAndSortPositions(const std::vector<Row>& rows, PositionSortKey key,
                                         const PositionView& view) {
  std::vector<PositionFacts> facts;
  facts.reserve(rows.size());
  for (const Row& row : rows) {
    facts.push_back({row.name, row.type, row.value ? &*row.value : nullptr,
                     row.pnl ? &*row.pnl : nullptr, row.pnlPercent ? &*row.pnlPercent : nullptr,
                     row.hasWarning});
  }
  PositionSelection selection = selectPositions(facts, key, view);
  PositionList<Row> list;
  list.items.reserve(selection.order.size());
  for (std::size_t index : selection.order) list.items.push_back(rows[index]);
  list.typeCounts = std::move(selection.typeCounts);
  list.warningCount = selection.warningCount;
  list.total = selection.total;
  list.visibleValue = std::move(selection.visibleValue);
  return list;
}

}  // namespace kwintar::domain

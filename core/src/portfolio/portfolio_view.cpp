// Rows, summaries and structure items of the portfolio page.
#include "portfolio/portfolio_view.h"

#include <algorithm>

#include "domain/classification.h"

namespace kwintar::portfolio {

namespace {

// The currency of every converted amount and zero fallback in buildPositionRow. The header's
// member defaults spell "PLN" themselves, so changing this constant alone would mix currencies.
constexpr std::string_view kBase = "PLN";

}  // namespace

ScopeSummary accountSummary(const ScopeValuation* valuation, const std::string& zeroCurrency,
                            const CashRow* cash, bool failed) {
  ScopeSummary summary;
  summary.positions = valuation ? valuation->totalValue : Money::zero(zeroCurrency);
  summary.pnl = valuation ? valuation->totalPnL : Money::zero(zeroCurrency);
  // Cash without a base value adds nothing: with positions of 1000 PLN and such a cash row, the
  // total stays 1000 and the flag below marks it incomplete.
  summary.total =
      cash && cash->balanceInBase ? summary.positions.add(*cash->balanceInBase) : summary.positions;
  summary.incomplete =
      (valuation && valuation->incomplete) || (cash && !cash->balanceInBase) || failed;
  return summary;
}

ScopeSummary portfolioSummary(const ScopeValuation& valuation, const Money& totalCash,
                              const std::vector<CashRow>& cashRows, bool accountFailed) {
  ScopeSummary summary;
  summary.positions = valuation.totalValue;
  summary.total = valuation.totalValue.add(totalCash);
  summary.pnl = valuation.totalPnL;
  // The cash rows are read only for this flag; their amounts are expected to be in totalCash
  // already.
  summary.incomplete = valuation.incomplete || accountFailed ||
                       std::any_of(cashRows.begin(), cashRows.end(),
                                   [](const CashRow& row) { return !row.balanceInBase; });
  return summary;
}

PositionRow buildPositionRow(const ValuedRow& p, const AssetFacts& facts, const ToBase& toBase,
                             const std::set<std::string, std::less<>>& stale) {
  PositionRow row;
  row.id = p.assetId;
  row.ticker = p.ticker;
  row.name = facts.name;
  row.type = p.type;
  row.subPortfolioId = facts.subPortfolioId;
  row.dimensions = facts.dimensions;
  row.quantity = p.quantity;
  // Without a current price, the average price's currency decides whether the row is foreign and
  // which rate it needs.
  row.currency = p.currentPrice ? p.currentPrice->getCurrency() : p.averagePrice.getCurrency();
  const bool foreign = row.currency != kBase;
  // A rate counts as known when the engine holds one; the conversion below uses the same table.
  const bool rateKnown = !foreign || toBase(Money::zero(row.currency)).has_value();

  row.originalAvgPrice = p.averagePrice;
  // An average price that cannot be converted shows as zero PLN; originalAvgPrice still holds the
  // real figure.
  row.avgPrice = toBase(p.averagePrice).value_or(Money::zero(kBase));
  row.originalCurrentPrice = p.currentPrice;
  if (p.currentPrice && rateKnown)
    row.currentPrice = foreign ? toBase(*p.currentPrice) : p.currentPrice;

  row.valueMissing = p.valueMissing;
  row.negativeQty = p.quantity.isNegative();
  // The valuation keeps the total in the price's currency; the list shows it in PLN.
  std::optional<Money> plnValue;
  // Kept apart from row.value, which turns a missing value into zero. sortValue takes this
  // optional, so an unknown value stays distinct from a real 0 PLN.
  if (!p.valueMissing && p.currentTotalValue && rateKnown) plnValue = toBase(*p.currentTotalValue);
  row.value = plnValue.value_or(Money::zero(kBase));
  if (!p.valueMissing && !row.negativeQty && rateKnown) {
    // Taken without conversion, so it must arrive in PLN. A row that passes the check but has no
    // result gets zero, while a row that fails it keeps profitLoss empty.
    row.profitLoss = p.unrealizedPnL.value_or(Money::zero(kBase));
  }
  if (rateKnown) row.profitLossPercent = p.unrealizedPnLPercentage;
  row.hasRateWarning = foreign && p.currentPrice && stale.count(row.currency) > 0;
  row.priceAsOf = p.priceAsOf;
  row.priceSource = p.priceSource;
  row.priceStale = p.priceStale;

  row.sortValue = plnValue;
  row.sortPnl = row.profitLoss;
  if (rateKnown) row.sortPnlPercent = p.unrealizedPnLPercentage;
  row.hasWarning = row.hasRateWarning || p.valueMissing || row.negativeQty || p.priceStale;
  return row;
}

PositionsList filterAndSortRows(std::vector<PositionRow> rows, domain::PositionSortKey key,
                                const domain::PositionView& view) {
  std::vector<domain::PositionFacts> facts;
  facts.reserve(rows.size());
  for (const PositionRow& row : rows) {
    // The facts hold pointers into rows, so rows must not be moved or resized until
    // selectPositions has returned.
    facts.push_back({row.name, row.type, row.sortValue ? &*row.sortValue : nullptr,
                     row.sortPnl ? &*row.sortPnl : nullptr,
                     row.sortPnlPercent ? &*row.sortPnlPercent : nullptr, row.hasWarning});
  }
  domain::PositionSelection selection = domain::selectPositions(facts, key, view);
  PositionsList list;
  list.items.reserve(selection.order.size());
  // The facts were built in row order, so each index also addresses rows. The row is moved out, so
  // an index may appear in the order only once.
  for (std::size_t index : selection.order) list.items.push_back(std::move(rows[index]));
  list.typeCounts = std::move(selection.typeCounts);
  list.warningCount = selection.warningCount;
  list.total = selection.total;
  list.visibleValue = std::move(selection.visibleValue);
  return list;
}

std::vector<StructureItem> structureItems(const std::vector<std::pair<std::string, Money>>& map,
                                          StructureSource source, const std::string& dimension,
                                          const Money& netWorth) {
  std::vector<StructureItem> items;
  // Empty for an unrecognised key; items of a kDimension source then fall through to showing their
  // raw key.
  const auto dim = domain::dimensionFromKey(dimension);
  for (const auto& [key, amount] : map) {
    StructureItem item;
    item.key = key;
    // Tested before the source, so this label is never looked up as an asset type or dimension
    // value.
    if (key == domain::UNASSIGNED_LABEL) {
      item.label = key;
    } else if (source == StructureSource::kType) {
      item.label = std::string(domain::assetTypeLabel(key).value_or(key));
    } else if (source == StructureSource::kDimension && dim) {
      item.label = domain::dimensionLabel(*dim, key);
    } else {
      item.label = key;
    }
    item.amount = amount;
    // Plain decimals are divided, with no currency check, so the map and the net worth must share
    // a currency. 250 of 1000 gives 25.
    item.percentage =
        netWorth.isZero() ? Decimal() : amount.getAmount() / netWorth.getAmount() * Decimal(100);
    items.push_back(std::move(item));
  }
  std::stable_sort(items.begin(), items.end(), [](const StructureItem& a, const StructureItem& b) {
    const bool aLast = a.key == domain::UNASSIGNED_LABEL;
    const bool bLast = b.key == domain::UNASSIGNED_LABEL;
    // Exactly one of the two is unassigned here, and a goes first only when b is that one. Amounts
    // of 900 unassigned, 100 and 300 come out as 300, 100, 900.
    if (aLast != bLast) return bLast;
    // Two unassigned items must compare as equal, since the sort needs a strict ordering.
    if (aLast) return false;
    return a.amount.getAmount().compare(b.amount.getAmount()) > 0;
  });
  return items;
}

// A map without entries also counts as empty, and amounts are ignored: a lone unassigned entry of
// 5000 PLN still gives true.
bool isEmptyClassification(const std::vector<std::pair<std::string, Money>>& map) {
  return std::all_of(map.begin(), map.end(),
                     [](const auto& entry) { return entry.first == domain::UNASSIGNED_LABEL; });
}

}  // namespace kwintar::portfolio

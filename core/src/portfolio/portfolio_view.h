// What the portfolio page shows of a valuation: positions-list rows, the summaries of the whole
// portfolio and of one account, and the items of the structure view. Amounts stay decimal.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "domain/decimal.h"
#include "domain/money.h"
#include "domain/positions.h"

namespace kwintar::portfolio {

using domain::Decimal;
using domain::Money;

// One valued position as the net worth delivered it.
struct ValuedRow {
  std::string assetId;
  std::string ticker;
  std::string type;
  Decimal quantity;
  Money averagePrice = Money::zero("PLN");
  std::optional<Money> currentPrice;
  std::optional<Money> currentTotalValue;
  std::optional<Money> unrealizedPnL;
  std::optional<Decimal> unrealizedPnLPercentage;
  std::optional<std::string> valueMissing;  // "NO_PRICE" or "NO_RATE"
  std::optional<std::string> priceAsOf;
  std::optional<std::string> priceSource;
  bool priceStale = false;
};

struct ScopeValuation {
  std::vector<ValuedRow> positions;
  Money totalValue = Money::zero("PLN");
  Money totalPnL = Money::zero("PLN");
  bool incomplete = false;
  std::string currency = "PLN";
};

struct CashRow {
  std::string accountId;
  Money balance = Money::zero("PLN");
  std::optional<Money> balanceInBase;
};

struct ScopeSummary {
  Money positions = Money::zero("PLN");
  Money total = Money::zero("PLN");
  Money pnl = Money::zero("PLN");
  bool incomplete = false;
};

// One account: its valuation (null when it has none, so zero in `zeroCurrency`), its cash row
// (null when none) and whether its valuation failed. Amounts of different currencies throw
// Money's mismatch error.
ScopeSummary accountSummary(const ScopeValuation* valuation, const std::string& zeroCurrency,
                            const CashRow* cash, bool failed);
// The whole portfolio: positions plus the total cash; incomplete when the valuation is, when
// any cash row has no base value or when some account could not be valued.
ScopeSummary portfolioSummary(const ScopeValuation& valuation, const Money& totalCash,
                              const std::vector<CashRow>& cashRows, bool accountFailed = false);

// What the page knows of an asset beyond its valuation.
struct AssetFacts {
  std::string name;
  std::optional<std::string> subPortfolioId;
  std::vector<std::pair<std::string, std::string>> dimensions;  // key, label; set ones only
};

// A row of the positions list; amounts are in PLN unless named original.
struct PositionRow {
  std::string id;
  std::string ticker;
  std::string name;
  std::string type;
  std::optional<std::string> subPortfolioId;
  std::vector<std::pair<std::string, std::string>> dimensions;
  Decimal quantity;
  Money avgPrice = Money::zero("PLN");
  Money originalAvgPrice = Money::zero("PLN");
  std::optional<Money> currentPrice;
  std::optional<Money> originalCurrentPrice;
  std::string currency;
  Money value = Money::zero("PLN");
  std::optional<Money> profitLoss;
  std::optional<Decimal> profitLossPercent;
  bool hasRateWarning = false;
  std::optional<std::string> valueMissing;
  bool negativeQty = false;
  std::optional<std::string> priceAsOf;
  std::optional<std::string> priceSource;
  bool priceStale = false;
  // Keys of filtering and sorting.
  std::optional<Money> sortValue;
  std::optional<Money> sortPnl;
  std::optional<Decimal> sortPnlPercent;
  bool hasWarning = false;
};

// Converts an amount to PLN, or nothing when no rate is known for its currency.
using ToBase = std::function<std::optional<Money>(const Money&)>;

// The row of one valued position. `stale` holds the currencies whose rate is stale.
PositionRow buildPositionRow(const ValuedRow& position, const AssetFacts& facts,
                             const ToBase& toBase, const std::set<std::string, std::less<>>& stale);

struct PositionsList {
  std::vector<PositionRow> items;
  std::vector<domain::TypeCount> typeCounts;
  int warningCount = 0;
  int total = 0;
  std::optional<Money> visibleValue;
};

PositionsList filterAndSortRows(std::vector<PositionRow> rows, domain::PositionSortKey key,
                                const domain::PositionView& view);

// One item of the structure view.
struct StructureItem {
  std::string key;
  std::string label;
  Money amount = Money::zero("PLN");
  Decimal percentage;
};

// What the structure view groups by: asset type, listing currency or a classification key.
enum class StructureSource { kType, kCurrency, kDimension };

// Items of a source map: "Nieprzypisane" last, the others by amount, largest first (ties keep
// the map's order); percentage = amount / net worth x 100, zero when the net worth is zero.
std::vector<StructureItem> structureItems(const std::vector<std::pair<std::string, Money>>& map,
                                          StructureSource source, const std::string& dimension,
                                          const Money& netWorth);
// A classification map is empty when it holds no key other than "Nieprzypisane".
bool isEmptyClassification(const std::vector<std::pair<std::string, Money>>& map);

}  // namespace kwintar::portfolio

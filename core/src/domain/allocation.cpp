// Allocations of a net-worth breakdown by asset type, classification dimension and currency.
#include "domain/allocation.h"

#include <algorithm>

#include "domain/classification.h"
#include "domain/text_fold.h"

namespace kwintar::domain {

namespace {

// Splits the value of a net-worth breakdown by asset type, by classification dimension and by
// currency. Each calculation builds a fresh record and brings amounts to the base currency before
// adding them, so the sums under one key never mix currencies. Amounts are added through addTo,
// which lets entry find the key's slot or append a zero one, so keys stay in order of first
// appearance. The currency split also compares its sum with the reported net worth, but a mismatch
// only produces a warning.
Money& entry(MoneyRecord& record, std::string_view key, std::string_view currency) {
  const auto it = std::find_if(record.begin(), record.end(),
                               [&](const auto& pair) { return pair.first == key; });
  if (it != record.end()) return it->second;
  record.emplace_back(std::string(key), Money::zero(currency));
  return record.back().second;
}

void addTo(MoneyRecord& record, std::string_view key, const Money& amount) {
  // The reference points into the vector, so it must be used before anything else is appended: a
  // reallocation would leave it dangling.
  Money& slot = entry(record, key, amount.getCurrency());
  slot = slot.add(amount);
}

}  // namespace

MoneyRecord AllocationEngine::calculateAssetAllocation(const NetWorthBreakdown& breakdown) const {
  MoneyRecord result;
  for (const ValuedPosition& position : breakdown.assetValuation.positions) {
    // A position without a current value still adds zero, so its asset type appears in the result.
    const Money value = position.currentTotalValue
                            ? convertToBaseCurrency(*position.currentTotalValue)
                            : Money::zero(getBaseCurrency());
    addTo(result, position.asset.type, value);
  }
  // The accounts' cash replaces whatever positions of type CASH summed to.
  entry(result, "CASH", getBaseCurrency()) = convertToBaseCurrency(breakdown.totalCash);
  return result;
}

DimensionRecord AllocationEngine::calculateDimensionAllocation(
    const std::vector<ValuedPosition>& positions) const {
  DimensionRecord result;
  // All keys are seeded first, so a dimension appears even without positions, and result[i] below
  // lines up with DIMENSION_KEYS[i].
  for (std::string_view key : DIMENSION_KEYS) result.emplace_back(std::string(key), MoneyRecord{});
  for (const ValuedPosition& position : positions) {
    if (!position.currentTotalValue) continue;
    const Money value = convertToBaseCurrency(*position.currentTotalValue);
    for (std::size_t i = 0; i < DIMENSION_KEYS.size(); ++i) {
      // The dereference needs no check because the key comes from the very table that
      // dimensionFromKey searches.
      const Dimension dimension = *dimensionFromKey(DIMENSION_KEYS[i]);
      const auto code = parseDimension(dimension, position.asset.dimensions[i].value_or(""));
      addTo(result[i].second, code ? std::string_view(*code) : UNASSIGNED_LABEL, value);
    }
  }
  return result;
}

// With base PLN, 1000 PLN of cash, a 300 PLN loan and a position worth 500 PLN but priced in USD
// give PLN 700 and USD 500: keys are original currencies, amounts are in the base currency.
MoneyRecord AllocationEngine::calculateCurrencyAllocation(
    const NetWorthBreakdown& breakdown) const {
  MoneyRecord result;
  for (const AllocationCashBalance& cash : breakdown.cashBreakdown) {
    addTo(result, cash.currency, convertToBaseCurrency(cash.balance));
  }
  for (const AllocationLiability& liability : breakdown.liabilityBreakdown) {
    const Money value = convertToBaseCurrency(liability.currentBalance);
    addTo(result, liability.currency, Money(value.getAmount().negated(), value.getCurrency()));
  }
  for (const AllocationManualLiability& liability : breakdown.manualLiabilityPositions) {
    const Money value = convertToBaseCurrency(liability.currentValue);
    // Stored metadata may write the code in lower case; it belongs under the same code as the rest.
    const std::string currency = liability.asset.currency ? toUpperText(*liability.asset.currency)
                                                          : std::string(getBaseCurrency());
    addTo(result, currency, Money(value.getAmount().negated(), value.getCurrency()));
  }
  for (const ValuedPosition& position : breakdown.assetValuation.positions) {
    std::string currency;
    // The quote's currency wins over the purchase currency: a position bought in EUR and now
    // priced in USD counts under USD.
    if (position.currentPrice) {
      currency = position.currentPrice->getCurrency();
    } else {
      // Every position carries an average price, so the metadata never decides here.
      currency = position.averagePrice.getCurrency();
    }
    const Money value = position.currentTotalValue
                            ? convertToBaseCurrency(*position.currentTotalValue)
                            : Money::zero(getBaseCurrency());
    addTo(result, currency, value);
  }

  Decimal sum;
  for (const auto& [currency, amount] : result) sum = sum + amount.getAmount();
  const Money netWorth = convertToBaseCurrency(breakdown.totalNetWorth);
  const Decimal difference = (sum - netWorth.getAmount()).abs();
  // A difference of exactly 0.01 still passes, and the result is returned unchanged either way.
  if (difference > Decimal::fromString("0.01")) {
    warn("Currency allocation validation warning: sum " + sum.toString() + ", net worth " +
         netWorth.getAmount().toString() + ", difference " + difference.toString());
  }
  return result;
}

}  // namespace kwintar::domain

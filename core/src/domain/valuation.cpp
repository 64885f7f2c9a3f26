// Average-cost positions, their valuation in the base currency, and the exchange-rate table.
#include "domain/valuation.h"

#include <algorithm>
#include <unordered_map>

namespace kwintar::domain {

namespace {

// Values a portfolio by average cost: transactions are grouped by asset, replayed in date order
// into a quantity and an average price, then priced and summed in the base currency.
// calculatePortfolioValuation drives these steps and takes prices and bond values as arguments,
// while exchange rates come from the table that setExchangeRate fills, so rates have to be set
// beforehand. A position that cannot be priced or converted is still listed, with the reason, but
// stays out of the totals. Groups and intermediate lists hold pointers to the caller's
// transactions, which must outlive them.
std::string upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

// Other types are dropped during grouping, so an asset that has only dividends, for example,
// yields no position.
bool isHoldingsType(std::string_view type) {
  return type == "BUY" || type == "SELL" || type == "PRICE_ADJUSTMENT";
}

const Decimal kHundred(100);

}  // namespace

std::string_view valueMissingName(ValueMissing reason) {
  return reason == ValueMissing::kNoPrice ? "NO_PRICE" : "NO_RATE";
}

// Codes are upper-cased here and in the rate keys, so lookups do not depend on the caller's letter
// case.
ValuationEngine::ValuationEngine(std::string_view baseCurrency, WarningSink warn)
    : baseCurrency_(upper(baseCurrency)), warn_(std::move(warn)) {}

void ValuationEngine::warn(const std::string& message) const {
  if (warn_) warn_(message);
}

std::string ValuationEngine::getExchangeRateKey(std::string_view from, std::string_view to) {
  return upper(from) + "-" + upper(to);
}

// A later call for the same pair replaces the rate. Direction matters: a rate from USD to PLN does
// not answer a lookup from PLN to USD.
void ValuationEngine::setExchangeRate(std::string_view from, std::string_view to, double rate,
                                      std::int64_t timestamp) {
  exchangeRates_[getExchangeRateKey(from, to)] =
      ExchangeRate{upper(from), upper(to), rate, timestamp};
}

std::optional<double> ValuationEngine::getExchangeRate(std::string_view from,
                                                       std::string_view to) const {
  const auto it = exchangeRates_.find(getExchangeRateKey(from, to));
  if (it == exchangeRates_.end()) return std::nullopt;
  return it->second.rate;
}

// A missing rate gives zero and a warning instead of an error. The portfolio valuation checks the
// rate of a position's value beforehand, so there this fallback can concern only the cost.
Money ValuationEngine::convertToBaseCurrency(const Money& m) const {
  if (m.getCurrency() == baseCurrency_) return m;
  const auto rate = getExchangeRate(m.getCurrency(), baseCurrency_);
  if (!rate) {
    warn("[ValuationEngine] No exchange rate available from " + m.getCurrency() + " to " +
         baseCurrency_ + ". Asset will show 0 " + baseCurrency_ + ".");
    return Money::zero(baseCurrency_);
  }
  return m.convertTo(baseCurrency_, *rate);
}

TransactionGroups ValuationEngine::groupTransactionsByAsset(
    const std::vector<ValuationTransaction>& txs) {
  std::vector<const ValuationTransaction*> pointers;
  pointers.reserve(txs.size());
  for (const ValuationTransaction& tx : txs) pointers.push_back(&tx);
  return groupTransactionsByAsset(pointers);
}

TransactionGroups ValuationEngine::groupTransactionsByAsset(
    const std::vector<const ValuationTransaction*>& txs) {
  TransactionGroups groups;
  // Maps an asset id to its place in `groups`, which keeps the groups in order of first
  // appearance; iterating over the hash map would not.
  std::unordered_map<std::string, std::size_t> index;
  for (const ValuationTransaction* tx : txs) {
    if (!isHoldingsType(tx->type)) continue;
    // The current size is the index the new group will get; for an id already seen, try_emplace
    // leaves the stored index alone.
    const auto [it, added] = index.try_emplace(tx->assetId, groups.size());
    if (added) groups.emplace_back(tx->assetId, std::vector<const ValuationTransaction*>{});
    groups[it->second].second.push_back(tx);
  }
  return groups;
}

Position ValuationEngine::calculatePosition(
    const ValuationAsset& asset, const std::vector<const ValuationTransaction*>& txs) const {
  std::vector<const ValuationTransaction*> sorted = txs;
  // The sort must be stable: a purchase and a sale with equal dates keep their input order, and
  // swapping them can change the average cost.
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const auto* a, const auto* b) { return a->date < b->date; });

  std::string costCurrency = baseCurrency_;
  if (!sorted.empty()) {
    const std::string& first = sorted.front()->currency;
    // The earliest transaction fixes the cost currency, expressed in its major unit where one
    // exists. Purchases in another currency then fail below instead of being mixed in.
    costCurrency = majorCurrencyOf(first).value_or(first);
  }

  // The cost is kept as a bare amount in the cost currency: a Money per transaction costs
  // allocations that dominate large portfolios. Money is built only to raise its errors.
  const Money zeroCost = Money::zero(costCurrency);
  const std::string& currency = zeroCost.getCurrency();
  Decimal quantity;
  // Kept apart from `quantity` because a PRICE_ADJUSTMENT changes the units held but not the units
  // that the cost was paid for, leaving the average price as it was.
  Decimal costQuantity;
  Decimal cost;
  for (const ValuationTransaction* tx : sorted) {
    if (tx->type == "BUY") {
      quantity = quantity + tx->quantity;
      costQuantity = costQuantity + tx->quantity;
      // The fee is added before the conversion to the major unit, so it is read in the
      // transaction's own currency and becomes part of the cost.
      const MajorAmount spent = toMajorUnit(tx->quantity * tx->price + tx->fee, tx->currency);
      if (spent.currency != currency || !spent.amount.isFinite()) {
        Money(cost, currency).add(Money(spent.amount, spent.currency));
      }
      cost = cost + spent.amount;
    } else if (tx->type == "SELL") {
      quantity = quantity - tx->quantity;
      // After a sale beyond the cost quantity it stays negative and later sales keep the cost.
      if (costQuantity.isPositive()) {
        // The cost must shrink before costQuantity does, since the average comes from the old
        // quantity. Buying 10 at 100 with fee 10 costs 1010; selling 4 removes 4 × 101 and leaves
        // 606 for 6 units.
        cost = cost - cost / costQuantity * tx->quantity;
        costQuantity = costQuantity - tx->quantity;
      }
    } else if (tx->type == "PRICE_ADJUSTMENT") {
      quantity = quantity + tx->quantity;
    }
    if (!cost.isFinite()) static_cast<void>(Money(cost, currency));  // throws its error
  }

  // With no cost quantity left there is nothing to divide by, so the average price is zero.
  Money averagePrice =
      costQuantity.isZero() ? zeroCost : Money(cost, currency).divide(costQuantity);
  return Position{asset, quantity, averagePrice};
}

PortfolioValuation ValuationEngine::calculatePortfolioValuation(
    const std::vector<ValuationTransaction>& txs, const std::vector<ValuationAsset>& assets,
    const PriceMap& prices, const BondValueMap& bondValues, std::int64_t now) const {
  std::vector<const ValuationTransaction*> pointers;
  pointers.reserve(txs.size());
  for (const ValuationTransaction& tx : txs) pointers.push_back(&tx);
  return calculatePortfolioValuation(pointers, assets, prices, bondValues, now);
}

PortfolioValuation ValuationEngine::calculatePortfolioValuation(
    const std::vector<const ValuationTransaction*>& txs, const std::vector<ValuationAsset>& assets,
    const PriceMap& prices, const BondValueMap& bondValues, std::int64_t now) const {
  // The keys borrow the ids inside `assets`. When an id occurs twice, the first asset is kept.
  std::unordered_map<std::string_view, const ValuationAsset*> assetsById;
  for (const ValuationAsset& asset : assets) assetsById.try_emplace(asset.id, &asset);

  PortfolioValuation result;
  result.totalValue = Money::zero(baseCurrency_);
  result.totalCost = Money::zero(baseCurrency_);
  result.totalPnL = Money::zero(baseCurrency_);

  for (const auto& [assetId, group] : groupTransactionsByAsset(txs)) {
    const auto found = assetsById.find(assetId);
    // A group without a matching asset adds no position and leaves the totals untouched.
    if (found == assetsById.end()) continue;
    Position position = calculatePosition(*found->second, group);

    ValuedPosition valued;
    valued.asset = std::move(position.asset);
    valued.quantity = position.quantity;
    valued.averagePrice = position.averagePrice;

    // A bond value takes precedence over a ticker price. It is a total, so the unit price is
    // derived from it, except at quantity zero, where the total itself is used to avoid dividing
    // by zero.
    if (const auto bond = bondValues.find(assetId); bond != bondValues.end()) {
      valued.currentTotalValue = bond->second;
      valued.currentPrice =
          valued.quantity.isZero() ? bond->second : bond->second.divide(valued.quantity);
    } else if (const auto price = prices.find(valued.asset.ticker); price != prices.end()) {
      valued.currentPrice = price->second;
      valued.currentTotalValue = price->second.multiply(valued.quantity);
    }

    if (!valued.currentTotalValue) {
      valued.valueMissing = ValueMissing::kNoPrice;
    } else if (valued.currentTotalValue->getCurrency() != baseCurrency_ &&
               !getExchangeRate(valued.currentTotalValue->getCurrency(), baseCurrency_)) {
      valued.valueMissing = ValueMissing::kNoRate;
    }

    if (valued.valueMissing) {
      // A closed position adds nothing, so its missing price or rate does not make the result
      // incomplete.
      if (!valued.quantity.isZero()) result.incomplete = true;
    } else {
      const Money baseValue = convertToBaseCurrency(*valued.currentTotalValue);
      result.totalValue = result.totalValue.add(baseValue);
      // A short position has a value but no cost basis to measure a gain against.
      if (!valued.quantity.isNegative()) {
        // Uses the full quantity, including adjustments. At average 101, 6 units cost 606; valued
        // at 720 they gain 114, about 18.81 percent.
        const Money cost = convertToBaseCurrency(valued.averagePrice.multiply(valued.quantity));
        const Money pnl = baseValue.subtract(cost);
        valued.unrealizedPnL = pnl;
        if (!cost.isZero()) {
          // Dividing by the absolute cost keeps the sign of the percentage equal to the sign of
          // the gain.
          valued.unrealizedPnLPercentage = pnl.getAmount() / cost.getAmount().abs() * kHundred;
        }
        result.totalCost = result.totalCost.add(cost);
        result.totalPnL = result.totalPnL.add(pnl);
      }
    }
    result.positions.push_back(std::move(valued));
  }

  // The overall percentage comes from the summed amounts, so larger positions weigh more; with
  // zero total cost it stays unset.
  if (!result.totalCost.isZero()) {
    result.totalPnLPercentage =
        result.totalPnL.getAmount() / result.totalCost.getAmount().abs() * kHundred;
  }
  result.currency = baseCurrency_;
  result.timestamp = now;
  return result;
}

}  // namespace kwintar::domain

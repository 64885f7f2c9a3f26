// Building the engine's input parts from the breakdown.
#include "rebalancing/input.h"

#include <algorithm>

namespace kwintar::rebalancing {

namespace {

// The PLN price of a price in any currency, with the native price noted when it is not PLN;
// nothing when the engine has no rate for it.
bool priceInPln(const domain::ValuationEngine& engine, const std::string& ticker,
                const Decimal& amount, const std::string& code, InputParts& parts) {
  // The code may name a minor unit, so amount and code are brought to the major unit first; the
  // PLN test and the rate lookup both need the major code.
  const domain::MajorAmount major = domain::toMajorUnit(amount, code);
  if (major.currency == "PLN") {
    parts.prices.insert_or_assign(ticker, Money(major.amount, "PLN"));
    return true;
  }
  const std::optional<double> rate = engine.getExchangeRate(major.currency, "PLN");
  // A zero rate counts as no rate. Neither map has been touched at this point, so the ticker stays
  // unpriced and a later source can still fill it.
  if (!rate || *rate == 0) return false;
  const Money native(major.amount, major.currency);
  parts.prices.insert_or_assign(ticker, native.convertTo("PLN", *rate));
  parts.nativePrices.insert_or_assign(ticker, native);
  return true;
}

}  // namespace

InputParts buildRebalancingInput(const domain::NetWorthResult& breakdown,
                                 const domain::ValuationEngine& engine,
                                 const std::vector<domain::AccountRow>& accounts,
                                 const std::map<std::string, std::string, std::less<>>& assetTypes,
                                 const std::set<std::string, std::less<>>& targetTickers,
                                 const std::vector<domain::TransactionRow>& transactions,
                                 const std::vector<CachedPriceRow>& cache, const std::string& today,
                                 domain::LocalDateOf localDate) {
  InputParts parts;
  std::map<std::string, std::string, std::less<>> accountTypes;
  for (const domain::AccountRow& a : accounts) {
    if (isRebalancingAccountType(a.type)) accountTypes.emplace(a.id, a.type);
  }

  for (const domain::ValuedPosition& p : breakdown.assetValuation.positions) {
    // The first position that gets a price for a ticker wins. If the conversion fails, nothing is
    // stored, and another position or the cache row may supply the price.
    if (!p.currentPrice || parts.prices.contains(p.asset.ticker)) continue;
    priceInPln(engine, p.asset.ticker, p.currentPrice->getAmount(), p.currentPrice->getCurrency(),
               parts);
  }

  std::map<std::string, const CachedPriceRow*, std::less<>> cached;
  // Pointers into `cache`, not copies; when a ticker repeats, its last row is the one kept.
  for (const CachedPriceRow& row : cache) cached.insert_or_assign(row.ticker, &row);
  for (const std::string& ticker : targetTickers) {
    // A target that is a bare bond type, such as "EDO", takes no price from the cache and is
    // reported neither as unpriced nor as outdated.
    if (isBondType(ticker) || parts.prices.contains(ticker)) continue;
    const auto row = cached.find(ticker);
    if (row == cached.end() ||
        !priceInPln(engine, ticker, row->second->price, row->second->currency, parts)) {
      parts.unpriced.push_back(ticker);
      continue;
    }
    // An outdated ticker keeps its price. Only prices taken from the cache reach this test, not
    // those set by positions above.
    if (localDate(row->second->timestamp) != today) parts.outdated.push_back(ticker);
  }
  for (const auto& [ticker, price] : parts.prices) {
    if (const auto row = cached.find(ticker); row != cached.end()) {
      parts.priceTimestamps.emplace(ticker, row->second->timestamp);
    }
  }

  const HoldingRows byHolding(transactions, localDate);

  std::set<std::string, std::less<>> pairs;
  for (const domain::InventoryEntry& entry : breakdown.inventory) {
    const auto type = assetTypes.find(entry.assetId);
    // An asset missing from `assetTypes` is kept; only a known liability is left out.
    if (type != assetTypes.end() && type->second == "LIABILITY") continue;
    Decimal bondUnits;
    Money bondValue = Money::zero("PLN");
    const bool counted = targetTickers.contains(strategyTickerOf(entry.ticker));
    for (const domain::InventoryRow& part : entry.breakdown) {
      const auto accountType = accountTypes.find(part.accountId);
      if (accountType == accountTypes.end() || !part.quantity.isPositive()) continue;
      parts.holdings.push_back({part.accountId, entry.ticker, part.quantity});
      // Summed before the REGULAR check, so bonds on the other accepted account types also weigh
      // in the average price below.
      if (part.bond) {
        bondUnits = bondUnits + part.quantity;
        bondValue = bondValue.add(part.bond->netValue);
      }
      if (accountType->second != "REGULAR") continue;
      const std::string key = availabilityKey(part.accountId, entry.ticker);
      if (part.bond) {
        // The breakdown is const, so a copy is sorted; lots bought on the same date keep their
        // order.
        std::vector<domain::BondLotValue> lots = part.bond->lots;
        std::stable_sort(lots.begin(), lots.end(), [](const auto& a, const auto& b) {
          return a.lot.purchaseDate < b.lot.purchaseDate;
        });
        std::vector<BondLotEntry>& out = parts.bondLots[key];
        for (const domain::BondLotValue& lot : lots) {
          out.push_back({lot.lot.quantity, lot.netValue, lot.fee});
        }
      }
      CostLots lots = byHolding.costLotsOf(part.accountId, entry.assetId);
      if (counted) {
        for (const CostLot& lot : lots.lots) {
          if (!lot.unitCost || lot.unitCost->getCurrency() == "PLN") continue;
          // A foreign lot needs two rates: one for its purchase date and one for today. A USD lot
          // of 2026-11-15 adds "USD|2026-11-15" and "USD|" plus today.
          pairs.insert(lot.unitCost->getCurrency() + "|" + lot.date);
          pairs.insert(lot.unitCost->getCurrency() + "|" + today);
        }
        if (const auto native = parts.nativePrices.find(entry.ticker);
            native != parts.nativePrices.end()) {
          pairs.insert(native->second.getCurrency() + "|" + today);
        }
      }
      // The lots are moved away here, so this must follow the loop that reads them.
      parts.costLots.insert_or_assign(key, std::move(lots));
    }
    // One price per bond ticker, averaged over accounts: 10 units worth 1100 PLN and 30 worth 3500
    // give 4600 / 40 = 115. It replaces any price set earlier, so the native price and timestamp
    // of that earlier one are dropped with it.
    if (bondUnits.isPositive()) {
      parts.prices.insert_or_assign(entry.ticker, bondValue.divide(bondUnits));
      parts.nativePrices.erase(entry.ticker);
      parts.priceTimestamps.erase(entry.ticker);
    }
  }
  std::sort(parts.holdings.begin(), parts.holdings.end(), [](const Holding& a, const Holding& b) {
    return a.accountId != b.accountId ? a.accountId < b.accountId : a.ticker < b.ticker;
  });
  parts.fxPairs.assign(pairs.begin(), pairs.end());
  return parts;
}

}  // namespace kwintar::rebalancing

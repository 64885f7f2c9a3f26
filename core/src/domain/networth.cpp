// The net-worth engine: scope, prices, bond lots, inventory, cash, liabilities and totals.
#include "domain/networth.h"

#include <algorithm>
#include <set>
#include <unordered_map>

#include "domain/calendar.h"

namespace kwintar::domain {

namespace {

// Computes net worth from accounts, assets, transactions and prices that the caller supplies.
// priceRequests names the tickers to fetch and calculateNetWorth takes the answers; both start
// from scopeAssets, so they agree on which assets count. Bonds are valued from their lots before
// anything else that needs them, because the inventory, the whole valuation and the per-account
// valuations all read those values; liabilities, cash and the totals follow. Quantities come only
// from BUY, SELL and PRICE_ADJUSTMENT rows, while cash is worked out from the full transaction
// list with its own scope test.
bool isHoldingsType(std::string_view type) {
  return type == "BUY" || type == "SELL" || type == "PRICE_ADJUSTMENT";
}

// Changes ASCII letters only, so other bytes pass through and the length stays the same.
std::string upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

std::string utcDate(std::int64_t ms) { return formatCalendarDate(civilFromEpochMs(ms)); }

// A missing fee counts as zero.
ValuationTransaction valuationTransaction(const TransactionRow& t) {
  return ValuationTransaction{
      t.assetId, t.type, t.date, t.quantity, t.price, t.fee.value_or(Decimal()), t.currency};
}

// The parts of a calculation that the price requests share with it.
struct ScopedAssets {
  PortfolioScope scope;
  std::vector<const TransactionRow*> transactions;  // in scope, input order
  // The asset pointers in these lists lead into the caller's asset vector, which must stay alive
  // and unchanged while this struct is in use.
  std::vector<const NetWorthAsset*> nonLiability;   // in scope, asset order
  std::vector<const NetWorthAsset*> liability;      // in scope, asset order
  std::vector<const NetWorthAsset*> held;           // non-liability with an in-scope transaction
};

ScopedAssets scopeAssets(const std::vector<AccountRow>& accounts,
                         const std::vector<NetWorthAsset>& assets,
                         const std::vector<TransactionRow>& transactions,
                         const std::optional<std::string>& subPortfolioId) {
  std::vector<ScopeAsset> scopeRows;
  scopeRows.reserve(assets.size());
  for (const NetWorthAsset& asset : assets) scopeRows.push_back(asset.scope());
  ScopedAssets out;
  out.scope = resolveScope(accounts, scopeRows, transactions, subPortfolioId, out.transactions);

  std::unordered_map<std::string_view, const NetWorthAsset*> byId;
  // With a duplicate id the first asset wins, since try_emplace leaves an existing entry alone.
  for (const NetWorthAsset& asset : assets) byId.try_emplace(asset.valuation.id, &asset);
  std::set<std::string_view> traded;
  // A transaction of any type counts here, so an asset with nothing but INTEREST rows in scope is
  // still held.
  for (const TransactionRow* t : out.transactions) traded.insert(t->assetId);
  for (const ScopeAsset& row : out.scope.inScopeAssets) {
    // The scope rows were built from these same assets, so at() expects to find the id and throws
    // if the scope ever returns another one.
    const NetWorthAsset* asset = byId.at(row.id);
    if (asset->valuation.type == "LIABILITY") {
      out.liability.push_back(asset);
    } else {
      out.nonLiability.push_back(asset);
      // An asset without in-scope transactions stays in nonLiability but is neither priced nor
      // requested.
      if (traded.contains(asset->valuation.id)) out.held.push_back(asset);
    }
  }
  return out;
}

// A manual asset is left out even when its ticker has the bond form; its value comes from its
// manual close.
bool isValuedBond(const NetWorthAsset& asset) {
  return !asset.isManual && isValuedBondTicker(asset.valuation.ticker);
}

const Decimal kCent = Decimal::fromString("0.01");

bool withinCent(const Money& a, const Money& b) {
  return (a.getAmount() - b.getAmount()).abs() <= kCent;
}

}  // namespace

// Accepts one of five prefixes in either letter case followed by four digits: "edo0834" passes,
// "EDO834" fails on length. The length test also keeps substr and the digit scan inside the text.
// Whether the digits make sense as a series is not checked.
bool isValuedBondTicker(std::string_view ticker) {
  if (ticker.size() != 7) return false;
  const std::string prefix = upper(ticker.substr(0, 3));
  if (prefix != "EDO" && prefix != "COI" && prefix != "TOS" && prefix != "ROS" && prefix != "ROD") {
    return false;
  }
  return std::all_of(ticker.begin() + 3, ticker.end(), [](char c) { return c >= '0' && c <= '9'; });
}

NetWorthBreakdown NetWorthResult::allocationView() const {
  NetWorthBreakdown view;
  view.assetValuation = assetValuation;
  view.totalCash = totalCash;
  view.totalNetWorth = totalNetWorth;
  // Entries keep the balance in the account's own currency, unlike totalCash, which is in the base
  // currency.
  for (const CashBalance& cash : cashBreakdown)
    view.cashBreakdown.push_back({cash.balance, cash.currency});
  for (const LiabilityPosition& l : liabilityBreakdown) {
    view.liabilityBreakdown.push_back({l.currentBalance, l.currency});
  }
  for (const ManualLiabilityPosition& l : manualLiabilityPositions) {
    view.manualLiabilityPositions.push_back({l.asset.valuation, l.currentValue});
  }
  return view;
}

void NetWorthEngine::updateFXRate(std::string_view currency, const Decimal& rate,
                                  std::int64_t timestamp) {
  // The rate is stored as a double, so digits beyond double precision are lost at this point.
  setExchangeRate(currency, getBaseCurrency(), rate.toDouble(), timestamp);
}

std::vector<std::string> NetWorthEngine::priceRequests(
    const std::vector<AccountRow>& accounts, const std::vector<NetWorthAsset>& assets,
    const std::vector<TransactionRow>& transactions,
    const std::optional<std::string>& subPortfolioId) const {
  const ScopedAssets scoped = scopeAssets(accounts, assets, transactions, subPortfolioId);
  std::vector<std::string> tickers;
  std::set<std::string, std::less<>> seen;
  const auto add = [&](const NetWorthAsset* asset) {
    if (asset->isManual) return;
    // insert reports true only for a ticker not seen before, so two assets that share a ticker
    // lead to one request at the position of the first.
    if (seen.insert(asset->valuation.ticker).second) tickers.push_back(asset->valuation.ticker);
  };
  for (const NetWorthAsset* asset : scoped.held) {
    // Valued bonds get their value from lots and series terms, so no market price is asked for.
    if (!isValuedBond(*asset)) add(asset);
  }
  // Liability assets are requested even without a transaction, because calculateNetWorth prices
  // all those in scope.
  for (const NetWorthAsset* asset : scoped.liability) add(asset);
  return tickers;
}

// Settles one price per ticker from the market answer or the manual close, and leaves the ticker
// out of the map when neither can be used. Prices stay in their own currency; callers convert
// after multiplying.
PriceMap NetWorthEngine::getCurrentMarketPrices(const std::vector<const NetWorthAsset*>& assets,
                                                const ManualCloses& manualCloses,
                                                const PriceAnswers& answers,
                                                PriceOrigins* origins) const {
  PriceMap prices;
  for (const NetWorthAsset* asset : assets) {
    const std::string& ticker = asset->valuation.ticker;
    const auto manual = manualCloses.find(ticker);
    // Returns false when there is no manual close, which lets the fallback branches below warn
    // only if nothing else was found.
    const auto useManual = [&]() {
      if (manual == manualCloses.end()) return false;
      prices.insert_or_assign(ticker, manual->second.close);
      if (origins)
        origins->insert_or_assign(ticker, PriceOrigin{manual->second.date, "manual", false});
      return true;
    };
    // Market answers are not consulted for a manual asset, and a missing manual close gives no
    // warning: the asset is simply left unpriced.
    if (asset->isManual) {
      useManual();
      continue;
    }
    const auto answer = answers.find(ticker);
    // A zero price or one without a currency is handled like no answer, so a holding is not valued
    // at nothing because of an empty quote.
    if (answer == answers.end() || answer->second.kind == PriceAnswer::Kind::kNone ||
        (answer->second.kind == PriceAnswer::Kind::kPrice &&
         (answer->second.price.isZero() || answer->second.currency.empty()))) {
      if (!useManual()) warn("No price data available for " + ticker);
      continue;
    }
    const PriceAnswer& found = answer->second;
    if (found.kind == PriceAnswer::Kind::kFailed) {
      if (!useManual()) warn("Failed to get price for " + ticker + ": " + found.error);
      continue;
    }
    // A manual close on or after the market's date is the newer price.
    if (manual != manualCloses.end() &&
        (!found.asOfDate || manual->second.date >= *found.asOfDate)) {
      useManual();
      continue;
    }
    // Needed because Money refuses minor-unit codes: a quote of 1250 GBp is stored as 12.5 GBP.
    const MajorAmount major = toMajorUnit(found.price, found.currency);
    prices.insert_or_assign(ticker, Money(major.amount, major.currency));
    // A price whose answer names no source is still used, but gets no origin entry.
    if (origins && found.source) {
      origins->insert_or_assign(ticker, PriceOrigin{found.asOfDate, *found.source, found.stale});
    }
  }
  return prices;
}

// Merges the payouts by date, then strikes off recorded INTEREST dates against them; what remains
// is returned in date order. Only dates are matched, so the amount that was recorded plays no
// part.
std::vector<UnrecordedPayout> NetWorthEngine::unrecordedPayouts(
    const BondSeriesValue& value, std::vector<std::string> interestDates) {
  std::vector<std::pair<std::string, Decimal>> byDate;
  for (const BondPayout& payout : value.payouts) {
    const Decimal amount = payout.amountPerBond * payout.quantity;
    const auto it = std::find_if(byDate.begin(), byDate.end(),
                                 [&](const auto& entry) { return entry.first == payout.date; });
    if (it == byDate.end()) {
      byDate.emplace_back(payout.date, amount);
    } else {
      // Lots paying on the same day become one entry: payouts of 10 and 5 give 15, and a single
      // INTEREST record clears both.
      it->second = it->second + amount;
    }
  }
  std::stable_sort(byDate.begin(), byDate.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  // lower_bound below needs sorted dates, and erasing one entry keeps the rest in order.
  std::sort(interestDates.begin(), interestDates.end());
  std::vector<UnrecordedPayout> out;
  for (const auto& [date, amount] : byDate) {
    // Finds the earliest record on or after the payout date, so interest booked a few days late
    // still counts. Each record is used once: with payouts on 2024-03-01 and 2025-03-01 and one
    // INTEREST on 2024-03-04, only the 2025 payout is returned.
    const auto recorded = std::lower_bound(interestDates.begin(), interestDates.end(), date);
    if (recorded != interestDates.end()) {
      interestDates.erase(recorded);
    } else {
      out.push_back({date, Money(amount, "PLN")});
    }
  }
  return out;
}

// Values each bond twice from the same lots: per account, for the inventory and account
// valuations, and over all accounts together, for the details. Lots are built separately per
// account and, for a "GRANULAR" asset, per sub-portfolio, so the entries of one group cannot
// change the lots of another.
BondValues NetWorthEngine::calculateBondValues(
    const std::vector<const TransactionRow*>& transactions,
    const std::vector<const NetWorthAsset*>& bondAssets,
    const std::optional<BondDataView>& bondData, std::string_view date) const {
  BondValues out;
  for (const NetWorthAsset* asset : bondAssets) {
    std::optional<BondTerms> terms;
    if (bondData) {
      // The ticker is upper-cased for the lookup because lower-case bond tickers are accepted too.
      // A series that is not found leaves terms empty, and the bond is still passed on for
      // valuing.
      const auto it = bondData->series.find(upper(asset->valuation.ticker));
      if (it != bondData->series.end()) terms = it->second;
    }
    const bool granular = asset->managementMode == "GRANULAR";

    // account -> sub-portfolio key -> entries, both in order of first appearance.
    std::vector<std::pair<std::string, std::vector<std::pair<std::string, std::vector<BondEntry>>>>>
        groups;
    std::vector<std::string> interestDates;
    for (const TransactionRow* t : transactions) {
      if (t->assetId != asset->valuation.id) continue;
      // Dates are gathered across all accounts, to match the payouts of the combined valuation
      // they are compared with.
      if (t->type == "INTEREST") interestDates.push_back(utcDate(t->date));
      auto account = std::find_if(groups.begin(), groups.end(),
                                  [&](const auto& g) { return g.first == t->accountId; });
      if (account == groups.end()) {
        groups.emplace_back(t->accountId, decltype(groups)::value_type::second_type{});
        account = std::prev(groups.end());
      }
      // Outside "GRANULAR" mode every entry gets the empty key, which gives one group per account.
      // In that mode, entries without a sub-portfolio share the empty key.
      const std::string key = granular ? t->subPortfolioId.value_or("") : "";
      auto sub = std::find_if(account->second.begin(), account->second.end(),
                              [&](const auto& g) { return g.first == key; });
      if (sub == account->second.end()) {
        account->second.emplace_back(key, std::vector<BondEntry>{});
        sub = std::prev(account->second.end());
      }
      sub->second.push_back(BondEntry{t->type, utcDate(t->date), t->quantity});
    }

    std::vector<std::pair<std::string, BondSeriesValue>> byAccount;
    std::vector<BondLot> allLots;
    for (const auto& [accountId, subGroups] : groups) {
      std::vector<BondLot> lots;
      for (const auto& [key, entries] : subGroups) {
        std::vector<BondLot> groupLots = bondLotsFromTransactions(entries);
        lots.insert(lots.end(), groupLots.begin(), groupLots.end());
      }
      // The lots are copied here before the next line moves them away; swapping the two would
      // leave allLots short.
      allLots.insert(allLots.end(), lots.begin(), lots.end());
      byAccount.emplace_back(accountId, valueBondSeries(terms, std::move(lots), date));
    }

    BondValuation valuation;
    valuation.value = valueBondSeries(terms, std::move(allLots), date);
    Decimal accrued;
    for (const BondLotValue& lot : valuation.value.lots) {
      // Accrued is the part of a lot's gross value above the face value of its bonds, added up
      // over the lots.
      accrued = accrued + (lot.grossValue.getAmount() - Decimal(kBondFaceValue) * lot.lot.quantity);
    }
    valuation.accrued = Money(accrued, "PLN");
    if (bondData) valuation.dataAsOf = bondData->asOf;
    if (terms) valuation.periodsTotal = terms->periodsTotal;
    valuation.unrecordedPayouts = unrecordedPayouts(valuation.value, std::move(interestDates));

    out.byAccount.emplace_back(asset->valuation.id, std::move(byAccount));
    out.details.emplace_back(asset->valuation.id, std::move(valuation));
  }
  return out;
}

// Works in two passes. The first nets quantities per asset and account, in order of first
// appearance; the second values each row and totals the quantities. A position sold completely
// keeps its row, with quantity zero.
std::vector<InventoryEntry> NetWorthEngine::calculateInventory(
    const std::vector<const TransactionRow*>& transactions,
    const std::vector<const NetWorthAsset*>& assets, const std::vector<AccountRow>& accounts,
    const PriceMap& prices, const BondValuesByAccount& bondValues) const {
  std::unordered_map<std::string_view, const NetWorthAsset*> assetsById;
  for (const NetWorthAsset* asset : assets) assetsById.try_emplace(asset->valuation.id, asset);
  std::unordered_map<std::string_view, const AccountRow*> accountsById;
  for (const AccountRow& account : accounts) accountsById.try_emplace(account.id, &account);

  std::vector<InventoryEntry> out;
  std::unordered_map<std::string_view, std::size_t> index;
  for (const TransactionRow* t : transactions) {
    if (t->assetId.empty() || !isHoldingsType(t->type)) continue;
    const auto asset = assetsById.find(t->assetId);
    // Drops transactions of assets that were not passed in; calculateNetWorth passes the
    // non-liability ones.
    if (asset == assetsById.end()) continue;
    // The map holds a position in the output rather than a pointer, because the vector may move
    // its entries as it grows.
    const auto [it, added] = index.try_emplace(t->assetId, out.size());
    if (added) out.push_back(InventoryEntry{t->assetId, asset->second->valuation.ticker, {}, {}});
    std::vector<InventoryRow>& rows = out[it->second].breakdown;
    auto row = std::find_if(rows.begin(), rows.end(),
                            [&](const InventoryRow& r) { return r.accountId == t->accountId; });
    if (row == rows.end()) {
      const auto account = accountsById.find(t->accountId);
      rows.push_back(
          InventoryRow{t->accountId,
                       account == accountsById.end() ? t->accountId : account->second->name,
                       {},
                       Money::zero(getBaseCurrency()),
                       std::nullopt,
                       std::nullopt});
      row = std::prev(rows.end());
    }
    // Everything but a SELL adds, so a PRICE_ADJUSTMENT changes the count by its own quantity:
    // buying 10, selling 4 and adjusting by 1 leaves 7.
    row->quantity = t->type == "SELL" ? row->quantity - t->quantity : row->quantity + t->quantity;
  }

  for (InventoryEntry& entry : out) {
    const NetWorthAsset& asset = *assetsById.at(entry.assetId);
    const auto bonds = std::find_if(bondValues.begin(), bondValues.end(),
                                    [&](const auto& b) { return b.first == entry.assetId; });
    const auto price = prices.find(asset.valuation.ticker);
    for (InventoryRow& row : entry.breakdown) {
      const BondSeriesValue* bond = nullptr;
      if (bonds != bondValues.end()) {
        for (const auto& [accountId, value] : bonds->second) {
          if (accountId == row.accountId) bond = &value;
        }
      }
      // The account's bond value takes precedence over a market price. A row with neither keeps
      // the zero value it was created with.
      if (bond) {
        row.currentValue = convertToBaseCurrency(bond->netValue);
        row.bond = *bond;
        // The zero test is required because Money::divide throws on zero, and a sold-out row has
        // no bonds left. Otherwise 2100 PLN over 20 bonds gives 105 PLN each.
        row.netPerBond =
            row.quantity.isZero() ? Money::zero("PLN") : bond->netValue.divide(row.quantity);
      } else if (price != prices.end()) {
        row.currentValue = convertToBaseCurrency(price->second.multiply(row.quantity));
      }
      entry.totalQuantity = entry.totalQuantity + row.quantity;
    }
  }
  return out;
}

// Values each account's holdings on their own. `holdings` runs parallel to `transactions`: entry i
// belongs to transaction i and is null when its type holds nothing, so both must have the same
// length and order.
void NetWorthEngine::calculateAccountValuations(
    const std::vector<const TransactionRow*>& transactions,
    const std::vector<const ValuationTransaction*>& holdings,
    const std::vector<ValuationAsset>& assets, const PriceMap& prices,
    const BondValuesByAccount& bondValues, std::int64_t now, NetWorthResult& out) const {
  std::set<std::string_view> assetIds;
  for (const ValuationAsset& asset : assets) assetIds.insert(asset.id);
  std::vector<std::pair<std::string, std::vector<const ValuationTransaction*>>> groups;
  std::unordered_map<std::string_view, std::size_t> index;
  for (std::size_t i = 0; i < transactions.size(); ++i) {
    const TransactionRow* t = transactions[i];
    // The type test also keeps the null entries of `holdings` out of the groups.
    if (!isHoldingsType(t->type) || !assetIds.contains(t->assetId)) continue;
    const auto [it, added] = index.try_emplace(t->accountId, groups.size());
    if (added) groups.emplace_back(t->accountId, std::vector<const ValuationTransaction*>{});
    groups[it->second].second.push_back(holdings[i]);
  }
  for (const auto& [accountId, txs] : groups) {
    BondValueMap accountBonds;
    for (const auto& [assetId, byAccount] : bondValues) {
      for (const auto& [bondAccount, value] : byAccount) {
        // Takes this account's share of the bond; using the combined value would count a bond held
        // in two accounts in full for each.
        if (bondAccount == accountId) accountBonds.insert_or_assign(assetId, value.netValue);
      }
    }
    // A failure costs only this account its valuation: it is logged, its id is reported in the
    // result, and the loop goes on.
    try {
      out.accountValuations.emplace_back(
          accountId, calculatePortfolioValuation(txs, assets, prices, accountBonds, now));
    } catch (const std::exception& e) {
      warn("[NetWorthEngine] Valuation of account " + accountId + " failed: " + e.what());
      out.failedAccountValuations.push_back(accountId);
    }
  }
}

NetWorthResult NetWorthEngine::calculateNetWorth(const std::vector<AccountRow>& accounts,
                                                 const std::vector<NetWorthAsset>& assets,
                                                 const std::vector<TransactionRow>& transactions,
                                                 const NetWorthOptions& options,
                                                 const ManualCloses& manualCloses,
                                                 const PriceAnswers& answers) const {
  const std::string& base = getBaseCurrency();
  const ScopedAssets scoped = scopeAssets(accounts, assets, transactions, options.subPortfolioId);
  const std::vector<const TransactionRow*>& inScope = scoped.transactions;

  NetWorthResult out;
  out.subPortfolioId = options.subPortfolioId;

  std::vector<const NetWorthAsset*> bonds;
  std::vector<const NetWorthAsset*> priced;
  // Splits the held assets in two, so valued bonds never reach the price lookup and cause no
  // missing-price warnings.
  for (const NetWorthAsset* asset : scoped.held) {
    (isValuedBond(*asset) ? bonds : priced).push_back(asset);
  }
  const PriceMap prices = getCurrentMarketPrices(priced, manualCloses, answers, &out.priceOrigins);

  const BondValues bondValues =
      calculateBondValues(inScope, bonds, options.bondData, options.today);
  BondValueMap bondTotals;
  for (const auto& [assetId, valuation] : bondValues.details) {
    bondTotals.insert_or_assign(assetId, valuation.value.netValue);
  }

  out.inventory =
      calculateInventory(inScope, scoped.nonLiability, accounts, prices, bondValues.byAccount);

  std::vector<ValuationAsset> valuationAssets;
  valuationAssets.reserve(scoped.nonLiability.size());
  for (const NetWorthAsset* asset : scoped.nonLiability)
    valuationAssets.push_back(asset->valuation);
  // One valuation record per in-scope transaction (null for those that hold nothing), shared
  // by the whole valuation and the per-account ones.
  std::vector<ValuationTransaction> valuationTxs;
  valuationTxs.reserve(inScope.size());
  for (const TransactionRow* t : inScope) {
    if (isHoldingsType(t->type)) valuationTxs.push_back(valuationTransaction(*t));
  }
  std::vector<const ValuationTransaction*> holdings(inScope.size(), nullptr);
  for (std::size_t i = 0, next = 0; i < inScope.size(); ++i) {
    // Pointers are taken only once valuationTxs is complete, since a later push could move its
    // records. `next` advances only on holdings types: BUY, INTEREST, SELL gives record 0, null,
    // record 1.
    if (isHoldingsType(inScope[i]->type)) holdings[i] = &valuationTxs[next++];
  }
  // An exception from this valuation goes on to the caller, unlike one from the per-account
  // valuations that follow.
  out.assetValuation =
      calculatePortfolioValuation(valuationTxs, valuationAssets, prices, bondTotals, options.now);
  calculateAccountValuations(inScope, holdings, valuationAssets, prices, bondValues.byAccount,
                             options.now, out);

  // No origins are collected here, so priceOrigins covers held assets only.
  const PriceMap liabilityPrices =
      getCurrentMarketPrices(scoped.liability, manualCloses, answers, nullptr);
  Money liabilityAssetTotal = Money::zero(base);
  for (const NetWorthAsset* asset : scoped.liability) {
    const auto price = liabilityPrices.find(asset->valuation.ticker);
    // The price is taken as the whole value of the liability, with no quantity applied. Without a
    // price it counts as zero but is still listed.
    const Money value =
        price == liabilityPrices.end() ? Money::zero(base) : convertToBaseCurrency(price->second);
    out.manualLiabilityPositions.push_back({*asset, value});
    liabilityAssetTotal = liabilityAssetTotal.add(value);
  }

  // Gets all transactions rather than the in-scope ones, because cash has its own scope test
  // inside. Accounts that fail there join the list already filled by the account valuations.
  out.cashBreakdown = calculateCashPositions(scoped.scope.inScopeCashAccounts, transactions,
                                             scoped.scope, &out.failedAccountValuations);
  Decimal positiveCash;
  Decimal negativeCash;
  for (const CashBalance& cash : out.cashBreakdown) {
    // A balance with no exchange rate to the base currency stays in the breakdown but is left out
    // of the totals.
    if (!cash.balanceInBase) continue;
    const Decimal& amount = cash.balanceInBase->getAmount();
    if (amount.isPositive()) positiveCash = positiveCash + amount;
    if (amount.isNegative()) negativeCash = negativeCash + amount;
  }

  std::vector<AccountRow> liabilityAccounts;
  for (const AccountRow& account : accounts) {
    if (account.type == "LIABILITY") liabilityAccounts.push_back(account);
  }
  out.liabilityBreakdown = calculateLiabilityPositions(liabilityAccounts);
  std::vector<Money> balances;
  for (const LiabilityPosition& l : out.liabilityBreakdown) balances.push_back(l.currentBalance);
  out.totalLiabilities = sumMoneyByCurrency(balances).add(liabilityAssetTotal);

  // Only positive cash counts as an asset; overdrafts are subtracted from net worth instead. With
  // a valuation of 1000, cash of 200 and -50 and liabilities of 300, total assets are 1200, net
  // worth is 1200 - 300 - 50 = 850, and total cash is 150.
  out.totalAssets = out.assetValuation.totalValue.add(Money(positiveCash, base));
  out.totalNetWorth =
      out.totalAssets.subtract(out.totalLiabilities).subtract(Money(negativeCash.abs(), base));
  out.totalCash = Money(positiveCash + negativeCash, base);
  out.assetsByDimension = calculateDimensionAllocation(out.assetValuation.positions);
  out.bondDetails = bondValues.details;
  out.timestamp = options.now;
  return out;
}

// Adds up the cash effects of each account's in-scope transactions in the account's own currency,
// and converts the balance at the end if a rate is known.
std::vector<CashBalance> NetWorthEngine::calculateCashPositions(
    const std::vector<AccountRow>& cashAccounts, const std::vector<TransactionRow>& transactions,
    const PortfolioScope& scope, std::vector<std::string>* failed) const {
  std::unordered_map<std::string_view, std::vector<const TransactionRow*>> byAccount;
  for (const TransactionRow& t : transactions) byAccount[t.accountId].push_back(&t);

  std::vector<CashBalance> out;
  for (const AccountRow& account : cashAccounts) {
    CashBalance cash{account, Money::zero(account.currency), account.currency, std::nullopt,
                     std::nullopt};
    Decimal balance;
    std::optional<std::int64_t> lastDay;
    bool unreadable = false;
    if (const auto it = byAccount.find(account.id); it != byAccount.end()) {
      for (const TransactionRow* t : it->second) {
        if (!scope.isCashTxInScope(*t)) continue;
        std::optional<Money> effect;
        try {
          effect = cashEffect(*t, account);
        } catch (const CashCurrencyError& e) {
          // Without a list to report failures in, the error goes to the caller; with one, only
          // this account is given up.
          if (failed == nullptr) throw;
          warn("[NetWorthEngine] Cash of account " + account.id + " failed: " + e.what());
          // The id may already be there from a failed valuation of the same account, and should
          // appear once.
          if (std::find(failed->begin(), failed->end(), account.id) == failed->end()) {
            failed->push_back(account.id);
          }
          // Drops the account altogether, because a balance missing some of its transactions would
          // look like a real one.
          unreadable = true;
          break;
        }
        // A transaction without a cash effect does not count as a movement, so it leaves the last
        // movement date alone.
        if (!effect) continue;
        balance = balance + effect->getAmount();
        const std::int64_t day = utcDayFromEpochMs(t->date);
        // Keeps the latest day seen, so the transactions need not be in date order.
        if (!lastDay || day > *lastDay) lastDay = day;
      }
    }
    // An account of type "CASH" is listed even at zero with no movements; other accounts appear
    // only once cash has moved through them.
    if (unreadable || (account.type != "CASH" && !lastDay)) continue;
    cash.balance = Money(balance, account.currency);
    if (lastDay) cash.lastMovementDate = formatCalendarDate(civilFromDays(*lastDay));
    // The rate is looked up before converting, so a currency without one leaves balanceInBase
    // empty instead of being converted.
    if (cash.balance.getCurrency() == getBaseCurrency() ||
        getExchangeRate(cash.balance.getCurrency(), getBaseCurrency())) {
      cash.balanceInBase = convertToBaseCurrency(cash.balance);
    }
    out.push_back(std::move(cash));
  }
  return out;
}

std::vector<LiabilityPosition> NetWorthEngine::calculateLiabilityPositions(
    const std::vector<AccountRow>& liabilityAccounts) {
  std::vector<LiabilityPosition> out;
  for (const AccountRow& account : liabilityAccounts) {
    out.push_back({account, Money::zero(account.currency), account.currency});
  }
  return out;
}

Money NetWorthEngine::sumMoneyByCurrency(const std::vector<Money>& amounts) const {
  Money total = Money::zero(getBaseCurrency());
  for (const Money& amount : amounts) total = total.add(convertToBaseCurrency(amount));
  return total;
}

// The result is a percentage: liabilities of 300 against assets of 1200 give 25. Zero assets give
// 0, which avoids dividing by zero.
Decimal NetWorthEngine::calculateDebtToAssetRatio(const NetWorthResult& breakdown) {
  if (breakdown.totalAssets.isZero()) return Decimal();
  return breakdown.totalLiabilities.getAmount() / breakdown.totalAssets.getAmount() * Decimal(100);
}

// Rebuilds the totals from the parts of a result and compares them, allowing a difference of up to
// and including 0.01.
NetWorthValidation NetWorthEngine::validateNetWorthCalculation(const NetWorthResult& breakdown) {
  NetWorthValidation out;
  Decimal negativeCash;
  // The result stores only net cash, so the overdraft part has to be added up again from the
  // breakdown.
  for (const CashBalance& cash : breakdown.cashBreakdown) {
    if (cash.balanceInBase && cash.balanceInBase->isNegative()) {
      negativeCash = negativeCash + cash.balanceInBase->getAmount();
    }
  }
  const std::string& base = breakdown.totalNetWorth.getCurrency();
  // negativeCash is zero or below, so adding it lowers the expected net worth: 1200 - 300 + (-50)
  // = 850.
  const Money expectedNetWorth(
      breakdown.totalAssets.getAmount() - breakdown.totalLiabilities.getAmount() + negativeCash,
      base);
  if (!withinCent(expectedNetWorth, breakdown.totalNetWorth)) {
    out.errors.emplace_back("Net worth calculation mismatch: Assets - Liabilities ≠ Net Worth");
  }
  // Taking the overdrafts back out of net cash gives the positive part: 150 - (-50) = 200, which
  // with a valuation of 1000 makes 1200.
  const Money expectedAssets(breakdown.assetValuation.totalValue.getAmount() +
                                 (breakdown.totalCash.getAmount() - negativeCash),
                             base);
  if (!withinCent(expectedAssets, breakdown.totalAssets)) {
    out.errors.emplace_back("Asset calculation mismatch: Asset Valuation + Cash ≠ Total Assets");
  }
  if (breakdown.totalAssets.isNegative()) {
    out.errors.emplace_back("Total assets cannot be negative");
  }
  out.isValid = out.errors.empty();
  return out;
}

// Collects the currencies of positions and cash in order of first use, then returns those whose
// rate to the base currency is missing or too old.
std::vector<std::string> NetWorthEngine::staleCurrencies(const NetWorthResult& breakdown,
                                                         std::int64_t now) const {
  std::vector<std::string> currencies;
  const auto add = [&](const std::string& code) {
    // The base currency needs no rate, so it can never be stale.
    if (code.empty() || code == getBaseCurrency()) return;
    if (std::find(currencies.begin(), currencies.end(), code) == currencies.end()) {
      currencies.push_back(code);
    }
  };
  for (const ValuedPosition& p : breakdown.assetValuation.positions) {
    // A position without a current price is judged by the currency of its average price.
    add(p.currentPrice ? p.currentPrice->getCurrency() : p.averagePrice.getCurrency());
  }
  for (const CashBalance& cash : breakdown.cashBreakdown) add(cash.currency);

  const auto rates = getExchangeRates();
  std::vector<std::string> stale;
  for (const std::string& code : currencies) {
    const auto it = rates.find(getExchangeRateKey(code, getBaseCurrency()));
    // A rate exactly kFxStaleMs old still passes; one millisecond more makes it stale.
    if (it == rates.end() || now - it->second.timestamp > kFxStaleMs) stale.push_back(code);
  }
  return stale;
}

}  // namespace kwintar::domain

// The rebalancing plan: new money by account priority, drift corrections by swaps on one account,
// merge and netting per account, and the tax estimate of each taxable sell.
#include "rebalancing/engine.h"

#include <algorithm>
#include <cctype>
#include <deque>
#include <stdexcept>
#include <utility>

#include "domain/bonds.h"
#include "domain/polish_collation.h"
#include "market/bond_ticker.h"

namespace kwintar::rebalancing {

namespace {

Money pln(const Decimal& amount) { return Money(amount, "PLN"); }
const Money kNewBondPrice = pln(Decimal(domain::kBondFaceValue));

Decimal floorOf(const Decimal& x) {
  Decimal r = x.roundToPlaces(0);
  return r > x ? r - Decimal(1) : r;
}

Decimal ceilOf(const Decimal& x) {
  Decimal r = x.roundToPlaces(0);
  return r < x ? r + Decimal(1) : r;
}

bool positivePrice(const std::optional<Money>& price) { return price && price->isPositive(); }

// The working state of one plan: value per target and units per account and ticker.
class Ledger {
 public:
  Ledger(const RebalancingInput& input) : input_(input) {
    for (const RebalancingTarget& t : input.targets) value_.emplace(t.ticker, TargetValue{});
  }

  struct Position {
    std::string ticker;
    Decimal units;
    mutable std::optional<Money> price;  // looked up on first use
  };
  using Positions = std::vector<const Position*>;

  // The positions of the target held on the account, in the order they were first applied
  // (bond series by maturity).
  Positions heldAssets(std::string_view account, std::string_view target) const {
    Positions out;
    for (const Position* p : positionsOf(account, target)) {
      if (p->units.isPositive()) out.push_back(p);
    }
    if (isBondType(target))
      std::stable_sort(out.begin(), out.end(), [](const Position* a, const Position* b) {
        return maturesBefore(a->ticker, b->ticker);
      });
    return out;
  }

  // Whether some of the positions holds units.
  static bool holdsAny(const Positions& positions) {
    return std::any_of(positions.begin(), positions.end(),
                       [](const Position* p) { return p->units.isPositive(); });
  }
  // The positions of the target on the account, kept up to date as trades are applied: the
  // drift reads them for every partner of every drifting target, without looking them up.
  const Positions& livePositions(std::string_view account, std::string_view target) {
    return book(account).positionsOf(target);
  }

  Money price(std::string_view ticker) const {
    if (std::optional<Money> p = planPrice(input_, ticker)) return *p;
    if (market::isTreasuryBondTicker(ticker)) return kNewBondPrice;
    throw std::logic_error("No session price for " + std::string(ticker));
  }

  const Money& price(const Position& position) const {
    if (!position.price) position.price = price(position.ticker);
    return *position.price;
  }

  Money valueOf(const Positions& positions) const {
    Money sum = pln(Decimal());
    for (const Position* p : positions) sum = sum.add(price(*p).multiply(p->units));
    return sum;
  }

  void apply(std::string_view account, std::string_view ticker, const Decimal& units,
             const Money& value) {
    AccountUnits& held = book(account);
    const std::string target = strategyTickerOf(ticker);
    const auto at = held.byTicker.find(ticker);
    if (at == held.byTicker.end()) {
      Position& p = held.positions.emplace_back(Position{std::string(ticker), units, std::nullopt});
      held.byTicker.emplace(std::string(ticker), &p);
      held.positionsOf(target).push_back(&p);
    } else {
      at->second->units = at->second->units + units;
    }
    auto v = value_.find(target);
    if (v == value_.end()) return;
    TargetValue& entry = v->second;
    entry.value = entry.value.add(value);
    if (entry.goal) entry.deviation = entry.value.subtract(*entry.goal);
  }

  Money value(std::string_view target) const {
    const auto it = value_.find(target);
    return it == value_.end() ? pln(Decimal()) : it->second.value;
  }

  Money total() const {
    Money sum = pln(Decimal());
    for (const auto& [t, v] : value_) sum = sum.add(v.value);
    return sum;
  }

  // Fixes a target's goal value (a later goal of the same ticker replaces an earlier one); from
  // then on every change of its value also updates its deviation, which the drift reads often.
  void setGoal(std::string_view target, const Money& goal) {
    TargetValue& entry = value_.find(target)->second;
    entry.goal = goal;
    entry.deviation = entry.value.subtract(goal);
  }

  // Value minus goal of a target whose goal is set; stays valid for the ledger's lifetime.
  const Money& deviation(std::string_view target) const {
    return value_.find(target)->second.deviation;
  }

 private:
  struct TargetValue {
    Money value = pln(Decimal());
    std::optional<Money> goal;
    Money deviation = pln(Decimal());
  };
  // One account's positions in the order they were first applied, found by ticker and by target.
  struct AccountUnits {
    std::deque<Position> positions;  // stays where it is as positions are added
    std::map<std::string, Position*, std::less<>> byTicker;
    std::map<std::string, Positions, std::less<>> byTarget;

    // The target's list, made empty on first use; it stays where it is as others are added.
    Positions& positionsOf(std::string_view target) {
      auto it = byTarget.find(target);
      if (it == byTarget.end()) it = byTarget.emplace(std::string(target), Positions{}).first;
      return it->second;
    }
  };

  // The account's units, made empty on first use.
  AccountUnits& book(std::string_view account) {
    auto it = units_.find(account);
    if (it == units_.end()) it = units_.emplace(std::string(account), AccountUnits{}).first;
    return it->second;
  }

  const Positions& positionsOf(std::string_view account, std::string_view target) const {
    static const Positions kNone;
    const auto acc = units_.find(account);
    if (acc == units_.end()) return kNone;
    const auto it = acc->second.byTarget.find(target);
    return it == acc->second.byTarget.end() ? kNone : it->second;
  }

  const RebalancingInput& input_;
  std::map<std::string, TargetValue, std::less<>> value_;
  std::map<std::string, AccountUnits, std::less<>> units_;
};

struct Measure {
  Money d = pln(Decimal());  // PLN above the target's share
  Decimal m;                 // in the preset's unit
  bool out = false;
};

Measure measureOf(const RebalancingInput& input, const Ledger& ledger, const Money& total,
                  const RebalancingTarget& target) {
  Measure out;
  const Money v = ledger.value(target.ticker);
  out.d = v.subtract(total.multiply(target.pct / Decimal(100)));
  const std::string& preset = input.tolerance.preset;
  if (total.isZero()) {
    out.m = preset == "PLN_ONLY" ? out.d.getAmount() : Decimal();
    return out;
  }
  const Decimal absolute = v.getAmount() / total.getAmount() * Decimal(100) - target.pct;
  if (preset == "PLN_ONLY") {
    out.m = out.d.getAmount();
  } else if (preset == "RELATIVE" && !target.pct.isZero()) {
    out.m = absolute / target.pct * Decimal(100);
  } else {
    out.m = absolute;
  }
  out.out = target.pct.isZero() ? v.isPositive() : out.m.abs() > input.tolerance.threshold;
  return out;
}

bool sameReason(const Reason& a, const Reason& b) {
  return a.code == b.code && a.ticker == b.ticker;
}

void addReason(std::vector<Reason>& reasons, const Reason& reason) {
  if (std::none_of(reasons.begin(), reasons.end(),
                   [&](const Reason& r) { return sameReason(r, reason); })) {
    reasons.push_back(reason);
  }
}

}  // namespace

std::vector<PlannedTrade> mergeAndNet(const std::vector<PlannedTrade>& trades) {
  std::vector<PlannedTrade> merged;
  for (const PlannedTrade& t : trades) {
    auto it = std::find_if(merged.begin(), merged.end(), [&](const PlannedTrade& m) {
      return m.side == t.side && m.ticker == t.ticker;
    });
    if (it == merged.end()) {
      merged.push_back(t);
      continue;
    }
    it->units = it->units + t.units;
    it->amount = it->amount.add(t.amount);
    for (const Reason& r : t.reasons) addReason(it->reasons, r);
  }
  std::vector<PlannedTrade> kept;
  for (PlannedTrade t : merged) {
    bool gone = false;
    for (auto k = kept.begin(); k != kept.end(); ++k) {
      if (k->ticker != t.ticker || k->side == t.side) continue;
      if (k->amount.getAmount() * t.units != t.amount.getAmount() * k->units) break;
      if (t.units == k->units) {
        kept.erase(k);
        gone = true;
      } else if (t.units < k->units) {
        k->units = k->units - t.units;
        k->amount = k->amount.subtract(t.amount);
        gone = true;
      } else {
        t.units = t.units - k->units;
        t.amount = t.amount.subtract(k->amount);
        kept.erase(k);
      }
      break;
    }
    if (!gone) kept.push_back(std::move(t));
  }
  std::vector<PlannedTrade> ordered;
  for (const PlannedTrade& t : kept) {
    if (t.side == "SELL") ordered.push_back(t);
  }
  for (const PlannedTrade& t : kept) {
    if (t.side == "BUY") ordered.push_back(t);
  }
  return ordered;
}

namespace {

// The instrument a purchase of the target buys and its unit price; nothing without a price.
std::optional<std::pair<std::string, Money>> instrumentOf(const RebalancingInput& input,
                                                          const std::string& target) {
  if (isBondType(target)) return std::pair(newBondSeries(target, input.today), kNewBondPrice);
  const std::optional<Money> price = planPrice(input, target);
  if (!positivePrice(price)) return std::nullopt;
  return std::pair(target, *price);
}

class Planner {
 public:
  explicit Planner(const RebalancingInput& input)
      : in_(input), instruments_(input.targets.size()), ledger_(input) {
    for (const RebalancingTarget& t : input.targets) targetOf_.emplace(t.ticker, &t);
    for (const RebalancingTarget& t : input.targets) {
      first_.push_back(
          static_cast<std::size_t>(targetOf_.find(t.ticker)->second - input.targets.data()));
    }
  }

  RebalancingOutput run();

 private:
  bool available(std::string_view account, std::string_view target) const {
    return in_.availability.contains(availabilityKey(account, target));
  }
  bool availableAnywhere(std::string_view target) const {
    return std::any_of(order_.begin(), order_.end(),
                       [&](const RebalancingAccount* a) { return available(a->id, target); });
  }
  bool isTarget(std::string_view ticker) const { return targetOf_.contains(ticker); }
  Measure measure(const RebalancingTarget& t) const { return measureOf(in_, ledger_, total_, t); }
  // The PLN deviation alone: what partner choice and swap sizes read, many times per account.
  const Money& deviationAt(std::size_t i) const { return *deviation_[i]; }
  // instrumentOf the target at position i, looked up once per plan: swaps ask for it often.
  const std::optional<std::pair<std::string, Money>>& instrumentAt(std::size_t i) {
    Instrument& cached = instruments_[i];
    if (!cached.known) {
      cached.value = instrumentOf(in_, in_.targets[i].ticker);
      cached.known = true;
    }
    return cached.value;
  }

  void orderAccounts();
  void capacities(std::vector<Warning>& warnings);
  std::vector<PlannedTrade> newMoney(const RebalancingAccount& account);
  std::vector<PlannedTrade> drift(const RebalancingAccount& account);
  // Sells the first target for the second on the account, both given as their first positions
  // in the targets; each pair once per account.
  void trySwap(const RebalancingAccount& account, std::size_t sellIndex, std::size_t buyIndex,
               std::size_t driftIndex, std::set<std::pair<std::size_t, std::size_t>>& tried,
               std::vector<PlannedTrade>& trades);
  void estimateTax(PlannedTrade& trade, PlanSummary& summary) const;

  const RebalancingInput& in_;
  std::map<std::string_view, const RebalancingTarget*, std::less<>> targetOf_;  // first of a ticker
  std::vector<std::size_t> first_;  // by target: the position of the first target of its ticker
  std::vector<const Money*> deviation_;  // by target: the ledger's deviation, once goals are set
  struct Instrument {
    bool known = false;
    std::optional<std::pair<std::string, Money>> value;
  };
  std::vector<Instrument> instruments_;  // by target
  Ledger ledger_;
  std::vector<const RebalancingAccount*> order_;
  std::map<std::string, std::optional<Money>, std::less<>> capacity_;  // nothing: unlimited
  Money moneyLeft_ = pln(Decimal());
  Money goal_ = pln(Decimal());
  Money total_ = pln(Decimal());
  std::set<std::string, std::less<>> suppressed_;
  int suppressedDoplata_ = 0;
  int suppressedCorrection_ = 0;
};

void Planner::orderAccounts() {
  const auto& priority = in_.priority ? *in_.priority : kDefaultAccountPriority;
  std::vector<std::pair<std::size_t, const RebalancingAccount*>> ranked;
  for (const RebalancingAccount& a : in_.accounts) {
    for (std::size_t g = 0; g < priority.size(); ++g) {
      if (std::find(priority[g].begin(), priority[g].end(), a.type) != priority[g].end()) {
        ranked.emplace_back(g, &a);
        break;
      }
    }
  }
  std::stable_sort(ranked.begin(), ranked.end(), [](const auto& x, const auto& y) {
    if (x.first != y.first) return x.first < y.first;
    const int byName = domain::comparePolish(x.second->name, y.second->name);
    if (byName != 0) return byName < 0;
    return x.second->id < y.second->id;
  });
  for (const auto& [g, a] : ranked) order_.push_back(a);
}

void Planner::capacities(std::vector<Warning>& warnings) {
  for (const RebalancingAccount* a : order_) {
    std::optional<Money> cap;
    if (a->type == "IKE" || a->type == "IKZE") {
      if (a->retirement && a->retirement->state == "ok") {
        cap = a->retirement->remaining.isNegative() ? pln(Decimal()) : a->retirement->remaining;
      } else {
        cap = pln(Decimal());
        warnings.push_back({"RETIREMENT_LIMIT", a->id, "",
                            a->retirement ? a->retirement->state : std::string("missing")});
      }
    } else if (a->type == "OKI") {
      if (!a->okiLimit) {
        cap = pln(Decimal());
        warnings.push_back({"OKI_NO_LIMIT", a->id, "", ""});
      } else {
        Money worth = pln(Decimal());
        std::optional<std::string> unpriced;
        for (const Holding& h : in_.holdings) {
          if (h.accountId != a->id) continue;
          const std::optional<Money> p = planPrice(in_, h.ticker);
          if (!p) {
            unpriced = h.ticker;
            break;
          }
          worth = worth.add(p->multiply(h.units));
        }
        if (unpriced) {
          cap = pln(Decimal());
          warnings.push_back({"OKI_UNPRICED_HOLDING", a->id, *unpriced, ""});
        } else {
          const Money room = a->okiLimit->subtract(worth);
          cap = room.isNegative() ? pln(Decimal()) : room;
        }
      }
    }
    capacity_[a->id] = cap;
  }
}

std::vector<PlannedTrade> Planner::newMoney(const RebalancingAccount& account) {
  std::vector<PlannedTrade> trades;
  const std::optional<Money> cap = capacity_[account.id];
  if (!moneyLeft_.isPositive() || (cap && !cap->isPositive())) return trades;

  struct Candidate {
    const RebalancingTarget* target;
    std::string instrument;
    Money price;
    Money deficit;
  };
  std::vector<Candidate> candidates;
  for (const RebalancingTarget& t : in_.targets) {
    if (!available(account.id, t.ticker)) continue;
    const auto& instrument = instrumentAt(static_cast<std::size_t>(&t - in_.targets.data()));
    if (!instrument) continue;
    const Money deficit = goal_.multiply(t.pct / Decimal(100)).subtract(ledger_.value(t.ticker));
    if (deficit.isPositive())
      candidates.push_back({&t, instrument->first, instrument->second, deficit});
  }
  std::stable_sort(
      candidates.begin(), candidates.end(),
      [](const Candidate& a, const Candidate& b) { return a.deficit.greaterThan(b.deficit); });

  Money budget = moneyLeft_;
  std::optional<Money> capLeft = cap;
  Money spent = pln(Decimal());
  for (const Candidate& c : candidates) {
    Money want = c.deficit.lessThan(budget) ? c.deficit : budget;
    bool capped = false;
    if (capLeft && capLeft->lessThan(want)) {
      want = *capLeft;
      capped = true;
    }
    const Decimal units = floorOf(want.getAmount() / c.price.getAmount());
    if (!units.isPositive()) continue;
    const Money amount = c.price.multiply(units);
    if (amount.lessThan(in_.tolerance.minTrade)) {
      ++suppressedDoplata_;
      suppressed_.insert(c.target->ticker);
      continue;
    }
    const bool rounded = amount.lessThan(want);
    budget = budget.subtract(amount);
    if (capLeft) capLeft = capLeft->subtract(amount);
    spent = spent.add(amount);
    ledger_.apply(account.id, c.instrument, units, amount);
    PlannedTrade trade{account.id, c.instrument, c.target->ticker, "BUY", units, amount, {}, {},
                       {}};
    trade.reasons.push_back({"UNDERWEIGHT", "", {}, {}});
    if (account.type != "REGULAR") trade.reasons.push_back({"TAX_FREE_ACCOUNT", "", {}, {}});
    if (capped) {
      trade.reasons.push_back(
          {account.type == "OKI" ? "CAPPED_BY_OKI_LIMIT" : "CAPPED_BY_LIMIT", "", {}, {}});
    }
    if (rounded) trade.reasons.push_back({"ROUNDED", "", {}, {}});
    trades.push_back(std::move(trade));
  }
  moneyLeft_ = moneyLeft_.subtract(spent);
  return trades;
}

void Planner::trySwap(const RebalancingAccount& account, std::size_t sellIndex,
                      std::size_t buyIndex, std::size_t driftIndex,
                      std::set<std::pair<std::size_t, std::size_t>>& tried,
                      std::vector<PlannedTrade>& trades) {
  if (!tried.insert({sellIndex, buyIndex}).second) return;
  const std::string& sell = in_.targets[sellIndex].ticker;
  const std::string& buy = in_.targets[buyIndex].ticker;
  const std::string& driftTarget = in_.targets[driftIndex].ticker;
  const Money& dSell = deviationAt(sellIndex);
  const Money dBuy = deviationAt(buyIndex).abs();
  // The swap is the least of the three; most pairs end at the first two, before the holdings.
  if (!dSell.isPositive() || !dBuy.isPositive()) return;
  // Read three times below, before any trade of this swap is applied.
  const Ledger::Positions held = ledger_.heldAssets(account.id, sell);
  const Money heldValue = ledger_.valueOf(held);
  Money s = dSell;
  if (dBuy.lessThan(s)) s = dBuy;
  if (heldValue.lessThan(s)) s = heldValue;
  if (!s.isPositive()) return;
  const auto& instrument = instrumentAt(buyIndex);
  if (!instrument) return;
  const Money& buyPrice = instrument->second;

  struct Slice {
    std::string ticker;
    Decimal units;
    Money amount;
  };
  const auto slices = [&](Money x, bool ceil) {
    std::vector<Slice> out;
    Money total = pln(Decimal());
    for (const Ledger::Position* position : held) {
      if (!x.isPositive()) break;
      const std::string& ticker = position->ticker;
      const Money& price = ledger_.price(*position);
      if (!price.isPositive()) continue;
      const Decimal whole = x.getAmount() / price.getAmount();
      const Decimal units = Decimal::min(ceil ? ceilOf(whole) : floorOf(whole), position->units);
      if (!units.isPositive()) continue;
      const Money amount = price.multiply(units);
      out.push_back({ticker, units, amount});
      total = total.add(amount);
      x = x.subtract(amount);
    }
    return std::pair(out, total);
  };
  const auto floorSet = slices(s, false);
  const Decimal units = floorOf(floorSet.second.getAmount() / buyPrice.getAmount());
  if (!units.isPositive()) return;
  const Money buyAmount = buyPrice.multiply(units);
  const auto ceilSet = slices(buyAmount, true);
  const auto& chosen = ceilSet.second.compareTo(floorSet.second) <= 0 ? ceilSet : floorSet;
  if (buyAmount.lessThan(in_.tolerance.minTrade)) {
    ++suppressedCorrection_;
    suppressed_.insert(sell);
    suppressed_.insert(buy);
    return;
  }
  std::vector<Reason> reasons{
      {"DRIFT", driftTarget, measure(in_.targets[driftIndex]).m.abs(), in_.tolerance.threshold}};
  if (account.type != "REGULAR") reasons.push_back({"TAX_FREE_ACCOUNT", "", {}, {}});
  for (const Slice& slice : chosen.first) {
    ledger_.apply(account.id, slice.ticker, slice.units.negated(),
                  slice.amount.multiply(Decimal(-1)));
    trades.push_back(
        {account.id, slice.ticker, sell, "SELL", slice.units, slice.amount, reasons, {}, {}});
  }
  ledger_.apply(account.id, instrument->first, units, buyAmount);
  PlannedTrade bought{account.id, instrument->first, buy, "BUY", units, buyAmount, reasons, {}, {}};
  if (buyAmount.lessThan(s)) bought.reasons.push_back({"ROUNDED", "", {}, {}});
  trades.push_back(std::move(bought));
}

std::vector<PlannedTrade> Planner::drift(const RebalancingAccount& account) {
  std::vector<PlannedTrade> trades;
  const std::vector<RebalancingTarget>& targets = in_.targets;
  std::vector<const Ledger::Positions*> positions;
  for (const RebalancingTarget& t : targets) {
    positions.push_back(&ledger_.livePositions(account.id, t.ticker));
  }
  const auto heldOn = [&](std::size_t i) { return Ledger::holdsAny(*positions[i]); };
  // Availability on this account, by the targets' positions: read for every partner.
  std::vector<char> availableHere;
  for (const RebalancingTarget& t : targets)
    availableHere.push_back(available(account.id, t.ticker));
  const auto byDistance = [&](std::vector<std::size_t>& indexes) {
    // Deviations are all PLN: their amounts compare alike, without a currency per comparison.
    std::vector<std::pair<Decimal, std::size_t>> ranked;
    for (const std::size_t i : indexes) ranked.emplace_back(deviationAt(i).getAmount().abs(), i);
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    indexes.clear();
    for (const auto& [d, i] : ranked) indexes.push_back(i);
  };

  std::vector<std::size_t> driftTargets;
  for (std::size_t i = 0; i < targets.size(); ++i) {
    const Measure m = measure(targets[i]);
    if (!m.out) continue;
    if (m.d.isPositive() ? heldOn(i) : availableHere[i] != 0) driftTargets.push_back(i);
  }
  byDistance(driftTargets);

  std::set<std::pair<std::size_t, std::size_t>> tried;
  for (const std::size_t drifting : driftTargets) {
    const std::size_t e = first_[drifting];
    const Measure me = measure(targets[e]);
    if (!me.out) continue;
    const bool over = me.d.isPositive();
    std::vector<std::size_t> partners;
    for (std::size_t i = 0; i < targets.size(); ++i) {
      if (first_[i] == e) continue;
      const Money& d = deviationAt(i);
      if (over ? d.isNegative() && availableHere[i] != 0 : d.isPositive() && heldOn(i)) {
        partners.push_back(i);
      }
    }
    byDistance(partners);
    for (const std::size_t p : partners) {
      if (over) {
        trySwap(account, e, first_[p], e, tried, trades);
      } else {
        trySwap(account, first_[p], e, e, tried, trades);
      }
    }
  }
  return trades;
}

void Planner::estimateTax(PlannedTrade& trade, PlanSummary& summary) const {
  const std::string key = availabilityKey(trade.accountId, trade.ticker);
  const auto lots = in_.costLots.find(key);
  FifoTake take = lots == in_.costLots.end() ? fifoTake({}, trade.units)
                                             : fifoTake(lots->second.lots, trade.units);
  std::optional<std::string> lotCurrency;
  for (const CostLot& slice : take.slices) {
    if (slice.unitCost && slice.unitCost->getCurrency() != "PLN") {
      lotCurrency = slice.unitCost->getCurrency();
      break;
    }
  }
  const Proceeds proceeds = sellProceeds(in_, trade, lotCurrency);
  BelkaInput belka;
  belka.slices = std::move(take.slices);
  belka.shortfall = take.shortfall;
  if (lots != in_.costLots.end()) belka.lastPriceAdjustment = lots->second.lastPriceAdjustment;
  belka.proceedsPln = proceeds.pln;
  belka.proceedsApproximate = proceeds.approximate;
  if (lotCurrency) {
    if (const auto rates = in_.fxT1.find(*lotCurrency); rates != in_.fxT1.end()) {
      for (const auto& [date, rate] : rates->second) belka.lotFxT1.emplace(date, rate);
    }
  }
  if (const auto avg = in_.overrides.avgPrice.find(key); avg != in_.overrides.avgPrice.end()) {
    belka.avgPriceOverride = avg->second;
  }
  trade.belka = belkaTax(belka);
  if (proceeds.fee) trade.redemptionFee = proceeds.fee;
  ++summary.taxableSells;
  if (!trade.belka->unknownCost) summary.totalBelka = summary.totalBelka.add(trade.belka->tax);
}

RebalancingOutput Planner::run() {
  RebalancingOutput out;
  orderAccounts();
  std::set<std::string_view, std::less<>> planned;
  for (const RebalancingAccount* a : order_) planned.insert(a->id);
  const auto takesPart = [&](std::string_view id) { return planned.contains(id); };
  for (const Holding& h : in_.holdings) {
    if (takesPart(h.accountId) && !isTarget(strategyTickerOf(h.ticker))) {
      out.warnings.push_back({"OUTSIDE_STRATEGY", h.accountId, h.ticker, ""});
    }
  }
  for (const RebalancingTarget& t : in_.targets) {
    if (!availableAnywhere(t.ticker)) out.warnings.push_back({"NOT_AVAILABLE", "", t.ticker, ""});
  }
  capacities(out.warnings);

  out.blockers = rebalancingBlockers(in_);
  if (!out.blockers.empty()) {
    out.blocked = true;
    return out;
  }

  for (const Holding& h : in_.holdings) {
    if (!takesPart(h.accountId) || !isTarget(strategyTickerOf(h.ticker))) continue;
    ledger_.apply(h.accountId, h.ticker, h.units, ledger_.price(h.ticker).multiply(h.units));
  }

  goal_ = ledger_.total().add(in_.doplata);
  moneyLeft_ = in_.doplata;
  std::map<std::string, std::vector<PlannedTrade>, std::less<>> bought;
  for (const RebalancingAccount* a : order_) bought[a->id] = newMoney(*a);

  total_ = ledger_.total();
  for (const RebalancingTarget& t : in_.targets) {
    ledger_.setGoal(t.ticker, total_.multiply(t.pct / Decimal(100)));  // fixed after new money
  }
  for (const RebalancingTarget& t : in_.targets) deviation_.push_back(&ledger_.deviation(t.ticker));
  Money deposits = pln(Decimal());
  for (const RebalancingAccount* a : order_) {
    std::vector<PlannedTrade> trades = bought[a->id];
    for (PlannedTrade& t : drift(*a)) trades.push_back(std::move(t));
    trades = mergeAndNet(trades);
    if (trades.empty()) continue;
    Money net = pln(Decimal());
    for (PlannedTrade& t : trades) {
      net = t.side == "BUY" ? net.add(t.amount) : net.subtract(t.amount);
      if (t.side == "SELL" && a->type == "REGULAR") estimateTax(t, out.summary);
      out.trades.push_back(std::move(t));
    }
    AccountCash cash{a->id, pln(Decimal()), pln(Decimal())};
    if (net.isPositive()) cash.deposit = net;
    if (net.isNegative()) cash.leftover = net.abs();
    deposits = deposits.add(cash.deposit);
    out.summary.accountCash.push_back(std::move(cash));
  }
  out.summary.unallocatedDoplata = in_.doplata.subtract(deposits);
  out.summary.suppressedDoplata = suppressedDoplata_;
  out.summary.suppressedCorrection = suppressedCorrection_;

  for (const RebalancingTarget& t : in_.targets) {
    const Measure m = measure(t);
    if (!m.out) continue;
    std::string cause = "NO_CAPACITY";
    if (m.d.isNegative() && !availableAnywhere(t.ticker)) {
      cause = "NOT_AVAILABLE";
    } else if (suppressed_.contains(t.ticker)) {
      cause = "BELOW_MIN";
    }
    out.summary.outOfBand.push_back({t.ticker, m.m, cause});
  }
  return out;
}

}  // namespace

std::string strategyTickerOf(std::string_view ticker) {
  if (!market::isTreasuryBondTicker(ticker)) return std::string(ticker);
  std::string type(ticker.substr(0, 3));
  std::transform(type.begin(), type.end(), type.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return type;
}

std::string availabilityKey(std::string_view accountId, std::string_view ticker) {
  return std::string(accountId) + "|" + std::string(ticker);
}

bool isRebalancingAccountType(std::string_view type) {
  return std::find(kRebalancingAccountTypes.begin(), kRebalancingAccountTypes.end(), type) !=
         kRebalancingAccountTypes.end();
}

Decimal defaultThreshold(std::string_view preset) {
  if (preset == "RELATIVE") return Decimal(25);
  if (preset == "PLN_ONLY") return Decimal(1000);
  return Decimal(5);
}

std::optional<Money> planPrice(const RebalancingInput& input, std::string_view ticker) {
  if (const auto it = input.overrides.price.find(ticker); it != input.overrides.price.end()) {
    return it->second;
  }
  if (const auto it = input.prices.find(ticker); it != input.prices.end()) return it->second;
  return std::nullopt;
}

std::vector<Blocker> rebalancingBlockers(const RebalancingInput& input) {
  if (input.doplata.getCurrency() != "PLN" || input.doplata.isNegative()) {
    return {{"INVALID_DOPLATA", {}, ""}};
  }
  if (input.targets.empty()) return {{"NO_TARGETS", {}, ""}};
  Decimal sum;
  for (const RebalancingTarget& t : input.targets) sum = sum + t.pct;
  if (sum != Decimal(100)) return {{"TARGETS_SUM", sum, ""}};

  std::vector<Blocker> out;
  std::set<std::string, std::less<>> reported;
  const auto report = [&](const std::string& ticker) {
    if (reported.insert(ticker).second) out.push_back({"MISSING_PRICE", {}, ticker});
  };
  // The holdings on the input's accounts by target, in their order: each target reads its own.
  std::set<std::string_view, std::less<>> accountIds;
  for (const RebalancingAccount& a : input.accounts) accountIds.insert(a.id);
  std::map<std::string, std::vector<const Holding*>, std::less<>> heldByTarget;
  for (const Holding& h : input.holdings) {
    if (accountIds.contains(h.accountId)) heldByTarget[strategyTickerOf(h.ticker)].push_back(&h);
  }
  for (const RebalancingTarget& t : input.targets) {
    if (const auto held = heldByTarget.find(t.ticker); held != heldByTarget.end()) {
      for (const Holding* h : held->second) {
        if (!positivePrice(planPrice(input, h->ticker))) report(h->ticker);
      }
    }
    if (isBondType(t.ticker)) continue;
    const bool availableSomewhere =
        std::any_of(input.accounts.begin(), input.accounts.end(), [&](const RebalancingAccount& a) {
          return input.availability.contains(availabilityKey(a.id, t.ticker));
        });
    if (availableSomewhere && !positivePrice(planPrice(input, t.ticker))) report(t.ticker);
  }
  return out;
}

Proceeds sellProceeds(const RebalancingInput& input, const PlannedTrade& trade,
                      const std::optional<std::string>& lotCurrency) {
  if (isBondType(trade.strategyTicker)) {
    const auto lots = input.bondLots.find(availabilityKey(trade.accountId, trade.ticker));
    Decimal left = trade.units;
    Money proceeds = pln(Decimal());
    Money fee = pln(Decimal());
    if (lots != input.bondLots.end()) {
      for (const BondLotEntry& lot : lots->second) {
        if (!left.isPositive()) break;
        if (!lot.quantity.isPositive()) continue;  // never a divisor
        const Decimal taken = Decimal::min(left, lot.quantity);
        proceeds = proceeds.add(lot.netValue.multiply(taken).divide(lot.quantity));
        fee = fee.add(lot.fee.multiply(taken).divide(lot.quantity));
        left = left - taken;
      }
    }
    if (!left.isPositive()) return {proceeds, false, fee};
    return {trade.amount, true, std::nullopt};
  }
  const auto native = input.nativePrices.find(trade.ticker);
  const std::optional<std::string> currency = native != input.nativePrices.end()
                                                  ? std::optional(native->second.getCurrency())
                                                  : lotCurrency;
  if (!currency || *currency == "PLN") return {trade.amount, false, std::nullopt};
  if (native == input.nativePrices.end() || input.overrides.price.contains(trade.ticker)) {
    return {trade.amount, true, std::nullopt};
  }
  std::optional<Decimal> rate;
  if (const auto rates = input.fxT1.find(*currency); rates != input.fxT1.end()) {
    if (const auto r = rates->second.find(input.today); r != rates->second.end()) rate = r->second;
  }
  if (!rate || !rate->isFinite() || rate->isZero()) return {trade.amount, true, std::nullopt};
  return {native->second.multiply(trade.units).convertTo("PLN", *rate), false, std::nullopt};
}

RebalancingOutput planRebalancing(const RebalancingInput& input) { return Planner(input).run(); }

}  // namespace kwintar::rebalancing

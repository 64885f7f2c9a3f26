// The rebalancing plan: new money by account priority, drift corrections by swaps on one account,
// merge and netting per account, and the tax estimate of each taxable sell.
#include "rebalancing/engine.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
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
// Copied where a sum starts: cheaper than checking the currency's text again each time.
const Money kZeroPln = pln(Decimal());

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
//
// A target is known by its slot, the position of the first target of its ticker, and an account
// by the slot the planner gave its id; both are resolved once per plan, since the swaps read the
// ledger many times per account and text keys made those reads the plan's largest cost.
class Ledger {
 public:
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

  Ledger(const RebalancingInput& input, std::size_t accounts)
      : input_(input),
        value_(input.targets.size()),
        held_(accounts, std::vector<Positions>(input.targets.size())) {
    for (std::size_t i = 0; i < input.targets.size(); ++i) {
      slotOf_.emplace(input.targets[i].ticker, i);
    }
    for (const auto& [ticker, slot] : slotOf_) {
      byTicker_.push_back(slot);
      value_[slot].bond = isBondType(ticker);
    }
  }

  struct Position {
    std::string ticker;
    Decimal units;
    mutable std::optional<Money> price;  // looked up on first use
  };
  using Positions = std::vector<Position*>;
  using Held = std::vector<const Position*>;

  // The slot of a target ticker; kNone for a ticker outside the targets.
  std::size_t slotOf(std::string_view ticker) const {
    const auto it = slotOf_.find(ticker);
    return it == slotOf_.end() ? kNone : it->second;
  }

  // The positions of the target held on the account, in the order they were first applied
  // (bond series by maturity).
  void heldAssets(std::size_t account, std::size_t slot, Held& out) const {
    out.clear();
    for (const Position* p : held_[account][slot]) {
      if (p->units.isPositive()) out.push_back(p);
    }
    if (value_[slot].bond)
      std::stable_sort(out.begin(), out.end(), [](const Position* a, const Position* b) {
        return maturesBefore(a->ticker, b->ticker);
      });
  }

  // Whether some of the positions holds units.
  static bool holdsAny(const Positions& positions) {
    return std::any_of(positions.begin(), positions.end(),
                       [](const Position* p) { return p->units.isPositive(); });
  }
  // The positions of the target on the account, kept up to date as trades are applied: the
  // drift reads them for every partner of every drifting target, without looking them up.
  const Positions& livePositions(std::size_t account, std::size_t slot) const {
    return held_[account][slot];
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

  Money valueOf(const Held& positions) const {
    Money sum = kZeroPln;
    for (const Position* p : positions) sum = sum.add(price(*p).multiply(p->units));
    return sum;
  }

  // Applies units of a ticker on the account; `slot` is the slot of the ticker's strategy
  // ticker. Nothing reads positions outside the targets, so kNone keeps none.
  void apply(std::size_t account, std::size_t slot, std::string_view ticker, const Decimal& units,
             const Money& value) {
    if (slot == kNone) return;
    Positions& positions = held_[account][slot];
    const auto at = std::find_if(positions.begin(), positions.end(),
                                 [&](const Position* p) { return p->ticker == ticker; });
    if (at == positions.end()) {
      positions.push_back(
          &positions_.emplace_back(Position{std::string(ticker), units, std::nullopt}));
    } else {
      (*at)->units = (*at)->units + units;
    }
    TargetValue& entry = value_[slot];
    entry.value = entry.value.add(value);
    if (entry.goal) setDeviation(entry);
    ++entry.version;
  }

  const Money& value(std::size_t slot) const { return value_[slot].value; }
  // Changes whenever the target's value does.
  std::uint64_t version(std::size_t slot) const { return value_[slot].version; }

  // The sum of the targets' values, taken in the order of their tickers.
  Money total() const {
    Money sum = kZeroPln;
    for (const std::size_t slot : byTicker_) sum = sum.add(value_[slot].value);
    return sum;
  }

  // Fixes a target's goal value (a later goal of the same ticker replaces an earlier one); from
  // then on every change of its value also updates its deviation, which the drift reads often.
  void setGoal(std::size_t slot, const Money& goal) {
    TargetValue& entry = value_[slot];
    entry.goal = goal;
    setDeviation(entry);
  }

  // Value minus goal of a target whose goal is set, and its absolute amount; both stay valid for
  // the ledger's lifetime.
  const Money& deviation(std::size_t slot) const { return value_[slot].deviation; }
  const Decimal& distance(std::size_t slot) const { return value_[slot].distance; }

 private:
  struct TargetValue {
    Money value = kZeroPln;
    std::optional<Money> goal;
    Money deviation = kZeroPln;
    Decimal distance;
    std::uint64_t version = 0;
    bool bond = false;
  };

  static void setDeviation(TargetValue& entry) {
    entry.deviation = entry.value.subtract(*entry.goal);
    entry.distance = entry.deviation.getAmount().abs();
  }

  const RebalancingInput& input_;
  std::map<std::string_view, std::size_t, std::less<>> slotOf_;  // the first target of a ticker
  std::vector<std::size_t> byTicker_;                            // slots by ticker
  std::vector<TargetValue> value_;                               // by slot
  std::deque<Position> positions_;            // stays where it is as positions are added
  std::vector<std::vector<Positions>> held_;  // by account, then slot: in the order first applied
};

struct Measure {
  Money d = kZeroPln;  // PLN above the target's share
  Decimal m;           // in the preset's unit
  bool out = false;
};

// `v` is the target's value, `share` its percent divided by 100.
Measure measureOf(const Tolerance& tolerance, const Money& v, const Money& total,
                  const RebalancingTarget& target, const Decimal& share) {
  Measure out;
  out.d = v.subtract(total.multiply(share));
  const std::string& preset = tolerance.preset;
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
  out.out = target.pct.isZero() ? v.isPositive() : out.m.abs() > tolerance.threshold;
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
  // Trades move from list to list: each carries its reasons and texts.
  std::vector<PlannedTrade> kept;
  for (PlannedTrade& next : merged) {
    PlannedTrade t = std::move(next);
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
  std::vector<PlannedTrade> buys;
  for (PlannedTrade& t : kept) {
    if (t.side == "SELL") {
      ordered.push_back(std::move(t));
    } else if (t.side == "BUY") {
      buys.push_back(std::move(t));
    }
  }
  for (PlannedTrade& t : buys) ordered.push_back(std::move(t));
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

// The accounts that take part in a plan: by priority group, Polish name and id, with the slot
// of each one's id (accounts sharing an id share a slot).
struct PlannedAccounts {
  std::vector<const RebalancingAccount*> order;
  std::vector<std::size_t> slot;                                // by position in order
  std::map<std::string_view, std::size_t, std::less<>> slotOf;  // account id -> slot
  std::vector<std::string_view> ids;                            // by slot
};

PlannedAccounts plannedAccounts(const RebalancingInput& in) {
  const auto& priority = in.priority ? *in.priority : kDefaultAccountPriority;
  std::vector<std::pair<std::size_t, const RebalancingAccount*>> ranked;
  for (const RebalancingAccount& a : in.accounts) {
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
  PlannedAccounts out;
  for (const auto& [g, a] : ranked) {
    const auto [it, added] = out.slotOf.emplace(a->id, out.ids.size());
    if (added) out.ids.push_back(a->id);
    out.order.push_back(a);
    out.slot.push_back(it->second);
  }
  return out;
}

// Pairs of target positions, each taken once: a bit per pair while the targets are few enough
// for that to stay small, a tree beyond.
class PairSet {
 public:
  explicit PairSet(std::size_t n) : n_(n) {
    if (n_ <= kDenseLimit) bits_.assign((n_ * n_ + 63) / 64, 0);
  }
  // False when the pair was taken before.
  bool insert(std::size_t a, std::size_t b) {
    if (n_ > kDenseLimit) return tree_.insert({a, b}).second;
    const std::size_t k = a * n_ + b;
    std::uint64_t& word = bits_[k / 64];
    const std::uint64_t bit = std::uint64_t{1} << (k % 64);
    if ((word & bit) != 0) return false;
    word |= bit;
    return true;
  }

 private:
  static constexpr std::size_t kDenseLimit = 4096;  // at most 2 MiB of bits
  std::size_t n_;
  std::vector<std::uint64_t> bits_;
  std::set<std::pair<std::size_t, std::size_t>> tree_;
};

class Planner {
 public:
  explicit Planner(const RebalancingInput& input)
      : in_(input),
        accounts_(plannedAccounts(input)),
        ledger_(input, accounts_.ids.size()),
        instruments_(input.targets.size()),
        measures_(input.targets.size()) {
    const std::vector<RebalancingTarget>& targets = input.targets;
    for (const RebalancingTarget& t : targets) {
      first_.push_back(ledger_.slotOf(t.ticker));
      share_.push_back(t.pct / Decimal(100));
    }
    // Availability by account slot and target, each id and ticker looked up once.
    std::string key;
    available_.resize(accounts_.ids.size());
    anywhere_.assign(targets.size(), 0);
    for (std::size_t a = 0; a < accounts_.ids.size(); ++a) {
      std::vector<char>& here = available_[a];
      here.resize(targets.size());
      for (std::size_t i = 0; i < targets.size(); ++i) {
        if (first_[i] != i) {
          here[i] = here[first_[i]];
        } else {
          key.assign(accounts_.ids[a]).append("|").append(targets[i].ticker);
          here[i] = static_cast<char>(input.availability.contains(key));
        }
        anywhere_[i] = static_cast<char>(anywhere_[i] != 0 || here[i] != 0);
      }
    }
  }

  RebalancingOutput run();

 private:
  bool isTarget(std::string_view ticker) const { return ledger_.slotOf(ticker) != Ledger::kNone; }
  // The target's measure against total_ (set once new money is placed), computed again only
  // when its value has changed: the drift reads it for every drifting target on every account.
  const Measure& measure(std::size_t i) {
    CachedMeasure& cached = measures_[i];
    const std::uint64_t version = ledger_.version(first_[i]);
    if (!cached.known || cached.version != version) {
      cached.value =
          measureOf(in_.tolerance, ledger_.value(first_[i]), total_, in_.targets[i], share_[i]);
      cached.version = version;
      cached.known = true;
    }
    return cached.value;
  }
  // The PLN deviation alone: what partner choice and swap sizes read, many times per account.
  const Money& deviationAt(std::size_t i) const { return ledger_.deviation(first_[i]); }
  // instrumentOf the target at position i and the slot of what it buys, looked up once per
  // plan: swaps ask for it often.
  struct Instrument {
    bool known = false;
    std::optional<std::pair<std::string, Money>> value;
    std::size_t slot = Ledger::kNone;
  };
  const Instrument& instrumentAt(std::size_t i) {
    Instrument& cached = instruments_[i];
    if (!cached.known) {
      cached.value = instrumentOf(in_, in_.targets[i].ticker);
      if (cached.value) cached.slot = ledger_.slotOf(strategyTickerOf(cached.value->first));
      cached.known = true;
    }
    return cached;
  }

  void capacities(std::vector<Warning>& warnings);
  // Both take the account's position in accounts_.order.
  std::vector<PlannedTrade> newMoney(std::size_t at);
  std::vector<PlannedTrade> drift(std::size_t at);
  // Sells the first target for the second on the account, both given as their first positions
  // in the targets; each pair once per account.
  void trySwap(std::size_t at, std::size_t sellIndex, std::size_t buyIndex, std::size_t driftIndex,
               PairSet& tried, std::vector<PlannedTrade>& trades);
  void estimateTax(PlannedTrade& trade, PlanSummary& summary) const;

  const RebalancingInput& in_;
  PlannedAccounts accounts_;
  Ledger ledger_;
  std::vector<std::size_t> first_;            // by target: its slot
  std::vector<Decimal> share_;                // by target: its percent divided by 100
  std::vector<std::vector<char>> available_;  // by account slot, then target
  std::vector<char> anywhere_;                // by target: available on some planned account
  std::vector<Instrument> instruments_;       // by target
  struct CachedMeasure {
    bool known = false;
    std::uint64_t version = 0;
    Measure value;
  };
  std::vector<CachedMeasure> measures_;  // by target
  Ledger::Held held_;                    // the selling target's positions during one swap
  std::map<std::string, std::optional<Money>, std::less<>> capacity_;  // nothing: unlimited
  Money moneyLeft_ = kZeroPln;
  Money goal_ = kZeroPln;
  Money total_ = kZeroPln;
  std::set<std::string, std::less<>> suppressed_;
  int suppressedDoplata_ = 0;
  int suppressedCorrection_ = 0;
};

void Planner::capacities(std::vector<Warning>& warnings) {
  for (const RebalancingAccount* a : accounts_.order) {
    std::optional<Money> cap;
    if (a->type == "IKE" || a->type == "IKZE") {
      if (a->retirement && a->retirement->state == "ok") {
        cap = a->retirement->remaining.isNegative() ? kZeroPln : a->retirement->remaining;
      } else {
        cap = kZeroPln;
        warnings.push_back({"RETIREMENT_LIMIT", a->id, "",
                            a->retirement ? a->retirement->state : std::string("missing")});
      }
    } else if (a->type == "OKI") {
      if (!a->okiLimit) {
        cap = kZeroPln;
        warnings.push_back({"OKI_NO_LIMIT", a->id, "", ""});
      } else {
        Money worth = kZeroPln;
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
          cap = kZeroPln;
          warnings.push_back({"OKI_UNPRICED_HOLDING", a->id, *unpriced, ""});
        } else {
          const Money room = a->okiLimit->subtract(worth);
          cap = room.isNegative() ? kZeroPln : room;
        }
      }
    }
    capacity_[a->id] = cap;
  }
}

std::vector<PlannedTrade> Planner::newMoney(std::size_t at) {
  const RebalancingAccount& account = *accounts_.order[at];
  const std::size_t slot = accounts_.slot[at];
  std::vector<PlannedTrade> trades;
  const std::optional<Money> cap = capacity_[account.id];
  if (!moneyLeft_.isPositive() || (cap && !cap->isPositive())) return trades;

  struct Candidate {
    std::size_t target;
    const Instrument* instrument;
    Money deficit;
  };
  std::vector<Candidate> candidates;
  const std::vector<char>& availableHere = available_[slot];
  for (std::size_t i = 0; i < in_.targets.size(); ++i) {
    if (availableHere[i] == 0) continue;
    const Instrument& instrument = instrumentAt(i);
    if (!instrument.value) continue;
    const Money deficit = goal_.multiply(share_[i]).subtract(ledger_.value(first_[i]));
    if (deficit.isPositive()) candidates.push_back({i, &instrument, deficit});
  }
  std::stable_sort(
      candidates.begin(), candidates.end(),
      [](const Candidate& a, const Candidate& b) { return a.deficit.greaterThan(b.deficit); });

  Money budget = moneyLeft_;
  std::optional<Money> capLeft = cap;
  Money spent = kZeroPln;
  for (const Candidate& c : candidates) {
    const std::string& ticker = c.instrument->value->first;
    const Money& price = c.instrument->value->second;
    Money want = c.deficit.lessThan(budget) ? c.deficit : budget;
    bool capped = false;
    if (capLeft && capLeft->lessThan(want)) {
      want = *capLeft;
      capped = true;
    }
    const Decimal units = floorOf(want.getAmount() / price.getAmount());
    if (!units.isPositive()) continue;
    const Money amount = price.multiply(units);
    if (amount.lessThan(in_.tolerance.minTrade)) {
      ++suppressedDoplata_;
      suppressed_.insert(in_.targets[c.target].ticker);
      continue;
    }
    const bool rounded = amount.lessThan(want);
    budget = budget.subtract(amount);
    if (capLeft) capLeft = capLeft->subtract(amount);
    spent = spent.add(amount);
    ledger_.apply(slot, c.instrument->slot, ticker, units, amount);
    PlannedTrade trade{account.id, ticker, in_.targets[c.target].ticker, "BUY", units, amount, {},
                       {},         {}};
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

void Planner::trySwap(std::size_t at, std::size_t sellIndex, std::size_t buyIndex,
                      std::size_t driftIndex, PairSet& tried, std::vector<PlannedTrade>& trades) {
  if (!tried.insert(sellIndex, buyIndex)) return;
  const Money& dSell = deviationAt(sellIndex);
  // The swap is the least of the three; most pairs end at the first two, before the holdings.
  if (!dSell.isPositive() || deviationAt(buyIndex).isZero()) return;
  const RebalancingAccount& account = *accounts_.order[at];
  const std::size_t slot = accounts_.slot[at];
  const std::string& sell = in_.targets[sellIndex].ticker;
  const std::string& buy = in_.targets[buyIndex].ticker;
  const std::string& driftTarget = in_.targets[driftIndex].ticker;
  const Money dBuy = deviationAt(buyIndex).abs();
  // Read three times below, before any trade of this swap is applied.
  ledger_.heldAssets(slot, sellIndex, held_);
  const Money heldValue = ledger_.valueOf(held_);
  Money s = dSell;
  if (dBuy.lessThan(s)) s = dBuy;
  if (heldValue.lessThan(s)) s = heldValue;
  if (!s.isPositive()) return;
  const Instrument& instrument = instrumentAt(buyIndex);
  if (!instrument.value) return;
  const Money& buyPrice = instrument.value->second;

  struct Slice {
    const Ledger::Position* position;
    Decimal units;
    Money amount;
  };
  const auto slices = [&](Money x, bool ceil) {
    std::vector<Slice> out;
    Money total = kZeroPln;
    for (const Ledger::Position* position : held_) {
      if (!x.isPositive()) break;
      const Money& price = ledger_.price(*position);
      if (!price.isPositive()) continue;
      const Decimal whole = x.getAmount() / price.getAmount();
      const Decimal units = Decimal::min(ceil ? ceilOf(whole) : floorOf(whole), position->units);
      if (!units.isPositive()) continue;
      const Money amount = price.multiply(units);
      out.push_back({position, units, amount});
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
      {"DRIFT", driftTarget, measure(driftIndex).m.abs(), in_.tolerance.threshold}};
  if (account.type != "REGULAR") reasons.push_back({"TAX_FREE_ACCOUNT", "", {}, {}});
  for (const Slice& slice : chosen.first) {
    const std::string& ticker = slice.position->ticker;
    ledger_.apply(slot, sellIndex, ticker, slice.units.negated(),
                  slice.amount.multiply(Decimal(-1)));
    trades.push_back(
        {account.id, ticker, sell, "SELL", slice.units, slice.amount, reasons, {}, {}});
  }
  const std::string& bought = instrument.value->first;
  ledger_.apply(slot, instrument.slot, bought, units, buyAmount);
  PlannedTrade trade{account.id, bought, buy, "BUY", units, buyAmount, reasons, {}, {}};
  if (buyAmount.lessThan(s)) trade.reasons.push_back({"ROUNDED", "", {}, {}});
  trades.push_back(std::move(trade));
}

std::vector<PlannedTrade> Planner::drift(std::size_t at) {
  const std::size_t slot = accounts_.slot[at];
  std::vector<PlannedTrade> trades;
  const std::size_t n = in_.targets.size();
  std::vector<const Ledger::Positions*> positions;
  for (std::size_t i = 0; i < n; ++i) {
    positions.push_back(&ledger_.livePositions(slot, first_[i]));
  }
  const auto heldOn = [&](std::size_t i) { return Ledger::holdsAny(*positions[i]); };
  const std::vector<char>& availableHere = available_[slot];

  std::vector<std::pair<const Decimal*, std::size_t>> ranked;
  const auto byDistance = [&](std::vector<std::size_t>& indexes) {
    // Deviations are all PLN: their amounts compare alike, without a currency per comparison.
    ranked.clear();
    for (const std::size_t i : indexes) ranked.emplace_back(&ledger_.distance(first_[i]), i);
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const auto& a, const auto& b) { return *a.first > *b.first; });
    indexes.clear();
    for (const auto& [d, i] : ranked) indexes.push_back(i);
  };

  std::vector<std::size_t> driftTargets;
  for (std::size_t i = 0; i < n; ++i) {
    const Measure& m = measure(i);
    if (!m.out) continue;
    if (m.d.isPositive() ? heldOn(i) : availableHere[i] != 0) driftTargets.push_back(i);
  }
  byDistance(driftTargets);

  PairSet tried(n);
  std::vector<std::size_t> partners;
  for (const std::size_t drifting : driftTargets) {
    const std::size_t e = first_[drifting];
    const Measure& me = measure(e);
    if (!me.out) continue;
    const bool over = me.d.isPositive();
    partners.clear();
    for (std::size_t i = 0; i < n; ++i) {
      if (first_[i] == e) continue;
      const Money& d = deviationAt(i);
      if (over ? d.isNegative() && availableHere[i] != 0 : d.isPositive() && heldOn(i)) {
        partners.push_back(i);
      }
    }
    byDistance(partners);
    for (const std::size_t p : partners) {
      if (over) {
        trySwap(at, e, first_[p], e, tried, trades);
      } else {
        trySwap(at, first_[p], e, e, tried, trades);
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
  const auto takesPart = [&](std::string_view id) { return accounts_.slotOf.contains(id); };
  // The slot of each holding's target, kNone when it stays out of the plan.
  std::vector<std::size_t> holdingSlot;
  for (const Holding& h : in_.holdings) {
    const std::size_t slot = ledger_.slotOf(strategyTickerOf(h.ticker));
    const bool planned = takesPart(h.accountId);
    if (planned && slot == Ledger::kNone) {
      out.warnings.push_back({"OUTSIDE_STRATEGY", h.accountId, h.ticker, ""});
    }
    holdingSlot.push_back(planned ? slot : Ledger::kNone);
  }
  for (std::size_t i = 0; i < in_.targets.size(); ++i) {
    if (anywhere_[i] == 0) out.warnings.push_back({"NOT_AVAILABLE", "", in_.targets[i].ticker, ""});
  }
  capacities(out.warnings);

  out.blockers = rebalancingBlockers(in_);
  if (!out.blockers.empty()) {
    out.blocked = true;
    return out;
  }

  for (std::size_t k = 0; k < in_.holdings.size(); ++k) {
    if (holdingSlot[k] == Ledger::kNone) continue;
    const Holding& h = in_.holdings[k];
    ledger_.apply(accounts_.slotOf.find(h.accountId)->second, holdingSlot[k], h.ticker, h.units,
                  ledger_.price(h.ticker).multiply(h.units));
  }

  goal_ = ledger_.total().add(in_.doplata);
  moneyLeft_ = in_.doplata;
  std::map<std::string, std::vector<PlannedTrade>, std::less<>> bought;
  for (std::size_t at = 0; at < accounts_.order.size(); ++at) {
    bought[accounts_.order[at]->id] = newMoney(at);
  }

  total_ = ledger_.total();
  for (std::size_t i = 0; i < in_.targets.size(); ++i) {
    ledger_.setGoal(first_[i], total_.multiply(share_[i]));  // fixed after new money
  }
  Money deposits = kZeroPln;
  for (std::size_t at = 0; at < accounts_.order.size(); ++at) {
    const RebalancingAccount* a = accounts_.order[at];
    std::vector<PlannedTrade> trades = bought[a->id];
    for (PlannedTrade& t : drift(at)) trades.push_back(std::move(t));
    trades = mergeAndNet(trades);
    if (trades.empty()) continue;
    Money net = kZeroPln;
    for (PlannedTrade& t : trades) {
      net = t.side == "BUY" ? net.add(t.amount) : net.subtract(t.amount);
      if (t.side == "SELL" && a->type == "REGULAR") estimateTax(t, out.summary);
      out.trades.push_back(std::move(t));
    }
    AccountCash cash{a->id, kZeroPln, kZeroPln};
    if (net.isPositive()) cash.deposit = net;
    if (net.isNegative()) cash.leftover = net.abs();
    deposits = deposits.add(cash.deposit);
    out.summary.accountCash.push_back(std::move(cash));
  }
  out.summary.unallocatedDoplata = in_.doplata.subtract(deposits);
  out.summary.suppressedDoplata = suppressedDoplata_;
  out.summary.suppressedCorrection = suppressedCorrection_;

  for (std::size_t i = 0; i < in_.targets.size(); ++i) {
    const Measure& m = measure(i);
    if (!m.out) continue;
    std::string cause = "NO_CAPACITY";
    if (m.d.isNegative() && anywhere_[i] == 0) {
      cause = "NOT_AVAILABLE";
    } else if (suppressed_.contains(in_.targets[i].ticker)) {
      cause = "BELOW_MIN";
    }
    out.summary.outOfBand.push_back({in_.targets[i].ticker, m.m, cause});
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
    // A priced target needs no look at where it may be bought.
    if (isBondType(t.ticker) || positivePrice(planPrice(input, t.ticker))) continue;
    const bool availableSomewhere =
        std::any_of(input.accounts.begin(), input.accounts.end(), [&](const RebalancingAccount& a) {
          return input.availability.contains(availabilityKey(a.id, t.ticker));
        });
    if (availableSomewhere) report(t.ticker);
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

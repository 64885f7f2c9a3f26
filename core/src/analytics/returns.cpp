// Time-weighted and money-weighted returns over one forward pass of the transaction history.
#include "analytics/returns.h"

#include <algorithm>
#include <limits>
#include <map>
#include <stdexcept>
#include <utility>

#include "domain/bonds.h"
#include "domain/calendar.h"
#include "market/bond_ticker.h"

namespace kwintar::analytics {
namespace {

using domain::AccountRow;
using domain::Money;
using domain::TransactionRow;

// Computes portfolio returns by replaying the transactions in time order, and compares them with a
// benchmark. Each transaction up to today is first classified by whether its asset side and its
// cash side belong to the measured scope; one side alone makes it an external flow. A valuer then
// walks the days forward, changing shared quantities, balances and last trades, so days must not
// go backwards. The flows and values yield the time-weighted and the money-weighted return. Rates
// come from one lookup that remembers missing currencies, and its verdict can withdraw all returns
// at the end.
std::string upperAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

bool isOneOf(std::string_view type, std::initializer_list<std::string_view> types) {
  return std::find(types.begin(), types.end(), type) != types.end();
}

void addUnique(std::vector<std::string>& list, std::string_view value) {
  if (std::find(list.begin(), list.end(), value) == list.end()) list.emplace_back(value);
}

// Rates in PLN per unit for one computation. A missing mid is bridged by the first later mid
// up to today (searched once per currency and kept); without one the lookup becomes
// unavailable and answers 0, and the computation reports "no-fx" instead of returns.
class RateLookup {
 public:
  RateLookup(const HistoryLookup& history, std::int64_t today) : history_(history), today_(today) {}

  // Answers repeat within a day (every position in a currency asks), so they are kept per day.
  Decimal rate(std::string_view currency, std::int64_t day) {
    if (currency == kBaseCurrency) return 1;
    // A question for another day empties the cache, so days may be asked in any order, at the cost
    // of fresh lookups.
    if (day != cacheDay_) {
      cacheDay_ = day;
      cache_.clear();
    }
    for (const auto& [code, rate] : cache_) {
      if (code == currency) return rate;
    }
    // For a minor currency the lookup re-enters this method for the major one and appends to the
    // same cache, so it must not run inside the loop above.
    Decimal answer = lookUp(currency, day);
    cache_.emplace_back(std::string(currency), answer);
    return answer;
  }

  bool unavailable() const { return unavailable_; }
  const std::vector<std::string>& missing() const { return missing_; }

 private:
  Decimal lookUp(std::string_view currency, std::int64_t day) {
    if (const auto major = domain::majorCurrencyOf(currency)) {
      // A minor unit is worth a hundredth of its major currency: a rate of 5.20 gives 0.052. Gaps
      // are therefore recorded under the major code.
      return rate(*major, day) / Decimal(100);
    }
    if (const auto mid = usableMid(currency, day)) return *mid;
    // Noted even if a later mid bridges the gap, so the record can still report it.
    addUnique(missing_, currency);
    auto it = bridge_.find(currency);
    if (it == bridge_.end()) {
      // The outcome of the first search, found or not, is kept and answers every later gap in this
      // currency.
      it = bridge_.emplace(std::string(currency), firstLaterMid(currency, day)).first;
    }
    if (it->second) return *it->second;
    // Stays set for the rest of the computation; the zero returned here just lets the run finish.
    unavailable_ = true;
    return Decimal();
  }

  // A mid that can be divided by: a zero or negative one in damaged data counts as none.
  std::optional<Decimal> usableMid(std::string_view currency, std::int64_t day) {
    if (day != textDay_) {
      textDay_ = day;
      text_ = dateText(day);
    }
    auto mid = history_.fxMid(currency, text_);
    if (mid && mid->isFinite() && mid->isPositive()) return mid;
    return std::nullopt;
  }

  // The mid of the first day after `day`, up to today, that has one. A lookup on or before a
  // day finds a mid from the first rate on, so the first such day is found by bisection.
  std::optional<Decimal> firstLaterMid(std::string_view currency, std::int64_t day) {
    std::int64_t low = day + 1;
    std::int64_t high = today_;
    // Having no mid on or before the last day means no day in the range has one.
    if (low > high || !history_.fxMid(currency, dateText(high))) return std::nullopt;
    // `high` has a mid throughout. With the first one on day 105 and a range of 101 to 108, the
    // range shrinks to 105-108, 105-106 and then 105.
    while (low < high) {
      const std::int64_t mid = low + (high - low) / 2;
      if (history_.fxMid(currency, dateText(mid))) {
        high = mid;
      } else {
        low = mid + 1;
      }
    }
    // Checked again for use: a zero or negative mid on that day leaves the gap without a bridge.
    return usableMid(currency, low);
  }

  const HistoryLookup& history_;
  std::int64_t today_;
  std::map<std::string, std::optional<Decimal>, std::less<>> bridge_;
  std::vector<std::string> missing_;
  bool unavailable_ = false;
  std::int64_t textDay_ = 0;
  // Matches the starting day 0, so the day and its text agree before the first call.
  std::string text_ = dateText(0);
  // A value no real day takes, so the first question starts a fresh cache.
  std::int64_t cacheDay_ = std::numeric_limits<std::int64_t>::min();
  std::vector<std::pair<std::string, Decimal>> cache_;
};

// The price an asset falls back on, set by a buy, a sale or a zero-quantity price adjustment with
// a positive price.
struct LastTrade {
  Decimal price;
  std::string currency;
  std::int64_t day = 0;
};

// An asset held as a quantity with a price.
struct PositionState {
  const ReturnsAsset* asset = nullptr;
  Decimal quantity;
  std::optional<LastTrade> lastTrade;
  bool fallbackNoted = false;
  // Tells an asset whose price age was never recorded from one that was priced without an age;
  // `worstAge` is empty in both cases.
  bool ageSeen = false;
  std::optional<std::int64_t> worstAge;  // nothing once a price without an age was seen
  // The close looked up for closeDay_ (a flow day asks twice: before and after its flows).
  std::int64_t closeDay = std::numeric_limits<std::int64_t>::min();
  std::optional<HistoryClose> close;
  std::int64_t closeDateDay = 0;
};

// A treasury bond valued from the bond data, by lots kept per account (and sub-portfolio).
struct BondState {
  const ReturnsAsset* asset = nullptr;
  std::optional<domain::BondTerms> terms;
  // Keyed by account id, "|" and, for GRANULAR assets, the sub-portfolio id.
  std::map<std::string, std::vector<domain::BondEntry>> lists;
};

struct AccountState {
  const AccountRow* account = nullptr;
  Decimal balance;  // in the account's currency
};

enum class AssetSide { kNone, kPosition, kBond };

// One transaction with the parts of it that belong to the scope. The asset side and the cash side
// are set independently, and the transaction is pointed at, so the input rows must outlive the
// events.
struct Event {
  const TransactionRow* tx = nullptr;
  std::int64_t day = 0;
  AssetSide side = AssetSide::kNone;
  std::size_t assetIndex = 0;  // into positions or bonds
  bool cashTracked = false;
  std::size_t accountIndex = 0;
};

// Values the scope at non-decreasing dates, applying the events once as it goes.
class DayValuer {
 public:
  DayValuer(const std::vector<Event>& events, std::vector<PositionState>& positions,
            std::vector<BondState>& bonds, std::vector<AccountState>& accounts, RateLookup& rates,
            const HistoryLookup& history, std::vector<PriceFallback>& fallbacks)
      : events_(events),
        positions_(positions),
        bonds_(bonds),
        accounts_(accounts),
        rates_(rates),
        history_(history),
        fallbacks_(fallbacks) {}

  // The value at the end of `day`, or with `beforeFlows` before that day's transactions (a
  // price set that day by a zero-quantity adjustment counts already).
  Decimal value(std::int64_t day, bool beforeFlows) {
    while (cursor_ < events_.size() &&
           (events_[cursor_].day < day || (!beforeFlows && events_[cursor_].day == day))) {
      apply(events_[cursor_++]);
    }
    if (beforeFlows) {
      for (std::size_t i = cursor_; i < events_.size() && events_[i].day == day; ++i) {
        const Event& e = events_[i];
        // The cursor stays put, so the event is applied again in its proper turn. For a position
        // that does no harm, as it adds no quantity and sets the same price.
        if (e.tx->type == "PRICE_ADJUSTMENT" && e.tx->quantity.isZero()) apply(e);
      }
    }
    const std::string text = dateText(day);
    Decimal total;
    for (PositionState& p : positions_) {
      // Skipping an asset that is not held also keeps its missing or old prices out of the quality
      // notes.
      if (p.quantity.isZero()) continue;
      if (const auto priced = price(p, day, text)) {
        total = total + p.quantity * priced->price * rates_.rate(priced->currency, day);
      }
    }
    for (const BondState& b : bonds_) {
      std::vector<domain::BondLot> lots;
      for (const auto& [key, entries] : b.lists) {
        // Lots are worked out list by list, so a sale in one account does not use up lots of
        // another. They are then valued together.
        for (domain::BondLot& lot : domain::bondLotsFromTransactions(entries)) {
          lots.push_back(std::move(lot));
        }
      }
      if (lots.empty()) continue;
      total = total + domain::valueBondSeries(b.terms, std::move(lots), text).netValue.getAmount();
    }
    for (const AccountState& a : accounts_) {
      // An empty account needs no rate, so its currency cannot be reported as missing here.
      if (a.balance.isZero()) continue;
      total = total + a.balance * rates_.rate(a.account->currency, day);
    }
    return total;
  }

 private:
  void apply(const Event& e) {
    const TransactionRow& t = *e.tx;
    if (e.side == AssetSide::kBond) {
      BondState& b = bonds_[e.assetIndex];
      const bool granular = b.asset->managementMode == "GRANULAR";
      const std::string key = t.accountId + "|" + (granular ? t.subPortfolioId.value_or("") : "");
      b.lists[key].push_back({t.type, dateText(e.day), t.quantity});
    } else if (e.side == AssetSide::kPosition) {
      PositionState& p = positions_[e.assetIndex];
      if (t.type == "BUY" || t.type == "PRICE_ADJUSTMENT") p.quantity = p.quantity + t.quantity;
      if (t.type == "SELL") p.quantity = p.quantity - t.quantity;
      // A price adjustment with a quantity changes the holding and leaves the last trade alone;
      // with zero quantity it changes just the price.
      const bool sets = t.type == "BUY" || t.type == "SELL" ||
                        (t.type == "PRICE_ADJUSTMENT" && t.quantity.isZero());
      if (sets && t.price.isPositive()) p.lastTrade = LastTrade{t.price, t.currency, e.day};
    }
    if (e.cashTracked) {
      AccountState& a = accounts_[e.accountIndex];
      Decimal factor = 1;
      if (t.currency != a.account->currency) {
        // Both rates are per unit in the base currency, so their quotient converts into the
        // account's currency: EUR at 4.30 into a USD account at 4.00 gives 1.075, and 100 EUR
        // become 107.50 USD.
        const Decimal accountRate = rates_.rate(a.account->currency, e.day);
        const Decimal txRate = rates_.rate(t.currency, e.day);
        // Without an account rate the whole result is reported as "no-fx": never divide by it.
        factor = accountRate.isZero() ? Decimal() : txRate / accountRate;
      }
      const Decimal amount = t.quantity * t.price * factor;
      const Decimal fee = t.fee.value_or(Decimal()) * factor;
      // The fee lowers the balance either way: a deposit of 1000 with a fee of 5 adds 995, a
      // purchase of 1000 with the same fee takes 1005.
      if (isOneOf(t.type, {"DEPOSIT", "DIVIDEND", "INTEREST", "SELL"})) {
        a.balance = a.balance + amount - fee;
      } else if (isOneOf(t.type, {"WITHDRAWAL", "BUY"})) {
        a.balance = a.balance - amount - fee;
      }
    }
  }

  struct Priced {
    Decimal price;
    std::string currency;
  };

  // Keeps the oldest age seen. A price without an age is worse than any number and cannot be
  // replaced afterwards.
  void noteAge(PositionState& p, std::optional<std::int64_t> age) {
    if (!p.ageSeen) {
      p.ageSeen = true;
      p.worstAge = age;
    } else if (p.worstAge && (!age || *age > *p.worstAge)) {
      p.worstAge = age;
    }
  }

  std::optional<Priced> price(PositionState& p, std::int64_t day, const std::string& text) {
    // The close's day number is set together with the close and means nothing without one.
    if (p.closeDay != day) {
      p.closeDay = day;
      p.close = history_.close(p.asset->ticker, text);
      if (p.close) p.closeDateDay = dayNumber(p.close->date);
    }
    const std::optional<HistoryClose>& close = p.close;
    // For an asset with its own source a close wins even over a newer trade, and the age of
    // whichever price is used is graded.
    if (p.asset->ownSourced) {
      if (close) {
        noteAge(p, day - p.closeDateDay);
        return Priced{close->close, close->currency};
      }
      // Priced by its last trade alone, the asset is graded by that trade's age.
      if (p.lastTrade) {
        noteAge(p, day - p.lastTrade->day);
        return Priced{p.lastTrade->price, p.lastTrade->currency};
      }
      noteAge(p, std::nullopt);
      return std::nullopt;
    }
    // Noted once per asset, and just when a held quantity had to be priced.
    if (!p.fallbackNoted) {
      p.fallbackNoted = true;
      fallbacks_.push_back({p.asset->id, p.asset->ticker, "no-source"});
    }
    // Without an own source the newer of close and last trade counts, and a tie goes to the close.
    // No age is noted here, so such assets do not appear among the price gaps.
    if (close && (!p.lastTrade || p.closeDateDay >= p.lastTrade->day)) {
      return Priced{close->close, close->currency};
    }
    if (p.lastTrade) return Priced{p.lastTrade->price, p.lastTrade->currency};
    return std::nullopt;
  }

  const std::vector<Event>& events_;
  std::vector<PositionState>& positions_;
  std::vector<BondState>& bonds_;
  std::vector<AccountState>& accounts_;
  RateLookup& rates_;
  const HistoryLookup& history_;
  std::vector<PriceFallback>& fallbacks_;
  std::size_t cursor_ = 0;
};

// The external flow of one event, before conversion: what entered the measured scope.
std::optional<Decimal> externalFlow(const Event& e) {
  const bool assetSide = e.side != AssetSide::kNone;
  // With both sides in scope the money merely changes form inside it, so there is no external
  // flow. Exactly one side must be in scope.
  if (assetSide == e.cashTracked) return std::nullopt;
  const TransactionRow& t = *e.tx;
  const Decimal gross = t.quantity * t.price;
  const Decimal fee = t.fee.value_or(Decimal());
  Decimal flow;
  if (t.type == "BUY") {
    flow = gross + fee;
  } else if (t.type == "SELL" || t.type == "DIVIDEND" || t.type == "INTEREST") {
    flow = -(gross - fee);
  } else if (t.type == "DEPOSIT") {
    // The fee is left out although the balance pays it: a deposit of 1000 with a fee of 5 is a
    // flow of 1000 but adds 995, so the fee lowers the return.
    flow = -gross;
  } else if (t.type == "WITHDRAWAL") {
    flow = gross;
  } else {
    return std::nullopt;
  }
  // The flow was worked out from the asset's side, and the cash side sees the opposite. A purchase
  // of 10 at 50 with a fee of 2 is +502 for the asset alone and -502 for the cash alone.
  return assetSide ? flow : -flow;
}

// Remembers the first day noted. The days arrive in rising order, so that is the earliest day with
// a negative value.
class NegativeWatch {
 public:
  void watch(const Decimal& value, std::int64_t day) {
    if (value.isNegative()) note(day);
  }
  void note(std::int64_t day) {
    if (!day_) day_ = day;
  }
  const std::optional<std::int64_t>& day() const { return day_; }

 private:
  std::optional<std::int64_t> day_;
};

}  // namespace

// Classifies the transactions, fixes the base day, collects flows, links the growth between them
// and solves the money-weighted rate. Returns nothing when the scope has neither events nor
// excluded bonds. A missing history, an unknown period, a malformed date or a base day after today
// throws.
std::optional<ReturnsRecord> computePerformance(const PerformanceInput& input) {
  if (input.history == nullptr) throw std::invalid_argument("The returns need a history");
  if (!isReturnsPeriod(input.period)) {
    throw std::invalid_argument("Unknown returns period: " + input.period.substr(0, 40));
  }
  const HistoryLookup& history = *input.history;
  const std::int64_t today = dayNumber(input.today);

  // The account states keep pointers into this copy, so it must not grow or shrink after this
  // line.
  std::vector<AccountRow> accountRows(input.accounts.begin(), input.accounts.end());
  std::vector<domain::ScopeAsset> scopeAssets;
  std::map<std::string_view, const ReturnsAsset*> assetById;
  for (const ReturnsAsset& a : input.assets) {
    scopeAssets.push_back({a.id, a.type, a.managementMode, a.subPortfolioId});
    assetById.emplace(a.id, &a);  // the first row of an id wins
  }
  // The predicates read only accounts and assets, so no copy of the transactions is needed.
  const domain::PortfolioScope scope =
      domain::resolveScope(accountRows, scopeAssets, {}, input.subPortfolioId);

  std::vector<std::pair<std::int64_t, const TransactionRow*>> sorted;
  sorted.reserve(input.transactions.size());
  for (const TransactionRow& t : input.transactions) {
    sorted.emplace_back(domain::utcDayFromEpochMs(t.date), &t);
  }
  // Sorts by the full timestamp, not by the day, and keeps the given order for equal ones.
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const auto& a, const auto& b) { return a.second->date < b.second->date; });

  std::vector<PositionState> positions;
  std::vector<BondState> bonds;
  std::vector<AccountState> accountStates;
  std::map<std::string_view, std::pair<AssetSide, std::size_t>> assetState;
  std::map<std::string_view, std::size_t> accountState;
  std::vector<std::string> excludedBonds;
  std::optional<std::int64_t> firstExcludedDay;
  std::vector<Event> events;

  for (const auto& [day, tx] : sorted) {
    if (day > today) continue;
    const TransactionRow& t = *tx;
    Event e{tx, day, AssetSide::kNone, 0, false, 0};
    if (isOneOf(t.type, {"BUY", "SELL", "DIVIDEND", "INTEREST", "PRICE_ADJUSTMENT"})) {
      const auto found = assetById.find(t.assetId);
      if (found != assetById.end() && scope.isAssetTxInScope(t)) {
        const ReturnsAsset& asset = *found->second;
        const std::string code = upperAscii(asset.ticker);
        const market::BondSeries* series =
            input.bondData != nullptr ? input.bondData->find(code) : nullptr;
        auto known = assetState.find(asset.id);
        // The first transaction in scope decides how an asset is treated; later ones reuse that
        // choice, including the choice of no asset side.
        if (known != assetState.end()) {
          e.side = known->second.first;
          e.assetIndex = known->second.second;
        } else if (!asset.isManual && market::isValuedBondTicker(asset.ticker) &&
                   series != nullptr) {
          e.side = AssetSide::kBond;
          e.assetIndex = bonds.size();
          bonds.push_back({&asset, series->terms(), {}});
        } else if (market::isTreasuryBondTicker(asset.ticker)) {
          e.side = AssetSide::kNone;
        } else if (asset.type != "LIABILITY") {
          e.side = AssetSide::kPosition;
          e.assetIndex = positions.size();
          PositionState state;
          state.asset = &asset;
          positions.push_back(std::move(state));
        }
        if (known == assetState.end())
          assetState.emplace(asset.id, std::pair{e.side, e.assetIndex});
        if (e.side == AssetSide::kNone && market::isTreasuryBondTicker(asset.ticker)) {
          addUnique(excludedBonds, asset.ticker);
          // Stands in for the first activity when excluded bonds are all there is.
          if (!firstExcludedDay) firstExcludedDay = day;
        }
      }
    }
    if (isOneOf(t.type, {"BUY", "SELL", "DIVIDEND", "INTEREST", "DEPOSIT", "WITHDRAWAL"}) &&
        scope.isCashTxInScope(t)) {
      auto known = accountState.find(t.accountId);
      if (known == accountState.end()) {
        const auto row = std::find_if(accountRows.begin(), accountRows.end(),
                                      [&](const AccountRow& a) { return a.id == t.accountId; });
        known = accountState.emplace(t.accountId, accountStates.size()).first;
        accountStates.push_back({&*row, Decimal()});
      }
      e.cashTracked = true;
      e.accountIndex = known->second;
    }
    // A trade in an excluded bond can still be here for its cash side. Buying one then counts as
    // money leaving the scope.
    if (e.side != AssetSide::kNone || e.cashTracked) events.push_back(e);
  }
  if (events.empty() && !firstExcludedDay) return std::nullopt;

  // The period: a history that begins inside it shortens it to its first day.
  const std::int64_t firstActivity = events.empty() ? *firstExcludedDay : events.front().day;
  const std::int64_t start =
      input.startOverride
          ? dayNumber(*input.startOverride)
          : dayNumber(periodStart(input.period, input.today, dateText(firstActivity)));
  // With a start of 2024-01-01, activity since 2023 gives the base day 2023-12-31. A first
  // activity on 2024-03-04 becomes the base day itself, with a start value of zero.
  const bool shortened = firstActivity >= start;
  const std::int64_t baseDay = shortened ? firstActivity : start - 1;
  if (baseDay > today) throw std::invalid_argument("The period starts after its last day");

  ReturnsRecord record;
  record.period.id = input.period;
  record.period.start = dateText(shortened ? firstActivity : start);
  record.period.end = input.today;
  record.period.days = today - baseDay;
  // Starting exactly on the first activity uses the same zero base but is not reported as
  // shortened.
  record.period.isShortened = firstActivity > start && input.period != "ALL";
  record.excludedBonds = excludedBonds;

  RateLookup rates(history, today);
  std::vector<PriceFallback> fallbacks;
  // Built after the states are complete, because it changes them through references and has to
  // begin with zero quantities and balances.
  DayValuer valuer(events, positions, bonds, accountStates, rates, history, fallbacks);

  // External flows and the day's income, per date.
  std::map<std::int64_t, Decimal> flowByDay;
  std::map<std::int64_t, Decimal> incomeByDay;
  for (const Event& e : events) {
    // Flows on the base day count just when the start value is zero. Otherwise that value already
    // contains them, and they would count twice.
    if (shortened ? e.day < baseDay : e.day <= baseDay) continue;
    const TransactionRow& t = *e.tx;
    if (const auto flow = externalFlow(e)) {
      flowByDay[e.day] = flowByDay[e.day] + *flow * rates.rate(t.currency, e.day);
    }
    // Income whose asset and cash both lie in scope is no external flow, but it does arrive during
    // the day. It is kept apart so that the value before a flow can include it.
    if (e.side != AssetSide::kNone && e.cashTracked &&
        (t.type == "DIVIDEND" || t.type == "INTEREST")) {
      const Decimal income =
          (t.quantity * t.price - t.fee.value_or(Decimal())) * rates.rate(t.currency, e.day);
      incomeByDay[e.day] = incomeByDay[e.day] + income;
    }
  }
  std::vector<std::pair<std::int64_t, Decimal>> flows;
  for (const auto& [day, amount] : flowByDay) {
    // A day whose flows cancel out starts no new sub-period.
    if (!amount.isZero()) flows.emplace_back(day, amount);
  }

  // Time-weighted return: linked sub-period growth, a new sub-period after each flow.
  NegativeWatch negative;
  const Decimal v0 = shortened ? Decimal() : valuer.value(baseDay, false);
  negative.watch(v0, baseDay);
  Decimal prev = v0;
  Decimal growth = 1;
  int links = 0;
  std::optional<Decimal> emptied;
  for (const auto& [day, c] : flows) {
    std::optional<Decimal> pre;
    if (!prev.isZero() && c.isPositive()) {
      const auto income = incomeByDay.find(day);
      // Has to come before the day-end value below, which moves the valuer past this day. Adding
      // the income credits it to the money held before the flow, not to the new money.
      pre = valuer.value(day, true) + (income != incomeByDay.end() ? income->second : Decimal());
      negative.watch(*pre, day);
    }
    const Decimal post = valuer.value(day, false);
    negative.watch(post, day);
    if (prev.isZero()) {
      if (c.isPositive()) {
        // Growth from nothing is measured on the money put in: 1000 paid in and worth 995 at the
        // end of the day gives 0.995.
        growth = growth * (post / c);
        ++links;
        emptied.reset();
      } else if (emptied) {
        // Money leaving an emptied portfolio is return on the amount last taken out.
        growth = growth * ((*emptied - c) / *emptied);
        // After 1000 was taken out, another 50 leaving multiplies the growth by 1050 / 1000 =
        // 1.05, and the next such amount is measured on 1050.
        emptied = *emptied - c;
      }
    } else if (pre) {
      const Decimal denominator = *pre + c;
      if (denominator.isZero()) {
        negative.note(day);  // only a negative value before the flow can cancel it
      } else {
        // Money coming in counts from before the day's trades: 1000 grown to 1100, plus 500,
        // ending at 1600 gives 1.1 * (1600 / 1600) = 1.1.
        growth = growth * (*pre / prev) * (post / denominator);
      }
      ++links;
      emptied.reset();
    } else {
      // Money going out counts at the end of the day: from 1000 with 200 taken out and 850 left,
      // the growth is (850 + 200) / 1000 = 1.05.
      growth = growth * ((post - c) / prev);
      ++links;
      if (post.isZero()) {
        // The flow is negative in this branch, so the amount kept as a later divisor is positive.
        emptied = -c;
      } else {
        emptied.reset();
      }
    }
    prev = post;
  }
  Decimal vEnd = prev;
  // If the last flow falls on today, the value after it already is the end value. Otherwise one
  // more stretch without flows is linked on.
  if (flows.empty() || flows.back().first != today) {
    vEnd = valuer.value(today, false);
    negative.watch(vEnd, today);
    if (!prev.isZero()) {
      growth = growth * (vEnd / prev);
      ++links;
    }
  }
  const std::int64_t days = record.period.days;
  // One negative value anywhere withholds the time-weighted return, as a growth ratio across it
  // has no meaning.
  if (links > 0 && !negative.day()) {
    record.twr = growth - Decimal(1);
    if (days >= 365) record.twrAnnualized = annualizeReturn(*record.twr, days, true);
  }
  if (!record.twr) record.twrMissing = negative.day() ? "negative-value" : "no-activity";
  if (negative.day()) record.twrNegativeOn = dateText(*negative.day());

  // Money-weighted return: the XIRR of the start value, the flows and the end value.
  std::vector<CashFlow> xirrFlows;
  // Signs are the investor's: the start value and money paid in are negative, withdrawals and the
  // end value positive. The start value is left out when it is zero.
  if (!v0.isZero()) xirrFlows.push_back({dateText(baseDay), -v0});
  for (const auto& [day, c] : flows) xirrFlows.push_back({dateText(day), -c});
  xirrFlows.push_back({input.today, vEnd});
  const auto rate = computeXirr(xirrFlows);
  std::optional<std::int64_t> firstNonZero;
  std::optional<std::int64_t> lastNonZero;
  bool anyIn = false;
  bool anyOut = false;
  for (const CashFlow& f : xirrFlows) {
    if (f.amount.isZero()) continue;
    const std::int64_t day = dayNumber(f.date);
    if (!firstNonZero) firstNonZero = day;
    lastNonZero = day;
    anyIn = anyIn || f.amount.isPositive();
    anyOut = anyOut || f.amount.isNegative();
  }
  // Measured between the first and last non-zero amounts, which can be shorter than the period.
  // The yearly rate is turned into the period's figure over this span.
  const std::int64_t span = firstNonZero ? *lastNonZero - *firstNonZero : 0;
  if (rate) {
    record.mwr = annualizeReturn(*rate, span, false);
    if (days >= 365) record.mwrAnnualized = rate;
  }
  // Money in both directions over some time should have had a rate, so the solver failed; anything
  // less is lack of activity.
  if (!record.mwr) record.mwrMissing = anyIn && anyOut && span > 0 ? "no-solution" : "no-activity";

  record.startValue = Money(v0, kBaseCurrency);
  record.endValue = Money(vEnd, kBaseCurrency);
  for (const auto& [day, amount] : flows) record.flows.push_back({dateText(day), amount});

  // Data quality: every own-sourced asset whose worst price age is not exact.
  record.fallbacks = std::move(fallbacks);
  for (const PositionState& p : positions) {
    if (!p.ageSeen || priceAgeQuality(p.worstAge) == PriceAgeQuality::kExact) continue;
    record.priceGaps.push_back(
        {p.asset->id, p.asset->ticker, p.worstAge, history.firstCloseDate(p.asset->ticker)});
  }
  record.quality = PriceAgeQuality::kExact;
  // One hidden gap makes the whole record hidden. A later approximate gap cannot soften that,
  // because it replaces the exact grade alone.
  for (const PriceGap& gap : record.priceGaps) {
    if (priceAgeQuality(gap.maxAgeDays) == PriceAgeQuality::kHidden) {
      record.quality = PriceAgeQuality::kHidden;
    } else if (record.quality == PriceAgeQuality::kExact) {
      record.quality = PriceAgeQuality::kApproximate;
    }
  }
  // Read after the last valuation, when every rate has been asked for.
  record.missingFx = rates.missing();

  if (events.empty() || rates.unavailable()) {
    // Nothing to measure, or a currency without any rate: the notes stay, the returns go.
    const std::string reason = rates.unavailable() ? "no-fx" : "no-activity";
    record.twr = record.twrAnnualized = record.mwr = record.mwrAnnualized = std::nullopt;
    record.startValue = record.endValue = Money::zero(kBaseCurrency);
    record.twrNegativeOn.reset();
    record.flows.clear();
    record.twrMissing = record.mwrMissing = reason;
  }
  return record;
}

// Measures the benchmark between its closes at the day before the period starts and at the
// period's end, both converted to the base currency. The differences to the portfolio are filled
// in just when the status reaches "ok".
BenchmarkComparison compareBenchmark(std::string_view ticker, const ReturnsRecord& performance,
                                     const HistoryLookup& history,
                                     const std::optional<std::string>& since) {
  BenchmarkComparison out;
  out.ticker = std::string(ticker);
  out.baseDate = dateText(dayNumber(performance.period.start) - 1);
  out.since = since;
  const auto base = history.close(ticker, out.baseDate);
  const auto last = history.close(ticker, performance.period.end);
  if (base && last) {
    // The older of the two closes decides: one 2 days before the base date and one on the end date
    // give 2. Without both closes the age stays empty and the grade is hidden.
    out.maxAgeDays =
        std::max(dayCount(base->date, out.baseDate), dayCount(last->date, performance.period.end));
  }
  out.quality = priceAgeQuality(out.maxAgeDays);
  if (last) out.endDate = last->date;
  if (!base || !last || !base->close.isPositive()) {
    // Also the answer when the close at the end of the period is missing.
    out.status = "no-base-close";
    return out;
  }
  // The rate at each close's own date; a zero rate in damaged data counts as missing.
  const auto rateAt = [&](const HistoryClose& close) -> std::optional<Decimal> {
    if (close.currency == kBaseCurrency) return Decimal(1);
    std::string code = close.currency;
    Decimal divisor = 1;
    if (const auto major = domain::majorCurrencyOf(code)) {
      code = *major;
      divisor = 100;
    }
    const auto mid = history.fxMid(code, close.date);
    if (!mid || !mid->isFinite() || !mid->isPositive()) return std::nullopt;
    return *mid / divisor;
  };
  const auto baseRate = rateAt(*base);
  const auto lastRate = rateAt(*last);
  if (!baseRate || !lastRate) {
    out.status = "no-fx";
    return out;
  }
  const std::int64_t days = performance.period.days;
  // A close of 100 at a rate of 4.00 and later 110 at 4.20 gives 462 / 400 - 1 = 0.155, so
  // currency moves are part of the result.
  out.cumulative = (last->close * *lastRate) / (base->close * *baseRate) - Decimal(1);
  if (days >= 365) out.annualized = annualizeReturn(*out.cumulative, days, true);
  if (performance.twr) out.diffCumulative = *performance.twr - *out.cumulative;
  // From 365 days on the yearly figures are compared, and the difference stays empty if either is
  // missing. Shorter periods compare the plain returns.
  if (days >= 365) {
    if (performance.twrAnnualized && out.annualized) {
      out.diff = *performance.twrAnnualized - *out.annualized;
    }
  } else {
    out.diff = out.diffCumulative;
  }
  out.status = "ok";
  return out;
}

}  // namespace kwintar::analytics

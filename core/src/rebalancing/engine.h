// The rebalancing engine: a plan of whole-unit trades per account from the target allocation,
// the holdings, the new money and a tolerance. A pure function of its input.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "domain/decimal.h"
#include "domain/money.h"
#include "rebalancing/lots.h"

namespace kwintar::rebalancing {

// The target a ticker belongs to: a treasury bond series' type (its first three letters in upper
// case), any other ticker itself.
std::string strategyTickerOf(std::string_view ticker);
// The account id, "|" and the ticker.
std::string availabilityKey(std::string_view accountId, std::string_view ticker);

inline const std::vector<std::string> kRebalancingAccountTypes = {"OKI", "IKE", "IKZE", "REGULAR"};
bool isRebalancingAccountType(std::string_view type);

struct RebalancingTarget {
  std::string ticker;
  Decimal pct;
};

// The part of an account's contribution-limit status that the plan reads.
struct RetirementStatus {
  std::string state;  // "ok", "stale", "missing", "exceeded", ...
  Money remaining = Money::zero("PLN");
};

struct RebalancingAccount {
  std::string id;
  std::string name;
  std::string type;
  std::optional<Money> okiLimit;
  std::optional<RetirementStatus> retirement;
};

struct Holding {
  std::string accountId;
  std::string ticker;
  Decimal units;
};

struct BondLotEntry {
  Decimal quantity;
  Money netValue = Money::zero("PLN");
  Money fee = Money::zero("PLN");
};

using MoneyByKey = std::map<std::string, Money, std::less<>>;
// currency -> (date -> T-1 rate, nothing when the lookup failed)
using FxT1 =
    std::map<std::string, std::map<std::string, std::optional<Decimal>, std::less<>>, std::less<>>;

struct Tolerance {
  std::string preset = "ABSOLUTE_PP";  // "ABSOLUTE_PP", "RELATIVE" or "PLN_ONLY"
  Decimal threshold = Decimal(5);
  Money minTrade = Money(Decimal(500), "PLN");
};
// The default threshold of a preset: 5, 25 or 1000.
Decimal defaultThreshold(std::string_view preset);

struct Overrides {
  MoneyByKey price;     // ticker -> PLN per unit
  MoneyByKey avgPrice;  // availabilityKey(account, ticker) -> PLN per unit
};

struct RebalancingInput {
  std::vector<RebalancingTarget> targets;
  std::vector<RebalancingAccount> accounts;
  std::set<std::string, std::less<>> availability;
  std::vector<Holding> holdings;
  MoneyByKey prices;
  MoneyByKey nativePrices;
  std::map<std::string, CostLots, std::less<>> costLots;
  std::map<std::string, std::vector<BondLotEntry>, std::less<>> bondLots;
  FxT1 fxT1;
  Overrides overrides;
  Money doplata = Money::zero("PLN");
  Tolerance tolerance;
  std::string today;
  std::optional<std::vector<std::vector<std::string>>> priority;
};

inline const std::vector<std::vector<std::string>> kDefaultAccountPriority = {
    {"OKI"}, {"IKE", "IKZE"}, {"REGULAR"}};

struct Reason {
  std::string code;    // UNDERWEIGHT, DRIFT, TAX_FREE_ACCOUNT, CAPPED_BY_LIMIT, ...
  std::string ticker;  // DRIFT
  Decimal deviation;   // DRIFT
  Decimal threshold;   // DRIFT
};

struct PlannedTrade {
  std::string accountId;
  std::string ticker;
  std::string strategyTicker;
  std::string side;  // "BUY" or "SELL"
  Decimal units;
  Money amount = Money::zero("PLN");
  std::vector<Reason> reasons;
  std::optional<BelkaResult> belka;
  std::optional<Money> redemptionFee;
};

struct Warning {
  std::string code;
  std::string accountId;
  std::string ticker;
  std::string state;
};

struct Blocker {
  std::string code;
  Decimal total;       // TARGETS_SUM
  std::string ticker;  // MISSING_PRICE
};

struct AccountCash {
  std::string accountId;
  Money deposit = Money::zero("PLN");
  Money leftover = Money::zero("PLN");
};

struct OutOfBand {
  std::string ticker;
  Decimal deviation;
  std::string cause;  // NOT_AVAILABLE, BELOW_MIN or NO_CAPACITY
};

struct PlanSummary {
  Money totalBelka = Money::zero("PLN");
  int taxableSells = 0;
  int suppressedDoplata = 0;
  int suppressedCorrection = 0;
  std::vector<AccountCash> accountCash;
  Money unallocatedDoplata = Money::zero("PLN");
  std::vector<OutOfBand> outOfBand;
};

struct RebalancingOutput {
  bool blocked = false;
  std::vector<Blocker> blockers;
  std::vector<PlannedTrade> trades;
  PlanSummary summary;
  std::vector<Warning> warnings;
};

// The price of a ticker in a plan: the override, else the input's price.
std::optional<Money> planPrice(const RebalancingInput& input, std::string_view ticker);

std::vector<Blocker> rebalancingBlockers(const RebalancingInput& input);

struct Proceeds {
  Money pln = Money::zero("PLN");
  bool approximate = false;
  std::optional<Money> fee;
};
// What a planned sell brings in PLN for the tax estimate; lotCurrency is the first non-PLN
// unit-cost currency among the sell's slices.
Proceeds sellProceeds(const RebalancingInput& input, const PlannedTrade& trade,
                      const std::optional<std::string>& lotCurrency);

// Merges one account's trades by side and ticker, nets a buy against a sell of the same ticker at
// the same unit price, and puts the sells first.
std::vector<PlannedTrade> mergeAndNet(const std::vector<PlannedTrade>& trades);

// Internal guards throw std::logic_error ("No session price for <ticker>") and
// std::invalid_argument ("Unknown bond type: <type>"); the blockers make both unreachable.
RebalancingOutput planRebalancing(const RebalancingInput& input);

}  // namespace kwintar::rebalancing

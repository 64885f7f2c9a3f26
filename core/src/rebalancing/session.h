// The rebalancing session of the page: the form, the engine input it completes, the fingerprint
// that tells a stored result from a stale one, and what the page shows beside the plan.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "db/errors.h"
#include "domain/networth.h"
#include "rebalancing/engine.h"
#include "rebalancing/input.h"

namespace kwintar::rebalancing {

// The form as typed.
struct SessionForm {
  std::string doplata;
  std::string preset = "ABSOLUTE_PP";
  std::string threshold = "5";
  std::string minTrade = "500";
  std::map<std::string, std::string, std::less<>> priceOverrides;     // ticker -> text
  std::map<std::string, std::string, std::less<>> avgPriceOverrides;  // account|ticker -> text
};

// A blocker of the session: the engine's codes plus INVALID_TOLERANCE, INVALID_OVERRIDE
// (kind "price" or "avgPrice", key) and VALUATION_FAILED.
struct SessionBlocker {
  std::string code;
  std::string kind;
  std::string key;
};

struct ParsedForm {
  std::vector<SessionBlocker> blockers;
  Money doplata = Money::zero("PLN");
  Tolerance tolerance;
  MoneyByKey price;
  MoneyByKey avgPrice;
};

ParsedForm parseSessionForm(const SessionForm& form);

// The JSON text of the input: maps as [key, value] pairs sorted by key, sets as sorted lists,
// decimals as text and money as {amount, currency}.
Json inputJson(const RebalancingInput& input);
std::string inputFingerprint(const RebalancingInput& input);

Json blockerJson(const Blocker& blocker);
Json warningJson(const Warning& warning);
Json outputJson(const RebalancingOutput& output);

// The earliest fetch instant among the prices the plan rests on: the tickers of its trades, and
// of the holdings that belong to a target or sit on an OKI account; overridden tickers left out.
std::optional<std::int64_t> pricesAsOf(
    const RebalancingInput& input, const RebalancingOutput& output,
    const std::map<std::string, std::int64_t, std::less<>>& timestamps);

struct AssetInfo {
  std::string id;
  std::string ticker;
  std::string name;
  std::string type;
  bool isManual = false;
};

// Current weights of the targets and of the groups outside the strategy (percent; nothing when
// unknown). Values in PLN of the invested positions, grouped by strategy ticker.
struct Weights {
  std::map<std::string, std::optional<Decimal>, std::less<>> targets;
  struct Outside {
    std::string ticker;
    std::optional<Decimal> weight;
  };
  std::vector<Outside> outside;
  std::optional<Decimal> outsideTotal;
  std::map<std::string, std::optional<Money>, std::less<>> groupValues;
};
Weights currentWeights(const domain::NetWorthResult& breakdown,
                       const domain::ValuationEngine& engine, const std::vector<AssetInfo>& assets,
                       const std::vector<std::string>& targets);

struct Candidate {
  std::string ticker;
  std::string name;
  std::string type;
};
// What may become a target: assets other than liabilities, cash, real estate, manual ones and
// bond series, plus one entry per bond type; held ones first by value. Chosen targets included.
std::vector<Candidate> targetCandidates(const std::vector<AssetInfo>& assets,
                                        const Weights& weights);

}  // namespace kwintar::rebalancing

// Session pieces that need no database: form parsing, the fingerprint, the output's JSON, the
// prices' date, current weights and the target candidates.
#include "rebalancing/session.h"

#include <algorithm>

#include "market/bond_ticker.h"
#include "market/price_routes.h"
#include "rebalancing/schemas.h"

namespace kwintar::rebalancing {

namespace {

// Turns the rebalancing form, engine input and engine output into the values and JSON the page
// works with, without touching a database. The typed form becomes money, tolerance and overrides
// plus a list of blockers. The completed input is written as JSON whose text is the fingerprint,
// and the engine's output becomes either a blocked or an ok document. Beside the plan,
// currentWeights groups held positions by strategy ticker and values them in PLN, and
// targetCandidates then uses those group values to order its list, so the weights must be computed
// first. Amounts and decimals leave as text, so no digits are lost to floating point.
Json moneyValue(const Money& m) {
  return Json{{"amount", m.getAmount().toString()}, {"currency", m.getCurrency()}};
}

Json optionalDecimal(const std::optional<Decimal>& d) {
  return d ? Json(d->toString()) : Json(nullptr);
}

// The order of the result is the map's own iteration order, so the fingerprint stays stable only
// while the maps passed in are ordered ones.
template <typename Map, typename Fn>
Json pairs(const Map& map, Fn&& value) {
  Json out = Json::array();
  for (const auto& [key, v] : map) out.push_back(Json::array({key, value(v)}));
  return out;
}

Json cashJson(const AccountCash& c) {
  return Json{{"accountId", c.accountId},
              {"deposit", moneyValue(c.deposit)},
              {"leftover", moneyValue(c.leftover)}};
}

Json reasonJson(const Reason& r) {
  Json out{{"code", r.code}};
  // Only a drift has figures to show; a reason with another code is written as its code alone.
  if (r.code == "DRIFT") {
    out["ticker"] = r.ticker;
    out["deviation"] = r.deviation.toString();
    out["threshold"] = r.threshold.toString();
  }
  return out;
}

Json tradeJson(const PlannedTrade& t) {
  Json reasons = Json::array();
  for (const Reason& r : t.reasons) reasons.push_back(reasonJson(r));
  Json out{{"accountId", t.accountId},           {"ticker", t.ticker},
           {"strategyTicker", t.strategyTicker}, {"side", t.side},
           {"units", t.units.toString()},        {"amount", moneyValue(t.amount)},
           {"reasons", std::move(reasons)}};
  // With an unknown cost the tax and gain are left out altogether, so a reader cannot take a
  // default amount for a computed one. A trade without this part has no "belka" key at all.
  if (t.belka) {
    out["belka"] = t.belka->unknownCost ? Json{{"unknownCost", true}}
                                        : Json{{"tax", moneyValue(t.belka->tax)},
                                               {"gain", moneyValue(t.belka->gain)},
                                               {"approximateFx", t.belka->approximateFx}};
  }
  if (t.redemptionFee) out["redemptionFee"] = moneyValue(*t.redemptionFee);
  return out;
}

// Shared by currentWeights and targetCandidates, so a type left out of the weights is also never
// offered as a target.
bool excludedType(const std::string& type) {
  return type == "LIABILITY" || type == "CASH" || type == "REAL_ESTATE";
}

}  // namespace

// Collects blockers instead of stopping at the first bad field, and leaves a usable value in each
// rejected one: a zero doplata, the preset's default threshold, a 500 PLN minimum trade. Callers
// must therefore look at the blockers and not judge the form by its values.
ParsedForm parseSessionForm(const SessionForm& form) {
  ParsedForm out;
  const FieldResult doplata = amountSchema(form.doplata);
  if (doplata.ok()) {
    // The decimal is built from the text the schema returns, not from the text as typed.
    out.doplata = Money(Decimal::fromString(*doplata.value), "PLN");
  } else {
    out.blockers.push_back({"INVALID_DOPLATA", "", ""});
  }
  out.tolerance.preset = form.preset;
  const FieldResult threshold = thresholdSchema(form.threshold);
  const FieldResult minTrade = amountSchema(form.minTrade);
  out.tolerance.threshold =
      threshold.ok() ? Decimal::fromString(*threshold.value) : defaultThreshold(form.preset);
  out.tolerance.minTrade =
      Money(minTrade.ok() ? Decimal::fromString(*minTrade.value) : Decimal(500), "PLN");
  // Both tolerance fields share one blocker, so two bad fields still add a single entry.
  if (!threshold.ok() || !minTrade.ok()) out.blockers.push_back({"INVALID_TOLERANCE", "", ""});

  // Used for both override maps. The key passes through unchanged, a ticker for prices and
  // account|ticker for average prices, and goes into the blocker with the kind so the page can
  // find the row.
  const auto overrides = [&](const auto& texts, const char* kind, MoneyByKey& into) {
    for (const auto& [key, text] : texts) {
      // The check is made on the typed price, not on the key. A text it rejects gives neither an
      // override nor a blocker.
      if (!tickerSchema(text).ok()) continue;  // a blank row does not block
      const FieldResult price = priceOverrideSchema(text);
      if (price.ok()) {
        into.insert_or_assign(key, Money(Decimal::fromString(*price.value), "PLN"));
      } else {
        out.blockers.push_back({"INVALID_OVERRIDE", kind, key});
      }
    }
  };
  overrides(form.priceOverrides, "price", out.price);
  overrides(form.avgPriceOverrides, "avgPrice", out.avgPrice);
  return out;
}

// Since inputFingerprint is the text of this JSON, a field of the input that is not written here
// cannot make a stored result stale. A new field that affects the plan has to be added here too.
Json inputJson(const RebalancingInput& in) {
  // Targets, accounts and holdings keep the order they came in, so the same rows in another order
  // give a different fingerprint.
  Json targets = Json::array();
  for (const RebalancingTarget& t : in.targets) {
    targets.push_back(Json{{"ticker", t.ticker}, {"pct", t.pct.toString()}});
  }
  Json accounts = Json::array();
  for (const RebalancingAccount& a : in.accounts) {
    Json account{{"id", a.id},
                 {"name", a.name},
                 {"type", a.type},
                 {"okiLimit", a.okiLimit ? moneyValue(*a.okiLimit) : Json(nullptr)}};
    // The key is absent for an account without retirement data, while a missing okiLimit is
    // written as null.
    if (a.retirement) {
      account["retirement"] =
          Json{{"state", a.retirement->state}, {"remaining", moneyValue(a.retirement->remaining)}};
    }
    accounts.push_back(std::move(account));
  }
  Json holdings = Json::array();
  for (const Holding& h : in.holdings) {
    holdings.push_back(
        Json{{"accountId", h.accountId}, {"ticker", h.ticker}, {"units", h.units.toString()}});
  }
  // A lot of unknown unit cost gets null, which keeps it distinct from a lot that cost zero.
  const auto lotJson = [](const CostLot& l) {
    return Json{{"quantity", l.quantity.toString()},
                {"date", l.date},
                {"unitCost", l.unitCost ? moneyValue(*l.unitCost) : Json(nullptr)},
                {"fxRate", l.fxRate.toString()}};
  };
  const Json costLots = pairs(in.costLots, [&](const CostLots& c) {
    Json lots = Json::array();
    for (const CostLot& l : c.lots) lots.push_back(lotJson(l));
    return Json{{"lots", std::move(lots)},
                {"lastPriceAdjustment",
                 c.lastPriceAdjustment ? Json(*c.lastPriceAdjustment) : Json(nullptr)}};
  });
  const Json bondLots = pairs(in.bondLots, [](const std::vector<BondLotEntry>& lots) {
    Json out = Json::array();
    for (const BondLotEntry& l : lots) {
      out.push_back(Json{{"quantity", l.quantity.toString()},
                         {"netValue", moneyValue(l.netValue)},
                         {"fee", moneyValue(l.fee)}});
    }
    return out;
  });
  // Two levels of pairs: each outer key holds its own list of [inner key, rate]. A rate that is
  // known to be missing is written as null, which differs from having no entry.
  const Json fx = pairs(in.fxT1, [](const auto& byDate) {
    return pairs(byDate, [](const std::optional<Decimal>& r) { return optionalDecimal(r); });
  });
  Json tolerance{{"preset", in.tolerance.preset},
                 {"threshold", in.tolerance.threshold.toString()},
                 {"minTrade", moneyValue(in.tolerance.minTrade)}};
  return Json{{"targets", std::move(targets)},
              {"accounts", std::move(accounts)},
              {"availability",
               Json(std::vector<std::string>(in.availability.begin(), in.availability.end()))},
              {"holdings", std::move(holdings)},
              {"prices", pairs(in.prices, moneyValue)},
              {"nativePrices", pairs(in.nativePrices, moneyValue)},
              {"costLots", costLots},
              {"bondLots", bondLots},
              {"fxT1", fx},
              {"overrides", Json{{"price", pairs(in.overrides.price, moneyValue)},
                                 {"avgPrice", pairs(in.overrides.avgPrice, moneyValue)}}},
              {"doplata", moneyValue(in.doplata)},
              {"tolerance", std::move(tolerance)},
              {"today", in.today},
              {"priority", in.priority ? Json(*in.priority) : Json(nullptr)}};
}

// The fingerprint is the whole JSON text and not a hash, so two inputs match only when everything
// inputJson writes is the same.
std::string inputFingerprint(const RebalancingInput& input) { return inputJson(input).dump(); }

Json blockerJson(const Blocker& b) {
  Json out{{"code", b.code}};
  if (b.code == "TARGETS_SUM") out["total"] = b.total.toString();
  if (b.code == "MISSING_PRICE") out["ticker"] = b.ticker;
  return out;
}

// The account is written whenever it is set, but the ticker and state only for the codes that use
// them. A new warning code that carries a ticker must be added to the condition, or its ticker
// will not reach the page.
Json warningJson(const Warning& w) {
  Json out{{"code", w.code}};
  if (!w.accountId.empty()) out["accountId"] = w.accountId;
  if (w.code == "OUTSIDE_STRATEGY" || w.code == "NOT_AVAILABLE" ||
      w.code == "OKI_UNPRICED_HOLDING") {
    out["ticker"] = w.ticker;
  }
  if (w.code == "RETIREMENT_LIMIT") out["state"] = w.state;
  return out;
}

Json outputJson(const RebalancingOutput& o) {
  Json warnings = Json::array();
  for (const Warning& w : o.warnings) warnings.push_back(warningJson(w));
  // A blocked result has no trades or summary keys, so readers must check the status first.
  // Warnings are kept in both forms.
  if (o.blocked) {
    Json blockers = Json::array();
    for (const Blocker& b : o.blockers) blockers.push_back(blockerJson(b));
    return Json{{"status", "blocked"},
                {"blockers", std::move(blockers)},
                {"warnings", std::move(warnings)}};
  }
  Json trades = Json::array();
  for (const PlannedTrade& t : o.trades) trades.push_back(tradeJson(t));
  Json cash = Json::array();
  for (const AccountCash& c : o.summary.accountCash) cash.push_back(cashJson(c));
  Json outOfBand = Json::array();
  for (const OutOfBand& b : o.summary.outOfBand) {
    outOfBand.push_back(
        Json{{"ticker", b.ticker}, {"deviation", b.deviation.toString()}, {"cause", b.cause}});
  }
  const PlanSummary& s = o.summary;
  return Json{{"status", "ok"},
              {"trades", std::move(trades)},
              {"summary", Json{{"totalBelka", moneyValue(s.totalBelka)},
                               {"taxableSells", s.taxableSells},
                               {"suppressed",
                                Json{{"total", s.suppressedDoplata + s.suppressedCorrection},
                                     {"bySource", Json{{"DOPLATA", s.suppressedDoplata},
                                                       {"CORRECTION", s.suppressedCorrection}}}}},
                               {"accountCash", std::move(cash)},
                               {"unallocatedDoplata", moneyValue(s.unallocatedDoplata)},
                               {"outOfBand", std::move(outOfBand)}}},
              {"warnings", std::move(warnings)}};
}

// Gathers the tickers whose prices matter, then takes the smallest instant among them. With
// instants 100, 200 and 300 and the ticker at 100 overridden, the result is 200. Nothing is
// returned when no ticker has an instant.
std::optional<std::int64_t> pricesAsOf(
    const RebalancingInput& input, const RebalancingOutput& output,
    const std::map<std::string, std::int64_t, std::less<>>& timestamps) {
  std::set<std::string, std::less<>> tickers;
  for (const PlannedTrade& t : output.trades) tickers.insert(t.ticker);
  std::set<std::string, std::less<>> targets;
  for (const RebalancingTarget& t : input.targets) targets.insert(t.ticker);
  // On an OKI account every holding counts, target or not. Elsewhere a holding counts when its
  // strategy ticker is a target, but the held ticker is what gets inserted, since the instants are
  // looked up by it.
  for (const Holding& h : input.holdings) {
    const bool oki = std::any_of(
        input.accounts.begin(), input.accounts.end(),
        [&](const RebalancingAccount& a) { return a.id == h.accountId && a.type == "OKI"; });
    if (oki || targets.contains(strategyTickerOf(h.ticker))) tickers.insert(h.ticker);
  }
  std::optional<std::int64_t> earliest;
  for (const std::string& ticker : tickers) {
    if (input.overrides.price.contains(ticker)) continue;
    const auto it = timestamps.find(ticker);
    // A ticker without an instant is passed over and does not make the whole answer unknown.
    if (it != timestamps.end() && (!earliest || it->second < *earliest)) earliest = it->second;
  }
  return earliest;
}

// Works in three passes: sum the positions into groups, total the groups of known value, then
// express each group as a percentage of that total. The group values are kept in the result for
// targetCandidates.
Weights currentWeights(const domain::NetWorthResult& breakdown,
                       const domain::ValuationEngine& engine, const std::vector<AssetInfo>& assets,
                       const std::vector<std::string>& targets) {
  // Holds pointers into the assets argument, so it is only good within this call. If an id
  // repeats, the first asset wins.
  std::map<std::string, const AssetInfo*, std::less<>> byId;
  for (const AssetInfo& a : assets) byId.emplace(a.id, &a);
  Weights out;
  auto& groups = out.groupValues;
  for (const domain::ValuedPosition& p : breakdown.assetValuation.positions) {
    if (!p.quantity.isPositive()) continue;
    const auto asset = byId.find(p.asset.id);
    // The asset list decides the type; the position's own type is used only when its asset is not
    // listed. The manual flag exists only in the list, so an unlisted position is never dropped as
    // manual.
    const std::string& type = asset != byId.end() ? asset->second->type : p.asset.type;
    if (excludedType(type) || (asset != byId.end() && asset->second->isManual)) continue;
    std::optional<Money> value;
    if (p.currentTotalValue) {
      if (p.currentTotalValue->getCurrency() == "PLN") {
        value = *p.currentTotalValue;
      } else if (const auto rate =
                     engine.getExchangeRate(p.currentTotalValue->getCurrency(), "PLN");
                 rate && *rate != 0) {
        value = p.currentTotalValue->convertTo("PLN", *rate);
      }
    }
    const std::string group = strategyTickerOf(p.asset.ticker);
    auto [it, fresh] = groups.emplace(group, value);
    if (!fresh) {
      // One unknown position makes its whole group unknown, and later positions cannot undo that:
      // 100, then unknown, then 50 stays unknown, because 150 would understate the group.
      it->second = it->second && value ? std::optional(it->second->add(*value)) : std::nullopt;
    }
  }
  // Unknown groups are left out of the total, so the others are weighed among themselves: 300, 100
  // and unknown give 75%, 25% and no weight.
  Money total = Money::zero("PLN");
  for (const auto& [g, v] : groups) {
    if (v) total = total.add(*v);
  }
  const auto weightOf = [&](const std::optional<Money>& v) -> std::optional<Decimal> {
    // Also keeps the division below from dividing by zero.
    if (total.isZero() || !v) return std::nullopt;
    return v->getAmount() / total.getAmount() * Decimal(100);
  };
  for (const std::string& t : targets) {
    const auto it = groups.find(t);
    // A target with nothing held weighs 0%, unlike a held one of unknown value, which gets no
    // weight. With a zero total even the unheld target has none.
    out.targets[t] = it == groups.end() ? (total.isZero() ? std::nullopt : std::optional(Decimal()))
                                        : weightOf(it->second);
  }
  std::vector<std::pair<std::string, std::optional<Money>>> outside;
  Money outsideValue = Money::zero("PLN");
  for (const auto& [g, v] : groups) {
    if (std::find(targets.begin(), targets.end(), g) != targets.end()) continue;
    outside.emplace_back(g, v);
    if (v) outsideValue = outsideValue.add(*v);
  }
  // Known values come first, larger before smaller, and ties go by ticker. The second test may
  // dereference both sides because the first has already returned when only one has a value.
  std::stable_sort(outside.begin(), outside.end(), [](const auto& a, const auto& b) {
    if (a.second.has_value() != b.second.has_value()) return a.second.has_value();
    if (a.second && !a.second->equals(*b.second)) return a.second->greaterThan(*b.second);
    return a.first < b.first;
  });
  for (const auto& [g, v] : outside) out.outside.push_back({g, weightOf(v)});
  // Left empty when every group is a target. Otherwise it covers the outside groups of known
  // value.
  if (!outside.empty()) out.outsideTotal = weightOf(outsideValue);
  return out;
}

// Builds the list in two steps, ordinary assets and then bond types, and sorts it by what is held.
// Tickers are unique: the first asset with a ticker wins, and a bond type is skipped if its ticker
// is already there.
std::vector<Candidate> targetCandidates(const std::vector<AssetInfo>& assets,
                                        const Weights& weights) {
  std::vector<Candidate> all;
  std::set<std::string, std::less<>> seen;
  for (const AssetInfo& a : assets) {
    // Single bond series are dropped because the loop below offers bonds by type, with one entry
    // standing for all series.
    if (excludedType(a.type) || a.isManual || market::isTreasuryBondTicker(a.ticker)) continue;
    if (seen.insert(a.ticker).second) all.push_back({a.ticker, a.name, a.type});
  }
  for (const auto& [type, months] : bondMaturityMonths()) {
    if (seen.insert(type).second) {
      all.push_back(
          {type, std::string(market::bondSeriesName(type).value_or(type)) + " (wszystkie serie)",
           "BOND"});
    }
  }
  // Three answers are possible: a null pointer for a ticker not held, a pointer to an empty value
  // for one held at unknown value, and a pointer to an amount. The sort below needs to tell them
  // apart.
  const auto valueOf = [&](const std::string& ticker) -> const std::optional<Money>* {
    const auto it = weights.groupValues.find(ticker);
    return it == weights.groupValues.end() ? nullptr : &it->second;
  };
  // Gives, for example, held at 500, held at 200, held at unknown value, then everything not held,
  // by ticker. The tests run from coarse to fine, so amounts are compared only when both sides
  // have one.
  std::stable_sort(all.begin(), all.end(), [&](const Candidate& a, const Candidate& b) {
    const auto* va = valueOf(a.ticker);
    const auto* vb = valueOf(b.ticker);
    if ((va != nullptr) != (vb != nullptr)) return va != nullptr;
    if (va != nullptr) {
      if (va->has_value() != vb->has_value()) return va->has_value();
      if (va->has_value() && !(*va)->equals(**vb)) return (*va)->greaterThan(**vb);
    }
    return a.ticker < b.ticker;
  });
  return all;
}

}  // namespace kwintar::rebalancing

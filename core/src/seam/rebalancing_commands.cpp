// Commands of rebalancing: the strategy store and its operations, and the session that builds the
// engine input from the database and the page's answers and returns the plan with its previews.
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "db/manual_prices.h"
#include "db/portfolio_rows.h"
#include "db/rebalancing_availability.h"
#include "db/rebalancing_strategy.h"
#include "db/schema.h"
#include "db/table_io.h"
#include "domain/calendar.h"
#include "domain/json_text.h"
#include "rebalancing/engine.h"
#include "rebalancing/input.h"
#include "rebalancing/schemas.h"
#include "rebalancing/session.h"
#include "seam/command_table.h"
#include "seam/local_zone.h"
#include "seam/money_json.h"
#include "seam/networth_args.h"

namespace kwintar::seam {

namespace {

using domain::Decimal;
using domain::Money;
namespace rb = rebalancing;

// The checked text of a field, or a ValidationError carrying its Polish message.
std::string checked(const rb::FieldResult& result, const char* field) {
  // The schema's message goes out twice: as the error's own text and under fieldErrors, keyed by
  // the field's name. A refused ticker gives {"fieldErrors": {"ticker": message}}.
  if (!result.ok()) {
    throw CoreError("ValidationError", result.error,
                    Json{{"fieldErrors", {{field, result.error}}}});
  }
  // The value exists only once ok() has held. Callers get the schema's output rather than the raw
  // argument, so what they store is already in normal form.
  return *result.value;
}

std::string checkedTicker(const Json& args) {
  return checked(rb::tickerSchema(stringArg(args, "ticker")), "ticker");
}

// The key names both the argument to read and the field to blame, so copyAvailability can tell a
// bad "fromAccountId" from a bad "toAccountId".
std::string checkedAccount(const Json& args, const char* key) {
  return checked(rb::accountIdSchema(stringArg(args, key)), key);
}

// A stored percent that the schema refuses reads as "0".
std::string normalisedPct(const std::string& stored) {
  // Stored text is checked again on reading. Falling back to "0" instead of throwing keeps one bad
  // row from failing the settings and the session, and sessionJson passes this text straight to
  // Decimal::fromString.
  const rb::FieldResult pct = rb::targetPctSchema(stored);
  return pct.ok() ? *pct.value : "0";
}

// Without an active strategy the list is empty, which callers treat as "no targets" and not as an
// error. Percents are normalised in the returned copies only; nothing is written back.
std::vector<db::TargetRow> activeTargets(db::Database& database) {
  const std::optional<db::StrategyRow> strategy = db::readActiveStrategy(database);
  if (!strategy) return {};
  std::vector<db::TargetRow> rows = db::readStrategyTargets(database, strategy->id);
  for (db::TargetRow& row : rows) row.targetPct = normalisedPct(row.targetPct);
  return rows;
}

// Without an active strategy this gives a null strategy and no targets, but availability is still
// listed in full, since its rows are read independently of the strategy.
Json settingsJson(db::Database& database) {
  const std::optional<db::StrategyRow> strategy = db::readActiveStrategy(database);
  Json targets = Json::array();
  if (strategy) {
    for (const db::TargetRow& t : activeTargets(database)) {
      targets.push_back(Json{{"strategyId", t.strategyId},
                             {"ticker", t.ticker},
                             {"targetPct", t.targetPct},
                             {"displayOrder", t.displayOrder},
                             {"createdAt", t.createdAt},
                             {"updatedAt", t.updatedAt}});
    }
  }
  Json availability = Json::array();
  for (const db::AvailabilityRow& row : db::readAvailability(database)) {
    availability.push_back(Json{{"accountId", row.accountId}, {"ticker", row.ticker}});
  }
  return Json{{"strategy", strategy ? Json{{"id", strategy->id},
                                           {"name", strategy->name},
                                           {"isActive", strategy->isActive},
                                           {"createdAt", strategy->createdAt},
                                           {"updatedAt", strategy->updatedAt}}
                                    : Json(nullptr)},
              {"targets", std::move(targets)},
              {"availability", std::move(availability)}};
}

// Reads loosely typed rows without throwing: a missing or non-text column becomes an empty string,
// so later code must expect assets with an empty ticker or name.
std::vector<rb::AssetInfo> assetInfos(db::Database& database) {
  std::vector<rb::AssetInfo> out;
  for (const Json& row : db::selectAll(database, db::tables::assets)) {
    const auto text = [&](const char* key) {
      const auto it = row.find(key);
      return it != row.end() && it->is_string() ? it->get<std::string>() : std::string();
    };
    rb::AssetInfo info{text("id"), text("ticker"), text("name"), text("type"), false};
    if (const auto m = row.find("metadata"); m != row.end() && m->is_object()) {
      // Only a JSON boolean true marks the asset as manual. The text "true" or the number 1 leaves
      // the flag false, and the type test keeps get<bool> from meeting another type.
      const auto manual = m->find("isManual");
      info.isManual = manual != m->end() && manual->is_boolean() && manual->get<bool>();
    }
    out.push_back(std::move(info));
  }
  return out;
}

// The target candidates of the store: every asset's ticker, name, type and metadata by ticker.
Json catalogJson(db::Database& database) {
  std::vector<Json> rows = db::selectAll(database, db::tables::assets);
  const auto ticker = [](const Json& row) {
    const auto it = row.find("ticker");
    return it != row.end() && it->is_string() ? it->get<std::string>() : std::string();
  };
  // Rows are ordered by the bytes of the ticker. Assets without a ticker compare as "" and come
  // first, and the stable sort keeps rows with equal tickers in the order they were read.
  std::stable_sort(rows.begin(), rows.end(),
                   [&](const Json& a, const Json& b) { return ticker(a) < ticker(b); });
  Json out = Json::array();
  for (const Json& row : rows) {
    out.push_back(Json{{"ticker", ticker(row)},
                       {"name", row.value("name", Json(nullptr))},
                       {"type", row.value("type", Json(nullptr))},
                       {"metadata", row.value("metadata", Json(nullptr))}});
  }
  return out;
}

// An absent or null argument gives nullptr, meaning "not supplied"; any other non-object throws.
// The pointer looks into args, so it must not outlive that value.
const Json* objectArg(const Json& args, const char* key) {
  const auto it = args.find(key);
  if (it == args.end() || it->is_null()) return nullptr;
  if (!it->is_object())
    throw invalidArgument(std::string("Argument \"") + key + "\" must be an object");
  return &*it;
}

// Absent and null both give the fallback, but an empty text is returned as it is. The result is a
// copy, so a caller may pass the very field it assigns to as the fallback, as formArg does.
std::string textField(const Json& object, const char* key, const std::string& fallback,
                      const std::string& what) {
  const auto it = object.find(key);
  if (it == object.end() || it->is_null()) return fallback;
  if (!it->is_string()) throw invalidArgument(what + " \"" + key + "\" must be a text");
  return it->get<std::string>();
}

// Starts from SessionForm's own defaults and replaces just the fields the page sent, so a partial
// form is valid. Amounts stay as typed text here; parseSessionForm reads them later and reports
// bad ones as blockers, not exceptions.
rb::SessionForm formArg(const Json& args) {
  rb::SessionForm form;
  const Json* f = objectArg(args, "form");
  if (f == nullptr) return form;
  form.doplata = textField(*f, "doplata", form.doplata, "Form field");
  form.preset = textField(*f, "preset", form.preset, "Form field");
  // Runs after the fallback is applied, so the default preset has to pass this test too whenever a
  // form object is given.
  if (form.preset != "ABSOLUTE_PP" && form.preset != "RELATIVE" && form.preset != "PLN_ONLY") {
    throw invalidArgument("Form field \"preset\" must be ABSOLUTE_PP, RELATIVE or PLN_ONLY");
  }
  form.threshold = textField(*f, "threshold", form.threshold, "Form field");
  form.minTrade = textField(*f, "minTrade", form.minTrade, "Form field");
  const auto texts = [&](const char* key, std::map<std::string, std::string, std::less<>>& into) {
    const Json* map = objectArg(*f, key);
    if (map == nullptr) return;
    for (const auto& [k, v] : map->items()) {
      // An override must arrive as text: "12.5" is accepted here, the JSON number 12.5 is refused.
      if (!v.is_string())
        throw invalidArgument(std::string("Form field \"") + key + "\" must hold texts");
      into.insert_or_assign(k, v.get<std::string>());
    }
  };
  texts("priceOverrides", form.priceOverrides);
  texts("avgPriceOverrides", form.avgPriceOverrides);
  return form;
}

// {"USD|2026-11-14": rate | null}: the published T-1 rates.
rb::FxT1 fxT1Arg(const Json& args) {
  rb::FxT1 out;
  const Json* fx = objectArg(args, "fxT1");
  if (fx == nullptr) return out;
  for (const auto& [pair, value] : fx->items()) {
    // "USD|2026-11-14" splits into "USD" and "2026-11-14". A key with no bar needs its own case:
    // npos + 1 wraps to 0, and substr would then return the whole key as the date.
    const std::size_t bar = pair.find('|');
    const std::string currency = pair.substr(0, bar);
    const std::string date = bar == std::string::npos ? "" : pair.substr(bar + 1);
    if (!domain::isCurrencyCode(currency) || !domain::parseCalendarDate(date)) {
      throw invalidArgument("Argument \"fxT1\" keys must be <currency>|<YYYY-MM-DD>");
    }
    // A null rate is stored as an empty optional and not skipped, so "asked for, no rate" stays
    // distinct from a pair that was never sent. sessionJson carries that difference into the
    // engine input.
    std::optional<Decimal> rate;
    if (!value.is_null()) rate = decimalValue(value, "Rate of \"" + pair + "\"");
    out[currency][date] = rate;
  }
  return out;
}

// {accountId: {state, remaining}}: the contribution-limit status of IKE and IKZE accounts.
std::map<std::string, rb::RetirementStatus, std::less<>> statusesArg(const Json& args) {
  std::map<std::string, rb::RetirementStatus, std::less<>> out;
  const Json* statuses = objectArg(args, "statuses");
  if (statuses == nullptr) return out;
  for (const auto& [id, value] : statuses->items()) {
    if (!value.is_object()) throw invalidArgument("Status of \"" + id + "\" must be an object");
    rb::RetirementStatus status;
    // A status object without a state reads as "missing". The state's text is not checked against
    // a list here, and an absent or null remaining leaves that field at its default.
    status.state = textField(value, "state", "missing", "Status of \"" + id + "\"");
    if (const auto r = value.find("remaining"); r != value.end() && !r->is_null()) {
      status.remaining = Money(decimalValue(*r, "Status of \"" + id + "\" remaining"), "PLN");
    }
    // Ids are not matched to accounts here. sessionJson looks statuses up by account id, for IKE
    // and IKZE only, so entries for other ids have no effect.
    out.insert_or_assign(id, std::move(status));
  }
  return out;
}

Json sessionBlockerJson(const rb::SessionBlocker& b) {
  Json out{{"code", b.code}};
  if (b.code == "INVALID_OVERRIDE") {
    out["kind"] = b.kind;
    out["key"] = b.key;
  }
  return out;
}

// The number travels as text so its digits do not pass through a binary double; null stands for an
// unknown value.
Json optionalDecimalJson(const std::optional<Decimal>& d) {
  return d ? Json(d->toString()) : Json(nullptr);
}

// Keeps the order of first insertion, so rows added earlier stay ahead. It scans the whole list
// each time, which suits the short override lists it serves.
void addUnique(Json& list, const std::string& value) {
  if (std::find(list.begin(), list.end(), Json(value)) == list.end()) list.push_back(value);
}

// Works in stages: parse the arguments, read the store, value the portfolio, build the engine
// input, plan, then compute weights. Bad arguments throw, while a failed valuation or plan is
// caught and reported inside the result, so the page still gets its accounts and candidates.
Json sessionJson(CommandContext& ctx, const Json& args) {
  const std::string today = dateArg(args, "today");
  const std::int64_t now = epochMsArg(args, "now");
  const domain::PriceAnswers answers = priceAnswersArg(args);
  const rb::SessionForm form = formArg(args);
  const rb::FxT1 fxT1 = fxT1Arg(args);
  const auto statuses = statusesArg(args);
  domain::NetWorthOptions options;
  options.today = today;
  options.now = now;
  options.bondData = bondDataArg(ctx, args);

  db::Database& database = ctx.database();
  const std::vector<db::TargetRow> targetRows = activeTargets(database);
  std::set<std::string, std::less<>> availability;
  // Account and ticker are joined by availabilityKey, which also builds the average-price override
  // keys further down, so all of them share one format.
  for (const db::AvailabilityRow& row : db::readAvailability(database)) {
    availability.insert(rb::availabilityKey(row.accountId, row.ticker));
  }
  const std::vector<domain::AccountRow> accounts = db::readAccountsByName(database);
  const std::vector<domain::NetWorthAsset> assets = db::readNetWorthAssets(database);
  const std::vector<domain::TransactionRow> transactions =
      db::readTransactionsNewestFirst(database);
  const std::vector<rb::AssetInfo> infos = assetInfos(database);

  domain::NetWorthEngine engine("PLN",
                                [&ctx](const std::string& message) { ctx.log().warn(message); });
  // Cached rates have to be in the engine before calculateNetWorth runs. The same engine later
  // serves buildRebalancingInput and currentWeights, so it must live until the weights are done.
  for (const db::FxCacheRow& rate : db::readFxCacheRows(database)) {
    engine.updateFXRate(rate.currency, rate.rate, rate.timestamp);
  }
  std::set<std::string, std::less<>> tickers;
  for (const domain::NetWorthAsset& asset : assets) tickers.insert(asset.valuation.ticker);
  const domain::ManualCloses manual = db::latestManualPrices(database, tickers);

  std::optional<domain::NetWorthResult> breakdown;
  // A failed valuation leaves breakdown empty rather than ending the command. It then shows up as
  // a VALUATION_FAILED blocker, with plan, fingerprint and pricesAsOf null.
  try {
    breakdown = engine.calculateNetWorth(accounts, assets, transactions, options, manual, answers);
  } catch (const std::exception& e) {
    ctx.log().warn(std::string("Rebalancing valuation failed: ") + e.what());
  }

  std::vector<std::string> targetTickers;
  std::set<std::string, std::less<>> targetSet;
  // The same tickers are kept twice: the vector holds the order of the stored rows for the
  // weights, the set serves buildRebalancingInput.
  for (const db::TargetRow& t : targetRows) {
    targetTickers.push_back(t.ticker);
    targetSet.insert(t.ticker);
  }
  const rb::ParsedForm parsed = rb::parseSessionForm(form);

  // Blockers are listed in a fixed order: valuation, form, then engine. Those from the form do not
  // stop planning, so a result can hold both a plan and blockers, and a reader has to look at
  // both.
  Json blockers = Json::array();
  if (!breakdown) blockers.push_back(Json{{"code", "VALUATION_FAILED"}});
  for (const rb::SessionBlocker& b : parsed.blockers) blockers.push_back(sessionBlockerJson(b));

  Json engineAccounts = Json::array();
  rb::RebalancingInput input;
  for (const domain::AccountRow& a : accounts) {
    // Accounts of other types are left out of the engine input and of the returned list, although
    // the valuation above was given every account.
    if (!rb::isRebalancingAccountType(a.type)) continue;
    rb::RebalancingAccount account{a.id, a.name, a.type, domain::okiLimitOf(a), std::nullopt};
    // An IKE or IKZE account for which the page sent no status keeps an empty retirement field,
    // which is not the same as a status whose state is "missing".
    if (a.type == "IKE" || a.type == "IKZE") {
      if (const auto s = statuses.find(a.id); s != statuses.end()) account.retirement = s->second;
    }
    engineAccounts.push_back(Json{{"id", a.id}, {"name", a.name}, {"type", a.type}});
    input.accounts.push_back(std::move(account));
  }

  // Every part of the answer starts out null or empty here, so the result has the same keys even
  // when the valuation failed. The one exception is planError, which is present only after a
  // failed plan.
  Json result{{"accounts", std::move(engineAccounts)}};
  Json warnings = Json::array();
  Json plan = nullptr;
  Json fingerprint = nullptr;
  Json pricesAsOf = nullptr;
  Json unpriced = Json::array();
  Json outdated = Json::array();
  Json fxPairs = Json::array();
  Json priceRows = Json::array();
  Json avgRows = Json::array();
  Json priceOptions = Json::array();
  Json avgOptions = Json::array();
  // Tickers the user has already overridden go in first, so their rows remain, and stay on top,
  // even when the engine no longer reports a missing price for them.
  for (const auto& [ticker, text] : form.priceOverrides) addUnique(priceRows, ticker);
  for (const auto& [key, text] : form.avgPriceOverrides) addUnique(avgRows, key);

  if (breakdown) {
    std::map<std::string, std::string, std::less<>> assetTypes;
    // emplace keeps the first type seen, so a repeated asset id does not overwrite it.
    for (const domain::NetWorthAsset& a : assets)
      assetTypes.emplace(a.valuation.id, a.valuation.type);
    std::vector<rb::CachedPriceRow> cache;
    for (const Json& row : db::selectAll(database, db::tables::marketCache)) {
      const auto ticker = row.find("ticker");
      const auto price = row.find("price");
      const auto currency = row.find("currency");
      const auto timestamp = row.find("timestamp");
      // Each end() test must come before the matching type test, since the iterator is
      // dereferenced right after it. One failing column drops the row and the remaining rows are
      // still read.
      if (ticker == row.end() || !ticker->is_string() || price == row.end() ||
          !price->is_number() || currency == row.end() || !currency->is_string() ||
          !domain::isCurrencyCode(currency->get<std::string>()) || timestamp == row.end()) {
        continue;  // a damaged row is no price
      }
      const std::optional<std::int64_t> at = domain::wholeNumber(*timestamp);
      const Decimal value = Decimal::fromDouble(price->get<double>());
      // The second gate: the time must be a whole number within the epoch range and the price
      // finite. The !at test comes first because the next one dereferences at.
      if (!at || !domain::isEpochMs(*at) || !value.isFinite()) continue;
      cache.push_back({ticker->get<std::string>(), value, currency->get<std::string>(), *at});
    }
    rb::InputParts parts =
        rb::buildRebalancingInput(*breakdown, engine, accounts, assetTypes, targetSet, transactions,
                                  cache, today, localDateOfInstant);
    for (const db::TargetRow& t : targetRows) {
      // The percent has been through normalisedPct, so a stored value the schema refuses takes
      // part as a target of 0 instead of throwing here.
      input.targets.push_back({t.ticker, Decimal::fromString(t.targetPct)});
    }
    input.availability = availability;
    input.holdings = parts.holdings;
    input.prices = parts.prices;
    input.nativePrices = parts.nativePrices;
    input.costLots = parts.costLots;
    input.bondLots = parts.bondLots;
    // Copies just the rates the input needs. If fxPairs holds "USD|2026-11-14" and the page sent
    // that key, the rate lands in input.fxT1["USD"]["2026-11-14"]. Surplus rates are dropped, so
    // they cannot change the fingerprint, and a pair not yet sent stays absent. The split relies
    // on each pair containing a bar.
    for (const std::string& pair : parts.fxPairs) {
      const std::size_t bar = pair.find('|');
      const std::string currency = pair.substr(0, bar);
      const std::string date = pair.substr(bar + 1);
      if (const auto c = fxT1.find(currency); c != fxT1.end()) {
        if (const auto d = c->second.find(date); d != c->second.end())
          input.fxT1[currency][date] = d->second;
      }
    }
    // Filled by position: prices first, average prices second. Reordering the members of the
    // overrides type would change what each one receives.
    input.overrides = {parsed.price, parsed.avgPrice};
    input.doplata = parsed.doplata;
    input.tolerance = parsed.tolerance;
    input.today = today;

    // A failure in here leaves plan null and puts the reason in planError. Warnings and blockers
    // copied before the throw stay in the answer.
    try {
      const rb::RebalancingOutput output = rb::planRebalancing(input);
      for (const rb::Warning& w : output.warnings) warnings.push_back(rb::warningJson(w));
      for (const rb::Blocker& b : output.blockers) blockers.push_back(rb::blockerJson(b));
      // A ticker the engine could not price gets an override row, so the user has a place to type
      // the price. The unpriced-holding warning below does the same without being a blocker.
      for (const rb::Blocker& b : output.blockers) {
        if (b.code == "MISSING_PRICE") addUnique(priceRows, b.ticker);
      }
      for (const rb::Warning& w : output.warnings) {
        if (w.code == "OKI_UNPRICED_HOLDING") addUnique(priceRows, w.ticker);
      }
      // A blocked output has no trades worth scanning and leaves pricesAsOf null, yet its JSON is
      // still returned as the plan.
      if (!output.blocked) {
        for (const rb::PlannedTrade& t : output.trades) {
          // belka is optional, so it is tested before its flag is read. A trade with unknown cost
          // asks for an average price per account and ticker, not per ticker alone.
          if (t.belka && t.belka->unknownCost)
            addUnique(avgRows, rb::availabilityKey(t.accountId, t.ticker));
        }
        const auto asOf = rb::pricesAsOf(input, output, parts.priceTimestamps);
        if (asOf) pricesAsOf = *asOf;
      }
      plan = rb::outputJson(output);
    } catch (const std::exception& e) {
      ctx.log().warn(std::string("Rebalancing plan failed: ") + e.what());
      result["planError"] = e.what();
    }
    // Taken outside the try, so it exists even when planning failed. It describes the input as it
    // stands now, so anything new that feeds the plan has to be set on input before this point.
    fingerprint = rb::inputFingerprint(input);
    for (const std::string& t : parts.unpriced) unpriced.push_back(t);
    for (const std::string& t : parts.outdated) outdated.push_back(t);
    for (const std::string& p : parts.fxPairs) fxPairs.push_back(p);
    // The set merges a ticker held in several accounts into one price option and sorts the
    // options: holdings of B, A and A give A, B.
    std::set<std::string, std::less<>> held;
    for (const rb::Holding& h : parts.holdings) held.insert(h.ticker);
    for (const std::string& t : held) priceOptions.push_back(t);
    for (const rb::Holding& h : parts.holdings) {
      // Average prices are offered for REGULAR accounts only, one option per holding, so a ticker
      // held in two such accounts yields two keys. A holding whose account is not in the list is
      // skipped.
      const auto account =
          std::find_if(accounts.begin(), accounts.end(),
                       [&](const domain::AccountRow& a) { return a.id == h.accountId; });
      if (account != accounts.end() && account->type == "REGULAR") {
        avgOptions.push_back(rb::availabilityKey(h.accountId, h.ticker));
      }
    }
  }

  Json weights = Json::object();
  Json candidates = Json::array();
  {
    rb::Weights w;
    // Without a breakdown w stays as constructed, and the code below still runs, so the weights
    // object keeps its shape and candidates can still be offered.
    if (breakdown) w = rb::currentWeights(*breakdown, engine, infos, targetTickers);
    Json targets = Json::object();
    for (const std::string& t : targetTickers) {
      const auto it = w.targets.find(t);
      // Each target gets an entry: null covers both a ticker that has no weight entry and one
      // whose weight is unknown.
      targets[t] = it == w.targets.end() ? Json(nullptr) : optionalDecimalJson(it->second);
    }
    Json outside = Json::array();
    for (const auto& o : w.outside) {
      outside.push_back(Json{{"ticker", o.ticker}, {"weight", optionalDecimalJson(o.weight)}});
    }
    weights = Json{{"targets", std::move(targets)},
                   {"outside", std::move(outside)},
                   {"outsideTotal", optionalDecimalJson(w.outsideTotal)}};
    for (const rb::Candidate& c : rb::targetCandidates(infos, w)) {
      candidates.push_back(Json{{"ticker", c.ticker}, {"name", c.name}, {"type", c.type}});
    }
  }

  // From here on the collected values are moved into the result and must not be read again, so
  // further additions to these lists belong above this line.
  result["preview"] = Json{{"blockers", std::move(blockers)}, {"warnings", std::move(warnings)}};
  result["plan"] = std::move(plan);
  result["fingerprint"] = std::move(fingerprint);
  result["pricesAsOf"] = std::move(pricesAsOf);
  result["unpriced"] = std::move(unpriced);
  result["outdated"] = std::move(outdated);
  result["fxPairs"] = std::move(fxPairs);
  result["overrideRows"] = Json{{"price", std::move(priceRows)}, {"avgPrice", std::move(avgRows)}};
  result["overrideOptions"] =
      Json{{"price", std::move(priceOptions)}, {"avgPrice", std::move(avgOptions)}};
  result["weights"] = std::move(weights);
  result["candidates"] = std::move(candidates);
  return result;
}

}  // namespace

// The write commands share one pattern: check all arguments first, then open the transaction for
// the store call alone, so a refused argument never starts a write. The lambdas capture locals by
// reference, which relies on inWriteTransaction running them before it returns.
void registerRebalancingCommands(CommandTable& table) {
  // {} -> {strategy, targets, availability, catalog}
  table.add("rebalancing.settings", Access::Read, [](CommandContext& ctx, const Json&) -> Json {
    Json out = settingsJson(ctx.database());
    // The catalog is added here and not in settingsJson; it lists all assets, including those that
    // are already targets.
    out["catalog"] = catalogJson(ctx.database());
    return out;
  });

  // {ticker, now}
  table.add("rebalancing.addTarget", Access::Write,
            [](CommandContext& ctx, const Json& args) -> Json {
              const std::string ticker = checkedTicker(args);
              const std::int64_t now = epochMsArg(args, "now");
              db::Database& database = ctx.database();
              db::inWriteTransaction(
                  database, [&] { db::addStrategyTarget(database, ctx.ids(), now, ticker); });
              return nullptr;
            });

  // {ticker, pct (as typed), now} -> {targetPct}: the stored, normalised percent.
  table.add("rebalancing.setTargetPct", Access::Write,
            [](CommandContext& ctx, const Json& args) -> Json {
              const std::string ticker = checkedTicker(args);
              // The checked text is both what the store receives and what the caller gets back, so
              // the page can replace the typed percent with the stored one without another read.
              const std::string pct = checked(rb::targetPctSchema(stringArg(args, "pct")), "pct");
              const std::int64_t now = epochMsArg(args, "now");
              db::Database& database = ctx.database();
              db::inWriteTransaction(database,
                                     [&] { db::setStrategyTargetPct(database, now, ticker, pct); });
              return Json{{"targetPct", pct}};
            });

  // {ticker, direction: "up" | "down", now}
  table.add(
      "rebalancing.moveTarget", Access::Write, [](CommandContext& ctx, const Json& args) -> Json {
        const std::string ticker = checkedTicker(args);
        const std::string& direction = stringArg(args, "direction");
        // Needed because the store call below reduces the word to direction == "up"; without this
        // test any misspelt direction would move the target down.
        if (direction != "up" && direction != "down") {
          throw invalidArgument("Argument \"direction\" must be \"up\" or \"down\"");
        }
        const std::int64_t now = epochMsArg(args, "now");
        db::Database& database = ctx.database();
        db::inWriteTransaction(
            database, [&] { db::moveStrategyTarget(database, now, ticker, direction == "up"); });
        return nullptr;
      });

  // {ticker}
  table.add("rebalancing.removeTarget", Access::Write,
            [](CommandContext& ctx, const Json& args) -> Json {
              const std::string ticker = checkedTicker(args);
              db::Database& database = ctx.database();
              db::inWriteTransaction(database, [&] { db::removeStrategyTarget(database, ticker); });
              return nullptr;
            });

  // {accountId, ticker, on}
  table.add("rebalancing.setAvailable", Access::Write,
            [](CommandContext& ctx, const Json& args) -> Json {
              const std::string account = checkedAccount(args, "accountId");
              const std::string ticker = checkedTicker(args);
              const Json& on = requireArg(args, "on");
              // Checked before the transaction opens. Only true or false will do: 1 and "true" are
              // refused rather than converted.
              if (!on.is_boolean()) throw invalidArgument("Argument \"on\" must be a boolean");
              db::Database& database = ctx.database();
              db::inWriteTransaction(database, [&] {
                db::setTargetAvailability(database, account, ticker, on.get<bool>());
              });
              return nullptr;
            });

  // {fromAccountId, toAccountId}: the strategy's tickers only.
  table.add("rebalancing.copyAvailability", Access::Write,
            [](CommandContext& ctx, const Json& args) -> Json {
              const std::string from = checkedAccount(args, "fromAccountId");
              const std::string to = checkedAccount(args, "toAccountId");
              db::Database& database = ctx.database();
              // The target list is read inside the same transaction as the copy, so both work on
              // the same strategy. With no targets the copy is skipped and the destination account
              // stays as it was.
              db::inWriteTransaction(database, [&] {
                std::vector<std::string> tickers;
                for (const db::TargetRow& t : activeTargets(database)) tickers.push_back(t.ticker);
                if (!tickers.empty()) db::copyTargetAvailability(database, from, to, tickers);
              });
              return nullptr;
            });

  // {today, now, prices, bondData? | storedFileText?, form, fxT1, statuses} -> the session:
  // preview, plan, fingerprint, pricesAsOf, what to fetch, override rows and options, weights,
  // candidates.
  table.add("rebalancing.session", Access::Read, sessionJson);
}

}  // namespace kwintar::seam

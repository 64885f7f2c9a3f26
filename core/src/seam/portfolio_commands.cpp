// Commands of the portfolio page: the positions list with its summary from the breakdown the
// page already holds, the structure view's items, and unpinning an asset from a sub-portfolio.
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "db/portfolio_rows.h"
#include "db/position_assets.h"
#include "db/table_io.h"
#include "domain/classification.h"
#include "domain/networth.h"
#include "portfolio/portfolio_view.h"
#include "seam/command_table.h"
#include "seam/money_json.h"

namespace kwintar::seam {

namespace {

using domain::Decimal;
using domain::Money;
using portfolio::CashRow;
using portfolio::ScopeValuation;
using portfolio::ValuedRow;

// Turns the JSON a page sends into portfolio types, refusing a wrong shape with an error that
// names the field, and turns the results back into JSON. The positions command combines that
// parsed breakdown with exchange rates, asset names and classifications read from the database,
// then builds, summarises, filters and sorts the rows. The structure command works from its
// arguments alone. Both do their money arithmetic inside calculation(), so amounts that cannot be
// combined come out as one kind of error. Unpinning is the one command here that writes, and it
// does so in a transaction.
std::string field(std::string_view where, std::string_view key) {
  return std::string(where) + " \"" + std::string(key) + "\"";
}

// Returns a reference into the given object, so the result must not outlive it. A null value
// counts as present here; it is the typed reader called next that refuses it, with its own
// message.
const Json& member(const Json& object, std::string_view where, const char* key) {
  if (!object.is_object()) throw invalidArgument(std::string(where) + " must be an object");
  const auto it = object.find(key);
  if (it == object.end()) throw invalidArgument(field(where, key) + " is missing");
  return *it;
}

std::string textIn(const Json& object, std::string_view where, const char* key) {
  const Json& value = member(object, where, key);
  if (!value.is_string()) throw invalidArgument(field(where, key) + " must be a text");
  return value.get<std::string>();
}

// Absent and null both read as false, so the page may leave the flag out, but a value such as 0 or
// "true" is refused rather than converted.
bool flagIn(const Json& object, std::string_view where, const char* key) {
  const auto it = object.find(key);
  if (it == object.end() || it->is_null()) return false;
  if (!it->is_boolean()) throw invalidArgument(field(where, key) + " must be a boolean");
  return it->get<bool>();
}

// An empty text is kept as a value: only an absent or null key gives nullopt, and callers can tell
// the two apart.
std::optional<std::string> optionalTextIn(const Json& object, std::string_view where,
                                          const char* key) {
  const auto it = object.find(key);
  if (it == object.end() || it->is_null()) return std::nullopt;
  if (!it->is_string()) throw invalidArgument(field(where, key) + " must be a text or null");
  return it->get<std::string>();
}

// Both keys must be known to exist before they are read, because the const operator[] of the JSON
// library does not handle a missing key. The currency is checked before the amount, so when both
// are wrong the error is about the currency.
Money moneyValue(const Json& value, const std::string& what) {
  if (!value.is_object() || !value.contains("amount") || !value.contains("currency")) {
    throw invalidArgument(what + " must be {amount, currency}");
  }
  const std::string code = currencyValue(value["currency"], what + " currency");
  // Amounts the page passes back were converted to their major unit; a Money never holds GBp.
  if (domain::majorCurrencyOf(code)) {
    throw invalidArgument(what + " cannot be in the minor-unit currency " + code);
  }
  return Money(decimalValue(value["amount"], what + " amount"), code);
}

// Only an absent or null key means "no amount". An object without its currency is not taken as
// absent; moneyValue refuses it.
std::optional<Money> optionalMoneyIn(const Json& object, std::string_view where, const char* key) {
  const auto it = object.find(key);
  if (it == object.end() || it->is_null()) return std::nullopt;
  return moneyValue(*it, field(where, key));
}

// Identity, quantity and average price are required, while the current price, value and profit may
// each be missing by themselves: a row can have a currentPrice and no currentTotalValue. Every
// missing one stays an empty optional and is not replaced by zero.
ValuedRow positionIn(const Json& row) {
  constexpr std::string_view where = "Position";
  const Json& asset = member(row, where, "asset");
  ValuedRow p;
  p.assetId = textIn(asset, "Position asset", "id");
  p.ticker = textIn(asset, "Position asset", "ticker");
  p.type = textIn(asset, "Position asset", "type");
  p.quantity = decimalValue(member(row, where, "quantity"), field(where, "quantity"));
  p.averagePrice = moneyValue(member(row, where, "averagePrice"), field(where, "averagePrice"));
  p.currentPrice = optionalMoneyIn(row, where, "currentPrice");
  p.currentTotalValue = optionalMoneyIn(row, where, "currentTotalValue");
  p.unrealizedPnL = optionalMoneyIn(row, where, "unrealizedPnL");
  if (const auto it = row.find("unrealizedPnLPercentage"); it != row.end() && !it->is_null()) {
    p.unrealizedPnLPercentage = decimalValue(*it, field(where, "unrealizedPnLPercentage"));
  }
  p.valueMissing = optionalTextIn(row, where, "valueMissing");
  // The set of reasons is closed, so a new code has to be added here before a breakdown may carry
  // it. An empty text is refused as well, since it arrives as a set optional.
  if (p.valueMissing && *p.valueMissing != "NO_PRICE" && *p.valueMissing != "NO_RATE") {
    throw invalidArgument(field(where, "valueMissing") + " must be NO_PRICE or NO_RATE");
  }
  p.priceAsOf = optionalTextIn(row, where, "priceAsOf");
  p.priceSource = optionalTextIn(row, where, "priceSource");
  p.priceStale = flagIn(row, where, "priceStale");
  return p;
}

// One bad row refuses the whole valuation, so a caller does not get totals next to a shortened
// list. An empty positions list is valid.
ScopeValuation valuationIn(const Json& value) {
  constexpr std::string_view where = "Valuation";
  ScopeValuation v;
  const Json& positions = member(value, where, "positions");
  if (!positions.is_array()) throw invalidArgument(field(where, "positions") + " must be a list");
  for (const Json& row : positions) v.positions.push_back(positionIn(row));
  v.totalValue = moneyValue(member(value, where, "totalValue"), field(where, "totalValue"));
  v.totalPnL = moneyValue(member(value, where, "totalPnL"), field(where, "totalPnL"));
  v.incomplete = flagIn(value, where, "incomplete");
  v.currency = currencyValue(member(value, where, "currency"), field(where, "currency"));
  return v;
}

// Rows keep the order of the breakdown and accounts are not checked for repeats; positionsView
// later picks the row of its account by id.
std::vector<CashRow> cashRowsIn(const Json& breakdown) {
  const Json& rows = member(breakdown, "Breakdown", "cashBreakdown");
  if (!rows.is_array()) throw invalidArgument("Breakdown \"cashBreakdown\" must be a list");
  std::vector<CashRow> out;
  for (const Json& row : rows) {
    CashRow cash;
    cash.accountId = textIn(member(row, "Cash row", "account"), "Cash row account", "id");
    cash.balance = moneyValue(member(row, "Cash row", "balance"), "Cash row \"balance\"");
    cash.balanceInBase = optionalMoneyIn(row, "Cash row", "balanceInBase");
    out.push_back(std::move(cash));
  }
  return out;
}

// A missing amount is written as null and not left out, so the key is present in the answer either
// way.
Json optionalMoneyJson(const std::optional<Money>& money) {
  return money ? moneyJson(*money) : Json(nullptr);
}

Json optionalJson(const std::optional<std::string>& text) {
  return text ? Json(*text) : Json(nullptr);
}

// Quantities and percentages go out as decimal texts, which spares them the rounding of a JSON
// number. The value is the row's own field and is always written, while valueMissing says why a
// real one could not be found.
Json rowJson(const portfolio::PositionRow& row) {
  Json dimensions = Json::array();
  // An array of pairs keeps the order of row.dimensions, which an object keyed by dimension need
  // not do.
  for (const auto& [key, label] : row.dimensions) {
    dimensions.push_back(Json{{"key", key}, {"label", label}});
  }
  return Json{{"id", row.id},
              {"ticker", row.ticker},
              {"name", row.name},
              {"type", row.type},
              {"subPortfolioId", optionalJson(row.subPortfolioId)},
              {"dimensions", std::move(dimensions)},
              {"quantity", row.quantity.toString()},
              {"avgPrice", moneyJson(row.avgPrice)},
              {"originalAvgPrice", moneyJson(row.originalAvgPrice)},
              {"currentPrice", optionalMoneyJson(row.currentPrice)},
              {"originalCurrentPrice", optionalMoneyJson(row.originalCurrentPrice)},
              {"currency", row.currency},
              {"value", moneyJson(row.value)},
              {"profitLoss", optionalMoneyJson(row.profitLoss)},
              {"profitLossPercent",
               row.profitLossPercent ? Json(row.profitLossPercent->toString()) : Json(nullptr)},
              {"hasRateWarning", row.hasRateWarning},
              {"valueMissing", optionalJson(row.valueMissing)},
              {"negativeQty", row.negativeQty},
              {"priceAsOf", optionalJson(row.priceAsOf)},
              {"priceSource", optionalJson(row.priceSource)},
              {"priceStale", row.priceStale},
              {"hasWarning", row.hasWarning}};
}

Json summaryJson(const portfolio::ScopeSummary& s) {
  return Json{{"positions", moneyJson(s.positions)},
              {"total", moneyJson(s.total)},
              {"pnl", moneyJson(s.pnl)},
              {"incomplete", s.incomplete}};
}

// Gives back two results: the filter as the return value and the sort key through the reference,
// because filterAndSortRows takes them as separate arguments. The key is assigned only after the
// sort text was recognised.
domain::PositionView viewIn(const Json& args, domain::PositionSortKey& key) {
  const Json& view = requireArg(args, "view");
  const std::string sort = textIn(view, "View", "sort");
  const auto parsed = domain::positionSortKeyFromText(sort);
  if (!parsed) throw invalidArgument("View \"sort\" must be a known sort key");
  key = *parsed;
  domain::PositionView out;
  const Json& types = member(view, "View", "types");
  if (!types.is_array()) throw invalidArgument("View \"types\" must be a list");
  for (const Json& type : types) {
    if (!type.is_string()) throw invalidArgument("View \"types\" must hold texts");
    out.types.push_back(type.get<std::string>());
  }
  out.warningsOnly = flagIn(view, "View", "warningsOnly");
  return out;
}

// Money's refusals (mixed currencies, a zero rate) mean the amounts cannot be combined.
template <typename Fn>
auto calculation(Fn&& fn) {
  // Only these two exception types are translated. Others pass through as they are, so a new kind
  // of refusal in the arithmetic needs its own handler to reach the page as CalculationError.
  try {
    return fn();
  } catch (const std::invalid_argument& e) {
    throw CoreError("CalculationError", e.what());
  } catch (const std::domain_error& e) {
    throw CoreError("CalculationError", e.what());
  }
}

// Works in three stages: the arguments are parsed, the database is read into an exchange engine
// and a map of facts per asset, and then the rows and the summary are computed from both. Amounts
// come from the page's breakdown; the database adds names, sub-portfolios, dimensions and rates.
Json positionsView(CommandContext& ctx, const Json& args) {
  const Json& breakdown = requireArg(args, "breakdown");
  const auto accountIt = args.find("accountId");
  // Null asks for the whole portfolio, yet the key itself must be there: a request that forgot it
  // is refused and does not fall back to the portfolio.
  if (accountIt == args.end() || !(accountIt->is_string() || accountIt->is_null())) {
    throw invalidArgument("Argument \"accountId\" must be a text or null");
  }
  const std::optional<std::string> accountId =
      accountIt->is_null() ? std::nullopt : std::optional(accountIt->get<std::string>());
  std::set<std::string, std::less<>> stale;
  for (const Json& code : arrayArg(args, "staleCurrencies")) {
    stale.insert(currencyValue(code, "Argument \"staleCurrencies\""));
  }
  domain::PositionSortKey key{};
  const domain::PositionView view = viewIn(args, key);

  // The portfolio's valuation is parsed even when one account is asked for, because its currency
  // is needed for the summary of an account that has no valuation.
  const ScopeValuation whole = valuationIn(member(breakdown, "Breakdown", "assetValuation"));
  const std::vector<CashRow> cashRows = cashRowsIn(breakdown);
  std::optional<ScopeValuation> account;
  // Read outside the account branch, since the portfolio summary needs to know whether any account
  // failed.
  const Json& failures = member(breakdown, "Breakdown", "failedAccountValuations");
  if (!failures.is_array()) {
    throw invalidArgument("Breakdown \"failedAccountValuations\" must be a list");
  }
  bool failed = false;
  if (accountId) {
    const Json& valuations = member(breakdown, "Breakdown", "accountValuations");
    if (!valuations.is_object()) {
      throw invalidArgument("Breakdown \"accountValuations\" must be an object");
    }
    // An account without a valuation is no error: the optional stays empty, and the list is built
    // with no rows.
    if (const auto it = valuations.find(*accountId); it != valuations.end()) {
      account = valuationIn(*it);
    }
    // A match stays true once found: with failures ["a1", "a2"] and account "a1" the first pass
    // sets it and the second keeps it. Entries that are not texts are skipped.
    for (const Json& id : failures) failed = failed || (id.is_string() && id == *accountId);
  }

  db::Database& database = ctx.database();
  // The engine is filled from the stored rates for this one call, so conversions below use the
  // rates as they stood at this read.
  domain::NetWorthEngine engine;
  for (const db::FxCacheRow& rate : db::readFxCacheRows(database)) {
    engine.updateFXRate(rate.currency, rate.rate, rate.timestamp);
  }
  const auto names = db::readAssetNames(database);
  std::map<std::string, portfolio::AssetFacts, std::less<>> facts;
  for (const domain::NetWorthAsset& asset : db::readNetWorthAssets(database)) {
    portfolio::AssetFacts& f = facts[asset.valuation.id];
    if (const auto it = names.find(asset.valuation.id); it != names.end()) f.name = it->second;
    f.subPortfolioId = asset.subPortfolioId;
    for (std::size_t i = 0; i < domain::DIMENSION_KEYS.size(); ++i) {
      // The two arrays are matched by index, so dimensions[i] must belong to DIMENSION_KEYS[i].
      // The dereference below also relies on dimensionFromKey knowing every entry of that list.
      const auto& raw = asset.valuation.dimensions[i];
      if (!raw || raw->empty()) continue;
      const auto dimension = domain::dimensionFromKey(domain::DIMENSION_KEYS[i]);
      f.dimensions.emplace_back(std::string(domain::DIMENSION_KEYS[i]),
                                domain::dimensionLabel(*dimension, *raw));
    }
  }
  // The rate is looked up before converting, so an amount without one gives nullopt instead of
  // reaching the conversion. The closure holds the engine by reference and must not be kept beyond
  // this function.
  const portfolio::ToBase toBase = [&engine](const Money& m) -> std::optional<Money> {
    if (m.getCurrency() == engine.getBaseCurrency()) return m;
    if (!engine.getExchangeRate(m.getCurrency(), engine.getBaseCurrency())) return std::nullopt;
    return engine.convertToBaseCurrency(m);
  };

  return calculation([&] {
    // Three cases: the whole portfolio when no account is named, the account's valuation when
    // there is one, and null for an account without it. The code below must allow for null.
    const ScopeValuation* shown = accountId ? (account ? &*account : nullptr) : &whole;
    std::vector<portfolio::PositionRow> rows;
    if (shown) {
      for (const ValuedRow& p : shown->positions) {
        // An account lists only what it holds.
        if (accountId && p.quantity.isZero()) continue;
        // A position whose asset is not in the database still gets a row, built from empty facts,
        // so that it does not vanish from the list.
        const auto it = facts.find(p.assetId);
        rows.push_back(portfolio::buildPositionRow(
            p, it == facts.end() ? portfolio::AssetFacts{} : it->second, toBase, stale));
      }
    }
    portfolio::ScopeSummary summary;
    if (accountId) {
      const CashRow* cash = nullptr;
      // The pointer stays null when the account has no cash row; if several match, the last one is
      // used.
      for (const CashRow& row : cashRows) {
        if (row.accountId == *accountId) cash = &row;
      }
      summary = portfolio::accountSummary(shown, whole.currency, cash, failed);
    } else {
      // Only this branch reads totalCash, so a request for one account may come without it.
      const Money totalCash =
          moneyValue(member(breakdown, "Breakdown", "totalCash"), "Breakdown \"totalCash\"");
      summary = portfolio::portfolioSummary(whole, totalCash, cashRows, !failures.empty());
    }
    // The summary was taken from the valuation and not from these rows, so a filter on type or
    // warnings leaves it unchanged.
    portfolio::PositionsList list = portfolio::filterAndSortRows(std::move(rows), key, view);
    Json items = Json::array();
    for (const auto& row : list.items) items.push_back(rowJson(row));
    Json typeCounts = Json::array();
    for (const auto& count : list.typeCounts) {
      typeCounts.push_back(Json{{"type", count.type}, {"count", count.count}});
    }
    // accountFailed concerns the chosen account alone. For the whole portfolio it is false even
    // when some accounts failed; those reach the summary through its last argument.
    return Json{{"summary", summaryJson(summary)},
                {"accountFailed", failed},
                {"rows", std::move(items)},
                {"typeCounts", std::move(typeCounts)},
                {"warningCount", list.warningCount},
                {"total", list.total},
                {"visibleValue", optionalMoneyJson(list.visibleValue)}};
  });
}

// The kind decides how entry keys are read. The two fixed words are tested first, and anything
// else must be a dimension key, which is then passed on; for the fixed words the dimension stays
// empty.
Json structureView(const Json& args) {
  const std::string& kind = stringArg(args, "kind");
  portfolio::StructureSource source{};
  std::string dimension;
  if (kind == "type") {
    source = portfolio::StructureSource::kType;
  } else if (kind == "listingCurrency") {
    source = portfolio::StructureSource::kCurrency;
  } else if (domain::dimensionFromKey(kind)) {
    source = portfolio::StructureSource::kDimension;
    dimension = kind;
  } else {
    throw invalidArgument("Argument \"kind\" must be type, listingCurrency or a dimension key");
  }
  const Json& entries = requireArg(args, "entries");
  if (!entries.is_object()) throw invalidArgument("Argument \"entries\" must be an object");
  // Despite its name this is a list of pairs, in the order in which the JSON object is walked.
  // Keys cannot repeat, because they come from an object.
  std::vector<std::pair<std::string, Money>> map;
  for (const auto& [key, amount] : entries.items()) {
    map.emplace_back(key, moneyValue(amount, "Entry \"" + key + "\""));
  }
  const Money netWorth = moneyValue(requireArg(args, "netWorth"), "Argument \"netWorth\"");
  return calculation([&] {
    Json items = Json::array();
    for (const auto& item : portfolio::structureItems(map, source, dimension, netWorth)) {
      items.push_back(Json{{"key", item.key},
                           {"label", item.label},
                           {"amount", moneyJson(item.amount)},
                           {"percentage", item.percentage.toString()}});
    }
    // Reported for dimensions only: with kind "type" the flag is false even when entries is {}.
    const bool empty =
        source == portfolio::StructureSource::kDimension && portfolio::isEmptyClassification(map);
    return Json{{"items", std::move(items)}, {"empty", empty}};
  });
}

}  // namespace

void registerPortfolioCommands(CommandTable& table) {
  // {breakdown, accountId, staleCurrencies, view: {sort, types, warningsOnly}} ->
  // {summary, accountFailed, rows, typeCounts, warningCount, total, visibleValue}.
  table.add("portfolio.positions", Access::Read, positionsView);

  // {kind: type | listingCurrency | dimension key, entries: {key: money}, netWorth} -> {items,
  // empty}.
  table.add("portfolio.structure", Access::Read,
            [](CommandContext&, const Json& args) -> Json { return structureView(args); });

  // {assetId, now}: the asset no longer belongs to a sub-portfolio.
  table.add(
      "portfolio.unpinAsset", Access::Write, [](CommandContext& ctx, const Json& args) -> Json {
        const std::string& assetId = stringArg(args, "assetId");
        const std::int64_t now = epochMsArg(args, "now");
        db::Database& database = ctx.database();
        // The transaction is finished before the result is examined, so the error for an unknown
        // asset is raised outside it.
        const bool found = db::inWriteTransaction(
            database, [&] { return db::unsetAssetSubPortfolio(database, assetId, now); });
        if (!found) {
          throw CoreError("NotFoundError", "Nie znaleziono aktywa.", Json{{"assetId", assetId}});
        }
        return nullptr;
      });
}

}  // namespace kwintar::seam

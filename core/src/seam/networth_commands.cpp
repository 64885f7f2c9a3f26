// Commands of the net worth: which tickers need a price, the breakdown from the page's price
// answers (rows, rates and manual closes read inside the core), and manual prices.
#include <algorithm>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "db/manual_prices.h"
#include "db/portfolio_rows.h"
#include "db/table_io.h"
#include "domain/calendar.h"
#include "domain/networth.h"
#include "market/bond_data.h"
#include "networth/breakdown_text.h"
#include "networth/net_worth.h"
#include "seam/bond_json.h"
#include "seam/command_table.h"
#include "seam/money_json.h"
#include "seam/networth_args.h"

namespace kwintar::seam {

namespace {

using domain::Decimal;
using domain::Money;
using domain::NetWorthEngine;
using domain::NetWorthResult;

// An empty optional becomes JSON null, so the key stays in the answer and the page can tell "no
// value" from a field that was never sent.
Json optionalText(const std::optional<std::string>& text) {
  return text ? Json(*text) : Json(nullptr);
}

Json assetJson(const domain::ValuationAsset& asset) {
  return Json{{"id", asset.id}, {"ticker", asset.ticker}, {"type", asset.type}};
}

Json accountJson(const domain::AccountRow& account) {
  return Json{{"id", account.id},
              {"name", account.name},
              {"institution", account.institution},
              {"type", account.type},
              {"currency", account.currency},
              {"subPortfolioId", optionalText(account.subPortfolioId)}};
}

// Serves both the whole portfolio's valuation and each single account's, with the same origins map
// for both. Positions keep the order in which the valuation holds them.
Json valuationJson(const domain::PortfolioValuation& valuation,
                   const domain::PriceOrigins& origins) {
  Json positions = Json::array();
  for (const domain::ValuedPosition& p : valuation.positions) {
    Json row{{"asset", assetJson(p.asset)},
             {"quantity", p.quantity.toString()},
             {"averagePrice", moneyJson(p.averagePrice)}};
    // Without a current price these keys are left out, not sent as null. The three origin keys
    // also need an entry for the ticker in origins, so a row can carry currentPrice and still have
    // no priceAsOf, priceSource or priceStale.
    if (p.currentPrice) {
      row["currentPrice"] = moneyJson(*p.currentPrice);
      if (const auto origin = origins.find(p.asset.ticker); origin != origins.end()) {
        row["priceAsOf"] = optionalText(origin->second.asOf);
        row["priceSource"] = origin->second.source;
        row["priceStale"] = origin->second.stale;
      }
    }
    // Adds its fields to the row in place, so it has to run before the row is moved into the array
    // on the next line.
    addPositionValueFields(row, p);
    positions.push_back(std::move(row));
  }
  return portfolioValuationJson(valuation, std::move(positions));
}

// Starts from an explicit object because a default Json is null: an empty record must come out as
// {}.
Json recordJson(const domain::MoneyRecord& record) {
  Json out = Json::object();
  for (const auto& [key, amount] : record) out[key] = moneyJson(amount);
  return out;
}

// Builds the breakdown as a Json tree. networth.calculate takes this path only when writableAsText
// refuses the result; otherwise breakdownText writes the same "breakdown" field as text. A field
// added or renamed here therefore needs the same change there, or the page gets a different shape
// depending on the result.
Json breakdownJson(const NetWorthResult& r) {
  Json accountValuations = Json::object();
  for (const auto& [id, valuation] : r.accountValuations) {
    accountValuations[id] = valuationJson(valuation, r.priceOrigins);
  }
  // The lists start as Json::array() so that a portfolio without liabilities or cash sends [] and
  // not null.
  Json liabilities = Json::array();
  for (const auto& l : r.liabilityBreakdown) {
    liabilities.push_back(Json{{"account", accountJson(l.account)},
                               {"currentBalance", moneyJson(l.currentBalance)},
                               {"currency", l.currency}});
  }
  Json manualLiabilities = Json::array();
  for (const auto& l : r.manualLiabilityPositions) {
    manualLiabilities.push_back(
        Json{{"asset", assetJson(l.asset.valuation)}, {"currentValue", moneyJson(l.currentValue)}});
  }
  Json cash = Json::array();
  for (const auto& c : r.cashBreakdown) {
    cash.push_back(Json{{"account", accountJson(c.account)},
                        {"balance", moneyJson(c.balance)},
                        {"currency", c.currency},
                        {"balanceInBase", c.balanceInBase ? moneyJson(*c.balanceInBase) : Json()},
                        {"lastMovementDate", optionalText(c.lastMovementDate)}});
  }
  // Two levels: the dimension key first, then that dimension's own record of amounts.
  Json dimensions = Json::object();
  for (const auto& [key, record] : r.assetsByDimension) dimensions[key] = recordJson(record);
  Json inventory = Json::object();
  // The vector of entries becomes an object keyed by asset id. Assignment replaces, so if two
  // entries had the same assetId only the later one would remain.
  for (const auto& entry : r.inventory) {
    Json rows = Json::array();
    for (const auto& row : entry.breakdown) {
      Json item{{"accountId", row.accountId},
                {"accountName", row.accountName},
                {"quantity", row.quantity.toString()},
                {"currentValue", moneyJson(row.currentValue)}};
      // The "bond" key exists only on rows that hold a bond value. netPerBond is dereferenced
      // without a check of its own, so whoever fills the row must set it whenever bond is set.
      if (row.bond) {
        Json bond = seriesValueJson(*row.bond);
        bond["netPerBond"] = moneyJson(*row.netPerBond);
        item["bond"] = std::move(bond);
      }
      rows.push_back(std::move(item));
    }
    inventory[entry.assetId] = Json{{"assetId", entry.assetId},
                                    {"ticker", entry.ticker},
                                    {"totalQuantity", entry.totalQuantity.toString()},
                                    {"breakdown", std::move(rows)}};
  }
  Json bonds = Json::object();
  for (const auto& [assetId, b] : r.bondDetails) {
    // The series value gives the base object and the fields below are added to the same level. A
    // key here with the name of one from seriesValueJson would overwrite it.
    Json item = seriesValueJson(b.value);
    Json payouts = Json::array();
    for (const auto& p : b.unrecordedPayouts) {
      payouts.push_back(Json{{"date", p.date}, {"amount", moneyJson(p.amount)}});
    }
    item["accrued"] = moneyJson(b.accrued);
    item["dataAsOf"] = optionalText(b.dataAsOf);
    item["periodsTotal"] = b.periodsTotal ? Json(*b.periodsTotal) : Json(nullptr);
    item["unrecordedPayouts"] = std::move(payouts);
    bonds[assetId] = std::move(item);
  }
  // The containers built above are moved in and must not be used after this statement; r itself is
  // const and stays usable by the caller.
  return Json{{"totalAssets", moneyJson(r.totalAssets)},
              {"totalLiabilities", moneyJson(r.totalLiabilities)},
              {"totalNetWorth", moneyJson(r.totalNetWorth)},
              {"totalCash", moneyJson(r.totalCash)},
              {"assetValuation", valuationJson(r.assetValuation, r.priceOrigins)},
              {"accountValuations", std::move(accountValuations)},
              {"failedAccountValuations", r.failedAccountValuations},
              {"liabilityBreakdown", std::move(liabilities)},
              {"manualLiabilityPositions", std::move(manualLiabilities)},
              {"cashBreakdown", std::move(cash)},
              {"assetsByDimension", std::move(dimensions)},
              {"inventory", std::move(inventory)},
              {"bondDetails", std::move(bonds)},
              {"timestamp", r.timestamp},
              {"subPortfolioId", optionalText(r.subPortfolioId)}};
}

// The allocation getters of the structure view, computed with the same rate table.
Json allocationJson(const NetWorthEngine& engine, const NetWorthResult& r) {
  // Only the asset allocation works on this reduced view; the currency shares and the debt ratio
  // read the full result.
  const domain::NetWorthBreakdown view = r.allocationView();
  Json currencies = Json::array();
  // Sent as an array so that the page receives the shares in the order currencyAllocation returns
  // them.
  for (const networth::CurrencyShare& share : networth::currencyAllocation(engine, r)) {
    currencies.push_back(Json{{"currency", share.currency},
                              {"amount", moneyJson(share.amount)},
                              {"percentage", share.percentage.toString()}});
  }
  return Json{
      {"assetAllocation", recordJson(engine.calculateAssetAllocation(view))},
      {"currencyAllocation", std::move(currencies)},
      {"debtToAssetRatio", NetWorthEngine::calculateDebtToAssetRatio(r).toString()},
      {"netWorthGrowth", Json{{"growthAmount", moneyJson(Money::zero(engine.getBaseCurrency()))},
                              {"growthPercentage", "0"}}}};
}

// Money's refusals and a cash movement in a foreign currency: the calculation cannot be done.
template <typename Fn>
auto calculation(Fn&& fn) {
  // Handlers are tried from top to bottom. The one for CashCurrencyError stands first so that no
  // broader handler can take that error and drop its two currencies. Exceptions of types not
  // listed here pass through unchanged.
  try {
    return fn();
  } catch (const domain::CashCurrencyError& e) {
    throw CoreError("CalculationError", e.what(),
                    Json{{"transactionCurrency", e.transactionCurrency()},
                         {"accountCurrency", e.accountCurrency()}});
  } catch (const std::invalid_argument& e) {
    throw CoreError("CalculationError", e.what());
  } catch (const std::domain_error& e) {
    throw CoreError("CalculationError", e.what());
  }
}

}  // namespace

// Adds the commands to the table. The page first asks networth.priceRequests for the tickers, gets
// their prices and hands them to networth.calculate as "prices". Both calls need the same
// subPortfolioId, since the tickers are chosen for that scope.
void registerNetWorthCommands(CommandTable& table) {
  // {subPortfolioId?} -> {tickers}: the tickers whose latest price the breakdown needs.
  table.add("networth.priceRequests", Access::Read,
            [](CommandContext& ctx, const Json& args) -> Json {
              const std::optional<std::string> subPortfolioId = subPortfolioArg(args);
              return Json{{"tickers", networth::priceRequests(ctx.database(), subPortfolioId)}};
            });

  // {subPortfolioId?, today, now, prices, bondData? | storedFileText?} ->
  // {breakdown, validation, staleCurrencies, allocation}.
  table.add("networth.calculate", Access::Read,
            [](CommandContext& ctx, const Json& args) -> CommandResult {
              // All arguments are read and checked before the rows are read from the database, so
              // a malformed one is refused without that work.
              domain::NetWorthOptions options;
              options.subPortfolioId = subPortfolioArg(args);
              options.today = dateArg(args, "today");
              options.now = epochMsArg(args, "now");
              const domain::PriceAnswers answers = priceAnswersArg(args);
              options.bondData = bondDataArg(ctx, args);

              // The base currency is fixed to PLN. The warning callback holds ctx by reference, so
              // the engine must not outlive this handler.
              NetWorthEngine engine(
                  "PLN", [&ctx](const std::string& message) { ctx.log().warn(message); });
              // Stands outside calculation() on purpose of scope: an std::invalid_argument thrown
              // while rows are read is not reported as a CalculationError. The engine is passed in
              // here and used again below, so it has to be created first and be the same one.
              const networth::Inputs inputs = networth::readInputs(ctx.database(), engine);

              // The return type is spelled out because the two branches return different types,
              // Json and CommandResult, and a lambda cannot deduce one from both.
              return calculation([&]() -> CommandResult {
                const NetWorthResult result = networth::calculate(engine, inputs, options, answers);
                const domain::NetWorthValidation validation =
                    NetWorthEngine::validateNetWorthCalculation(result);
                Json validationJson{{"isValid", validation.isValid}, {"errors", validation.errors}};
                Json stale = engine.staleCurrencies(result, options.now);
                Json allocation = allocationJson(engine, result);
                // Both branches answer with the same four keys. The text branch skips building the
                // large breakdown tree.
                if (!networth::writableAsText(result)) {
                  return Json{{"breakdown", breakdownJson(result)},
                              {"validation", std::move(validationJson)},
                              {"staleCurrencies", std::move(stale)},
                              {"allocation", std::move(allocation)}};
                }
                // Dumped compactly, so the first character is the opening brace that substr(1)
                // removes below; the closing brace ends the whole answer. With breakdown text {}
                // and rest {"a":1} the result is {"breakdown":{},"a":1}. The replace handler turns
                // invalid UTF-8 into the replacement character, where the default would throw.
                const std::string rest = Json{
                    {"validation", std::move(validationJson)},
                    {"staleCurrencies", std::move(stale)},
                    {"allocation",
                     std::move(allocation)}}.dump(-1, ' ', false, Json::error_handler_t::replace);
                // {"breakdown":..., then the other fields without their object's opening brace.
                return CommandResult::written("{\"breakdown\":" + networth::breakdownText(result) +
                                              "," + rest.substr(1));
              });
            });

  // {ticker, date, close: {amount, currency}, today}: stores the manual close of that day.
  table.add(
      "networth.writeManualPrice", Access::Write,
      [](CommandContext& ctx, const Json& args) -> Json {
        const std::string& ticker = stringArg(args, "ticker");
        if (ticker.empty()) throw invalidArgument("Argument \"ticker\" must not be empty");
        // Read as plain text, not with dateArg, so that a bad day gets the InvalidDateError below
        // with the date attached. "today" is the caller's own value and gets the general argument
        // error.
        const std::string& date = stringArg(args, "date");
        const std::string today = dateArg(args, "today");
        const Json& close = requireArg(args, "close");
        if (!close.is_object() || !close.contains("amount") || !close.contains("currency")) {
          throw invalidArgument("Argument \"close\" must be {amount, currency}");
        }
        // Converted before the date is checked: if both the close and the date are wrong, the
        // caller hears about the close.
        const Money amount(decimalValue(close["amount"], "Argument \"close\" amount"),
                           currencyValue(close["currency"], "Argument \"close\" currency"));
        // A date of that shape that is no calendar day is refused as invalid too.
        if (!domain::parseCalendarDate(date)) {
          throw CoreError("InvalidDateError", "Invalid date " + date, Json{{"date", date}});
        }
        // Comparing text works because both dates have passed the YYYY-MM-DD check by now:
        // "2024-09-30" sorts before "2024-10-01". A close dated today is accepted.
        if (date > today) {
          throw CoreError("FutureDateError", "Manual price date " + date + " is in the future",
                          Json{{"date", date}});
        }
        db::Database& database = ctx.database();
        // Every check comes before this point, so refused input never opens a write transaction.
        db::inWriteTransaction(database, [&] {
          db::writeManualPrice(database, ticker, date, amount.toNumber(), amount.getCurrency());
        });
        return nullptr;
      });

  // {tickers} -> {ticker: {close: {amount, currency}, date}} for those with a manual close.
  table.add("networth.latestManualPrices", Access::Read,
            [](CommandContext& ctx, const Json& args) -> Json {
              // The set folds repeated tickers, so ["A", "B", "A"] asks for two. std::less<>
              // allows lookups by other string types without building a std::string.
              std::set<std::string, std::less<>> tickers;
              for (const Json& ticker : arrayArg(args, "tickers")) {
                // One element that is not a text refuses the whole call; nothing is skipped
                // silently.
                if (!ticker.is_string())
                  throw invalidArgument("Argument \"tickers\" must hold texts");
                tickers.insert(ticker.get<std::string>());
              }
              // Starts as an object so that the answer is {} when no ticker has a manual close.
              Json out = Json::object();
              for (const auto& [ticker, close] : db::latestManualPrices(ctx.database(), tickers)) {
                out[ticker] = Json{{"close", moneyJson(close.close)}, {"date", close.date}};
              }
              return out;
            });
}

}  // namespace kwintar::seam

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
#include "seam/bond_json.h"
#include "seam/command_table.h"
#include "seam/money_json.h"
#include "seam/networth_args.h"
#include "seam/raw_result.h"

namespace kwintar::seam {

namespace {

using domain::Decimal;
using domain::Money;
using domain::NetWorthEngine;
using domain::NetWorthResult;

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

Json valuationJson(const domain::PortfolioValuation& valuation,
                   const domain::PriceOrigins& origins) {
  Json positions = Json::array();
  for (const domain::ValuedPosition& p : valuation.positions) {
    Json row{{"asset", assetJson(p.asset)},
             {"quantity", p.quantity.toString()},
             {"averagePrice", moneyJson(p.averagePrice)}};
    if (p.currentPrice) {
      row["currentPrice"] = moneyJson(*p.currentPrice);
      if (const auto origin = origins.find(p.asset.ticker); origin != origins.end()) {
        row["priceAsOf"] = optionalText(origin->second.asOf);
        row["priceSource"] = origin->second.source;
        row["priceStale"] = origin->second.stale;
      }
    }
    addPositionValueFields(row, p);
    positions.push_back(std::move(row));
  }
  return portfolioValuationJson(valuation, std::move(positions));
}

Json recordJson(const domain::MoneyRecord& record) {
  Json out = Json::object();
  for (const auto& [key, amount] : record) out[key] = moneyJson(amount);
  return out;
}

Json breakdownJson(const NetWorthResult& r) {
  Json accountValuations = Json::object();
  for (const auto& [id, valuation] : r.accountValuations) {
    accountValuations[id] = valuationJson(valuation, r.priceOrigins);
  }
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
  Json dimensions = Json::object();
  for (const auto& [key, record] : r.assetsByDimension) dimensions[key] = recordJson(record);
  Json inventory = Json::object();
  for (const auto& entry : r.inventory) {
    Json rows = Json::array();
    for (const auto& row : entry.breakdown) {
      Json item{{"accountId", row.accountId},
                {"accountName", row.accountName},
                {"quantity", row.quantity.toString()},
                {"currentValue", moneyJson(row.currentValue)}};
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

// The same breakdown written straight as text: the tree above costs more to build, write and
// free than the calculation itself for a large portfolio. The text is what dump() of that tree
// gives, key for key.
class JsonWriter {
 public:
  std::string take() { return std::move(out_); }

  void beginObject() { open('{'); }
  void endObject() { close('}'); }
  void beginArray() { open('['); }
  void endArray() { close(']'); }
  JsonWriter& key(std::string_view name) {
    separate();
    string(name);
    out_ += ':';
    afterKey_ = true;
    return *this;
  }
  void text(std::string_view value) {
    separate();
    string(value);
  }
  void optionalText(const std::optional<std::string>& value) {
    if (value) {
      text(*value);
    } else {
      json(nullptr);
    }
  }
  void number(std::int64_t value) {
    separate();
    out_ += std::to_string(value);
  }
  void boolean(bool value) {
    separate();
    out_ += value ? "true" : "false";
  }
  void money(const Money& amount) {
    beginObject();
    key("amount").text(amount.getAmount().toString());
    key("currency").text(amount.getCurrency());
    endObject();
  }
  void json(const Json& value) {
    separate();
    out_ += value.dump(-1, ' ', false, Json::error_handler_t::replace);
  }

 private:
  void open(char bracket) {
    separate();
    out_ += bracket;
    first_.push_back(true);
  }
  void close(char bracket) {
    out_ += bracket;
    first_.pop_back();
  }
  void separate() {
    if (afterKey_) {
      afterKey_ = false;
      return;
    }
    if (first_.empty()) return;
    if (!first_.back()) out_ += ',';
    first_.back() = false;
  }
  // Printable ASCII without quote or backslash is written as it is; anything else goes through
  // the library's own escaping (control characters, invalid UTF-8 replaced).
  void string(std::string_view value) {
    const bool plain = std::all_of(value.begin(), value.end(), [](char c) {
      return c >= 0x20 && c <= 0x7e && c != '"' && c != '\\';
    });
    if (!plain) {
      out_ += Json(std::string(value)).dump(-1, ' ', false, Json::error_handler_t::replace);
      return;
    }
    out_ += '"';
    out_ += value;
    out_ += '"';
  }

  std::string out_;
  std::vector<bool> first_;
  bool afterKey_ = false;
};

void writeAsset(JsonWriter& w, const domain::ValuationAsset& asset) {
  w.beginObject();
  w.key("id").text(asset.id);
  w.key("ticker").text(asset.ticker);
  w.key("type").text(asset.type);
  w.endObject();
}

void writeAccount(JsonWriter& w, const domain::AccountRow& account) {
  w.beginObject();
  w.key("id").text(account.id);
  w.key("name").text(account.name);
  w.key("institution").text(account.institution);
  w.key("type").text(account.type);
  w.key("currency").text(account.currency);
  w.key("subPortfolioId").optionalText(account.subPortfolioId);
  w.endObject();
}

void writeValuation(JsonWriter& w, const domain::PortfolioValuation& valuation,
                    const domain::PriceOrigins& origins) {
  w.beginObject();
  w.key("positions").beginArray();
  for (const domain::ValuedPosition& p : valuation.positions) {
    w.beginObject();
    w.key("asset");
    writeAsset(w, p.asset);
    w.key("quantity").text(p.quantity.toString());
    w.key("averagePrice").money(p.averagePrice);
    if (p.currentPrice) {
      w.key("currentPrice").money(*p.currentPrice);
      if (const auto origin = origins.find(p.asset.ticker); origin != origins.end()) {
        w.key("priceAsOf").optionalText(origin->second.asOf);
        w.key("priceSource").text(origin->second.source);
        w.key("priceStale").boolean(origin->second.stale);
      }
    }
    if (p.currentTotalValue) w.key("currentTotalValue").money(*p.currentTotalValue);
    if (p.valueMissing) w.key("valueMissing").text(domain::valueMissingName(*p.valueMissing));
    if (p.unrealizedPnL) w.key("unrealizedPnL").money(*p.unrealizedPnL);
    if (p.unrealizedPnLPercentage) {
      w.key("unrealizedPnLPercentage").text(p.unrealizedPnLPercentage->toString());
    }
    w.endObject();
  }
  w.endArray();
  w.key("totalValue").money(valuation.totalValue);
  w.key("totalCost").money(valuation.totalCost);
  w.key("totalPnL").money(valuation.totalPnL);
  w.key("totalPnLPercentage").text(valuation.totalPnLPercentage.toString());
  w.key("incomplete").boolean(valuation.incomplete);
  w.key("currency").text(valuation.currency);
  w.key("timestamp").number(valuation.timestamp);
  w.endObject();
}

void writeOptionalRate(JsonWriter& w, const std::optional<Decimal>& rate) {
  if (rate) {
    w.text(rate->toString());
  } else {
    w.json(nullptr);
  }
}

void writeOptionalPeriod(JsonWriter& w, const std::optional<int>& period) {
  if (period) {
    w.number(*period);
  } else {
    w.json(nullptr);
  }
}

// The valuation a series and each of its lots both carry, in seriesValueJson's order.
template <typename Valued>
void writeValuationFields(JsonWriter& w, const Valued& value) {
  w.key("status").text(domain::bondLotStatusName(value.status));
  w.key("period").number(value.period);
  w.key("rate");
  writeOptionalRate(w, value.rate);
  w.key("missingPeriod");
  writeOptionalPeriod(w, value.missingPeriod);
  w.key("accruedPerBond").text(value.accruedPerBond.toString());
  w.key("grossValue").money(value.grossValue);
  w.key("fee").money(value.fee);
  w.key("netValue").money(value.netValue);
}

// The fields of seriesValueJson, in its order, inside an object the caller opens and closes.
void writeSeriesFields(JsonWriter& w, const domain::BondSeriesValue& value) {
  writeValuationFields(w, value);
  w.key("lots").beginArray();
  for (const domain::BondLotValue& lot : value.lots) {
    w.beginObject();
    w.key("quantity").text(lot.lot.quantity.toString());
    w.key("purchaseDate").text(lot.lot.purchaseDate);
    writeValuationFields(w, lot);
    w.endObject();
  }
  w.endArray();
  w.key("payouts").beginArray();
  for (const domain::BondPayout& payout : value.payouts) {
    w.beginObject();
    w.key("date").text(payout.date);
    w.key("amountPerBond").text(payout.amountPerBond.toString());
    w.key("quantity").text(payout.quantity.toString());
    w.endObject();
  }
  w.endArray();
}

template <typename Items, typename Id>
bool uniqueIds(const Items& items, Id id) {
  std::set<std::string_view> seen;
  for (const auto& item : items) {
    if (!seen.insert(id(item)).second) return false;
  }
  return true;
}

// Keys written once each, as the tree's objects hold them: a breakdown with a repeated id (only
// a damaged database has one) is left to the tree, which keeps the first place and last value.
bool writable(const NetWorthResult& r) {
  return uniqueIds(r.accountValuations,
                   [](const auto& a) -> std::string_view { return a.first; }) &&
         uniqueIds(r.inventory, [](const auto& e) -> std::string_view { return e.assetId; }) &&
         uniqueIds(r.bondDetails, [](const auto& b) -> std::string_view { return b.first; });
}

std::string breakdownText(const NetWorthResult& r) {
  JsonWriter w;
  w.beginObject();
  w.key("totalAssets").money(r.totalAssets);
  w.key("totalLiabilities").money(r.totalLiabilities);
  w.key("totalNetWorth").money(r.totalNetWorth);
  w.key("totalCash").money(r.totalCash);
  w.key("assetValuation");
  writeValuation(w, r.assetValuation, r.priceOrigins);
  w.key("accountValuations").beginObject();
  for (const auto& [id, valuation] : r.accountValuations) {
    w.key(id);
    writeValuation(w, valuation, r.priceOrigins);
  }
  w.endObject();
  w.key("failedAccountValuations").beginArray();
  for (const std::string& id : r.failedAccountValuations) w.text(id);
  w.endArray();
  w.key("liabilityBreakdown").beginArray();
  for (const auto& l : r.liabilityBreakdown) {
    w.beginObject();
    w.key("account");
    writeAccount(w, l.account);
    w.key("currentBalance").money(l.currentBalance);
    w.key("currency").text(l.currency);
    w.endObject();
  }
  w.endArray();
  w.key("manualLiabilityPositions").beginArray();
  for (const auto& l : r.manualLiabilityPositions) {
    w.beginObject();
    w.key("asset");
    writeAsset(w, l.asset.valuation);
    w.key("currentValue").money(l.currentValue);
    w.endObject();
  }
  w.endArray();
  w.key("cashBreakdown").beginArray();
  for (const auto& c : r.cashBreakdown) {
    w.beginObject();
    w.key("account");
    writeAccount(w, c.account);
    w.key("balance").money(c.balance);
    w.key("currency").text(c.currency);
    w.key("balanceInBase");
    if (c.balanceInBase) {
      w.money(*c.balanceInBase);
    } else {
      w.json(nullptr);
    }
    w.key("lastMovementDate").optionalText(c.lastMovementDate);
    w.endObject();
  }
  w.endArray();
  Json dimensions = Json::object();
  for (const auto& [key, record] : r.assetsByDimension) dimensions[key] = recordJson(record);
  w.key("assetsByDimension").json(dimensions);
  w.key("inventory").beginObject();
  for (const auto& entry : r.inventory) {
    w.key(entry.assetId).beginObject();
    w.key("assetId").text(entry.assetId);
    w.key("ticker").text(entry.ticker);
    w.key("totalQuantity").text(entry.totalQuantity.toString());
    w.key("breakdown").beginArray();
    for (const auto& row : entry.breakdown) {
      w.beginObject();
      w.key("accountId").text(row.accountId);
      w.key("accountName").text(row.accountName);
      w.key("quantity").text(row.quantity.toString());
      w.key("currentValue").money(row.currentValue);
      if (row.bond) {
        w.key("bond").beginObject();
        writeSeriesFields(w, *row.bond);
        w.key("netPerBond").money(*row.netPerBond);
        w.endObject();
      }
      w.endObject();
    }
    w.endArray();
    w.endObject();
  }
  w.endObject();
  w.key("bondDetails").beginObject();
  for (const auto& [assetId, b] : r.bondDetails) {
    w.key(assetId).beginObject();
    writeSeriesFields(w, b.value);
    w.key("accrued").money(b.accrued);
    w.key("dataAsOf").optionalText(b.dataAsOf);
    w.key("periodsTotal");
    writeOptionalPeriod(w, b.periodsTotal);
    w.key("unrecordedPayouts").beginArray();
    for (const auto& p : b.unrecordedPayouts) {
      w.beginObject();
      w.key("date").text(p.date);
      w.key("amount").money(p.amount);
      w.endObject();
    }
    w.endArray();
    w.endObject();
  }
  w.endObject();
  w.key("timestamp").number(r.timestamp);
  w.key("subPortfolioId").optionalText(r.subPortfolioId);
  w.endObject();
  return w.take();
}

// The allocation getters of the structure view, computed with the same rate table.
Json allocationJson(const NetWorthEngine& engine, const NetWorthResult& r) {
  const domain::NetWorthBreakdown view = r.allocationView();
  const domain::MoneyRecord byCurrency = engine.calculateCurrencyAllocation(view);
  const Decimal netWorth = engine.convertToBaseCurrency(r.totalNetWorth).getAmount();
  std::vector<std::pair<Decimal, Json>> entries;
  for (const auto& [currency, amount] : byCurrency) {
    const Decimal percentage =
        netWorth.isZero() ? Decimal() : amount.getAmount() / netWorth * Decimal(100);
    entries.emplace_back(percentage, Json{{"currency", currency},
                                          {"amount", moneyJson(amount)},
                                          {"percentage", percentage.toString()}});
  }
  std::stable_sort(entries.begin(), entries.end(),
                   [](const auto& a, const auto& b) { return a.first > b.first; });
  Json currencies = Json::array();
  for (auto& entry : entries) currencies.push_back(std::move(entry.second));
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

void registerNetWorthCommands(CommandTable& table) {
  // {subPortfolioId?} -> {tickers}: the tickers whose latest price the breakdown needs.
  table.add(
      "networth.priceRequests", Access::Read, [](CommandContext& ctx, const Json& args) -> Json {
        const std::optional<std::string> subPortfolioId = subPortfolioArg(args);
        const std::shared_ptr<const db::PortfolioRows> rows = db::readPortfolioRows(ctx.database());
        const NetWorthEngine engine;
        return Json{{"tickers", engine.priceRequests(rows->accounts, rows->assets,
                                                     rows->transactions, subPortfolioId)}};
      });

  // {subPortfolioId?, today, now, prices, bondData? | storedFileText?} ->
  // {breakdown, validation, staleCurrencies, allocation}.
  table.add("networth.calculate", Access::Read, [](CommandContext& ctx, const Json& args) -> Json {
    domain::NetWorthOptions options;
    options.subPortfolioId = subPortfolioArg(args);
    options.today = dateArg(args, "today");
    options.now = epochMsArg(args, "now");
    const domain::PriceAnswers answers = priceAnswersArg(args);
    options.bondData = bondDataArg(ctx, args);

    db::Database& database = ctx.database();
    const std::shared_ptr<const db::PortfolioRows> rows = db::readPortfolioRows(database);
    NetWorthEngine engine("PLN", [&ctx](const std::string& message) { ctx.log().warn(message); });
    for (const db::FxCacheRow& rate : db::readFxCacheRows(database)) {
      engine.updateFXRate(rate.currency, rate.rate, rate.timestamp);
    }
    std::set<std::string, std::less<>> tickers;
    for (const domain::NetWorthAsset& asset : rows->assets) tickers.insert(asset.valuation.ticker);
    const domain::ManualCloses manual = db::latestManualPrices(database, tickers);

    return calculation([&] {
      const NetWorthResult result = engine.calculateNetWorth(
          rows->accounts, rows->assets, rows->transactions, options, manual, answers);
      const domain::NetWorthValidation validation =
          NetWorthEngine::validateNetWorthCalculation(result);
      Json validationJson{{"isValid", validation.isValid}, {"errors", validation.errors}};
      Json stale = engine.staleCurrencies(result, options.now);
      Json allocation = allocationJson(engine, result);
      if (!writable(result)) {
        return Json{{"breakdown", breakdownJson(result)},
                    {"validation", std::move(validationJson)},
                    {"staleCurrencies", std::move(stale)},
                    {"allocation", std::move(allocation)}};
      }
      JsonWriter rest;
      rest.beginObject();
      rest.key("validation").json(validationJson);
      rest.key("staleCurrencies").json(stale);
      rest.key("allocation").json(allocation);
      rest.endObject();
      // {"breakdown":..., then the fields of `rest` without its opening brace.
      setRawResult("{\"breakdown\":" + breakdownText(result) + "," + rest.take().substr(1));
      return Json(nullptr);
    });
  });

  // {ticker, date, close: {amount, currency}, today}: stores the manual close of that day.
  table.add(
      "networth.writeManualPrice", Access::Write,
      [](CommandContext& ctx, const Json& args) -> Json {
        const std::string& ticker = stringArg(args, "ticker");
        if (ticker.empty()) throw invalidArgument("Argument \"ticker\" must not be empty");
        const std::string& date = stringArg(args, "date");
        const std::string today = dateArg(args, "today");
        const Json& close = requireArg(args, "close");
        if (!close.is_object() || !close.contains("amount") || !close.contains("currency")) {
          throw invalidArgument("Argument \"close\" must be {amount, currency}");
        }
        const Money amount(decimalValue(close["amount"], "Argument \"close\" amount"),
                           currencyValue(close["currency"], "Argument \"close\" currency"));
        // A date of that shape that is no calendar day is refused as invalid too.
        if (!domain::parseCalendarDate(date)) {
          throw CoreError("InvalidDateError", "Invalid date " + date, Json{{"date", date}});
        }
        if (date > today) {
          throw CoreError("FutureDateError", "Manual price date " + date + " is in the future",
                          Json{{"date", date}});
        }
        db::Database& database = ctx.database();
        db::inWriteTransaction(database, [&] {
          db::writeManualPrice(database, ticker, date, amount.toNumber(), amount.getCurrency());
        });
        return nullptr;
      });

  // {tickers} -> {ticker: {close: {amount, currency}, date}} for those with a manual close.
  table.add("networth.latestManualPrices", Access::Read,
            [](CommandContext& ctx, const Json& args) -> Json {
              std::set<std::string, std::less<>> tickers;
              for (const Json& ticker : arrayArg(args, "tickers")) {
                if (!ticker.is_string())
                  throw invalidArgument("Argument \"tickers\" must hold texts");
                tickers.insert(ticker.get<std::string>());
              }
              Json out = Json::object();
              for (const auto& [ticker, close] : db::latestManualPrices(ctx.database(), tickers)) {
                out[ticker] = Json{{"close", moneyJson(close.close)}, {"date", close.date}};
              }
              return out;
            });
}

}  // namespace kwintar::seam

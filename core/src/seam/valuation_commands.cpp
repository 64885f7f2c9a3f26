// Commands of the valuation and allocation engines: rows and prices in, decimals out as text.
#include <optional>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include "domain/allocation.h"
#include "domain/calendar.h"
#include "domain/classification.h"
#include "domain/json_text.h"
#include "domain/valuation.h"
#include "seam/command_table.h"
#include "seam/money_json.h"

namespace kwintar::seam {

namespace {

using domain::AllocationEngine;
using domain::Decimal;
using domain::Money;

// Builds the start of a refusal message; callers append the rest, so the key "date" with " must be
// a text" reads: Field "date" must be a text.
std::string fieldName(const char* key) { return std::string("Field \"") + key + "\""; }

// A REAL column arrives as a number, an exact amount as decimal text.
Decimal decimalField(const Json& row, const char* key, bool required) {
  // Looking up with find leaves the row untouched and also yields end() when the row is not an
  // object, so callers check the kind of the row first or a stray number would read as a row with
  // every field missing.
  const auto it = row.find(key);
  // Null counts as absent. The required flag then decides between a refusal and a default Decimal;
  // a value of the wrong kind is left to decimalValue whatever the flag says.
  if (it == row.end() || it->is_null()) {
    if (required) throw invalidArgument("Missing field \"" + std::string(key) + "\"");
    return Decimal();
  }
  return decimalValue(*it, fieldName(key));
}

// The fallback replaces only an absent or null field: an empty text that is present comes back
// empty, and a number is refused instead of being turned into text.
std::string textField(const Json& row, const char* key, const char* fallback = "") {
  const auto it = row.find(key);
  if (it == row.end() || it->is_null()) return fallback;
  if (!it->is_string()) throw invalidArgument(fieldName(key) + " must be a text");
  return it->get<std::string>();
}

std::string currencyField(const Json& row, const char* key, const char* fallback) {
  const auto it = row.find(key);
  // The fallback is returned without passing through currencyValue, which lets the cash and
  // liability rows use "" to mean that no currency was given.
  if (it == row.end() || it->is_null()) return fallback;
  return currencyValue(*it, fieldName(key));
}

// An object member; absent or null gives an empty object, any other kind is refused.
const Json& objectField(const Json& row, const char* key) {
  // Static because the function returns a reference, which must outlive the call. Otherwise the
  // result points into the row, so the row has to stay alive while the result is used.
  static const Json kEmpty = Json::object();
  const auto it = row.find(key);
  if (it == row.end() || it->is_null()) return kEmpty;
  if (!it->is_object()) throw invalidArgument(fieldName(key) + " must be an object");
  return *it;
}

// An array member; absent or null gives an empty array, any other kind is refused.
const Json& arrayField(const Json& row, const char* key) {
  static const Json kEmpty = Json::array();
  const auto it = row.find(key);
  if (it == row.end() || it->is_null()) return kEmpty;
  if (!it->is_array()) throw invalidArgument(fieldName(key) + " must be an array");
  return *it;
}

// Guards the row readers, whose lookups would find nothing in a value of another kind. The text in
// what opens the message, so it is passed with its article, as in "A position".
const Json& objectRow(const Json& row, const char* what) {
  if (!row.is_object()) throw invalidArgument(std::string(what) + " must be an object");
  return row;
}

// Unlike the plain field readers this one has no fallback: an absent or null amount is refused. A
// missing currency is handed on as null, so currencyValue judges a missing and a null code alike.
Money moneyFromJson(const Json& value, const char* key) {
  if (!value.is_object()) throw invalidArgument(fieldName(key) + " must be {amount, currency}");
  const auto amount = value.find("amount");
  if (amount == value.end() || amount->is_null()) {
    throw invalidArgument(fieldName(key) + " must be {amount, currency}");
  }
  const auto currency = value.find("currency");
  std::string code =
      currencyValue(currency == value.end() ? Json() : *currency, fieldName(key) + " currency");
  // Tested on the code that currencyValue returned, the same one the Money will carry.
  // currencyField has no such step, so this rule covers money objects but not the currency of a
  // transaction.
  if (domain::majorCurrencyOf(code)) {
    throw invalidArgument(fieldName(key) + " cannot be in the minor-unit currency " + code);
  }
  return Money(decimalValue(*amount, fieldName(key) + " amount"), code);
}

// An absent field becomes null and is refused by moneyFromJson. A caller for which the field is
// optional must therefore test contains first, and even then an explicit null is refused.
Money moneyField(const Json& row, const char* key) {
  const auto it = row.find(key);
  return moneyFromJson(it == row.end() ? Json() : *it, key);
}

Json recordToJson(const domain::MoneyRecord& record) {
  Json out = Json::object();
  for (const auto& [key, amount] : record) out[key] = moneyJson(amount);
  return out;
}

domain::ValuationAsset assetFromJson(const Json& row) {
  if (!row.is_object()) throw invalidArgument("An asset must be an object");
  domain::ValuationAsset asset;
  asset.id = textField(row, "id");
  asset.ticker = textField(row, "ticker");
  asset.type = textField(row, "type");
  // Metadata may come as an object or as JSON text. Any other kind, null included, leaves this
  // empty object in place and is ignored, not refused.
  Json metadata = Json::object();
  if (const auto it = row.find("metadata"); it != row.end()) {
    if (it->is_object()) metadata = *it;
    if (it->is_string()) {
      domain::ParsedJsonText parsed = domain::parseJsonText(it->get_ref<const std::string&>());
      // Excessive depth is the one parse problem refused here. After any other, the value the
      // parser left goes on to the object check below.
      if (parsed.problem == domain::JsonTextProblem::kTooDeep) {
        throw invalidArgument("Field \"metadata\" nests deeper than " +
                              std::to_string(domain::kMaxJsonDepth) + " levels");
      }
      metadata = std::move(parsed.value);
    }
  }
  // Text can be valid JSON without being an object: "[1]" parses to an array, and the asset then
  // returns with only its id, ticker and type filled in.
  if (!metadata.is_object()) return asset;
  // A named empty object keeps both branches of the conditional below as existing objects, so the
  // reference binds without copying the dimensions.
  static const Json kNoDimensions = Json::object();
  const auto dimensionsIt = metadata.find("dimensions");
  const Json& dimensions =
      dimensionsIt != metadata.end() && dimensionsIt->is_object() ? *dimensionsIt : kNoDimensions;
  // The index ties each key to its slot in asset.dimensions, so the order of DIMENSION_KEYS
  // decides where a value lands. A value that is not text is skipped and its slot keeps its
  // initial state.
  for (std::size_t i = 0; i < domain::DIMENSION_KEYS.size(); ++i) {
    const auto it = dimensions.find(std::string(domain::DIMENSION_KEYS[i]));
    if (it != dimensions.end() && it->is_string()) asset.dimensions[i] = it->get<std::string>();
  }
  // A currency that is not text is ignored, but a text one must pass currencyValue, so a bad code
  // refuses the whole asset.
  if (const auto it = metadata.find("currency"); it != metadata.end() && it->is_string()) {
    asset.currency = currencyValue(*it, "Field \"metadata.currency\"");
  }
  return asset;
}

domain::ValuationTransaction transactionFromJson(const Json& row) {
  if (!row.is_object()) throw invalidArgument("A transaction must be an object");
  domain::ValuationTransaction tx;
  tx.assetId = textField(row, "assetId");
  tx.type = textField(row, "type");
  // Other types (deposits, dividends) carry no holdings and may lack these fields.
  if (tx.type != "BUY" && tx.type != "SELL" && tx.type != "PRICE_ADJUSTMENT") return tx;
  const auto date = row.find("date");
  // An absent date and one that is not a whole number both end up as no value, so the single check
  // below refuses them together with dates out of range.
  const std::optional<std::int64_t> ms =
      date == row.end() ? std::nullopt : domain::wholeNumber(*date);
  if (!ms || !domain::isEpochMs(*ms)) {
    throw invalidArgument(
        "Field \"date\" must be whole epoch milliseconds within the range of dates");
  }
  tx.date = *ms;
  // Quantity is the only amount that must be present; a missing price or fee becomes a default
  // Decimal.
  tx.quantity = decimalField(row, "quantity", true);
  tx.price = decimalField(row, "price", false);
  tx.fee = decimalField(row, "fee", false);
  // The default is the fixed code PLN, not the baseCurrency argument: with a base of EUR, a
  // transaction without a currency is still read as PLN.
  tx.currency = currencyField(row, "currency", "PLN");
  return tx;
}

// An engine in the given base currency with the rates of the arguments; warnings go to the log.
AllocationEngine engineFor(CommandContext& ctx, const Json& args) {
  // The warning callback holds ctx by reference, so the engine must not outlive the command call.
  // The handlers keep it as a local for that reason.
  AllocationEngine engine(currencyField(args, "baseCurrency", "PLN"),
                          [&ctx](const std::string& message) { ctx.log().warn(message); });
  if (!args.contains("rates")) return engine;
  for (const Json& rate : arrayArg(args, "rates")) {
    if (!rate.is_object() || !rate.contains("rate") || !rate["rate"].is_number()) {
      throw invalidArgument("A rate must be {fromCurrency, toCurrency, rate}");
    }
    const auto timestamp = rate.find("timestamp");
    // A timestamp that is absent, null or not a whole number becomes 0 and the rate is still used,
    // whereas a bad transaction date is refused.
    const std::int64_t ms = timestamp == rate.end() || timestamp->is_null()
                                ? 0
                                : domain::wholeNumber(*timestamp).value_or(0);
    // Rate pairs are matched without regard to letter case, so their codes are not checked here.
    engine.setExchangeRate(textField(rate, "fromCurrency"), textField(rate, "toCurrency"),
                           rate["rate"].get<double>(), ms);
  }
  return engine;
}

// Reads an object of name to money, and an absent one gives an empty map. A bad entry is reported
// under the key of the map, so a wrong value inside prices is named as "prices" without the
// entry's own name. The std::less<> comparator allows lookups by other string types without
// building a std::string.
std::map<std::string, Money, std::less<>> moneyMap(const Json& args, const char* key) {
  std::map<std::string, Money, std::less<>> out;
  for (const auto& [name, value] : objectField(args, key).items()) {
    out.emplace(name, moneyFromJson(value, key));
  }
  return out;
}

// Positions as valuation.portfolio returns them; the asset rows travel through unchanged.
std::vector<domain::ValuedPosition> positionsFromJson(const Json& positions) {
  // Needed for the call from breakdownFromJson, which passes the member on unchecked;
  // allocation.byDimension has already been through arrayArg.
  if (!positions.is_array()) throw invalidArgument("Positions must be an array");
  std::vector<domain::ValuedPosition> out;
  for (const Json& row : positions) {
    objectRow(row, "A position");
    domain::ValuedPosition position;
    position.asset = assetFromJson(objectField(row, "asset"));
    position.quantity = decimalField(row, "quantity", false);
    // These three amounts are optional by absence only: a missing key keeps the field's initial
    // value, while null is refused. This fits valuationToJson, which leaves out currentPrice when
    // there is none.
    if (row.contains("averagePrice")) position.averagePrice = moneyField(row, "averagePrice");
    if (row.contains("currentPrice")) position.currentPrice = moneyField(row, "currentPrice");
    if (row.contains("currentTotalValue")) {
      position.currentTotalValue = moneyField(row, "currentTotalValue");
    }
    out.push_back(std::move(position));
  }
  return out;
}

// The base currency serves only the zero totals put in when totalCash or totalNetWorth is absent.
// Totals that are given are taken as they stand and not checked against the rows.
domain::NetWorthBreakdown breakdownFromJson(const Json& args, const std::string& base) {
  const Json& json = objectField(args, "breakdown");
  domain::NetWorthBreakdown breakdown;
  const Json& valuation = objectField(json, "assetValuation");
  // Of assetValuation only the positions are read. A null here is refused, because the key exists
  // and is not an array, while a null in the row lists below counts as an empty list.
  if (valuation.contains("positions")) {
    breakdown.assetValuation.positions = positionsFromJson(valuation["positions"]);
  }
  breakdown.totalCash =
      json.contains("totalCash") ? moneyField(json, "totalCash") : Money::zero(base);
  breakdown.totalNetWorth =
      json.contains("totalNetWorth") ? moneyField(json, "totalNetWorth") : Money::zero(base);
  for (const Json& row : arrayField(json, "cashBreakdown")) {
    objectRow(row, "A cash row");
    // The balance is required and carries its own currency; the row's separate currency may be
    // missing, becomes "" and is not compared with the balance here.
    breakdown.cashBreakdown.push_back(
        {moneyField(row, "balance"), currencyField(row, "currency", "")});
  }
  for (const Json& row : arrayField(json, "liabilityBreakdown")) {
    objectRow(row, "A liability row");
    breakdown.liabilityBreakdown.push_back(
        {moneyField(row, "currentBalance"), currencyField(row, "currency", "")});
  }
  for (const Json& row : arrayField(json, "manualLiabilityPositions")) {
    objectRow(row, "A liability position");
    breakdown.manualLiabilityPositions.push_back(
        {assetFromJson(objectField(row, "asset")), moneyField(row, "currentValue")});
  }
  return breakdown;
}

// Joins the computed figures with the asset rows the caller sent, found by asset id. Every
// position's id must therefore be a key of assetRows, since at() throws for an unknown one, and
// the rows pointed to must still be alive.
Json valuationToJson(const domain::PortfolioValuation& valuation,
                     const std::unordered_map<std::string, const Json*>& assetRows) {
  Json positions = Json::array();
  for (const domain::ValuedPosition& p : valuation.positions) {
    // The quantity is written as text so that no digits are lost in a floating-point number.
    Json row{{"asset", *assetRows.at(p.asset.id)},
             {"quantity", p.quantity.toString()},
             {"averagePrice", moneyJson(p.averagePrice)}};
    if (p.currentPrice) row["currentPrice"] = moneyJson(*p.currentPrice);
    addPositionValueFields(row, p);
    positions.push_back(std::move(row));
  }
  return portfolioValuationJson(valuation, std::move(positions));
}

// The engines fail a whole calculation with the money errors (a currency mismatch, a zero rate)
// when the rows they were given do not fit together; that is a refusal of the arguments.
template <typename Fn>
Json refusingInconsistentRows(Fn&& fn) {
  // Only std::invalid_argument and its subclasses are turned into a refusal, with the message
  // kept; other exceptions pass through unchanged. The handlers parse their arguments before
  // calling this, since the readers already throw refusals of their own.
  try {
    return fn();
  } catch (const std::invalid_argument& e) {
    throw invalidArgument(e.what());
  }
}

}  // namespace

void registerValuationCommands(CommandTable& table) {
  table.add("valuation.portfolio", Access::Read, [](CommandContext& ctx, const Json& args) -> Json {
    const AllocationEngine engine = engineFor(ctx, args);
    std::vector<domain::ValuationTransaction> txs;
    for (const Json& row : arrayArg(args, "transactions")) txs.push_back(transactionFromJson(row));
    std::vector<domain::ValuationAsset> assets;
    std::unordered_map<std::string, const Json*> assetRows;
    for (const Json& row : arrayArg(args, "assets")) {
      assets.push_back(assetFromJson(row));
      // Stores a pointer into args, valid for the length of the call, so the row is not copied
      // until the result is built. With duplicate ids try_emplace keeps the first row: two rows
      // with id "a" both go to the engine, but the output shows the first.
      assetRows.try_emplace(assets.back().id, &row);
    }
    const auto prices = moneyMap(args, "prices");
    const auto bondValues = moneyMap(args, "bondValues");
    const std::int64_t now = epochMsArg(args, "now");
    // The result is turned into JSON inside the wrapper too, so an invalid_argument thrown during
    // that step is also reported as a refusal.
    return refusingInconsistentRows([&] {
      return valuationToJson(
          engine.calculatePortfolioValuation(txs, assets, prices, bondValues, now), assetRows);
    });
  });

  table.add("allocation.byDimension", Access::Read,
            [](CommandContext& ctx, const Json& args) -> Json {
              const AllocationEngine engine = engineFor(ctx, args);
              const auto positions = positionsFromJson(arrayArg(args, "positions"));
              return refusingInconsistentRows([&] {
                Json out = Json::object();
                for (const auto& [key, record] : engine.calculateDimensionAllocation(positions)) {
                  out[key] = recordToJson(record);
                }
                return out;
              });
            });

  table.add("allocation.byCurrency", Access::Read,
            [](CommandContext& ctx, const Json& args) -> Json {
              const AllocationEngine engine = engineFor(ctx, args);
              // Taking the base from the engine, not from args again, gives the zero totals the
              // same currency the engine calculates in, including the PLN default.
              const auto breakdown = breakdownFromJson(args, engine.getBaseCurrency());
              return refusingInconsistentRows(
                  [&] { return recordToJson(engine.calculateCurrencyAllocation(breakdown)); });
            });
}

// Kept apart from registerValuationCommands so that makeTestCommandTable can add it on top of the
// table from makeCommandTable. It reads the same arguments as allocation.byCurrency and differs
// only in the engine method it calls.
void registerValuationTestCommands(CommandTable& table) {
  table.add("allocation.byAssetType", Access::Read,
            [](CommandContext& ctx, const Json& args) -> Json {
              const AllocationEngine engine = engineFor(ctx, args);
              const auto breakdown = breakdownFromJson(args, engine.getBaseCurrency());
              return refusingInconsistentRows(
                  [&] { return recordToJson(engine.calculateAssetAllocation(breakdown)); });
            });
}

}  // namespace kwintar::seam

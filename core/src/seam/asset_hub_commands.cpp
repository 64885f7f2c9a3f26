// Commands of the Asset Hub: one instrument's settings, its transaction history (edit, split,
// delete), the quick operations, the transfer between sub-portfolios and the move to another
// account. Each write runs in one transaction; a refusal writes nothing.
#include <algorithm>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "assethub/asset_hub.h"
#include "assethub/holdings.h"
#include "assethub/hub_rules.h"
#include "db/accounts.h"
#include "db/asset_hub_rows.h"
#include "db/dates.h"
#include "db/funding.h"
#include "db/manual_prices.h"
#include "db/portfolio_rows.h"
#include "db/sub_portfolios.h"
#include "db/table_io.h"
#include "dividends/dividend_report.h"
#include "domain/calendar.h"
#include "domain/classification.h"
#include "domain/money.h"
#include "market/bond_ticker.h"
#include "market/price_routes.h"
#include "seam/command_table.h"
#include "seam/funding_apply.h"
#include "seam/funding_backfill.h"
#include "seam/money_json.h"
#include "settings/settings.h"

namespace kwintar::seam {

namespace {

using assethub::readTypedNumber;
using domain::Decimal;

// Stands for the general pool wherever a pool travels as text. Rows in that pool store a null
// subPortfolioId, so the text is turned into an empty optional before it is compared with rows or
// written to them.
constexpr const char* kGeneralPool = "__GENERAL__";

// A refusal the user can correct: the message is meant for the form and `field` tells the page
// which input it belongs to. Malformed calls use invalidArgument instead.
CoreError problem(const std::string& message, const char* field) {
  return CoreError("ValidationError", message, Json{{"field", field}});
}

// A missing key, a null and a value of another kind all come back as "", so a caller cannot tell
// them apart. Use nullableTextOf where null has to survive.
std::string textOf(const Json& row, const char* key) {
  const auto it = row.find(key);
  return it != row.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// A text member as stored, or null.
Json nullableTextOf(const Json& row, const char* key) {
  const auto it = row.find(key);
  return it != row.end() && it->is_string() ? *it : Json();
}

// An empty text counts as not given, so "" and null mean the same for a sub-portfolio or a note. A
// number or an object is refused rather than converted, which is why amounts have to arrive as
// text.
std::optional<std::string> optionalTextArg(const Json& args, const char* key) {
  const auto it = args.find(key);
  if (it == args.end() || it->is_null()) return std::nullopt;
  if (!it->is_string())
    throw invalidArgument(std::string("Argument \"") + key + "\" must be a text or null");
  if (it->get_ref<const std::string&>().empty()) return std::nullopt;
  return it->get<std::string>();
}

// Missing, null and empty all end as "", so the callers test required inputs with empty() alone.
std::string textArgOr(const Json& args, const char* key) {
  return optionalTextArg(args, key).value_or("");
}

// Only a real boolean counts. A missing or null flag is false, while 1 or "true" is refused
// instead of being read as a yes.
bool flagArg(const Json& args, const char* key) {
  const auto it = args.find(key);
  if (it == args.end() || it->is_null()) return false;
  if (!it->is_boolean())
    throw invalidArgument(std::string("Argument \"") + key + "\" must be true or false");
  return it->get<bool>();
}

// Returns a copy, so changing it leaves the database alone. Callers need no check of their own,
// because an unknown id ends in NotFoundError here.
Json loadAsset(db::Database& database, const std::string& id) {
  std::optional<Json> asset = db::findAssetRow(database, id);
  if (!asset) throw CoreError("NotFoundError", "Nie znaleziono aktywa.");
  return *asset;
}

// Anything but an object becomes {}, so callers can search the result without testing its kind. It
// is a copy: saveSettings edits it and writes the whole object back.
Json metadataOf(const Json& asset) {
  const auto it = asset.find("metadata");
  return it != asset.end() && it->is_object() ? *it : Json::object();
}

// Falls back to PLN when the metadata has no valid currency code. The choice matters to the
// writes: a PLN asset gets rate 1, any other asked for a purchase, sale or dividend needs a rate
// from the page.
std::string listingCurrency(const Json& asset) {
  const Json metadata = metadataOf(asset);
  const auto it = metadata.find("currency");
  if (it != metadata.end() && it->is_string() && domain::isCurrencyCode(it->get<std::string>())) {
    return it->get<std::string>();
  }
  return "PLN";
}

// Only a stored boolean true makes the asset manual; a missing key, 1 or the text "true" does not.
bool isManualAsset(const Json& asset) {
  const Json metadata = metadataOf(asset);
  const auto it = metadata.find("isManual");
  return it != metadata.end() && it->is_boolean() && it->get<bool>();
}

// The UTC midnight of a "YYYY-MM-DD" text, or the message "Nieprawidłowa data".
std::int64_t dateArg(const Json& args, const char* key) {
  const std::optional<std::int64_t> ms = db::parseIsoDate(textArgOr(args, key));
  if (!ms) throw problem("Nieprawidłowa data", "date");
  return *ms;
}

// The current day comes from the page, not from a clock here. It stays an ISO text, so other ISO
// dates can be compared with it as plain text.
std::string todayArg(const Json& args) {
  const std::string& today = stringArg(args, "today");
  if (!db::parseIsoDate(today)) throw invalidArgument("Argument \"today\" must be a date");
  return today;
}

// A rate the page looked up, or nothing.
std::optional<Decimal> rateArg(const Json& args) {
  // Absence is not an error at this point: only the caller knows whether the row's currency needs
  // a rate. A rate that is present must be above zero, otherwise the call itself is refused.
  const auto it = args.find("fxRate");
  if (it == args.end() || it->is_null()) return std::nullopt;
  const Decimal rate = decimalValue(*it, "Argument \"fxRate\"");
  if (!rate.isPositive()) throw invalidArgument("Argument \"fxRate\" must be above zero");
  return rate;
}

// Returns the code for a recognised value. For an unrecognised one, `keepStored` decides between
// showing the stored text and showing an empty field; details passes false for the sector alone.
std::string dimensionOf(const Json& metadata, domain::Dimension dimension, bool keepStored) {
  const auto dims = metadata.find("dimensions");
  if (dims == metadata.end() || !dims->is_object()) return "";
  const auto it = dims->find(std::string(domain::dimensionKey(dimension)));
  if (it == dims->end() || !it->is_string()) return "";
  const std::string stored = it->get<std::string>();
  if (const auto code = domain::parseDimension(dimension, stored)) return *code;
  return keepStored ? stored : "";
}

// ---- holdings -----------------------------------------------------------------------------

constexpr const char* kOverHolding = "Ilość przekracza stan posiadania na tym koncie.";

// "DD.MM.YYYY" of a UTC day.
std::string dayText(std::int64_t day) {
  // Cuts the ISO text by position, which relies on a four-digit year: "2024-03-05" gives "05" from
  // 8, "03" from 5 and "2024" from 0, joined as "05.03.2024".
  const std::string iso = domain::formatCalendarDate(domain::civilFromDays(day));
  return iso.substr(8, 2) + "." + iso.substr(5, 2) + "." + iso.substr(0, 4);
}

// Refuses a write that takes units an account did not hold. `removed` are the asset's stored
// rows that the write deletes or rewrites, `added` the rows it writes in their place. Each
// account they touch must not end a day below zero where it did not before; a sale (or a
// correction downwards) is refused with the form's message, any other change names the day.
void guardHoldings(db::Database& database, const std::string& assetId,
                   const std::vector<domain::TransactionRow>& removed,
                   const std::vector<domain::TransactionRow>& added) {
  // The rows are read from the database as they stand, so this has to run before the write it
  // guards and inside the same transaction. After the write, the "before" series would already
  // contain the change.
  const std::vector<domain::TransactionRow> rows = db::readTransactionsOfAsset(database, assetId);
  std::vector<std::string> leaveOut;
  std::vector<std::string> accounts;
  for (const domain::TransactionRow& row : removed) {
    // These ids are left out of the "after" series, which makes a rewritten row count once with
    // its new values and not twice.
    leaveOut.push_back(row.id);
    // The old account is checked as well as the new one. When an edit moves a purchase elsewhere,
    // it is the old account that loses the units.
    accounts.push_back(row.accountId);
  }
  bool sells = false;
  for (const domain::TransactionRow& row : added) {
    accounts.push_back(row.accountId);
    // One row that takes units away is enough to choose the sale message. With no added row, as in
    // a deletion, this stays false and the message names the day.
    sells = sells || assethub::holdingUnits(row).isNegative();
  }
  // std::unique drops only neighbouring duplicates, so the sort has to come first. An edit that
  // keeps its account lists that account twice, once from each side.
  std::sort(accounts.begin(), accounts.end());
  accounts.erase(std::unique(accounts.begin(), accounts.end()), accounts.end());
  for (const std::string& account : accounts) {
    // Two series are compared, not just the result tested, so an account that was already short on
    // a day does not block an unrelated change. Example: with 10 bought on day 1 and 10 sold on
    // day 5, removing the purchase makes day 5 end at -10 where it ended at 0, and day 5 is
    // reported.
    const assethub::HoldingSeries before(rows, account);
    assethub::HoldingSeries after(rows, account, leaveOut);
    for (const domain::TransactionRow& row : added) {
      // An added row counts only on its own account; the outer loop visits the others separately.
      if (row.accountId == account) {
        after.add(domain::utcDayFromEpochMs(row.date), assethub::holdingUnits(row));
      }
    }
    const std::optional<std::int64_t> day = before.firstNewShortfall(after);
    if (!day) continue;
    throw problem(sells ? std::string(kOverHolding)
                        : "Po tej zmianie stan posiadania na tym koncie spadłby poniżej zera (" +
                              dayText(*day) + ").",
                  "quantity");
  }
}

// Guards the write of `row` (its quantity a double, as it is stored) in place of `removed`. A
// typed quantity beyond a double's digits is checked as typed too, so a hair over the holding is
// refused even where the stored double would come out exactly at it.
void guardWrite(db::Database& database, const std::vector<domain::TransactionRow>& removed,
                const Json& row, const Decimal& typed) {
  // The first pass checks the row the way it will be read back from storage, with the quantity
  // rounded to a double.
  domain::TransactionRow written = domain::transactionFromRow(row);
  guardHoldings(database, written.assetId, removed, {written});
  // When both quantities agree, a second pass would repeat the first. They differ for, say, a
  // typed 0.30000000000000001 whose double reads back as 0.3: against a holding of 0.3 the first
  // pass lets it through and this one refuses it. `typed` must therefore carry the same sign as
  // the row's quantity.
  if (written.quantity != typed) {
    written.quantity = typed;
    guardHoldings(database, written.assetId, removed, {written});
  }
}

// ---- reads --------------------------------------------------------------------------------

Json details(CommandContext& ctx, const Json& args) {
  db::Database& database = ctx.database();
  const Json asset = loadAsset(database, stringArg(args, "assetId"));
  const std::string ticker = textOf(asset, "ticker");
  const std::string type = textOf(asset, "type");
  const bool manual = isManualAsset(asset);
  const Json metadata = metadataOf(asset);
  const std::string listing = listingCurrency(asset);
  // The route is resolved once and its kind drives two flags of the answer: "manual" and "none"
  // both mean that the value is entered by hand, "own" sets ownSourced.
  const market::PriceRoute route = market::resolvePriceRoute(
      market::RouteAsset{ticker, type, manual}, market::loadPriceSources(database));
  Json latest = nullptr;
  // The map is asked for this one ticker, so a missing entry means no manual close exists and
  // latestManualClose stays null.
  const domain::ManualCloses closes = db::latestManualPrices(database, {ticker});
  if (const auto it = closes.find(ticker); it != closes.end()) {
    latest = Json{{"close", it->second.close.getAmount().toPlainString()},
                  {"currency", it->second.close.getCurrency()},
                  {"date", it->second.date}};
  }
  // A stored dividend that is not text is shown as an empty field.
  const auto dps = metadata.find("dividendPerShare");
  // valuationCurrency is worked out exactly as saveSettings does it when it writes a manual close.
  // Keep the two in step, or the dialog would name one currency and the price be stored in
  // another. Any managementMode but GRANULAR reads as GLOBAL, which is also how it is saved.
  return Json{
      {"asset",
       {{"id", textOf(asset, "id")},
        {"ticker", ticker},
        {"name", textOf(asset, "name")},
        {"type", type},
        {"managementMode", textOf(asset, "managementMode") == "GRANULAR" ? "GRANULAR" : "GLOBAL"},
        {"subPortfolioId", nullableTextOf(asset, "subPortfolioId")}}},
      {"isManual", manual},
      {"listingCurrency", listing},
      {"valuationCurrency", domain::majorCurrencyOf(listing).value_or(listing)},
      {"identityEditable",
       !manual && !market::isTreasuryBondTicker(ticker) && assethub::isPriceableType(type)},
      {"valuedBond", !manual && market::isValuedBondTicker(ticker)},
      {"treasuryBond", market::isTreasuryBondTicker(ticker)},
      {"manualValuation", route.kind == "manual" || route.kind == "none"},
      {"ownSourced", route.kind == "own"},
      {"latestManualClose", latest},
      {"form",
       {{"region", dimensionOf(metadata, domain::Dimension::kRegion, true)},
        {"assetClass", dimensionOf(metadata, domain::Dimension::kAssetClass, true)},
        {"marketType", dimensionOf(metadata, domain::Dimension::kMarketType, true)},
        {"sector", dimensionOf(metadata, domain::Dimension::kSector, false)},
        {"currency", dimensionOf(metadata, domain::Dimension::kCurrency, true)},
        {"dividendPerShare", dps != metadata.end() && dps->is_string() ? *dps : Json("")}}}};
}

Json history(CommandContext& ctx, const Json& args) {
  db::Database& database = ctx.database();
  const std::string assetId = stringArg(args, "assetId");
  // Account names are loaded once into a map, which saves a lookup in the database for each row.
  std::map<std::string, std::string> accountNames;
  for (const Json& account : db::listAccounts(database)) {
    accountNames[textOf(account, "id")] = textOf(account, "name");
  }
  Json rows = Json::array();
  for (const Json& row : db::transactionsOfAsset(database, assetId)) {
    const std::string type = textOf(row, "type");
    // Rows of other types are left out of the list without an error. A new transaction type has to
    // be added here before the history shows it.
    if (type != "BUY" && type != "SELL" && type != "PRICE_ADJUSTMENT" && type != "DIVIDEND") {
      continue;
    }
    const domain::TransactionRow t = domain::transactionFromRow(row);
    // An account that is not in the list gives a null name, while the row and its accountId are
    // still returned.
    const auto name = accountNames.find(t.accountId);
    // Numbers leave as plain decimal text, so the page gets no rounded doubles or exponents. A
    // missing fee is shown as zero, a missing rate stays null, and netAmount is filled for
    // dividends alone.
    rows.push_back(Json{
        {"id", t.id},
        {"type", type},
        {"date", t.date},
        {"quantity", t.quantity.toPlainString()},
        {"price", t.price.toPlainString()},
        {"fee", t.fee.value_or(Decimal()).toPlainString()},
        {"currency", t.currency},
        {"fxRate", t.fxRate ? Json(t.fxRate->toPlainString()) : Json()},
        {"accountId", t.accountId},
        {"accountName", name != accountNames.end() ? Json(name->second) : Json()},
        {"subPortfolioId", t.subPortfolioId ? Json(*t.subPortfolioId) : Json()},
        {"notes", nullableTextOf(row, "notes")},
        {"netAmount",
         type == "DIVIDEND" ? Json(dividends::dividendNetAmount(t).toPlainString()) : Json()}});
  }
  return rows;
}

// ---- settings -----------------------------------------------------------------------------

Json saveSettings(CommandContext& ctx, const Json& args) {
  // Everything the user typed is checked before the write transaction opens. The block at the end
  // then applies the identity, the asset row and the manual close, in that order.
  db::Database& database = ctx.database();
  const std::string assetId = stringArg(args, "assetId");
  const std::int64_t now = epochMsArg(args, "now");
  const std::string today = todayArg(args);
  const Json asset = loadAsset(database, assetId);
  const std::string listing = listingCurrency(asset);

  // The value is trimmed first, so a field with blanks alone counts as empty and writes no close.
  std::string newValueText = textArgOr(args, "newValue");
  const std::size_t valueStart = newValueText.find_first_not_of(" \t\r\n");
  newValueText = valueStart == std::string::npos
                     ? std::string()
                     : newValueText.substr(
                           valueStart, newValueText.find_last_not_of(" \t\r\n") - valueStart + 1);
  std::optional<Decimal> newValue;
  if (!newValueText.empty()) {
    std::size_t point = newValueText.find('.');
    // Accepts digits, optionally followed by a point and 1 to 10 decimals: "650000" and
    // "650000.50" pass, while "650000,50", "-5", ".5" and "5." do not. Without a point, `point` is
    // npos and the whole text is taken as the integer part.
    const bool shape = [&] {
      // The length is tested before anything is parsed, so an overlong text gets the form's
      // message and does not reach Decimal::fromString.
      if (newValueText.size() > Decimal::kMaxTextLength) return false;
      const std::string whole = newValueText.substr(0, point);
      if (whole.empty() || whole.find_first_not_of("0123456789") != std::string::npos) return false;
      if (point == std::string::npos) return true;
      const std::string decimals = newValueText.substr(point + 1);
      return !decimals.empty() && decimals.size() <= 10 &&
             decimals.find_first_not_of("0123456789") == std::string::npos;
    }();
    if (!shape) throw problem("Nieprawidłowy format kwoty (np. 650000 lub 650000.50)", "value");
    newValue = Decimal::fromString(newValueText);
  }
  // There are three outcomes: no result is a refusal, an empty text clears the stored dividend,
  // and any other text is stored as returned.
  const std::optional<std::string> dps =
      assethub::dividendPerShareText(textArgOr(args, "dividendPerShare"));
  if (!dps) throw problem("Podaj kwotę na akcję, np. 2,40 lub zostaw puste", "dividendPerShare");

  std::string ticker = textOf(asset, "ticker");
  std::string type = textOf(asset, "type");
  bool identityChanged = false;
  // Without an identity, or with null, the stored ticker and type stay in force.
  if (const auto identity = args.find("identity"); identity != args.end() && !identity->is_null()) {
    if (!identity->is_object()) throw invalidArgument("Argument \"identity\" must be an object");
    std::string newTicker = textArgOr(*identity, "ticker");
    const std::string newType = textArgOr(*identity, "type");
    if (const auto message = assethub::identityProblem(newTicker, newType)) {
      throw problem(*message, "identity");
    }
    // Compared against the stored values, so a dialog that sends the same identity back does not
    // start an identity change.
    identityChanged = newTicker != ticker || newType != type;
    // From here on `ticker` is the new one. The manual close below is stored by ticker, so it
    // lands under the name the asset has after the save.
    ticker = newTicker;
    type = newType;
  }
  const std::string priceDate = textArgOr(args, "priceDate");
  // A close is written only if the value or its date differs from what the dialog opened with.
  // Opened with "100" on 2024-05-01 and saved unchanged, it writes nothing; a new date alone is
  // enough to write. The comparison is on text, so "100.0" against "100" counts as a change.
  const bool closeDue = newValue && (newValueText != textArgOr(args, "openedValue") ||
                                     priceDate != textArgOr(args, "openedDate"));
  if (closeDue) {
    // The date is checked only when a close will be written, so a bad price date does not block
    // saving the other settings.
    if (!db::parseIsoDate(priceDate)) throw problem("Nieprawidłowa data", "value");
    // Both texts are ISO dates at this point, and for those the text order is the date order.
    if (priceDate > today) throw problem("Data ceny nie może być z przyszłości", "value");
  }

  // Starts from the stored metadata, so keys this form does not know, such as the listing
  // currency, survive when the object is written back whole.
  Json metadata = metadataOf(asset);
  Json dimensions = Json::object();
  std::optional<std::string> catalogName;
  // A catalog copy that is missing or not an object is passed over without an error, unlike a
  // malformed identity.
  if (const auto copy = args.find("catalogCopy"); copy != args.end() && copy->is_object()) {
    catalogName = optionalTextArg(*copy, "name");
    if (const auto dims = copy->find("dimensions"); dims != copy->end() && dims->is_object()) {
      // Only the known dimension keys are taken over, and only with a text that is not empty;
      // anything else in the copy is dropped.
      for (const std::string_view key : domain::DIMENSION_KEYS) {
        const auto value = dims->find(std::string(key));
        if (value != dims->end() && value->is_string() && !value->get<std::string>().empty()) {
          dimensions[std::string(key)] = *value;
        }
      }
    }
  }
  // The form's dimensions are used only when the catalog gave none; the two are not merged. If the
  // catalog brings just one dimension, that one replaces the whole stored set. The "dimensions"
  // argument is therefore required only on this path.
  if (dimensions.empty()) {
    const Json& form = requireArg(args, "dimensions");
    if (!form.is_object()) throw invalidArgument("Argument \"dimensions\" must be an object");
    for (const std::string_view key : domain::DIMENSION_KEYS) {
      // The temporary string behind c_str() lives until the end of the statement, which is long
      // enough because textArgOr returns its own copy.
      std::string value = textArgOr(form, std::string(key).c_str());
      // Blanks around a value are cut, and a value of blanks alone counts as not set.
      const std::size_t first = value.find_first_not_of(" \t");
      value = first == std::string::npos
                  ? ""
                  : value.substr(first, value.find_last_not_of(" \t") - first + 1);
      if (!value.empty()) dimensions[std::string(key)] = value;
    }
  }
  // With nothing set, the key is removed instead of being stored as an empty object; the dividend
  // below is handled the same way.
  if (dimensions.empty()) {
    metadata.erase("dimensions");
  } else {
    metadata["dimensions"] = dimensions;
  }
  if (dps->empty()) {
    metadata.erase("dividendPerShare");
  } else {
    metadata["dividendPerShare"] = *dps;
  }
  // An unknown or missing mode is stored as GLOBAL.
  const std::string mode = textArgOr(args, "managementMode") == "GRANULAR" ? "GRANULAR" : "GLOBAL";

  db::inWriteTransaction(database, [&] {
    // The identity goes first, so the row update and the manual price that follow work on an asset
    // that already carries the new ticker and type.
    if (identityChanged) {
      assethub::changeAssetIdentity(database, assetId, ticker, type,
                                    settings::allBenchmarkTickers(database), now);
    }
    // The metadata is replaced as a whole by the edited copy. The name is touched only when the
    // catalog supplied one.
    Json changes{{"metadata", metadata}, {"managementMode", mode}, {"updatedAt", now}};
    if (catalogName) changes["name"] = *catalogName;
    // The asset's own sub-portfolio matters in GLOBAL mode and is written there, null included,
    // which clears it. In GRANULAR mode the rows carry their own, so the stored value is left
    // untouched.
    if (mode == "GLOBAL") {
      const std::optional<std::string> sub = optionalTextArg(args, "subPortfolioId");
      changes["subPortfolioId"] = sub ? Json(*sub) : Json();
    }
    db::updateAssetRow(database, assetId, changes);
    // closeDue is true only when newValue is set, so reading it here needs no further test.
    if (closeDue) {
      db::writeManualPrice(database, ticker, priceDate, newValue->toDouble(),
                           domain::majorCurrencyOf(listing).value_or(listing));
    }
  });
  return nullptr;
}

// ---- history rows -------------------------------------------------------------------------

Json loadTransaction(db::Database& database, const std::string& id) {
  std::optional<Json> row = db::findTransaction(database, id);
  if (!row) throw CoreError("NotFoundError", "Nie znaleziono transakcji.");
  return *row;
}

// Writes a purchase through its funding plan: {status: "ready"} or the shortfall, unwritten.
Json applyPurchase(CommandContext& ctx, Json purchase, const Json& args, std::int64_t now) {
  // The two flags become the funding choice: money from outside the account, or by default the
  // cash on it. topUp is passed on beside it.
  Json choice{{"funding", flagArg(args, "fundFromOutside") ? "EXTERNAL" : "ACCOUNT_CASH"},
              {"topUp", flagArg(args, "topUp")}};
  // The purchase is taken by value, so dropping these two keys does not affect the caller's row.
  purchase.erase("fundedTxId");
  purchase.erase("updatedAt");
  // A shortfall comes back as a value and not as an exception. Callers have to hand the result to
  // the page, or a purchase that was not written would look saved.
  return planAndApplyFunding(ctx, Json{{"purchase", purchase}, {"choice", choice}}, now);
}

// Checks the form according to the row's type, collects the altered columns, guards the holdings
// and writes. A purchase is written through its funding plan, the other types by a plain row
// update.
Json editTransaction(CommandContext& ctx, const Json& args) {
  db::Database& database = ctx.database();
  const std::int64_t now = epochMsArg(args, "now");
  const std::string today = todayArg(args);
  Json row = loadTransaction(database, stringArg(args, "id"));
  // Taken before the changes are merged into `row`. The guard needs the old account and quantity
  // to know what the edit takes away.
  const domain::TransactionRow stored = domain::transactionFromRow(row);
  const std::string type = textOf(row, "type");
  const std::int64_t date = dateArg(args, "date");
  const std::string accountId = textArgOr(args, "accountId");
  Decimal price;
  Decimal quantity;
  if (type == "DIVIDEND") {
    // On success the check leaves the parsed amount in `price`.
    if (const auto message = assethub::dividendEntryProblem(
            textArgOr(args, "date"), today, textArgOr(args, "price"), accountId, price)) {
      throw problem(*message, "price");
    }
    // A dividend is stored as one unit whose price is the whole amount: 120.50 received is
    // quantity 1 at price 120.50.
    quantity = Decimal(1);
  } else {
    const bool adjustment = type == "PRICE_ADJUSTMENT";
    const std::optional<Decimal> p = readTypedNumber(textArgOr(args, "price"));
    // A correction row stores price 0; every other row needs a price above zero.
    if (!p || (adjustment ? p->isNegative() : !p->isPositive())) {
      throw problem("Nieprawidłowa cena", "price");
    }
    const std::optional<Decimal> q = readTypedNumber(textArgOr(args, "quantity"), adjustment);
    // Only a correction may take units away; a purchase or sale of a negative amount would
    // turn its cash effect around.
    if (!q || q->isZero() || (!adjustment && !q->isPositive())) {
      throw problem("Nieprawidłowa ilość", "quantity");
    }
    price = *p;
    quantity = *q;
  }
  // An empty account gets its own message before the lookup, which would otherwise report an
  // account that was not found.
  if (accountId.empty()) throw problem("Wybierz konto", "account");
  if (!db::findAccount(database, accountId))
    throw CoreError("NotFoundError", "Nie znaleziono konta.");
  const std::optional<std::string> sub = optionalTextArg(args, "subPortfolioId");
  // The sub-portfolio is required only in granular mode, but it is stored as sent in either mode,
  // and null moves the row to the general pool. addTransaction differs: it drops the value outside
  // granular mode.
  if (flagArg(args, "granular") && !sub) throw problem("Wybierz sub-portfel", "subPortfolio");

  // Holds only the columns that change, since updateTransactionRow receives exactly these. The
  // type, currency and notes of the row cannot be edited here.
  Json changes{{"date", date},
               {"price", price.toDouble()},
               {"quantity", quantity.toDouble()},
               {"accountId", accountId},
               {"subPortfolioId", sub ? Json(*sub) : Json()},
               {"updatedAt", now}};
  // A dividend has no fee and an empty fee field means 0. For the remaining types no fee is put
  // into the changes, so the stored one stays.
  if (type == "DIVIDEND") {
    changes["fee"] = 0;
  } else if (type == "BUY" || type == "SELL") {
    const std::string feeText = textArgOr(args, "fee");
    const std::optional<Decimal> fee = readTypedNumber(feeText.empty() ? "0" : feeText);
    if (!fee) throw problem("Nieprawidłowa prowizja", "fee");
    changes["fee"] = fee->toDouble();
  }
  const std::string currency = textOf(row, "currency");
  // `row` has not been merged yet, so this still compares with the stored date.
  const bool dateChanged = date != domain::transactionFromRow(row).date;
  // The stored rate belongs to the old date, so moving a foreign-currency row to another day
  // requires a new one. With the date unchanged, the stored rate stays and a rate sent along is
  // ignored. Corrections and PLN rows need none.
  if (type != "PRICE_ADJUSTMENT" && currency != "PLN" && dateChanged) {
    const std::optional<Decimal> rate = rateArg(args);
    // needsRate tells the page that the input is fine and only the rate is missing.
    if (!rate) {
      throw CoreError("ValidationError",
                      "Brak kursu NBP " + currency + " dla " + textArgOr(args, "date") +
                          " — nie zapisano zmian",
                      Json{{"field", "fxRate"}, {"needsRate", true}});
    }
    changes["fxRate"] = rate->toDouble();
  }
  // After the merge `row` is the complete new row, which the guard and the funding plan need;
  // `changes` stays the short list for the plain update.
  for (auto it = changes.begin(); it != changes.end(); ++it) row[it.key()] = it.value();
  // Called inside the write transaction, so the holdings it reads are the ones the write applies
  // to. Dividends move no units and skip it.
  const auto guard = [&] {
    if (type == "BUY" || type == "SELL" || type == "PRICE_ADJUSTMENT") {
      guardWrite(database, {stored}, row, quantity);
    }
  };
  if (type == "BUY") {
    return db::inWriteTransaction(database, [&] {
      // Purchases are guarded too, since lowering one can uncover a later sale: 10 bought, 8 sold
      // afterwards, and the purchase cut to 5 would leave the account at -3.
      guard();
      return applyPurchase(ctx, row, args, now);
    });
  }
  db::inWriteTransaction(database, [&] {
    guard();
    db::updateTransactionRow(database, textOf(row, "id"), changes);
  });
  return Json{{"status", "ready"}};
}

// Replaces `row` by two parts of q1 and q2 units; the funding of a purchase follows.
std::pair<std::string, std::string> splitRow(CommandContext& ctx, const Json& row,
                                             const Decimal& q1, const Decimal& q2,
                                             const std::optional<std::string>& sub1,
                                             const std::optional<std::string>& sub2,
                                             const std::optional<std::string>& note2,
                                             std::int64_t now) {
  // Makes several writes that belong together and opens no transaction itself, so it must be
  // called inside one, as both callers do.
  db::Database& database = ctx.database();
  const domain::TransactionRow t = domain::transactionFromRow(row);
  assethub::SplitFees fees;
  try {
    // splitFees sees the whole quantity and both parts. Its exception is turned into a form
    // refusal with the same text, and this happens before the first write.
    fees = assethub::splitFees(t.quantity, t.fee.value_or(Decimal()), q1, q2);
  } catch (const std::invalid_argument& e) {
    throw problem(e.what(), "quantity");
  }
  // Both parts start as full copies, so account, date, price, currency and rate stay as they were.
  // Only the id, quantity, fee, sub-portfolio, timestamps and possibly the note differ.
  Json part1 = row;
  Json part2 = row;
  // Both parts get new ids. The old id is gone afterwards, so callers have to carry on with the
  // returned pair.
  part1["id"] = ctx.ids().next();
  part2["id"] = ctx.ids().next();
  part1["quantity"] = q1.toDouble();
  part2["quantity"] = q2.toDouble();
  part1["fee"] = fees.fee1.toDouble();
  part2["fee"] = fees.fee2.toDouble();
  part1["subPortfolioId"] = sub1 ? Json(*sub1) : Json();
  part2["subPortfolioId"] = sub2 ? Json(*sub2) : Json();
  // Only the second part can receive a new note; the first keeps the stored one from the copy.
  if (note2) part2["notes"] = *note2;
  // Both timestamps are set, so the parts count as created now, although their trade date stays
  // the old one.
  for (Json* part : {&part1, &part2}) {
    (*part)["createdAt"] = now;
    (*part)["updatedAt"] = now;
  }
  const std::string id = t.id;
  // Only purchases are passed to splitFunding. The test is needed because a transfer may also
  // split a correction row. Each replacement names its new id, units and pool, and this runs while
  // the old row is still stored.
  if (t.type == "BUY") {
    splitFunding(ctx, id,
                 {FundingReplacement{part1["id"], q1, sub1, t.assetId},
                  FundingReplacement{part2["id"], q2, sub2, t.assetId}},
                 now);
  }
  db::deleteTransaction(database, id);
  const db::RowDefaults defaults{now, ctx.ids()};
  db::insertTransaction(database, part1, defaults);
  db::insertTransaction(database, part2, defaults);
  // The order is part of the contract: transfer relies on the second id being the part that
  // leaves.
  return {part1["id"].get<std::string>(), part2["id"].get<std::string>()};
}

Json splitTransaction(CommandContext& ctx, const Json& args) {
  db::Database& database = ctx.database();
  const std::int64_t now = epochMsArg(args, "now");
  const Json row = loadTransaction(database, stringArg(args, "id"));
  if (textOf(row, "type") != "BUY") throw invalidArgument("Only a purchase can be split");
  const std::optional<Decimal> q1 = readTypedNumber(textArgOr(args, "quantity1"));
  const domain::TransactionRow t = domain::transactionFromRow(row);
  if (!q1) throw problem("Każda część musi mieć ilość większą od zera", "quantity");
  // Taken as the remainder, so the parts add up to the stored quantity: 10 split at 4 leaves 6.
  const Decimal q2 = t.quantity - *q1;
  return db::inWriteTransaction(database, [&] {
    // Both parts stay in the original pool and no note is added, so apart from ids, fees and
    // timestamps only the number of rows changes.
    const auto [id1, id2] =
        splitRow(ctx, row, *q1, q2, t.subPortfolioId, t.subPortfolioId, std::nullopt, now);
    return Json{{"part1", id1}, {"part2", id2}};
  });
}

// ---- quick operations ---------------------------------------------------------------------

Json addTransaction(CommandContext& ctx, const Json& args) {
  db::Database& database = ctx.database();
  const std::int64_t now = epochMsArg(args, "now");
  const Json asset = loadAsset(database, stringArg(args, "assetId"));
  const std::string operation = textArgOr(args, "operation");
  const std::string accountId = textArgOr(args, "accountId");
  const std::string quantityText = textArgOr(args, "quantity");
  const std::string priceText = textArgOr(args, "price");
  const bool adjustment = operation == "ADJUSTMENT";
  // Missing fields are reported together for the form before any single value is read. A
  // correction needs no price because it is stored with price 0.
  if ((operation != "BUY" && operation != "SELL" && !adjustment) || accountId.empty() ||
      quantityText.empty() || (!adjustment && priceText.empty())) {
    throw problem("Wypełnij wszystkie wymagane pola", "form");
  }
  const std::optional<std::string> sub = optionalTextArg(args, "subPortfolioId");
  const bool granular = flagArg(args, "granular");
  if (granular && !sub) {
    throw problem("Wybierz sub-portfel (wymagany w trybie granularnym)", "subPortfolio");
  }
  const std::optional<Decimal> quantity = readTypedNumber(quantityText);
  // The typed quantity has to be positive even for a correction downwards; the direction supplies
  // the sign later.
  if (!quantity || !quantity->isPositive()) {
    throw problem("Nieprawidłowa ilość (musi być > 0)", "quantity");
  }
  // Stays zero for a correction.
  Decimal price;
  if (!adjustment) {
    const std::optional<Decimal> p = readTypedNumber(priceText);
    if (!p || !p->isPositive()) throw problem("Nieprawidłowa cena", "price");
    price = *p;
  }
  const std::int64_t date = dateArg(args, "date");
  if (!db::findAccount(database, accountId))
    throw CoreError("NotFoundError", "Nie znaleziono konta.");
  const std::string currency = listingCurrency(asset);
  // A correction gets rate 0, a PLN trade rate 1, and any other trade must bring its rate from the
  // page.
  Decimal rate = adjustment ? Decimal() : Decimal(1);
  if (!adjustment && currency != "PLN") {
    const std::optional<Decimal> given = rateArg(args);
    if (!given) {
      throw CoreError("ValidationError",
                      "Brak kursu NBP " + currency + " dla " + textArgOr(args, "date") +
                          " — nie zapisano transakcji",
                      Json{{"field", "fxRate"}, {"needsRate", true}});
    }
    rate = *given;
  }
  // Only the exact word "decrease" takes units away; with any other or missing direction a
  // correction adds them.
  const bool decrease = adjustment && textArgOr(args, "direction") == "decrease";
  // A decrease of 5 is stored as -5. A sale keeps its positive quantity, and its type says that
  // the units leave. Outside granular mode the sub-portfolio is stored as null even if one was
  // sent.
  Json row{{"id", ctx.ids().next()},
           {"assetId", textOf(asset, "id")},
           {"accountId", accountId},
           {"type", adjustment ? "PRICE_ADJUSTMENT" : operation},
           {"date", date},
           {"quantity", (decrease ? quantity->negated() : *quantity).toDouble()},
           {"price", price.toDouble()},
           {"currency", currency},
           {"fxRate", rate.toDouble()},
           {"fee", 0},
           {"notes", nullptr},
           {"createdAt", now},
           {"updatedAt", now},
           {"subPortfolioId", granular && sub ? Json(*sub) : Json()}};
  // A new purchase only adds units, so it needs no holdings guard. Its answer is the funding
  // result, which may be a shortfall.
  if (operation == "BUY") {
    return db::inWriteTransaction(database, [&] { return applyPurchase(ctx, row, args, now); });
  }
  db::inWriteTransaction(database, [&] {
    // Only writes that take units away can cause a shortage, so a correction upwards goes straight
    // to the insert. Nothing is replaced, hence the empty list of removed rows.
    if (operation == "SELL" || decrease) {
      // The exact typed quantity is passed with the same sign as in the row; otherwise the two
      // would never match and the second check would run on the wrong amount.
      guardWrite(database, {}, row, decrease ? quantity->negated() : *quantity);
    }
    db::insertTransaction(database, row, db::RowDefaults{now, ctx.ids()});
  });
  return Json{{"status", "ready"}, {"id", row["id"]}};
}

Json addDividend(CommandContext& ctx, const Json& args) {
  db::Database& database = ctx.database();
  const std::int64_t now = epochMsArg(args, "now");
  const std::string today = todayArg(args);
  const Json asset = loadAsset(database, stringArg(args, "assetId"));
  const std::string accountId = textArgOr(args, "accountId");
  Decimal amount;
  // Checks the date against today as well as the amount and the account, and leaves the parsed
  // amount in `amount`.
  if (const auto message = assethub::dividendEntryProblem(
          textArgOr(args, "date"), today, textArgOr(args, "amount"), accountId, amount)) {
    throw problem(*message, "amount");
  }
  const std::optional<std::string> sub = optionalTextArg(args, "subPortfolioId");
  const bool granular = flagArg(args, "granular");
  if (granular && !sub) {
    throw problem("Wybierz sub-portfel (wymagany w trybie granularnym)", "subPortfolio");
  }
  if (!db::findAccount(database, accountId))
    throw CoreError("NotFoundError", "Nie znaleziono konta.");
  const std::string currency = listingCurrency(asset);
  // PLN needs no conversion, so its rate is 1. For other currencies a missing rate stops the
  // write, and needsRate asks the page for one.
  Decimal rate(1);
  if (currency != "PLN") {
    const std::optional<Decimal> given = rateArg(args);
    if (!given) {
      throw CoreError("ValidationError",
                      "Brak kursu NBP " + currency + " dla " + textArgOr(args, "date") +
                          " — nie zapisano dywidendy",
                      Json{{"field", "fxRate"}, {"needsRate", true}});
    }
    rate = *given;
  }
  const std::string id = ctx.ids().next();
  db::inWriteTransaction(database, [&] {
    // Quantity 1 with the full amount as price is the same shape that editTransaction writes back.
    // No holdings guard is run, since a dividend moves no units.
    db::insertTransaction(database,
                          Json{{"id", id},
                               {"assetId", textOf(asset, "id")},
                               {"accountId", accountId},
                               {"type", "DIVIDEND"},
                               {"date", dateArg(args, "date")},
                               {"quantity", 1},
                               {"price", amount.toDouble()},
                               {"currency", currency},
                               {"fxRate", rate.toDouble()},
                               {"fee", 0},
                               {"notes", nullptr},
                               {"createdAt", now},
                               {"updatedAt", now},
                               {"subPortfolioId", granular && sub ? Json(*sub) : Json()}},
                          db::RowDefaults{now, ctx.ids()});
  });
  return Json{{"id", id}};
}

// The most a sale from the account on the date can take without selling units that are not
// there then or that a later sale needs, and whether the typed quantity is more than that. An
// unreadable date gives no limit.
Json sellLimit(CommandContext& ctx, const Json& args) {
  db::Database& database = ctx.database();
  // The asset has to exist even when the date turns out to be unreadable.
  const std::string assetId = textOf(loadAsset(database, stringArg(args, "assetId")), "id");
  const std::optional<std::int64_t> date = db::parseIsoDate(textArgOr(args, "date"));
  if (!date) return Json{{"available", nullptr}, {"exceeds", false}};
  // The series covers one account and all its pools together, as no sub-portfolio is taken into
  // account.
  const assethub::HoldingSeries series(db::readTransactionsOfAsset(database, assetId),
                                       stringArg(args, "accountId"));
  // Example: 10 units held from 1 March and 4 sold on 10 March leave 6 for a sale dated 5 March,
  // because the later sale still needs its 4.
  const Decimal available = series.limitFrom(domain::utcDayFromEpochMs(*date));
  // A quantity that is missing or cannot be read does not count as exceeding, so a half-typed form
  // shows no warning. Selling exactly the available amount is allowed.
  const std::optional<Decimal> quantity = readTypedNumber(textArgOr(args, "quantity"));
  return Json{{"available", available.toPlainString()},
              {"exceeds", quantity.has_value() && *quantity > available}};
}

// A close on the history tab's date as the row's price.
Json closePrice(CommandContext&, const Json& args) {
  // Works on its arguments alone and reads no database, so the page supplies the close and both
  // currencies.
  const Decimal close = decimalValue(requireArg(args, "close"), "Argument \"close\"");
  const std::string closeCurrency =
      currencyValue(requireArg(args, "closeCurrency"), "Argument \"closeCurrency\"");
  const std::string rowCurrency =
      currencyValue(requireArg(args, "rowCurrency"), "Argument \"rowCurrency\"");
  // No result means the close cannot serve as a price in the row's currency. That is refused, with
  // both currencies named, so the user enters the price by hand.
  const std::optional<Decimal> price = assethub::closeAsRowPrice(close, closeCurrency, rowCurrency);
  if (!price) {
    throw problem("Cena zamknięcia jest w " + closeCurrency + ", a transakcja w " + rowCurrency +
                      " — wpisz cenę ręcznie",
                  "price");
  }
  return Json{{"price", price->toPlainString()}};
}

// ---- proposals from the inventory the page holds ------------------------------------------

// The breakdown rows of an inventory entry as the page received it from the net worth; a null
// entry has none.
const Json& inventoryRows(const Json& args) {
  // The function returns a reference, so the empty array has to be static to outlive the call. In
  // the other case the reference points into `args` and is valid only as long as they are.
  static const Json kNone = Json::array();
  const Json& entry = requireArg(args, "entry");
  if (entry.is_null()) return kNone;
  if (!entry.is_object()) throw invalidArgument("Argument \"entry\" must be an object or null");
  const auto rows = entry.find("breakdown");
  if (rows == entry.end() || !rows->is_array())
    throw invalidArgument("Field \"breakdown\" must be an array");
  // After this loop callers may read accountId as text without checking. The quantity is not
  // checked here; rowQuantity does that for the rows whose quantity is needed.
  for (const Json& row : *rows) {
    if (!row.is_object() || !row.contains("accountId") || !row["accountId"].is_string())
      throw invalidArgument("Field \"breakdown\" must hold rows with an accountId");
  }
  return *rows;
}

// Tests only that the key exists; callers pass the value to decimalValue, which reads it as a
// number.
Json rowQuantity(const Json& row) {
  const auto it = row.find("quantity");
  if (it == row.end()) throw invalidArgument("Field \"quantity\" is missing");
  return *it;
}

Json bondSaleProposal(CommandContext&, const Json& args) {
  const std::string& accountId = stringArg(args, "accountId");
  const Json& rows = inventoryRows(args);
  // Takes the first row of the account; a further row for the same account would not be
  // considered.
  const auto row = std::find_if(rows.begin(), rows.end(), [&](const Json& r) {
    return r["accountId"].get_ref<const std::string&>() == accountId;
  });
  // An account without the asset is a normal case while the user picks one, so it gives an empty
  // price and no warning.
  if (row == rows.end()) return Json{{"price", ""}, {"fifoWarning", false}};
  const Decimal quantity = decimalValue(rowQuantity(*row), "Field \"quantity\"");
  std::optional<Decimal> netPerBond;
  std::vector<std::string> dates;
  const auto bond = row->find("bond");
  // A row without bond data leaves netPerBond empty and the dates list empty, and the proposal is
  // made from the quantity alone.
  if (bond != row->end() && !bond->is_null()) {
    if (!bond->is_object()) throw invalidArgument("Field \"bond\" must be an object or null");
    // Once bond data is present, netPerBond is mandatory, whereas the lots below may be missing.
    const auto net = bond->find("netPerBond");
    if (net == bond->end() || !net->is_object() || !net->contains("amount"))
      throw invalidArgument("Field \"netPerBond\" must be an amount");
    netPerBond = decimalValue((*net)["amount"], "Field \"netPerBond\"");
    const auto lots = bond->find("lots");
    if (lots != bond->end()) {
      if (!lots->is_array()) throw invalidArgument("Field \"lots\" must be an array");
      for (const Json& lot : *lots) {
        if (!lot.is_object() || !lot.contains("purchaseDate") || !lot["purchaseDate"].is_string())
          throw invalidArgument("Field \"lots\" must hold lots with a purchaseDate");
        // The dates keep the order in which the page sent the lots.
        dates.push_back(lot["purchaseDate"].get<std::string>());
      }
    }
  }
  const assethub::BondSaleProposal proposal =
      assethub::bondSaleProposal(quantity, netPerBond, dates);
  return Json{{"price", proposal.price}, {"fifoWarning", proposal.fifoWarning}};
}

// The account a new dividend proposes: the first holding account of the inventory that is
// neither CASH nor LIABILITY, else the first such account at all, else none.
Json dividendAccount(CommandContext& ctx, const Json& args) {
  const Json& rows = inventoryRows(args);
  std::vector<std::string> eligible;
  // The order of this list decides the fallback, because the first eligible account is proposed
  // when none holds the asset.
  for (const Json& account : db::listAccounts(ctx.database())) {
    const std::string type = textOf(account, "type");
    if (type != "CASH" && type != "LIABILITY") eligible.push_back(textOf(account, "id"));
  }
  const auto isEligible = [&](const std::string& id) {
    return std::find(eligible.begin(), eligible.end(), id) != eligible.end();
  };
  for (const Json& row : rows) {
    const std::string& id = row["accountId"].get_ref<const std::string&>();
    // Inventory order decides between several holding accounts. Eligibility is tested first, so
    // the quantity of a cash or liability row is not read at all, and a row with zero units is
    // passed over.
    if (isEligible(id) && decimalValue(rowQuantity(row), "Field \"quantity\"").isPositive())
      return Json{{"accountId", id}};
  }
  return Json{{"accountId", eligible.empty() ? Json() : Json(eligible.front())}};
}

// ---- transfer between sub-portfolios ------------------------------------------------------

using Pools = std::map<std::optional<std::string>, Decimal>;

// What a transfer can take from a pool: its units, never below zero.
Decimal poolAvailable(const Pools& pools, const std::optional<std::string>& sub) {
  // A pool without an entry and a pool below zero both offer 0, so -3 units do not turn into a
  // negative limit.
  const auto it = pools.find(sub);
  return it == pools.end() ? Decimal() : Decimal::max(it->second, Decimal());
}

// The pools a transfer can start from (the general pool first, then the sub-portfolios in their
// list order, each only while it holds units) and, for the chosen source, its units and whether
// the typed quantity is a number above zero within them.
Json transferPools(CommandContext& ctx, const Json& args) {
  db::Database& database = ctx.database();
  const std::string assetId = textOf(loadAsset(database, stringArg(args, "assetId")), "id");
  // The units are counted per pool without regard to the account, as poolUnits is given all the
  // asset's rows.
  const Pools pools = assethub::poolUnits(db::readTransactionsOfAsset(database, assetId));
  Json sources = Json::array();
  // The closure skips empty pools, so the page lists only sources from which something can be
  // moved.
  const auto offer = [&](const std::string& id, const std::optional<std::string>& sub) {
    const Decimal units = poolAvailable(pools, sub);
    if (units.isPositive()) sources.push_back({{"id", id}, {"available", units.toPlainString()}});
  };
  offer(kGeneralPool, std::nullopt);
  for (const Json& sub : db::listSubPortfolios(database)) {
    offer(textOf(sub, "id"), textOf(sub, "id"));
  }
  const std::string source = textArgOr(args, "source");
  // Before a source is chosen the page still needs the list, so this is a normal answer and not a
  // refusal.
  if (source.empty()) return Json{{"sources", sources}, {"available", nullptr}, {"fits", false}};
  // The general pool's text has to become an empty optional, since that is its key in the map. An
  // id without units gives 0, and then no quantity fits.
  const Decimal available = poolAvailable(
      pools, source == kGeneralPool ? std::nullopt : std::optional<std::string>(source));
  // An unreadable quantity simply does not fit, so the page can ask while the user is typing.
  // Moving the whole pool is allowed.
  const std::optional<Decimal> quantity = readTypedNumber(textArgOr(args, "quantity"));
  return Json{{"sources", sources},
              {"available", available.toPlainString()},
              {"fits", quantity && quantity->isPositive() && *quantity <= available}};
}

// Moves purchases and corrections between pools by changing their sub-portfolio, splitting a row
// where only part of it leaves. Account, date and price stay the same, so no holdings guard is
// run.
Json transfer(CommandContext& ctx, const Json& args) {
  db::Database& database = ctx.database();
  const std::int64_t now = epochMsArg(args, "now");
  const std::string today = todayArg(args);
  const std::string assetId = textOf(loadAsset(database, stringArg(args, "assetId")), "id");
  const std::string source = stringArg(args, "source");
  const std::string target = stringArg(args, "target");
  // Moving within one pool would change nothing except the notes.
  if (source == target) throw problem("Wybierz różne portfele", "target");
  const std::optional<Decimal> quantity = readTypedNumber(textArgOr(args, "quantity"));
  if (!quantity || !quantity->isPositive())
    throw problem("Nieprawidłowa ilość (musi być > 0)", "quantity");

  std::map<std::string, std::string> names;
  for (const Json& sub : db::listSubPortfolios(database))
    names[textOf(sub, "id")] = textOf(sub, "name");
  // An id without a list entry is shown as the id itself, so the note still tells the pools apart.
  const auto nameOf = [&](const std::string& id) {
    if (id == kGeneralPool) return std::string("Ogólny portfel");
    const auto it = names.find(id);
    return it != names.end() ? it->second : id;
  };
  const auto subOf = [](const std::string& id) {
    return id == kGeneralPool ? std::nullopt : std::optional<std::string>(id);
  };
  // Built once, so the rows moved together carry the same line.
  const std::string line = assethub::transferNoteLine(nameOf(source), nameOf(target), today);

  // Oldest first; rows of one day in stored order.
  std::vector<Json> rows = db::transactionsOfAsset(database, assetId);
  // stable_sort keeps the given order for equal dates; a plain sort could change which of two rows
  // of one day is taken first from one run to the next.
  std::stable_sort(rows.begin(), rows.end(), [](const Json& a, const Json& b) {
    return domain::transactionFromRow(a).date < domain::transactionFromRow(b).date;
  });
  std::vector<assethub::TransferCandidate> candidates;
  std::map<std::string, Json> byId;
  for (const Json& row : rows) {
    const domain::TransactionRow t = domain::transactionFromRow(row);
    // An empty optional equals only another empty one, so rows of the general pool match only when
    // that pool is the source.
    if (t.subPortfolioId != subOf(source)) continue;
    // Sales and dividends stay in the source pool; only rows that bring units in, and corrections,
    // can be moved.
    if (t.type != "BUY" && t.type != "PRICE_ADJUSTMENT") continue;
    candidates.push_back({t.id, t.quantity});
    // The plan names rows by id alone, so the full rows are kept here for the notes and the split.
    byId[t.id] = row;
  }
  // The limit comes from the pool's units over all the asset's rows, not from the sum of the
  // candidates, which leave out the sales.
  if (*quantity > poolAvailable(assethub::poolUnits(db::readTransactionsOfAsset(database, assetId)),
                                subOf(source)))
    throw problem("Ilość przekracza stan w portfelu źródłowym", "quantity");

  return db::inWriteTransaction(database, [&] {
    Json moved = Json::array();
    for (const assethub::TransferStep& step : assethub::planTransfer(candidates, *quantity)) {
      const Json& row = byId[step.id];
      const Json storedNotes = nullableTextOf(row, "notes");
      // A null note and a text note are kept apart for notesWithLine, which adds the line to
      // whatever was there.
      const std::optional<std::string> notes =
          storedNotes.is_string() ? std::optional<std::string>(storedNotes.get<std::string>())
                                  : std::nullopt;
      const std::string movedNotes = assethub::notesWithLine(notes, line);
      // A row that leaves entirely is updated in place and keeps its id. Otherwise it is replaced
      // by two new rows: from a row of 8 with 2 to move, one of 6 stays and one of 2 goes to the
      // target.
      if (step.whole) {
        db::updateTransactionRow(database, step.id,
                                 Json{{"subPortfolioId", subOf(target) ? Json(target) : Json()},
                                      {"notes", movedNotes},
                                      {"updatedAt", now}});
        // The deposits that fund the row move to the same pool; left behind, the money and the
        // purchase it paid for would sit in different pools.
        db::moveFundingDeposits(database, {step.id}, subOf(target), now);
        moved.push_back(step.id);
      } else {
        // Only the part that leaves gets the note: the part that stays did not move.
        const auto parts =
            splitRow(ctx, row, step.stay, step.move, subOf(source), subOf(target), movedNotes, now);
        // The second id belongs to the part that left. The answer thus mixes ids that existed
        // before with ids created here.
        moved.push_back(parts.second);
      }
    }
    return Json{{"moved", moved}};
  });
}

}  // namespace

// Binds the names the page calls to the functions above. Those that open a write transaction are
// registered with Access::Write, the others with Access::Read; a command that starts to write has
// to change its access too.
void registerAssetHubCommands(CommandTable& table) {
  // {assetId} -> what the dialog derives from the asset and the settings form's first values.
  table.add("assetHub.details", Access::Read, details);
  // {assetId} -> the BUY, SELL, PRICE_ADJUSTMENT and DIVIDEND rows, newest first.
  table.add("assetHub.history", Access::Read, history);
  // {assetId, accountId} -> {count}: the asset's transactions on the account.
  table.add(
      "assetHub.countOnAccount", Access::Read, [](CommandContext& ctx, const Json& args) -> Json {
        return Json{{"count",
                     db::countAssetTransactionsOnAccount(ctx.database(), stringArg(args, "assetId"),
                                                         stringArg(args, "accountId"))}};
      });
  // {entry, accountId} -> {price, fifoWarning}: entry is the asset's inventory entry of the
  // net worth the page holds, or null.
  table.add("assetHub.bondSaleProposal", Access::Read, bondSaleProposal);
  // {entry} -> {accountId}: the account a new dividend proposes, or null.
  table.add("assetHub.dividendAccount", Access::Read, dividendAccount);
  // {assetId, identity?, newValue, priceDate, openedValue, openedDate, dimensions,
  //  catalogCopy?, dividendPerShare, managementMode, subPortfolioId, today, now}.
  table.add("assetHub.saveSettings", Access::Write, saveSettings);
  // {id, date, price, quantity, fee, accountId, subPortfolioId, granular, fxRate?,
  //  fundFromOutside?, topUp?, today, now} -> {status} or the shortfall of a purchase.
  table.add("assetHub.editTransaction", Access::Write, editTransaction);
  // {id, quantity1, now} -> {part1, part2}.
  table.add("assetHub.splitTransaction", Access::Write, splitTransaction);
  // {id}: deletes the row and every deposit that funds it.
  table.add("assetHub.deleteTransaction", Access::Write,
            [](CommandContext& ctx, const Json& args) -> Json {
              // Copied, because the id is needed by several calls inside the transaction.
              const std::string id = stringArg(args, "id");
              db::Database& database = ctx.database();
              db::inWriteTransaction(database, [&] {
                // Units that a later sale used cannot go.
                if (const std::optional<Json> row = db::findTransaction(database, id)) {
                  const domain::TransactionRow t = domain::transactionFromRow(*row);
                  // Only a row that brought units in can uncover a later sale. Deleting a sale or
                  // a downward correction gives units back, so it skips the guard.
                  if (assethub::holdingUnits(t).isPositive()) {
                    // With no added rows a refusal names the first day that would fall short. If
                    // 10 were bought and 4 sold later, deleting the purchase would leave -4 on the
                    // day of the sale.
                    guardHoldings(database, t.assetId, {t}, {});
                  }
                }
                // The deposits are removed while the row they belong to is still stored, and both
                // go in the same transaction, so no deposit is left for a purchase that is gone.
                db::deleteFundingDeposits(database, {id});
                db::deleteTransaction(database, id);
              });
              return nullptr;
            });
  // {assetId, operation, direction?, accountId, subPortfolioId, granular, quantity, price,
  //  date, fxRate?, fundFromOutside?, topUp?, now} -> {status, id?} or the shortfall.
  table.add("assetHub.addTransaction", Access::Write, addTransaction);
  // {assetId, date, amount, accountId, subPortfolioId, granular, fxRate?, today, now} -> {id}.
  table.add("assetHub.addDividend", Access::Write, addDividend);
  // {assetId, accountId, date, quantity?} -> {available, exceeds}: the most a sale from the
  // account on the date may take, as decimal text (null for an unreadable date).
  table.add("assetHub.sellLimit", Access::Read, sellLimit);
  // {assetId, source?, quantity?} -> {sources: [{id, available}], available, fits}: the pools a
  // transfer may start from and the chosen one's units, as decimal texts.
  table.add("assetHub.transferPools", Access::Read, transferPools);
  // {close, closeCurrency, rowCurrency} -> {price}: a close as a history row's price.
  table.add("assetHub.closePrice", Access::Read, closePrice);
  // {assetId, source, target, quantity, today, now} -> {moved}: source and target are
  // sub-portfolio ids or "__GENERAL__".
  table.add("assetHub.transfer", Access::Write, transfer);
  // {assetId, fromAccountId, toAccountId, now} -> {moved}.
  table.add("assetHub.moveToAccount", Access::Write,
            [](CommandContext& ctx, const Json& args) -> Json {
              db::Database& database = ctx.database();
              const std::string assetId = stringArg(args, "assetId");
              const std::string from = stringArg(args, "fromAccountId");
              const std::string to = stringArg(args, "toAccountId");
              const std::int64_t now = epochMsArg(args, "now");
              return Json{{"moved", db::inWriteTransaction(database, [&] {
                             // moveAssetToAccount gets only the database handle, so the
                             // transaction is opened here around it, and its result is returned as
                             // `moved`.
                             return assethub::moveAssetToAccount(database, assetId, from, to, now);
                           })}};
            });
}

}  // namespace kwintar::seam

// Quick Add: the checks of the form's entries and the one write of a purchase, in which the
// asset is found or made, the purchase and its funding are stored and the fetched price is
// cached, so that a failure anywhere leaves nothing behind.
#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>

#include "db/dates.h"
#include "db/funding.h"
#include "db/manual_prices.h"
#include "db/market_cache.h"
#include "db/quick_add_rows.h"
#include "db/schema.h"
#include "db/table_io.h"
#include "domain/decimal.h"
#include "domain/value_parsing.h"
#include "seam/command_table.h"
#include "seam/funding_apply.h"

namespace kwintar::seam {

namespace {

using domain::Decimal;

// Checks the entries of a purchase form and stores the purchase. A broken form rule goes through
// refuse(), which names the field, while data the page itself put together wrongly gives an
// argument error. The check command and the write call the same checking functions, so the write
// does not depend on an earlier check. A market entry finds or makes its asset, a manual entry
// makes a new one, and both hand the purchase to funded() inside their transaction. A shortfall
// leaves that transaction as an exception, which undoes the write, and quickAdd.add turns it back
// into an ordinary answer.
constexpr std::array<std::string_view, 6> kPriceableTypes{"STOCK",  "BOND",      "ETF",
                                                          "CRYPTO", "COMMODITY", "REAL_ESTATE"};
constexpr std::array<std::string_view, 4> kManualAssetTypes{"REAL_ESTATE", "COMMODITY", "CASH",
                                                            "LIABILITY"};
// GBp, the hundredth part of GBP, may be the quotation currency of a ticker but is absent from the
// list for manual amounts below. The comparison respects case, so GBp and GBP stay two different
// entries.
constexpr std::array<std::string_view, 7> kManualTickerCurrencies{"PLN", "USD", "EUR", "GBP",
                                                                  "GBp", "CHF", "CZK"};
constexpr std::array<std::string_view, 6> kManualEntryCurrencies{"PLN", "USD", "EUR",
                                                                 "GBP", "CHF", "CZK"};
// Far above any real name or amount; longer texts are refused, not cut.
constexpr std::size_t kMaxNameLength = 500;
constexpr std::size_t kMaxAmountLength = 40;

constexpr std::string_view kGranularNeedsSub =
    "Wybierz sub-portfel — wymagany dla aktywa w trybie granularnym";
constexpr std::string_view kNoInstrument =
    "Nie znaleziono instrumentu — wybierz go z listy albo użyj „Dodaj ticker ręcznie”";

template <std::size_t N>
bool isOneOf(const std::array<std::string_view, N>& list, std::string_view value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

// Callers rely on this not returning: they use an optional right after refusing its empty case,
// with no else branch. The message is stored twice, as the error's text and under the field's
// name, so the form can show it beside the field.
[[noreturn]] void refuse(const char* field, std::string_view message) {
  throw CoreError("ValidationError", std::string(message),
                  Json{{"fieldErrors", {{field, std::string(message)}}}});
}

// Strips only these four ASCII characters at the ends. Blanks inside stay, so " AB C " becomes "AB
// C" and a ticker like that is left for later checks.
std::string trimmed(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return std::string(text);
}

// Changes ASCII letters only, so the bytes of a UTF-8 character are left whole and the result does
// not depend on the locale.
std::string upper(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

// Digits with an optional point and 1 to 10 decimals: no sign, no comma, no exponent.
bool isPlainDecimal(std::string_view text) {
  if (text.empty() || text.size() > kMaxAmountLength) return false;
  const std::size_t point = text.find('.');
  const std::string_view whole = text.substr(0, point);
  const auto digits = [](std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
  };
  if (whole.empty() || !digits(whole)) return false;
  // Must return before the fraction is cut out: npos + 1 wraps round to 0, and substr(0) would
  // take the whole text as its own fraction.
  if (point == std::string_view::npos) return true;
  const std::string_view fraction = text.substr(point + 1);
  // "5." fails on the empty fraction, and "1.2.3" fails because its fraction "2.3" contains a
  // point.
  return !fraction.empty() && fraction.size() <= 10 && digits(fraction);
}

const std::string& textField(const Json& args, const char* key);

// A number typed into a MARKET field, refused at once when its decimal mark is ambiguous.
domain::TypedDecimal typedNumber(const Json& args, const char* key) {
  // Only an ambiguous mark is refused here. Every other problem is returned in the result, so that
  // the caller can choose the message of its field or, as with the price, accept an empty one.
  domain::TypedDecimal typed = domain::readTypedDecimal(textField(args, key));
  if (typed.problem == domain::TypedDecimal::Problem::kAmbiguous) {
    refuse(key, domain::kAmbiguousNumberMessage);
  }
  // A number that reads well but is too long is marked malformed, so it meets the same refusal as
  // any other unreadable text.
  if (typed.ok() && typed.plain().size() > kMaxAmountLength) {
    typed.problem = domain::TypedDecimal::Problem::kMalformed;
  }
  return typed;
}

// Returns a reference into args, valid as long as args is. The static empty text exists for the
// absent and null cases, where a reference to a local string would dangle.
const std::string& textField(const Json& args, const char* key) {
  static const std::string kEmpty;
  const auto it = args.find(key);
  if (it == args.end() || it->is_null()) return kEmpty;
  if (!it->is_string())
    throw invalidArgument(std::string("Argument \"") + key + "\" must be a text");
  return it->get_ref<const std::string&>();
}

// An empty text counts as not given, so a form may send "" for a choice that was left blank.
std::optional<std::string> optionalText(const Json& args, const char* key) {
  const std::string& value = textField(args, key);
  return value.empty() ? std::nullopt : std::optional<std::string>(value);
}

// The note written on the purchase, which the page composes.
const std::string& notesArg(const Json& args) {
  const std::string& notes = textField(args, "notes");
  // Counted in bytes, and refused as an argument error because the note is not a field the user
  // fills in directly.
  if (notes.size() > kMaxNameLength) {
    throw invalidArgument("Argument \"notes\" is longer than " + std::to_string(kMaxNameLength) +
                          " bytes");
  }
  return notes;
}

// A checked MARKET entry.
struct MarketEntry {
  std::string accountId;
  std::string ticker;  // trimmed, upper case
  Decimal quantity;
  std::string purchaseDate;
  std::optional<Decimal> price;  // the typed price, when one was typed
};

// The MARKET rules in the form's order; the first broken one is refused with its message.
// `today` is the page's local date.
MarketEntry checkMarket(const Json& args, std::string_view today) {
  MarketEntry entry;
  entry.accountId = textField(args, "accountId");
  if (entry.accountId.empty()) refuse("accountId", "Wybierz konto");
  // Trimmed and raised before the test for emptiness, so a ticker of blanks alone is refused too.
  entry.ticker = upper(trimmed(textField(args, "ticker")));
  if (entry.ticker.empty()) refuse("ticker", "Podaj ticker");
  const domain::TypedDecimal quantity = typedNumber(args, "quantity");
  // The state is tested before the value is used, since an empty or malformed text has no number
  // to compare with zero.
  if (!quantity.ok() || !quantity.value().isPositive()) {
    refuse("quantity", "Ilość musi być większa od zera");
  }
  entry.quantity = quantity.value();
  entry.purchaseDate = textField(args, "purchaseDate");
  if (!db::parseIsoDate(entry.purchaseDate)) refuse("purchaseDate", "Podaj datę zakupu");
  // Compares texts, which matches calendar order because the year, month and day have fixed widths
  // and come in that order: month "10" sorts after "09". The format check above therefore has to
  // come first.
  if (entry.purchaseDate > today) {
    refuse("purchaseDate", "Data zakupu nie może być z przyszłości");
  }
  const domain::TypedDecimal price = typedNumber(args, "price");
  // An empty price is allowed and leaves entry.price unset, which is how the check command reports
  // that none was typed.
  if (price.problem != domain::TypedDecimal::Problem::kEmpty) {
    // Stricter than the quantity rule: digits are needed on both sides of the mark, and
    // isPlainDecimal adds the limit of 10 decimals and rules out a sign.
    if (!price.ok() || price.whole.empty() || (price.mark && price.fraction.empty()) ||
        !isPlainDecimal(price.plain())) {
      refuse("price", "Podaj cenę jako liczbę dodatnią (np. 150.25)");
    }
    entry.price = price.value();
    // A typed "0" or "0.00" passes the format check above, so zero is caught here with its own
    // message.
    if (*entry.price <= Decimal(0)) refuse("price", "Cena musi być większa od 0");
  }
  return entry;
}

// A checked MANUAL entry.
struct ManualEntry {
  std::string accountId;
  std::string name;
  std::string assetType;
  // Kept without a sign for a LIABILITY as well; nothing here turns the amount negative.
  Decimal value;
  std::string currency;
};

// The rules run in a fixed order and the first broken one ends the check. The amount is neither
// trimmed nor read by typedNumber, so "12,50" is refused and not interpreted.
ManualEntry checkManual(const Json& args) {
  ManualEntry entry;
  entry.accountId = textField(args, "accountId");
  if (entry.accountId.empty()) refuse("accountId", "Wybierz konto");
  entry.name = trimmed(textField(args, "name"));
  if (entry.name.empty()) refuse("name", "Podaj nazwę");
  // Counts characters and not bytes by skipping the continuation bytes of UTF-8. "Żółw" has 7
  // bytes, 3 of them continuation bytes, and so counts as 4.
  const auto characters = std::count_if(entry.name.begin(), entry.name.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;  // UTF-8 continuation bytes
  });
  if (static_cast<std::size_t>(characters) > kMaxNameLength) {
    refuse("name", "Nazwa może mieć najwyżej " + std::to_string(kMaxNameLength) + " znaków");
  }
  entry.assetType = textField(args, "assetType");
  if (!isOneOf(kManualAssetTypes, entry.assetType)) refuse("assetType", "Wybierz kategorię");
  const std::string& value = textField(args, "manualPrice");
  if (!isPlainDecimal(value)) {
    refuse("manualPrice",
           "Podaj kwotę jako liczbę dodatnią (np. 120000). Zobowiązania są odejmowane "
           "automatycznie.");
  }
  entry.value = Decimal::fromString(value);
  entry.currency = textField(args, "currency");
  // The default is filled in before the list is consulted, so an entry without a currency passes
  // as PLN.
  if (entry.currency.empty()) entry.currency = "PLN";
  if (!isOneOf(kManualEntryCurrencies, entry.currency)) refuse("currency", "Wybierz walutę");
  return entry;
}

// A hand-typed ticker: {ticker, type, currency}.
Json checkManualTicker(const Json& args) {
  const std::string ticker = upper(trimmed(textField(args, "ticker")));
  // The test for an empty ticker comes first because ticker[0] is read at the end. "BRK.B" passes;
  // ".ABC" fails on its first character and "A B" on the blank. Lower-case letters have been
  // raised already, so the ranges need only A to Z.
  const bool tickerOk =
      !ticker.empty() && ticker.size() <= 20 &&
      std::all_of(ticker.begin(), ticker.end(),
                  [](char c) {
                    return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                           c == '-' || c == '_';
                  }) &&
      ((ticker[0] >= 'A' && ticker[0] <= 'Z') || (ticker[0] >= '0' && ticker[0] <= '9'));
  if (!tickerOk) refuse("ticker", "Ticker: litery, cyfry, kropka, myślnik (do 20 znaków)");
  const std::string& type = textField(args, "type");
  if (!isOneOf(kPriceableTypes, type)) refuse("type", "Wybierz typ instrumentu");
  const std::string& currency = textField(args, "currency");
  if (!isOneOf(kManualTickerCurrencies, currency)) refuse("currency", "Wybierz walutę notowania");
  return Json{{"ticker", ticker}, {"type", type}, {"currency", currency}};
}

// Matches the two words exactly, so callers can test for "MANUAL" and treat the remaining case as
// MARKET.
std::string mode(const Json& args) {
  const std::string& value = stringArg(args, "mode");
  if (value != "MARKET" && value != "MANUAL") {
    throw invalidArgument("Argument \"mode\" must be \"MARKET\" or \"MANUAL\"");
  }
  return value;
}

// The selected sub-portfolio, which must exist when one is named.
std::optional<std::string> selectedSubPortfolio(db::Database& database, const Json& args) {
  // Both writes call this inside their transaction, so the sub-portfolio found here is still there
  // when the rows that name it are stored.
  std::optional<std::string> sub = optionalText(args, "subPortfolioId");
  if (sub && !db::subPortfolioExists(database, *sub)) {
    refuse("subPortfolioId", "Nie znaleziono sub-portfela.");
  }
  return sub;
}

// A decimal with exactly `places` decimals (places > 0), half away from zero.
std::string fixedPlaces(const Decimal& value, int places) {
  // With 2 places, 1200.5 gives "1200.5": the point is at 4 and the size is 6, so there is one
  // decimal and one zero is added. 1200 first gets a point, then two zeros. The subtraction cannot
  // wrap below zero, because rounding leaves at most the wanted number of decimals.
  std::string text = value.roundToPlaces(places).toPlainString();
  std::size_t point = text.find('.');
  if (point == std::string::npos) {
    text += '.';
    point = text.size() - 1;
  }
  text.append(static_cast<std::size_t>(places) - (text.size() - point - 1), '0');
  return text;
}

// The resolved price of a MARKET purchase: {price, currency, fxRate, closeDate?, fetched}.
struct ResolvedPrice {
  Decimal price;
  std::string currency;
  Decimal fxRate;
  // The day the price belongs to, when the page sends one. It affects the message only and is not
  // stored with the purchase.
  std::optional<std::string> closeDate;
  // Decides whether addMarket puts the price into the cache.
  bool fetched = false;
};

// A price that is not positive is shown as an error of the price field, whereas a bad rate, date
// or currency is an error of the arguments, since the form has no such field for a market entry.
ResolvedPrice resolvedPrice(const Json& args) {
  const Json& value = requireArg(args, "resolved");
  if (!value.is_object()) throw invalidArgument("Argument \"resolved\" must be an object");
  ResolvedPrice resolved;
  resolved.price = decimalValue(requireArg(value, "price"), "Resolved \"price\"");
  if (resolved.price <= Decimal(0)) refuse("price", "Cena musi być większa od 0");
  resolved.currency = currencyValue(requireArg(value, "currency"), "Resolved \"currency\"");
  resolved.fxRate = decimalValue(requireArg(value, "fxRate"), "Resolved \"fxRate\"");
  if (resolved.fxRate <= Decimal(0)) throw invalidArgument("Resolved \"fxRate\" must be positive");
  // Both are stored as REALs: beyond a double they would be kept as infinity or zero.
  for (const auto& [number, what] :
       {std::pair{&resolved.price, "price"}, std::pair{&resolved.fxRate, "fxRate"}}) {
    // The tests above look at the exact decimal, and a positive value can still be lost in the
    // conversion: 1e-400 becomes 0 and 1e400 becomes infinity.
    const double stored = number->toDouble();
    if (!std::isfinite(stored) || stored <= 0) {
      throw invalidArgument(std::string("Resolved \"") + what + "\" is beyond a stored number");
    }
  }
  resolved.closeDate = optionalText(value, "closeDate");
  if (resolved.closeDate && !db::parseIsoDate(*resolved.closeDate)) {
    throw invalidArgument("Resolved \"closeDate\" must be a date YYYY-MM-DD");
  }
  const auto fetched = value.find("fetched");
  // Anything but a literal true counts as not fetched, and the price then stays out of the cache.
  resolved.fetched = fetched != value.end() && fetched->is_boolean() && fetched->get<bool>();
  return resolved;
}

// The instrument a new asset is made from: the search hit or the hand-typed ticker.
struct NewInstrument {
  std::string ticker;
  std::string name;
  std::string type;
  // May be empty, in which case addMarket records the currency of the resolved price.
  std::string currency;
  std::string exchange;
  Json dimensions;  // null when none is copied
};

// An absent hit gives nullopt and no error, because whether one is needed depends on the asset
// being unknown. addMarket asks for it only then and refuses the ticker if nothing comes back.
std::optional<NewInstrument> newInstrument(const Json& args, const std::string& ticker) {
  const auto hit = args.find("hit");
  if (hit == args.end() || hit->is_null()) return std::nullopt;
  if (!hit->is_object()) throw invalidArgument("Argument \"hit\" must be an object");
  NewInstrument instrument;
  // Brought to the same form as the entry's ticker before the comparison, so case and outer blanks
  // do not matter. A different ticker is refused, since the purchase would otherwise be booked on
  // an asset the user did not enter.
  instrument.ticker = upper(trimmed(textField(*hit, "ticker")));
  if (instrument.ticker != ticker) {
    throw invalidArgument("Argument \"hit\" names another ticker than the entry");
  }
  instrument.type = textField(*hit, "type");
  if (!isOneOf(kPriceableTypes, instrument.type)) refuse("type", "Wybierz typ instrumentu");
  instrument.name = textField(*hit, "name");
  if (instrument.name.empty()) instrument.name = ticker;
  if (instrument.name.size() > kMaxNameLength) {
    throw invalidArgument("Hit field \"name\" is longer than " + std::to_string(kMaxNameLength) +
                          " bytes");
  }
  instrument.currency = textField(*hit, "currency");
  instrument.exchange = textField(*hit, "exchange");
  const auto copy = args.find("copyClassification");
  // Copying is the default, and only an explicit false turns it off: an absent key or a value that
  // is not a boolean gives true.
  const bool copyClassification = copy == args.end() || !copy->is_boolean() || copy->get<bool>();
  const auto dims = hit->find("dimensions");
  // Classification is taken over from catalogue hits only, and only when there is some. In all
  // other cases dimensions stays null, and the new asset's metadata gets no such key.
  if (copyClassification && textField(*hit, "source") == "catalog" && dims != hit->end() &&
      dims->is_object() && !dims->empty()) {
    instrument.dimensions = Json::object();
    for (const auto& [key, dim] : dims->items()) {
      if (!dim.is_string()) throw invalidArgument("Hit dimensions must be texts");
      instrument.dimensions[key] = dim;
    }
  }
  return instrument;
}

// A shortfall found inside the write: the plan travels out while the write rolls back.
struct Shortfall {
  Json plan;
};

// Hands the purchase and the user's choice of funding to the shared planner, which plans and
// applies in one step. It must run inside the caller's write transaction, because the asset made
// or changed before it has to be undone together with it.
Json funded(CommandContext& ctx, const Json& purchase, const Json& args, std::int64_t now) {
  Json fundingArgs{{"purchase", purchase}, {"choice", requireArg(args, "choice")}};
  Json plan = planAndApplyFunding(ctx, fundingArgs, now);
  // Thrown and not returned, because an ordinary return would let the transaction commit the asset
  // without its purchase.
  if (plan["status"] != "ready") throw Shortfall{std::move(plan)};
  return plan;
}

Json addMarket(CommandContext& ctx, const Json& args, std::int64_t now) {
  // The entry and the resolved price are checked before the transaction opens, so a broken form
  // does not start a write. What depends on stored rows is checked inside.
  const MarketEntry entry = checkMarket(args, stringArg(args, "today"));
  const ResolvedPrice resolved = resolvedPrice(args);
  db::Database& database = ctx.database();
  return db::inWriteTransaction(database, [&]() -> Json {
    const std::optional<std::string> selected = selectedSubPortfolio(database, args);
    // The mode is read here, inside the write: what the form showed may be out of date.
    const std::optional<db::AssetRecord> stored =
        db::findAssetByTickerNoCase(database, entry.ticker);
    std::string assetId;
    std::string ticker = entry.ticker;
    std::optional<std::string> buySub;
    bool created = false;
    if (stored) {
      assetId = stored->id;
      // From here on the stored spelling is used, so the price is cached under the ticker the
      // asset really has and not under the typed form.
      ticker = stored->ticker;
      // The mode decides where the chosen sub-portfolio goes. GRANULAR needs one and puts it on
      // the purchase; GLOBAL ignores the choice; any other mode sets it on the asset itself, where
      // an empty choice is passed on as empty.
      if (stored->managementMode == "GRANULAR") {
        if (!selected) refuse("subPortfolioId", kGranularNeedsSub);
        buySub = selected;
      } else if (stored->managementMode != "GLOBAL") {
        db::setAssetSubPortfolio(database, assetId, selected, now);
      }
    } else {
      const std::optional<NewInstrument> instrument = newInstrument(args, entry.ticker);
      if (!instrument) refuse("ticker", kNoInstrument);
      Json metadata = Json::object();
      if (!instrument->exchange.empty()) metadata["exchange"] = instrument->exchange;
      // The currency named by the hit has priority, and that of the resolved price fills the gap:
      // a hit with "" and a price in USD gives "USD".
      metadata["currency"] =
          instrument->currency.empty() ? resolved.currency : instrument->currency;
      metadata["seed_source"] = "external_discovery";
      if (!instrument->dimensions.is_null()) metadata["dimensions"] = instrument->dimensions;
      // For a new asset the sub-portfolio is stored on the asset, and buySub stays empty, so the
      // purchase itself names none.
      const Json row = db::insertRow(database, db::tables::assets,
                                     {{"ticker", instrument->ticker},
                                      {"name", instrument->name},
                                      {"type", instrument->type},
                                      {"subPortfolioId", selected ? Json(*selected) : Json()},
                                      {"metadata", metadata},
                                      {"createdAt", now},
                                      {"updatedAt", now}},
                                     {now, ctx.ids()});
      assetId = row["id"].get<std::string>();
      created = true;
    }
    // May be dereferenced without a test because checkMarket has refused a date that does not
    // parse.
    const std::int64_t date = *db::parseIsoDate(entry.purchaseDate);
    // Quantity, price and rate are passed as plain decimal texts, so no digits are lost on the way
    // to the funding step.
    const Json purchase{{"id", ctx.ids().next()},
                        {"assetId", assetId},
                        {"accountId", entry.accountId},
                        {"type", "BUY"},
                        {"date", date},
                        {"quantity", entry.quantity.toPlainString()},
                        {"price", resolved.price.toPlainString()},
                        {"currency", resolved.currency},
                        {"fxRate", resolved.fxRate.toPlainString()},
                        {"fee", 0},
                        {"notes", notesArg(args)},
                        {"createdAt", now},
                        {"subPortfolioId", buySub ? Json(*buySub) : Json()}};
    const Json plan = funded(ctx, purchase, args, now);
    // Comes after the funding, which throws on a shortfall. Only a fetched price is cached; one
    // the user typed must not pass for a market price.
    if (resolved.fetched) {
      db::upsertCachedPrice(database, ticker, resolved.price.toDouble(), resolved.currency, now);
    }
    // The rounding to 6 places is for the message only, so 1.23456789 is shown as 1.234568 while
    // the purchase keeps the full price.
    std::string message = "Dodano " + entry.quantity.toString() + " " + upper(ticker) + " po " +
                          resolved.price.roundToPlaces(6).toString() + " " + resolved.currency;
    // Mentioned only when the days differ, as when a purchase entered for a Sunday is priced at
    // Friday's close.
    if (resolved.closeDate && *resolved.closeDate != entry.purchaseDate) {
      message += " (zamknięcie z " + *resolved.closeDate + ")";
    }
    return Json{{"status", "added"},       {"message", message}, {"assetId", assetId},
                {"createdAsset", created}, {"buy", plan["buy"]}, {"deposit", plan["deposit"]}};
  });
}

// The NBP rate of a manual entry's day, which the page looks up: a foreign entry without one is
// refused, since rate 1 would count its value as if it were in zloty.
Decimal manualRate(const Json& args, const std::string& currency) {
  // Returns before fxRate is looked at, so a rate sent along with a PLN entry has no effect.
  if (currency == "PLN") return Decimal(1);
  const auto it = args.find("fxRate");
  if (it == args.end() || it->is_null()) {
    refuse("fxRate", "Brak kursu NBP " + currency + " — nie zapisano transakcji");
  }
  const Decimal rate = decimalValue(*it, "Argument \"fxRate\"");
  if (!rate.isPositive()) throw invalidArgument("Argument \"fxRate\" must be above zero");
  return rate;
}

Json addManual(CommandContext& ctx, const Json& args, std::int64_t now) {
  const ManualEntry entry = checkManual(args);
  const Decimal rate = manualRate(args, entry.currency);
  const std::string& localToday = stringArg(args, "today");
  // Checked here because the day becomes the date of the stored manual price.
  if (!db::parseIsoDate(localToday)) throw invalidArgument("Argument \"today\" must be a date");
  db::Database& database = ctx.database();
  return db::inWriteTransaction(database, [&]() -> Json {
    const std::optional<std::string> selected = selectedSubPortfolio(database, args);
    // The generated part keeps tickers apart, so two entries with the same name become two assets
    // and neither is merged into the other.
    const std::string ticker = "MANUAL_" + ctx.ids().next();
    // The isManual flag in the metadata is what quickAdd.tickerInfo later reports for this asset.
    // The sub-portfolio goes on the asset, which is why the purchase below carries null.
    const Json row =
        db::insertRow(database, db::tables::assets,
                      {{"ticker", ticker},
                       {"name", entry.name},
                       {"type", entry.assetType},
                       {"subPortfolioId", selected ? Json(*selected) : Json()},
                       {"metadata", Json{{"isManual", true}, {"currency", entry.currency}}},
                       {"createdAt", now},
                       {"updatedAt", now}},
                      {now, ctx.ids()});
    const std::string assetId = row["id"].get<std::string>();
    // Gives the asset a price of its own for the page's day, as no source quotes a generated
    // ticker. It is written before the funding and is undone with the rest on a shortfall.
    db::writeManualPrice(database, ticker, localToday, entry.value.toDouble(), entry.currency);
    // The whole value is booked as one unit: 120000 becomes quantity 1 at price 120000, so
    // quantity times price gives the amount entered. The date is the moment of entry, since the
    // form has no purchase date in this mode.
    const Json purchase{{"id", ctx.ids().next()},
                        {"assetId", assetId},
                        {"accountId", entry.accountId},
                        {"type", "BUY"},
                        {"date", now},
                        {"quantity", 1},
                        {"price", entry.value.toPlainString()},
                        {"currency", entry.currency},
                        {"fxRate", rate.toPlainString()},
                        {"fee", 0},
                        {"notes", notesArg(args)},
                        {"createdAt", now},
                        {"subPortfolioId", nullptr}};
    const Json plan = funded(ctx, purchase, args, now);
    return Json{{"status", "added"},
                {"message", "Dodano wpis ręczny: " + entry.name + " (" +
                                fixedPlaces(entry.value, 2) + " " + entry.currency + ")"},
                {"assetId", assetId},
                {"createdAsset", true},
                {"buy", plan["buy"]},
                {"deposit", plan["deposit"]}};
  });
}

}  // namespace

void registerQuickAddCommands(CommandTable& table) {
  // {mode, today, ...the entry} -> the checked MARKET entry {ticker, quantity, price|null} or,
  // for MANUAL, {}; a ValidationError with the first broken rule's Polish message otherwise.
  table.add("quickAdd.check", Access::Read, [](CommandContext&, const Json& args) -> Json {
    // Looks at the entry alone. Whether the sub-portfolio exists, the instrument is known or the
    // money suffices is found out only by quickAdd.add, so passing here does not promise that the
    // write will succeed.
    if (mode(args) == "MANUAL") {
      checkManual(args);
      return Json::object();
    }
    const MarketEntry entry = checkMarket(args, stringArg(args, "today"));
    return Json{{"ticker", entry.ticker},
                {"quantity", entry.quantity.toPlainString()},
                {"price", entry.price ? Json(entry.price->toPlainString()) : Json()}};
  });

  // {ticker, type, currency} -> the hand-typed ticker, checked; ValidationError otherwise.
  table.add("quickAdd.checkManualTicker", Access::Read,
            [](CommandContext&, const Json& args) -> Json { return checkManualTicker(args); });

  // {ticker} -> what the form shows of a ticker: {mode: "NEW" or the stored asset's management
  // mode, asset: {id, ticker, type, currency, isManual} | null, cachedCurrency}. The stored
  // asset is found whatever its letter case.
  table.add("quickAdd.tickerInfo", Access::Read, [](CommandContext& ctx, const Json& args) -> Json {
    const std::string ticker = upper(trimmed(stringArg(args, "ticker")));
    db::Database& database = ctx.database();
    // A blank ticker skips the search and is answered as "NEW" with no asset, which lets the form
    // ask while the field is still empty.
    const std::optional<db::AssetRecord> stored =
        ticker.empty() ? std::nullopt : db::findAssetByTickerNoCase(database, ticker);
    // Looked up by the stored spelling when there is an asset, which is the spelling addMarket
    // caches under.
    const std::optional<std::string> cached =
        db::cachedCurrency(database, stored ? stored->ticker : ticker);
    Json asset = nullptr;
    if (stored) {
      const auto currency = stored->metadata.find("currency");
      const auto manual = stored->metadata.find("isManual");
      // Metadata may lack either key or hold another type: the currency is then given as null and
      // isManual as false.
      asset =
          Json{{"id", stored->id},
               {"ticker", stored->ticker},
               {"type", stored->type},
               {"currency",
                currency != stored->metadata.end() && currency->is_string() ? *currency : Json()},
               {"isManual",
                manual != stored->metadata.end() && manual->is_boolean() && manual->get<bool>()}};
    }
    return Json{{"mode", stored ? Json(stored->managementMode) : Json("NEW")},
                {"asset", asset},
                {"cachedCurrency", cached ? Json(*cached) : Json()}};
  });

  // MARKET: {mode, accountId, subPortfolioId?, ticker, quantity, purchaseDate, price?, today,
  //   resolved: {price, currency, fxRate, closeDate?, fetched}, hit?, copyClassification?,
  //   choice, notes, now}
  // MANUAL: {mode, accountId, subPortfolioId?, name, assetType, manualPrice, currency, fxRate
  //   (the NBP rate; needed unless PLN), today, choice, notes, now}
  // -> {status "added", message, assetId, createdAsset, buy, deposit} or {status "shortfall",
  // available, shortfall}. One transaction: the asset (found or made), its sub-portfolio, the
  // BUY, its funding and the cached price; a shortfall or any failure writes nothing.
  table.add("quickAdd.add", Access::Write, [](CommandContext& ctx, const Json& args) -> Json {
    const std::int64_t now = epochMsArg(args, "now");
    try {
      // By the time a Shortfall is caught here it has left the transaction, so the write is
      // already undone and the plan can be returned as a normal result. Refusals and other errors
      // are not caught and reach the caller as errors.
      return mode(args) == "MANUAL" ? addManual(ctx, args, now) : addMarket(ctx, args, now);
    } catch (Shortfall& shortfall) {
      return std::move(shortfall.plan);
    }
  });
}

}  // namespace kwintar::seam

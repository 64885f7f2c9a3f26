// Commands of own price sources: records and their checks, the spreadsheet template readers,
// source requests and body parsing, and the instrument catalogue. Bodies are fetched by the
// page and handed in; the core never reaches the network.
#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "db/instrument_catalog.h"
#include "db/price_sources.h"
#include "db/price_status.h"
#include "db/schema.h"
#include "domain/text_fold.h"
#include "domain/value_parsing.h"
#include "seam/command_table.h"
#include "seam/money_json.h"
#include "sources/catalog.h"
#include "sources/sheet_template.h"
#include "sources/source_attempts.h"
#include "sources/source_body.h"
#include "sources/source_errors.h"
#include "sources/source_history.h"
#include "sources/source_record.h"
#include "sources/source_store.h"

namespace kwintar::seam {

namespace {

using namespace kwintar::sources;

// Offers price sources, their sheet templates and the instrument catalogue as named commands over
// JSON. The helpers turn loosely shaped arguments into typed values and throw invalidArgument on a
// bad shape; the handlers pass these values to the sources, db and market functions and turn the
// results back into JSON. A price read runs in steps that the caller drives: one command builds
// the request, others parse the fetched text, and further ones store the prices or the outcome of
// the attempt. The handlers capture nothing, so what one step found has to be passed in again for
// the next.
const Json& objectArg(const Json& args, const char* key) {
  const Json& value = requireArg(args, key);
  if (!value.is_object()) {
    throw invalidArgument(std::string("Argument \"") + key + "\" must be an object");
  }
  return value;
}

// Absent and null both give nullopt; any other value is left to stringArg to accept or refuse.
std::optional<std::string> optionalTextArg(const Json& args, const char* key) {
  const auto it = args.find(key);
  if (it == args.end() || it->is_null()) return std::nullopt;
  return stringArg(args, key);
}

// A calendar date "YYYY-MM-DD" argument.
std::string dateArg(const Json& args, const char* key) {
  const std::string& text = stringArg(args, key);
  const auto parsed = domain::parseDateCell(text);
  // The text must equal its own parsed form, so a date that the parser would read but write
  // differently is refused. For example, "2024-3-5" has 8 characters and already fails on length.
  // ok() is tested before value() is read.
  if (text.size() != 10 || !parsed.ok() || parsed.value() != text) {
    throw invalidArgument(std::string("Argument \"") + key + "\" must be a date YYYY-MM-DD");
  }
  return text;
}

// The source argument: a PriceSource in program form with kind and mapping.
const Json& sourceArg(const Json& args) {
  const Json& source = objectArg(args, "source");
  const auto kind = source.find("kind");
  const auto mapping = source.find("mapping");
  // Only the presence and the JSON type are tested here, so a kind with an unknown name still
  // passes. The comparisons with end() must come before the iterators are dereferenced.
  if (kind == source.end() || !kind->is_string() || mapping == source.end() ||
      !mapping->is_object()) {
    throw invalidArgument("Argument \"source\" must carry a kind and a mapping");
  }
  return source;
}

// Gives 0 when the argument is absent or null, which tells the caller that no separator was named.
// Only the exact one-character texts match; an empty text, a longer one or a number throws.
char separatorArg(const Json& args, const char* key) {
  const auto it = args.find(key);
  if (it == args.end() || it->is_null()) return 0;
  if (*it == Json(",")) return ',';
  if (*it == Json(".")) return '.';
  throw invalidArgument(std::string("Argument \"") + key + "\" must be \",\", \".\" or null");
}

// The two outcomes carry different keys: data is there only when ok is true, error and fieldErrors
// only when it is false. A reader has to look at ok first.
Json checkJson(const SourceCheck& check) {
  Json out{{"ok", check.ok}};
  if (check.ok) {
    out["data"] = check.data;
  } else {
    out["error"] = check.firstMessage();
    out["fieldErrors"] = check.fieldErrors();
  }
  return out;
}

Json movedJson(const std::vector<MovedType>& moved) {
  Json out = Json::array();
  for (const MovedType& item : moved) out.push_back({{"type", item.type}, {"from", item.from}});
  return out;
}

// A row without a ticker gets no ticker key at all, rather than a null one.
Json priceRowJson(const PriceRow& row) {
  Json out{{"date", row.date}, {"price", moneyJson(row.price)}};
  if (row.ticker) out["ticker"] = *row.ticker;
  return out;
}

Json priceRowsJson(const std::vector<PriceRow>& rows) {
  Json out = Json::array();
  for (const PriceRow& row : rows) out.push_back(priceRowJson(row));
  return out;
}

Json droppedJson(const std::vector<DroppedRow>& dropped) {
  Json out = Json::array();
  for (const DroppedRow& row : dropped) {
    out.push_back(
        {{"ticker", row.ticker}, {"row", row.row}, {"value", row.value}, {"reason", row.reason}});
  }
  return out;
}

// The character is wrapped in a one-character string, because a bare char would be stored in the
// JSON as a number. No separator becomes null.
Json separatorJson(std::optional<char> separator) {
  return separator ? Json(std::string(1, *separator)) : Json(nullptr);
}

// The column mapping of a sheet source's prices tab, from the four column names.
Json sheetPriceMapping(const Json& columns) {
  auto name = [&](const char* field, std::string_view fallback) -> std::string {
    // A column name that is missing, not text or blank after trimming takes the fallback.
    // Otherwise the trimmed text is used: " Kurs " gives "Kurs", while "  " for the price gives
    // "Cena".
    const auto it = columns.find(field);
    if (it != columns.end() && it->is_string() &&
        !domain::trimWhiteSpace(it->get_ref<const std::string&>()).empty()) {
      return std::string(domain::trimWhiteSpace(it->get_ref<const std::string&>()));
    }
    return std::string(fallback);
  };
  return Json{{"priceColumn", name("price", "Cena")},
              {"tickerColumn", name("ticker", "Ticker")},
              {"dateColumn", name("date", "Data")},
              {"currencyColumn", name("currency", "Waluta")},
              {"delimiter", ","},
              {"hasHeader", true}};
}

// What the settings dialog's test runs on: the form checked (a form without a separator is
// checked with "," so that the test can detect it) and turned into a transient source.
Json prepareTest(const Json& input) {
  // An input that is not an object becomes an empty form, so it goes through the same check as an
  // incomplete one. The form is a copy, which leaves the caller's input unchanged by the edits
  // below.
  Json form = input.is_object() ? input : Json::object();
  const bool noSeparator = !form.contains("decimalSeparator") ||
                           form["decimalSeparator"].is_null() ||
                           form["decimalSeparator"] == Json("");
  // Absent, null and empty text are brought to one case by removing the key, so the first check
  // sees no separator at all.
  if (noSeparator) form.erase("decimalSeparator");
  SourceCheck check = checkPriceSource(form);
  // The comma is tried only when the form fails without a separator. If the second check fails
  // too, its message is the one reported, so the user is not told about a separator that the test
  // can find by itself.
  if (!check.ok && noSeparator) {
    form["decimalSeparator"] = ",";
    check = checkPriceSource(form);
  }
  if (!check.ok) return Json{{"ok", false}, {"kind", "invalid"}, {"message", check.firstMessage()}};
  Json mapping = storedMapping(check.data);
  // The comma served only to pass the check. Left in the mapping, it would look like a separator
  // the user had chosen.
  if (noSeparator) mapping.erase("decimalSeparator");
  const Json& data = check.data;
  // Fields that the form does not supply, such as the id, position and times, get fixed values or
  // null. The source lives only in this answer; no database is involved.
  Json source{{"id", "test"},
              {"name", data["name"]},
              {"kind", data["kind"]},
              {"urlTemplate", data["urlTemplate"]},
              {"apiKey", data["apiKey"]},
              {"headers", data["headers"]},
              {"mapping", std::move(mapping)},
              {"assetTypes", data["assetTypes"]},
              {"tickerMap", data["tickerMap"]},
              {"minRefreshMinutes", data["minRefreshMinutes"]},
              {"position", 1},
              {"lastAttemptAt", nullptr},
              {"lastError", nullptr},
              {"activeRows", nullptr},
              {"historyReadAt", nullptr},
              {"lastSuccessAt", nullptr},
              {"createdAt", 0},
              {"updatedAt", 0}};
  return Json{{"ok", true}, {"source", std::move(source)}};
}

Json inspectIndex(std::string_view text) {
  // A text without a marker that starts with "<" looks like a web page instead of a sheet. This
  // test must precede the index parser, whose failure would be reported as kind "index" and hide
  // the more exact reason.
  if (!readSheetMarker(text) && domain::trimWhiteSpace(text).starts_with("<")) {
    return Json{{"ok", false}, {"kind", "unpublished"}, {"message", kNotPublishedText}};
  }
  std::map<std::string, std::string> roles;
  try {
    // Only a CoreError is turned into an answer with ok false. Other exceptions pass through to
    // the caller.
    roles = parseSheetIndex(text);
  } catch (const CoreError& error) {
    return Json{{"ok", false}, {"kind", "index"}, {"message", error.what()}};
  }
  Json status = Json::object();
  // The four roles all start as missing, so the status object has the same keys whatever the index
  // holds.
  for (const char* role : {"ceny", "katalog", "historia_mies", "historia_rok"}) {
    status[role] = Json{{"state", "missing"}};
  }
  // Only the two history tabs are marked recognized from the index alone. For "ceny" and "katalog"
  // the state stays missing here even when the index lists them, and their gid is then found under
  // roles.
  for (const char* role : {"historia_mies", "historia_rok"}) {
    if (roles.contains(role)) status[role] = Json{{"state", "recognized"}, {"gid", roles[role]}};
  }
  Json rolesJson = Json::object();
  for (const auto& [role, gid] : roles) rolesJson[role] = gid;
  return Json{{"ok", true}, {"roles", std::move(rolesJson)}, {"status", std::move(status)}};
}

// Tries out a prices tab without a stored source: it builds a source in memory from the column
// names, finds the separator, parses the text and reports what came out. No database is used, so
// it can be repeated while the columns are being edited.
Json inspectPrices(const Json& args) {
  const std::string& key = stringArg(args, "key");
  const std::string& gid = stringArg(args, "gid");
  const std::string& text = stringArg(args, "text");
  const std::string today = dateArg(args, "today");
  const Json& columns = objectArg(args, "columns");
  const Json& held = arrayArg(args, "heldTickers");

  Json mapping = sheetPriceMapping(columns);
  mapping["sheet"] = Json{{"key", key}, {"roles", {{"ceny", gid}}}, {"version", 1}};
  Json source{{"kind", "sheet"}, {"mapping", mapping}};
  // Runs before detection and parsing, so a text that fails the marker check is not counted as
  // prices.
  checkSheetMarker(text, "ceny", gid);
  // Detection gets the mapping while it has no separator in it; factor and separator are added
  // only afterwards, for the parser.
  const std::optional<char> detected = detectSourceSeparator(text, source);
  source["mapping"]["factor"] = "1";
  // The parser gets a comma when nothing was detected, but the answer below still reports the
  // detected value. A null there tells the caller that the comma was assumed.
  source["mapping"]["decimalSeparator"] = std::string(1, detected.value_or(','));
  std::vector<DroppedRow> dropped;
  const std::vector<PriceRow> rows = parseSourceBody(text, source, {today, std::nullopt, &dropped});
  const SheetRowCount count = countSheetRows(text, source["mapping"]);

  std::set<std::string> tickers;
  // Rows without a ticker share one empty text, so together they count as one ticker. Several rows
  // of the same ticker also count once: rows for "ABC", "ABC" and "XYZ" give 3 rows and 2 tickers.
  for (const PriceRow& row : rows) tickers.insert(row.ticker.value_or(""));
  std::set<std::string> inactive;
  for (const std::string& ticker : count.inactive) {
    // Inactive names are trimmed and put in upper case, and the held names below are treated the
    // same way before the lookup. Both sides must keep the same folding, or matches are lost.
    inactive.insert(domain::toUpperText(domain::trimWhiteSpace(ticker)));
  }
  Json inactiveHeld = Json::array();
  std::set<std::string> listed;
  for (const Json& ticker : held) {
    if (!ticker.is_string()) continue;
    const std::string& name = ticker.get_ref<const std::string&>();
    // The match ignores case and outer spaces, but the held name is returned as it was given. The
    // second set drops exact repeats only: with "abc " inactive and "ABC", "abc", "ABC" held, the
    // answer is "ABC" and "abc". The lookup comes first, so names that are not inactive never
    // enter that set.
    if (inactive.contains(domain::toUpperText(domain::trimWhiteSpace(name))) &&
        listed.insert(name).second) {
      inactiveHeld.push_back(name);
    }
  }
  return Json{{"rows", rows.size()},
              {"tickers", tickers.size()},
              {"dropped", droppedJson(dropped)},
              {"decimalSeparator", separatorJson(detected)},
              {"active", count.active},
              {"inactiveHeld", std::move(inactiveHeld)}};
}

// An amount {amount: decimal text, currency: three letters} of a price read by the page.
domain::Money moneyArg(const Json& value, const char* what) {
  // For a value that is not an object both iterators become end(), so the next test covers a wrong
  // shape and a missing key alike.
  const auto amount = value.is_object() ? value.find("amount") : value.end();
  const auto currency = value.is_object() ? value.find("currency") : value.end();
  if (amount == value.end() || currency == value.end() || !amount->is_string() ||
      !currency->is_string()) {
    throw invalidArgument(std::string(what) + " must be {amount, currency}");
  }
  // The amount comes as text and is parsed straight to a decimal, without a detour through a
  // double. An unreadable amount is not refused yet; it is tested below together with the
  // currency, so both kinds of error share one message.
  const auto decimal = domain::Decimal::tryParse(amount->get_ref<const std::string&>());
  const std::string& code = currency->get_ref<const std::string&>();
  // A minor-unit code (GBX, ILA) is three letters too, but a Money never holds one.
  const bool letters =
      code.size() == 3 && !domain::majorCurrencyOf(code) &&
      std::all_of(code.begin(), code.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
  // The tables store prices as REAL: an amount beyond a double would be stored as infinity.
  if (!decimal || !decimal->isFinite() || !std::isfinite(decimal->toDouble()) || !letters) {
    throw invalidArgument(std::string(what) + " must be a finite amount in a currency code");
  }
  return domain::Money(*decimal, code);
}

// Applies the same rule as dateArg to one item of a list. The what text names the list in the
// message, since the key alone would not show where the bad date sits.
std::string isoDateOf(const Json& item, const char* key, const char* what) {
  const auto it = item.find(key);
  if (it == item.end() || !it->is_string()) {
    throw invalidArgument(std::string(what) + " needs a date \"" + key + "\"");
  }
  const std::string& text = it->get_ref<const std::string&>();
  const auto parsed = domain::parseDateCell(text);
  if (text.size() != 10 || !parsed.ok() || parsed.value() != text) {
    throw invalidArgument(std::string(what) + " needs a date YYYY-MM-DD");
  }
  return text;
}

// An empty ticker is refused, but outer spaces are neither trimmed nor rejected: the text is
// returned as it came.
std::string tickerOf(const Json& item, const char* what) {
  const auto it = item.find("ticker");
  if (it == item.end() || !it->is_string() || it->get_ref<const std::string&>().empty()) {
    throw invalidArgument(std::string(what) + " needs a ticker");
  }
  return it->get<std::string>();
}

std::vector<CurrentPrice> currentPricesArg(const Json& args, const char* key) {
  std::vector<CurrentPrice> out;
  // An absent or null list counts as empty, so a caller may leave out either prices or benchmarks.
  if (!args.contains(key) || args[key].is_null()) return out;
  for (const Json& item : arrayArg(args, key)) {
    if (!item.is_object()) throw invalidArgument(std::string(key) + " must hold objects");
    // A missing price is replaced by null, which moneyArg refuses, so it gives the same message as
    // a misshapen one. The braces evaluate from left to right: ticker first, then price, then
    // date.
    out.push_back({tickerOf(item, key), moneyArg(item.value("price", Json()), key),
                   isoDateOf(item, "asOfDate", key)});
  }
  return out;
}

// There is no early return for an absent or null list here, unlike for current prices; the key
// goes straight to arrayArg. HistoryPrice takes the date before the price, the reverse of
// CurrentPrice.
std::vector<HistoryPrice> historyArg(const Json& args) {
  std::vector<HistoryPrice> out;
  for (const Json& item : arrayArg(args, "history")) {
    if (!item.is_object()) throw invalidArgument("history must hold objects");
    out.push_back({tickerOf(item, "history"), isoDateOf(item, "date", "history"),
                   moneyArg(item.value("price", Json()), "history")});
  }
  return out;
}

std::vector<PriceStatusEntry> statusesArg(const Json& args) {
  std::vector<PriceStatusEntry> out;
  if (!args.contains("statuses") || args["statuses"].is_null()) return out;
  for (const Json& item : arrayArg(args, "statuses")) {
    const auto status = item.is_object() ? item.find("status") : item.end();
    // The type test must stand before the lookup, because get_ref on a value that is not text
    // would raise a JSON error instead of invalidArgument. Only the kinds listed by the db layer
    // get through.
    if (status == item.end() || !status->is_string() ||
        std::find(db::kPriceStatusKinds.begin(), db::kPriceStatusKinds.end(),
                  status->get_ref<const std::string&>()) == db::kPriceStatusKinds.end()) {
      throw invalidArgument("statuses must hold a known status");
    }
    const auto detail = item.find("detail");
    // A detail that is missing or not text is treated as no detail, not as an error. The status
    // itself has no such leniency.
    out.push_back({tickerOf(item, "statuses"), status->get<std::string>(),
                   detail != item.end() && detail->is_string()
                       ? std::optional(detail->get<std::string>())
                       : std::nullopt});
  }
  return out;
}

// {seriesKey "PX:" + ticker, ticker, neededFrom, neededTo, rows [{date, close, currency}], now}
bool storePriceSeriesCommand(db::Database& database, const Json& args) {
  market::NeededSeries series;
  series.seriesKey = stringArg(args, "seriesKey");
  const std::string& ticker = stringArg(args, "ticker");
  // The key and the ticker must agree: "ABC" needs "PX:ABC". Without the test for an empty ticker,
  // a bare "PX:" would pass as a valid pair.
  if (ticker.empty() || series.seriesKey != "PX:" + ticker) {
    throw invalidArgument("Series key does not name the ticker");
  }
  series.role = "portfolio";
  series.neededFrom = dateArg(args, "neededFrom");
  series.neededTo = dateArg(args, "neededTo");
  // The sync row under this key is read before the write, because the storing function receives it
  // as part of the series.
  series.row = market::readSyncRow(database, series.seriesKey);
  std::vector<market::PriceHistoryRow> rows;
  // The rows are all converted before the storing call, so a bad row in the middle throws with
  // nothing written by this command.
  for (const Json& item : arrayArg(args, "rows")) {
    if (!item.is_object()) throw invalidArgument("Argument \"rows\" must hold objects");
    const domain::Money close = moneyArg(item.value("close", Json()), "rows");
    // Each row gets the ticker of the command; a ticker inside the item is not read. The
    // conversion to a number cannot give infinity, because moneyArg has already refused such
    // amounts.
    rows.push_back({ticker, isoDateOf(item, "date", "rows"), close.toNumber(), close.getCurrency(),
                    std::nullopt, std::nullopt});
  }
  return market::storePriceSeries(database, series, rows, epochMsArg(args, "now"));
}

// The entries themselves are not returned, only their count and the warnings. The catalogue
// preview and the real store both answer through this function, so their results have the same
// shape.
Json catalogTabJson(const CatalogTab& tab) {
  return Json{{"count", tab.entries.size()}, {"warnings", tab.warnings}};
}

}  // namespace

// Commands that store something in the database are registered with Access::Write, the others with
// Access::Read. A handler that starts to store data needs its access changed as well.
void registerSourceCommands(CommandTable& table) {
  // Records and their checks.
  table.add("sources.list", Access::Read, [](CommandContext& ctx, const Json&) -> Json {
    return db::listPriceSources(ctx.database());
  });

  table.add("sources.check", Access::Read, [](CommandContext&, const Json& args) -> Json {
    // A form that fails the check is a normal answer with ok false; only a missing input argument
    // is left to requireArg.
    return checkJson(checkPriceSource(requireArg(args, "input")));
  });

  table.add("sources.checkBackup", Access::Read, [](CommandContext&, const Json& args) -> Json {
    return checkJson(checkBackupSources(requireArg(args, "sources")));
  });

  table.add("sources.prepareTest", Access::Read, [](CommandContext&, const Json& args) -> Json {
    return prepareTest(requireArg(args, "input"));
  });

  table.add("sources.needsApiKey", Access::Read, [](CommandContext&, const Json& args) -> Json {
    return needsApiKey(objectArg(args, "source"));
  });

  table.add("sources.isHostNotAllowedMessage", Access::Read,
            [](CommandContext&, const Json& args) -> Json {
              return isHostNotAllowedMessage(stringArg(args, "text"));
            });

  table.add("sources.save", Access::Write, [](CommandContext& ctx, const Json& args) -> Json {
    // The id may be absent on input but is part of the answer, so a caller that sent none learns
    // which record was saved.
    const SaveResult result = saveSource(ctx.database(), ctx.ids(), requireArg(args, "input"),
                                         optionalTextArg(args, "id"), epochMsArg(args, "now"));
    return Json{{"id", result.id}, {"moved", movedJson(result.moved)}};
  });

  table.add("sources.delete", Access::Write, [](CommandContext& ctx, const Json& args) -> Json {
    deleteSource(ctx.database(), stringArg(args, "id"));
    return nullptr;
  });

  table.add("sources.setTypes", Access::Write, [](CommandContext& ctx, const Json& args) -> Json {
    const auto moved = setSourceTypes(ctx.database(), stringArg(args, "id"),
                                      arrayArg(args, "types"), epochMsArg(args, "now"));
    return Json{{"moved", movedJson(moved)}};
  });

  // Requests and bodies.
  table.add("sources.buildRequest", Access::Read, [](CommandContext&, const Json& args) -> Json {
    const Json& source = objectArg(args, "source");
    const SourceRequest request =
        buildSourceRequest(source, {optionalTextArg(args, "sourceTicker"),
                                    optionalTextArg(args, "from"), optionalTextArg(args, "to")});
    // The host is checked on the finished URL, after the template has been filled in, and before
    // the answer is built. The call returns nothing that is used here, so a refusal has to come as
    // an exception.
    checkRequestHost(request.url);
    Json out{{"url", request.url}, {"headers", request.headers}};
    // The secret travels under its own key, and the key is absent when the request has none.
    if (request.secret) out["secret"] = *request.secret;
    return out;
  });

  table.add("sources.hostNotAllowedMessage", Access::Read,
            [](CommandContext&, const Json& args) -> Json {
              return hostNotAllowedMessage(stringArg(args, "host"));
            });

  table.add("sources.maskKey", Access::Read, [](CommandContext&, const Json& args) -> Json {
    return maskSourceKey(stringArg(args, "text"), objectArg(args, "source"));
  });

  table.add("sources.parseBody", Access::Read, [](CommandContext&, const Json& args) -> Json {
    const Json& source = sourceArg(args);
    // Only the JSON value true turns collecting on; 1 or the text "true" does not. Without it the
    // parser gets a null pointer and the answer has no dropped key, which differs from an empty
    // list.
    const bool collect = args.contains("collectDropped") && args["collectDropped"] == Json(true);
    std::vector<DroppedRow> dropped;
    const auto rows =
        parseSourceBody(stringArg(args, "body"), source,
                        {dateArg(args, "today"), optionalTextArg(args, "sourceTicker"),
                         collect ? &dropped : nullptr});
    Json out{{"rows", priceRowsJson(rows)}};
    if (collect) out["dropped"] = droppedJson(dropped);
    return out;
  });

  table.add("sources.tickerStatuses", Access::Read, [](CommandContext&, const Json& args) -> Json {
    const Json& source = sourceArg(args);
    const std::string& body = stringArg(args, "body");
    const std::string today = dateArg(args, "today");
    // One list is shared by the calls for the different tickers, so dropped rows are reported for
    // the document as a whole and not under a ticker.
    std::vector<DroppedRow> dropped;
    Json statuses = Json::array();
    // The body is read once, on the first ticker: without tickers it is not read at all.
    std::optional<DocumentRows> rows;
    for (const Json& ticker : arrayArg(args, "tickers")) {
      if (!ticker.is_string()) throw invalidArgument("Argument \"tickers\" must hold texts");
      // The type test above comes first, so a list that begins with something other than text
      // fails before the body is read. Later passes reuse the rows built here.
      if (!rows) rows.emplace(body, source, today);
      const TickerStatus status = rows->statusOf(ticker.get_ref<const std::string&>(), dropped);
      statuses.push_back({{"ticker", ticker},
                          {"status", status.status},
                          {"detail", status.detail ? Json(*status.detail) : Json(nullptr)},
                          {"rows", priceRowsJson(status.rows)}});
    }
    return Json{{"statuses", std::move(statuses)}, {"dropped", droppedJson(dropped)}};
  });

  table.add(
      "sources.claimedAssets", Access::Read, [](CommandContext& ctx, const Json& args) -> Json {
        Json out = Json::array();
        for (const ClaimedAsset& asset : claimedAssets(ctx.database(), objectArg(args, "source"))) {
          out.push_back({{"ticker", asset.ticker}, {"sourceTicker", asset.sourceTicker}});
        }
        return out;
      });

  table.add("sources.setDocumentHost", Access::Read, [](CommandContext&, const Json& args) -> Json {
    // A false result means that the text was not accepted as a host name, and it becomes an
    // invalidArgument error here.
    if (!setDocumentHost(stringArg(args, "host"))) {
      throw invalidArgument("Argument \"host\" must be a host name");
    }
    return nullptr;
  });

  table.add("sources.shape", Access::Read, [](CommandContext&, const Json& args) -> Json {
    const Json& source = objectArg(args, "source");
    return Json{{"wholeDocument", isWholeDocumentSource(source)},
                {"ranged", isRangedSource(source)}};
  });

  table.add("sources.countSheetRows", Access::Read, [](CommandContext&, const Json& args) -> Json {
    // Takes a bare mapping instead of a whole source, the same way inspectPrices counts with the
    // mapping it has built.
    const SheetRowCount count = countSheetRows(stringArg(args, "body"), objectArg(args, "mapping"));
    return Json{{"active", count.active}, {"inactive", count.inactive}};
  });

  table.add("sources.detectSeparator", Access::Read, [](CommandContext&, const Json& args) -> Json {
    // The answer is null when no separator could be detected, so the caller has to choose one.
    return separatorJson(detectSourceSeparator(stringArg(args, "body"), sourceArg(args)));
  });

  // What a read of a source stores.
  table.add("sources.persistCurrent", Access::Write,
            [](CommandContext& ctx, const Json& args) -> Json {
              // C++ does not fix the order in which these arguments are evaluated, so with several
              // bad ones it is open which error is reported. They are all evaluated before the
              // call, so a bad argument stores nothing.
              persistCurrent(ctx.database(), stringArg(args, "sourceId"),
                             currentPricesArg(args, "prices"), historyArg(args),
                             currentPricesArg(args, "benchmarks"), statusesArg(args),
                             epochMsArg(args, "now"), dateArg(args, "lastCompleteDay"));
              return nullptr;
            });

  table.add("sources.priceStatuses", Access::Read,
            [](CommandContext& ctx, const Json& args) -> Json {
              Json out = Json::array();
              for (const db::PriceStatusRow& row :
                   db::priceStatusesOfSource(ctx.database(), stringArg(args, "id"))) {
                out.push_back({{"ticker", row.ticker},
                               {"status", row.status},
                               {"detail", row.detail ? Json(*row.detail) : Json(nullptr)},
                               {"checkedAt", row.checkedAt}});
              }
              return out;
            });

  table.add("sources.recordAttempt", Access::Write,
            [](CommandContext& ctx, const Json& args) -> Json {
              std::vector<std::string> tickers;
              // An absent list means no tickers, but a null one still goes to arrayArg. For
              // activeRows below, null and absent are the same.
              if (args.contains("tickers")) {
                for (const Json& ticker : arrayArg(args, "tickers")) {
                  if (!ticker.is_string()) {
                    throw invalidArgument("Argument \"tickers\" must hold texts");
                  }
                  tickers.push_back(ticker.get<std::string>());
                }
              }
              std::optional<std::int64_t> activeRows;
              if (args.contains("activeRows") && !args["activeRows"].is_null()) {
                activeRows = integerArg(args, "activeRows");
              }
              // The answer carries the text that recordAttempt returned, not the error that was
              // passed in. Null means that it returned none.
              const auto stored = recordAttempt(ctx.database(), stringArg(args, "sourceId"),
                                                optionalTextArg(args, "error"), activeRows, tickers,
                                                epochMsArg(args, "now"));
              return Json{{"lastError", stored ? Json(*stored) : Json(nullptr)}};
            });

  // The own-source half of the history sync.
  table.add("sources.storePriceSeries", Access::Write,
            [](CommandContext& ctx, const Json& args) -> Json {
              // The flag is passed on as the storing function gives it, so false is a normal
              // answer while bad arguments throw.
              return Json{{"stored", storePriceSeriesCommand(ctx.database(), args)}};
            });

  table.add("sources.historyTabs", Access::Read, [](CommandContext&, const Json& args) -> Json {
    const Json& source = objectArg(args, "source");
    Json tabs = Json::array();
    for (const HistoryTabRef& tab : sheetHistoryTabs(source)) {
      tabs.push_back({{"role", tab.role}, {"gid", tab.gid}, {"url", tab.url}});
    }
    // The tabs are listed whether or not a read is due, so the caller has to look at due before
    // fetching them.
    return Json{{"due", sheetHistoryDue(source, epochMsArg(args, "now"))},
                {"tabs", std::move(tabs)}};
  });

  table.add(
      "sources.storeSheetHistory", Access::Write,
      [](CommandContext& ctx, const Json& args) -> Json {
        std::vector<FetchedTab> tabs;
        // The tabs are all converted before the store starts, so one misshapen tab means that none
        // of them is stored.
        for (const Json& item : arrayArg(args, "tabs")) {
          if (!item.is_object()) throw invalidArgument("Argument \"tabs\" must hold objects");
          tabs.push_back(
              {stringArg(item, "role"), stringArg(item, "gid"), stringArg(item, "text")});
        }
        const SheetHistoryResult result =
            storeSheetHistory(ctx.database(), stringArg(args, "id"), tabs, epochMsArg(args, "now"));
        return Json{
            {"rows", result.rows}, {"rejected", result.rejected}, {"skipped", result.skipped}};
      });

  table.add("sources.markHistoryRead", Access::Write,
            [](CommandContext& ctx, const Json& args) -> Json {
              markSheetHistoryRead(ctx.database(), stringArg(args, "id"), epochMsArg(args, "now"));
              return nullptr;
            });

  // The spreadsheet template.
  table.add("sheets.parsePublishedLink", Access::Read,
            [](CommandContext&, const Json& args) -> Json {
              return Json{{"key", parsePublishedLink(stringArg(args, "link"))}};
            });

  table.add("sheets.csvUrl", Access::Read, [](CommandContext&, const Json& args) -> Json {
    const std::string& key = stringArg(args, "key");
    // An absent or null gid is passed on as empty text, because the function takes a plain string.
    return sheetCsvUrl(key, optionalTextArg(args, "gid").value_or(""));
  });

  table.add("sheets.parseIndex", Access::Read, [](CommandContext&, const Json& args) -> Json {
    Json out = Json::object();
    // A text that cannot be read as an index throws here, whereas sheets.inspectIndex turns the
    // same CoreError into an answer with ok false.
    for (const auto& [role, gid] : parseSheetIndex(stringArg(args, "text"))) out[role] = gid;
    return out;
  });

  table.add("sheets.parseHistoryTab", Access::Read, [](CommandContext&, const Json& args) -> Json {
    const HistoryTab tab = parseHistoryTab(stringArg(args, "text"), stringArg(args, "role"),
                                           optionalTextArg(args, "gid").value_or(""),
                                           separatorArg(args, "decimalSeparator"));
    Json rows = Json::array();
    for (const HistoryRow& row : tab.rows) {
      // Prices leave as decimal text, because a JSON number would pass through a double and could
      // change digits. Currency, low and high are left out when the row has none.
      Json item{{"ticker", row.ticker}, {"date", row.date}, {"close", row.close.toString()}};
      if (row.currency) item["currency"] = *row.currency;
      if (row.low) item["low"] = row.low->toString();
      if (row.high) item["high"] = row.high->toString();
      rows.push_back(std::move(item));
    }
    Json rejected = Json::array();
    // Rejected lines are returned beside the good rows, so a tab can be used in part and the user
    // can still be shown which lines failed and why.
    for (const RejectedRow& row : tab.rejected) {
      rejected.push_back({{"line", row.line}, {"reason", row.reason}});
    }
    return Json{{"rows", std::move(rows)}, {"rejected", std::move(rejected)}};
  });

  table.add("sheets.inspectIndex", Access::Read, [](CommandContext&, const Json& args) -> Json {
    return inspectIndex(stringArg(args, "text"));
  });

  table.add("sheets.inspectPrices", Access::Read,
            [](CommandContext&, const Json& args) -> Json { return inspectPrices(args); });

  table.add("sheets.inspectCatalog", Access::Read, [](CommandContext&, const Json& args) -> Json {
    // The columns are wrapped under "catalogColumns", the key a source mapping uses, so that
    // unsaved column names can go through the same header lookup.
    const Json headers = catalogHeaders(Json{{"catalogColumns", objectArg(args, "columns")}});
    return catalogTabJson(parseCatalogTab(stringArg(args, "text"), headers,
                                          optionalTextArg(args, "gid").value_or("")));
  });

  // The instrument catalogue.
  table.add("catalog.tab", Access::Read, [](CommandContext& ctx, const Json& args) -> Json {
    // The source is read from the database by its id, unlike in sources.historyTabs, where the
    // caller passes it in. Edits that have not been saved therefore have no effect here.
    const CatalogTabRef tab = catalogTabOf(requireSource(ctx.database(), stringArg(args, "id")));
    return Json{{"url", tab.url}, {"gid", tab.gid}};
  });

  table.add("catalog.store", Access::Write, [](CommandContext& ctx, const Json& args) -> Json {
    return catalogTabJson(storeCatalog(ctx.database(), stringArg(args, "id"),
                                       stringArg(args, "text"), epochMsArg(args, "now")));
  });

  table.add("catalog.search", Access::Read, [](CommandContext& ctx, const Json& args) -> Json {
    return searchCatalogEntries(ctx.database(), stringArg(args, "query"));
  });

  table.add("catalog.counts", Access::Read, [](CommandContext& ctx, const Json&) -> Json {
    Json out = Json::object();
    for (const db::CatalogCount& count : db::catalogCounts(ctx.database())) {
      // The result is keyed by source id for direct lookup. A source for which catalogCounts gives
      // no row has no key at all, rather than a zero count, and refreshedAt may be null even when
      // a count is there.
      out[count.sourceId] =
          Json{{"count", count.count},
               {"refreshedAt", count.refreshedAt ? Json(*count.refreshedAt) : Json(nullptr)}};
    }
    return out;
  });
}

}  // namespace kwintar::seam

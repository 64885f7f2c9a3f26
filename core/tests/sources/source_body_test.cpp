// Source requests and body parsing: placeholders, JSON paths, CSV and sheet bodies,
// normalisation, per-ticker statuses, the active-row limit and separator detection.
#include "sources/source_body.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sources/json_path.h"
#include "sources/source_errors.h"
#include "sources/source_record.h"
#include "sources/sources_test_support.h"
#include "test_support.h"

namespace kwintar::sources {
namespace {

using testing::errorOf;
using testing::jsonForm;
using testing::sheetForm;
using testing::sourceFixture;

// A checked form in stored form, as the client holds a source.
Json stored(Json form) {
  // The source is built from the checked data, not from the raw form, so the tests below read
  // bodies with the same values a saved source would have. The form must pass the check.
  const SourceCheck check = checkPriceSource(form);
  // EXPECT is used because ASSERT cannot return from a function with a result. After a failure
  // here the rest of the test runs on unusable data.
  EXPECT_TRUE(check.ok) << check.firstMessage();
  Json source = check.data;
  source["mapping"] = storedMapping(check.data);
  source["id"] = "src1";
  return source;
}

std::vector<std::string> rowsText(const std::vector<PriceRow>& rows) {
  std::vector<std::string> out;
  // A row without a ticker shows as "-". The currency is part of the price text, as in "12.5 GBP".
  for (const PriceRow& row : rows) {
    out.push_back(row.ticker.value_or("-") + " " + row.date + " " + row.price.toString());
  }
  return out;
}

// This day is passed to each parse in place of the clock. Rows dated after it are skipped, and a
// row without a date takes it.
const char* kToday = "2026-12-16";

TEST(SourceRequest, PlaceholdersKeyAndSecret) {
  const Json source = stored(jsonForm());
  // Values are percent-encoded when they go into the address: "BRK B" becomes BRK%20B. The header
  // gets the key as typed, since header values are not encoded that way.
  const SourceRequest request = buildSourceRequest(source, {"BRK B", "2026-12-06", "2026-12-16"});
  EXPECT_EQ(request.url,
            "https://docs.google.com/q/BRK%20B?from=2026-12-06&to=2026-12-16&key=tajny%20klucz");
  EXPECT_EQ(request.headers, Json({{"Authorization", "Bearer tajny klucz"}}));
  // The secret is the key as it stands in the address, encoded, so that it can be found in the
  // text of the request.
  EXPECT_EQ(request.secret, "tajny%20klucz");

  // Without {KEY} in the address there is no secret to report. The dates are left empty too, which
  // is accepted because this template does not use them.
  Json headerOnly = source;
  headerOnly["urlTemplate"] = "https://docs.google.com/q/{TICKER}";
  EXPECT_FALSE(buildSourceRequest(headerOnly, {"A", {}, {}}).secret);

  EXPECT_EQ(errorOf([&] {
              buildSourceRequest(source, {{}, "2026-12-06", "2026-12-16"});
            })["message"],
            "Template needs {TICKER} but no ticker was given");
  // A date has to be in ISO form already; 6.12.2026 is refused and not converted.
  EXPECT_EQ(errorOf([&] {
              buildSourceRequest(source, {"A", "6.12.2026", "2026-12-16"});
            })["message"],
            "Template needs {FROM} as YYYY-MM-DD");
  // The dates are missing here as well, but the missing key is what gets reported. It is the one
  // the user can put right.
  Json noKey = source;
  noKey["apiKey"] = nullptr;
  EXPECT_EQ(errorOf([&] {
              buildSourceRequest(noKey, {"A", {}, {}});
            })["message"],
            "Adres używa {KEY}, ale klucz API nie jest wpisany");
}

TEST(SourceRequest, HostCheckBeforeEveryRequestAndKeyMasking) {
  EXPECT_NO_THROW(checkRequestHost("https://docs.google.com/spreadsheets/d/e/K/pub?output=csv"));
  // A port makes it another host. The detail and the message keep the port, so the reader sees why
  // an address on docs.google.com was refused.
  const Json port = errorOf([] { checkRequestHost("https://docs.google.com:8443/x"); });
  EXPECT_EQ(port["detail"], Json({{"kind", "HostNotAllowed"}, {"host", "docs.google.com:8443"}}));
  EXPECT_EQ(port["message"],
            "Host docs.google.com:8443 nie jest dozwolony — Kwintar pobiera ceny tylko z arkusza "
            "Google (docs.google.com)");
  // A caller left with just the text of an error can still tell this refusal from an ordinary
  // failure such as HTTP 404.
  EXPECT_TRUE(isHostNotAllowedMessage(port["message"].get<std::string>()));
  EXPECT_FALSE(isHostNotAllowedMessage("HTTP 404"));
  EXPECT_EQ(errorOf([] { checkRequestHost("https://prices.example.test/x"); })["detail"]["host"],
            "prices.example.test");

  const Json source = stored(jsonForm());
  EXPECT_EQ(maskSourceKey("GET ...key=tajny%20klucz failed; tajny klucz", source),
            "GET ...key=*** failed; ***");
}

// A browser escapes an apostrophe in the query of an https address: the address and its secret
// carry the key in that form already, so that the request log finds what is sent.
TEST(SourceRequest, KeyWithAnApostropheIsTheSecretAsSent) {
  const Json args = Json::parse(sourceFixture("request-apostrophe-key.json"));
  const SourceRequest request =
      buildSourceRequest(args["source"], {args["sourceTicker"].get<std::string>(), {}, {}});
  EXPECT_EQ(request.url, "https://docs.google.com/q/CDR?key=s3cr%27et-KEY");
  EXPECT_EQ(request.secret, "s3cr%27et-KEY");
  // Both the typed and the escaped form of the key are masked.
  EXPECT_EQ(maskSourceKey("s3cr'et-KEY | s3cr%27et-KEY", args["source"]), "*** | ***");

  // Of the signs in this key the apostrophe and the space are escaped, to %27 and %20. The signs
  // !(*)~ stay as they are, so escaping them too would give a secret that does not match the
  // address sent.
  Json key = args["source"];
  key["apiKey"] = "a'b c!(*)~";
  EXPECT_EQ(buildSourceRequest(key, {"X", {}, {}}).secret, "a%27b%20c!(*)~");
}

TEST(JsonPath, SubsetAndEvaluation) {
  // Names may start with $ and contain a hyphen, and a quoted name may hold spaces and an escaped
  // quote. The doubled backslash is C++ escaping; the path itself has one.
  for (const char* path : {"$", "$.a.b", "$['a b']['it\\'s']", "$[0]", "$[*].x", "$.$ref-1"}) {
    EXPECT_TRUE(isValidJsonPath(path)) << path;
  }
  // Recursive descent, names starting with a digit, bare names in brackets, negative indexes and
  // unclosed brackets are outside the subset. So is an empty path.
  for (const char* path : {"", "a", "$..a", "$.1a", "$[a]", "$['a'", "$[-1]", "$.a[*"}) {
    EXPECT_FALSE(isValidJsonPath(path)) << path;
  }
  const Json body = Json::parse(R"({"a": [{"x": 1}, {"x": 2}], "o": {"p": 3, "q": 4}})");
  // A wildcard gives one result per element, here the two x values.
  EXPECT_EQ(evaluateJsonPath(body, "$.a[*].x").size(), 2u);
  EXPECT_EQ(*evaluateJsonPath(body, "$['a'][1].x").front(), 2);
  // On an object the wildcard goes over the values, 3 and 4.
  EXPECT_EQ(evaluateJsonPath(body, "$.o[*]").size(), 2u);
  // An index past the end finds nothing and raises no error. This one does not fit in 32 bits
  // either, so a narrow integer could wrap round to a real element.
  EXPECT_TRUE(evaluateJsonPath(body, "$.a[9999999999]").empty());
  // A path outside the subset throws, which keeps it apart from a valid path that matches nothing.
  EXPECT_EQ(errorOf([&] { evaluateJsonPath(body, "$..x"); })["message"], "Unsupported path: $..x");
}

TEST(JsonBody, RowsPricesAndNormalisation) {
  Json form = jsonForm();
  // The address has no {TICKER}: one body serves many tickers, so the mapping has to say where
  // each row's ticker and currency are found.
  form["urlTemplate"] = "https://docs.google.com/all?k={KEY}";
  form["mapping"]["tickerPath"] = "$.symbol";
  form["mapping"]["currencyPath"] = "$.ccy";
  form["decimalSeparator"] = ",";
  const Json source = stored(form);
  const std::string body = sourceFixture("prices.json");

  // Passing a list changes how bad rows are treated: they are collected here and the good rows are
  // still returned.
  std::vector<DroppedRow> dropped;
  const auto rows = parseSourceBody(body, source, {kToday, std::nullopt, &dropped});
  // 44.21 read as a number whatever the separator; 1250 GBp is 12.5 GBP; tomorrow and null skipped.
  EXPECT_EQ(rowsText(rows),
            (std::vector<std::string>{"CDR 2026-12-15 44.21 PLN", "VUSA 2026-12-16 12.5 GBP",
                                      "cdr 2026-12-16 44.5 PLN"}));
  ASSERT_EQ(dropped.size(), 1u);
  EXPECT_EQ(dropped[0].ticker, "BAD");
  EXPECT_EQ(dropped[0].row, 4);
  EXPECT_EQ(dropped[0].reason, "Cena nie jest liczbą w wierszu 4: „n/a”");

  // The same path written with [*] gives the same rows; one ticker case-insensitively.
  Json starred = source;
  starred["mapping"]["rowsPath"] = "$.data.quotes[*]";
  // No list is passed, yet the row of BAD does not fail this read, because it belongs to another
  // ticker. Asking for CDR returns the cdr row too, each in its own spelling.
  EXPECT_EQ(rowsText(parseSourceBody(body, starred, {kToday, "CDR", nullptr})),
            (std::vector<std::string>{"CDR 2026-12-15 44.21 PLN", "cdr 2026-12-16 44.5 PLN"}));
  // Without a dropped list the bad row fails the whole read.
  EXPECT_EQ(errorOf([&] {
              parseSourceBody(body, source, {kToday, std::nullopt, nullptr});
            })["detail"],
            Json({{"kind", "BadNumber"}, {"row", 4}, {"value", "n/a"}}));

  // A path that matches nothing is an error naming that path, not an empty list of rows. The user
  // can then see which field of the form is wrong.
  Json empty = source;
  empty["mapping"]["rowsPath"] = "$.data.none";
  EXPECT_EQ(errorOf([&] {
              parseSourceBody(body, empty, {kToday, {}, nullptr});
            })["message"],
            "Nie znaleziono ścieżki $.data.none w odpowiedzi");
  // An array that is there but empty is reported in the same way as a missing path.
  EXPECT_EQ(errorOf([&] {
              parseSourceBody(R"({"data":{"quotes":[]}})", source, {kToday, {}, nullptr});
            })["detail"]["kind"],
            "PathNotFound");
  // When the price path matches nothing, the path is blamed and not a number in some row.
  Json noPrice = source;
  noPrice["mapping"]["pricePath"] = "$.last";
  EXPECT_EQ(errorOf([&] {
              parseSourceBody(body, noPrice, {kToday, {}, nullptr});
            })["message"],
            "Nie znaleziono ścieżki $.last w odpowiedzi");
  EXPECT_EQ(errorOf([&] {
              parseSourceBody("<html>", source, {kToday, {}, nullptr});
            })["message"],
            "Nieprawidłowa odpowiedź: odpowiedź nie jest poprawnym JSON-em");
  // A number beyond a double is not read as infinity: the body is refused whole.
  EXPECT_EQ(errorOf([&] {
              parseSourceBody(R"({"data":{"quotes":[{"close":1e400,"day":"2026-12-16"}]}})", source,
                              {kToday, {}, nullptr});
            })["detail"]["kind"],
            "BadResponse");
  // A mapping without its rows path did not come from a checked form. That is the caller's
  // mistake, so the error is an invalid argument and not a bad response.
  Json broken = source;
  broken["mapping"].erase("rowsPath");
  EXPECT_EQ(errorOf([&] {
              parseSourceBody(body, broken, {kToday, {}, nullptr});
            })["name"],
            "InvalidArgumentError");
  // Nesting of 5000 levels is turned into an ordinary bad response. Handling it by plain recursion
  // could use up the stack.
  const std::string deep = std::string(5000, '[') + std::string(5000, ']');
  EXPECT_EQ(errorOf([&] {
              parseSourceBody(deep, source, {kToday, {}, nullptr});
            })["detail"]["kind"],
            "BadResponse");
}

TEST(JsonBody, FactorAndFixedCurrencyMatchMinorUnits) {
  Json form = jsonForm();
  form["currency"] = "GBP";
  // The factor multiplies the price as read: 1250 times 0.01 is 12.5, the same value that the GBp
  // currency code gives without a factor.
  form["factor"] = "0.01";
  const Json source = stored(form);
  const auto rows = parseSourceBody(R"({"data":{"quotes":[{"day":"2026-12-16","close":1250}]}})",
                                    source, {kToday, "VUSA", nullptr});
  // The mapping has no ticker path, so the row carries no ticker and the "-" shows it. Asking for
  // VUSA does not filter it out.
  EXPECT_EQ(rowsText(rows), std::vector<std::string>{"- 2026-12-16 12.5 GBP"});
}

TEST(CsvBody, ColumnsDelimiterAndErrors) {
  Json form = jsonForm();
  form["kind"] = "csv";
  form["urlTemplate"] = "https://docs.google.com/all.csv";
  form["headers"] = nullptr;
  form["apiKey"] = nullptr;
  // The price column is written with spaces and in capitals, and the reads below still find it.
  form["mapping"] = {
      {"priceColumn", " CLOSE "}, {"dateColumn", "Date"}, {"tickerColumn", "symbol"}};
  form["decimalSeparator"] = ",";
  const Json source = stored(form);
  const std::string body = sourceFixture("prices.csv");
  // The ticker is asked for in lower case and matched without regard to case; the rows keep the
  // spelling of the file.
  EXPECT_EQ(rowsText(parseSourceBody(body, source, {kToday, "etfw", nullptr})),
            (std::vector<std::string>{"ETFW 2026-12-14 12.5 PLN", "ETFW 2026-12-15 12.75 PLN"}));
  EXPECT_EQ(detectSourceSeparator(body, source), ',');

  Json missing = source;
  missing["mapping"]["dateColumn"] = "Dzień";
  EXPECT_EQ(errorOf([&] {
              parseSourceBody(body, missing, {kToday, {}, nullptr});
            })["message"],
            "Nie znaleziono kolumny „Dzień” w nagłówku");
  // Blank lines alone count as an empty file, which is reported before any column is looked for.
  EXPECT_EQ(errorOf([&] {
              parseSourceBody("\n\n", source, {kToday, {}, nullptr});
            })["message"],
            "Nieprawidłowa odpowiedź: pusty plik CSV");
  // In a plain CSV read a ticker without rows is an error. The sheet statuses further down report
  // the same situation as not-in-sheet.
  EXPECT_EQ(errorOf([&] {
              parseSourceBody(body, source, {kToday, "XYZ", nullptr});
            })["message"],
            "Brak wierszy dla tickera XYZ");
}

TEST(CsvBody, RowProblemsWithTheirMessages) {
  Json form = jsonForm();
  form["kind"] = "csv";
  form["urlTemplate"] = "https://docs.google.com/all.csv";
  form["headers"] = nullptr;
  form["apiKey"] = nullptr;
  // With the fixed currency removed, the currency can come from the Waluta column alone. An empty
  // cell there then has nothing to fall back on.
  form.erase("currency");
  form["mapping"] = {{"priceColumn", "Cena"},
                     {"dateColumn", "Data"},
                     {"tickerColumn", "Ticker"},
                     {"currencyColumn", "Waluta"},
                     {"delimiter", ","}};
  const Json source = stored(form);
  struct Case {
    const char* row;
    const char* message;
    const char* value;
  };
  // The messages say row 2 because the header is row 1. Text after the digits, as in 12abc, makes
  // the whole cell unreadable; it is not cut down to 12. A missing currency has an empty value,
  // while a malformed one is quoted.
  const std::vector<Case> cases = {
      {"A,2026-13-01,1,PLN", "Nieczytelna data w wierszu 2: „2026-13-01”", "2026-13-01"},
      {"A,2026-12-01,12abc,PLN", "Cena nie jest liczbą w wierszu 2: „12abc”", "12abc"},
      {"A,2026-12-01,1,", "Nieprawidłowa odpowiedź: brak waluty w wierszu 2", ""},
      {"A,2026-12-01,1,zł", "Nieprawidłowa odpowiedź: nieprawidłowa waluta w wierszu 2: „zł”",
       "zł"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    // The tested row is followed by a good row for B, whose empty date becomes today. It shows
    // whether one bad row takes the others down with it.
    const std::string body = std::string("Ticker,Data,Cena,Waluta\n") + c.row + "\nB,,2,EUR\n";
    EXPECT_EQ(errorOf([&] {
                parseSourceBody(body, source, {kToday, {}, nullptr});
              })["message"],
              c.message);
    // The same body is read again with a list: B now gets through, and the reason in the list is
    // word for word the message thrown above.
    std::vector<DroppedRow> dropped;
    EXPECT_EQ(rowsText(parseSourceBody(body, source, {kToday, {}, &dropped})),
              std::vector<std::string>{"B 2026-12-16 2 EUR"});
    ASSERT_EQ(dropped.size(), 1u);
    EXPECT_EQ(dropped[0].reason, c.message);
    EXPECT_EQ(dropped[0].value, c.value);
  }
}

TEST(SheetBody, StatusesOfEachTickerInOneBody) {
  const Json source = stored(sheetForm());
  const std::string body = sourceFixture("ceny.csv");
  struct Case {
    const char* ticker;
    const char* status;
    std::optional<std::string> detail;
    std::vector<std::string> rows;
  };
  // Rows are present with ok alone. IUSQ is switched off and NEXT is dated ahead, and both end as
  // inactive-row. SPL and PKO have cells that are not prices, and the detail gives the line and
  // the cell. A loading text gets its own status, as it is likely to turn into a price later.
  const std::vector<Case> cases = {
      {"cdr", "ok", std::nullopt, {"CDR 2026-12-16 124 PLN"}},      // the later row of the day wins
      {"VWCE", "ok", std::nullopt, {"VWCE 2026-12-16 110.2 EUR"}},  // no date: today
      {"VUSA", "ok", std::nullopt, {"VUSA 2026-12-15 81.235 GBP"}},
      {"IUSQ", "inactive-row", std::nullopt, {}},
      {"NEXT", "inactive-row", std::nullopt, {}},  // dated tomorrow: skipped
      {"SPL", "unreadable", "wiersz 6: #N/A", {}},
      {"PKO", "sheet-loading", "wiersz 7: Ładuję…", {}},
      {"MSFT", "not-in-sheet", std::nullopt, {}},
  };
  // Each ticker read on its own, and all of them from one reading of the body.
  std::vector<DroppedRow> dropped;
  // The two ways of reading append to separate lists, so that their totals can be compared below.
  std::vector<DroppedRow> droppedOnce;
  // The body is parsed once here and then asked about ticker after ticker, which saves a full
  // parse for each of them.
  const DocumentRows once(body, source, kToday);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ticker);
    // Both ways have to give the same status, detail and rows for the same ticker.
    for (const TickerStatus& status : {tickerPriceStatus(body, source, kToday, c.ticker, dropped),
                                       once.statusOf(c.ticker, droppedOnce)}) {
      EXPECT_EQ(status.status, c.status);
      EXPECT_EQ(status.detail, c.detail);
      EXPECT_EQ(rowsText(status.rows), c.rows);
    }
  }
  // The list grows across the eight calls, and just the SPL and PKO cells end up in it. Reading
  // another ticker therefore does not add their rows again.
  EXPECT_EQ(dropped.size(), 2u);
  EXPECT_EQ(droppedOnce.size(), 2u);

  // The count looks at whether rows are switched on, not at whether their prices can be read, so
  // unreadable and future rows are among the seven.
  const SheetRowCount count = countSheetRows(body, source["mapping"]);
  EXPECT_EQ(count.active, 7);
  EXPECT_EQ(count.inactive, std::vector<std::string>{"IUSQ"});
  EXPECT_EQ(detectSourceSeparator(body, source), ',');

  // A per-ticker read without a dropped list names the cell that blocked the price.
  EXPECT_EQ(errorOf([&] {
              parseSourceBody(body, source, {kToday, "SPL", nullptr});
            })["message"],
            "Cena nie jest liczbą w wierszu 6: „#N/A”");
  // With a list the bad cell is first set aside, and the read then fails because SPL has no price
  // left. The message changes to say so but still names row 6 and its content.
  std::vector<DroppedRow> own;
  EXPECT_EQ(errorOf([&] {
              parseSourceBody(body, source, {kToday, "SPL", &own});
            })["message"],
            "Brak ceny dla tickera SPL: wiersz 6 zawiera „#N/A”");
}

// 500 tickers of a 500-row prices tab, all read from one reading of the body. The mapping names
// no decimal separator, so each "12,5" is a cell that blocks its ticker's price.
TEST(SheetBody, StatusesOfFiveHundredTickers) {
  auto core = testing::makeCore();
  // This goes through the core's call with JSON text in and out, so the handling of arguments and
  // results is covered too.
  const Json response =
      Json::parse(core->call("sources.tickerStatuses", sourceFixture("statuses-500-tickers.json")));
  // A failure prints the first 400 characters, since a response for 500 tickers would flood the
  // log.
  ASSERT_TRUE(response["ok"].get<bool>()) << response.dump().substr(0, 400);
  const Json& statuses = response["result"]["statuses"];
  ASSERT_EQ(statuses.size(), 500u);
  for (std::size_t i = 0; i < statuses.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(statuses[i]["ticker"], "T" + std::to_string(i));
    EXPECT_EQ(statuses[i]["status"], "unreadable");
    EXPECT_EQ(statuses[i]["detail"], "wiersz " + std::to_string(i + 3) + ": 12,5");
  }
  EXPECT_EQ(response["result"]["dropped"].size(), 500u);

  // With the separator the same body gives every ticker its price.
  Json args = Json::parse(sourceFixture("statuses-500-tickers.json"));
  // The separator is the one thing changed. With it "12,5" reads as 12.5, which shows that the
  // cells were blocked for lack of a separator and nothing else.
  args["source"]["mapping"]["decimalSeparator"] = ",";
  const Json priced = Json::parse(core->call("sources.tickerStatuses", args.dump()));
  ASSERT_TRUE(priced["ok"].get<bool>()) << priced.dump().substr(0, 400);
  for (const Json& status : priced["result"]["statuses"]) {
    SCOPED_TRACE(status["ticker"].get<std::string>());
    EXPECT_EQ(status["status"], "ok");
    const Json row = {{"date", "2026-12-16"},
                      {"price", {{"amount", "12.5"}, {"currency", "PLN"}}},
                      {"ticker", status["ticker"]}};
    EXPECT_EQ(status["rows"], Json::array({row}));
  }
}

// Builds a prices tab with the given number of active rows and one more, OFF, whose price is
// empty. That last row must not count as active.
std::string pricesTab(int activeRows) {
  std::string text = "#kwintar:ceny:v1\nTicker,Cena,Waluta\n";
  for (int i = 0; i < activeRows; ++i) text += "T" + std::to_string(i) + ",1,PLN\n";
  return text + "OFF,,PLN\n";
}

TEST(SheetBody, ActiveRowLimitAndMarker) {
  const Json source = stored(sheetForm());
  Json mapping = source["mapping"];
  // The generated tab has no date column, so the mapping must not name one.
  mapping.erase("dateColumn");
  // Exactly 500 active rows pass, although the tab has 501 data rows with OFF among them.
  EXPECT_EQ(countSheetRows(pricesTab(500), mapping).active, 500);
  // One active row more and the count throws. The rows are not cut to the limit, which would drop
  // prices without a word.
  const Json error = errorOf([&] { countSheetRows(pricesTab(501), mapping); });
  EXPECT_EQ(error["detail"],
            Json({{"kind", "TooManyActiveRows"}, {"active", 501}, {"limit", 500}}));
  EXPECT_EQ(error["message"],
            "Arkusz ma 501 aktywnych wierszy cen (limit 500) — wyłącz część w kolumnie Aktywny lub "
            "w zakładce grupy");
  // Without its marker the text is refused before any price is read, although its columns look
  // like those of a prices tab. The 0 in the message is the gid of the source.
  EXPECT_EQ(errorOf([&] {
              parseSourceBody("Ticker,Cena\nA,1\n", source, {kToday, {}, nullptr});
            })["message"],
            "zakładka 0 nie jest ceny (brak znacznika #kwintar:ceny:v1 w A1)");
}

TEST(LoadingText, WordsDotsAndEllipsis) {
  // Case is ignored for Polish letters too, so ŁADUJĘ matches. The word may be followed by up to
  // three dots or by one ellipsis, with spaces around them.
  for (const char* text : {"Loading...", "ładuję", " ŁADUJĘ… ", "loading .", "Loading.."}) {
    EXPECT_TRUE(isLoadingText(text)) << text;
  }
  // Four dots, or an ellipsis with a dot after it, are too many. The whole cell has to match, so
  // loadingx fails, and an empty cell is not taken as loading.
  for (const char* text : {"Loading....", "loadingx", "#N/A", "", "ładuję…."}) {
    EXPECT_FALSE(isLoadingText(text)) << text;
  }
}

}  // namespace
}  // namespace kwintar::sources

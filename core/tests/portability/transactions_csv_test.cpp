// The transactions CSV through the seam: the export's cells, a round trip through an empty
// database, the line checks with their numbers, quick-start prices and the import modes.
#include <gtest/gtest.h>

#include <string>

#include "portfolio_fixture.h"

namespace kwintar {
namespace {

using testing::call;
using testing::fixtureText;
using testing::kDay;
using testing::kJune15;
using testing::ok;

// The UTF-8 byte-order mark. The export has to start with it, while the reader accepts text with
// or without it: some tests below put it before the header and others leave it out.
constexpr const char* kBom = "\xEF\xBB\xBF";
// The tests fill these twelve columns by position and may stop early, in which case the cells
// after the last one given count as missing. A header with just a ticker and a quantity column is
// read as a quick start instead.
constexpr const char* kHeader =
    "Data;Ticker;Nazwa;Kategoria;Typ;Ilość;Cena;Waluta;Kurs_NBP;Prowizja;Subportfel;Wartość_PLN";

// Text goes through transactionsCsv.parse, which answers with rows and line errors, and those rows
// are handed unchanged to transactionsCsv.import together with a mode. The row fields are
// therefore a contract between the two commands: a field renamed or reformatted in one has to
// change in the other.
class TransactionsCsv : public testing::PortfolioFixture {
 protected:
  // The clock is pinned to kJune15 because quick-start rows take their date from it. Prices and
  // rates default to empty objects, which is enough for files that carry their own.
  Json parse(const std::string& text, const Json& prices = Json::object(),
             const Json& rates = Json::object()) {
    return ok(*core_, "transactionsCsv.parse",
              {{"text", text}, {"now", kJune15}, {"prices", prices}, {"rates", rates}});
  }
  // Returns the whole response instead of the unwrapped result, since the tests look at the ok
  // flag as well as at the error's name and message.
  Json import(const Json& rows, const char* mode) {
    return call(*core_, "transactionsCsv.import",
                {{"rows", rows}, {"mode", mode}, {"now", kJune15}});
  }
  std::string exported() { return ok(*core_, "transactionsCsv.export"); }
  // The file's lines after the header, without the byte-order mark.
  static std::string body(const std::string& csv) { return csv.substr(csv.find('\n') + 1); }
};

TEST_F(TransactionsCsv, ExportGuardsTextCellsAndKeepsEveryDecimal) {
  // Each pair is the stored name and its expected cell; the backslash escapes are decoded by the
  // JSON parser, not by C++. A leading =, +, -, @, tab or carriage return gains an apostrophe, so
  // a spreadsheet shows text instead of running a formula. A semicolon, quote or line break puts
  // the cell in double quotes. A name that already starts with an apostrophe gains one too, so
  // reading can take exactly one away: '=x leaves as ''=x and returns as '=x.
  const Json cases = Json::parse(R"json([
    ["=SUM(A1)", "'=SUM(A1)"], ["+48", "'+48"], ["-x", "'-x"], ["@cmd", "'@cmd"],
    ["\tx", "'\tx"], ["\rx", "\"'\rx\""], ["a;b", "\"a;b\""], ["a\"b", "\"a\"\"b\""],
    ["a\nb", "\"a\nb\""], ["Zwykła", "Zwykła"], ["'=x", "''=x"], ["'abc", "''abc"], ["'", "''"]
  ])json");
  account("a1", "Ogólne", "REGULAR");
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const std::string id = "x" + std::to_string(i);
    asset(id, "T" + std::to_string(i), "STOCK");
    std::string name = cases[i][0].get<std::string>();
    // Doubles every apostrophe for the SQL literal below. The search resumes at + 2 to step over
    // both the inserted and the original one; at + 1 would find the original again and loop
    // forever.
    for (std::size_t at = name.find('\''); at != std::string::npos; at = name.find('\'', at + 2)) {
      name.insert(at, 1, '\'');
    }
    // The asset() helper stores the ticker as the name, so the name under test has to be put in
    // afterwards.
    sql("UPDATE assets SET name = '" + name + "' WHERE id = '" + id + "'");
    // All the transactions share one date, and the read-back below pairs row i with case i. Equal
    // dates must therefore keep their insertion order; sorting by id as text would put t10 right
    // after t1 and break the pairing.
    tx({"t" + std::to_string(i), id, "a1", "BUY", kJune15, "1", "10"});
  }
  const std::string csv = exported();
  // Searching backwards from position 0 can match only at the very start, so this checks the
  // prefix.
  ASSERT_EQ(csv.rfind(std::string(kBom) + kHeader + "\n", 0), 0u);
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i][0].get<std::string>());
    // One unit at 10 with rate 1 gives the closing 10,00. Whole quantities and rates are padded to
    // four decimals and money to two, with a decimal comma; the empty cell before the value is the
    // missing sub-portfolio.
    const std::string expected = "2025-06-15;T" + std::to_string(i) + ";" +
                                 cases[i][1].get<std::string>() +
                                 ";Akcje;KUPNO;1,0000;10,00;PLN;1,0000;0,00;;10,00";
    // Looks in the whole text instead of line by line, because the name with a line break spreads
    // its record over two lines.
    EXPECT_NE(csv.find(expected), std::string::npos) << csv;
  }
  // Read back, every name comes out as it went in.
  const Json read = parse(csv);
  ASSERT_EQ(read["errors"], Json::array());
  for (std::size_t i = 0; i < cases.size(); ++i) {
    EXPECT_EQ(read["rows"][i]["name"], cases[i][0]);
  }
}

TEST_F(TransactionsCsv, ExportedFileImportsIntoAnEmptyDatabaseAsTheSameTransactions) {
  account("a1", "Ogólne", "REGULAR");
  sql("INSERT INTO sub_portfolios (id, name, created_at, updated_at) VALUES ('s1', 'Dzieci', 0, "
      "0)");
  asset("x1", "BTC", "CRYPTO");
  // In GRANULAR mode the sub-portfolio column comes from the transaction, not the asset: below, t2
  // shows Dzieci while t3 of the same asset shows nothing.
  asset("x2", "GROSZ", "STOCK", "{}", "GRANULAR");
  tx({"t1", "x1", "a1", "BUY", kJune15, "0.00012345", "412345.67", "USD", "3.9876", "1.5"});
  tx({"t2", "x2", "a1", "BUY", kJune15 + kDay, "100", "0.0042", "PLN", "1", "0", "s1"});
  // A correction as the Asset Hub writes it: no rate.
  tx({"t3", "x2", "a1", "PRICE_ADJUSTMENT", kJune15 + 2 * kDay, "-2.5", "1.25", "PLN", "0"});
  cash("t4", "a1", "DEPOSIT", kJune15, "5000");  // no asset: not exported
  // The last column is quantity times price times rate, without the fee: 0.00012345 * 412345.67 *
  // 3.9876 = 202.985, written as 202,99. Decimals beyond the usual padding are kept, as in 0,0042,
  // and the correction's rate of 0 makes its value 0,00.
  const std::string csv = exported();
  EXPECT_EQ(body(csv),
            "2025-06-15;BTC;BTC;Kryptowaluty;KUPNO;0,00012345;412345,67;USD;3,9876;1,50;;202,99\n"
            "2025-06-16;GROSZ;GROSZ;Akcje;KUPNO;100,0000;0,0042;PLN;1,0000;0,00;Dzieci;0,42\n"
            "2025-06-17;GROSZ;GROSZ;Akcje;KOREKTA_CENY;-2,5000;1,25;PLN;0,0000;0,00;;0,00");

  const Json read = parse(csv);
  ASSERT_EQ(read["errors"], Json::array());
  EXPECT_EQ(read["newTickers"], 0);
  // Counts distinct tickers, not rows: three rows hold two tickers, and both assets are still in
  // the database when the file is read.
  EXPECT_EQ(read["existingTickers"], 2);
  const Json result = import(read["rows"], "replace");
  ASSERT_TRUE(result["ok"].get<bool>()) << result.dump();
  // The dates come back as midnight UTC, twelve hours before the original noon, because the file
  // holds only the day. The join on assets leaves out cash rows, whose asset_id is empty.
  EXPECT_EQ(rows("SELECT a.ticker, a.type, t.type, t.date, t.quantity, t.price, t.currency, "
                 "t.fx_rate, t.fee, t.sub_portfolio_id FROM transactions t JOIN assets a ON "
                 "a.id = t.asset_id ORDER BY t.date"),
            Json::parse(R"([
              ["BTC","CRYPTO","BUY",1749945600000,0.00012345,412345.67,"USD",3.9876,1.5,null],
              ["GROSZ","STOCK","BUY",1750032000000,100.0,0.0042,"PLN",1.0,0.0,"s1"],
              ["GROSZ","STOCK","PRICE_ADJUSTMENT",1750118400000,-2.5,1.25,"PLN",0.0,0.0,null]])"));
  // Replace removed the old deposit; the purchases the account cannot pay for got top-ups.
  EXPECT_EQ(
      rows("SELECT count(*) FROM transactions WHERE type = 'DEPOSIT' AND funded_tx_id IS NOT NULL"),
      Json::parse("[[2]]"));
  // The imported asset is managed as a whole and has no sub-portfolio of its own, so the
  // column, which follows the asset, comes back empty; everything else is as exported.
  std::string expected = body(csv);
  expected.replace(expected.find("Dzieci"), 6, "");
  EXPECT_EQ(body(exported()), expected);
}

TEST_F(TransactionsCsv, LineChecksNameTheirLines) {
  const std::string text = std::string(kBom) + kHeader +
                           "\r\n"
                           "2025-01-02;OK;;;;0,5;10;PLN\r\n"
                           "\r\n"
                           "2025-01-02;ZERO;;;;0;10\n"
                           "2025-01-02;NEG;;;;-1;10\n"
                           "2025-01-02;EMPTY;;;;;10\n"
                           "2025-01-02;;;;;1;10\n"
                           "2025-01-02;LOW;;;kupno;1;10\n"
                           "2025-01-02;EUR1;;;;1;10;EUR;\n"
                           "2025-01-02;EUR2;;;;1;10;EUR\n"
                           "15.06.2025;PLDATE;;;;1;10\n"
                           "2025-01-02;SHORT\n"
                           "2025-01-02;ADJ;;;KOREKTA_CENY;-3;10\n"
                           "2025-01-02;NOPRICE;;;;1;\n"
                           "2025-01-02;NEGPRICE;;;;1;-10\n"
                           "2025-01-02;NEGFEE;;;;1;10;PLN;1;-2\n"
                           "2025-01-02;NORATE;;;;1;10;EUR;0\n"
                           "2025-01-02;ADJ0;;;KOREKTA_CENY;2;;PLN;0\n";
  const Json read = parse(text);
  // Each bad line gets one reason and reading goes on to the next. A rate cell that is empty
  // (EUR1) and one that is absent (EUR2) give the same error, and SHORT fails like an empty
  // quantity. Type names are matched exactly, so lower-case kupno is refused.
  EXPECT_EQ(read["errors"], Json::parse(R"json([
    {"line":3,"reason":"Ilość musi być liczbą dodatnią (większą od zera)"},
    {"line":4,"reason":"Ilość musi być liczbą dodatnią (większą od zera)"},
    {"line":5,"reason":"Ilość musi być liczbą dodatnią (większą od zera)"},
    {"line":6,"reason":"Ticker nie może być pusty"},
    {"line":7,"reason":"Nieobsługiwany typ transakcji: \"kupno\""},
    {"line":8,"reason":"Brak kursu EUR w wierszu — podaj kurs w kolumnie FX"},
    {"line":9,"reason":"Brak kursu EUR w wierszu — podaj kurs w kolumnie FX"},
    {"line":10,"reason":"Nieczytelna data: \"15.06.2025\" — użyj formatu RRRR-MM-DD"},
    {"line":11,"reason":"Ilość musi być liczbą dodatnią (większą od zera)"},
    {"line":13,"reason":"Brak ceny w wierszu — podaj cenę w kolumnie Cena"},
    {"line":14,"reason":"Błąd przetwarzania wiersza: Cena nie może być ujemna"},
    {"line":15,"reason":"Błąd przetwarzania wiersza: Prowizja nie może być ujemna"},
    {"line":16,"reason":"Błąd przetwarzania wiersza: Kurs musi być liczbą dodatnią"}
  ])json"));
  // Only OK, ADJ and ADJ0 survive. This stops the test on a mismatch, so the indexes below are
  // valid.
  ASSERT_EQ(read["rows"].size(), 3u);
  // Numbers travel as decimal strings with a point, so 0,5 becomes "0.5" without passing through a
  // binary fraction.
  EXPECT_EQ(read["rows"][0]["quantity"], "0.5");
  EXPECT_EQ(read["rows"][0]["type"], "CASH");  // unknown ticker, no category: a manual asset
  EXPECT_EQ(read["rows"][0]["metadata"], Json::parse(R"({"isManual":true})"));
  // A correction may have a negative quantity, while the same sign in the NEG row, which has no
  // type, is refused.
  EXPECT_EQ(read["rows"][1]["quantity"], "-3");
  EXPECT_EQ(read["rows"][1]["line"], 12);
  // A correction without a price or rate, as the Asset Hub stores one.
  EXPECT_EQ(read["rows"][2]["price"], "0");
  EXPECT_EQ(read["rows"][2]["fxRate"], "0");

  // An unreadable price fails the whole reading.
  const Json failed =
      call(*core_, "transactionsCsv.parse",
           {{"text", std::string(kHeader) + "\n2025-01-02;A;;;;1;abc"}, {"now", 1}});
  // An empty or negative price is a line error, but abc is not a number at all, so the response is
  // an error and carries no list of lines.
  EXPECT_EQ(failed["error"]["message"], "Nieprawidłowa liczba \"abc\" w wierszu 2");
}

TEST_F(TransactionsCsv, MinorUnitsKnownAssetsAndDateForms) {
  asset("x1", "VOD", "ETF");
  // The first two times, 10:00+02:00 and 08:00Z, are the same instant. The other three have no
  // zone and depend on the offsets passed to the reader.
  const std::string text = std::string(kHeader) +
                           "\n2025-01-02T10:00:00+02:00;VOD;;;;10;1250;GBp;0,05;100"
                           "\n2025-01-02T08:00:00Z;VOD;Vodafone;Akcje;SPRZEDAŻ;1;1;PLN"
                           "\n2025-01-02T09:00:00;VOD;;;;1;1"
                           "\n2025-07-02T09:30;VOD;;;;1;1"
                           "\n2025-03-01T12:00:00.5;VOD;;;;1;1";
  // Times without a zone are local: the page gives the offset of each, winter and summer apart.
  EXPECT_EQ(ok(*core_, "transactionsCsv.localTimes", {{"text", text}}),
            Json::parse(R"(["2025-01-02T09:00:00.000","2025-07-02T09:30:00.000",)"
                        R"("2025-03-01T12:00:00.500"])"));
  // Offsets are minutes ahead of UTC, keyed by the exact strings localTimes returned, milliseconds
  // included: 09:00 less 60 minutes is 08:00 UTC, and 09:30 less 120 is 07:30 UTC. The March time
  // gets no entry, so its line is refused instead of being taken as UTC.
  const Json read =
      ok(*core_, "transactionsCsv.parse",
         {{"text", text},
          {"now", kJune15},
          {"localOffsets", {{"2025-01-02T09:00:00.000", 60}, {"2025-07-02T09:30:00.000", 120}}}});
  EXPECT_EQ(read["errors"],
            Json::parse(R"json([{"line":6,)json"
                        R"json("reason":"Nieczytelna data: \"2025-03-01T12:00:00.5\")json"
                        R"json( — użyj formatu RRRR-MM-DD"}])json"));
  EXPECT_EQ(read["rows"][2]["date"], 1735804800000);  // 08:00 UTC
  EXPECT_EQ(read["rows"][3]["date"], 1751441400000);  // 07:30 UTC
  // An offset out of range comes from the caller and not from the file, so it fails the whole call
  // and is not reported as a line error.
  const Json badOffset = call(
      *core_, "transactionsCsv.parse",
      {{"text", text}, {"now", kJune15}, {"localOffsets", {{"2025-01-02T09:00:00.000", 100000}}}});
  EXPECT_EQ(badOffset["error"]["name"], "InvalidArgumentError");
  // GBp is a hundredth of GBP, so price and fee are divided by 100 and the rate is multiplied by
  // 100: 1250 becomes 12.5, 100 becomes 1 and 0.05 becomes 5. The value in PLN is unchanged: 10 *
  // 1250 * 0.05 = 10 * 12.5 * 5 = 625.
  EXPECT_EQ(read["rows"][0]["price"], "12.5");
  EXPECT_EQ(read["rows"][0]["currency"], "GBP");
  EXPECT_EQ(read["rows"][0]["fxRate"], "5");
  EXPECT_EQ(read["rows"][0]["fee"], "1");
  EXPECT_EQ(read["rows"][0]["type"], "ETF");  // from the existing asset
  EXPECT_EQ(read["rows"][0]["date"], read["rows"][1]["date"]);
  EXPECT_EQ(read["rows"][1]["type"], "STOCK");  // the category wins
  EXPECT_EQ(read["rows"][1]["transactionType"], "SELL");
}

TEST_F(TransactionsCsv, QuickStartTakesFetchedPricesAndRates) {
  const std::string text = "ticker;Ilość\nAAPL;2\nCDR;1,5\nOLD;1\nNOFX;1\nFAIL;1\nAAPL;1\nZERO;1\n";
  EXPECT_EQ(ok(*core_, "transactionsCsv.priceRequests", {{"text", text}}),
            Json::parse(R"(["AAPL","CDR","OLD","NOFX","FAIL","ZERO"])"));
  // An entry holds either a price or an error. A stale price and a price of 0 are refused like a
  // failed fetch, even though a number is present.
  const Json prices = Json::parse(R"({
    "AAPL": {"price": "190.5", "currency": "USD", "stale": false},
    "CDR": {"price": "250", "currency": "PLN", "stale": false},
    "OLD": {"price": "1", "currency": "PLN", "stale": true},
    "NOFX": {"price": "1", "currency": "CHF", "stale": false},
    "FAIL": {"error": "Brak notowań"},
    "ZERO": {"price": "0", "currency": "PLN", "stale": false}})");
  const Json read = parse(text, prices, Json::parse(R"({"USD": "3.95", "CHF": {"error": "x"}})"));
  EXPECT_TRUE(read["quickStart"].get<bool>());
  EXPECT_EQ(read["errors"], Json::parse(R"json([
    {"line":4,"reason":"Nie udało się pobrać ceny dla \"OLD\": brak aktualnej ceny (źródło niedostępne)"},
    {"line":5,"reason":"Brak kursu NBP CHF dla \"NOFX\""},
    {"line":6,"reason":"Nie udało się pobrać ceny dla \"FAIL\": Brak notowań"},
    {"line":8,"reason":"Nie udało się pobrać ceny dla \"ZERO\": brak ceny"}])json"));
  // The rows are AAPL, CDR and AAPL again. PLN needs no fetched rate and gets 1, and tickers whose
  // lines failed are left out of newTickers.
  ASSERT_EQ(read["rows"].size(), 3u);
  EXPECT_EQ(read["rows"][0]["fxRate"], "3.95");
  EXPECT_EQ(read["rows"][0]["date"], kJune15);
  EXPECT_EQ(read["rows"][1]["fxRate"], "1");
  EXPECT_EQ(read["newTickers"], 2);
}

TEST_F(TransactionsCsv, ImportModesAndTheDefaultAccount) {
  // The file names no account, so the import books to the one called Ogólne and refuses while it
  // does not exist. The check after it shows that no asset was created before the refusal.
  const Json read = parse(std::string(kHeader) +
                          "\n2025-01-02;NEW;Nowe;ETF;;1;10\n2025-01-03;NEW;Nowe;ETF;;2;10");
  EXPECT_EQ(import(read["rows"], "append")["error"]["message"],
            "Konto \"Ogólne\" nie istnieje — nie można zaimportować transakcji");
  EXPECT_EQ(rows("SELECT count(*) FROM assets"), Json::parse("[[0]]"));

  account("a1", "Ogólne", "REGULAR");
  sql("INSERT INTO sub_portfolios (id, name, created_at, updated_at) VALUES ('s1', 'S', 0, 0)");
  sql("INSERT INTO rebalancing_strategies VALUES ('r1', 'R', 1, 1, 2)");
  asset("x1", "KEEP", "STOCK");
  ASSERT_TRUE(import(read["rows"], "append")["ok"].get<bool>());
  EXPECT_EQ(rows("SELECT ticker FROM assets ORDER BY ticker"),
            Json::parse(R"([["KEEP"],["NEW"]])"));
  // Replace removes KEEP and also the two transactions just appended, so the count below is 2 and
  // not 4. Filtering on asset_id leaves out cash rows such as top-ups. Accounts, sub-portfolios
  // and strategies survive.
  ASSERT_TRUE(import(read["rows"], "replace")["ok"].get<bool>());
  EXPECT_EQ(rows("SELECT ticker FROM assets"), Json::parse(R"([["NEW"]])"));
  EXPECT_EQ(rows("SELECT count(*) FROM transactions WHERE asset_id <> ''"), Json::parse("[[2]]"));
  EXPECT_EQ(rows("SELECT (SELECT count(*) FROM accounts), (SELECT count(*) FROM sub_portfolios), "
                 "(SELECT count(*) FROM rebalancing_strategies)"),
            Json::parse("[[1, 1, 1]]"));

  // A bad row from outside writes nothing.
  Json bad = read["rows"];
  // The damage is in the second row, so a first row written before the check would show up as a
  // count of 3.
  bad[1]["quantity"] = "abc";
  EXPECT_EQ(import(bad, "append")["error"]["name"], "InvalidArgumentError");
  EXPECT_EQ(rows("SELECT count(*) FROM transactions WHERE asset_id <> ''"), Json::parse("[[2]]"));
}

// The smallest positive double is about 4.9e-324, so such values pass a decimal check for being
// above zero and would then be stored as 0. They have to be tested again after conversion.
TEST_F(TransactionsCsv, NumbersTooSmallToStoreAreLineErrors) {
  // A quantity and a rate of 400 and 330 decimal places: exact as decimals, 0 as stored.
  const Json read = parse(fixtureText("portability/transactions_tiny_quantity_and_rate.csv"));
  EXPECT_EQ(read["rows"], Json::array());
  EXPECT_EQ(read["errors"], Json::parse(R"json([
    {"line":2,"reason":"Błąd przetwarzania wiersza: Ilość poza zakresem"},
    {"line":3,"reason":"Błąd przetwarzania wiersza: Kurs poza zakresem"}])json"));
}

TEST_F(TransactionsCsv, ImportChecksEveryRowAsTheReaderWould) {
  account("a1", "Ogólne", "REGULAR");
  // A BUY of -5 at -10 with rate -1 and fee -2, sent straight to the import.
  const Json args = Json::parse(fixtureText("portability/import_negative_buy.json"));
  // This is 1e-400; the rate used below is 1e-331. Both are too small for a double.
  const std::string tiny = "0." + std::string(399, '0') + "1";
  struct Case {
    Json changes;
    std::string message;
  };
  // The first cases each repair one more field of the damaged row, so the next check in the order
  // quantity, price, rate, fee comes to light. The later ones start from a valid row and spoil a
  // single field. The date 253402300800000 is the first millisecond of the year 10000.
  const Case cases[] = {
      {Json::object(), "Wiersz 2: Ilość musi być liczbą dodatnią (większą od zera)"},
      {{{"quantity", "5"}}, "Wiersz 2: Cena nie może być ujemna"},
      {{{"quantity", "5"}, {"price", "10"}}, "Wiersz 2: Kurs musi być liczbą dodatnią"},
      {{{"quantity", "5"}, {"price", "10"}, {"fxRate", "1"}},
       "Wiersz 2: Prowizja nie może być ujemna"},
      {{{"quantity", tiny}, {"price", "10"}, {"fxRate", "1"}, {"fee", "0"}},
       "Wiersz 2: Ilość poza zakresem"},
      {{{"quantity", "5"}, {"price", "10"}, {"fxRate", "0." + std::string(330, '0') + "1"}},
       "Wiersz 2: Kurs poza zakresem"},
      {{{"quantity", "5"}, {"price", "10"}, {"fxRate", "1"}, {"fee", "0"}, {"ticker", " "}},
       "Wiersz 2: Ticker nie może być pusty"},
      {{{"quantity", "5"},
        {"price", "10"},
        {"fxRate", "1"},
        {"fee", "0"},
        {"date", 253402300800000}},
       "Wiersz 2: Data poza zakresem lat 0000–9999"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    // A fresh copy for each case, because update() changes the row in place and repairs would
    // otherwise carry over.
    Json sent = args;
    sent["rows"][0].update(c.changes);
    const Json response = call(*core_, "transactionsCsv.import", sent);
    // Readable values that break a rule give RefusedError, while text that is no number, as in the
    // modes test above, gives InvalidArgumentError.
    EXPECT_EQ(response["error"]["name"], "RefusedError");
    EXPECT_EQ(response["error"]["message"], c.message);
  }
  EXPECT_EQ(rows("SELECT (SELECT count(*) FROM transactions), (SELECT count(*) FROM assets)"),
            Json::parse("[[0, 0]]"));

  // A correction may lower the holding and stores neither price nor rate.
  Json correction = args;
  // The quantity stays at -5. The single row expected below also shows that a correction brings no
  // top-up deposit.
  correction["rows"][0].update(
      {{"transactionType", "PRICE_ADJUSTMENT"}, {"price", "0"}, {"fxRate", "0"}, {"fee", "0"}});
  ASSERT_TRUE(call(*core_, "transactionsCsv.import", correction)["ok"].get<bool>());
  EXPECT_EQ(rows("SELECT type, quantity, price, fx_rate FROM transactions"),
            Json::parse(R"([["PRICE_ADJUSTMENT", -5.0, 0.0, 0.0]])"));

  // A PLN row cannot be booked to a dollar account: its cash could never be counted.
  sql("UPDATE accounts SET currency = 'USD'");
  const Json refused = call(*core_, "transactionsCsv.import", correction);
  EXPECT_EQ(refused["error"]["message"],
            "Wiersz 2: Waluta transakcji (PLN) różni się od waluty konta (USD). Na koncie w "
            "walucie innej niż PLN można zapisać tylko transakcję w walucie konta.");
  // The reader checks the account's currency too. Its reason must equal the import's message once
  // the line prefix is cut off, so the two wordings cannot drift apart.
  const Json read = parse(std::string(kHeader) + "\n2025-01-02;A;;;;1;10;PLN");
  EXPECT_EQ(read["errors"][0]["reason"],
            "Błąd przetwarzania wiersza: " + refused["error"]["message"].get<std::string>().substr(
                                                 std::string("Wiersz 2: ").size()));
}

}  // namespace
}  // namespace kwintar

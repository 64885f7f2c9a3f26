// The transactions CSV through the seam: the export's cells, a round trip through an empty
// database, the line checks with their numbers, quick-start prices and the import modes.
#include <gtest/gtest.h>

#include <string>

#include "portfolio_fixture.h"

namespace kwintar {
namespace {

using testing::call;
using testing::kDay;
using testing::kJune15;
using testing::ok;

constexpr const char* kBom = "\xEF\xBB\xBF";
constexpr const char* kHeader =
    "Data;Ticker;Nazwa;Kategoria;Typ;Ilość;Cena;Waluta;Kurs_NBP;Prowizja;Subportfel;Wartość_PLN";

class TransactionsCsv : public testing::PortfolioFixture {
 protected:
  Json parse(const std::string& text, const Json& prices = Json::object(),
             const Json& rates = Json::object()) {
    return ok(*core_, "transactionsCsv.parse",
              {{"text", text}, {"now", kJune15}, {"prices", prices}, {"rates", rates}});
  }
  Json import(const Json& rows, const char* mode) {
    return call(*core_, "transactionsCsv.import",
                {{"rows", rows}, {"mode", mode}, {"now", kJune15}});
  }
  std::string exported() { return ok(*core_, "transactionsCsv.export"); }
  // The file's lines after the header, without the byte-order mark.
  static std::string body(const std::string& csv) { return csv.substr(csv.find('\n') + 1); }
};

TEST_F(TransactionsCsv, ExportGuardsTextCellsAndKeepsEveryDecimal) {
  const Json cases = Json::parse(R"json([
    ["=SUM(A1)", "'=SUM(A1)"], ["+48", "'+48"], ["-x", "'-x"], ["@cmd", "'@cmd"],
    ["\tx", "'\tx"], ["\rx", "\"'\rx\""], ["a;b", "\"a;b\""], ["a\"b", "\"a\"\"b\""],
    ["a\nb", "\"a\nb\""], ["Zwykła", "Zwykła"]
  ])json");
  account("a1", "Ogólne", "REGULAR");
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const std::string id = "x" + std::to_string(i);
    asset(id, "T" + std::to_string(i), "STOCK");
    sql("UPDATE assets SET name = '" + cases[i][0].get<std::string>() + "' WHERE id = '" + id +
        "'");
    tx({"t" + std::to_string(i), id, "a1", "BUY", kJune15, "1", "10"});
  }
  const std::string csv = exported();
  ASSERT_EQ(csv.rfind(std::string(kBom) + kHeader + "\n", 0), 0u);
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i][0].get<std::string>());
    const std::string expected = "2025-06-15;T" + std::to_string(i) + ";" +
                                 cases[i][1].get<std::string>() +
                                 ";Akcje;KUPNO;1,0000;10,00;PLN;1,0000;0,00;;10,00";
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
  asset("x2", "GROSZ", "STOCK", "{}", "GRANULAR");
  tx({"t1", "x1", "a1", "BUY", kJune15, "0.00012345", "412345.67", "USD", "3.9876", "1.5"});
  tx({"t2", "x2", "a1", "BUY", kJune15 + kDay, "100", "0.0042", "PLN", "1", "0", "s1"});
  tx({"t3", "x2", "a1", "PRICE_ADJUSTMENT", kJune15 + 2 * kDay, "-2.5", "1.25"});
  cash("t4", "a1", "DEPOSIT", kJune15, "5000");  // no asset: not exported
  const std::string csv = exported();
  EXPECT_EQ(body(csv),
            "2025-06-15;BTC;BTC;Kryptowaluty;KUPNO;0,00012345;412345,67;USD;3,9876;1,50;;202,99\n"
            "2025-06-16;GROSZ;GROSZ;Akcje;KUPNO;100,0000;0,0042;PLN;1,0000;0,00;Dzieci;0,42\n"
            "2025-06-17;GROSZ;GROSZ;Akcje;KOREKTA_CENY;-2,5000;1,25;PLN;1,0000;0,00;;-3,13");

  const Json read = parse(csv);
  ASSERT_EQ(read["errors"], Json::array());
  EXPECT_EQ(read["newTickers"], 0);
  EXPECT_EQ(read["existingTickers"], 2);
  const Json result = import(read["rows"], "replace");
  ASSERT_TRUE(result["ok"].get<bool>()) << result.dump();
  EXPECT_EQ(rows("SELECT a.ticker, a.type, t.type, t.date, t.quantity, t.price, t.currency, "
                 "t.fx_rate, t.fee, t.sub_portfolio_id FROM transactions t JOIN assets a ON "
                 "a.id = t.asset_id ORDER BY t.date"),
            Json::parse(R"([
              ["BTC","CRYPTO","BUY",1749945600000,0.00012345,412345.67,"USD",3.9876,1.5,null],
              ["GROSZ","STOCK","BUY",1750032000000,100.0,0.0042,"PLN",1.0,0.0,"s1"],
              ["GROSZ","STOCK","PRICE_ADJUSTMENT",1750118400000,-2.5,1.25,"PLN",1.0,0.0,null]])"));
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
                           "2025-01-02;ADJ;;;KOREKTA_CENY;-3;10\n";
  const Json read = parse(text);
  EXPECT_EQ(read["errors"], Json::parse(R"json([
    {"line":3,"reason":"Ilość musi być liczbą dodatnią (większą od zera)"},
    {"line":4,"reason":"Ilość musi być liczbą dodatnią (większą od zera)"},
    {"line":5,"reason":"Ilość musi być liczbą dodatnią (większą od zera)"},
    {"line":6,"reason":"Ticker nie może być pusty"},
    {"line":7,"reason":"Nieobsługiwany typ transakcji: \"kupno\""},
    {"line":8,"reason":"Brak kursu EUR w wierszu — podaj kurs w kolumnie FX"},
    {"line":9,"reason":"Brak kursu EUR w wierszu — podaj kurs w kolumnie FX"},
    {"line":10,"reason":"Nieczytelna data: \"15.06.2025\" — użyj formatu RRRR-MM-DD"},
    {"line":11,"reason":"Ilość musi być liczbą dodatnią (większą od zera)"}
  ])json"));
  ASSERT_EQ(read["rows"].size(), 2u);
  EXPECT_EQ(read["rows"][0]["quantity"], "0.5");
  EXPECT_EQ(read["rows"][0]["type"], "CASH");  // unknown ticker, no category: a manual asset
  EXPECT_EQ(read["rows"][0]["metadata"], Json::parse(R"({"isManual":true})"));
  EXPECT_EQ(read["rows"][1]["quantity"], "-3");
  EXPECT_EQ(read["rows"][1]["line"], 12);

  // An unreadable price fails the whole reading.
  const Json failed =
      call(*core_, "transactionsCsv.parse",
           {{"text", std::string(kHeader) + "\n2025-01-02;A;;;;1;abc"}, {"now", 1}});
  EXPECT_EQ(failed["error"]["message"], "Nieprawidłowa liczba \"abc\" w wierszu 2");
}

TEST_F(TransactionsCsv, MinorUnitsKnownAssetsAndDateForms) {
  asset("x1", "VOD", "ETF");
  const Json read = parse(std::string(kHeader) +
                          "\n2025-01-02T10:00:00+02:00;VOD;;;;10;1250;GBp;0,05;100"
                          "\n2025-01-02T08:00:00Z;VOD;Vodafone;Akcje;SPRZEDAŻ;1;1;PLN");
  ASSERT_EQ(read["errors"], Json::array());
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
  const std::string text = "ticker;Ilość\nAAPL;2\nCDR;1,5\nOLD;1\nNOFX;1\nFAIL;1\nAAPL;1\n";
  EXPECT_EQ(ok(*core_, "transactionsCsv.priceRequests", {{"text", text}}),
            Json::parse(R"(["AAPL","CDR","OLD","NOFX","FAIL"])"));
  const Json prices = Json::parse(R"({
    "AAPL": {"price": "190.5", "currency": "USD", "stale": false},
    "CDR": {"price": "250", "currency": "PLN", "stale": false},
    "OLD": {"price": "1", "currency": "PLN", "stale": true},
    "NOFX": {"price": "1", "currency": "CHF", "stale": false},
    "FAIL": {"error": "Brak notowań"}})");
  const Json read = parse(text, prices, Json::parse(R"({"USD": "3.95", "CHF": {"error": "x"}})"));
  EXPECT_TRUE(read["quickStart"].get<bool>());
  EXPECT_EQ(read["errors"], Json::parse(R"json([
    {"line":4,"reason":"Nie udało się pobrać ceny dla \"OLD\": brak aktualnej ceny (źródło niedostępne)"},
    {"line":5,"reason":"Brak kursu NBP CHF dla \"NOFX\""},
    {"line":6,"reason":"Nie udało się pobrać ceny dla \"FAIL\": Brak notowań"}])json"));
  ASSERT_EQ(read["rows"].size(), 3u);
  EXPECT_EQ(read["rows"][0]["fxRate"], "3.95");
  EXPECT_EQ(read["rows"][0]["date"], kJune15);
  EXPECT_EQ(read["rows"][1]["fxRate"], "1");
  EXPECT_EQ(read["newTickers"], 2);
}

TEST_F(TransactionsCsv, ImportModesAndTheDefaultAccount) {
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
  ASSERT_TRUE(import(read["rows"], "replace")["ok"].get<bool>());
  EXPECT_EQ(rows("SELECT ticker FROM assets"), Json::parse(R"([["NEW"]])"));
  EXPECT_EQ(rows("SELECT count(*) FROM transactions WHERE asset_id <> ''"), Json::parse("[[2]]"));
  EXPECT_EQ(rows("SELECT (SELECT count(*) FROM accounts), (SELECT count(*) FROM sub_portfolios), "
                 "(SELECT count(*) FROM rebalancing_strategies)"),
            Json::parse("[[1, 1, 1]]"));

  // A bad row from outside writes nothing.
  Json bad = read["rows"];
  bad[1]["quantity"] = "abc";
  EXPECT_EQ(import(bad, "append")["error"]["name"], "InvalidArgumentError");
  EXPECT_EQ(rows("SELECT count(*) FROM transactions WHERE asset_id <> ''"), Json::parse("[[2]]"));
}

}  // namespace
}  // namespace kwintar

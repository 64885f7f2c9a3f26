// The price-history import: matching rows to assets, currencies, periods replaced and the rows
// counted as stored.
#include <gtest/gtest.h>

#include <string>

#include "portfolio_fixture.h"

namespace kwintar::testing {
namespace {

class HistoryImportTest : public PortfolioFixture {
 protected:
  void SetUp() override {
    PortfolioFixture::SetUp();
    asset("a1", "CDR", "STOCK", R"({"currency":"PLN"})");
    asset("a2", "VWCE.DE", "ETF", R"({"currency":"EUR"})");
    // The ticker map pairs VWCE.DE with "vwce". The file in the first test writes VWCE, and its
    // row comes out under VWCE.DE.
    sql("INSERT INTO price_sources (id, name, kind, url_template, mapping, asset_types, "
        "ticker_map, min_refresh_minutes, position, created_at, updated_at) VALUES ('s1', 'A', "
        "'csv', 'https://docs.google.com/x', '{}', '[\"ETF\"]', '{\"VWCE.DE\":\"vwce\"}', 60, 1, "
        "0, 0)");
  }
  // The price is fixed at 1, since the tests follow dates and sources: the source decides whether
  // an import may replace the row.
  void close(const std::string& date, const std::string& source) {
    sql("INSERT INTO price_history (ticker, date, close, currency, source) VALUES ('CDR', " +
        quoted(date) + ", 1, 'PLN', " + quoted(source) + ")");
  }
  // Takes an SQL LIKE pattern: "2024-03-%" picks a month and "%" takes every date. Sorting by date
  // makes the result comparable with a fixed list.
  Json datesOf(const std::string& source, const std::string& like) {
    Json out = Json::array();
    for (const Json& row :
         rows("SELECT date FROM price_history WHERE ticker = 'CDR' AND "
              "source = " +
              quoted(source) + " AND date LIKE " + quoted(like) + " ORDER BY date")) {
      out.push_back(row[0]);
    }
    return out;
  }
};

// The file has CDR rows in March 2024, so the imported closes of that month are replaced as a
// whole, even on days that the file does not mention. February and the manual close stay.
TEST_F(HistoryImportTest, MonthlyFileReplacesItsMonthsAndKeepsManualCloses) {
  // Pads the day to two digits, since dates are compared as text.
  for (int day = 1; day <= 10; ++day)
    close("2024-03-" + std::string(day < 10 ? "0" : "") + std::to_string(day), "import");
  close("2024-02-28", "import");
  close("2024-02-29", "import");
  close("2024-03-15", "manual");
  // Each row tests a different rule. An empty currency is taken from the asset, XYZ is no asset
  // but names its own currency, NOC has neither, and BAD has month 13. The lower-case "cdr"
  // belongs to CDR.
  const std::string file =
      "#kwintar:historia_mies:v1\n"
      "Ticker,Data,Cena,Waluta\n"
      "cdr,2024-03-05,10.5,\n"
      "CDR,2024-03-15,11,\n"
      "CDR,2024-03-29,12,\n"
      "VWCE,2024-03-29,100,\n"
      "XYZ,2024-03-29,5,USD\n"
      "NOC,2024-03-29,5,\n"
      "BAD,2024-13-01,5,PLN\n";
  const Json preview = ok(*core_, "historyImport.parse", {{"text", file}});
  EXPECT_EQ(preview["role"], "historia_mies");
  // The three CDR rows become one entry that runs from the earliest to the latest date. XYZ is
  // listed although the portfolio does not hold it.
  EXPECT_EQ(preview["instruments"], (Json{{{"ticker", "CDR"},
                                           {"from", "2024-03-05"},
                                           {"to", "2024-03-29"},
                                           {"rows", 3},
                                           {"inPortfolio", true}},
                                          {{"ticker", "VWCE.DE"},
                                           {"from", "2024-03-29"},
                                           {"to", "2024-03-29"},
                                           {"rows", 1},
                                           {"inPortfolio", true}},
                                          {{"ticker", "XYZ"},
                                           {"from", "2024-03-29"},
                                           {"to", "2024-03-29"},
                                           {"rows", 1},
                                           {"inPortfolio", false}}}));
  EXPECT_EQ(preview["skippedNoCurrency"], Json::array({"NOC"}));
  ASSERT_EQ(preview["rejected"].size(), 1u);
  EXPECT_EQ(preview["rejected"][0]["line"], 9);
  // The empty currency cell became EUR, the currency of the asset. The file has no columns for low
  // and high, so both are null.
  EXPECT_EQ(preview["rows"][3], (Json{{"ticker", "VWCE.DE"},
                                      {"date", "2024-03-29"},
                                      {"close", "100"},
                                      {"currency", "EUR"},
                                      {"low", nullptr},
                                      {"high", nullptr}}));

  // The manual close of 15 March wins, so 4 of the 5 rows are stored.
  EXPECT_EQ(ok(*core_, "historyImport.save", {{"preview", preview}})["stored"], 4);
  // Of the imported closes from 1 to 10 March only the 5th remains, because the file brings it
  // again. The 15th is absent here, as its manual close was kept.
  EXPECT_EQ(datesOf("import", "2024-03-%"), Json({"2024-03-05", "2024-03-29"}));
  EXPECT_EQ(datesOf("import", "2024-02-%"), Json({"2024-02-28", "2024-02-29"}));
  EXPECT_EQ(datesOf("manual", "%"), Json({"2024-03-15"}));
}

// A single close dated 2023-12-31 clears the imported closes of January and June 2023. The close
// of 2022 lies outside the year, and the one from the sheet has another source, so both stay.
TEST_F(HistoryImportTest, YearlyFileReplacesWholeYears) {
  close("2023-01-31", "import");
  close("2023-06-30", "import");
  close("2023-06-29", "sheet");
  close("2022-12-31", "import");
  // The header has no currency column, and the file is still read: CDR has a currency of its own.
  const Json preview =
      ok(*core_, "historyImport.parse",
         {{"text", "#kwintar:historia_rok:v1\nTicker,Data,Cena\nCDR,2023-12-31,9\n"}});
  EXPECT_EQ(ok(*core_, "historyImport.save", {{"preview", preview}})["stored"], 1);
  EXPECT_EQ(datesOf("import", "%"), Json({"2022-12-31", "2023-12-31"}));
  EXPECT_EQ(datesOf("sheet", "%"), Json({"2023-06-29"}));
}

TEST_F(HistoryImportTest, RefusesFilesOfOtherTabsAndBadPreviews) {
  struct Case {
    std::string text;
    std::string kind;
    // An empty string means that the detail is not compared.
    std::string found;
  };
  // In order: the marker of another tab, no marker at all, version 2 where the other files here
  // use version 1, and a header without the price column.
  const Case cases[] = {
      {"#kwintar:ceny:v1\nTicker,Cena\n", "WrongMarker", "#kwintar:ceny:v1"},
      {"Ticker,Data,Cena\nCDR,2024-01-31,1\n", "NoMarker", ""},
      {"#kwintar:historia_mies:v2\nTicker,Data,Cena\n", "NewerVersion", ""},
      {"#kwintar:historia_mies:v1\nTicker,Data\n", "MissingColumn", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const Json error = call(*core_, "historyImport.parse", {{"text", c.text}})["error"];
    EXPECT_EQ(error["name"], "SheetTemplateError");
    EXPECT_EQ(error["detail"]["kind"], c.kind);
    if (!c.found.empty()) {
      EXPECT_EQ(error["detail"]["found"], c.found);
    }
  }
  // The role and the date are valid, so the close "x" is what gets this preview refused.
  const Json bad = {
      {"role", "historia_mies"},
      {"rows", {{{"ticker", "CDR"}, {"date", "2024-03-01"}, {"close", "x"}, {"currency", "PLN"}}}}};
  // Lies in the month that the bad preview would replace. That it is still there afterwards shows
  // that a refused save deletes nothing.
  close("2024-03-02", "import");
  EXPECT_EQ(call(*core_, "historyImport.save", {{"preview", bad}})["error"]["name"],
            "InvalidArgumentError");
  EXPECT_EQ(datesOf("import", "%"), Json({"2024-03-02"}));
}

}  // namespace
}  // namespace kwintar::testing

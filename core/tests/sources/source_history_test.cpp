// The own-source half of the history sync: which assets get a price series, how fetched closes
// and sheet history tabs are stored, and the one host rule of source addresses.
#include <gtest/gtest.h>

#include <string>

#include "portfolio_fixture.h"
#include "sources/source_record.h"
#include "sources/sources_test_support.h"

namespace kwintar {
namespace {

using testing::call;
using testing::jsonForm;
using testing::kDay;
using testing::kJune15;
using testing::ok;
using testing::sheetForm;

// Drives the history sync for own price sources through the core's JSON calls, on top of a fixture
// database. The fixture tests first put in place what a call will read (saved sources, assets,
// buys, cached prices), then make the call and read the outcome back by another call or by SQL. A
// source has to be saved first wherever a later call or an expected route needs its id. The host
// rule needs no database and is called directly.
class OwnSourceHistory : public testing::PortfolioFixture {
 protected:
  // Sends no id, so the call creates a source; the id it returns is what later calls and expected
  // routes refer to.
  std::string save(Json form) {
    return ok(*core_, "sources.save", {{"input", std::move(form)}, {"now", kJune15}})["id"];
  }
  // One buy dated kJune15 is what makes the asset held and sets the start of its price window. The
  // buy names account a1, which the test creates beforehand.
  void held(const std::string& id, const std::string& ticker, const std::string& type,
            const std::string& metadata = "{}") {
    asset(id, ticker, type, metadata);
    tx({"t-" + id, id, "a1", "BUY", kJune15, "1", "10"});
  }
};

// Five assets cover the choices: BTC is held and served per ticker, ETH is manual, CDR belongs to
// the whole-document sheet, and SOL has no transaction. Only BTC gets a price series.
TEST_F(OwnSourceHistory, PerTickerSourcesGiveAPriceSeriesAndWholeSheetsDoNot) {
  const std::string api = save(jsonForm());  // per-ticker, ranged, CRYPTO
  save(sheetForm());                         // whole document, no range, STOCK and ETF
  account("a1", "Konto", "REGULAR");
  held("btc", "BTC", "CRYPTO", R"({"currency":"USD"})");
  held("eth", "ETH", "CRYPTO", R"({"isManual":true})");
  held("cdr", "CDR", "STOCK", R"({"currency":"EUR"})");
  asset("sol", "SOL", "CRYPTO");  // never traded

  // The call is made 30 days after the buy, on 15 July, which matches earlierToday.
  const Json series = ok(*core_, "history.neededSeries",
                         {{"now", kJune15 + 30 * kDay}, {"earlierToday", "2025-07-15"}});
  std::vector<std::string> keys;
  // Keys are collected in reply order, so the comparison also fixes prices before currencies.
  for (const Json& item : series) keys.push_back(item["seriesKey"]);
  // The sheet's stock needs no series (its history comes from the tabs) but its currency does.
  EXPECT_EQ(keys, (std::vector<std::string>{"PX:BTC", "FX:EUR", "FX:USD"}));
  // The window opens ten days before the buy of 15 June and closes on 14 July, the day before the
  // call.
  EXPECT_EQ(series[0]["neededFrom"], "2025-06-05");
  EXPECT_EQ(series[0]["neededTo"], "2025-07-14");
  EXPECT_EQ(series[0]["currencyHint"], "USD");
  // The route carries the id returned by the save, which ties the fetch to that source.
  EXPECT_EQ(series[0]["route"], (Json{{"sourceId", api}, {"sourceTicker", "BTC"}}));
  EXPECT_TRUE(series[0]["due"].get<bool>());
}

TEST_F(OwnSourceHistory, StoredCloseSeriesRanksAsSyncAndExtendsCoverage) {
  // Two closes of different origin are already there, and the fetch offers a new one for both
  // days. The imported 1 of 10 June stays against the fetched 5, while the forward 2 of 11 June
  // gives way to 6.
  sql("INSERT INTO price_history (ticker, date, close, currency, source) VALUES "
      "('BTC', '2025-06-10', 1, 'PLN', 'import'), ('BTC', '2025-06-11', 2, 'PLN', 'forward')");
  // The requested window is much wider than the two rows, which lets the coverage check tell the
  // two apart.
  const Json args{{"seriesKey", "PX:BTC"},
                  {"ticker", "BTC"},
                  {"neededFrom", "2025-06-05"},
                  {"neededTo", "2025-07-14"},
                  {"rows",
                   {{{"date", "2025-06-10"}, {"close", {{"amount", "5"}, {"currency", "PLN"}}}},
                    {{"date", "2025-06-11"}, {"close", {{"amount", "6"}, {"currency", "PLN"}}}}}},
                  {"now", kJune15}};
  EXPECT_EQ(ok(*core_, "sources.storePriceSeries", args), (Json{{"stored", true}}));
  EXPECT_EQ(rows("SELECT date, close, source FROM price_history ORDER BY date"),
            Json::parse(R"([["2025-06-10",1.0,"import"],["2025-06-11",6.0,"sync"]])"));
  // Coverage takes the whole requested window, 5 June to 14 July, so days without a close count as
  // covered too.
  EXPECT_EQ(rows("SELECT covered_from, covered_to, last_error FROM history_sync"),
            Json::parse(R"([["2025-06-05","2025-07-14",null]])"));

  // An answer without rows stores no price but still leaves a sync record for ETH, with no-data as
  // its error.
  Json empty = args;
  empty["seriesKey"] = "PX:ETH";
  empty["ticker"] = "ETH";
  empty["rows"] = Json::array();
  EXPECT_EQ(ok(*core_, "sources.storePriceSeries", empty), (Json{{"stored", false}}));
  EXPECT_EQ(rows("SELECT last_error FROM history_sync WHERE series_key = 'PX:ETH'"),
            Json::parse(R"([["no-data"]])"));

  // The key still says PX:BTC while the ticker says ETH. The call refuses the pair, so closes
  // cannot be filed under one asset and coverage under another.
  Json wrong = args;
  wrong["ticker"] = "ETH";
  EXPECT_EQ(call(*core_, "sources.storePriceSeries", wrong)["error"]["message"],
            "Series key does not name the ticker");
}

TEST_F(OwnSourceHistory, SheetHistoryRowsFindTheirAssetAndCurrency) {
  Json form = sheetForm();
  form["mapping"]["sheet"]["roles"]["historia_mies"] = "222";
  form["tickerMap"] = {{"CDR", "CDPROJEKT"}};
  const std::string id = save(form);
  asset("cdr", "CDR", "STOCK", R"({"currency":"PLN"})");
  asset("pko", "Pko", "STOCK");
  // Pko has no currency in its metadata, so this cached price is the place its currency can come
  // from.
  sql("INSERT INTO market_cache (ticker, price, currency, timestamp) VALUES ('Pko', 1, 'PLN', 0)");
  sql("INSERT INTO instrument_catalog (source_id, ticker, name, listing_currency, dimensions, "
      "refreshed_at) VALUES ('" +
      id + "', 'IUSQ', 'iShares', 'EUR', '{}', 0)");
  // Prices with a decimal comma are quoted, otherwise 110,5 would split into two cells.
  const std::string tab =
      "#kwintar:historia_mies:v1\nTicker,Data,Cena,Waluta\n"
      "cdprojekt,2025-05-30,\"110,5\",\n"  // mapped back to CDR, currency from its metadata
      "PKO,2025-05-30,\"40\",\n"           // stored as Pko, currency from the cache
      "iusq,2025-05-30,\"90\",\n"          // no asset: the catalogue's listing currency
      "XYZ,2025-05-30,\"3\",\n"            // nowhere: skipped
      "XYZ,2025-05-31,\"3\",USD\n"
      "bad,31.13.2025,\"1\",PLN\n";

  // The source has not been read yet, so its tabs are due, and the gid comes from the role added
  // to the form above.
  const Json plan = ok(*core_, "sources.historyTabs",
                       {{"source", ok(*core_, "sources.list")[0]}, {"now", kJune15}});
  EXPECT_TRUE(plan["due"].get<bool>());
  EXPECT_EQ(plan["tabs"][0]["gid"], "222");

  // Six rows go in: four are stored, the one with month 13 is rejected, and the XYZ row without a
  // currency is skipped. The other XYZ row is stored without any asset because it brings its own
  // USD.
  EXPECT_EQ(ok(*core_, "sources.storeSheetHistory",
               {{"id", id},
                {"tabs", {{{"role", "historia_mies"}, {"gid", "222"}, {"text", tab}}}},
                {"now", kJune15}}),
            (Json{{"rows", 4}, {"rejected", 1}, {"skipped", 1}}));
  EXPECT_EQ(rows("SELECT ticker, date, currency, source FROM price_history ORDER BY ticker, date"),
            Json::parse(R"([["CDR","2025-05-30","PLN","sheet"],["IUSQ","2025-05-30","EUR","sheet"],
                            ["Pko","2025-05-30","PLN","sheet"],["XYZ","2025-05-31","USD","sheet"]])"));
  const Json source = ok(*core_, "sources.list")[0];
  EXPECT_EQ(source["historyReadAt"], kJune15);
  // One unit short of seven days after the last read, the tabs are still not due.
  EXPECT_FALSE(ok(*core_, "sources.historyTabs",
                  {{"source", source}, {"now", kJune15 + 7 * kDay - 1}})["due"]
                   .get<bool>());

  // A tab that breaks the template stores nothing, not even the read time.
  const Json broken = call(*core_, "sources.storeSheetHistory",
                           {{"id", id},
                            {"tabs", {{{"role", "historia_mies"}, {"gid", "222"}, {"text", "x"}}}},
                            {"now", kJune15 + kDay}});
  EXPECT_EQ(broken["error"]["name"], "SheetTemplateError");
  EXPECT_EQ(ok(*core_, "sources.list")[0]["historyReadAt"], kJune15);
}

// The second argument tells whether the address carries a port, and true refuses even the right
// host. The host is compared whole and without regard to case, so a subdomain does not pass.
TEST(OwnSourceHostRule, OnlyTheDocumentHostWithoutAPortAndNoTestNames) {
  EXPECT_TRUE(sources::isAllowedSourceAddressHost("docs.google.com", false));
  EXPECT_TRUE(sources::isAllowedSourceAddressHost("DOCS.GOOGLE.COM", false));
  EXPECT_FALSE(sources::isAllowedSourceAddressHost("docs.google.com", true));
  EXPECT_FALSE(sources::isAllowedSourceAddressHost("sheets.docs.google.com", false));
  EXPECT_FALSE(sources::isAllowedSourceAddressHost("prices.example.test", false));
}

// The source is passed in as plain JSON and need not be saved. MAN drops out as manual and BTC by
// its type; EDO0130 is left out although BOND is among the source's types. CDR comes back with its
// mapped ticker.
TEST_F(OwnSourceHistory, ClaimedAssetsFollowTheSourceTypesAndTickerMap) {
  asset("cdr", "CDR", "STOCK");
  asset("man", "MAN", "STOCK", R"({"isManual":true})");
  asset("edo", "EDO0130", "BOND");
  asset("btc", "BTC", "CRYPTO");
  const Json source{{"assetTypes", {"STOCK", "BOND"}}, {"tickerMap", {{"CDR", "CDPROJEKT"}}}};
  EXPECT_EQ(ok(*core_, "sources.claimedAssets", {{"source", source}}),
            Json::parse(R"([{"ticker":"CDR","sourceTicker":"CDPROJEKT"}])"));
}

}  // namespace
}  // namespace kwintar

// Saving, deleting and retyping price sources through the seam, and the instrument catalogue:
// the katalog reader, its store and its search.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sources/catalog.h"
#include "sources/sources_test_support.h"
#include "test_support.h"

namespace kwintar {
namespace {

using testing::call;
using testing::jsonForm;
using testing::migratedCore;
using testing::ok;
using testing::sheetForm;
using testing::sourceFixture;

// Runs the source and catalogue calls against a freshly migrated core per test, and feeds the
// catalogue reader directly with text. A source has to be saved before a catalogue can be stored
// under its id, and deleting the source takes that catalogue along. Sources share a limit of two
// and a set of asset types, so saving or retyping one can change another, which is why the tests
// list them again after a change. The time is fixed to let stored times be compared exactly.
constexpr std::int64_t kNow = 1'765'000'000'000;

// A null id creates a source and a given id edits that one. The whole reply is returned because
// callers need both the id and the list of moved types.
Json save(seam::Core& core, const Json& input, const Json& id = nullptr) {
  return ok(core, "sources.save", {{"input", input}, {"id", id}, {"now", kNow}});
}

// Kind and mapping have to change together, or the form fails as a mismatch. The address has no
// {KEY}, so key and headers are cleared. The currency stays from the JSON form and meets the
// currency rule, as the columns here name none.
Json csvForm(const char* name, Json types) {
  Json form = jsonForm();
  form["name"] = name;
  form["kind"] = "csv";
  form["urlTemplate"] = "https://docs.google.com/{TICKER}.csv";
  form["headers"] = nullptr;
  form["apiKey"] = nullptr;
  form["mapping"] = {{"priceColumn", "Close"}, {"dateColumn", "Date"}};
  form["assetTypes"] = std::move(types);
  return form;
}

TEST(PriceSourceStore, SaveKeepsAtMostTwoSourcesAndMovesTypes) {
  auto core = migratedCore();
  const Json first = save(*core, sheetForm());
  EXPECT_EQ(first["moved"], Json::array());
  // ETF belongs to the sheet at this point. The save does not refuse it but takes it over and
  // reports the type with the name of its former owner.
  const Json second = save(*core, csvForm("Drugie", {"ETF", "CRYPTO"}));
  EXPECT_EQ(second["moved"], Json::parse(R"([{"type":"ETF","from":"Arkusz Kwintara"}])"));

  Json sources = ok(*core, "sources.list");
  ASSERT_EQ(sources.size(), 2u);
  EXPECT_EQ(sources[0]["position"], 1);
  // The sheet keeps STOCK alone, so no type is served by two sources.
  EXPECT_EQ(sources[0]["assetTypes"], Json({"STOCK"}));
  EXPECT_EQ(sources[0]["mapping"]["decimalSeparator"], ",");
  EXPECT_EQ(sources[0]["mapping"]["factor"], "1");
  EXPECT_EQ(sources[1]["position"], 2);
  EXPECT_EQ(sources[1]["mapping"]["currency"], "PLN");
  EXPECT_EQ(sources[1]["createdAt"], kNow);

  // A third is refused and nothing changes; editing one of two succeeds.
  const Json third =
      call(*core, "sources.save", {{"input", csvForm("Trzecie", {"BOND"})}, {"now", kNow}});
  EXPECT_EQ(third["error"]["name"], "RefusedError");
  EXPECT_EQ(third["error"]["message"], "Najwyżej 2 własne źródła");
  // Comparing the complete list shows that the refused save left both sources untouched.
  EXPECT_EQ(ok(*core, "sources.list"), sources);
  save(*core, csvForm("Drugie, zmienione", {"CRYPTO"}), second["id"]);
  EXPECT_EQ(ok(*core, "sources.list")[1]["name"], "Drugie, zmienione");

  // An id that matches nothing is an error of its own; it does not fall back to creating a source.
  const Json unknown = call(*core, "sources.save",
                            {{"input", csvForm("X", {"BOND"})}, {"id", "nope"}, {"now", kNow}});
  EXPECT_EQ(unknown["error"]["message"], "Nie znaleziono źródła");
  // Both places are taken here, yet the answer is about the name: the form is checked before the
  // limit.
  const Json invalid =
      call(*core, "sources.save", {{"input", csvForm("", {"BOND"})}, {"now", kNow}});
  EXPECT_EQ(invalid["error"]["name"], "ValidationError");
  EXPECT_EQ(invalid["error"]["message"], "Podaj nazwę");
  EXPECT_EQ(invalid["error"]["detail"]["fieldErrors"]["name"], "Podaj nazwę");
}

TEST(PriceSourceStore, DeleteFreesItsPositionAndRetypeMovesTypes) {
  auto core = migratedCore();
  const std::string firstId = save(*core, sheetForm())["id"];
  const std::string secondId = save(*core, csvForm("Drugie", {"CRYPTO"}))["id"];
  ok(*core, "catalog.store",
     {{"id", firstId}, {"text", sourceFixture("katalog.csv")}, {"now", kNow}});

  // The list replaces the old types, so CRYPTO goes. LIABILITY is dropped and the repeated ETF
  // counts once, which leaves ETF alone.
  const Json moved =
      ok(*core, "sources.setTypes",
         {{"id", secondId}, {"types", {"ETF", "LIABILITY", "ETF"}}, {"now", kNow + 1}});
  EXPECT_EQ(moved["moved"], Json::parse(R"([{"type":"ETF","from":"Arkusz Kwintara"}])"));
  Json sources = ok(*core, "sources.list");
  EXPECT_EQ(sources[0]["assetTypes"], Json({"STOCK"}));
  EXPECT_EQ(sources[1]["assetTypes"], Json({"ETF"}));
  EXPECT_EQ(sources[1]["updatedAt"], kNow + 1);
  EXPECT_EQ(call(*core, "sources.setTypes",
                 {{"id", "nope"}, {"types", Json::array()}, {"now", kNow}})["error"]["message"],
            "Nie znaleziono źródła");

  ok(*core, "sources.delete", {{"id", firstId}});
  // The fixture's CDR entry went with its source, so the search finds nothing.
  EXPECT_EQ(ok(*core, "catalog.search", {{"query", "cdr"}}), Json::array());
  sources = ok(*core, "sources.list");
  ASSERT_EQ(sources.size(), 1u);
  EXPECT_EQ(sources[0]["position"], 2) << "the remaining source keeps its position";
  // The new source takes the free position 1 and is listed ahead of the older one at 2.
  save(*core, sheetForm());
  sources = ok(*core, "sources.list");
  EXPECT_EQ(sources[0]["position"], 1);
  EXPECT_EQ(sources[0]["name"], "Arkusz Kwintara");
}

TEST(Catalogue, KatalogTabFixtureWithItsWarnings) {
  // A null descriptor gives the template's own column names.
  const sources::CatalogTab tab = sources::parseCatalogTab(sourceFixture("katalog.csv"),
                                                           sources::catalogHeaders(nullptr), "111");
  // The CDR repeated in row 7 replaces the earlier one in place, so it adds no entry and the first
  // stays first.
  ASSERT_EQ(tab.entries.size(), 4u);
  const Json cdr = sources::catalogRow(tab.entries[0]);
  EXPECT_EQ(cdr, Json::parse(R"({"ticker":"CDR","googleTicker":"WSE:CDR","isin":"PLLCDPR00010",
      "name":"CD Projekt SA","type":"STOCK","listingCurrency":"PLN","dimensions":{}})"))
      << "the second CDR row replaced the first in its place";
  EXPECT_EQ(sources::catalogRow(tab.entries[1])["dimensions"],
            Json::parse(R"({"assetClass":"EQUITY","region":"GLOBAL","marketType":"MIXED",
                "sector":"Szeroki rynek","currency":"MIXED"})"));
  // Two cells of this row drew warnings, but the row itself is kept. A bad optional value costs
  // the value, not the instrument.
  EXPECT_EQ(tab.entries[2].name, "GOLD");
  EXPECT_EQ(tab.entries[2].type, "COMMODITY");
  EXPECT_EQ(tab.entries[3].ticker, "X_Y");
  EXPECT_EQ(tab.entries[3].listingCurrency, "USD");
  // Warnings come in row order and name the row and ticker, so that the user can find the cell in
  // the sheet.
  EXPECT_EQ(tab.warnings, (std::vector<std::string>{
                              "Wiersz 5 (GOLD): nieprawidłowa waluta notowania „US$”",
                              "Wiersz 5 (GOLD): nieznana wartość „Marsjański” w kolumnie „Region”",
                              "Wiersz 6 (X_Y): nieznany typ „fundusz”",
                              "Wiersz 7: ticker CDR powtórzony — użyto tego wiersza",
                          }));
}

TEST(Catalogue, MissingColumnsTypeWordsAndRenamedHeaders) {
  // Type words are matched without regard to case, in Polish or English, singular or plural, and
  // also without Polish accents.
  const std::string text =
      "#kwintar:katalog:v1\nSymbol,Nazwa,Typ\nA,,Akcja\nB,,akcje\nC,,stock\nD,,Nieruchomosci\n";
  // The ticker column is looked up as Symbol; the other columns keep their template names.
  const Json headers = sources::catalogHeaders(Json{{"catalogColumns", {{"ticker", "Symbol"}}}});
  const sources::CatalogTab tab = sources::parseCatalogTab(text, headers, "5");
  std::vector<std::string> types;
  for (const auto& entry : tab.entries) types.push_back(entry.type.value_or("-"));
  EXPECT_EQ(types, (std::vector<std::string>{"STOCK", "STOCK", "STOCK", "REAL_ESTATE"}));
  // The template has 11 columns and the header holds three of them, which leaves eight warnings.
  // The type words add none.
  EXPECT_EQ(tab.warnings.size(), 8u);
  EXPECT_EQ(tab.warnings[6], "Brak kolumny „Temat” — pole pozostanie puste");

  try {
    // A missing name column is refused by an exception even without data rows, whereas missing
    // optional columns above only gave warnings.
    sources::parseCatalogTab("#kwintar:katalog:v1\nTicker,Typ\n", sources::catalogHeaders(nullptr),
                             "5");
    ADD_FAILURE();
  } catch (const CoreError& error) {
    EXPECT_EQ(error.name(), "SheetTemplateError");
    EXPECT_STREQ(error.what(), "Zakładka katalog: brak kolumny „Nazwa” w nagłówku");
  }
}

TEST(Catalogue, StoreReplacesWholeAndSearchEscapesPatterns) {
  auto core = migratedCore();
  const std::string sheetId = save(*core, sheetForm())["id"];
  // The address is put together from the sheet's key and the gid of its katalog role.
  EXPECT_EQ(ok(*core, "catalog.tab", {{"id", sheetId}}),
            Json({{"url",
                   "https://docs.google.com/spreadsheets/d/e/2PACX-1vT_key/"
                   "pub?gid=111&single=true&output=csv"},
                  {"gid", "111"}}));
  EXPECT_EQ(ok(*core, "catalog.store",
               {{"id", sheetId}, {"text", sourceFixture("katalog.csv")}, {"now", kNow}})["count"],
            4);

  // A blank query gives an empty list and not the whole catalogue.
  EXPECT_EQ(ok(*core, "catalog.search", {{"query", "  "}}), Json::array());
  const Json byIsin = ok(*core, "catalog.search", {{"query", "pllcd"}});
  ASSERT_EQ(byIsin.size(), 1u) << "ISIN letters match in any case";
  EXPECT_EQ(byIsin[0]["ticker"], "CDR");
  const Json byIsinPart = ok(*core, "catalog.search", {{"query", "ie00b"}});
  ASSERT_EQ(byIsinPart.size(), 1u);
  EXPECT_EQ(byIsinPart[0]["ticker"], "VWCE");
  // In an SQL LIKE pattern an underscore stands for any one character. Unescaped it would match
  // all four entries instead of X_Y alone.
  const Json underscore = ok(*core, "catalog.search", {{"query", "_"}});
  ASSERT_EQ(underscore.size(), 1u) << "an underscore matches itself only";
  EXPECT_EQ(underscore[0], Json::parse(R"({"ticker":"X_Y","name":"Fundusz X","dimensions":{},
      "listingCurrency":"USD"})"));
  // Unescaped, the percent sign would match everything; as plain text it occurs in no entry.
  EXPECT_EQ(ok(*core, "catalog.search", {{"query", "%"}}), Json::array());

  // A tab that cannot be read leaves the stored catalogue as it was.
  const Json broken =
      call(*core, "catalog.store", {{"id", sheetId}, {"text", "<html>"}, {"now", kNow}});
  EXPECT_EQ(broken["error"]["name"], "SheetTemplateError");
  EXPECT_EQ(ok(*core, "catalog.counts")[sheetId], Json({{"count", 4}, {"refreshedAt", kNow}}));

  // The same ticker in two sources' catalogues is offered once.
  const std::string otherId = save(*core, [] {
    Json form = sheetForm();
    form["name"] = "Drugi arkusz";
    // BOND is free, so the first sheet keeps its types.
    form["assetTypes"] = {"BOND"};
    return form;
  }())["id"];
  ok(*core, "catalog.store",
     {{"id", otherId},
      {"text", "#kwintar:katalog:v1\nTicker,Nazwa\nCDR,Inny CDR\n"},
      {"now", kNow}});
  EXPECT_EQ(ok(*core, "catalog.search", {{"query", "CDR"}}).size(), 1u);

  const std::string csvId = [&] {
    // The second sheet has to go first, since two sources are the limit and the CSV one needs a
    // place.
    ok(*core, "sources.delete", {{"id", otherId}});
    return save(*core, csvForm("CSV", {"BOND"}))["id"].get<std::string>();
  }();
  EXPECT_EQ(call(*core, "catalog.tab", {{"id", csvId}})["error"]["message"],
            "Źródło nie jest arkuszem Kwintara");
  // The edit keeps the source a sheet but leaves only ceny in its index, so the failure is about
  // the missing tab and not the kind.
  Json noCatalogue = sheetForm();
  noCatalogue["mapping"]["sheet"]["roles"] = {{"ceny", "0"}};
  save(*core, noCatalogue, sheetId);
  EXPECT_EQ(call(*core, "catalog.tab", {{"id", sheetId}})["error"]["message"],
            "Spis arkusza nie wskazuje zakładki katalog");
}

}  // namespace
}  // namespace kwintar

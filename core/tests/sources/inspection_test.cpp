// The settings dialog's core steps: the test of an unsaved form and the inspection of a
// published sheet's index, prices and catalogue tabs.
#include <gtest/gtest.h>

#include <string>

#include "sources/sources_test_support.h"
#include "test_support.h"

namespace kwintar {
namespace {

using testing::call;
using testing::jsonForm;
using testing::makeCore;
using testing::ok;
using testing::sourceFixture;

TEST(SourceTestPreparation, AnEmptySeparatorIsLeftForDetection) {
  auto core = makeCore();
  Json form = jsonForm();
  // The key stays in the form with an empty value, and preparation takes it out of the mapping, so
  // a later read sees no separator at all and has to detect one from the body.
  form["decimalSeparator"] = "";
  const Json prepared = ok(*core, "sources.prepareTest", {{"input", form}});
  ASSERT_EQ(prepared["ok"], true);
  EXPECT_FALSE(prepared["source"]["mapping"].contains("decimalSeparator"));
  // An unsaved form has no id or position of its own, so preparation fills in fixed ones.
  EXPECT_EQ(prepared["source"]["id"], "test");
  EXPECT_EQ(prepared["source"]["position"], 1);
  // The same form is refused by a save.
  EXPECT_EQ(ok(*core, "sources.check", {{"input", form}})["error"],
            "Wybierz separator dziesiętny cen");

  // The separator is still empty here, yet the name is what gets refused: preparation forgives the
  // separator and keeps the other form checks.
  form["name"] = "";
  EXPECT_EQ(ok(*core, "sources.prepareTest", {{"input", form}}),
            Json({{"ok", false}, {"kind", "invalid"}, {"message", "Podaj nazwę"}}));
}

TEST(SheetInspection, IndexPricesAndCatalogueOfThePublishedFixture) {
  auto core = makeCore();
  const Json index = ok(*core, "sheets.inspectIndex", {{"text", sourceFixture("spis.csv")}});
  EXPECT_EQ(index["status"],
            Json::parse(R"({"ceny":{"state":"missing"},"katalog":{"state":"missing"},
      "historia_mies":{"state":"recognized","gid":"222"},"historia_rok":{"state":"recognized","gid":"333"}})"));
  EXPECT_EQ(index["roles"]["ceny"], "0");
  // The call itself succeeds and the refusal is carried in its result. Leading whitespace before
  // the tag must not hide that a web page came back where CSV was expected.
  EXPECT_EQ(
      ok(*core, "sheets.inspectIndex", {{"text", "\n <html><body>Sign in</body></html>"}}),
      Json({{"ok", false},
            {"kind", "unpublished"},
            {"message",
             "Dokument nie jest opublikowany albo link jest nieaktualny — Plik → Udostępnij → "
             "Opublikuj w internecie → Cały dokument"}}));
  // A document that has the marker but a gid that is not a number is a fault of the index, a
  // different kind from an unpublished document.
  EXPECT_EQ(
      ok(*core, "sheets.inspectIndex", {{"text", "#kwintar:spis:v1\nRola,gid\nceny,x\n"}})["kind"],
      "index");

  const Json prices = ok(*core, "sheets.inspectPrices",
                         {{"key", testing::kSheetKey},
                          {"gid", "0"},
                          {"text", sourceFixture("ceny.csv")},
                          {"columns", Json::object()},
                          {"heldTickers", {"iusq", "CDR", "IUSQ", "iusq"}},
                          {"today", "2026-12-16"}});
  EXPECT_EQ(prices["rows"], 3);  // CDR, VWCE and VUSA; NEXT is dated tomorrow
  EXPECT_EQ(prices["tickers"], 3);
  EXPECT_EQ(prices["decimalSeparator"], ",");
  // Seven rows are active although three give a price, so a row counts towards the limit even when
  // its price is unreadable or its date lies ahead.
  EXPECT_EQ(prices["active"], 7);
  // Held tickers match the sheet without regard to case but come back as the caller spelled them.
  // Of iusq, CDR, IUSQ, iusq the exact repeat goes, CDR is active, and two spellings remain in
  // their first order.
  EXPECT_EQ(prices["inactiveHeld"], Json({"iusq", "IUSQ"}));
  EXPECT_EQ(prices["dropped"].size(), 2u);
  EXPECT_EQ(prices["dropped"][1]["value"], "Ładuję…");

  std::string many = "#kwintar:ceny:v1\nTicker,Cena,Waluta,Data\n";
  // T0 to T500 make 501 rows, one above the limit of 500. The date cell is left off, which does
  // not stop a row from counting as active.
  for (int i = 0; i < 501; ++i) many += "T" + std::to_string(i) + ",1.5,PLN\n";
  // Going over the limit fails the call as a whole, so the raw response is read here in place of
  // an unwrapped result.
  const Json tooMany = call(*core, "sheets.inspectPrices",
                            {{"key", "K"},
                             {"gid", "0"},
                             {"text", many},
                             {"columns", Json::object()},
                             {"heldTickers", Json::array()},
                             {"today", "2026-12-16"}});
  EXPECT_EQ(tooMany["error"]["detail"]["kind"], "TooManyActiveRows");

  const Json catalogue =
      ok(*core, "sheets.inspectCatalog",
         {{"text", sourceFixture("katalog.csv")}, {"columns", Json::object()}, {"gid", "111"}});
  EXPECT_EQ(catalogue["count"], 4);
  EXPECT_EQ(catalogue["warnings"].size(), 4u);
}

}  // namespace
}  // namespace kwintar

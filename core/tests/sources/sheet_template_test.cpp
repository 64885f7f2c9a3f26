// The published spreadsheet template: links, tab addresses, markers, the index tab and the
// history tabs, read from a small published-sheet fixture.
#include "sources/sheet_template.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sources/source_errors.h"
#include "sources/sources_test_support.h"

namespace kwintar::sources {
namespace {

using testing::errorOf;
using testing::sourceFixture;

// The general refusal, used for a wrong host, scheme, path or key.
const std::string kGeneralLinkMessage =
    "To nie jest link do opublikowanego arkusza Google — opublikuj dokument: Plik → Udostępnij → "
    "Opublikuj w internecie";
// The refusal for an editor address. It has its own text because the user did paste a link to a
// sheet, just the one from the address bar and not the one shown on publishing.
const std::string kEditorLinkMessage =
    "To link do edycji arkusza, nie opublikowany — opublikuj dokument: Plik → Udostępnij → "
    "Opublikuj w internecie i wklej link, który pokaże Google";

TEST(PublishedLink, AcceptsPublishedLinksAndNamesEditorLinks) {
  struct Case {
    std::string link;
    std::string key;  // empty: refused
    std::string message;
  };
  // The key is the path segment after /d/e/. Outer spaces, the query, the fragment, a closing
  // slash and the case of the host do not matter, so four spellings give a key. The host has to
  // match in full, which refuses docs.google.com.evil.test, and the last segment has to be pub or
  // pubhtml exactly, which refuses pubhtmlx. A percent sign in the key, as in K%2F1, is refused
  // and not decoded.
  const std::vector<Case> cases = {
      {"https://docs.google.com/spreadsheets/d/e/2PACX-1v_ab-C/pubhtml", "2PACX-1v_ab-C", ""},
      {"  https://docs.google.com/spreadsheets/d/e/K1/pub?output=csv&gid=5 ", "K1", ""},
      {"https://docs.google.com/spreadsheets/d/e/K1/pubhtml#gid=0", "K1", ""},
      {"https://DOCS.google.com/spreadsheets/d/e/K1/pub/", "K1", ""},
      {"https://docs.google.com/spreadsheets/d/1AbCdEf/edit#gid=0", "", kEditorLinkMessage},
      {"https://sheets.example.test/spreadsheets/d/e/K1/pubhtml", "", kGeneralLinkMessage},
      {"http://docs.google.com/spreadsheets/d/e/K1/pubhtml", "", kGeneralLinkMessage},
      {"https://docs.google.com/spreadsheets/d/e/K1/pubhtmlx", "", kGeneralLinkMessage},
      {"https://docs.google.com/spreadsheets/d/e/K%2F1/pub", "", kGeneralLinkMessage},
      {"https://docs.google.com.evil.test/spreadsheets/d/e/K1/pub", "", kGeneralLinkMessage},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.link);
    if (!c.key.empty()) {
      EXPECT_EQ(parsePublishedLink(c.link), c.key);
      continue;
    }
    // The parser reports a refusal by throwing. The helper turns the exception into JSON, so its
    // name and message can be compared as plain values.
    const Json error = errorOf([&] { parsePublishedLink(c.link); });
    EXPECT_EQ(error["name"], "SheetTemplateError");
    EXPECT_EQ(error["message"], c.message);
  }
}

TEST(SheetCsvUrl, FirstTabOrOneTabWithKeyAndGidEncoded) {
  // Without a gid the address names no tab, and the document's first tab is what is asked for.
  // That is how the index is reached before its gids are known.
  EXPECT_EQ(sheetCsvUrl("K1"), "https://docs.google.com/spreadsheets/d/e/K1/pub?output=csv");
  EXPECT_EQ(sheetCsvUrl("K1", "123"),
            "https://docs.google.com/spreadsheets/d/e/K1/pub?gid=123&single=true&output=csv");
  // A restored key or gid can never leave its place in the address.
  EXPECT_EQ(sheetCsvUrl("a/../b?x", "1&output=html#"),
            "https://docs.google.com/spreadsheets/d/e/a%2F..%2Fb%3Fx/pub?gid=1%26output%3Dhtml%23"
            "&single=true&output=csv");
}

TEST(SheetMarker, ReadCaseInsensitivelyAndChecked) {
  // The marker is the first cell of the first line, trimmed and lowercased. The x in the next cell
  // and the Ticker line below play no part in it.
  const auto marker = readSheetMarker(" #KWINTAR:Ceny:V1 ,x\nTicker");
  ASSERT_TRUE(marker);
  EXPECT_EQ(marker->role, "ceny");
  EXPECT_EQ(marker->version, 1);
  EXPECT_FALSE(readSheetMarker("Ticker,Cena\n"));
  // Text after the version inside the same cell spoils the marker, while text in a following cell,
  // as above, does not.
  EXPECT_FALSE(readSheetMarker("#kwintar:ceny:v1 extra"));

  struct Case {
    std::string text;
    // Empty means the first tab, which changes both the wording and the detail.
    std::string gid;
    std::string message;
    Json detail;
  };
  // The expected role is ceny in every case. With no gid the message says "pierwsza zakładka" and
  // the detail holds a null gid; with 42 it names that tab. A right role with version 2 asks for
  // an update and is not called a wrong tab. Version 00 is parsed to the number 0 and printed back
  // as v0, so the found marker is rebuilt from its parts, not copied from the cell.
  const std::vector<Case> cases = {
      {"Ticker,Cena\n",
       "",
       "pierwsza zakładka nie jest ceny (brak znacznika #kwintar:ceny:v1 w A1)",
       {{"kind", "NoMarker"}, {"role", "ceny"}, {"gid", nullptr}}},
      {"#kwintar:katalog:v1\n",
       "42",
       "zakładka 42 nie jest ceny (znacznik „#kwintar:katalog:v1”)",
       {{"kind", "WrongMarker"},
        {"role", "ceny"},
        {"gid", "42"},
        {"found", "#kwintar:katalog:v1"}}},
      {"#kwintar:ceny:v2\n",
       "42",
       "Zakładka ceny: szablon w nowszej wersji — zaktualizuj Kwintar (v2)",
       {{"kind", "NewerVersion"}, {"role", "ceny"}, {"version", 2}}},
      {"#kwintar:ceny:v00\n",
       "42",
       "zakładka 42 nie jest ceny (znacznik „#kwintar:ceny:v0”)",
       {{"kind", "WrongMarker"}, {"role", "ceny"}, {"gid", "42"}, {"found", "#kwintar:ceny:v0"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const Json error = errorOf([&] { checkSheetMarker(c.text, "ceny", c.gid); });
    EXPECT_EQ(error["message"], c.message);
    EXPECT_EQ(error["detail"], c.detail);
  }
  // The whole marker line goes, with its padding commas and its line break. The rest is returned
  // byte for byte, so the remaining CRLF stays.
  EXPECT_EQ(sheetBodyAfterMarker("#kwintar:ceny:v1,,\r\nTicker,Cena\r\nA,1", "ceny", ""),
            "Ticker,Cena\r\nA,1");
  // A tab holding the marker alone, with no line break after it, has an empty body and is not an
  // error.
  EXPECT_EQ(sheetBodyAfterMarker("#kwintar:ceny:v1", "ceny", ""), "");
}

TEST(SheetIndex, FixtureRolesAndStructuralErrors) {
  // Gids are kept as text, since they go back into addresses as they are.
  const auto roles = parseSheetIndex(sourceFixture("spis.csv"));
  EXPECT_EQ(
      roles,
      (std::map<std::string, std::string>{
          {"ceny", "0"}, {"katalog", "111"}, {"historia_mies", "222"}, {"historia_rok", "333"}}));

  struct Case {
    std::string text;
    std::string message;
  };
  // A gid must be digits, so both 12x and an empty cell fail, with the raw cell quoted. Roles are
  // trimmed and lowercased before the duplicate test, which makes " Ceny " a second ceny. With no
  // header line at all, Rola is the first column reported missing. The marker is checked with the
  // same wording as for the other tabs.
  const std::vector<Case> cases = {
      {"#kwintar:spis:v1\nRola,gid\nceny,12x\n", "Spis: nieprawidłowy gid „12x” dla roli ceny"},
      {"#kwintar:spis:v1\nRola,gid\nceny,\n", "Spis: nieprawidłowy gid „” dla roli ceny"},
      {"#kwintar:spis:v1\nRola,gid\nceny,1\n Ceny ,2\n", "Spis zawiera rolę ceny więcej niż raz"},
      {"#kwintar:spis:v1\nRola,numer\nceny,1\n", "Zakładka spis: brak kolumny „gid” w nagłówku"},
      {"#kwintar:spis:v1\n", "Zakładka spis: brak kolumny „Rola” w nagłówku"},
      {"#kwintar:ceny:v1\nRola,gid\n",
       "pierwsza zakładka nie jest spis (znacznik „#kwintar:ceny:v1”)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(errorOf([&] { parseSheetIndex(c.text); })["message"], c.message);
  }
  // The message is built from the error detail alone, so a caller that finds a role missing gets
  // the same wording without parsing anything.
  EXPECT_EQ(sheetTemplateMessage({{"kind", "MissingRole"}, {"role", "katalog"}}),
            "Spis arkusza nie wskazuje zakładki katalog");
}

TEST(HistoryTab, FixtureRowsRejectionsAndReplacement) {
  const HistoryTab tab =
      parseHistoryTab(sourceFixture("historia_mies.csv"), "historia_mies", "222");
  ASSERT_EQ(tab.rows.size(), 2u);
  // The later CDR row of 2026-10-31 replaced the first one and kept its place.
  EXPECT_EQ(tab.rows[0].ticker, "CDR");
  EXPECT_EQ(tab.rows[0].date, "2026-10-31");
  EXPECT_EQ(tab.rows[0].close.toString(), "111.5");
  // A missing low does not reject the row; the close is enough.
  EXPECT_FALSE(tab.rows[0].low);
  EXPECT_EQ(tab.rows[0].currency, "PLN");
  EXPECT_EQ(tab.rows[1].date, "2026-11-30");
  EXPECT_EQ(tab.rows[1].close.toString(), "115.25");

  // Line and reason are separate fields of a rejected row. They are joined here so that one
  // comparison covers both, along with the order of the rows.
  std::vector<std::string> reasons;
  for (const RejectedRow& row : tab.rejected) {
    reasons.push_back(std::to_string(row.line) + " " + row.reason);
  }
  // A bad row is set aside with its reason and the good ones are still returned. A price of 0 is
  // refused as an invalid number, month 13 as a date, and EURO as a currency.
  EXPECT_EQ(reasons, (std::vector<std::string>{
                         "6 VWCE: nieprawidłowa liczba w kolumnie „Cena” („0”)",
                         "7 VWCE: nieprawidłowa data „31.13.2026”",
                         "8 VWCE: brak ceny",
                         "9 VWCE: nieprawidłowa waluta „EURO”",
                     }));
}

TEST(HistoryTab, SeparatorDetectedGivenOrAmbiguous) {
  // "1,500" can be one and a half or fifteen hundred. With no other number in the tab to settle
  // it, the row is rejected, because a wrong guess would be off by a factor of a thousand.
  const std::string grouped =
      "#kwintar:historia_rok:v1\nTicker,Data,Cena\nA,2025-12-31,\"1,500\"\n";
  const HistoryTab ambiguous = parseHistoryTab(grouped, "historia_rok", "");
  ASSERT_EQ(ambiguous.rejected.size(), 1u);
  EXPECT_EQ(ambiguous.rejected[0].reason,
            "A: niejednoznaczny separator dziesiętny w kolumnie „Cena” („1,500”)");
  // Naming the comma as the separator settles the same text as 1.5.
  const HistoryTab given = parseHistoryTab(grouped, "historia_rok", "", ',');
  ASSERT_EQ(given.rows.size(), 1u);
  EXPECT_EQ(given.rows[0].close.toString(), "1.5");

  // Groups of thousands have three digits, so "1,5" and "2,25" can only be decimals. The comma is
  // then used for both columns, the close and the low.
  const HistoryTab detected = parseHistoryTab(
      "#kwintar:historia_rok:v1\nTicker,Data,Cena,Min\nA,2024-12-31,\"1,5\",\"2,25\"\n",
      "historia_rok", "");
  ASSERT_EQ(detected.rows.size(), 1u);
  EXPECT_EQ(detected.rows[0].low->toString(), "2.25");

  // A missing column fails the whole tab, even one with no data rows. The message names the role
  // and not the gid 9 that was passed.
  EXPECT_EQ(errorOf([] {
              parseHistoryTab("#kwintar:historia_rok:v1\nTicker,Cena\n", "historia_rok", "9");
            })["message"],
            "Zakładka historia_rok: brak kolumny „Data” w nagłówku");
  EXPECT_EQ(parseHistoryTab(sourceFixture("historia_rok.csv"), "historia_rok", "333").rows.size(),
            1u);
}

}  // namespace
}  // namespace kwintar::sources

// The price source form check: field rules, the fourteen whole-record rules in order, the
// stored mapping and the check of sources restored from a backup.
#include "sources/source_record.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "sources/sources_test_support.h"

namespace kwintar::sources {
namespace {

using testing::jsonForm;
using testing::sheetForm;

// Checks price source forms in memory, with no database behind them. Two tables of altered forms
// run through checkPriceSource, and the messages of the issues are compared as one ordered list,
// so a missing, extra or misplaced message fails the case. Later tests follow an accepted form
// onwards: its normalised data, the mapping made from it for storage, and the shape a backup
// holds. That last shape goes to checkBackupSources, which applies rules for the list as well as
// those for the fields.
std::vector<std::string> messagesOf(const SourceCheck& check) {
  std::vector<std::string> out;
  for (const Issue& issue : check.issues) out.push_back(issue.message);
  return out;
}

// The form is a function, so a case builds its own copy when its turn comes and cannot alter
// another's. An empty message list means the form must pass.
struct Case {
  const char* what;
  std::function<Json()> form;
  std::vector<std::string> messages;  // every issue, in order
};

// Takes the form by value, so the change of address stays in the returned copy.
Json withUrl(Json form, const char* url) {
  form["urlTemplate"] = url;
  return form;
}

// Shared by the address cases and the backup test, since both must refuse a foreign host with the
// same words.
const std::string kHostRule =
    "Kwintar może pobierać ceny tylko z arkusza Google (docs.google.com) — patrz Prywatność";
// One message serves both rule 10, kind against mapping type, and rule 11, kind against sheet
// descriptor.
const std::string kMismatch = "Mapowanie nie pasuje do rodzaju źródła";

// The number in a case name is the rule it exercises. An address that fails rule 1 gives that
// message alone: the empty host draws no host complaint on top. Later address rules add up
// instead, as the ftp case shows with four messages in rule order.
TEST(PriceSourceRecordRules, EachRuleWithItsMessageInOrder) {
  const std::vector<Case> cases = {
      {"1 unreadable address",
       [] { return withUrl(jsonForm(), "docs.google.com/{TICKER}"); },
       {"Nieprawidłowy adres"}},
      {"1 empty host",
       [] { return withUrl(jsonForm(), "https://?t={TICKER}&k={KEY}"); },
       {"Nieprawidłowy adres"}},
      {"1 bad port",
       [] { return withUrl(jsonForm(), "https://docs.google.com:99999/{TICKER}"); },
       {"Nieprawidłowy adres"}},
      {"2 plain http",
       [] { return withUrl(jsonForm(), "http://docs.google.com/{TICKER}?k={KEY}"); },
       {"Adres musi zaczynać się od https://"}},
      {"3 credentials",
       [] { return withUrl(jsonForm(), "https://u:p@docs.google.com/{TICKER}?k={KEY}"); },
       {"Adres nie może zawierać loginu ani hasła"}},
      {"4 repeated ticker",
       [] { return withUrl(jsonForm(), "https://docs.google.com/{TICKER}/{TICKER}?k={KEY}"); },
       {"Znacznik {TICKER} może wystąpić tylko raz"}},
      {"5 unknown placeholder",
       [] { return withUrl(jsonForm(), "https://docs.google.com/{TICKER}?d={DATE}&k={KEY}"); },
       {"Nieznany znacznik {DATE}"}},
      {"6 FROM without TO",
       [] { return withUrl(jsonForm(), "https://docs.google.com/{TICKER}?f={FROM}&k={KEY}"); },
       {"{FROM} i {TO} muszą wystąpić razem"}},
      {"7 port on the allowed host",
       [] { return withUrl(jsonForm(), "https://docs.google.com:8443/{TICKER}?k={KEY}"); },
       {kHostRule}},
      {"7 default port written out",
       [] { return withUrl(jsonForm(), "https://docs.google.com:443/{TICKER}?k={KEY}"); },
       {kHostRule}},
      {"7 other host",
       [] { return withUrl(jsonForm(), "https://example.com/{TICKER}?k={KEY}"); },
       {kHostRule}},
      {"7 subdomain",
       [] { return withUrl(jsonForm(), "https://a.docs.google.com/{TICKER}?k={KEY}"); },
       {kHostRule}},
      {"7 look-alike suffix",
       [] { return withUrl(jsonForm(), "https://docs.google.com.evil.test/{TICKER}?k={KEY}"); },
       {kHostRule}},
      {"7 backslash ends the authority as in a browser",
       [] { return withUrl(jsonForm(), "https://evil.test\\@docs.google.com/{TICKER}?k={KEY}"); },
       {kHostRule}},
      {"7 escaped host",
       [] { return withUrl(jsonForm(), "https://docs.google%2Ecom/{TICKER}?k={KEY}"); },
       {kHostRule}},
      {"7 host in capitals is allowed",
       [] {
         // Scheme and host are compared without regard to case, so capitals raise no issue.
         return withUrl(jsonForm(), "HTTPS://DOCS.GOOGLE.COM/{TICKER}?f={FROM}&t={TO}&k={KEY}");
       },
       {}},
      {"8 other placeholder in a header",
       [] {
         Json form = jsonForm();
         // Two headers hold three forbidden placeholders, and each gets its own issue, in the
         // order TICKER, FROM, TO.
         form["headers"] = {{"X-Ticker", "{TICKER}"}, {"X-Range", "{FROM}-{TO}"}};
         return form;
       },
       {"W nagłówkach dozwolony jest tylko {KEY}, nie {TICKER}",
        "W nagłówkach dozwolony jest tylko {KEY}, nie {FROM}",
        "W nagłówkach dozwolony jest tylko {KEY}, nie {TO}"}},
      {"9 key placeholder without a key",
       [] {
         Json form = jsonForm();
         // Spaces are trimmed away first, so this counts as having no key while the address still
         // asks for one.
         form["apiKey"] = "   ";
         return form;
       },
       {"Adres używa {KEY} — wpisz klucz API"}},
      {"10 json kind with columns stops the checks",
       [] {
         Json form = sheetForm();
         form["kind"] = "json";
         // Plain http is added to show the order: the address issue is already collected when the
         // mismatch is found, and the mismatch then ends the list.
         form["urlTemplate"] = "http://docs.google.com/x";
         return form;
       },
       {"Adres musi zaczynać się od https://", kMismatch}},
      {"10 csv kind with a JSON mapping",
       [] {
         Json form = jsonForm();
         // The reverse of the case before: the kind now wants columns, but the mapping still holds
         // JSON paths.
         form["kind"] = "csv";
         return form;
       },
       {kMismatch}},
      {"11 sheet kind without a sheet",
       [] {
         Json form = sheetForm();
         // Columns alone would fit a csv source; the sheet kind also needs the descriptor with its
         // key and tabs.
         form["mapping"].erase("sheet");
         return form;
       },
       {kMismatch}},
      {"11 csv kind with a sheet",
       [] {
         Json form = sheetForm();
         // The columns fit the csv kind, so rule 10 is met and the leftover sheet descriptor is
         // what gets refused.
         form["kind"] = "csv";
         return form;
       },
       {kMismatch}},
      {"12 index without ceny",
       [] {
         Json form = sheetForm();
         // A katalog tab alone is not enough, because the index has to name the tab called ceny.
         form["mapping"]["sheet"]["roles"] = {{"katalog", "111"}};
         return form;
       },
       {"Spis arkusza nie wskazuje zakładki ceny"}},
      {"13 whole document without a ticker field",
       [] { return withUrl(jsonForm(), "https://docs.google.com/all?f={FROM}&t={TO}&k={KEY}"); },
       {"Bez {TICKER} w adresie podaj, gdzie w odpowiedzi jest ticker"}},
      {"14 no currency anywhere",
       [] {
         // This form has no fixed currency, so without the column there is nothing left to say
         // what the prices are in.
         Json form = sheetForm();
         form["mapping"].erase("currencyColumn");
         return form;
       },
       {"Podaj walutę cen lub pole z walutą"}},
      {"13 and 14 both",
       [] {
         Json form = jsonForm();
         // Rule 13 does not stop the checks, so the missing currency is reported after the missing
         // ticker field.
         form.erase("currency");
         return withUrl(form, "https://docs.google.com/all?k={KEY}");
       },
       {"Bez {TICKER} w adresie podaj, gdzie w odpowiedzi jest ticker",
        "Podaj walutę cen lub pole z walutą"}},
      {"2, 3, 5 and 7 collected together",
       [] { return withUrl(jsonForm(), "ftp://a:b@example.com/{TICKER}/{X}?k={KEY}"); },
       {"Adres musi zaczynać się od https://", "Adres nie może zawierać loginu ani hasła",
        "Nieznany znacznik {X}", kHostRule}},
  };
  for (const Case& c : cases) {
    // Adds the case name to a failure, as the assertions below are shared by the whole table.
    SCOPED_TRACE(c.what);
    const SourceCheck check = checkPriceSource(c.form());
    EXPECT_EQ(messagesOf(check), c.messages);
    // The ok flag must agree with the list: true exactly when no message is expected.
    EXPECT_EQ(check.ok, c.messages.empty());
  }
}

// Each case spoils a single field of a form and expects a single message, so one bad field must
// not set off further complaints.
TEST(PriceSourceRecordRules, FieldRulesWithTheirMessages) {
  const std::vector<Case> cases = {
      {"blank name",
       [] {
         Json f = sheetForm();
         // The name is trimmed before the test for emptiness, so three spaces count as no name.
         f["name"] = "   ";
         return f;
       },
       {"Podaj nazwę"}},
      {"61 characters",
       [] {
         Json f = sheetForm();
         // Sixty characters are the limit, which makes 61 the shortest length to be refused.
         f["name"] = std::string(61, 'a');
         return f;
       },
       {"Nazwa może mieć najwyżej 60 znaków"}},
      {"blank address",
       [] {
         Json f = sheetForm();
         // A blank address is reported as missing and not also as unreadable, which keeps the form
         // to one message.
         f["urlTemplate"] = " ";
         return f;
       },
       {"Podaj adres"}},
      {"blank path",
       [] {
         Json f = jsonForm();
         f["mapping"]["datePath"] = " ";
         return f;
       },
       {"Podaj ścieżkę"}},
      {"path outside the subset",
       [] {
         Json f = jsonForm();
         // The double dot searches at any depth in JSONPath. The accepted subset has only the
         // root, named keys, indexes and the [*] step.
         f["mapping"]["pricePath"] = "$..close";
         return f;
       },
       {"Dozwolone: $, .klucz, ['klucz'], [n], [*]"}},
      {"blank column",
       [] {
         Json f = sheetForm();
         f["mapping"]["priceColumn"] = "";
         return f;
       },
       {"Podaj nazwę kolumny"}},
      {"sheet key with a slash",
       [] {
         Json f = sheetForm();
         // The key becomes one segment of the sheet's address, so a slash would make it point to a
         // different path.
         f["mapping"]["sheet"]["key"] = "ab/../cd";
         return f;
       },
       {"Nieprawidłowy klucz arkusza"}},
      {"gid with a letter",
       [] {
         Json f = sheetForm();
         f["mapping"]["sheet"]["roles"]["ceny"] = "12a";
         return f;
       },
       {"Nieprawidłowy gid"}},
      {"gid with a query",
       [] {
         Json f = sheetForm();
         // The gid is written into the query of the tab's address, where an ampersand would start
         // another parameter.
         f["mapping"]["sheet"]["roles"]["ceny"] = "0&x=1";
         return f;
       },
       {"Nieprawidłowy gid"}},
      {"currency of two letters",
       [] {
         Json f = jsonForm();
         // The length is what fails here, not the case: a lower-case eur is accepted further down
         // and turned into EUR.
         f["currency"] = "eu";
         return f;
       },
       {"Kod waluty, np. EUR"}},
      {"factor zero",
       [] {
         Json f = jsonForm();
         // Prices are multiplied by the factor, so zero would wipe out every one of them. Text and
         // negative numbers get the same message.
         f["factor"] = "0";
         return f;
       },
       {"Mnożnik musi być liczbą większą od zera"}},
      {"factor text",
       [] {
         Json f = jsonForm();
         f["factor"] = "abc";
         return f;
       },
       {"Mnożnik musi być liczbą większą od zera"}},
      {"factor negative",
       [] {
         Json f = jsonForm();
         f["factor"] = "-1";
         return f;
       },
       {"Mnożnik musi być liczbą większą od zera"}},
      {"empty separator",
       [] {
         Json f = jsonForm();
         f["decimalSeparator"] = "";
         return f;
       },
       {"Wybierz separator dziesiętny cen"}},
      {"blank source ticker",
       [] {
         Json f = jsonForm();
         // The asset's own ticker is fine; the blank is on the source's side, which would leave
         // nothing to ask the source for.
         f["tickerMap"] = {{"CDR", " "}};
         return f;
       },
       {"Podaj ticker w źródle"}},
      {"refresh interval outside the options",
       [] {
         Json f = jsonForm();
         // The interval is a choice from a fixed list, not a range, so 30 is refused although it
         // lies between 15 and 60.
         f["minRefreshMinutes"] = 30;
         return f;
       },
       {"Invalid option: expected one of 15|60|1440"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(messagesOf(checkPriceSource(c.form())), c.messages);
  }
}

TEST(PriceSourceRecordRules, ParsedValueIsTrimmedNormalisedAndDefaulted) {
  Json form = jsonForm();
  form["name"] = "  Moje API ";
  form["apiKey"] = " k1 ";
  form["currency"] = " eur ";
  // Becomes 0.01 in three steps: the spaces are trimmed, the comma turns into a point and the
  // trailing zero is dropped.
  form["factor"] = " 0,010 ";
  // Both sides of the map are trimmed. A key stored with its spaces would not match the asset's
  // ticker.
  form["tickerMap"] = {{" CDR ", " CDR.WA "}};
  const SourceCheck check = checkPriceSource(form);
  // Stops the test on failure, because the lines below read fields of the parsed data.
  ASSERT_TRUE(check.ok) << check.firstMessage();
  EXPECT_EQ(check.data["name"], "Moje API");
  EXPECT_EQ(check.data["apiKey"], "k1");
  EXPECT_EQ(check.data["currency"], "EUR");
  EXPECT_EQ(check.data["factor"], "0.01");
  EXPECT_EQ(check.data["tickerMap"], Json({{"CDR", "CDR.WA"}}));
  EXPECT_EQ(check.data["minRefreshMinutes"], 60);

  form["factor"] = "0,5";
  form["apiKey"] = "   ";
  // The fixed currency is replaced by a path in the response, which is enough to meet the currency
  // rule.
  form.erase("currency");
  form["mapping"]["currencyPath"] = "$.ccy";
  const SourceCheck second = checkPriceSource(form);
  // A blank key is stored as none, so the {KEY} address now lacks its key.
  EXPECT_EQ(messagesOf(second), std::vector<std::string>{"Adres używa {KEY} — wpisz klucz API"});
  form["apiKey"] = "k";
  // Factor and separator sit beside the mapping in the form but inside it once stored. No currency
  // entry appears here, because a path supplies it.
  const Json mapping = storedMapping(checkPriceSource(form).data);
  EXPECT_EQ(mapping, Json({{"rowsPath", "$.data.quotes"},
                           {"datePath", "$.day"},
                           {"pricePath", "$.close"},
                           {"currencyPath", "$.ccy"},
                           {"factor", "0.5"},
                           {"decimalSeparator", "."}}));
}

TEST(PriceSourceRecordRules, SheetDescriptorKeepsTheTemplateCatalogueNames) {
  Json form = sheetForm();
  // Names a single column, with spaces around the name. The result still has 11: this one trimmed,
  // the other ten filled in from the template.
  form["mapping"]["sheet"]["catalogColumns"] = {{"theme", " Motyw "}};
  const SourceCheck check = checkPriceSource(form);
  ASSERT_TRUE(check.ok) << check.firstMessage();
  const Json& columns = check.data["mapping"]["sheet"]["catalogColumns"];
  EXPECT_EQ(columns.size(), 11u);
  EXPECT_EQ(columns["theme"], "Motyw");
  EXPECT_EQ(columns["ticker"], "Ticker");

  // An empty name is refused and does not fall back to the template's name; only a column left out
  // does that.
  form["mapping"]["sheet"]["catalogColumns"] = {{"name", ""}};
  EXPECT_EQ(checkPriceSource(form).firstMessage(), "Podaj nazwę kolumny");
}

TEST(PriceSourceRecordRules, PlaceholdersAndKeyNeeds) {
  // Doubled braces still give KEY once, while empty braces and the unclosed {FROM give nothing.
  EXPECT_EQ(templatePlaceholders("a{TICKER}b{{KEY}}{}{FROM"),
            (std::vector<std::string>{"TICKER", "KEY"}));
  // A source restored from a backup arrives without its key, and this question tells whether one
  // has to be asked for.
  Json restored = jsonForm();
  restored["apiKey"] = nullptr;
  EXPECT_TRUE(needsApiKey(restored));
  restored["urlTemplate"] = "https://docs.google.com/{TICKER}";
  EXPECT_TRUE(needsApiKey(restored)) << "the header still uses the key";
  // With the placeholder gone from both address and headers, a missing key no longer matters.
  restored["headers"] = nullptr;
  EXPECT_FALSE(needsApiKey(restored));
  // The two questions are answered separately: the sheet is one whole document without a date
  // range, the JSON source is per ticker with a range.
  EXPECT_TRUE(isWholeDocumentSource(sheetForm()));
  EXPECT_FALSE(isRangedSource(sheetForm()));
  EXPECT_FALSE(isWholeDocumentSource(jsonForm()));
  EXPECT_TRUE(isRangedSource(jsonForm()));
}

// A source as a backup holds it: stored mapping, position, no key.
Json backupItem(Json form, int position) {
  // Building from a checked form gives the item the trimmed and defaulted values that a saved
  // source would have.
  const SourceCheck check = checkPriceSource(form);
  EXPECT_TRUE(check.ok) << check.firstMessage();
  Json item = check.data;
  // Currency, factor and separator are carried inside the stored mapping, so their copies beside
  // it are removed below.
  item["mapping"] = storedMapping(check.data);
  item.erase("currency");
  item.erase("factor");
  item.erase("decimalSeparator");
  item["apiKey"] = nullptr;
  item["id"] = "s" + std::to_string(position);
  item["position"] = position;
  return item;
}

TEST(PriceSourceBackupCheck, ListRulesAndTheSameFieldRulesAsASave) {
  const Json sheet = backupItem(sheetForm(), 1);
  const Json json = backupItem(jsonForm(), 2);
  // The JSON source uses {KEY} and has none, which a save would refuse; the backup check lets it
  // through.
  EXPECT_TRUE(checkBackupSources(Json::array({sheet, json})).ok) << "a plain backup has no keys";

  Json samePosition = json;
  samePosition["position"] = 1;
  EXPECT_EQ(checkBackupSources(Json::array({sheet, samePosition})).firstMessage(),
            "Dwa źródła w tym samym miejscu");

  Json sharedType = json;
  // The sheet already holds ETF, and a type may belong to one source at a time.
  sharedType["assetTypes"] = {"ETF", "CRYPTO"};
  EXPECT_EQ(checkBackupSources(Json::array({sheet, sharedType})).firstMessage(),
            "Typ ETF jest przypisany do dwóch źródeł");

  // The repeated item also shares its position and types with its twin, yet the limit of two is
  // what gets reported first.
  EXPECT_EQ(checkBackupSources(Json::array({sheet, json, json})).firstMessage(),
            "Najwyżej 2 własne źródła");

  // The host rule holds for restored sources too, with the same message as in the form.
  Json foreign = json;
  foreign["urlTemplate"] = "https://prices.example.test/{TICKER}?k={KEY}";
  EXPECT_EQ(checkBackupSources(Json::array({foreign})).firstMessage(), kHostRule);

  Json badKey = sheet;
  badKey["mapping"]["sheet"]["key"] = "x/../../evil";
  const SourceCheck refused = checkBackupSources(Json::array({badKey}));
  EXPECT_EQ(refused.firstMessage(), "Nieprawidłowy klucz arkusza");
  // The path begins with the item's index in the list, so the message can be traced to the right
  // source.
  EXPECT_EQ(refused.issues.front().path, "0.mapping.sheet.key");

  Json badFactor = json;
  // Written as a positive number, but with an exponent too large to be accepted as a factor.
  badFactor["mapping"]["factor"] = "1e999999999";
  EXPECT_EQ(checkBackupSources(Json::array({badFactor})).firstMessage(),
            "Mnożnik musi być liczbą większą od zera");

  Json noPosition = json;
  noPosition.erase("position");
  EXPECT_FALSE(checkBackupSources(Json::array({noPosition})).ok);
  // Something other than a list gives a failed check.
  EXPECT_FALSE(checkBackupSources(Json("nie lista")).ok);
}

}  // namespace
}  // namespace kwintar::sources

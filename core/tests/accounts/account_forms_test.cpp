// Account and sub-portfolio form checks, the OKI and yearly limit amount rules.
#include <gtest/gtest.h>

#include "domain/accounts.h"

namespace kwintar::domain {
namespace {

using J = JsonValue;

// Pins the exact results of the account and sub-portfolio form rules: raw JSON values go in, and
// either normalised data or messages come out. Limit amounts are followed from the text a user
// types, through the normalised text a form yields, to the decimals read back from rows. The last
// tests go the other way, from stored limits to the fields a form shows and the changes it sends.
// Messages are compared as whole texts, so rewording one in the domain code fails the matching
// cases here.
const J kValidAccount =
    J::parse(R"({"name":"mBank","institution":"mBank S.A.","type":"REGULAR","currency":"PLN"})");

// Takes the base by value, so the shared kValidAccount is never changed by a case. update()
// overwrites or adds keys but cannot remove one, which is why the "missing name" case builds its
// object from scratch. A null in the changes is stored as a null value and does not delete the
// key.
J with(J base, const J& changes) {
  base.update(changes);
  return base;
}

// The error text is the message of the first failing field, while fieldErrors holds one message
// for each failing field. With both name and institution empty, error is the name's message and
// fieldErrors has two entries.
TEST(AccountFormTest, ReportsTheFirstMessagePerFieldInFieldOrder) {
  struct Case {
    const char* label;
    FormSchema schema;
    J values;
    // nullptr becomes a JSON null here and stands for a form sent without yearly limits; otherwise
    // this is an array of kind and amount pairs.
    J limits;
    const char* error;  // "" when ok
    // Keyed by field name, by limit kind for a bad yearly limit, or by "form" when the values are
    // not an object at all. It stays an empty object when the form is valid.
    J fieldErrors;
  };
  // Several rows fix the order of checks inside one field. "PL" gets the length message, so length
  // comes before the capitals check. "ZŁO" is four bytes in UTF-8 yet gets the capitals message,
  // so the length counts letters, not bytes. In the row with three limits, IKE fails twice, with
  // "0" and then "abc", and only the first message is kept; the valid IKZE amount leaves no entry.
  const Case cases[] = {
      {"valid", FormSchema::Full, kValidAccount, nullptr, "", J::object()},
      {"lower-case currency",
       FormSchema::Full,
       with(kValidAccount, {{"currency", "pln"}}),
       nullptr,
       "Kod waluty: tylko wielkie litery",
       {{"currency", "Kod waluty: tylko wielkie litery"}}},
      {"length is checked first",
       FormSchema::Full,
       with(kValidAccount, {{"currency", "PL"}}),
       nullptr,
       "Waluta to 3-literowy kod, np. PLN, USD",
       {{"currency", "Waluta to 3-literowy kod, np. PLN, USD"}}},
      {"a minor unit in capitals",
       FormSchema::Full,
       with(kValidAccount, {{"currency", "GBX"}}),
       nullptr,
       "Konto prowadzi się w walucie głównej: GBP zamiast GBX",
       {{"currency", "Konto prowadzi się w walucie głównej: GBP zamiast GBX"}}},
      {"three letters with a diacritic",
       FormSchema::Full,
       with(kValidAccount, {{"currency", "ZŁO"}}),
       nullptr,
       "Kod waluty: tylko wielkie litery",
       {{"currency", "Kod waluty: tylko wielkie litery"}}},
      {"empty name and institution",
       FormSchema::Full,
       with(kValidAccount, {{"name", ""}, {"institution", ""}}),
       nullptr,
       "Podaj nazwę konta",
       {{"name", "Podaj nazwę konta"}, {"institution", "Podaj nazwę instytucji"}}},
      {"unknown type",
       FormSchema::Full,
       with(kValidAccount, {{"type", "SAVINGS"}}),
       nullptr,
       R"(Invalid option: expected one of "IKE"|"IKZE"|"OKI"|"REGULAR"|"CASH"|"LIABILITY")",
       {{"type",
         R"(Invalid option: expected one of "IKE"|"IKZE"|"OKI"|"REGULAR"|"CASH"|"LIABILITY")"}}},
      {"missing name",
       FormSchema::Full,
       J{{"institution", "x"}, {"type", "IKE"}, {"currency", "PLN"}},
       nullptr,
       "Invalid input: expected string, received undefined",
       {{"name", "Invalid input: expected string, received undefined"}}},
      {"update takes any subset", FormSchema::Update, J{{"institution", "XTB"}}, nullptr, "",
       J::object()},
      {"update still checks what is given",
       FormSchema::Update,
       J{{"ikzeBusiness", "tak"}, {"okiLimit", "12a"}},
       nullptr,
       "Invalid input: expected boolean, received string",
       {{"ikzeBusiness", "Invalid input: expected boolean, received string"},
        {"okiLimit", "Podaj kwotę w złotych, np. 120000 lub 120000,50"}}},
      {"bad limit recorded under its kind",
       FormSchema::Full,
       kValidAccount,
       J::parse(R"([{"kind":"IKE","amount":"0"},{"kind":"IKZE","amount":"9388,80"},
                   {"kind":"IKE","amount":"abc"}])"),
       "Limit musi być większy od zera",
       {{"IKE", "Limit musi być większy od zera"}}},
      {"unknown limit kind",
       FormSchema::Full,
       kValidAccount,
       J::parse(R"([{"kind":"PPK","amount":"100"}])"),
       "Nieznany rodzaj limitu",
       {{"PPK", "Nieznany rodzaj limitu"}}},
      {"values not an object",
       FormSchema::Update,
       J::array(),
       nullptr,
       "Invalid input: expected object, received array",
       {{"form", "Invalid input: expected object, received array"}}},
  };
  for (const Case& c : cases) {
    // The expectations below are shared by all rows, so the label is what tells which row failed.
    SCOPED_TRACE(c.label);
    const FormValidation v = validateAccountForm(c.schema, c.values, c.limits);
    // ok is derived from the expected text, so a row cannot ask for success and a message at once.
    EXPECT_EQ(v.ok, std::string(c.error).empty());
    EXPECT_EQ(v.error, c.error);
    EXPECT_EQ(v.fieldErrors, c.fieldErrors);
  }
}

// Account values end up in data and yearly limits in a separate limits list, with both kinds of
// amount brought to the same plain form.
TEST(AccountFormTest, NormalisesTheOkiLimitAndTheYearlyLimits) {
  // " 120 000,50 " loses its outer and inner spaces, the comma becomes a point and the trailing
  // zero goes, giving "120000.5". The yearly "9388,80" becomes "9388.8" in the same way. The
  // explicit null sub-portfolio must survive into data.
  const FormValidation v = validateAccountForm(
      FormSchema::Full,
      with(kValidAccount, {{"type", "OKI"},
                           {"okiLimit", " 120 000,50 "},
                           {"ikzeBusiness", true},
                           {"subPortfolioId", nullptr}}),
      J::parse(
          R"([{"kind":"IKE","amount":"28 260"},{"kind":"IKZE_BUSINESS","amount":"9388,80"}])"));
  // Stops the test here and prints the message, since the checks below mean nothing for a refused
  // form.
  ASSERT_TRUE(v.ok) << v.error;
  EXPECT_EQ(v.data, J::parse(R"({"name":"mBank","institution":"mBank S.A.","type":"OKI",
      "currency":"PLN","subPortfolioId":null,"ikzeBusiness":true,"okiLimit":"120000.5"})"));
  // Must be an ASSERT: indexing a shorter vector below would be undefined behaviour.
  ASSERT_EQ(v.limits.size(), 2u);
  EXPECT_EQ(v.limits[0].kind, "IKE");
  EXPECT_EQ(v.limits[0].amount, "28260");
  EXPECT_EQ(v.limits[1].amount, "9388.8");

  // A limit of nothing but spaces counts as empty. The key stays in data with a null value, which
  // differs from an update that does not mention the limit.
  const FormValidation empty =
      validateAccountForm(FormSchema::Update, J{{"okiLimit", "   "}}, nullptr);
  ASSERT_TRUE(empty.ok);
  EXPECT_EQ(empty.data, J::parse(R"({"okiLimit":null})"));
}

// Feeds each text to both amount rules, so that their differences stand out in one row. They share
// the number format, the two decimal places and the refusal of zero, but each has its own example
// amounts in the format message. An empty text is a null limit for OKI and an error for a yearly
// limit.
TEST(AmountRuleTest, OkiLimitAndYearlyLimitTexts) {
  struct Case {
    const char* text;
    const char* oki;     // normalised text, "null", or the message
    const char* yearly;  // normalised text or the message
  };
  // The upper bound applies to the yearly limit only and is inclusive: "1000000" passes both
  // rules, while "1000000,01" is still a valid OKI limit. "0,00" is refused as zero, so the test
  // is on the value and not on the text. "1." fails because digits must follow the separator, and
  // "007,10" loses its outer zeros to become "7.1".
  const Case cases[] = {
      {"120 000,50", "120000.5", "120000.5"},
      {"1,234", "Maksymalnie 2 miejsca po przecinku", "Maksymalnie 2 miejsca po przecinku"},
      {"0", "Limit musi być większy od zera", "Limit musi być większy od zera"},
      {"0,00", "Limit musi być większy od zera", "Limit musi być większy od zera"},
      {"12a", "Podaj kwotę w złotych, np. 120000 lub 120000,50",
       "Podaj kwotę w złotych, np. 28260 lub 9388,80"},
      {"-5", "Podaj kwotę w złotych, np. 120000 lub 120000,50",
       "Podaj kwotę w złotych, np. 28260 lub 9388,80"},
      {"1.", "Podaj kwotę w złotych, np. 120000 lub 120000,50",
       "Podaj kwotę w złotych, np. 28260 lub 9388,80"},
      {"1,5,0", "Podaj kwotę w złotych, np. 120000 lub 120000,50",
       "Podaj kwotę w złotych, np. 28260 lub 9388,80"},
      {"", "null", "Podaj kwotę w złotych, np. 28260 lub 9388,80"},
      {"28\u00a0260", "28260", "28260"},  // the no-break space of Polish number formatting
      {"1000000", "1000000", "1000000"},
      {"1000000,01", "1000000.01", "Limit nie może przekraczać 1 000 000 zł"},
      {"007,10", "7.1", "7.1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const auto oki = normalizeOkiLimit(c.text);
    // Folds three outcomes into one comparable text: the message on failure, the amount, or "null"
    // for a success without an amount. ok() has to be asked first, because value() is only
    // meaningful after it.
    const std::string okiText = !oki.ok()     ? oki.error()
                                : oki.value() ? *oki.value()
                                              : std::string("null");
    EXPECT_EQ(okiText, c.oki);
    const auto yearly = normalizeRetirementLimitAmount(c.text);
    EXPECT_EQ(yearly.ok() ? yearly.value() : yearly.error(), c.yearly);
  }
}

// The type decides before the amount does: the same "120000.5" gives nothing on a REGULAR account
// and 120000.5 PLN on an OKI one.
TEST(OkiLimitOfTest, OnlyAnOkiAccountWithAUsableLimitHasOne) {
  AccountRow account;
  account.type = "REGULAR";
  account.okiLimit = "120000.5";
  EXPECT_FALSE(okiLimitOf(account));
  account.type = "OKI";
  const std::optional<Money> limit = okiLimitOf(account);
  ASSERT_TRUE(limit);
  EXPECT_EQ(limit->toString(), "120000.5 PLN");
  // Three decimal places make a stored limit unusable, in line with the form's two-place rule; the
  // result is no limit, not a rounded one.
  account.okiLimit = "1.234";
  EXPECT_FALSE(okiLimitOf(account));
  account.okiLimit.reset();
  EXPECT_FALSE(okiLimitOf(account));
}

// A date that is not in the full year-month-day form throws, so "26-1-1" is never read as the year
// 26.
TEST(LimitYearTest, IsTheYearOfTheGivenLocalDate) {
  EXPECT_EQ(currentLimitYear("2026-12-31"), 2026);
  EXPECT_THROW(currentLimitYear("26-1-1"), std::invalid_argument);
}

// Bad rows are dropped one by one without failing the whole read, and the good ones keep their
// order.
TEST(RetirementLimitRowsTest, SkipsRowsWithAnUnknownKindABadAmountOrANonIntegralYear) {
  // Only the first and third rows survive. 2025.0 is accepted as a year because it has no
  // fraction, while 2026.5 and the text "2026" are not. The amount has to be text, so the number
  // 11304.0 is dropped, as is a zero amount. OKI is not a yearly limit kind.
  const std::vector<J> rows = {
      J{{"kind", "IKE"}, {"amount", "28260"}, {"year", 2026}},
      J{{"kind", "IKZE"}, {"amount", "0"}, {"year", 2026}},
      J{{"kind", "IKZE_BUSINESS"}, {"amount", "16956.48"}, {"year", 2025.0}},
      J{{"kind", "OKI"}, {"amount", "100"}, {"year", 2026}},
      J{{"kind", "IKZE"}, {"amount", 11304.0}, {"year", 2026}},
      J{{"kind", "IKZE"}, {"amount", "11304"}, {"year", "2026"}},
      J{{"kind", "IKZE"}, {"amount", "11304"}, {"year", 2026.5}},
  };
  const std::vector<RetirementLimit> limits = retirementLimitsFromRows(rows);
  ASSERT_EQ(limits.size(), 2u);
  EXPECT_EQ(limits[0].kind, "IKE");
  EXPECT_EQ(limits[0].amount.toString(), "28260");
  EXPECT_EQ(limits[1].kind, "IKZE_BUSINESS");
  EXPECT_EQ(limits[1].year, 2025);
}

// A refused form must also return empty data, so every row with a message expects an empty object.
TEST(SubPortfolioFormTest, ChecksNameAndColour) {
  struct Case {
    FormSchema schema;
    J values;
    const char* error;
    J data;
  };
  // The two schemas treat empty text differently. Full turns an empty or absent colour or
  // description into null, whereas Update leaves an empty colour out of data, so it changes
  // nothing. A valid colour keeps its letter case, as "#3B82f6" shows.
  const Case cases[] = {
      {FormSchema::Full, J{{"name", ""}}, "Podaj nazwę sub-portfela", J::object()},
      {FormSchema::Full, J{{"name", "Emerytura"}, {"color", "#12345"}},
       "Kolor w formacie HEX, np. #3b82f6", J::object()},
      {FormSchema::Full, J{{"name", "Emerytura"}, {"color", ""}, {"description", ""}}, "",
       J::parse(R"({"name":"Emerytura","color":null,"description":null})")},
      {FormSchema::Full, J{{"name", "Wzrost"}, {"color", "#3B82f6"}, {"description", "Akcje"}}, "",
       J::parse(R"({"name":"Wzrost","color":"#3B82f6","description":"Akcje"})")},
      {FormSchema::Update, J{{"color", ""}, {"description", "Nowy"}}, "",
       J::parse(R"({"description":"Nowy"})")},
      // An edit clears a colour or description by sending null.
      {FormSchema::Update, J{{"color", nullptr}, {"description", nullptr}}, "",
       J::parse(R"({"color":null,"description":null})")},
      {FormSchema::Full, J{{"name", "Emerytura"}, {"color", nullptr}}, "",
       J::parse(R"({"name":"Emerytura","color":null,"description":null})")},
      {FormSchema::Update, J{{"color", "#3b82f"}}, "Kolor w formacie HEX, np. #3b82f6",
       J::object()},
      {FormSchema::Update, J{{"color", "#ggg000"}}, "Kolor w formacie HEX, np. #3b82f6",
       J::object()},
      {FormSchema::Update, J{{"description", 5}}, "Invalid input: expected string, received number",
       J::object()},
  };
  for (const Case& c : cases) {
    // The rows have no label, so the input itself names the failing one.
    SCOPED_TRACE(c.values.dump());
    const FormValidation v = validateSubPortfolioForm(c.schema, c.values);
    EXPECT_EQ(v.error, c.error);
    EXPECT_EQ(v.data, c.data);
  }
}

// Only the year of the IKE limit varies, letting a test place it in the form's year 2026 or before
// it. IKZE is fixed in 2026 and IKZE_BUSINESS in 2025, so an IKZE form has one field of each sort.
std::vector<RetirementLimit> storedLimits(std::int64_t ikeYear) {
  return {{"IKE", Decimal::fromString("26019.6"), ikeYear},
          {"IKZE", Decimal::fromString("10407.84"), 2026},
          {"IKZE_BUSINESS", Decimal::fromString("15611.76"), 2025}};
}

// A field has current when a limit is stored for the asked year; failing that, other carries the
// year and amount of a different one.
TEST(AccountLimitFormTest, ShowsTheStoredAmountOfTheYearAndOffersAnotherYearsAsPlaceholder) {
  const std::vector<LimitField> ike = limitFieldsOf("IKE", storedLimits(2026), 2026);
  ASSERT_EQ(ike.size(), 1u);
  // Shown with a decimal comma and no padding zeros. The next test relies on this exact text,
  // because a typed limit is compared with it.
  EXPECT_EQ(ike[0].current, "26019,6");
  EXPECT_FALSE(ike[0].other.has_value());

  const std::vector<LimitField> ikeOld = limitFieldsOf("IKE", storedLimits(2025), 2026);
  ASSERT_EQ(ikeOld.size(), 1u);
  EXPECT_FALSE(ikeOld[0].current.has_value());
  ASSERT_TRUE(ikeOld[0].other.has_value());
  EXPECT_EQ(ikeOld[0].other->year, 2025);
  EXPECT_EQ(ikeOld[0].other->amount.toPlainString(), "26019.6");

  // An IKZE account gets two fields in a fixed order, each looked up on its own, so one can be
  // current while the other is only a placeholder.
  const std::vector<LimitField> ikze = limitFieldsOf("IKZE", storedLimits(2026), 2026);
  ASSERT_EQ(ikze.size(), 2u);
  EXPECT_EQ(ikze[0].kind, "IKZE");
  EXPECT_EQ(ikze[0].current, "10407,84");
  EXPECT_EQ(ikze[1].kind, "IKZE_BUSINESS");
  EXPECT_FALSE(ikze[1].current.has_value());
  EXPECT_EQ(ikze[1].other->year, 2025);

  // Types without yearly limits, and an empty type, give no fields even though limits are stored.
  for (const char* type : {"OKI", "REGULAR", "CASH", "LIABILITY", ""}) {
    EXPECT_TRUE(limitFieldsOf(type, storedLimits(2026), 2026).empty()) << type;
  }
}

// A limit is sent when its text is not blank and differs from what the form shows for the current
// year.
TEST(AccountLimitFormTest, SendsOnlyNewOrChangedLimitsOfTheTypesKinds) {
  struct Case {
    const char* label;
    const char* type;
    std::int64_t ikeYear;  // year of the stored IKE limit; the form's year is 2026
    // Keyed by limit kind; a missing key means the user did not touch that field.
    J typed;
    std::vector<std::pair<std::string, std::string>> sent;
  };
  using Sent = std::vector<std::pair<std::string, std::string>>;
  // The comparison is on text: "26019,6" equals the shown amount and is not sent, but "26019,60"
  // is, although the value is the same. An amount stored for 2025 is only a placeholder, so typing
  // it again for 2026 does send it. Emptying a field sends nothing. Wrong text such as "12a" is
  // passed on, leaving the refusal to validation.
  const Case cases[] = {
      {"IKE untouched", "IKE", 2026, J::object(), Sent{}},
      {"IKE typed equal to this year's", "IKE", 2026, J{{"IKE", "26019,6"}}, Sent{}},
      {"IKE typed different", "IKE", 2026, J{{"IKE", "26019,60"}}, Sent{{"IKE", "26019,60"}}},
      {"IKE emptied", "IKE", 2026, J{{"IKE", ""}}, Sent{}},
      {"IKE blanked", "IKE", 2026, J{{"IKE", " \u00a0 "}}, Sent{}},
      {"IKE earlier year, untouched", "IKE", 2025, J::object(), Sent{}},
      {"IKE earlier year, typed its amount", "IKE", 2025, J{{"IKE", "26019,6"}},
       Sent{{"IKE", "26019,6"}}},
      {"IKE earlier year, emptied", "IKE", 2025, J{{"IKE", ""}}, Sent{}},
      {"IKE does not send IKZE kinds", "IKE", 2026,
       J{{"IKE", "1"}, {"IKZE", "2"}, {"IKZE_BUSINESS", "3"}}, Sent{{"IKE", "1"}}},
      {"IKZE untouched", "IKZE", 2026, J::object(), Sent{}},
      {"IKZE typed equal", "IKZE", 2026, J{{"IKZE", "10407,84"}}, Sent{}},
      {"IKZE both typed", "IKZE", 2026, J{{"IKZE", "10000"}, {"IKZE_BUSINESS", "15611,76"}},
       Sent{{"IKZE", "10000"}, {"IKZE_BUSINESS", "15611,76"}}},
      {"IKZE emptied", "IKZE", 2026, J{{"IKZE", ""}, {"IKZE_BUSINESS", ""}}, Sent{}},
      {"switched to REGULAR", "REGULAR", 2026, J{{"IKZE", "10000"}}, Sent{}},
      {"switched to OKI", "OKI", 2026, J{{"IKE", "1"}}, Sent{}},
      {"wrong text goes on to be checked", "IKE", 2026, J{{"IKE", "12a"}}, Sent{{"IKE", "12a"}}},
      {"non-text typed value is not sent", "IKE", 2026, J{{"IKE", 5}}, Sent{}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Sent sent;
    for (const TypedLimit& limit : limitsToSend(c.type, c.typed, storedLimits(c.ikeYear), 2026)) {
      sent.emplace_back(limit.kind, limit.amount);
    }
    // Compares order and exact text, so amounts must go out as typed and in the order of the
    // type's fields.
    EXPECT_EQ(sent, c.sent);
  }
}

// The form holds an OKI limit and a limits object whatever the type. The limits must never appear
// among the account values, and okiLimit only for OKI, still as typed with its comma.
TEST(AccountLimitFormTest, SendsTheOkiLimitOnlyForAnOkiAccount) {
  const J form =
      J::parse(R"({"name":"Konto","institution":"Bank","currency":"PLN","ikzeBusiness":false,)"
               R"("okiLimit":"120000,50","limits":{"IKE":"1"}})");
  for (const char* type : {"IKE", "IKZE", "OKI", "REGULAR", "CASH", "LIABILITY"}) {
    SCOPED_TRACE(type);
    J expected =
        J::parse(R"({"name":"Konto","institution":"Bank","currency":"PLN","ikzeBusiness":false})");
    expected["type"] = type;
    if (std::string_view(type) == "OKI") expected["okiLimit"] = "120000,50";
    const J values = accountValuesToSend(with(form, J{{"type", type}}));
    // Compared as unordered objects: the order of keys is not part of the rule.
    EXPECT_EQ(nlohmann::json::parse(values.dump()), nlohmann::json::parse(expected.dump()));
  }
}

}  // namespace
}  // namespace kwintar::domain

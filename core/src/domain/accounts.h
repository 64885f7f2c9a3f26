// Accounts and sub-portfolios: the checks of what the user types, the OKI value limit, the
// yearly retirement limit amounts and the limit year.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "domain/decimal.h"
#include "domain/money.h"
#include "domain/value_parsing.h"

namespace kwintar::domain {

using JsonValue = nlohmann::ordered_json;

// The general account: created at start, imports book to it, never deleted.
inline constexpr std::string_view kGeneralAccountName = "Ogólne";
inline constexpr std::string_view kGeneralAccountDeleteRefusal =
    "Nie można usunąć konta „Ogólne” — jest wymagane do działania aplikacji.";
// Deleting an account that still has transactions would drop its cash from net worth while
// its holdings kept counting, so such a delete is refused.
std::string accountHasTransactionsMessage(std::string_view accountName);
inline constexpr std::string_view kAccountsHaveTransactionsRefusal =
    "Nie można usunąć kont, na których są zapisane transakcje. Najpierw usuń transakcje.";

// An account row under program names, as the accounts table holds it.
struct AccountRow {
  std::string id;
  std::string name;
  std::string institution;
  std::string type;
  std::string currency;
  std::optional<std::string> subPortfolioId;
  bool ikzeBusiness = false;
  std::optional<std::string> okiLimit;
  std::int64_t createdAt = 0;
  std::int64_t updatedAt = 0;
};

// Reads a row as the database layer returns it (program names); null texts read as "".
AccountRow accountFromRow(const JsonValue& row);

enum class FormSchema { Full, Update };

struct ValidatedLimit {
  std::string kind;
  std::string amount;  // normalised decimal text
};

// The outcome of a form check. When not ok, `error` is the first message (or "Błąd walidacji")
// and `fieldErrors` maps each field, limit kind or "form" to its first message.
struct FormValidation {
  bool ok = false;
  std::string error;
  JsonValue fieldErrors = JsonValue::object();
  JsonValue data = JsonValue::object();  // the validated values, present fields only
  std::vector<ValidatedLimit> limits;
};

// Checks account values (program names: name, institution, type, currency, subPortfolioId,
// ikzeBusiness, okiLimit) and a list of yearly limits [{kind, amount}] (null: none).
// The update schema makes every field optional. okiLimit comes back normalised or null.
FormValidation validateAccountForm(FormSchema schema, const JsonValue& values,
                                   const JsonValue& limits);

// Checks sub-portfolio values (name, color, description); empty color or description counts
// as absent. Create fills absent ones with null in `data`; update leaves them out, and keeps a
// null one as null, which clears what is stored.
FormValidation validateSubPortfolioForm(FormSchema schema, const JsonValue& values);

// The OKI limit text rule: white space removed, first comma made a point; empty gives null,
// else the canonical decimal text, or the first broken rule's message.
Parsed<std::optional<std::string>> normalizeOkiLimit(std::string_view text);

// The yearly retirement limit amount rule (as the OKI rule, but empty text is refused and the
// amount may not exceed 1 000 000 zł).
Parsed<std::string> normalizeRetirementLimitAmount(std::string_view text);

// The account's OKI value limit in PLN; nothing when the type is not "OKI", no limit is stored
// or the stored text breaks the OKI limit rule.
std::optional<Money> okiLimitOf(const AccountRow& account);

// The year of a local calendar date "YYYY-MM-DD" (its first four characters).
// Throws std::invalid_argument when they are not four digits.
int currentLimitYear(std::string_view today);

// "IKE", "IKZE" or "IKZE_BUSINESS".
bool isRetirementLimitKind(std::string_view kind);

struct RetirementLimit {
  std::string kind;
  Decimal amount;
  std::int64_t year = 0;
};

// The usable stored limit rows: a known kind, a text amount that passes the amount rule and an
// integral number as year. Other rows are skipped. Rows carry kind, amount and year as stored
// (amount and year keep their storage type: a number amount is not text and is skipped).
std::vector<RetirementLimit> retirementLimitsFromRows(const std::vector<JsonValue>& rows);

// The limit kinds the account form shows for an account type: "IKE" for an IKE account,
// "IKZE" and "IKZE_BUSINESS" for an IKZE account, none for the others.
std::vector<std::string> limitKindsOfType(std::string_view type);

// One limit input of the account form. `current` is the stored amount of the form's year as
// the form shows it (decimal comma); `other` is a stored limit of another year, which the
// form offers as the placeholder.
struct LimitField {
  std::string kind;
  std::optional<std::string> current;
  std::optional<RetirementLimit> other;
};

std::vector<LimitField> limitFieldsOf(std::string_view type,
                                      const std::vector<RetirementLimit>& stored,
                                      std::int64_t year);

struct TypedLimit {
  std::string kind;
  std::string amount;  // as typed
};

// The yearly limits the account form sends with an account of `type`: for each kind the type
// shows, the text typed in its input (`typed`: kind -> text, absent when untouched), unless it
// is blank or equals the stored amount of `year` as the form shows it. So only new or changed
// limits are written, and an emptied input removes nothing.
std::vector<TypedLimit> limitsToSend(std::string_view type, const JsonValue& typed,
                                     const std::vector<RetirementLimit>& stored, std::int64_t year);

// The account values the form sends: name, institution, type, currency and ikzeBusiness as
// given, okiLimit only for an "OKI" account (left out otherwise, so an update keeps it).
JsonValue accountValuesToSend(const JsonValue& form);

}  // namespace kwintar::domain

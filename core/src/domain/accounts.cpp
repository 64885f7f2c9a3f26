// Account and sub-portfolio form checks, the OKI and retirement limit amount rules.
#include "domain/accounts.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>

#include "domain/json_text.h"

namespace kwintar::domain {
namespace {

// Checks account and sub-portfolio forms, turns stored rows into typed accounts and limits, and
// works out which limit amounts a form shows and sends. The form checks run field by field: good
// values go into the result's data, broken rules into an Issues collector, whose finish step must
// come last because it decides success and wipes partial data on failure. Both amount rules share
// one check, which is applied to typed text and again to stored text, so a stored amount that
// breaks its rule is treated as not there. Stored limits feed the form's inputs, and those inputs
// decide which typed amounts are sent.
constexpr std::array<std::string_view, 6> kAccountTypes = {"IKE",     "IKZE", "OKI",
                                                           "REGULAR", "CASH", "LIABILITY"};
// limitKindsOfType repeats these texts by account type, so a new kind has to be added in both
// places: here to be accepted, there to be shown in the form.
constexpr std::array<std::string_view, 3> kLimitKinds = {"IKE", "IKZE", "IKZE_BUSINESS"};

// Used as the overall error only when every recorded message is empty; otherwise the first
// non-empty message is used.
constexpr std::string_view kFallbackError = "Błąd walidacji";
constexpr std::string_view kTooManyDecimals = "Maksymalnie 2 miejsca po przecinku";
constexpr std::string_view kLimitNotPositive = "Limit musi być większy od zera";
constexpr std::string_view kTooManyDigits = "Kwota ma zbyt wiele cyfr";

// Built from kAccountTypes so the text follows the list: Invalid option: expected one of
// "IKE"|"IKZE"|"OKI" and so on.
std::string enumMessage() {
  std::string message = "Invalid option: expected one of ";
  for (std::size_t i = 0; i < kAccountTypes.size(); ++i) {
    if (i) message += "|";
    message += "\"" + std::string(kAccountTypes[i]) + "\"";
  }
  return message;
}

// Collects messages in the order they are found, keeping the first per key.
class Issues {
 public:
  // The flag is set before the duplicate check and apart from the message, so an issue with an
  // empty message still makes the form fail. A second issue under the same key is dropped, which
  // lets callers report several broken rules for a field and have the first one shown.
  void add(const std::string& key, std::string message) {
    any_ = true;
    if (fieldErrors_.contains(key)) return;
    fieldErrors_[key] = message;
    if (!message.empty()) messages_.push_back(std::move(message));
  }
  bool any() const { return any_; }
  // Call once, after every check. On failure it empties data and limits, so a caller never
  // receives the valid half of a rejected form; on success the error and fieldErrors keep their
  // empty defaults.
  void finish(FormValidation& out) {
    out.ok = !any_ && messages_.empty();
    if (!out.ok) {
      out.error = messages_.empty() ? std::string(kFallbackError) : messages_.front();
      out.fieldErrors = fieldErrors_;
      out.data = JsonValue::object();
      out.limits.clear();
    }
  }

 private:
  bool any_ = false;
  JsonValue fieldErrors_ = JsonValue::object();
  std::vector<std::string> messages_;
};

// Null pointer means the key is absent or the value is not an object; a key holding JSON null
// gives a non-null pointer. The update checks depend on that difference, since absent leaves a
// field alone while null may clear it. The pointer refers into the passed object and must not
// outlive it.
const JsonValue* field(const JsonValue& values, const char* key) {
  if (!values.is_object()) return nullptr;
  const auto it = values.find(key);
  return it == values.end() ? nullptr : &*it;
}

// Length as the page counts it: UTF-16 code units.
std::size_t utf16Length(std::string_view text) {
  std::size_t length = 0;
  for (const unsigned char c : text) {
    if ((c & 0xC0) == 0x80) continue;  // continuation byte
    // A lead byte of 0xF0 or more starts a four-byte character, which UTF-16 stores as a surrogate
    // pair. So "zł" is three bytes but counts as 2, and an emoji of four bytes also counts as 2.
    length += (c >= 0xF0) ? 2 : 1;
  }
  return length;
}

// Counts bytes, which is enough here because only ASCII A to Z pass: any accented letter has bytes
// outside that range.
bool isUpperCurrency(std::string_view text) {
  return text.size() == 3 &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
}

bool isHexColor(std::string_view text) {
  if (text.size() != 7 || text[0] != '#') return false;
  return std::all_of(text.begin() + 1, text.end(), [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
  });
}

bool isDigits(std::string_view text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Digits with an optional point followed by digits.
bool isPlainDecimal(std::string_view text) {
  const std::size_t point = text.find('.');
  if (point == std::string_view::npos) return isDigits(text);
  return isDigits(text.substr(0, point)) && isDigits(text.substr(point + 1));
}

std::size_t fractionDigits(std::string_view text) {
  const std::size_t point = text.find('.');
  // For "120000.50" the size is 9 and the point is at 6, giving 9 - 6 - 1 = 2.
  return point == std::string_view::npos ? 0 : text.size() - point - 1;
}

// The shared amount rule; maxAmount null means no upper bound.
Parsed<std::string> checkAmount(const std::string& compact, std::string_view formatMessage,
                                const Decimal* maxAmount) {
  if (!isPlainDecimal(compact)) return Parsed<std::string>::failure(std::string(formatMessage));
  if (fractionDigits(compact) > 2)
    return Parsed<std::string>::failure(std::string(kTooManyDecimals));
  if (compact.size() > Decimal::kMaxTextLength) {
    return Parsed<std::string>::failure(std::string(kTooManyDigits));
  }
  const Decimal amount = Decimal::fromString(compact);
  if (amount.isZero()) return Parsed<std::string>::failure(std::string(kLimitNotPositive));
  // The bound is inclusive: 1000000 passes and 1000000.01 is refused.
  if (maxAmount != nullptr && amount > *maxAmount) {
    return Parsed<std::string>::failure("Limit nie może przekraczać 1 000 000 zł");
  }
  // Plain digits: the text is stored and must pass this same rule when it is read back.
  return Parsed<std::string>::success(amount.toPlainString());
}

// A missing key is accepted only when the field is not required. A key that is present must hold
// non-empty text even in an update, so null or "" is an error there and cannot clear the stored
// value.
void checkText(Issues& issues, JsonValue& data, const JsonValue& values, const char* key,
               bool required, std::string_view emptyMessage) {
  const JsonValue* value = field(values, key);
  if (value == nullptr && !required) return;
  if (value == nullptr || !value->is_string()) {
    issues.add(key, typeMessage("string", value));
    return;
  }
  if (value->get_ref<const std::string&>().empty()) {
    issues.add(key, std::string(emptyMessage));
    return;
  }
  data[key] = *value;
}

// Each entry is checked on its own and a bad one does not stop the loop, so the form can show an
// error beside every limit input at once.
void checkLimits(Issues& issues, FormValidation& out, const JsonValue& limits) {
  if (limits.is_null()) return;
  if (!limits.is_array()) {
    issues.add("limits", typeMessage("array", &limits));
    return;
  }
  for (const JsonValue& limit : limits) {
    const JsonValue* kind = field(limit, "kind");
    if (kind == nullptr || !kind->is_string() || !isRetirementLimitKind(kind->get<std::string>())) {
      // The error goes under the unknown kind's own text when there is one, and under "limits"
      // when the entry has no usable kind, for example when it is not an object.
      issues.add(kind != nullptr && kind->is_string() ? kind->get<std::string>() : "limits",
                 "Nieznany rodzaj limitu");
      continue;
    }
    const std::string kindText = kind->get<std::string>();
    const JsonValue* amount = field(limit, "amount");
    if (amount == nullptr || !amount->is_string()) {
      issues.add(kindText, typeMessage("string", amount));
      continue;
    }
    const Parsed<std::string> parsed = normalizeRetirementLimitAmount(amount->get<std::string>());
    if (!parsed.ok()) {
      issues.add(kindText, parsed.error());
      continue;
    }
    // Stores the normalised text, not what was typed. Entries accepted before a later error are
    // removed again by Issues::finish.
    out.limits.push_back({kindText, parsed.value()});
  }
}

std::optional<std::string> optionalText(const JsonValue& row, const char* key) {
  const JsonValue* value = field(row, key);
  if (value == nullptr || !value->is_string()) return std::nullopt;
  return value->get<std::string>();
}

std::int64_t integerOr(const JsonValue& row, const char* key, std::int64_t fallback) {
  const JsonValue* value = field(row, key);
  return value != nullptr ? wholeNumber(*value).value_or(fallback) : fallback;
}

}  // namespace

std::string accountHasTransactionsMessage(std::string_view accountName) {
  return "Nie można usunąć konta „" + std::string(accountName) +
         "” — są na nim zapisane transakcje. Najpierw usuń transakcje.";
}

// Never fails: a missing, null or wrongly typed text becomes "", and a missing or unusable number
// becomes 0. subPortfolioId and okiLimit stay optional, so "not set" remains distinct from an
// empty text.
AccountRow accountFromRow(const JsonValue& row) {
  AccountRow account;
  account.id = optionalText(row, "id").value_or("");
  account.name = optionalText(row, "name").value_or("");
  account.institution = optionalText(row, "institution").value_or("");
  account.type = optionalText(row, "type").value_or("");
  account.currency = optionalText(row, "currency").value_or("");
  account.subPortfolioId = optionalText(row, "subPortfolioId");
  account.ikzeBusiness = integerOr(row, "ikzeBusiness", 0) == 1;
  account.okiLimit = optionalText(row, "okiLimit");
  account.createdAt = integerOr(row, "createdAt", 0);
  account.updatedAt = integerOr(row, "updatedAt", 0);
  return account;
}

// The checks run in a fixed order, and that order decides which message becomes the overall error
// when several fields are wrong. With the full schema name, institution, type and currency must be
// present; the other fields are optional in both schemas and reach data only when given.
FormValidation validateAccountForm(FormSchema schema, const JsonValue& values,
                                   const JsonValue& limits) {
  FormValidation out;
  Issues issues;
  const bool full = schema == FormSchema::Full;
  if (!values.is_object()) {
    issues.add("form", typeMessage("object", &values));
  } else {
    checkText(issues, out.data, values, "name", full, "Podaj nazwę konta");
    checkText(issues, out.data, values, "institution", full, "Podaj nazwę instytucji");

    if (const JsonValue* type = field(values, "type"); type != nullptr || full) {
      const bool known = type != nullptr && type->is_string() &&
                         std::find(kAccountTypes.begin(), kAccountTypes.end(),
                                   type->get<std::string>()) != kAccountTypes.end();
      if (known) {
        out.data["type"] = *type;
      } else {
        issues.add("type", enumMessage());
      }
    }

    if (const JsonValue* currency = field(values, "currency"); currency != nullptr || full) {
      if (currency == nullptr || !currency->is_string()) {
        issues.add("currency", typeMessage("string", currency));
      } else {
        const std::string& text = currency->get_ref<const std::string&>();
        const bool lengthOk = utf16Length(text) == 3;
        if (!lengthOk) issues.add("currency", "Waluta to 3-literowy kod, np. PLN, USD");
        // Both rules may fire for one value and the first keeps the key: "us" gets the length
        // message, "usd" this one.
        if (!isUpperCurrency(text)) issues.add("currency", "Kod waluty: tylko wielkie litery");
        // GBX and ILA read as pence and agorot: cash cannot be kept in them.
        const std::optional<std::string> major = majorCurrencyOf(text);
        // "GBX" is three capital letters and passes both rules above, so only this check keeps it
        // out of data.
        if (major) {
          issues.add("currency",
                     "Konto prowadzi się w walucie głównej: " + *major + " zamiast " + text);
        }
        if (lengthOk && isUpperCurrency(text) && !major) out.data["currency"] = text;
      }
    }

    if (const JsonValue* sub = field(values, "subPortfolioId"); sub != nullptr) {
      if (sub->is_string() || sub->is_null()) {
        out.data["subPortfolioId"] = *sub;
      } else {
        issues.add("subPortfolioId", typeMessage("string", sub));
      }
    }

    if (const JsonValue* business = field(values, "ikzeBusiness"); business != nullptr) {
      if (business->is_boolean()) {
        out.data["ikzeBusiness"] = *business;
      } else {
        issues.add("ikzeBusiness", typeMessage("boolean", business));
      }
    }

    if (const JsonValue* oki = field(values, "okiLimit"); oki != nullptr) {
      if (oki->is_null()) {
        out.data["okiLimit"] = nullptr;
      } else if (!oki->is_string()) {
        issues.add("okiLimit", typeMessage("string", oki));
      } else {
        const Parsed<std::optional<std::string>> parsed =
            normalizeOkiLimit(oki->get<std::string>());
        if (!parsed.ok()) {
          issues.add("okiLimit", parsed.error());
        } else if (parsed.value()) {
          out.data["okiLimit"] = *parsed.value();
        } else {
          // Blank text is stored as null, which differs from an absent key: null says there is no
          // limit, absent leaves the field out of data.
          out.data["okiLimit"] = nullptr;
        }
      }
    }
  }
  // Runs even when the account values are not an object, so limit errors are reported together
  // with the "form" error.
  checkLimits(issues, out, limits);
  issues.finish(out);
  return out;
}

FormValidation validateSubPortfolioForm(FormSchema schema, const JsonValue& values) {
  FormValidation out;
  Issues issues;
  const bool full = schema == FormSchema::Full;
  if (!values.is_object()) {
    issues.add("form", typeMessage("object", &values));
  } else {
    checkText(issues, out.data, values, "name", full, "Podaj nazwę sub-portfela");
    for (const char* key : {"color", "description"}) {
      const JsonValue* value = field(values, key);
      const bool absent =
          value == nullptr || (value->is_string() && value->get<std::string>().empty());
      if (absent) {
        // Only a create writes null for an absent or empty value. An update leaves the key out, so
        // an empty text does not clear what is stored; an explicit null does.
        if (full) out.data[key] = nullptr;
        continue;
      }
      // Null is how an edit clears a colour or description once set.
      if (value->is_null()) {
        out.data[key] = nullptr;
        continue;
      }
      if (!value->is_string()) {
        issues.add(key, typeMessage("string", value));
      } else if (std::string_view(key) == "color" && !isHexColor(value->get<std::string>())) {
        issues.add(key, "Kolor w formacie HEX, np. #3b82f6");
      } else {
        out.data[key] = *value;
      }
    }
  }
  issues.finish(out);
  return out;
}

Parsed<std::optional<std::string>> normalizeOkiLimit(std::string_view text) {
  using Result = Parsed<std::optional<std::string>>;
  const std::string compact = normalizeAmountText(text);
  // Blank must be caught before checkAmount, which would refuse it as badly formatted. Here it is
  // a success without a value, meaning no limit.
  if (compact.empty()) return Result::success(std::nullopt);
  const Parsed<std::string> checked =
      checkAmount(compact, "Podaj kwotę w złotych, np. 120000 lub 120000,50", nullptr);
  if (!checked.ok()) return Result::failure(checked.error());
  return Result::success(checked.value());
}

Parsed<std::string> normalizeRetirementLimitAmount(std::string_view text) {
  // Built on the first call and kept for the life of the program, so passing its address on is
  // valid.
  static const Decimal kMaxLimit(1'000'000);
  return checkAmount(normalizeAmountText(text), "Podaj kwotę w złotych, np. 28260 lub 9388,80",
                     &kMaxLimit);
}

std::optional<Money> okiLimitOf(const AccountRow& account) {
  if (account.type != "OKI" || !account.okiLimit) return std::nullopt;
  // Applies the typed-text rule to the stored text again, so the conversion below cannot meet
  // malformed digits and a broken value reads as no limit instead of throwing.
  const Parsed<std::optional<std::string>> parsed = normalizeOkiLimit(*account.okiLimit);
  if (!parsed.ok() || !parsed.value()) return std::nullopt;
  return Money(Decimal::fromString(*parsed.value()), "PLN");
}

int currentLimitYear(std::string_view today) {
  // Only the first four characters are examined, so "2025-03-01" gives 2025 and the rest of the
  // date is not validated. Four digits also keep std::stoi from failing or overflowing.
  if (today.size() < 4 || !isDigits(today.substr(0, 4))) {
    throw std::invalid_argument("Not a calendar date: " + std::string(today));
  }
  return std::stoi(std::string(today.substr(0, 4)));
}

bool isRetirementLimitKind(std::string_view kind) {
  return std::find(kLimitKinds.begin(), kLimitKinds.end(), kind) != kLimitKinds.end();
}

// Skips unusable rows silently instead of failing the whole list, and keeps the order of the rest.
// That order matters to limitFieldsOf, where a later row replaces an earlier one of the same kind.
std::vector<RetirementLimit> retirementLimitsFromRows(const std::vector<JsonValue>& rows) {
  std::vector<RetirementLimit> limits;
  for (const JsonValue& row : rows) {
    const JsonValue* kind = field(row, "kind");
    const JsonValue* amount = field(row, "amount");
    const JsonValue* year = field(row, "year");
    if (kind == nullptr || !kind->is_string() || !isRetirementLimitKind(kind->get<std::string>())) {
      continue;
    }
    if (amount == nullptr || !amount->is_string()) continue;
    const Parsed<std::string> parsed = normalizeRetirementLimitAmount(amount->get<std::string>());
    if (!parsed.ok()) continue;
    const std::optional<std::int64_t> yearValue =
        year != nullptr ? wholeNumber(*year) : std::nullopt;
    if (!yearValue) continue;
    limits.push_back({kind->get<std::string>(), Decimal::fromString(parsed.value()), *yearValue});
  }
  return limits;
}

std::vector<std::string> limitKindsOfType(std::string_view type) {
  if (type == "IKE") return {"IKE"};
  if (type == "IKZE") return {"IKZE", "IKZE_BUSINESS"};
  return {};
}

namespace {

std::string withDecimalComma(std::string text) {
  std::replace(text.begin(), text.end(), '.', ',');
  return text;
}

}  // namespace

// Gives one input per kind the type shows, in the order of limitKindsOfType, even when nothing is
// stored for it. An account type without limits gives an empty list.
std::vector<LimitField> limitFieldsOf(std::string_view type,
                                      const std::vector<RetirementLimit>& stored,
                                      std::int64_t year) {
  std::vector<LimitField> fields;
  for (const std::string& kind : limitKindsOfType(type)) {
    LimitField input{kind, std::nullopt, std::nullopt};
    // The table holds one row per kind; should there be more, the last one read wins.
    for (const RetirementLimit& limit : stored) {
      if (limit.kind != kind) continue;
      if (limit.year == year) {
        input.current = withDecimalComma(limit.amount.toPlainString());
        // Each branch clears the other member, so an input never has both. With year 2025, a 2024
        // row followed by a 2025 row leaves only current; in the reverse order only other is left.
        input.other.reset();
      } else {
        input.current.reset();
        input.other = limit;
      }
    }
    fields.push_back(std::move(input));
  }
  return fields;
}

std::vector<TypedLimit> limitsToSend(std::string_view type, const JsonValue& typed,
                                     const std::vector<RetirementLimit>& stored,
                                     std::int64_t year) {
  std::vector<TypedLimit> limits;
  for (const LimitField& input : limitFieldsOf(type, stored, year)) {
    const JsonValue* text = field(typed, input.kind.c_str());
    if (text == nullptr || !text->is_string()) continue;
    const std::string& amount = text->get_ref<const std::string&>();
    if (normalizeAmountText(amount).empty()) continue;
    // Compares text with text, in the comma form the form displays, so the same number typed
    // differently counts as a change. When only another year's limit is stored, current is empty
    // and even an equal amount is sent, because it is new for this year.
    if (input.current && amount == *input.current) continue;
    // The amount goes out as typed; validateAccountForm normalises and checks it through
    // checkLimits.
    limits.push_back({input.kind, amount});
  }
  return limits;
}

JsonValue accountValuesToSend(const JsonValue& form) {
  JsonValue values = JsonValue::object();
  for (const char* key : {"name", "institution", "type", "currency", "ikzeBusiness"}) {
    // A key holding null is copied as null, while an absent key stays absent, so the validator can
    // still tell the two apart.
    if (const JsonValue* value = field(form, key)) values[key] = *value;
  }
  const JsonValue* type = field(form, "type");
  // The is_string test must come first, because get_ref throws when the value is of another type.
  if (type != nullptr && type->is_string() && type->get_ref<const std::string&>() == "OKI") {
    if (const JsonValue* okiLimit = field(form, "okiLimit")) values["okiLimit"] = *okiLimit;
  }
  return values;
}

}  // namespace kwintar::domain

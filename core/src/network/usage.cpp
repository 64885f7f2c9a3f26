// The usage state, the pending list and the web-form request, over app_settings.
#include "network/usage.h"

#include <cmath>

#include "db/app_settings.h"
#include "domain/json_text.h"

namespace kwintar::network {

namespace {

// Checks, stores and sends usage events, and keeps the state that decides when the terms or a
// prompt are due. Events from JSON go through checkUsageEvent, whether they come from a caller or
// from the stored pending list, so both follow the same limits. State and list live in
// app_settings as text and are read afresh on each call; nothing is cached here. buildUsageRequest
// only puts together the address and body of a form request and sends nothing.
constexpr std::string_view kTextTooLong = "Maksymalnie 2000 znaków";

// The detail maps the field to its message, as in {"fieldErrors": {"rating": "..."}}, so the
// caller can tell which input was refused.
CoreError validationError(const std::string& field, const std::string& message) {
  return CoreError("ValidationError", message, {{"fieldErrors", {{field, message}}}});
}

// Length as the page counts it: UTF-16 code units (a four-byte UTF-8 sequence is two).
std::size_t utf16Length(std::string_view text) {
  std::size_t units = 0;
  for (unsigned char byte : text) {
    // Counts every byte that is not a continuation byte, so once per character. The next test adds
    // a second unit for the lead byte of a four-byte sequence: "ż" is 1, an emoji outside the
    // basic plane is 2.
    if ((byte & 0xC0) != 0x80) ++units;
    if ((byte & 0xF8) == 0xF0) ++units;
  }
  return units;
}

std::optional<std::int64_t> digitsValue(const std::optional<std::string>& text) {
  // Eighteen digits stay below the int64 limit of about 9.22e18, so the loop cannot overflow. A
  // sign, a blank or an empty text counts as no value.
  if (!text || text->empty() || text->size() > 18) return std::nullopt;
  std::int64_t value = 0;
  for (char c : *text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

// An empty result has two meanings: with problem untouched the field was absent or null, with
// problem set it was invalid. Callers must look at problem.
std::optional<std::int64_t> optionalWhole(const Json& json, const char* key, std::int64_t min,
                                          std::int64_t max, std::string& problem) {
  if (!json.contains(key) || json[key].is_null()) return std::nullopt;
  const auto value = domain::wholeNumber(json[key]);
  if (!value || *value < min || *value > max) {
    problem = std::string("Nieprawidłowa wartość pola ") + key;
    return std::nullopt;
  }
  return value;
}

}  // namespace

EventCheck checkUsageEvent(const Json& json) {
  EventCheck check;
  if (!json.is_object()) {
    check.field = "event";
    check.problem = "Nieprawidłowe zdarzenie";
    return check;
  }
  UsageEvent event;
  const Json* kind = json.contains("event") ? &json["event"] : nullptr;
  // The type is tested before the comparisons, and an unknown kind is reported like a missing one.
  if (!kind || !kind->is_string() || (*kind != "start" && *kind != "ping" && *kind != "feedback")) {
    check.field = "event";
    check.problem = "Nieprawidłowe zdarzenie";
    return check;
  }
  event.event = kind->get<std::string>();
  // Each tuple carries a key, its inclusive range and the member to fill, so the ordinal is
  // checked before the rating and the first failure is the one reported.
  for (const auto& [key, min, max, slot] :
       {std::tuple{"ordinal", std::int64_t{1}, std::int64_t{1} << 53, &event.ordinal},
        std::tuple{"rating", std::int64_t{1}, std::int64_t{5}, &event.rating}}) {
    // Declared inside the loop so that each field starts with an empty problem, which is the sign
    // of success below.
    std::string problem;
    *slot = optionalWhole(json, key, min, max, problem);
    if (!problem.empty()) {
      check.field = key;
      check.problem = problem;
      return check;
    }
  }
  if (json.contains("text") && !json["text"].is_null()) {
    if (!json["text"].is_string()) {
      check.field = "text";
      check.problem = domain::typeMessage("string", &json["text"]);
      return check;
    }
    const auto& text = json["text"].get_ref<const std::string&>();
    // Measured in UTF-16 units, not bytes: 2000 letters "ż" take 4000 bytes and still pass.
    if (utf16Length(text) > kUsageTextMax) {
      check.field = "text";
      check.problem = std::string(kTextTooLong);
      return check;
    }
    event.text = text;
  }
  // Set only once every check has passed, so callers can take an empty event as failure.
  check.event = std::move(event);
  return check;
}

UsageEvent usageEventFromJson(const Json& json) {
  EventCheck check = checkUsageEvent(json);
  if (!check.event) throw validationError(check.field, check.problem);
  return *check.event;
}

// Absent members are left out instead of written as null. checkUsageEvent accepts both forms, so
// stored events read back the same.
Json usageEventJson(const UsageEvent& event) {
  Json json = {{"event", event.event}};
  if (event.ordinal) json["ordinal"] = *event.ordinal;
  if (event.rating) json["rating"] = *event.rating;
  if (event.text) json["text"] = *event.text;
  return json;
}

UsageState readUsageState(db::Database& db) {
  UsageState state;
  state.termsAcceptedAt = digitsValue(db::readAppSetting(db, kTermsAcceptedKey));
  state.nextPromptAt = digitsValue(db::readAppSetting(db, kNextPromptKey));
  // A missing or unreadable ordinal becomes 0, which makes the first prompt number 1 in gateState.
  state.promptOrdinal = digitsValue(db::readAppSetting(db, kPromptOrdinalKey)).value_or(0);
  return state;
}

// Values must be non-negative and at most 18 digits long, or digitsValue reads them back as
// absent. The keys are written one after another, and no transaction is opened here.
void writeUsageState(db::Database& db, const UsageState& state) {
  const auto put = [&](std::string_view key, const std::optional<std::int64_t>& value) {
    if (value) {
      db::writeAppSetting(db, key, std::to_string(*value));
    } else {
      db::deleteAppSetting(db, key);
    }
  };
  put(kTermsAcceptedKey, state.termsAcceptedAt);
  put(kNextPromptKey, state.nextPromptAt);
  put(kPromptOrdinalKey, state.promptOrdinal);
}

UsageState usageStateFromJson(const Json& json) {
  if (!json.is_object()) throw validationError("usage", "Nieprawidłowy stan użycia");
  UsageState state;
  const auto instant = [&](const char* key) -> std::optional<std::int64_t> {
    // Absent and null both mean that the instant is not set; a wrong type or range throws with the
    // key as the field name.
    if (!json.contains(key) || json[key].is_null()) return std::nullopt;
    const auto value = domain::wholeNumber(json[key]);
    if (!value || *value < 0 || *value > 8'640'000'000'000'000) {
      throw validationError(key, std::string("Nieprawidłowa wartość pola ") + key);
    }
    return value;
  };
  state.termsAcceptedAt = instant("termsAcceptedAt");
  state.nextPromptAt = instant("nextPromptAt");
  const auto ordinal =
      json.contains("promptOrdinal") ? domain::wholeNumber(json["promptOrdinal"]) : std::nullopt;
  // Unlike the two instants, the ordinal is required: missing, null and negative values are all
  // refused.
  if (!ordinal || *ordinal < 0 || *ordinal > (std::int64_t{1} << 53)) {
    throw validationError("promptOrdinal", "Nieprawidłowa wartość pola promptOrdinal");
  }
  state.promptOrdinal = *ordinal;
  return state;
}

Json usageStateJson(const UsageState& state) {
  const auto orNull = [](const std::optional<std::int64_t>& value) {
    return value ? Json(*value) : Json(nullptr);
  };
  return {{"termsAcceptedAt", orNull(state.termsAcceptedAt)},
          {"nextPromptAt", orNull(state.nextPromptAt)},
          {"promptOrdinal", state.promptOrdinal}};
}

GateState gateState(const UsageState& state, std::int64_t now) {
  GateState gate;
  gate.needsTerms = !state.termsAcceptedAt.has_value();
  // No prompt is due before the terms are accepted, even if its time has passed. A prompt is due
  // from the exact stored millisecond on.
  gate.promptDue = !gate.needsTerms && state.nextPromptAt && now >= *state.nextPromptAt;
  gate.nextOrdinal = state.promptOrdinal + 1;
  return gate;
}

std::int64_t nextPromptTime(std::int64_t now, double random) {
  if (!std::isfinite(random) || random < 0 || random >= 1) {
    throw invalidArgument("Argument \"random\" must be a number in [0, 1)");
  }
  // The range check above limits the drawn part to 0 to 30 days: 0 gives 90 days, 0.5 gives 90 +
  // floor(15.5) = 105, and 0.99 gives 120.
  const auto days = kPromptBaseDays + static_cast<std::int64_t>(std::floor(random * 31));
  return now + days * kDayMs;
}

std::vector<UsageEvent> readPendingUsage(db::Database& db) {
  const auto text = db::readAppSetting(db, kPendingKey);
  if (!text) return {};
  const auto parsed = domain::parseJsonText(*text);
  if (parsed.problem != domain::JsonTextProblem::kNone || !parsed.value.is_array()) return {};
  std::vector<UsageEvent> events;
  for (const Json& item : parsed.value) {
    EventCheck check = checkUsageEvent(item);
    if (!check.event) return {};  // one bad entry makes the whole list unreadable
    events.push_back(std::move(*check.event));
  }
  return events;
}

void writePendingUsage(db::Database& db, std::vector<UsageEvent> events) {
  if (events.empty()) {
    db::deleteAppSetting(db, kPendingKey);
    return;
  }
  if (events.size() > kUsagePendingMax) {
    // The list runs from oldest to newest, so the surplus is cut from the front: with 23 events
    // the first 3 go.
    events.erase(events.begin(),
                 events.begin() + static_cast<std::ptrdiff_t>(events.size() - kUsagePendingMax));
  }
  Json list = Json::array();
  for (const UsageEvent& event : events) list.push_back(usageEventJson(event));
  db::writeAppSetting(db, kPendingKey, list.dump());
}

// Reads, extends and rewrites the whole list. Stored content that cannot be read counts as empty,
// so it is replaced by a list holding only this event.
void queuePendingUsage(db::Database& db, const UsageEvent& event) {
  std::vector<UsageEvent> events = readPendingUsage(db);
  events.push_back(event);
  writePendingUsage(db, std::move(events));
}

UsageForm usageFormFromJson(const Json& json) {
  const auto text = [&](const char* key) {
    if (!json.is_object() || !json.contains(key) || !json[key].is_string() ||
        json[key].get_ref<const std::string&>().empty()) {
      throw invalidArgument(std::string("Form field \"") + key + "\" must be a non-empty text");
    }
    return json[key].get<std::string>();
  };
  // Braced initialisers are evaluated from left to right, so the error names the first missing
  // field in this order, which must match the member order of UsageForm.
  UsageForm form{text("endpoint"),    text("eventField"), text("ordinalField"),
                 text("ratingField"), text("textField"),  text("versionField")};
  // The endpoint is configuration; it still may not carry its own query or fragment.
  if (form.endpoint.rfind("https://", 0) != 0 ||
      form.endpoint.find_first_of("?# ") != std::string::npos) {
    throw invalidArgument("Form endpoint must be an https address without query or fragment");
  }
  return form;
}

std::string formEncode(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  // The bytes are taken as unsigned so that the shift below gives an index from 0 to 15. "ż" is
  // the two bytes C5 BC and becomes "%C5%BC".
  for (unsigned char c : text) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '*' ||
        c == '-' || c == '.' || c == '_') {
      out += static_cast<char>(c);
    } else if (c == ' ') {
      out += '+';
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 0xF];
    }
  }
  return out;
}

UsageRequest buildUsageRequest(const UsageEvent& event, const UsageForm& form,
                               std::string_view version) {
  std::string query;
  const auto add = [&](std::string_view field, std::string_view value) {
    // The first field opens the query with "?" and the later ones join with "&". This relies on
    // usageFormFromJson refusing an endpoint that already has a query.
    query += query.empty() ? '?' : '&';
    query += formEncode(field);
    query += '=';
    query += formEncode(value);
  };
  add(form.eventField, event.event);
  if (event.ordinal) add(form.ordinalField, std::to_string(*event.ordinal));
  if (event.rating) add(form.ratingField, std::to_string(*event.rating));
  add(form.versionField, version);
  UsageRequest request;
  request.url = form.endpoint + query;
  // The text travels in the body and never in the address. A missing or empty text leaves the body
  // unset.
  if (event.text && !event.text->empty()) {
    request.body = formEncode(form.textField) + "=" + formEncode(*event.text);
  }
  request.purpose = event.event == "feedback" ? "feedback" : "usage-signal";
  return request;
}

}  // namespace kwintar::network

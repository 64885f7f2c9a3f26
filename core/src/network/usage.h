// The usage terms, the usage signal and feedback: the stored state, the list of events not yet
// delivered, the gate's state and the web-form request of an event. The page posts.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "db/database.h"
#include "db/errors.h"

namespace kwintar::network {

inline constexpr std::size_t kUsageTextMax = 2000;   // UTF-16 code units, as the page counts
inline constexpr std::size_t kUsagePendingMax = 20;  // newest events kept
inline constexpr std::int64_t kPromptBaseDays = 90;  // plus 0 to 30 drawn days
inline constexpr std::int64_t kPromptSpreadDays = 31;
inline constexpr std::int64_t kDayMs = 86'400'000;

inline constexpr std::string_view kTermsAcceptedKey = "usage_terms_accepted_at";
inline constexpr std::string_view kNextPromptKey = "usage_next_prompt_at";
inline constexpr std::string_view kPromptOrdinalKey = "usage_prompt_ordinal";
inline constexpr std::string_view kPendingKey = "usage_pending";

struct UsageEvent {
  std::string event;  // "start", "ping" or "feedback"
  std::optional<std::int64_t> ordinal;
  std::optional<std::int64_t> rating;
  std::optional<std::string> text;
};

struct UsageState {
  std::optional<std::int64_t> termsAcceptedAt;
  std::optional<std::int64_t> nextPromptAt;
  std::int64_t promptOrdinal = 0;
};

struct GateState {
  bool needsTerms = false;
  bool promptDue = false;
  std::int64_t nextOrdinal = 1;
};

// The event, or the first problem's message in `problem` (field in `field`).
struct EventCheck {
  std::optional<UsageEvent> event;
  std::string field;
  std::string problem;
};
EventCheck checkUsageEvent(const Json& json);
Json usageEventJson(const UsageEvent& event);
// Throws ValidationError (detail.fieldErrors) for an invalid event.
UsageEvent usageEventFromJson(const Json& json);

// A stored value that is not all decimal digits counts as absent.
UsageState readUsageState(db::Database& db);
// Deletes the keys whose value is absent and stores the others as decimal text.
void writeUsageState(db::Database& db, const UsageState& state);
// The state from JSON (as the backup carries it); throws ValidationError.
UsageState usageStateFromJson(const Json& json);
Json usageStateJson(const UsageState& state);

GateState gateState(const UsageState& state, std::int64_t now);

// now + (90 + floor(random x 31)) days; random is a draw in [0, 1).
std::int64_t nextPromptTime(std::int64_t now, double random);

// The pending list; unreadable or invalid content counts as empty.
std::vector<UsageEvent> readPendingUsage(db::Database& db);
// Stores the newest 20 events, or deletes the key when the list is empty.
void writePendingUsage(db::Database& db, std::vector<UsageEvent> events);
// Appends one event, keeping the newest 20.
void queuePendingUsage(db::Database& db, const UsageEvent& event);

// The web form's endpoint and the identifiers of its five fields.
struct UsageForm {
  std::string endpoint;
  std::string eventField;
  std::string ordinalField;
  std::string ratingField;
  std::string textField;
  std::string versionField;
};
UsageForm usageFormFromJson(const Json& json);

struct UsageRequest {
  std::string url;
  std::optional<std::string> body;  // form-encoded, only the text field
  std::string purpose;              // "feedback" or "usage-signal"
};
// Query: event, ordinal and rating when set, version; every value form-encoded ("+" is %2B).
UsageRequest buildUsageRequest(const UsageEvent& event, const UsageForm& form,
                               std::string_view version);

// application/x-www-form-urlencoded: letters, digits and "*-._" stay, a blank is "+", every
// other byte is %XX.
std::string formEncode(std::string_view text);

}  // namespace kwintar::network

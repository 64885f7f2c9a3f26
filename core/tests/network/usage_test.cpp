// The usage terms and signal through their commands: state, gate, prompt timing, the pending
// list's cap and the web-form request.
#include <gtest/gtest.h>

#include <string>

#include "portfolio_fixture.h"

namespace kwintar::network {
namespace {

using testing::call;
using testing::kDay;
using testing::migratedCore;
using testing::ok;

// Checks the usage state, the events and the form request through the "usage." commands. Accepting
// the terms stores a time and schedules a prompt, the gate reads that state, and answering the
// prompt yields an event and moves the ordinal. Events that could not be posted wait in a capped
// list, and buildRequest turns an event into a URL and body. The clock and the random number are
// both passed in as arguments, so the schedules can be compared exactly.
constexpr std::int64_t kNow = 1'780'000'000'000;

// Maps the parts of an event to form field names. The distinct numbers make it visible in the
// expected URLs which part went where.
const Json kForm = {{"endpoint", "https://docs.sheets.test/forms/d/e/test/formResponse"},
                    {"eventField", "entry.1"},
                    {"ordinalField", "entry.2"},
                    {"ratingField", "entry.3"},
                    {"textField", "entry.4"},
                    {"versionField", "entry.5"}};

// A random number in [0, 1) picks the day: 0 gives 90, 0.5 gives 105 and 0.999999 gives 120. The
// value 1.0 lies outside the range and is refused.
TEST(UsageState, AcceptanceSchedulesThePromptNinetyToOneHundredTwentyDaysLater) {
  auto core = migratedCore();
  EXPECT_EQ(ok(*core, "usage.gate", {{"now", kNow}}),
            Json({{"needsTerms", true}, {"promptDue", false}, {"nextOrdinal", 1}}));
  // Each acceptance replaces the prompt time of the one before, so the order matters: the last
  // pair leaves the 120 days that the gate checks below rely on.
  for (const auto& [random, days] :
       {std::pair{0.0, 90}, std::pair{0.5, 105}, std::pair{0.999999, 120}}) {
    SCOPED_TRACE(random);
    const Json state = ok(*core, "usage.accept", {{"now", kNow}, {"random", random}});
    EXPECT_EQ(state["termsAcceptedAt"], kNow);
    EXPECT_EQ(state["nextPromptAt"], kNow + days * kDay);
  }
  EXPECT_FALSE(call(*core, "usage.accept", {{"now", kNow}, {"random", 1.0}})["ok"].get<bool>());

  const std::int64_t due = kNow + 120 * kDay;
  // The prompt is due from the exact millisecond on: one before it is still false.
  EXPECT_FALSE(ok(*core, "usage.gate", {{"now", due - 1}})["promptDue"].get<bool>());
  EXPECT_EQ(ok(*core, "usage.gate", {{"now", due}}),
            Json({{"needsTerms", false}, {"promptDue", true}, {"nextOrdinal", 1}}));
}

// The first call fills the empty prompt time and reports it in "written"; the second finds a time
// and leaves it alone. Random 0 gives the shortest wait, 90 days.
TEST(UsageState, ARestoredAcceptanceWithoutPromptTimeGetsOneOnce) {
  auto core = migratedCore();
  ok(*core, "usage.writeState",
     {{"state", {{"termsAcceptedAt", kNow}, {"nextPromptAt", nullptr}, {"promptOrdinal", 2}}}});
  EXPECT_TRUE(ok(*core, "usage.ensureNextPrompt", {{"now", kNow}, {"random", 0}})["written"]);
  EXPECT_FALSE(ok(*core, "usage.ensureNextPrompt", {{"now", kNow}, {"random", 0}})["written"]);
  EXPECT_EQ(ok(*core, "usage.state")["nextPromptAt"], kNow + 90 * kDay);

  // A negative acceptance time is refused as a validation error instead of being stored.
  const Json bad =
      call(*core, "usage.writeState", {{"state", {{"termsAcceptedAt", -1}, {"promptOrdinal", 0}}}});
  EXPECT_EQ(bad["error"]["name"], "ValidationError");
}

// Each accepted answer uses the next ordinal, 1 and then 2. Null rating and text are left out of
// the event rather than sent as null.
TEST(UsageState, AnsweringThePromptMovesTheOrdinalAndRefusesALongComment) {
  auto core = migratedCore();
  ok(*core, "usage.accept", {{"now", kNow}, {"random", 0}});
  const Json event =
      ok(*core, "usage.answerPrompt",
         {{"now", kNow + 91 * kDay}, {"random", 0}, {"rating", nullptr}, {"text", nullptr}});
  EXPECT_EQ(event, Json({{"event", "ping"}, {"ordinal", 1}}));
  // The clock is back at kNow here, before the next prompt is due, and the answer is still
  // accepted: the due time matters to the gate, not to this command.
  const Json second = ok(*core, "usage.answerPrompt",
                         {{"now", kNow}, {"random", 0}, {"rating", 4}, {"text", "Dobre"}});
  EXPECT_EQ(second, Json({{"event", "ping"}, {"ordinal", 2}, {"rating", 4}, {"text", "Dobre"}}));

  // Snapshot taken before the refused answer, to show that neither the ordinal nor the prompt time
  // moves when the comment is one character too long.
  const Json before = ok(*core, "usage.state");
  const Json refused = call(*core, "usage.answerPrompt",
                            {{"now", kNow}, {"random", 0}, {"text", std::string(2001, 'a')}});
  EXPECT_EQ(refused["error"]["name"], "ValidationError");
  EXPECT_EQ(refused["error"]["message"], "Maksymalnie 2000 znaków");
  EXPECT_EQ(ok(*core, "usage.state"), before);
  EXPECT_EQ(ok(*core, "usage.gate", {{"now", kNow}})["nextOrdinal"], 3);
}

// The limit of 2000 counts UTF-16 units, as JavaScript strings do. 2000 times "ż" is 4000 bytes
// but 2000 units and passes; 1999 letters and one emoji are 2000 characters but 2001 units and
// fail.
TEST(UsageEvents, LengthIsCountedAsThePageCountsIt) {
  auto core = migratedCore();
  struct Case {
    std::string text;
    bool valid;
  };
  const Case cases[] = {
      {std::string(2000, 'a'), true},
      {std::string(2001, 'a'), false},
      {[] {
         std::string text;
         for (int i = 0; i < 2000; ++i) text += "ż";  // two bytes, one unit
         return text;
       }(),
       true},
      {[] {
         std::string text(1999, 'a');
         return text + "😀";  // four bytes, two units
       }(),
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.size());
    const Json response =
        call(*core, "usage.checkEvent", {{"event", {{"event", "feedback"}, {"text", c.text}}}});
    EXPECT_EQ(response["ok"].get<bool>(), c.valid) << response.dump().substr(0, 200);
  }
  // One event for each rule: an unknown name, a rating above the range, an ordinal below 1, and a
  // value that is not an object.
  for (const Json& event : {Json({{"event", "other"}}), Json({{"event", "ping"}, {"rating", 6}}),
                            Json({{"event", "ping"}, {"ordinal", 0}}), Json("start")}) {
    SCOPED_TRACE(event.dump());
    EXPECT_EQ(call(*core, "usage.checkEvent", {{"event", event}})["error"]["name"],
              "ValidationError");
  }
}

// The list keeps 20 events, oldest first, and drops from the front: of 1 to 25, the first five go
// and 6 to 25 stay.
TEST(UsagePending, TwentyFiveFailedPostsLeaveTheTwentyNewest) {
  auto core = migratedCore();
  for (int i = 1; i <= 25; ++i) {
    ok(*core, "usage.queue", {{"event", {{"event", "ping"}, {"ordinal", i}}}});
  }
  const Json pending = ok(*core, "usage.pending");
  ASSERT_EQ(pending.size(), 20u);
  EXPECT_EQ(pending.front()["ordinal"], 6);
  EXPECT_EQ(pending.back()["ordinal"], 25);

  // setPending replaces the whole list, so an empty array clears it.
  ok(*core, "usage.setPending", {{"events", Json::array()}});
  EXPECT_EQ(ok(*core, "usage.pending"), Json::array());
}

// Uses the shared fixture for its sql(), which puts values into app_settings without passing
// through the commands' checks.
class UsageStored : public testing::PortfolioFixture {};

TEST_F(UsageStored, DamagedValuesCountAsAbsent) {
  // Three kinds of damage: text that is not JSON, JSON that is not an array, and an array holding
  // an unknown event.
  for (const char* pending : {"not json", "{}", "[{\"event\":\"bogus\"}]"}) {
    SCOPED_TRACE(pending);
    // REPLACE is needed because the queue call of the previous pass has already stored a row under
    // this key.
    sql(std::string("INSERT OR REPLACE INTO app_settings (key, value) VALUES ('usage_pending', ") +
        quoted(pending) + ")");
    EXPECT_EQ(ok(*core_, "usage.pending"), Json::array());
    // Queueing onto a damaged value starts a new list with just this event, so damage does not
    // block later ones.
    ok(*core_, "usage.queue", {{"event", {{"event", "start"}}}});
    EXPECT_EQ(ok(*core_, "usage.pending"), Json::array({{{"event", "start"}}}));
  }
  // Neither a number with trailing letters nor a negative ordinal is accepted in part: they read
  // as null and 0.
  sql("INSERT INTO app_settings (key, value) VALUES ('usage_terms_accepted_at', '12x'), "
      "('usage_prompt_ordinal', '-3')");
  EXPECT_EQ(ok(*core_, "usage.state"),
            Json({{"termsAcceptedAt", nullptr}, {"nextPromptAt", nullptr}, {"promptOrdinal", 0}}));
}

// Event, ordinal, rating and version travel in the query and the comment in the body, which is
// null when there is no comment or an empty one.
TEST(UsageRequest, EncodesTheQueryAndTheBody) {
  auto core = migratedCore();
  const Json start =
      ok(*core, "usage.buildRequest",
         {{"event", {{"event", "start"}}}, {"form", kForm}, {"version", "0.325.1844+abc123"}});
  // The plus sign of the version must become %2B, since a bare plus in a form query reads as a
  // space.
  EXPECT_EQ(start["url"],
            "https://docs.sheets.test/forms/d/e/test/formResponse?entry.1=start&entry.5=0.325."
            "1844%2Babc123");
  EXPECT_EQ(start["body"], nullptr);
  EXPECT_EQ(start["purpose"], "usage-signal");
  EXPECT_EQ(start["method"], "POST");

  const Json ping = ok(*core, "usage.buildRequest",
                       {{"event", {{"event", "ping"}, {"ordinal", 3}, {"rating", 5}, {"text", ""}}},
                        {"form", kForm},
                        {"version", "1"}});
  EXPECT_EQ(ping["url"],
            "https://docs.sheets.test/forms/d/e/test/formResponse?entry.1=ping&entry.2=3&entry.3="
            "5&entry.5=1");
  EXPECT_EQ(ping["body"], nullptr);

  const Json feedback = ok(*core, "usage.buildRequest",
                           {{"event", {{"event", "feedback"}, {"text", "Zażółć & 1+1=2"}}},
                            {"form", kForm},
                            {"version", "1"}});
  // Form encoding of the UTF-8 bytes: a space becomes a plus, while a literal plus, ampersand and
  // equals sign are escaped so they can't split the field.
  EXPECT_EQ(feedback["body"], "entry.4=Za%C5%BC%C3%B3%C5%82%C4%87+%26+1%2B1%3D2");
  EXPECT_EQ(feedback["purpose"], "feedback");

  Json badForm = kForm;
  // The builder appends its own question mark and query, so an endpoint that already has one is
  // refused.
  badForm["endpoint"] = "https://docs.sheets.test/form?x=1";
  EXPECT_EQ(
      call(*core, "usage.buildRequest",
           {{"event", {{"event", "start"}}}, {"form", badForm}, {"version", "1"}})["error"]["name"],
      "InvalidArgumentError");
}

}  // namespace
}  // namespace kwintar::network

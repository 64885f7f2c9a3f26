// The bond-data check: when a download is due and which published copies are taken.
#include <gtest/gtest.h>

#include <string>

#include "test_support.h"

namespace kwintar::market {
namespace {

using testing::call;
using testing::messages;
using testing::migratedCore;
using testing::ok;

// This is 00:53:20 UTC on that day, so it agrees with the default local date in answer().
constexpr std::int64_t kNow = 1'796'000'000'000;  // 2026-11-30
// A day in milliseconds, the time that must pass between two checks.
constexpr std::int64_t kDay = 86'400'000;

// A complete valid file with one TOS series. The date is the one part that varies, so cases built
// from it differ in nothing else. The null margin is what the last test replaces.
Json publishedFile(const char* asOf) {
  return Json::parse(std::string(R"({"asOf": ")") + asOf + R"(", "inflation": {"2026-11": "4.10"},
    "series": {"TOS1129": {"series": "TOS1129", "type": "TOS", "model": "CAPITALIZING",
      "firstSaleDay": "2026-11-01", "periodsTotal": 3, "margin": null, "earlyRedemptionFee": "1.00",
      "periods": [{"n": 1, "rate": "4.40", "source": "pko"}]}}})");
}

// Hands the outcome of a download to the core at kNow, with no earlier downloaded copy. It returns
// the whole response rather than the result, because the tests also read the log messages.
Json answer(seam::Core& core, int status, const std::string& body,
            const char* today = "2026-11-30") {
  return call(core, "bonds.acceptAnswer",
              {{"status", status},
               {"body", body},
               {"now", kNow},
               {"localToday", today},
               {"downloadedText", nullptr}});
}

// With nothing recorded a check is due at once. After the one at kNow, the next is due at exactly
// 24 hours and not a millisecond sooner.
TEST(BondDataCheck, IsDueOncePer24HoursAndAfterTheClockMovedBack) {
  auto core = migratedCore();
  EXPECT_EQ(ok(*core, "bonds.checkDue", {{"now", kNow}}), true);
  // A failed download also records the check, so a 404 is not retried until the next day.
  answer(*core, 404, "");
  EXPECT_EQ(ok(*core, "bonds.checkDue", {{"now", kNow + kDay - 1}}), false);
  EXPECT_EQ(ok(*core, "bonds.checkDue", {{"now", kNow + kDay}}), true);
  // Here the recorded check lies in the future. Without this rule a clock that was set back would
  // hold off checks until it caught up.
  EXPECT_EQ(ok(*core, "bonds.checkDue", {{"now", kNow - 1}}), true);
}

// With today at 2026-11-30, tomorrow is 2026-12-01, so a copy dated 2026-12-02 is the first one
// refused as too far ahead. The server error carries the same body as the "newer" case, so its
// status is the reason for the refusal. A null log means that the messages are not compared.
TEST(BondDataCheck, RecordsEveryAnswerButAcceptsOnlyAValidNewerCopy) {
  struct Case {
    const char* name;
    int status;
    std::string body;
    bool accepted;
    const char* log;
  } cases[] = {
      {"same date as the built-in copy", 200, publishedFile("2026-11-02").dump(), false, nullptr},
      {"newer", 200, publishedFile("2026-11-30").dump(), true, nullptr},
      {"after tomorrow", 200, publishedFile("2026-12-02").dump(), false,
       "[BONDS] The published bond data is dated 2026-12-02, after tomorrow: ignored"},
      {"not JSON", 200, "<html>", false,
       "[BONDS] The published bond data file is not JSON, ignored"},
      {"server error", 500, publishedFile("2026-11-30").dump(), false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new core for each case, so that a recorded check or a stored copy does not carry over to
    // the next one.
    auto core = migratedCore();
    const Json response = answer(*core, c.status, c.body);
    // Refusing a copy is a normal outcome, not an error of the command.
    ASSERT_TRUE(response["ok"].get<bool>()) << response.dump();
    EXPECT_EQ(!response["result"]["accepted"].is_null(), c.accepted);
    if (c.log) {
      EXPECT_EQ(messages(response), std::vector<std::string>{c.log});
    }
    EXPECT_EQ(ok(*core, "bonds.checkDue", {{"now", kNow + 1}}), false);  // the check is recorded
    // A refused copy leaves nothing stored.
    EXPECT_EQ(!ok(*core, "bonds.readStored").is_null(), c.accepted);
  }
}

// A file with this date is accepted in the test above, so the margin is what gets this one
// refused: a single bad series rejects the whole file.
TEST(BondDataCheck, RefusesANewerFileWithATosMargin) {
  auto core = migratedCore();
  Json file = publishedFile("2026-11-30");
  file["series"]["TOS1129"]["margin"] = "1.00";
  const Json response = answer(*core, 200, file.dump());
  EXPECT_TRUE(response["result"]["accepted"].is_null());
  ASSERT_EQ(messages(response).size(), 1u);
  EXPECT_NE(messages(response)[0].find("Fixed-rate TOS has no margin"), std::string::npos);
}

}  // namespace
}  // namespace kwintar::market

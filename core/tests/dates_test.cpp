// Calendar-date helpers, through the seam as the page calls them.
#include "db/dates.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "test_support.h"

namespace kwintar {
namespace {

using testing::call;
using testing::makeCore;

// Runs one table of commands and JSON arguments through the core and compares each answer with the
// expected JSON or error, then leaves the table for what it cannot hold. Instants that JSON cannot
// express go straight to the C++ function, and a day-by-day walk over 400 years checks parsing,
// formatting and day addition against each other. Instants are milliseconds since 1970-01-01 UTC,
// and days are ISO texts. A leading '!' in a row's result sends that row down the error branch.
struct Case {
  const char* command;
  const char* args;
  const char* result;  // the result as JSON, or the error name prefixed with '!'
};

// Day texts are cut to ten characters, so a year outside 0000 to 9999, written with a sign and six
// digits, loses its day: one millisecond before year 0 gives "-000001-12". The accepted range ends
// at 8.64e15 ms either way, which is 100,000,000 days of 86,400,000 ms; one millisecond more is a
// RangeError. The text "+2025-01-1" is ten characters long, so a length check alone would let it
// through. Going 365 days back from 2025-01-01 reaches 2024-01-02, because 2024 has 366 days.
const Case kCases[] = {
    // isoDateUtc: the UTC day of an instant.
    {"date.isoDateUtc", R"({"ms": 0})", R"("1970-01-01")"},
    {"date.isoDateUtc", R"({"ms": 1741563000000})", R"("2025-03-09")"},  // 23:30 UTC
    {"date.isoDateUtc", R"({"ms": 1741564799999})", R"("2025-03-09")"},
    {"date.isoDateUtc", R"({"ms": 1741564800000})", R"("2025-03-10")"},
    {"date.isoDateUtc", R"({"ms": -1})", R"("1969-12-31")"},
    {"date.isoDateUtc", R"({"ms": -0.5})", R"("1970-01-01")"},  // fractions drop toward zero
    {"date.isoDateUtc", R"({"ms": 951782400000})", R"("2000-02-29")"},
    {"date.isoDateUtc", R"({"ms": -62167219200000})", R"("0000-01-01")"},
    {"date.isoDateUtc", R"({"ms": -62167219200001})", R"("-000001-12")"},
    {"date.isoDateUtc", R"({"ms": 253402300800000})", R"("+010000-01")"},
    {"date.isoDateUtc", R"({"ms": 8.64e15})", R"("+275760-09")"},
    {"date.isoDateUtc", R"({"ms": -8.64e15})", R"("-271821-04")"},
    {"date.isoDateUtc", R"({"ms": 8640000000000001})", "!RangeError"},
    {"date.isoDateUtc", R"({"ms": null})", "!RangeError"},
    // parseIsoDate: UTC midnight of an exact, real calendar day; null for anything else.
    {"date.parseIsoDate", R"({"text": "2025-01-01"})", "1735689600000"},
    {"date.parseIsoDate", R"({"text": "1970-01-01"})", "0"},
    {"date.parseIsoDate", R"({"text": "1969-12-31"})", "-86400000"},
    {"date.parseIsoDate", R"({"text": "2024-02-29"})", "1709164800000"},
    {"date.parseIsoDate", R"({"text": "2000-02-29"})", "951782400000"},
    {"date.parseIsoDate", R"({"text": "1900-02-29"})", "null"},
    {"date.parseIsoDate", R"({"text": "2025-02-29"})", "null"},
    {"date.parseIsoDate", R"({"text": "2025-04-31"})", "null"},
    {"date.parseIsoDate", R"({"text": "2025-13-01"})", "null"},
    {"date.parseIsoDate", R"({"text": "2025-00-10"})", "null"},
    {"date.parseIsoDate", R"({"text": "2025-01-00"})", "null"},
    {"date.parseIsoDate", R"({"text": "2025-1-01"})", "null"},
    {"date.parseIsoDate", R"({"text": " 2025-01-01"})", "null"},
    {"date.parseIsoDate", R"({"text": "2025-01-01 "})", "null"},
    {"date.parseIsoDate", R"({"text": "2025/01/01"})", "null"},
    {"date.parseIsoDate", R"({"text": "2025-01-01T00:00:00Z"})", "null"},
    {"date.parseIsoDate", R"({"text": "+2025-01-1"})", "null"},
    {"date.parseIsoDate", R"({"text": ""})", "null"},
    {"date.parseIsoDate", R"({"text": "abc"})", "null"},
    // addDays: whole UTC days, across month, leap-day and year ends.
    {"date.addDays", R"({"date": "2024-02-28", "days": 1})", R"("2024-02-29")"},
    {"date.addDays", R"({"date": "2024-03-01", "days": -1})", R"("2024-02-29")"},
    {"date.addDays", R"({"date": "2024-12-31", "days": 1})", R"("2025-01-01")"},
    {"date.addDays", R"({"date": "2025-03-30", "days": 0})", R"("2025-03-30")"},
    {"date.addDays", R"({"date": "2025-01-01", "days": -365})", R"("2024-01-02")"},
    {"date.addDays", R"({"date": "2025-02-29", "days": 1})", "!RangeError"},
    {"date.addDays", R"({"date": "", "days": 1})", "!RangeError"},
    {"date.addDays", R"({"date": "9999-12-31", "days": 1})", R"("+010000-01")"},
    {"date.addDays", R"({"date": "2025-01-01", "days": 100000000})", "!RangeError"},
    {"date.addDays", R"({"date": "2025-01-01", "days": -9000000000000000000})", "!RangeError"},
};

TEST(Dates, TableOfCases) {
  auto core = makeCore();
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.command) + " " + c.args);
    const Json response = Json::parse(core->call(c.command, c.args));
    // The '!' is tested before the expected text is parsed, since an error name is not JSON. On
    // this branch c.result + 1 skips the mark.
    if (c.result[0] == '!') {
      ASSERT_EQ(response["ok"], false) << response.dump();
      EXPECT_EQ(response["error"]["name"], c.result + 1);
      EXPECT_EQ(response["error"]["message"], "Invalid time value");
    } else {
      // A failed ASSERT leaves the whole test, so later rows do not run; the trace names the row
      // that stopped it.
      ASSERT_EQ(response["ok"], true) << response.dump();
      // Both sides are compared as JSON values, so an expected null must be a real null and not a
      // missing success.
      EXPECT_EQ(response["result"], Json::parse(c.result));
    }
  }
}

// JSON has no spelling for NaN or the infinities, so these values reach isoDateUtc by a direct
// call, and the failure shows as a thrown CoreError instead of an error response.
TEST(Dates, NonFiniteInstantsAreRangeErrors) {
  for (double ms : {std::nan(""), std::numeric_limits<double>::infinity(),
                    -std::numeric_limits<double>::infinity()}) {
    EXPECT_THROW(db::isoDateUtc(ms), CoreError);
  }
}

TEST(Dates, EveryDayOfFourHundredYearsRoundTrips) {
  // parseIsoDate and isoDateUtc agree on every day of a full Gregorian cycle.
  std::int64_t expected = *db::parseIsoDate("1900-01-01");
  std::string date = "1900-01-01";
  // 146097 is 400 x 365 + 97 leap days: of the century years 1900, 2000, 2100 and 2200, just 2000
  // has a 29 February.
  for (int i = 0; i < 146097; ++i) {
    ASSERT_EQ(db::parseIsoDate(date), expected) << date;
    ASSERT_EQ(db::isoDateUtc(static_cast<double>(expected)), date);
    // The text moves by addDays and the number by kDayMs, independently of each other, so a slip
    // in either one shows at the next comparison.
    date = db::addDays(date, 1);
    expected += db::kDayMs;
  }
  // The loop checks a day before it steps on, so the last value, the first day after the cycle, is
  // checked here.
  EXPECT_EQ(date, "2300-01-01");
}

}  // namespace
}  // namespace kwintar

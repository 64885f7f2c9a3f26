// NBP addresses, answers and cache, and rates on or before a completed day.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "market/fx_rates.h"
#include "market/nbp.h"
#include "test_support.h"

namespace kwintar::market {
namespace {

using testing::call;
using testing::migratedCore;
using testing::ok;

// Milliseconds, like the times passed to the core.
constexpr std::int64_t kHour = 3'600'000;
// 2024-06-09 (a Sunday) 12:00 UTC.
constexpr std::int64_t kSundayNoon = 1'717'934'400'000;

// For failed responses; a successful one has no message to read.
std::string errorOf(const Json& response) {
  return response["error"]["message"].get<std::string>();
}

// The code becomes part of the request path and of the cache key, so its form is checked before
// use: "../" would otherwise change the path. GBp is refused here too, although the fx commands
// further down take it.
TEST(Nbp, OnlyThreeUpperCaseLettersEnterAPathOrACacheKey) {
  EXPECT_EQ(nbpDayPath("USD", "2024-06-07"),
            "/api/exchangerates/rates/a/USD/2024-06-07/?format=json");
  EXPECT_EQ(nbpRangePath("EUR", "2024-01-01", "2024-04-02"),
            "/api/exchangerates/rates/a/EUR/2024-01-01/2024-04-02/?format=json");
  EXPECT_EQ(nbpCacheKey("USD"), "USDPLN=X");
  auto core = migratedCore();
  for (const char* code : {"usd", "US", "USDX", "../", "U$D", "GBp", ""}) {
    SCOPED_TRACE(code);
    const Json response =
        call(*core, "nbp.currentRatePlan", {{"currency", code}, {"now", kSundayNoon}});
    EXPECT_EQ(errorOf(response), std::string("Invalid currency code: ") + code);
    EXPECT_EQ(response["error"]["name"], "InvalidArgumentError");
  }
}

// Weekends have no rate, so the plan lists a request for today and for each of the six days before
// it, newest first.
TEST(Nbp, LooksBackSevenUtcDaysAndSlicesRangesBy93Days) {
  const Json plan =
      ok(*migratedCore(), "nbp.currentRatePlan", {{"currency", "USD"}, {"now", kSundayNoon}});
  ASSERT_EQ(plan["attempts"].size(), 7u);
  EXPECT_EQ(plan["attempts"][0]["date"], "2024-06-09");
  EXPECT_EQ(plan["attempts"][2]["date"], "2024-06-07");  // Sunday, Saturday, then Friday
  EXPECT_EQ(plan["attempts"][6]["date"], "2024-06-03");
  EXPECT_EQ(plan["attempts"][2]["path"], "/api/exchangerates/rates/a/USD/2024-06-07/?format=json");

  // Both ends of a slice are included: 1 January plus 92 days is 2 April, which makes 93 days. The
  // next slice starts a day later, so no day is asked for twice.
  const auto slices = nbpRangeSlices("2024-01-01", "2024-07-18");
  ASSERT_EQ(slices.size(), 3u);
  EXPECT_EQ(slices[0].to, "2024-04-02");  // 93 days
  EXPECT_EQ(slices[1].from, "2024-04-03");
  EXPECT_EQ(slices[1].to, "2024-07-04");  // 93 days
  EXPECT_EQ(slices[2].from, "2024-07-05");
  EXPECT_EQ(slices[2].to, "2024-07-18");  // 14 days
  // A period that ends before it starts gives no slices rather than an error.
  EXPECT_TRUE(nbpRangeSlices("2024-02-01", "2024-01-31").empty());
}

TEST(Nbp, ReadsAnswersAndRefusesBadOnes) {
  // The rate is a number in the JSON but is kept as decimal text, "3.9631". Fields that are not
  // needed are ignored, and the second entry does without "no".
  const auto rates = parseNbpRates(
      R"({"table":"A","code":"USD","rates":[{"no":"110/A/NBP/2024","effectiveDate":"2024-06-07","mid":3.9631},
          {"effectiveDate":"2024-06-10","mid":4.0101}]})");
  ASSERT_EQ(rates.size(), 2u);
  EXPECT_EQ(rates[0].date, "2024-06-07");
  EXPECT_EQ(rates[0].mid, "3.9631");
  // An object without rates reads as an empty list, while rates of the wrong type are refused
  // below.
  EXPECT_TRUE(parseNbpRates(R"({"table":"A"})").empty());
  // The form alone is not enough: 30 February looks like a date but does not exist, and a rate
  // given as the text "4.0" is refused although it reads as a number.
  struct Case {
    const char* body;
    const char* message;
  } cases[] = {
      {"<html>404</html>", "Invalid NBP response: not JSON"},
      {"[1]", "Invalid NBP response: not an object"},
      {R"({"rates":{}})", "Invalid NBP response: rates is not a list"},
      {R"({"rates":[{"effectiveDate":"2024-02-30","mid":1}]})",
       "Invalid NBP response: a rate has no valid effectiveDate"},
      {R"({"rates":[{"effectiveDate":"2024-02-01","mid":"4.0"}]})",
       "Invalid NBP response: a rate has no positive mid"},
      {R"({"rates":[{"effectiveDate":"2024-02-01","mid":-1}]})",
       "Invalid NBP response: a rate has no positive mid"},
  };
  auto core = migratedCore();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    EXPECT_EQ(errorOf(call(*core, "nbp.readDayRate", {{"body", c.body}})), c.message);
  }
  // The brackets are never closed, so this is not valid JSON either, but the nesting limit is
  // reported first.
  EXPECT_EQ(errorOf(call(*core, "nbp.readDayRate", {{"body", std::string(100, '[')}})),
            "Invalid NBP response: nested too deeply");
  // An empty list can be read, but a request for one day needs a rate, so here it is an error.
  EXPECT_EQ(errorOf(call(*core, "nbp.readDayRate", {{"body", R"({"rates":[]})"}})),
            "Invalid NBP response: no rate");
  // A range keeps only completed days.
  const Json kept = ok(*core, "nbp.readRange",
                       {{"body", R"({"rates":[{"effectiveDate":"2024-06-07","mid":3.9},
                                              {"effectiveDate":"2024-06-10","mid":4.1}]})"},
                        {"cut", "2024-06-10"}});
  // The cut is the first day left out, so the rate dated 2024-06-10 is dropped.
  EXPECT_EQ(kept, Json::parse(R"([{"date":"2024-06-07","mid":"3.9"}])"));
}

// Two limits apply, and the earlier one ends the life of a rate. Noon plus 12 hours is UTC
// midnight, so the last case caches five minutes before it and asks five minutes after it: the
// rate is just 10 minutes old but belongs to the day before.
TEST(Nbp, CachedRateLivesFourHoursAndNeverPastUtcMidnight) {
  struct Case {
    const char* name;
    std::int64_t cachedAt;
    std::int64_t now;
    bool hit;
  } cases[] = {
      {"3 h 59 min", kSundayNoon, kSundayNoon + 4 * kHour - 60'000, true},
      {"4 h 1 min", kSundayNoon, kSundayNoon + 4 * kHour + 60'000, false},
      {"10 min across midnight", kSundayNoon + 12 * kHour - 300'000,
       kSundayNoon + 12 * kHour + 300'000, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new core for each case, so that a rate cached by one is not found by the next.
    auto core = migratedCore();
    ok(*core, "nbp.cacheRate", {{"currency", "USD"}, {"rate", "3.9631"}, {"now", c.cachedAt}});
    const Json plan = ok(*core, "nbp.currentRatePlan", {{"currency", "USD"}, {"now", c.now}});
    EXPECT_EQ(plan["cached"], c.hit ? Json("3.9631") : Json(nullptr));
  }
  auto core = migratedCore();
  ok(*core, "nbp.cacheRate", {{"currency", "EUR"}, {"rate", "4.3"}, {"now", kSundayNoon}});
  // The age is in milliseconds.
  EXPECT_EQ(ok(*core, "nbp.cacheStatus", {{"now", kSundayNoon + 1000}})["fxRates"][0]["age"], 1000);
  ok(*core, "nbp.clearCache");
  EXPECT_EQ(ok(*core, "nbp.cacheStatus", {{"now", kSundayNoon}})["totalCached"], 0);
}

// Stores rates of a currency as a fetch would.
void store(seam::Core& core, const char* currency, const char* date, Json rates) {
  ok(core, "fx.storeFetchedRates",
     {{"currency", currency}, {"date", date}, {"rates", std::move(rates)}});
}

// A stored rate answers without a request if no later one can exist up to the asked day. Friday's
// rate does so for Saturday and Sunday, as no rates are published then.
TEST(RatesOnOrBefore, AnswerFromStoredRatesOnlyWhenNothingLaterCanExist) {
  auto core = migratedCore();
  store(
      *core, "USD", "2024-06-07",
      Json::parse(R"([{"date":"2024-06-06","mid":"3.95"},{"date":"2024-06-07","mid":"3.9631"}])"));
  // A fetch covers the asked day and the ten before it, so for 11 June it starts on 1 June. Monday
  // 10 June needs one despite the stored Friday, because Monday may have a rate of its own. For 23
  // June the window starts on the 13th, after the last stored rate.
  struct Case {
    const char* date;
    Json expected;
  } cases[] = {
      // Saturday and Sunday give Friday without a request.
      {"2024-06-08", {{"answer", {{"rate", "3.9631"}, {"date", "2024-06-07"}}}}},
      {"2024-06-09", {{"answer", {{"rate", "3.9631"}, {"date", "2024-06-07"}}}}},
      {"2024-06-07", {{"answer", {{"rate", "3.9631"}, {"date", "2024-06-07"}}}}},
      // Tuesday after a stored Thursday: the 11 days up to Tuesday are fetched.
      {"2024-06-11",
       {{"fetch", {{"currency", "USD"}, {"from", "2024-06-01"}, {"to", "2024-06-11"}}}}},
      {"2024-06-10",
       {{"fetch", {{"currency", "USD"}, {"from", "2024-05-31"}, {"to", "2024-06-10"}}}}},
      // Nothing stored in the window.
      {"2024-06-23",
       {{"fetch", {{"currency", "USD"}, {"from", "2024-06-13"}, {"to", "2024-06-23"}}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.date);
    EXPECT_EQ(ok(*core, "fx.rateOnOrBefore",
                 {{"currency", "USD"}, {"date", c.date}, {"earlierToday", "2024-07-01"}}),
              c.expected);
  }
  // PLN needs no stored rate, and the answer carries the asked day itself, even a Sunday.
  EXPECT_EQ(ok(*core, "fx.rateOnOrBefore",
               {{"currency", "PLN"}, {"date", "2024-06-09"}, {"earlierToday", "2024-07-01"}}),
            Json::parse(R"({"answer":{"rate":"1","date":"2024-06-09"}})"));
}

TEST(RatesOnOrBefore, MinorUnitsFetchedRatesAndFailures) {
  auto core = migratedCore();
  // Rates are stored for the major unit. A question about GBp finds the GBP rate and divides it by
  // 100: 5.05 becomes 0.0505.
  store(*core, "GBP", "2024-06-07", Json::parse(R"([{"date":"2024-06-07","mid":"5.05"}])"));
  EXPECT_EQ(ok(*core, "fx.rateOnOrBefore",
               {{"currency", "GBp"}, {"date", "2024-06-09"}, {"earlierToday", "2024-06-10"}}),
            Json::parse(R"({"answer":{"rate":"0.0505","date":"2024-06-07"}})"));
  // The answer is the latest fetched rate on or before the day; rows that exist are kept.
  const Json answer = ok(
      *core, "fx.storeFetchedRates",
      {{"currency", "GBp"},
       {"date", "2024-06-11"},
       {"rates", Json::parse(R"([{"date":"2024-06-07","mid":"9"},{"date":"2024-06-10","mid":"5.1"},
                                                   {"date":"2024-06-12","mid":"5.2"}])")}});
  // The rate of 12 June lies after the asked 11 June, so the one of 10 June is taken: 5.1 / 100 =
  // 0.051.
  EXPECT_EQ(answer, Json::parse(R"({"rate":"0.051","date":"2024-06-10"})"));
  // The fetched list also had a rate of 9 for 7 June. The stored 5.05 was kept, so a later fetch
  // does not change past answers.
  EXPECT_EQ(ok(*core, "fx.rateOnOrBefore",
               {{"currency", "GBP"},
                {"date", "2024-06-08"},
                {"earlierToday", "2024-06-13"}})["answer"]["rate"],
            "5.05");
  EXPECT_EQ(errorOf(call(*core, "fx.storeFetchedRates",
                         {{"currency", "CHF"}, {"date", "2024-06-11"}, {"rates", Json::array()}})),
            "No NBP rate for CHF on or before 2024-06-11");
  // The asked day equals today, and its rate may still be to come, so it is refused even for a
  // currency with nothing stored.
  EXPECT_EQ(
      errorOf(call(*core, "fx.rateOnOrBefore",
                   {{"currency", "USD"}, {"date", "2024-06-10"}, {"earlierToday", "2024-06-10"}})),
      "Historical quote requested for 2024-06-10, which is not a completed day");
}

TEST(RatesOnOrBefore, CurrentRateFallsBackToStoredRatesOfTheLastWeek) {
  auto core = migratedCore();
  store(*core, "USD", "2024-06-03", Json::parse(R"([{"date":"2024-06-03","mid":"3.9"}])"));
  // A null majorRate stands for a current rate that could not be had, which makes the command look
  // at cached and stored rates.
  const auto finish = [&](const char* today) {
    return call(*core, "fx.finishCurrentRate",
                {{"currency", "USD"},
                 {"majorRate", nullptr},
                 {"utcOffsetMinutes", 120},
                 {"localToday", today}});
  };
  EXPECT_EQ(finish("2024-06-09")["result"], "3.9");                // six days old
  EXPECT_EQ(errorOf(finish("2024-06-11")), "Brak kursu NBP USD");  // eight days old
  // A cached rate dated later wins.
  ok(*core, "nbp.cacheRate", {{"currency", "USD"}, {"rate", "4.01"}, {"now", kSundayNoon}});
  // Cached on 9 June, two days before, so it is recent enough where the stored rate of 3 June was
  // too old.
  EXPECT_EQ(finish("2024-06-11")["result"], "4.01");
  // A rate that was obtained is used directly, and the minor unit is still applied: 5 / 100 =
  // 0.05.
  EXPECT_EQ(ok(*core, "fx.finishCurrentRate",
               {{"currency", "GBp"},
                {"majorRate", "5"},
                {"utcOffsetMinutes", 0},
                {"localToday", "2024-06-11"}}),
            "0.05");
  // The plan for PLN already holds the rate, so no request follows.
  EXPECT_EQ(ok(*core, "fx.currentRatePlan", {{"currency", "PLN"}}), Json::parse(R"({"rate":"1"})"));
}

}  // namespace
}  // namespace kwintar::market

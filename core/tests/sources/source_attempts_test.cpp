// What a read of an own source stores: current prices, forward history that never replaces a
// better close, statuses, and the attempt fields with the key masked.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "db/database.h"
#include "sources/sources_test_support.h"
#include "test_support.h"

namespace kwintar {
namespace {

using testing::call;
using testing::jsonForm;
using testing::migratedCore;
using testing::ok;

// The calls take the time as an argument, so stored timestamps can be compared exactly. The unit
// is milliseconds.
constexpr std::int64_t kNow = 1'765'900'000'000;

// Rows of a query over the core's current image, each as its columns' text joined by "|".
std::vector<std::string> rowsOf(seam::Core& core, const std::string& sql) {
  // The export has to come before exported() is read. The query then runs on a separate copy: it
  // sees the state at this moment, and nothing done to the copy reaches the core.
  testing::expectOk(core.exportImage());
  db::Database copy = db::Database::open(core.exported());
  db::Statement stmt = copy.prepare(sql);
  std::vector<std::string> out;
  while (stmt.step()) {
    std::string row;
    for (int i = 0; i < stmt.columnCount(); ++i) {
      if (i) row += "|";
      // A NULL is written out as the word null, which keeps it distinct from an empty text column.
      row += stmt.isNull(i) ? "null" : stmt.columnText(i);
    }
    out.push_back(row);
  }
  return out;
}

// The amount travels as text, so no rounding through a double happens on the way into the core.
Json price(const char* amount, const char* currency) {
  return {{"amount", amount}, {"currency", currency}};
}

TEST(OwnSourceAttempts, PersistCurrentWritesCacheForwardHistoryAndStatuses) {
  auto core = migratedCore();
  const std::string id = ok(*core, "sources.save", {{"input", jsonForm()}, {"now", kNow}})["id"];
  // A manual close of the 14th must survive the forward row of the same day.
  {
    // The core is not given the manual row by a call: the row is added to an exported copy, and
    // the copy is loaded back. The source was saved before the export, so its id is still valid
    // after the reload.
    testing::expectOk(core->exportImage());
    db::Database copy = db::Database::open(core->exported());
    copy.exec(
        "INSERT INTO price_history (ticker, date, close, currency, source) VALUES "
        "('BTC', '2026-12-14', 99, 'PLN', 'manual')");
    const auto image = copy.serialize();
    // Until this open the core still works on the image without the manual row.
    testing::expectOk(core->open(image));
  }
  // The input sets up the conflicts on purpose. The 13th is free, the 14th already has a manual
  // close of 99, and the 16th comes twice: as the current price 400.5 and as a history row of 1
  // that lies after lastCompleteDay.
  ok(*core, "sources.persistCurrent",
     {{"sourceId", id},
      {"prices",
       {{{"ticker", "BTC"}, {"price", price("400.5", "PLN")}, {"asOfDate", "2026-12-16"}}}},
      {"history",
       {{{"ticker", "BTC"}, {"date", "2026-12-13"}, {"price", price("390", "PLN")}},
        {{"ticker", "BTC"}, {"date", "2026-12-14"}, {"price", price("395", "PLN")}},
        {{"ticker", "BTC"}, {"date", "2026-12-16"}, {"price", price("1", "PLN")}}}},
      {"benchmarks",
       {{{"ticker", "SPX"}, {"price", price("10", "USD")}, {"asOfDate", "2026-12-15"}}}},
      {"statuses",
       {{{"ticker", "BTC"}, {"status", "ok"}}, {{"ticker", "ETH"}, {"status", "not-in-sheet"}}}},
      {"now", kNow},
      {"lastCompleteDay", "2026-12-15"}});

  // The cache gets BTC alone, stamped with the given time and with "own:" plus the source id. The
  // SPX benchmark does not enter it.
  EXPECT_EQ(
      rowsOf(*core,
             "SELECT ticker, price, currency, timestamp, as_of_date, source FROM market_cache"),
      std::vector<std::string>{"BTC|400.5|PLN|1765900000000|2026-12-16|own:" + id});
  // The 13th takes 390 from the history, and the 14th keeps 99 because a forward close does not
  // replace a manual one. The 16th holds the current 400.5 and not the 1. The benchmark's price
  // becomes a forward close under its own date, the 15th.
  EXPECT_EQ(
      rowsOf(*core, "SELECT ticker, date, close, source FROM price_history ORDER BY ticker, date"),
      (std::vector<std::string>{"BTC|2026-12-13|390.0|forward", "BTC|2026-12-14|99.0|manual",
                                "BTC|2026-12-16|400.5|forward", "SPX|2026-12-15|10.0|forward"}));
  EXPECT_EQ(rowsOf(*core, "SELECT ticker, status, detail FROM price_status ORDER BY ticker"),
            (std::vector<std::string>{"BTC|ok|null", "ETH|not-in-sheet|null"}));

  // An amount that is not a finite number is an invalid argument, not a price to store as it
  // stands.
  const Json bad =
      call(*core, "sources.persistCurrent",
           {{"sourceId", id},
            {"prices",
             {{{"ticker", "BTC"}, {"price", price("NaN", "PLN")}, {"asOfDate", "2026-12-16"}}}},
            {"history", Json::array()},
            {"now", kNow},
            {"lastCompleteDay", "2026-12-15"}});
  EXPECT_EQ(bad["error"]["name"], "InvalidArgumentError");
}

TEST(OwnSourceAttempts, RecordAttemptMasksTheKeyAndMarksEveryTicker) {
  auto core = migratedCore();
  const std::string id = ok(*core, "sources.save", {{"input", jsonForm()}, {"now", kNow}})["id"];
  // The error text holds the key twice, percent-encoded in the address and plain in the brackets.
  // Both have to go before anything is written.
  const Json failed = ok(
      *core, "sources.recordAttempt",
      {{"sourceId", id},
       {"error", "Failed to fetch https://docs.google.com/q/BTC?key=tajny%20klucz (tajny klucz)"},
       {"activeRows", 600},
       {"tickers", {"BTC", "SPX"}},
       {"now", kNow}});
  const std::string masked = "Failed to fetch https://docs.google.com/q/BTC?key=*** (***)";
  EXPECT_EQ(failed["lastError"], masked);
  Json source = ok(*core, "sources.list")[0];
  EXPECT_EQ(source["lastError"], masked);
  EXPECT_EQ(source["lastAttemptAt"], kNow);
  // A failed attempt moves the attempt time and leaves the success time unset.
  EXPECT_EQ(source["lastSuccessAt"], nullptr);
  EXPECT_EQ(source["activeRows"], 600);
  // The tickers of the failed read get the masked message as their detail, so the key does not
  // slip into the status table either.
  EXPECT_EQ(rowsOf(*core, "SELECT ticker, status, detail FROM price_status ORDER BY ticker"),
            (std::vector<std::string>{"BTC|source-error|" + masked, "SPX|source-error|" + masked}));

  // A null error means success: the last error is cleared and the success time becomes that of
  // this attempt.
  ok(*core, "sources.recordAttempt", {{"sourceId", id}, {"error", nullptr}, {"now", kNow + 5}});
  source = ok(*core, "sources.list")[0];
  EXPECT_EQ(source["lastError"], nullptr);
  EXPECT_EQ(source["lastSuccessAt"], kNow + 5);
  EXPECT_EQ(source["activeRows"], 600) << "kept when not given";

  // An unknown source id is an error, so an attempt cannot be recorded for a source that is not
  // there.
  EXPECT_EQ(call(*core, "sources.recordAttempt",
                 {{"sourceId", "gone"}, {"now", kNow}})["error"]["message"],
            "Nie znaleziono źródła");
}

}  // namespace
}  // namespace kwintar

// Seeding instruments, the default account, and the image round trip after both.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_support.h"

namespace kwintar {
namespace {

using testing::call;
using testing::messages;
using testing::migratedCore;
using testing::ok;
using testing::seedFixture;

// A fixed clock passed as "now", so the timestamps in the stored rows can be compared digit for
// digit. It is larger than a 32-bit integer can hold, which means a narrowing anywhere on the way
// to the database would show up in the expected 1736000000123.
constexpr std::int64_t kNow = 1'736'000'000'123;

// Walks one core through both answers of seed.check. The check only reports, which is why its
// write flag stays false; the flag turns true for seed.assets, which really changes the database.
TEST(Seed, EmptyTableIsSeededFromTheRecordsInOrder) {
  auto core = migratedCore();
  const Json check = call(*core, "seed.check");
  EXPECT_EQ(check["result"], (Json{{"count", 0}, {"needed", true}}));
  EXPECT_FALSE(check["write"].get<bool>());
  EXPECT_EQ(messages(check),
            (std::vector<std::string>{"[SEED] Checking if assets table needs seeding...",
                                      "[SEED] Assets table is empty, loading seed data..."}));

  const Json seeded = call(*core, "seed.assets", {{"records", seedFixture()}, {"now", kNow}});
  EXPECT_TRUE(seeded["write"].get<bool>());
  EXPECT_EQ(seeded["result"]["inserted"], 31);
  EXPECT_EQ(messages(seeded), (std::vector<std::string>{"[SEED] Loaded 31 assets from seed file",
                                                        "[SEED] Successfully seeded 31 assets"}));
  // Counts the rows through a separate command, so the reported number of inserts is confirmed by
  // what the table holds.
  EXPECT_EQ(ok(*core, "db.summary")["assets"], 31);

  const Json again = call(*core, "seed.check");
  EXPECT_EQ(again["result"], (Json{{"count", 31}, {"needed", false}}));
  // Only the last message is compared here, because the line announcing the check comes first in
  // the log.
  EXPECT_EQ(messages(again).back(),
            "[SEED] Assets table already contains 31 records, skipping seeding");
}

// The input gives currency before exchange, while the stored metadata must have exchange,
// currency, seed_source in that order. Comparing the raw column text is what makes this order part
// of the test.
TEST(Seed, RowsCarryOrderedMetadataTheSameTimeAndTheirDefaults) {
  auto core = migratedCore();
  const Json records = Json::parse(R"([
    {"ticker": "AAPL", "name": "Apple Inc.", "type": "STOCK", "currency": "USD", "exchange": "NMS"},
    {"ticker": "ACG.WA", "name": "AC Spólka Akcyjna", "type": "STOCK", "currency": "PLN",
     "exchange": "WSE"}
  ])");
  ok(*core, "seed.assets", {{"records", records}, {"now", kNow}});

  // Read through SQLite directly: the stored text, not a re-serialised value.
  const std::vector<uint8_t> image = [&] {
    testing::expectOk(core->exportImage());
    return core->exported();
  }();
  db::Database db = db::Database::open(image);
  // quote() turns SQL NULL into the visible text NULL, so a missing sub-portfolio can't be
  // confused with an empty string. Ordering by rowid returns the rows in the order they were
  // inserted, which ties ids 1 and 2 to the order of the records.
  db::Statement stmt = db.prepare(
      "SELECT id, ticker, name, type, metadata, created_at, updated_at, management_mode, "
      "quote(sub_portfolio_id) FROM assets ORDER BY rowid");
  std::vector<std::string> rows;
  while (stmt.step()) {
    std::string row;
    // Joins the columns with a bar before every column but the first, so one string comparison
    // covers the whole row, the integer timestamps included.
    for (int i = 0; i < stmt.columnCount(); ++i) row += (i ? "|" : "") + stmt.columnText(i);
    rows.push_back(row);
  }
  EXPECT_EQ(rows, (std::vector<std::string>{
                      "a00000000000000000000001|AAPL|Apple Inc.|STOCK|"
                      R"({"exchange":"NMS","currency":"USD","seed_source":"task003a"})"
                      "|1736000000123|1736000000123|GLOBAL|NULL",
                      "a00000000000000000000002|ACG.WA|AC Spólka Akcyjna|STOCK|"
                      R"({"exchange":"WSE","currency":"PLN","seed_source":"task003a"})"
                      "|1736000000123|1736000000123|GLOBAL|NULL"}));
}

// One bad record must not stop or undo the others. Of the six records only the first AAPL and MSFT
// go in, and MSFT comes last to prove that the loop goes on after four failures of different
// kinds.
TEST(Seed, BadRecordsAreLoggedAndSkipped) {
  auto core = migratedCore();
  const Json records = Json::parse(R"([
    {"ticker": "AAPL", "name": "Apple Inc.", "type": "STOCK", "currency": "USD", "exchange": "NMS"},
    {"ticker": "AAPL", "name": "Again", "type": "STOCK", "currency": "USD", "exchange": "NMS"},
    {"ticker": "NONAME", "type": "STOCK", "currency": "USD", "exchange": "NMS"},
    {"ticker": 7, "name": "Seven", "type": "STOCK", "currency": "USD", "exchange": "NMS"},
    "not a record",
    {"ticker": "MSFT", "name": "Microsoft Corporation", "type": "STOCK", "currency": "USD",
     "exchange": "NMS"}
  ])");
  const Json response = call(*core, "seed.assets", {{"records", records}, {"now", kNow}});
  EXPECT_EQ(response["result"]["inserted"], 2);
  // "Loaded" counts the records received (6) and "Successfully seeded" the rows inserted (2). The
  // failure lines name the ticker as it was given, even the number 7, and fall back to "undefined"
  // when the record is not an object and so has no ticker.
  EXPECT_EQ(messages(response),
            (std::vector<std::string>{
                "[SEED] Loaded 6 assets from seed file",
                "[SEED] Failed to insert asset AAPL: UNIQUE constraint failed: assets.ticker",
                "[SEED] Failed to insert asset NONAME: Seed record field name must be a text",
                "[SEED] Failed to insert asset 7: Seed record field ticker must be a text",
                "[SEED] Failed to insert asset undefined: Seed record is not an object",
                "[SEED] Successfully seeded 2 assets"}));
  // Entry 0 is the "Loaded" line, so entry 1 is the first failure, the duplicate AAPL.
  EXPECT_EQ(response["logs"][1]["level"], "error");
}

// Two different ways of doing nothing: an empty list leaves one message in the log, a table that
// already has rows leaves none.
TEST(Seed, NothingHappensWhenTheListIsEmptyOrTheTableIsNot) {
  auto core = migratedCore();
  const Json empty = call(*core, "seed.assets", {{"records", Json::array()}, {"now", kNow}});
  EXPECT_EQ(empty["result"]["inserted"], 0);
  EXPECT_EQ(messages(empty), (std::vector<std::string>{"[SEED] No seed data found, skipping"}));

  ok(*core, "seed.assets", {{"records", seedFixture()}, {"now", kNow}});
  // The same 31 tickers again. Without a check of the table up front each of them would hit the
  // UNIQUE constraint and log a failure, so the empty log proves that no insert was tried.
  const Json second = call(*core, "seed.assets", {{"records", seedFixture()}, {"now", kNow}});
  EXPECT_EQ(second["result"]["inserted"], 0);
  EXPECT_TRUE(second["logs"].empty());
  EXPECT_EQ(ok(*core, "db.summary")["assets"], 31);
}

TEST(DefaultAccount, CreatedOnceWithItsValues) {
  auto core = migratedCore();
  const Json first = call(*core, "db.ensureDefaultAccount", {{"now", kNow}});
  EXPECT_EQ(first["result"]["created"], true);
  EXPECT_EQ(messages(first), (std::vector<std::string>{"[DB] Creating default account...",
                                                       "[DB] Default account created"}));
  // The later time would show in created_at or updated_at if the second call rewrote the row; the
  // query below still expects the first time in both.
  const Json second = call(*core, "db.ensureDefaultAccount", {{"now", kNow + 5}});
  EXPECT_EQ(second["result"]["created"], false);
  EXPECT_TRUE(second["logs"].empty());

  testing::expectOk(core->exportImage());
  db::Database db = db::Database::open(core->exported());
  // In SQLite, joining with || gives NULL as soon as one operand is NULL. The two columns expected
  // to be NULL are therefore wrapped in quote(), or the whole line would be lost.
  db::Statement stmt = db.prepare(
      "SELECT id || '|' || name || '|' || institution || '|' || type || '|' || currency || '|' "
      "|| created_at || '|' || updated_at || '|' || quote(sub_portfolio_id) || '|' || "
      "ikze_business || '|' || quote(oki_limit) FROM accounts");
  // Stops the test here if there is no row, since the next check reads a column of it.
  ASSERT_TRUE(stmt.step());
  EXPECT_EQ(stmt.columnText(0),
            "a00000000000000000000001|Ogólne|Portfel|REGULAR|PLN|1736000000123|1736000000123|"
            "NULL|0|NULL");
  // No second row: the repeated call did not add another account.
  EXPECT_FALSE(stmt.step());
}

// The command still answers ok when the database refuses. A caller can see the failure only from
// created being false and from the log message, so code that needs the account must not rely on ok
// alone.
TEST(DefaultAccount, FailureIsLoggedAndSwallowed) {
  auto core = testing::makeCore();
  testing::expectOk(core->open({}));  // no migration: the accounts table is missing
  const Json response = call(*core, "db.ensureDefaultAccount", {{"now", kNow}});
  EXPECT_TRUE(response["ok"].get<bool>());
  EXPECT_EQ(response["result"]["created"], false);
  EXPECT_EQ(messages(response),
            (std::vector<std::string>{"[DB] Failed to ensure general account: no such table: "
                                      "accounts"}));
}

TEST(Image, ExportThenOpenGivesTheSameContent) {
  auto core = migratedCore();
  ok(*core, "seed.assets", {{"records", seedFixture()}, {"now", kNow}});
  ok(*core, "db.ensureDefaultAccount", {{"now", kNow}});
  const Json exported = Json::parse(core->exportImage());
  ASSERT_TRUE(exported["ok"].get<bool>());
  // Kept as a separate copy, to be opened by the second core and compared with that core's own
  // export at the end.
  const std::vector<uint8_t> image = core->exported();
  EXPECT_EQ(exported["result"]["size"], image.size());
  EXPECT_GT(image.size(), 0u);

  auto other = testing::makeCore();
  EXPECT_EQ(Json::parse(other->open(image))["ok"], true);
  // Asked before db.migrate runs, so the counts can come only from the image itself.
  EXPECT_EQ(ok(*other, "db.summary"), (Json{{"assets", 31}, {"accounts", 1}}));
  // Migrating the reopened image finds nothing to do, and it exports to the same bytes.
  const Json migrated = call(*other, "db.migrate");
  // A migration that added something to the reopened image would announce it with this prefix.
  for (const std::string& line : messages(migrated)) EXPECT_FALSE(line.starts_with("[DB] Adding"));
  testing::expectOk(other->exportImage());
  // Byte equality is stricter than equal content: migrating an up-to-date database must not write
  // to it at all, or the images could differ.
  EXPECT_EQ(other->exported(), image);
}

// Covers a database without any tables. Whatever size the export reports, its bytes must open
// again and still accept the full migration, which creates the tables but puts no assets or
// accounts in them.
TEST(Image, EmptyDatabaseRoundTrips) {
  auto core = testing::makeCore();
  testing::expectOk(core->open({}));
  const Json exported = Json::parse(core->exportImage());
  EXPECT_EQ(exported["result"]["size"], core->exported().size());
  // Reopening straight from the exported bytes, which the open itself releases.
  testing::expectOk(core->open(core->exported()));
  testing::ok(*core, "db.migrate");
  EXPECT_EQ(testing::ok(*core, "db.summary"), (Json{{"assets", 0}, {"accounts", 0}}));
}

// The failure comes back as a JSON error response rather than an exception, and the exported
// buffer stays empty, so there are no bytes a caller could mistake for an image.
TEST(Image, ExportWithoutADatabaseFails) {
  auto core = testing::makeCore();
  const Json response = Json::parse(core->exportImage());
  EXPECT_EQ(response["error"]["message"], "Database not initialized");
  EXPECT_TRUE(core->exported().empty());
}

}  // namespace
}  // namespace kwintar

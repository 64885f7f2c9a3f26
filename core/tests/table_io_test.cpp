// Inserting rows through the table descriptions: defaults, modes and what SQL still refuses.
#include "db/table_io.h"

#include <gtest/gtest.h>

#include "db/database.h"
#include "db/log.h"
#include "db/migration.h"
#include "test_support.h"

namespace kwintar::db {
namespace {

// Each test gets its own newly opened database, which SetUp migrates before the body runs. Rows go
// in through insert, which supplies a fixed clock and the fixture's id generator, so values filled
// in by the program can be compared exactly. They are read back with selectAll, or with raw SQL
// where the stored form itself matters. Refused writes are checked by the error's text and, in two
// tests, by the number of rows left.
class TableIoTest : public ::testing::Test {
 protected:
  void SetUp() override { migrate(db_, log_); }

  Json insert(const TableDef& table, const Json& values) {
    return insertRow(db_, table, values, RowDefaults{kNow, ids_});
  }

  // A whole second in milliseconds, so it also survives the network log's whole-second storage
  // unchanged.
  static constexpr std::int64_t kNow = 1'700'000'000'000;
  Database db_ = Database::open({});
  Log log_;
  kwintar::testing::SequentialIds ids_;
};

TEST_F(TableIoTest, OmittedColumnsTakeTheirProgramDefaults) {
  // The insert succeeds with an empty asset id and an account that does not exist, so a
  // transaction can be written without its parent rows.
  insert(tables::transactions, {{"assetId", ""},
                                {"accountId", "no-such-account"},
                                {"type", "DEPOSIT"},
                                {"date", 1},
                                {"quantity", 1},
                                {"price", 250.5}});
  const std::vector<Json> rows = selectAll(db_, tables::transactions);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0], Json::parse(R"({"id":"a00000000000000000000001","assetId":"",
      "accountId":"no-such-account","type":"DEPOSIT","date":1,"quantity":1.0,"price":250.5,
      "currency":"PLN","fxRate":1.0,"fee":0.0,"notes":null,"createdAt":1700000000000,
      "updatedAt":1700000000000,"subPortfolioId":null,"fundedTxId":null})"));
}

TEST_F(TableIoTest, JsonColumnsKeepKeyOrderAndDefaultToAnEmptyObject) {
  insert(tables::priceSources, {{"name", "Arkusz"},
                                {"kind", "sheet"},
                                {"urlTemplate", "https://example.com/{TICKER}"},
                                {"mapping", Json::parse(R"({"price":"close","date":"day"})")},
                                {"assetTypes", Json::array({"STOCK", "ETF"})},
                                {"position", 0}});
  // Raw SQL shows the stored text before it is parsed. "price" stays ahead of "date", although
  // sorted keys would put it second.
  Statement stmt = db_.prepare(
      "SELECT mapping, asset_types, ticker_map, headers IS NULL, "
      "min_refresh_minutes FROM price_sources");
  ASSERT_TRUE(stmt.step());
  EXPECT_EQ(stmt.columnText(0), R"({"price":"close","date":"day"})");
  EXPECT_EQ(stmt.columnText(1), R"(["STOCK","ETF"])");
  EXPECT_EQ(stmt.columnText(2), "{}");
  // An omitted headers column is stored as SQL NULL, unlike the omitted ticker map, which becomes
  // an empty object.
  EXPECT_EQ(stmt.columnInt(3), 1);
  EXPECT_EQ(stmt.columnInt(4), 60);
  EXPECT_EQ(selectAll(db_, tables::priceSources)[0]["tickerMap"], Json::object());
}

TEST_F(TableIoTest, NetworkLogInstantsAreStoredInWholeSeconds) {
  const std::int64_t noonAnd999 = 1'735'732'800'999;  // 2025-01-01 12:00:00.999 UTC
  insert(tables::networkLogs,
         {{"timestamp", noonAnd999}, {"url", "u"}, {"method", "GET"}, {"purpose", "nbp"}});
  insert(tables::networkLogs, {{"url", "v"}, {"method", "GET"}, {"purpose", "nbp"}});
  const std::vector<Json> rows = selectAll(db_, tables::networkLogs);
  // The 999 milliseconds are cut off, not rounded; rounding would give 1'735'732'801'000.
  EXPECT_EQ(rows[0]["timestamp"], 1'735'732'800'000);
  EXPECT_EQ(rows[1]["timestamp"], kNow);
  EXPECT_EQ(rows[1]["hasSecret"], 0);
}

TEST_F(TableIoTest, WhatTheDatabaseStillRefuses) {
  // The type is not held to a fixed list: the second insert stores ANYTHING.
  insert(tables::assets, {{"ticker", "AAPL"}, {"name", "Apple"}, {"type", "STOCK"}});
  // Tickers compare case-sensitively.
  insert(tables::assets, {{"ticker", "aapl"}, {"name", "apple"}, {"type", "ANYTHING"}});
  try {
    insert(tables::assets, {{"ticker", "AAPL"}, {"name", "Again"}, {"type", "STOCK"}});
    FAIL() << "duplicate ticker accepted";
  } catch (const SqliteError& e) {
    EXPECT_STREQ(e.what(), "UNIQUE constraint failed: assets.ticker");
    // This is SQLite's extended code, 19 + 8 * 256; the primary code 19 alone would not tell a
    // unique violation from other constraint failures.
    EXPECT_EQ(e.detail()["code"], 2067);  // SQLITE_CONSTRAINT_UNIQUE
  }
  try {
    // name has no program default, so leaving it out reaches SQL as a missing value.
    insert(tables::assets, {{"ticker", "MSFT"}, {"type", "STOCK"}});
    FAIL() << "missing name accepted";
  } catch (const SqliteError& e) {
    EXPECT_STREQ(e.what(), "NOT NULL constraint failed: assets.name");
  }
  EXPECT_EQ(db_.countRows("assets"), 2);
}

TEST_F(TableIoTest, ValuesMustFitTheirColumns) {
  struct Case {
    Json values;
    const char* message;
  };
  // One case each for a number in a text column, a text in an integer column and a key that the
  // table does not describe. Messages use the JSON key, such as ikzeBusiness.
  const Case cases[] = {
      {{{"name", 5}, {"institution", "i"}, {"type", "IKE"}}, "Value of name must be a text"},
      {{{"name", "n"}, {"institution", "i"}, {"type", "IKE"}, {"ikzeBusiness", "yes"}},
       "Value of ikzeBusiness must be an integer"},
      {{{"name", "n"}, {"institution", "i"}, {"type", "IKE"}, {"nickname", "x"}},
       "Unknown column nickname of accounts"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    try {
      insert(tables::accounts, c.values);
      FAIL() << "accepted";
    } catch (const CoreError& e) {
      EXPECT_EQ(e.name(), "InvalidArgumentError");
      EXPECT_STREQ(e.what(), c.message);
    }
  }
  EXPECT_EQ(db_.countRows("accounts"), 0);
}

TEST_F(TableIoTest, InvalidJsonTextFailsTheRead) {
  // Plain SQL bypasses insertRow and stores text that does not parse; the table accepts it, so the
  // error first appears when selectAll reads the row.
  db_.exec(
      "INSERT INTO instrument_catalog (source_id, ticker, name, dimensions, refreshed_at) "
      "VALUES ('s', 'T', 'n', '{broken', 1)");
  try {
    selectAll(db_, tables::instrumentCatalog);
    FAIL() << "read succeeded";
  } catch (const CoreError& e) {
    EXPECT_EQ(e.name(), "SyntaxError");
  }
}

}  // namespace
}  // namespace kwintar::db

// The start-up migration: idempotence, old databases, damaged images and the change counter.
#include "db/migration.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "db/database.h"
#include "db/log.h"
#include "db/schema.h"
#include "test_support.h"

namespace kwintar::db {
namespace {

using kwintar::testing::call;
using kwintar::testing::makeCore;
using kwintar::testing::messages;

std::string text(Database& db, const std::string& sql) {
  Statement stmt = db.prepare(sql);
  if (!stmt.step() || stmt.isNull(0)) return "<none>";
  return stmt.columnText(0);
}

std::vector<std::string> withPrefix(const std::vector<std::string>& lines,
                                    std::string_view prefix) {
  std::vector<std::string> out;
  for (const std::string& line : lines) {
    if (line.starts_with(prefix)) out.push_back(line);
  }
  return out;
}

// Drops the level of each line, so a test that cares about the level has to read the log itself.
std::vector<std::string> logMessages(const Log& log) {
  std::vector<std::string> out;
  for (const LogLine& line : log.lines()) out.push_back(line.message);
  return out;
}

TEST(Migration, FreshDatabaseLogsEachStepAndSecondRunChangesNothing) {
  // Opening with no image bytes gives an empty new database.
  Database db = Database::open({});
  Log first;
  migrate(db, first);
  const std::vector<std::string> lines = logMessages(first);
  EXPECT_EQ(lines.front(), "[DB] Running migrations...");
  // This line is logged before the later columns are added, so it shows the accounts table as
  // first created.
  EXPECT_EQ(lines[1],
            R"([DB] Accounts table structure: ["id","name","institution","type","currency",)"
            R"("created_at","updated_at"])");
  EXPECT_EQ(lines.back(), "[DB] Migrations completed successfully");
  // New tables get their later columns the way old ones do.
  EXPECT_EQ(
      withPrefix(lines, "[DB] Adding"),
      (std::vector<std::string>{"[DB] Adding management_mode column to assets table",
                                "[DB] Adding missing sub_portfolio_id column to accounts table",
                                "[DB] Adding ikze_business column to accounts table",
                                "[DB] Adding oki_limit column to accounts table",
                                "[DB] Adding missing sub_portfolio_id column to transactions table",
                                "[DB] Adding missing funded_tx_id column to transactions table"}));

  const std::string schemaBefore = text(db, "SELECT group_concat(sql, ';') FROM sqlite_schema");
  // The schema text shows only changed definitions. The byte image also catches a write that
  // leaves the schema alone, such as a row updated to the same value.
  const std::vector<std::uint8_t> imageBefore = db.serialize();
  Log second;
  migrate(db, second);
  // The second run may still log its other lines; only the steps that add a column must be absent.
  EXPECT_TRUE(withPrefix(logMessages(second), "[DB] Adding").empty());
  EXPECT_EQ(text(db, "SELECT group_concat(sql, ';') FROM sqlite_schema"), schemaBefore);
  EXPECT_EQ(db.serialize(), imageBefore);
}

TEST(Migration, OldDatabaseGainsLaterColumnsWithTheirDefaults) {
  Database db = Database::open({});
  // This old layout has no transactions table. The migration creates it and then adds its later
  // columns, which is why transactions appears in the expected log although nothing was there to
  // upgrade.
  db.exec(R"(
    CREATE TABLE accounts (id TEXT PRIMARY KEY, name TEXT NOT NULL, institution TEXT NOT NULL,
      type TEXT NOT NULL, currency TEXT NOT NULL DEFAULT 'PLN', created_at INTEGER NOT NULL,
      updated_at INTEGER NOT NULL);
    CREATE TABLE sub_portfolios (id TEXT PRIMARY KEY, name TEXT NOT NULL, color TEXT,
      description TEXT, created_at INTEGER NOT NULL, updated_at INTEGER NOT NULL);
    CREATE TABLE assets (id TEXT PRIMARY KEY, ticker TEXT NOT NULL UNIQUE, name TEXT NOT NULL,
      type TEXT NOT NULL, metadata TEXT, created_at INTEGER NOT NULL,
      updated_at INTEGER NOT NULL);
    CREATE TABLE app_settings (key TEXT PRIMARY KEY, value TEXT NOT NULL);
    INSERT INTO accounts VALUES ('acc1', 'Konto', 'Bank', 'IKZE', 'PLN', 1, 2);
    INSERT INTO sub_portfolios VALUES ('sp1', 'Emerytura', NULL, NULL, 1, 2);
    INSERT INTO assets VALUES ('as1', 'AAPL', 'Apple', 'STOCK', NULL, 1, 2);
    INSERT INTO app_settings VALUES ('yahoo_asset_types', '["STOCK"]'), ('fx_source', 'nbp');
  )");
  Log log;
  migrate(db, log);

  const std::vector<std::string> adding = withPrefix(logMessages(log), "[DB] Adding");
  // The assets table gains sub_portfolio_id before management_mode, and this order fixes the
  // position of the columns checked at the end.
  EXPECT_EQ(adding, (std::vector<std::string>{
                        "[DB] Adding benchmark_ticker column to sub_portfolios table",
                        "[DB] Adding missing sub_portfolio_id column to assets table",
                        "[DB] Adding management_mode column to assets table",
                        "[DB] Adding missing sub_portfolio_id column to accounts table",
                        "[DB] Adding ikze_business column to accounts table",
                        "[DB] Adding oki_limit column to accounts table",
                        "[DB] Adding missing sub_portfolio_id column to transactions table",
                        "[DB] Adding missing funded_tx_id column to transactions table"}));
  EXPECT_EQ(text(db,
                 "SELECT ikze_business || '|' || quote(oki_limit) || '|' || "
                 "quote(sub_portfolio_id) FROM accounts WHERE id = 'acc1'"),
            "0|NULL|NULL");
  // The asset existed before the column did, so GLOBAL shows that the default reaches old rows
  // too.
  EXPECT_EQ(text(db, "SELECT management_mode || '|' || quote(sub_portfolio_id) FROM assets"),
            "GLOBAL|NULL");
  EXPECT_EQ(text(db, "SELECT quote(benchmark_ticker) FROM sub_portfolios"), "NULL");
  // The migration removes yahoo_asset_types and keeps fx_source. No data_change_seq key appears
  // either, so upgrading the old rows did not count as a change by the user.
  EXPECT_EQ(text(db, "SELECT group_concat(key) FROM app_settings"), "fx_source");
  // Added columns come after the old ones, in the order the migration adds them.
  EXPECT_EQ(db.columnNames("assets").back(), "management_mode");
  EXPECT_EQ(db.columnNames("sub_portfolios").back(), "benchmark_ticker");
}

TEST(Migration, DamagedImageOpensButFailsAtTheFirstStatement) {
  auto core = makeCore();
  // One page of bytes without an SQLite header. SQLite reads the header only when a statement
  // needs the file, so opening succeeds and the error comes with the migration.
  const std::vector<std::uint8_t> garbage(4096, 'x');
  EXPECT_TRUE(Json::parse(core->open(garbage))["ok"].get<bool>());

  const Json response = call(*core, "db.migrate");
  EXPECT_FALSE(response["ok"].get<bool>());
  EXPECT_EQ(response["error"]["name"], "SqliteError");
  EXPECT_EQ(response["error"]["message"], "file is not a database");
  EXPECT_EQ(response["error"]["detail"]["code"], 26);  // SQLITE_NOTADB
  // The start line is kept and the failure follows it, with no completion line after it. The
  // messages logged before an error are returned together with the error.
  EXPECT_EQ(messages(response),
            (std::vector<std::string>{"[DB] Running migrations...",
                                      "[DB] Migration failed: file is not a database"}));
  EXPECT_EQ(response["logs"][1]["level"], "error");
}

TEST(Migration, WithoutAnOpenDatabaseItFails) {
  auto core = makeCore();
  // A command without a database must give an error reply, not end the process.
  const Json response = call(*core, "db.migrate");
  EXPECT_EQ(response["error"]["message"], "Database not initialized");
}

// The migration runs before each test, so the tables and the counting are in place. GoogleTest
// builds a new object per test, which gives each one its own database and a counter that has not
// started.
class ChangeCounterTest : public ::testing::Test {
 protected:
  void SetUp() override { migrate(db_, log_); }

  std::string counter() {
    return text(db_, "SELECT value FROM app_settings WHERE key = 'data_change_seq'");
  }

  Database db_ = Database::open({});
  Log log_;
};

TEST_F(ChangeCounterTest, OnlyUserDataTablesMoveTheCounter) {
  struct Case {
    const char* table;
    const char* insert;
    bool counted;
  };
  // User data such as accounts, assets and transactions is counted. Settings, price sources,
  // fetched prices, logs and other data that the program refreshes by itself are not.
  const Case cases[] = {
      {"accounts",
       "INSERT INTO accounts (id, name, institution, type, created_at, updated_at) "
       "VALUES ('x', 'n', 'i', 'REGULAR', 1, 1)",
       true},
      {"sub_portfolios",
       "INSERT INTO sub_portfolios (id, name, created_at, updated_at) "
       "VALUES ('x', 'n', 1, 1)",
       true},
      {"assets",
       "INSERT INTO assets (id, ticker, name, type, created_at, updated_at) "
       "VALUES ('x', 'T', 'n', 'STOCK', 1, 1)",
       true},
      {"transactions",
       "INSERT INTO transactions (id, asset_id, account_id, type, date, "
       "quantity, price, created_at, updated_at) "
       "VALUES ('x', '', 'a', 'DEPOSIT', 1, 1, 5, 1, 1)",
       true},
      {"rebalancing_strategies",
       "INSERT INTO rebalancing_strategies (id, name, created_at, "
       "updated_at) VALUES ('x', 'n', 1, 1)",
       true},
      {"rebalancing_targets", "INSERT INTO rebalancing_targets VALUES ('s', 'T', '10', 0, 1, 1)",
       true},
      {"rebalancing_availability", "INSERT INTO rebalancing_availability VALUES ('a', 'T')", true},
      {"retirement_limits", "INSERT INTO retirement_limits VALUES ('IKE', '1000', 2025, 1)", true},
      {"app_settings", "INSERT INTO app_settings VALUES ('fx_source', 'nbp')", false},
      {"price_sources",
       "INSERT INTO price_sources (id, name, kind, url_template, mapping, "
       "asset_types, position, created_at, updated_at) "
       "VALUES ('x', 'n', 'json', 'u', '{}', '[]', 0, 1, 1)",
       false},
      {"market_cache", "INSERT INTO market_cache (ticker, price, timestamp) VALUES ('T', 1, 1)",
       false},
      {"price_history",
       "INSERT INTO price_history (ticker, date, close, currency) "
       "VALUES ('T', '2025-01-01', 1, 'PLN')",
       false},
      {"fx_history", "INSERT INTO fx_history VALUES ('USD', '2025-01-01', 4)", false},
      {"history_sync", "INSERT INTO history_sync (series_key) VALUES ('PX:T')", false},
      {"network_logs",
       "INSERT INTO network_logs (id, timestamp, url, method, purpose) "
       "VALUES ('x', 1, 'u', 'GET', 'p')",
       false},
      {"instrument_catalog",
       "INSERT INTO instrument_catalog (source_id, ticker, name, "
       "dimensions, refreshed_at) VALUES ('s', 'T', 'n', '{}', 1)",
       false},
      {"price_status", "INSERT INTO price_status VALUES ('s', 'T', 'ok', NULL, 1)", false},
  };
  // Ties the cases to the schema: a table added there fails this test until someone decides here
  // whether it counts.
  ASSERT_EQ(std::size(cases), allTables().size());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.table);
    // The counter lives in app_settings, so emptying that table restarts it for the next case.
    db_.exec("DELETE FROM app_settings");
    db_.exec(c.insert);
    const std::string table(c.table);
    // Assigning rowid to itself changes no value but is still an update of the row, and it works
    // without knowing the columns of the table. A table declared WITHOUT ROWID would fail here.
    db_.exec("UPDATE " + table + " SET rowid = rowid");
    db_.exec("DELETE FROM " + table);
    // One insert, one update and one delete of a single row give 3 for a counted table.
    EXPECT_EQ(counter(), c.counted ? "3" : "<none>");
  }
}

TEST_F(ChangeCounterTest, CountsEveryRowOfAStatement) {
  db_.exec(
      "INSERT INTO accounts (id, name, institution, type, created_at, updated_at) VALUES "
      "('a', 'A', 'i', 'REGULAR', 1, 1)");
  db_.exec(
      "INSERT INTO accounts (id, name, institution, type, created_at, updated_at) VALUES "
      "('b', 'B', 'i', 'REGULAR', 1, 1)");
  db_.exec("UPDATE accounts SET updated_at = 2");
  db_.exec("DELETE FROM accounts WHERE id = 'a'");
  // Two inserts give 2, the update touches both rows and adds 2, and the delete adds 1, so the
  // result is 5. Counting statements instead of rows would give 4.
  EXPECT_EQ(counter(), "5");
}

TEST_F(ChangeCounterTest, TextThatIsNotANumberRestartsAtOne) {
  // Writing the counter row is itself a change to app_settings, which is not counted. Only the
  // insert after it moves the counter, and the unreadable text is treated as 0, so the result is
  // 1.
  db_.exec("INSERT INTO app_settings VALUES ('data_change_seq', 'abc')");
  db_.exec("INSERT INTO rebalancing_availability VALUES ('a', 'T')");
  EXPECT_EQ(counter(), "1");
}

}  // namespace
}  // namespace kwintar::db

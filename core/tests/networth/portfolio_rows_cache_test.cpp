// The portfolio rows read once per state of the database: shared while nothing changes, read
// again after any changed row, raw SQL or reported write.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>

#include "db/database.h"
#include "db/log.h"
#include "db/migration.h"
#include "db/portfolio_rows.h"

namespace kwintar::db {
namespace {

// gtest builds a new fixture for each test, so SetUp migrates an untouched database and no cached
// rows carry over between tests.
class PortfolioRowsCacheTest : public ::testing::Test {
 protected:
  void SetUp() override { migrate(db_, log_); }

  // A row written through a prepared statement alone: neither exec nor a reported write.
  void insertDeposit(const std::string& id, std::int64_t date = 1) {
    // The date is bound so that a test can control the sort order; every other value is fixed, and
    // the id alone tells the rows apart.
    Statement stmt = db_.prepare(
        "INSERT INTO transactions (id, asset_id, account_id, type, date, quantity, price, "
        "currency, fx_rate, fee, created_at, updated_at) "
        "VALUES (?, '', 'acc', 'DEPOSIT', ?, 1, 100, 'PLN', 1, 0, 1, 1)");
    stmt.bindText(1, id);
    stmt.bindInt(2, date);
    stmt.step();
  }

  Database db_ = Database::open({});
  Log log_;
};

TEST_F(PortfolioRowsCacheTest, SharedUntilTheRowsMayHaveChanged) {
  insertDeposit("t1");
  const auto first = readPortfolioRows(db_);
  ASSERT_EQ(first->transactions.size(), 1u);
  // This compares what the two reads return, not the row contents: line for line equal rows from a
  // second read would still fail.
  EXPECT_EQ(readPortfolioRows(db_), first) << "nothing changed: the same rows";

  insertDeposit("t2");
  const auto afterInsert = readPortfolioRows(db_);
  EXPECT_EQ(afterInsert->transactions.size(), 2u) << "a changed row is seen";
  EXPECT_EQ(first->transactions.size(), 1u) << "rows already handed out stay as they were";

  db_.prepare("UPDATE transactions SET price = 250 WHERE id = 't1'").step();
  const auto afterUpdate = readPortfolioRows(db_);
  ASSERT_NE(afterUpdate, afterInsert);
  for (const auto& t : afterUpdate->transactions) {
    if (t.id == "t1") {
      EXPECT_EQ(t.price.toString(), "250");
    }
  }

  // The statement changes no row, yet a new read is expected: exec drops the rows whatever the SQL
  // does.
  db_.exec("SELECT 1");
  EXPECT_NE(readPortfolioRows(db_), afterUpdate) << "raw SQL drops the rows";
  // Taken after the exec above, so the next inequality can only come from noteWrite.
  const auto beforeWrite = readPortfolioRows(db_);
  db_.noteWrite();
  EXPECT_NE(readPortfolioRows(db_), beforeWrite) << "a reported write drops the rows";
}

TEST_F(PortfolioRowsCacheTest, NewestFirstWithEqualDatesInTheOrderWritten) {
  // Ids run in the order written. Date 40 gives f, 30 gives b, d, h, 20 gives a, e, and 10 gives
  // c, g, hence "fbdhaecg".
  const std::pair<const char*, std::int64_t> written[] = {
      {"a", 20}, {"b", 30}, {"c", 10}, {"d", 30}, {"e", 20}, {"f", 40}, {"g", 10}, {"h", 30}};
  for (const auto& [id, date] : written) insertDeposit(id, date);
  std::string order;
  for (const auto& t : readPortfolioRows(db_)->transactions) order += t.id;
  EXPECT_EQ(order, "fbdhaecg");
}

TEST_F(PortfolioRowsCacheTest, ARolledBackChangeIsNotKept) {
  db_.exec("BEGIN");
  insertDeposit("t1");
  // This read inside the open transaction sees the uncommitted row, which gives the cache
  // something that ROLLBACK must make stale.
  EXPECT_EQ(readPortfolioRows(db_)->transactions.size(), 1u);
  db_.exec("ROLLBACK");
  EXPECT_TRUE(readPortfolioRows(db_)->transactions.empty());
}

}  // namespace
}  // namespace kwintar::db

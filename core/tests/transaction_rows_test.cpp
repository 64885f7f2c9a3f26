// The transactions table's one row writer: every column stored as the table reads it back.
#include "db/transaction_rows.h"

#include <gtest/gtest.h>

#include "db/log.h"
#include "db/migration.h"
#include "db/schema.h"
#include "db/table_io.h"

namespace kwintar::db {
namespace {

// The tests write rows with insertTransaction, read them with selectAll and compare them with
// transactionRowJson of the same struct, so writer, reader and JSON form must agree. The row built
// here has fractional amounts and two different timestamps, so rounding or swapped columns would
// show. Its notes and fundedTxId stay unset.
TransactionRow purchase() {
  TransactionRow row;
  row.id = "t1";
  row.assetId = "a1";
  row.accountId = "acc";
  row.type = "BUY";
  row.date = 1'700'000'000'123;
  row.quantity = 0.1;
  row.price = 1234.5678;
  row.currency = "USD";
  row.fxRate = 3.9876;
  row.fee = 0.01;
  row.createdAt = 1'700'000'000'999;
  row.updatedAt = 1'700'000'001'000;
  row.subPortfolioId = "sp";
  return row;
}

TEST(TransactionRows, ARowReadsBackAsWrittenAndCopiesUnchanged) {
  Database db = Database::open({});
  Log log;
  migrate(db, log);
  // The deposit reverses the optional fields of the purchase: notes and fundedTxId are set,
  // subPortfolioId is not.
  TransactionRow deposit = purchase();
  deposit.id = "t2";
  deposit.assetId = "";
  deposit.type = "DEPOSIT";
  deposit.notes = "";
  deposit.subPortfolioId.reset();
  deposit.fundedTxId = "t1";
  insertTransaction(db, purchase());
  insertTransaction(db, deposit);

  const std::vector<Json> rows = selectAll(db, tables::transactions);
  ASSERT_EQ(rows.size(), 2u);
  // An empty note stays a text and a missing one NULL; instants keep their milliseconds.
  EXPECT_EQ(rows[0], transactionRowJson(purchase()));
  EXPECT_EQ(rows[1], transactionRowJson(deposit));
  EXPECT_TRUE(rows[0]["notes"].is_null());
  EXPECT_EQ(rows[1]["notes"], "");
  // Going from JSON to struct and back must lose nothing, including the difference between "" and
  // null.
  EXPECT_EQ(transactionRowJson(transactionRowFromJson(rows[1])), rows[1]);
}

TEST(TransactionRows, AStoredRowWithoutARequiredValueIsADataError) {
  Json row = transactionRowJson(purchase());
  row["price"] = nullptr;
  try {
    transactionRowFromJson(row);
    FAIL() << "a row without its price was copied";
  } catch (const CoreError& e) {
    EXPECT_EQ(e.name(), "DataError");
    // The detail names both the column and the row's id, so the bad row can be found.
    EXPECT_EQ(e.detail()["column"], "price");
    EXPECT_EQ(e.detail()["id"], "t1");
  }
}

}  // namespace
}  // namespace kwintar::db

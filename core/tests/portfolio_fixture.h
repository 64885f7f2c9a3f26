// A migrated core with plain SQL for fixtures, and short writers of portfolio rows.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "seam/test_only/test_command_table.h"
#include "test_support.h"

namespace kwintar::testing {

// 2025-06-15 12:00 UTC and the days around it.
inline constexpr std::int64_t kDay = 86'400'000;
inline constexpr std::int64_t kJune15 = 1'749'988'800'000;

// Builds a new core for each test and adds two commands of its own, test.sql and test.rows. The
// writers below put together INSERT statements and send them through sql(), so fixture data
// reaches the same database the tested commands use.
class PortfolioFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    seam::CommandTable table = seam::makeTestCommandTable();
    // Declared as Write because it changes data; test.rows below needs only Read.
    table.add("test.sql", seam::Access::Write, [](seam::CommandContext& ctx, const Json& args) {
      ctx.database().exec(seam::stringArg(args, "sql"));
      return Json(nullptr);
    });
    table.add("test.rows", seam::Access::Read, [](seam::CommandContext& ctx, const Json& args) {
      db::Statement stmt = ctx.database().prepare(seam::stringArg(args, "sql"));
      Json rows = Json::array();
      while (stmt.step()) {
        Json row = Json::array();
        for (int i = 0; i < stmt.columnCount(); ++i) {
          // Null is checked before the type, so a missing value arrives as JSON null and not as 0
          // or an empty text.
          if (stmt.isNull(i)) {
            row.push_back(nullptr);
          } else if (stmt.columnType(i) == 2) {
            row.push_back(stmt.columnReal(i));
          } else if (stmt.columnType(i) == 1) {
            row.push_back(stmt.columnInt(i));
          } else {
            row.push_back(stmt.columnText(i));
          }
        }
        rows.push_back(std::move(row));
      }
      return rows;
    });
    // The table is moved into the core, so both test commands have to be added before this line.
    core_ = std::make_unique<seam::Core>(std::make_unique<SequentialIds>(), std::move(table));
    expectOk(core_->open({}));
    ok(*core_, "db.migrate");
  }

  // ASSERT_TRUE leaves only this helper: a failed insert marks the test as failed, but the test
  // body carries on.
  void sql(const std::string& text) {
    const Json response = call(*core_, "test.sql", {{"sql", text}});
    ASSERT_TRUE(response["ok"].get<bool>()) << response.dump();
  }
  // Returns an array of rows, each an array of cells, so a single count reads [[2]].
  Json rows(const std::string& text) { return ok(*core_, "test.rows", {{"sql", text}}); }

  // Apostrophes are not doubled here, so text containing one must be escaped by the caller.
  static std::string quoted(const std::string& text) { return "'" + text + "'"; }
  static std::string orNull(const std::string& text) {
    return text.empty() ? "NULL" : quoted(text);
  }

  void account(const std::string& id, const std::string& name, const std::string& type,
               const std::string& currency = "PLN", const std::string& sub = "") {
    sql("INSERT INTO accounts (id, name, institution, type, currency, created_at, updated_at, "
        "sub_portfolio_id) VALUES (" +
        quoted(id) + ", " + quoted(name) + ", 'Bank', " + quoted(type) + ", " + quoted(currency) +
        ", 0, 0, " + orNull(sub) + ")");
  }

  void asset(const std::string& id, const std::string& ticker, const std::string& type,
             const std::string& metadata = "{}", const std::string& mode = "GLOBAL",
             const std::string& sub = "") {
    // The ticker is written as the name too; a test that needs another name has to update it.
    sql("INSERT INTO assets (id, ticker, name, type, sub_portfolio_id, metadata, created_at, "
        "updated_at, management_mode) VALUES (" +
        quoted(id) + ", " + quoted(ticker) + ", " + quoted(ticker) + ", " + quoted(type) + ", " +
        orNull(sub) + ", " + quoted(metadata) + ", 0, 0, " + quoted(mode) + ")");
  }

  // Numbers are kept as text and pasted into the SQL as literals, so a test controls every digit.
  struct Tx {
    std::string id;
    std::string assetId;
    std::string accountId;
    std::string type;
    std::int64_t date;
    std::string quantity;
    std::string price;
    std::string currency = "PLN";
    std::string fxRate = "1";
    std::string fee = "0";
    std::string sub = "";
    std::string fundedTxId = "";
  };

  void tx(const Tx& t) {
    // An empty assetId is stored as an empty string and not as NULL, which is why tests find cash
    // rows with asset_id = '' and the others with <> ''. An empty sub or fundedTxId does become
    // NULL.
    sql("INSERT INTO transactions (id, asset_id, account_id, type, date, quantity, price, "
        "currency, fx_rate, fee, notes, created_at, updated_at, sub_portfolio_id, funded_tx_id) "
        "VALUES (" +
        quoted(t.id) + ", " + quoted(t.assetId) + ", " + quoted(t.accountId) + ", " +
        quoted(t.type) + ", " + std::to_string(t.date) + ", " + t.quantity + ", " + t.price + ", " +
        quoted(t.currency) + ", " + t.fxRate + ", " + t.fee + ", NULL, 0, 0, " + orNull(t.sub) +
        ", " + orNull(t.fundedTxId) + ")");
  }

  void cash(const std::string& id, const std::string& accountId, const std::string& type,
            std::int64_t date, const std::string& amount, const std::string& currency = "PLN") {
    // Cash is stored as quantity 1 at a price equal to the amount. The rate keeps its default of 1
    // even for another currency.
    tx({id, "", accountId, type, date, "1", amount, currency});
  }

  std::unique_ptr<seam::Core> core_;
};

}  // namespace kwintar::testing

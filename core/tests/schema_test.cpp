// The migrated schema against its golden description: columns, keys, tables and triggers.
#include "db/schema.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "db/database.h"
#include "db/errors.h"
#include "db/log.h"
#include "db/migration.h"

namespace kwintar::db {
namespace {

using Rows = std::vector<std::string>;

// "name|declared type|notnull|default|pk" per column, physical order.
const std::map<std::string, Rows> kGoldenColumns = {
    {"accounts",
     {"id|TEXT|0||1", "name|TEXT|1||0", "institution|TEXT|1||0", "type|TEXT|1||0",
      "currency|TEXT|1|'PLN'|0", "created_at|INTEGER|1||0", "updated_at|INTEGER|1||0",
      "sub_portfolio_id|TEXT|0||0", "ikze_business|INTEGER|1|0|0", "oki_limit|TEXT|0||0"}},
    {"sub_portfolios",
     {"id|TEXT|0||1", "name|TEXT|1||0", "color|TEXT|0||0", "description|TEXT|0||0",
      "benchmark_ticker|TEXT|0||0", "created_at|INTEGER|1||0", "updated_at|INTEGER|1||0"}},
    {"assets",
     {"id|TEXT|0||1", "ticker|TEXT|1||0", "name|TEXT|1||0", "type|TEXT|1||0",
      "sub_portfolio_id|TEXT|0||0", "metadata|TEXT|0||0", "created_at|INTEGER|1||0",
      "updated_at|INTEGER|1||0", "management_mode|TEXT|1|'GLOBAL'|0"}},
    {"transactions",
     {"id|TEXT|0||1", "asset_id|TEXT|1||0", "account_id|TEXT|1||0", "type|TEXT|1||0",
      "date|INTEGER|1||0", "quantity|REAL|1||0", "price|REAL|1||0", "currency|TEXT|1|'PLN'|0",
      "fx_rate|REAL|1|1.0|0", "fee|REAL|1|0.0|0", "notes|TEXT|0||0", "created_at|INTEGER|1||0",
      "updated_at|INTEGER|1||0", "sub_portfolio_id|TEXT|0||0", "funded_tx_id|TEXT|0||0"}},
    {"market_cache",
     {"ticker|TEXT|0||1", "price|REAL|1||0", "currency|TEXT|1|'PLN'|0", "timestamp|INTEGER|1||0",
      "as_of_date|TEXT|0||0", "source|TEXT|0||0"}},
    {"network_logs",
     {"id|TEXT|0||1", "timestamp|INTEGER|1||0", "url|TEXT|1||0", "method|TEXT|1||0",
      "purpose|TEXT|1||0", "status_code|INTEGER|0||0", "response_time|INTEGER|0||0",
      "error|TEXT|0||0", "has_secret|INTEGER|1|0|0"}},
    {"app_settings", {"key|TEXT|0||1", "value|TEXT|1||0"}},
    {"price_history",
     {"ticker|TEXT|1||1", "date|TEXT|1||2", "close|REAL|1||0", "currency|TEXT|1||0",
      "source|TEXT|1|'sync'|0", "low|REAL|0||0", "high|REAL|0||0"}},
    {"fx_history", {"currency|TEXT|1||1", "date|TEXT|1||2", "mid|REAL|1||0"}},
    {"history_sync",
     {"series_key|TEXT|0||1", "covered_from|TEXT|0||0", "covered_to|TEXT|0||0",
      "last_attempt_at|INTEGER|0||0", "last_error|TEXT|0||0"}},
    {"rebalancing_strategies",
     {"id|TEXT|0||1", "name|TEXT|1||0", "is_active|INTEGER|1|1|0", "created_at|INTEGER|1||0",
      "updated_at|INTEGER|1||0"}},
    {"rebalancing_targets",
     {"strategy_id|TEXT|1||1", "ticker|TEXT|1||2", "target_pct|TEXT|1||0",
      "display_order|INTEGER|1||0", "created_at|INTEGER|1||0", "updated_at|INTEGER|1||0"}},
    {"rebalancing_availability", {"account_id|TEXT|1||1", "ticker|TEXT|1||2"}},
    {"retirement_limits",
     {"kind|TEXT|0||1", "amount|TEXT|1||0", "year|INTEGER|1||0", "updated_at|INTEGER|1||0"}},
    {"price_sources",
     {"id|TEXT|0||1", "name|TEXT|1||0", "kind|TEXT|1||0", "url_template|TEXT|1||0",
      "api_key|TEXT|0||0", "headers|TEXT|0||0", "mapping|TEXT|1||0", "asset_types|TEXT|1||0",
      "ticker_map|TEXT|1|'{}'|0", "min_refresh_minutes|INTEGER|1|60|0", "position|INTEGER|1||0",
      "last_attempt_at|INTEGER|0||0", "last_error|TEXT|0||0", "created_at|INTEGER|1||0",
      "updated_at|INTEGER|1||0", "active_rows|INTEGER|0||0", "history_read_at|INTEGER|0||0",
      "last_success_at|INTEGER|0||0"}},
    {"instrument_catalog",
     {"source_id|TEXT|1||1", "ticker|TEXT|1||2", "google_ticker|TEXT|0||0", "isin|TEXT|0||0",
      "name|TEXT|1||0", "type|TEXT|0||0", "listing_currency|TEXT|0||0", "dimensions|TEXT|1||0",
      "refreshed_at|INTEGER|1||0"}},
    {"price_status",
     {"source_id|TEXT|1||1", "ticker|TEXT|1||2", "status|TEXT|1||0", "detail|TEXT|0||0",
      "checked_at|INTEGER|1||0"}},
};

// "from->table.to on_delete" per foreign key.
const std::map<std::string, Rows> kGoldenForeignKeys = {
    {"assets", {"sub_portfolio_id->sub_portfolios.id SET NULL"}},
    {"transactions", {"account_id->accounts.id NO ACTION", "asset_id->assets.id NO ACTION"}},
    {"rebalancing_targets", {"strategy_id->rebalancing_strategies.id NO ACTION"}},
    {"rebalancing_availability", {"account_id->accounts.id NO ACTION"}},
    {"instrument_catalog", {"source_id->price_sources.id NO ACTION"}},
};

// GoogleTest builds a new fixture object for each test, so every test gets its own migrated
// database and the rows one test inserts never reach another.
class SchemaTest : public ::testing::Test {
 protected:
  void SetUp() override { migrate(db_, log_); }

  // Flattens a result to one text per row with columns joined by "|", the form the golden maps are
  // written in. A NULL shows as empty text, as in "id|TEXT|0||1" where the column has no default,
  // so these rows can't tell NULL from an empty string.
  Rows query(const std::string& sql) {
    Statement stmt = db_.prepare(sql);
    Rows rows;
    while (stmt.step()) {
      std::string row;
      for (int i = 0; i < stmt.columnCount(); ++i) {
        if (i) row += "|";
        row += stmt.columnText(i);
      }
      rows.push_back(row);
    }
    return rows;
  }

  Database db_ = Database::open({});
  Log log_;
};

// Compares the database itself with the golden maps, so a migration that changes a table, a column
// or a key needs the same change there.
TEST_F(SchemaTest, EveryTableMatchesItsGoldenColumns) {
  // Internal SQLite tables would be listed too: an AUTOINCREMENT column, for instance, adds
  // sqlite_sequence and changes the count.
  Rows tables = query("SELECT name FROM sqlite_schema WHERE type = 'table' ORDER BY name");
  // The count catches an extra table. The loop catches a missing one, because table_info returns
  // no rows for an unknown name and that differs from the golden columns.
  ASSERT_EQ(tables.size(), kGoldenColumns.size());
  for (const auto& [table, golden] : kGoldenColumns) {
    SCOPED_TRACE(table);
    // The word notnull is quoted because it is an SQLite keyword. The last number is the column's
    // place in the primary key, counted from 1, with 0 for columns outside it: date in
    // price_history ends in 2. A default is returned as its SQL text, so 'PLN' keeps its quotes.
    // Text primary keys can show notnull 0, since SQLite does not imply NOT NULL for them.
    EXPECT_EQ(query("SELECT name, type, \"notnull\", dflt_value, pk FROM pragma_table_info('" +
                    table + "') ORDER BY cid"),
              golden);
    // The names from, table and to are keywords and need quotes. Sorting by the referencing column
    // gives a fixed order, so account_id comes before asset_id in the golden rows for
    // transactions.
    Rows keys = query(
        "SELECT \"from\" || '->' || \"table\" || '.' || \"to\" || ' ' || on_delete "
        "FROM pragma_foreign_key_list('" +
        table + "') ORDER BY \"from\"");
    const auto fk = kGoldenForeignKeys.find(table);
    // A table without an entry in the golden map must have no foreign keys, so a key added to such
    // a table fails here until it is listed.
    EXPECT_EQ(keys, fk == kGoldenForeignKeys.end() ? Rows{} : fk->second);
  }
}

// Ties the TableDef descriptions to the real tables. The comparison includes order: SQLite appends
// a column added with ALTER TABLE at the end, so its description must come last too, even when it
// belongs with earlier columns in meaning.
TEST_F(SchemaTest, TableDescriptionsFollowThePhysicalColumns) {
  // Checked before the loop, which only visits described tables and would not notice one without a
  // description.
  ASSERT_EQ(allTables().size(), kGoldenColumns.size());
  for (const TableDef* table : allTables()) {
    SCOPED_TRACE(std::string(table->sqlName));
    std::vector<std::string> described;
    for (const ColumnDef& column : table->columns) described.emplace_back(column.sqlName);
    EXPECT_EQ(described, db_.columnNames(table->sqlName));
  }
}

TEST_F(SchemaTest, TwentyFourCounterTriggersWithTheSameBody) {
  // The sql column holds the text of the CREATE statement, so the comparison below covers spacing
  // and wording as well as meaning.
  Rows triggers =
      query("SELECT name, tbl_name, sql FROM sqlite_schema WHERE type = 'trigger' ORDER BY name");
  // Three triggers for each counted table, so 24 means eight tables; counting one more adds three.
  ASSERT_EQ(triggers.size(), 24u);
  Rows expected;
  for (const TableDef* table : countedTables()) {
    const std::string name(table->sqlName);
    for (const auto& [suffix, event] :
         {std::pair{"del", "DELETE"}, std::pair{"ins", "INSERT"}, std::pair{"upd", "UPDATE"}}) {
      const std::string trigger = "backup_seq_" + name + "_" + suffix;
      // Builds the row the query should return. For a table t and the suffix del it begins
      // "backup_seq_t_del|t|CREATE TRIGGER backup_seq_t_del AFTER DELETE ON t FOR EACH ROW BEGIN",
      // followed by the shared body and END.
      expected.push_back(trigger + "|" + name + "|CREATE TRIGGER " + trigger + " AFTER " + event +
                         " ON " + name + " FOR EACH ROW BEGIN " + kChangeCounterBody + " END");
    }
  }
  // The query sorts by trigger name and this sorts whole rows. The two orders agree as long as no
  // trigger name is the beginning of another, because "|" sorts after letters and underscores.
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(triggers, expected);
}

}  // namespace
}  // namespace kwintar::db

namespace kwintar::db {
namespace {

// The unnamed namespace opened again here is the same one within this source file, which is why
// SchemaTest is still visible.
TEST_F(SchemaTest, ReferencesAreDeclaredButNotEnforced) {
  EXPECT_EQ(query("PRAGMA foreign_keys"), Rows{"0"});
  // Neither the empty asset nor the account exists, so this insert works only with enforcement
  // off. asset_id is NOT NULL, hence the empty text on a row without an asset.
  db_.exec(
      "INSERT INTO transactions (id, asset_id, account_id, type, date, quantity, price, "
      "created_at, updated_at) VALUES ('t', '', 'no-such-account', 'DEPOSIT', 1, 1, 5, 1, 1)");
  db_.exec(
      "INSERT INTO sub_portfolios (id, name, created_at, updated_at) VALUES ('sp', 'n', 1, 1)");
  db_.exec(
      "INSERT INTO assets (id, ticker, name, type, sub_portfolio_id, created_at, updated_at) "
      "VALUES ('a', 'T', 'n', 'STOCK', 'sp', 1, 1)");
  // The key on assets is declared SET NULL. With enforcement on, this delete would empty the
  // asset's sub_portfolio_id; here it keeps pointing to the deleted row.
  db_.exec("DELETE FROM sub_portfolios");
  // No ON DELETE action runs: the deleting code clears references itself.
  EXPECT_EQ(query("SELECT sub_portfolio_id FROM assets"), Rows{"sp"});
  EXPECT_EQ(query("SELECT account_id FROM transactions"), Rows{"no-such-account"});
}

// Each check exercises a feature that depends on how SQLite was compiled or configured, so a build
// with other options fails here and not in a later query.
TEST_F(SchemaTest, SqliteIsBuiltWithTheSharedOptions) {
  db_.exec("CREATE VIRTUAL TABLE search USING fts4(body)");
  db_.exec("INSERT INTO search VALUES ('obligacje skarbowe')");
  // Grouping with parentheses belongs to the enhanced FTS query syntax, which is a compile option.
  // The row holds only one of the two words, so OR has to match on either.
  EXPECT_EQ(query("SELECT body FROM search WHERE search MATCH '(skarbowe OR akcje)'"),
            Rows{"obligacje skarbowe"});
  // JSON path indexes count from 0, so [1] picks the 2.
  EXPECT_EQ(query("SELECT json_extract('{\"a\":[1,2]}', '$.a[1]')"), Rows{"2"});
  // Double-quoted text is an identifier, never a string literal.
  EXPECT_THROW(query("SELECT \"no such column\""), kwintar::SqliteError);
  // Must throw whether the function is left out of the build or present but switched off.
  EXPECT_THROW(db_.exec("SELECT load_extension('x')"), kwintar::SqliteError);
}

}  // namespace
}  // namespace kwintar::db

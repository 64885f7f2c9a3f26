// Migration steps: CREATE TABLE IF NOT EXISTS, columns added when missing, counter triggers.
#include "db/migration.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "db/errors.h"
#include "db/schema.h"

namespace kwintar::db {

namespace {

// Brings a database to the current schema by running the same list of steps at each start. The
// constants hold the data: CREATE statements for whole tables and lists of columns to add to
// tables that already exist. Migration walks through them in a fixed order, creating a table
// before it adds columns to it and leaving triggers to the end. Each step tests for itself whether
// it is needed, through IF NOT EXISTS or a look at the present columns, so no schema version is
// stored. migrate wraps the run, logs a failure and passes it on.
constexpr const char* kCreateAccounts = R"(CREATE TABLE IF NOT EXISTS accounts (
  id TEXT PRIMARY KEY,
  name TEXT NOT NULL,
  institution TEXT NOT NULL,
  type TEXT NOT NULL,
  currency TEXT NOT NULL DEFAULT 'PLN',
  created_at INTEGER NOT NULL,
  updated_at INTEGER NOT NULL
))";

// benchmark_ticker also appears in kSubPortfolioColumns: a new table has it from here, an older
// one gets it from there.
constexpr const char* kCreateSubPortfolios = R"(CREATE TABLE IF NOT EXISTS sub_portfolios (
  id TEXT PRIMARY KEY,
  name TEXT NOT NULL,
  color TEXT,
  description TEXT,
  benchmark_ticker TEXT,
  created_at INTEGER NOT NULL,
  updated_at INTEGER NOT NULL
))";

// Where foreign keys are enforced, deleting a sub-portfolio clears the link and keeps the asset.
// IF NOT EXISTS does not alter a table already there, so a change to this text reaches new
// databases only; an older one needs an entry in kAssetColumns, and the column added there is
// plain TEXT without the reference.
constexpr const char* kCreateAssets = R"(CREATE TABLE IF NOT EXISTS assets (
  id TEXT PRIMARY KEY,
  ticker TEXT NOT NULL UNIQUE,
  name TEXT NOT NULL,
  type TEXT NOT NULL,
  sub_portfolio_id TEXT,
  metadata TEXT,
  created_at INTEGER NOT NULL,
  updated_at INTEGER NOT NULL,
  FOREIGN KEY (sub_portfolio_id) REFERENCES sub_portfolios (id) ON DELETE SET NULL
))";

// These references name no delete action, so with foreign keys enforced an asset or account cannot
// be deleted while a transaction points to it.
constexpr const char* kCreateTransactions = R"(CREATE TABLE IF NOT EXISTS transactions (
  id TEXT PRIMARY KEY,
  asset_id TEXT NOT NULL,
  account_id TEXT NOT NULL,
  type TEXT NOT NULL,
  date INTEGER NOT NULL,
  quantity REAL NOT NULL,
  price REAL NOT NULL,
  currency TEXT NOT NULL DEFAULT 'PLN',
  fx_rate REAL NOT NULL DEFAULT 1.0,
  fee REAL NOT NULL DEFAULT 0.0,
  notes TEXT,
  created_at INTEGER NOT NULL,
  updated_at INTEGER NOT NULL,
  FOREIGN KEY (asset_id) REFERENCES assets (id),
  FOREIGN KEY (account_id) REFERENCES accounts (id)
))";

// The remaining tables, one statement each, in creation order.
constexpr const char* kCreateOthers[] = {
    R"(CREATE TABLE IF NOT EXISTS market_cache (
  ticker TEXT PRIMARY KEY,
  price REAL NOT NULL,
  currency TEXT NOT NULL DEFAULT 'PLN',
  timestamp INTEGER NOT NULL
))",
    R"(CREATE TABLE IF NOT EXISTS network_logs (
  id TEXT PRIMARY KEY,
  timestamp INTEGER NOT NULL,
  url TEXT NOT NULL,
  method TEXT NOT NULL,
  purpose TEXT NOT NULL,
  status_code INTEGER,
  response_time INTEGER,
  error TEXT
))",
    R"(CREATE TABLE IF NOT EXISTS app_settings (
  key TEXT PRIMARY KEY,
  value TEXT NOT NULL
))",
    R"(CREATE TABLE IF NOT EXISTS price_history (
  ticker TEXT NOT NULL,
  date TEXT NOT NULL,
  close REAL NOT NULL,
  currency TEXT NOT NULL,
  source TEXT NOT NULL DEFAULT 'sync',
  low REAL,
  high REAL,
  PRIMARY KEY (ticker, date)
))",
    R"(CREATE TABLE IF NOT EXISTS fx_history (
  currency TEXT NOT NULL,
  date TEXT NOT NULL,
  mid REAL NOT NULL,
  PRIMARY KEY (currency, date)
))",
    R"(CREATE TABLE IF NOT EXISTS history_sync (
  series_key TEXT PRIMARY KEY,
  covered_from TEXT,
  covered_to TEXT,
  last_attempt_at INTEGER,
  last_error TEXT
))",
    R"(CREATE TABLE IF NOT EXISTS rebalancing_strategies (
  id TEXT PRIMARY KEY,
  name TEXT NOT NULL,
  is_active INTEGER NOT NULL DEFAULT 1,
  created_at INTEGER NOT NULL,
  updated_at INTEGER NOT NULL
))",
    R"(CREATE TABLE IF NOT EXISTS rebalancing_targets (
  strategy_id TEXT NOT NULL,
  ticker TEXT NOT NULL,
  target_pct TEXT NOT NULL,
  display_order INTEGER NOT NULL,
  created_at INTEGER NOT NULL,
  updated_at INTEGER NOT NULL,
  PRIMARY KEY (strategy_id, ticker),
  FOREIGN KEY (strategy_id) REFERENCES rebalancing_strategies (id)
))",
    R"(CREATE TABLE IF NOT EXISTS rebalancing_availability (
  account_id TEXT NOT NULL,
  ticker TEXT NOT NULL,
  PRIMARY KEY (account_id, ticker),
  FOREIGN KEY (account_id) REFERENCES accounts (id)
))",
    R"(CREATE TABLE IF NOT EXISTS retirement_limits (
  kind TEXT PRIMARY KEY,
  amount TEXT NOT NULL,
  year INTEGER NOT NULL,
  updated_at INTEGER NOT NULL
))",
    R"(CREATE TABLE IF NOT EXISTS price_sources (
  id TEXT PRIMARY KEY,
  name TEXT NOT NULL,
  kind TEXT NOT NULL,
  url_template TEXT NOT NULL,
  api_key TEXT,
  headers TEXT,
  mapping TEXT NOT NULL,
  asset_types TEXT NOT NULL,
  ticker_map TEXT NOT NULL DEFAULT '{}',
  min_refresh_minutes INTEGER NOT NULL DEFAULT 60,
  position INTEGER NOT NULL,
  last_attempt_at INTEGER,
  last_error TEXT,
  created_at INTEGER NOT NULL,
  updated_at INTEGER NOT NULL
))",
    R"(CREATE TABLE IF NOT EXISTS instrument_catalog (
  source_id TEXT NOT NULL REFERENCES price_sources(id),
  ticker TEXT NOT NULL,
  google_ticker TEXT,
  isin TEXT,
  name TEXT NOT NULL,
  type TEXT,
  listing_currency TEXT,
  dimensions TEXT NOT NULL,
  refreshed_at INTEGER NOT NULL,
  PRIMARY KEY (source_id, ticker)
))",
    R"(CREATE TABLE IF NOT EXISTS price_status (
  source_id TEXT NOT NULL,
  ticker TEXT NOT NULL,
  status TEXT NOT NULL,
  detail TEXT,
  checked_at INTEGER NOT NULL,
  PRIMARY KEY (source_id, ticker)
))",
};

// A column that older databases may lack; the log text is empty for silent steps.
struct AddedColumn {
  // Compared letter by letter with the names the database reports, so the spelling and case here
  // must match the CREATE text.
  std::string_view column;
  // Pasted as it stands after the column name in ALTER TABLE. SQLite refuses to add a NOT NULL
  // column without a default that is not null, which is why such entries carry one.
  std::string_view definition;
  std::string_view logText;
};

constexpr AddedColumn kSubPortfolioColumns[] = {
    {"benchmark_ticker", "TEXT", "[DB] Adding benchmark_ticker column to sub_portfolios table"},
};
// management_mode is missing from kCreateAssets, so even a new database gets it through this list,
// and existing assets read as 'GLOBAL'.
constexpr AddedColumn kAssetColumns[] = {
    {"sub_portfolio_id", "TEXT", "[DB] Adding missing sub_portfolio_id column to assets table"},
    {"management_mode", "TEXT NOT NULL DEFAULT 'GLOBAL'",
     "[DB] Adding management_mode column to assets table"},
};
// None of these columns is in kCreateAccounts, so a new database gains them here too and logs each
// addition once.
constexpr AddedColumn kAccountColumns[] = {
    {"sub_portfolio_id", "TEXT", "[DB] Adding missing sub_portfolio_id column to accounts table"},
    {"ikze_business", "INTEGER NOT NULL DEFAULT 0",
     "[DB] Adding ikze_business column to accounts table"},
    {"oki_limit", "TEXT", "[DB] Adding oki_limit column to accounts table"},
};
constexpr AddedColumn kTransactionColumns[] = {
    {"sub_portfolio_id", "TEXT",
     "[DB] Adding missing sub_portfolio_id column to transactions table"},
    {"funded_tx_id", "TEXT", "[DB] Adding missing funded_tx_id column to transactions table"},
};
// The CREATE text of market_cache lacks both columns, so they are added to new databases as well.
// Rows already present hold null in them.
constexpr AddedColumn kMarketCacheColumns[] = {
    {"as_of_date", "TEXT", ""},
    {"source", "TEXT", ""},
};
constexpr AddedColumn kPriceSourceColumns[] = {
    {"active_rows", "INTEGER", ""},
    {"history_read_at", "INTEGER", ""},
    {"last_success_at", "INTEGER", ""},
};
// These repeat columns of the CREATE text for older tables. The default marks closes stored before
// the column existed as 'sync', which keeps them apart from manual ones. Both definitions have to
// agree, or old and new databases would differ.
constexpr AddedColumn kPriceHistoryColumns[] = {
    {"source", "TEXT NOT NULL DEFAULT 'sync'", ""},
    {"low", "REAL", ""},
    {"high", "REAL", ""},
};
constexpr AddedColumn kNetworkLogColumns[] = {
    {"has_secret", "INTEGER NOT NULL DEFAULT 0", ""},
};

// Holds the database and the log for one run, so that the steps need not pass them along. It opens
// no transaction itself: steps finished before a failure are not undone here, and the next run
// finds them done and goes on.
class Migration {
 public:
  Migration(Database& db, Log& log) : db_(db), log_(log) {}

  void run() {
    log_.info("[DB] Running migrations...");
    exec(kCreateAccounts);
    // Logged before addMissing reaches accounts, so the list shows the columns as they were found
    // and not as they will be after the run.
    logAccountsStructure();
    exec(kCreateSubPortfolios);
    addMissing(tables::subPortfolios, kSubPortfolioColumns);
    exec(kCreateAssets);
    addMissing(tables::assets, kAssetColumns);
    addMissing(tables::accounts, kAccountColumns);
    exec(kCreateTransactions);
    addMissing(tables::transactions, kTransactionColumns);
    // Array order is creation order, which puts rebalancing_strategies before rebalancing_targets
    // and price_sources before instrument_catalog, the tables that refer to them.
    for (const char* create : kCreateOthers) exec(create);
    addMissing(tables::marketCache, kMarketCacheColumns);
    addMissing(tables::priceSources, kPriceSourceColumns);
    addMissing(tables::priceHistory, kPriceHistoryColumns);
    addMissing(tables::networkLogs, kNetworkLogColumns);
    // Needs app_settings, created in the loop above. When the key is absent no row is deleted, so
    // repeated runs change nothing.
    exec("DELETE FROM app_settings WHERE key = 'yahoo_asset_types'");
    // Comes last because CREATE TRIGGER fails on a table that does not exist. It also means that
    // in a new database the steps above run before any counter trigger is in place.
    for (const TableDef* table : countedTables()) exec(triggerBatch(table->sqlName));
    log_.info("[DB] Migrations completed successfully");
  }

 private:
  void exec(std::string_view sql) { db_.exec(sql); }

  // Writes the names as one JSON array, so a new accounts table gives a list from "id" to
  // "updated_at" with seven entries.
  void logAccountsStructure() {
    Json names = Json::array();
    for (const std::string& name : db_.columnNames(tables::accounts.sqlName)) names.push_back(name);
    log_.info("[DB] Accounts table structure: " + names.dump());
  }

  // Adds each column the table lacks, reading the table's columns afresh at this step.
  template <std::size_t N>
  void addMissing(const TableDef& table, const AddedColumn (&columns)[N]) {
    for (const AddedColumn& added : columns) {
      const std::vector<std::string> present = db_.columnNames(table.sqlName);
      if (std::find(present.begin(), present.end(), added.column) != present.end()) continue;
      // Logged before the ALTER, so if that statement fails the log already names the column being
      // added.
      if (!added.logText.empty()) log_.info(std::string(added.logText));
      // For management_mode this builds: ALTER TABLE assets ADD COLUMN management_mode TEXT NOT
      // NULL DEFAULT 'GLOBAL'. Names and definitions are joined in as text because SQL cannot bind
      // them, so they have to come from constants.
      exec("ALTER TABLE " + std::string(table.sqlName) + " ADD COLUMN " +
           std::string(added.column) + " " + std::string(added.definition));
    }
  }

  // Builds three triggers in one string, so a table named t gets backup_seq_t_ins,
  // backup_seq_t_upd and backup_seq_t_del. They fire per row: a DELETE that removes ten rows
  // raises the counter by ten. IF NOT EXISTS tests the name alone, so a database that already has
  // a trigger keeps its old body even when kChangeCounterBody changes; a new body needs a new name
  // or a DROP first.
  static std::string triggerBatch(std::string_view table) {
    static constexpr std::pair<std::string_view, std::string_view> kEvents[] = {
        {"ins", "INSERT"}, {"upd", "UPDATE"}, {"del", "DELETE"}};
    std::string sql;
    for (const auto& [suffix, event] : kEvents) {
      sql += "CREATE TRIGGER IF NOT EXISTS backup_seq_" + std::string(table) + "_" +
             std::string(suffix) + " AFTER " + std::string(event) + " ON " + std::string(table) +
             " FOR EACH ROW BEGIN " + kChangeCounterBody + " END;\n";
    }
    return sql;
  }

  // Both are references, so the database and the log must outlive this object; migrate meets that
  // by using a temporary.
  Database& db_;
  Log& log_;
};

}  // namespace

void migrate(Database& db, Log& log) {
  try {
    Migration(db, log).run();
  } catch (const std::exception& e) {
    log.error(std::string("[DB] Migration failed: ") + e.what());
    // A bare throw passes on the original exception with its own type, so callers can still tell
    // error kinds apart after the logging.
    throw;
  }
}

}  // namespace kwintar::db

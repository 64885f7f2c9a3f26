// Column lists of the 17 tables in physical order, as a fully migrated database has them.
#include "db/schema.h"

namespace kwintar::db {

namespace {

using M = ValueMode;
using D = ProgramDefault;

// Describes each table as a constant list of columns, wraps the lists in TableDef objects and
// hands out pointers to them. The generic readers and writers build their SQL from these lists and
// match values to columns by position in the same list, so names and values move together when an
// entry moves. Keys in JSON rows are looked up by program name, while SQL text uses the SQL name.
// The arrays have static storage, so the spans and pointers stay valid for the whole run.
constexpr ColumnDef kId{"id", "id", M::Text, D::NewId};
// As an Integer column this keeps the current time in milliseconds, unlike the network log's
// timestamp, which is cut to whole seconds.
constexpr ColumnDef kCreatedAt{"created_at", "createdAt", M::Integer, D::Now};
// The default applies to inserts only. updateRowById sends just the changes it is given, so a
// caller that wants this time to move must pass updatedAt itself.
constexpr ColumnDef kUpdatedAt{"updated_at", "updatedAt", M::Integer, D::Now};
// The fixed default is parsed as JSON, so a text needs its own quotes inside the literal: with
// them it parses to the text PLN, while a bare PLN would be a parse error.
constexpr ColumnDef kCurrencyPln{"currency", "currency", M::Text, D::Fixed, "\"PLN\""};

// ikze_business has no boolean mode: true is bound as 1 and false as 0, an omitted value is sent
// as 0, and a read gives the number back, not a boolean.
constexpr ColumnDef kAccounts[] = {
    kId,
    {"name", "name", M::Text},
    {"institution", "institution", M::Text},
    {"type", "type", M::Text},
    kCurrencyPln,
    kCreatedAt,
    kUpdatedAt,
    {"sub_portfolio_id", "subPortfolioId", M::Text},
    {"ikze_business", "ikzeBusiness", M::Integer, D::Fixed, "0"},
    {"oki_limit", "okiLimit", M::Text},
};

// Columns without a default, such as color, are sent as an explicit NULL when left out, so a
// default in the SQL definition would not apply to them.
constexpr ColumnDef kSubPortfolios[] = {
    kId,
    {"name", "name", M::Text},
    {"color", "color", M::Text},
    {"description", "description", M::Text},
    {"benchmark_ticker", "benchmarkTicker", M::Text},
    kCreatedAt,
    kUpdatedAt,
};

constexpr ColumnDef kAssets[] = {
    kId,
    {"ticker", "ticker", M::Text},
    {"name", "name", M::Text},
    {"type", "type", M::Text},
    {"sub_portfolio_id", "subPortfolioId", M::Text},
    {"metadata", "metadata", M::Json},
    kCreatedAt,
    kUpdatedAt,
    {"management_mode", "managementMode", M::Text, D::Fixed, "\"GLOBAL\""},
};

// insertTransaction looks up every column listed here in the JSON made by transactionRowJson, so a
// column added here needs a matching key there, and a field in transactionRowFromJson if it is to
// be read back.
constexpr ColumnDef kTransactions[] = {
    kId,
    {"asset_id", "assetId", M::Text},
    {"account_id", "accountId", M::Text},
    {"type", "type", M::Text},
    {"date", "date", M::Integer},
    {"quantity", "quantity", M::Real},
    {"price", "price", M::Real},
    kCurrencyPln,
    {"fx_rate", "fxRate", M::Real, D::Fixed, "1.0"},
    {"fee", "fee", M::Real, D::Fixed, "0.0"},
    {"notes", "notes", M::Text},
    kCreatedAt,
    kUpdatedAt,
    {"sub_portfolio_id", "subPortfolioId", M::Text},
    {"funded_tx_id", "fundedTxId", M::Text},
};

// Without an id column this table cannot go through updateRowById, whose WHERE clause names id.
// The same holds for the other tables below whose list does not start with kId.
constexpr ColumnDef kMarketCache[] = {
    {"ticker", "ticker", M::Text},
    {"price", "price", M::Real},
    kCurrencyPln,
    {"timestamp", "timestamp", M::Integer},
    {"as_of_date", "asOfDate", M::Text},
    {"source", "source", M::Text},
};

// The timestamp loses its milliseconds on the way in: 1700000000999 is stored as 1700000000 and
// read back as 1700000000000.
constexpr ColumnDef kNetworkLogs[] = {
    kId,
    {"timestamp", "timestamp", M::InstantSeconds, D::Now},
    {"url", "url", M::Text},
    {"method", "method", M::Text},
    {"purpose", "purpose", M::Text},
    {"status_code", "statusCode", M::Integer},
    {"response_time", "responseTime", M::Integer},
    {"error", "error", M::Text},
    {"has_secret", "hasSecret", M::Integer, D::Fixed, "0"},
};

constexpr ColumnDef kAppSettings[] = {
    {"key", "key", M::Text},
    {"value", "value", M::Text},
};

// Here currency has no default, unlike the shared PLN column: a row inserted without it gets NULL,
// whereas a missing source becomes "sync".
constexpr ColumnDef kPriceHistory[] = {
    {"ticker", "ticker", M::Text},
    {"date", "date", M::Text},
    {"close", "close", M::Real},
    {"currency", "currency", M::Text},
    {"source", "source", M::Text, D::Fixed, "\"sync\""},
    {"low", "low", M::Real},
    {"high", "high", M::Real},
};

constexpr ColumnDef kFxHistory[] = {
    {"currency", "currency", M::Text},
    {"date", "date", M::Text},
    {"mid", "mid", M::Real},
};

constexpr ColumnDef kHistorySync[] = {
    {"series_key", "seriesKey", M::Text}, {"covered_from", "coveredFrom", M::Text},
    {"covered_to", "coveredTo", M::Text}, {"last_attempt_at", "lastAttemptAt", M::Integer},
    {"last_error", "lastError", M::Text},
};

constexpr ColumnDef kRebalancingStrategies[] = {
    kId,
    {"name", "name", M::Text},
    {"is_active", "isActive", M::Integer, D::Fixed, "1"},
    kCreatedAt,
    kUpdatedAt,
};

// target_pct is text, so the caller passes "12.5" and not 12.5; binding a number to it throws.
constexpr ColumnDef kRebalancingTargets[] = {
    {"strategy_id", "strategyId", M::Text},
    {"ticker", "ticker", M::Text},
    {"target_pct", "targetPct", M::Text},
    {"display_order", "displayOrder", M::Integer},
    kCreatedAt,
    kUpdatedAt,
};

constexpr ColumnDef kRebalancingAvailability[] = {
    {"account_id", "accountId", M::Text},
    {"ticker", "ticker", M::Text},
};

// These modes guide the generic reader and writer only. readRetirementLimitRows goes by each
// cell's stored type, and upsertRetirementLimit binds its own values, including the update time.
constexpr ColumnDef kRetirementLimits[] = {
    {"kind", "kind", M::Text},
    {"amount", "amount", M::Text},
    {"year", "year", M::Integer},
    kUpdatedAt,
};

// Of the JSON columns only ticker_map has a default, an empty object. Left out, headers, mapping
// and asset_types are stored as NULL, which reads back as null and not as an empty object or list.
constexpr ColumnDef kPriceSources[] = {
    kId,
    {"name", "name", M::Text},
    {"kind", "kind", M::Text},
    {"url_template", "urlTemplate", M::Text},
    {"api_key", "apiKey", M::Text},
    {"headers", "headers", M::Json},
    {"mapping", "mapping", M::Json},
    {"asset_types", "assetTypes", M::Json},
    {"ticker_map", "tickerMap", M::Json, D::Fixed, "{}"},
    {"min_refresh_minutes", "minRefreshMinutes", M::Integer, D::Fixed, "60"},
    {"position", "position", M::Integer},
    {"last_attempt_at", "lastAttemptAt", M::Integer},
    {"last_error", "lastError", M::Text},
    kCreatedAt,
    kUpdatedAt,
    {"active_rows", "activeRows", M::Integer},
    {"history_read_at", "historyReadAt", M::Integer},
    {"last_success_at", "lastSuccessAt", M::Integer},
};

constexpr ColumnDef kInstrumentCatalog[] = {
    {"source_id", "sourceId", M::Text},
    {"ticker", "ticker", M::Text},
    {"google_ticker", "googleTicker", M::Text},
    {"isin", "isin", M::Text},
    {"name", "name", M::Text},
    {"type", "type", M::Text},
    {"listing_currency", "listingCurrency", M::Text},
    {"dimensions", "dimensions", M::Json},
    {"refreshed_at", "refreshedAt", M::Integer},
};

// Binding checks only that status is a text; it does not compare it with kPriceStatusKinds.
constexpr ColumnDef kPriceStatus[] = {
    {"source_id", "sourceId", M::Text},      {"ticker", "ticker", M::Text},
    {"status", "status", M::Text},           {"detail", "detail", M::Text},
    {"checked_at", "checkedAt", M::Integer},
};

}  // namespace

// A linear scan with an exact, case-sensitive match on the program name: for transactions
// "assetId" finds its column, while the SQL name "asset_id" gives null.
const ColumnDef* TableDef::findProgram(std::string_view name) const {
  for (const ColumnDef& column : columns) {
    if (column.programName == name) return &column;
  }
  return nullptr;
}

namespace tables {
// The extern declarations in the header give these constants external linkage, which a
// namespace-scope const would otherwise lack. Each span takes its length from its array, so adding
// a column needs no count to be changed.
const TableDef accounts{"accounts", "accounts", kAccounts};
const TableDef subPortfolios{"sub_portfolios", "subPortfolios", kSubPortfolios};
const TableDef assets{"assets", "assets", kAssets};
const TableDef transactions{"transactions", "transactions", kTransactions};
const TableDef marketCache{"market_cache", "marketCache", kMarketCache};
const TableDef networkLogs{"network_logs", "networkLogs", kNetworkLogs};
const TableDef appSettings{"app_settings", "appSettings", kAppSettings};
const TableDef priceHistory{"price_history", "priceHistory", kPriceHistory};
const TableDef fxHistory{"fx_history", "fxHistory", kFxHistory};
const TableDef historySync{"history_sync", "historySync", kHistorySync};
const TableDef rebalancingStrategies{"rebalancing_strategies", "rebalancingStrategies",
                                     kRebalancingStrategies};
const TableDef rebalancingTargets{"rebalancing_targets", "rebalancingTargets", kRebalancingTargets};
const TableDef rebalancingAvailability{"rebalancing_availability", "rebalancingAvailability",
                                       kRebalancingAvailability};
const TableDef retirementLimits{"retirement_limits", "retirementLimits", kRetirementLimits};
const TableDef priceSources{"price_sources", "priceSources", kPriceSources};
const TableDef instrumentCatalog{"instrument_catalog", "instrumentCatalog", kInstrumentCatalog};
const TableDef priceStatus{"price_status", "priceStatus", kPriceStatus};
}  // namespace tables

// Nothing ties this list to the definitions above, so a new table has to be added here as well.
// The array is static because the returned span only points at it.
std::span<const TableDef* const> allTables() {
  static const TableDef* const kAll[] = {
      &tables::accounts,
      &tables::subPortfolios,
      &tables::assets,
      &tables::transactions,
      &tables::marketCache,
      &tables::networkLogs,
      &tables::appSettings,
      &tables::priceHistory,
      &tables::fxHistory,
      &tables::historySync,
      &tables::rebalancingStrategies,
      &tables::rebalancingTargets,
      &tables::rebalancingAvailability,
      &tables::retirementLimits,
      &tables::priceSources,
      &tables::instrumentCatalog,
      &tables::priceStatus,
  };
  return kAll;
}

// Eight of the 17 tables. Prices, rates, sync state, logs, settings, price sources and the
// instrument catalog stay out.
std::span<const TableDef* const> countedTables() {
  static const TableDef* const kCounted[] = {
      &tables::accounts,
      &tables::subPortfolios,
      &tables::assets,
      &tables::transactions,
      &tables::rebalancingStrategies,
      &tables::rebalancingTargets,
      &tables::rebalancingAvailability,
      &tables::retirementLimits,
  };
  return kCounted;
}

}  // namespace kwintar::db

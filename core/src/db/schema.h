// The 17 tables as the program sees them: program names, value modes and program-side defaults.
#pragma once

#include <array>
#include <span>
#include <string_view>

namespace kwintar::db {

// How a column's program value is stored.
enum class ValueMode {
  Text,
  Integer,
  Real,
  Json,            // the value serialised as JSON text; NULL stays absent
  InstantSeconds,  // program value epoch ms, stored as whole epoch seconds (rounded down)
};

// What an insert sends for a column the caller does not give.
enum class ProgramDefault {
  None,   // NULL
  NewId,  // a new row id
  Now,    // the current time (epoch ms, or seconds for InstantSeconds)
  Fixed,  // the fixed value, equal to the SQL default
};

struct ColumnDef {
  std::string_view sqlName;
  std::string_view programName;
  ValueMode mode;
  ProgramDefault programDefault = ProgramDefault::None;
  std::string_view fixedJson = {};  // the fixed default as JSON text, for ProgramDefault::Fixed
};

struct TableDef {
  std::string_view sqlName;
  std::string_view programName;
  std::span<const ColumnDef> columns;

  // The column with that program name, or null.
  const ColumnDef* findProgram(std::string_view programName) const;
};

namespace tables {
extern const TableDef accounts;
extern const TableDef subPortfolios;
extern const TableDef assets;
extern const TableDef transactions;
extern const TableDef marketCache;
extern const TableDef networkLogs;
extern const TableDef appSettings;
extern const TableDef priceHistory;
extern const TableDef fxHistory;
extern const TableDef historySync;
extern const TableDef rebalancingStrategies;
extern const TableDef rebalancingTargets;
extern const TableDef rebalancingAvailability;
extern const TableDef retirementLimits;
extern const TableDef priceSources;
extern const TableDef instrumentCatalog;
extern const TableDef priceStatus;
}  // namespace tables

// Every table, in the order the migration creates them.
std::span<const TableDef* const> allTables();

// The tables holding the user's own data, whose changes move the change counter.
std::span<const TableDef* const> countedTables();

// Enumerated text values, in the order forms and filters list them.
inline constexpr std::array<std::string_view, 8> kAssetTypeValues = {
    "STOCK", "BOND", "ETF", "CRYPTO", "COMMODITY", "REAL_ESTATE", "LIABILITY", "CASH"};
inline constexpr std::array<std::string_view, 6> kPriceableAssetTypes = {
    "STOCK", "BOND", "ETF", "CRYPTO", "COMMODITY", "REAL_ESTATE"};
inline constexpr std::array<std::string_view, 6> kAccountTypeValues = {
    "IKE", "IKZE", "OKI", "REGULAR", "CASH", "LIABILITY"};
inline constexpr std::array<std::string_view, 7> kTransactionTypeValues = {
    "BUY", "SELL", "DEPOSIT", "WITHDRAWAL", "DIVIDEND", "INTEREST", "PRICE_ADJUSTMENT"};
inline constexpr std::array<std::string_view, 2> kManagementModeValues = {"GLOBAL", "GRANULAR"};
inline constexpr std::array<std::string_view, 5> kPriceHistorySources = {"sync", "sheet", "import",
                                                                         "forward", "manual"};
inline constexpr std::array<std::string_view, 3> kRetirementLimitKinds = {"IKE", "IKZE",
                                                                          "IKZE_BUSINESS"};
inline constexpr std::array<std::string_view, 3> kPriceSourceKinds = {"json", "csv", "sheet"};
inline constexpr std::array<std::string_view, 6> kPriceStatusKinds = {
    "ok", "not-in-sheet", "inactive-row", "sheet-loading", "unreadable", "source-error"};

}  // namespace kwintar::db

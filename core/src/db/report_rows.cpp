// Rows of the dividend report.
#include "db/report_rows.h"

#include <cmath>

#include "db/schema.h"
#include "domain/json_text.h"

namespace kwintar::db {

namespace {

// Loads assets, historical exchange rates and cached current rates into typed records for the
// report. Columns are checked by their stored type, since SQLite can hold a value of another type
// than the one declared. Rates that cannot be used drop their whole row, while missing asset texts
// become empty strings and the asset is kept. Each reader returns rows in rowid order.
std::string text(const Statement& stmt, int column) {
  return stmt.isNull(column) ? std::string() : stmt.columnText(column);
}

// A stored number as a finite decimal; text or an infinity gives nothing.
std::optional<domain::Decimal> number(const Statement& stmt, int column) {
  switch (stmt.columnType(column)) {
    case 1:  // SQLITE_INTEGER
      // Integers go straight to a decimal, without passing through a double that would lose digits
      // above 2^53.
      return domain::Decimal(stmt.columnInt(column));
    case 2: {  // SQLITE_FLOAT
      const double value = stmt.columnReal(column);
      // An infinity has no decimal value, so it is treated like a missing number.
      if (!std::isfinite(value)) return std::nullopt;
      return domain::Decimal::fromDouble(value);
    }
    default:
      return std::nullopt;
  }
}

}  // namespace

std::vector<AssetRecord> readAssetRecords(Database& db) {
  Statement stmt = db.prepare(
      "SELECT id, ticker, name, type, management_mode, sub_portfolio_id, metadata FROM " +
      std::string(tables::assets.sqlName) + " ORDER BY rowid");
  std::vector<AssetRecord> rows;
  while (stmt.step()) {
    AssetRecord asset;
    asset.id = text(stmt, 0);
    asset.ticker = text(stmt, 1);
    asset.name = text(stmt, 2);
    asset.type = text(stmt, 3);
    asset.managementMode = text(stmt, 4);
    // Left unset for null, which keeps "no sub-portfolio" apart from an empty id.
    if (!stmt.isNull(5)) asset.subPortfolioId = stmt.columnText(5);
    if (stmt.columnType(6) == 3) {  // SQLITE_TEXT
      domain::ParsedJsonText metadata = domain::parseJsonText(stmt.columnText(6));
      if (metadata.problem == domain::JsonTextProblem::kNone && metadata.value.is_object()) {
        asset.metadata = std::move(metadata.value);
      }
    }
    rows.push_back(std::move(asset));
  }
  return rows;
}

std::vector<RateRow> readFxHistoryRows(Database& db) {
  Statement stmt = db.prepare("SELECT currency, date, mid FROM " +
                              std::string(tables::fxHistory.sqlName) + " ORDER BY rowid");
  std::vector<RateRow> rows;
  while (stmt.step()) {
    std::optional<domain::Decimal> mid = number(stmt, 2);
    // A row without a usable mid is skipped rather than given a zero rate, which would turn
    // converted amounts into zero.
    if (!mid) continue;
    rows.push_back({text(stmt, 0), text(stmt, 1), *mid});
  }
  return rows;
}

std::vector<CurrentRateRow> readCachedRateRows(Database& db) {
  // The suffix is compared in code: LIKE would treat "_" and "%" in tickers as patterns.
  Statement stmt = db.prepare("SELECT ticker, price, timestamp, as_of_date FROM " +
                              std::string(tables::marketCache.sqlName) + " ORDER BY rowid");
  std::vector<CurrentRateRow> rows;
  while (stmt.step()) {
    const std::string ticker = text(stmt, 0);
    // The suffix is 5 characters long, so the length test rejects a bare "PLN=X" that names no
    // currency; "USDPLN=X" has 8 and passes. The full ticker is kept in the row.
    if (ticker.size() <= 5 || !ticker.ends_with("PLN=X")) continue;
    const std::optional<domain::Decimal> rate = number(stmt, 1);
    // The timestamp must be stored as an integer; a null, text or real one drops the row.
    if (!rate || stmt.columnType(2) != 1) continue;
    CurrentRateRow row{ticker, *rate, stmt.columnInt(2), std::nullopt};
    // A date that is not text leaves asOfDate empty but keeps the rate.
    if (stmt.columnType(3) == 3) row.asOfDate = stmt.columnText(3);
    rows.push_back(std::move(row));
  }
  return rows;
}

}  // namespace kwintar::db

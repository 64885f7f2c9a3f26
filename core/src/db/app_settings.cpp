// Statements of the settings store; every value is a bound parameter.
#include "db/app_settings.h"

#include <sqlite3.h>

namespace kwintar::db {

namespace {

// Keeps settings in two places, the app_settings key-value rows and the benchmark_ticker column of
// sub_portfolios, with one statement per call. The reads pass their nullable column through one
// helper, so SQL NULL becomes an empty optional while an empty text stays a value.
std::optional<std::string> nullableText(const Statement& stmt, int column) {
  if (stmt.isNull(column)) return std::nullopt;
  return stmt.columnText(column);
}

}  // namespace

std::optional<std::string> readAppSetting(Database& db, std::string_view key) {
  Statement stmt = db.prepare("SELECT value FROM app_settings WHERE key = ?");
  stmt.bindText(1, key);
  if (!stmt.step()) return std::nullopt;
  // A row whose value is NULL reads the same as a missing key.
  return nullableText(stmt, 0);
}

void writeAppSetting(Database& db, std::string_view key, std::string_view value) {
  // The conflict clause relies on key being unique in app_settings; SQLite refuses to prepare the
  // statement otherwise.
  Statement stmt = db.prepare(
      "INSERT INTO app_settings (key, value) VALUES (?, ?) "
      "ON CONFLICT(key) DO UPDATE SET value = excluded.value");
  stmt.bindText(1, key);
  stmt.bindText(2, value);
  stmt.step();
}

void deleteAppSetting(Database& db, std::string_view key) {
  Statement stmt = db.prepare("DELETE FROM app_settings WHERE key = ?");
  stmt.bindText(1, key);
  stmt.step();
}

std::optional<std::string> readSubPortfolioBenchmark(Database& db, std::string_view id) {
  Statement stmt = db.prepare("SELECT benchmark_ticker FROM sub_portfolios WHERE id = ?");
  stmt.bindText(1, id);
  if (!stmt.step()) return std::nullopt;
  return nullableText(stmt, 0);
}

std::vector<SubPortfolioBenchmark> readSubPortfolioBenchmarks(Database& db) {
  Statement stmt = db.prepare("SELECT id, benchmark_ticker FROM sub_portfolios ORDER BY rowid");
  // Sub-portfolios without an override stay in the list with an empty ticker, unlike the single
  // read, where NULL and a missing row look alike.
  std::vector<SubPortfolioBenchmark> rows;
  while (stmt.step()) rows.push_back({stmt.columnText(0), nullableText(stmt, 1)});
  return rows;
}

bool writeSubPortfolioBenchmark(Database& db, std::string_view id,
                                const std::optional<std::string>& ticker, std::int64_t now) {
  Statement stmt =
      db.prepare("UPDATE sub_portfolios SET benchmark_ticker = ?, updated_at = ? WHERE id = ?");
  if (ticker) {
    stmt.bindText(1, *ticker);
  } else {
    stmt.bindNull(1);
  }
  stmt.bindInt(2, now);
  stmt.bindText(3, id);
  stmt.step();
  // SQLite counts matched rows, so writing the same ticker again still gives true and only an
  // unknown id gives false. The count belongs to the connection's latest write, so it is read
  // straight after the step.
  return sqlite3_changes(db.handle()) > 0;
}

}  // namespace kwintar::db

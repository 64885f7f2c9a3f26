// The ranked writer of price history.
#include "db/price_history.h"

#include <array>
#include <utility>

#include "db/schema.h"

namespace kwintar::db {

namespace {

// Writes daily closes so that a weaker source cannot replace a stronger one. One table of source
// ranks feeds both the lookup in C++ and a CASE expression in the SQL, which keeps the two in
// step. The comparison happens inside the upsert statement itself, so no stored row is read
// beforehand.
constexpr std::array<std::pair<std::string_view, int>, 5> kRanks = {{
    {"manual", 5},
    {"import", 4},
    {"sheet", 3},
    {"sync", 2},
    {"forward", 1},
}};

// The same ranking as an SQL expression over a source column.
std::string rankSql(std::string_view column) {
  // Source names are pasted between quotes unescaped, so a name added to kRanks must not contain a
  // quote.
  std::string sql = "CASE " + std::string(column);
  for (const auto& [source, rank] : kRanks) {
    sql += " WHEN '" + std::string(source) + "' THEN " + std::to_string(rank);
  }
  return sql + " ELSE 0 END";
}

}  // namespace

int priceHistorySourceRank(std::string_view source) {
  for (const auto& [name, rank] : kRanks) {
    if (name == source) return rank;
  }
  return 0;
}

void upsertPriceHistory(Database& db, const std::vector<PriceHistoryRow>& rows,
                        std::string_view source) {
  if (rows.empty()) return;
  // With "manual" stored, an incoming "sync" gives 2 >= 5 and the row stays; equal ranks
  // overwrite.
  Statement stmt =
      db.prepare("INSERT INTO " + std::string(tables::priceHistory.sqlName) +
                 " (ticker, date, close, currency, source, low, high) VALUES (?, ?, ?, ?, ?, ?, ?)"
                 " ON CONFLICT (ticker, date) DO UPDATE SET close = excluded.close,"
                 " currency = excluded.currency, source = excluded.source, low = excluded.low,"
                 " high = excluded.high WHERE " +
                 rankSql("excluded.source") + " >= " + rankSql("price_history.source"));
  for (const PriceHistoryRow& row : rows) {
    stmt.reset();
    stmt.bindText(1, row.ticker);
    stmt.bindText(2, row.date);
    stmt.bindReal(3, row.close);
    stmt.bindText(4, row.currency);
    stmt.bindText(5, source);
    // A missing low or high is written as null, which also clears the stored value when the row is
    // overwritten.
    row.low ? stmt.bindReal(6, *row.low) : stmt.bindNull(6);
    row.high ? stmt.bindReal(7, *row.high) : stmt.bindNull(7);
    stmt.step();
  }
}

}  // namespace kwintar::db

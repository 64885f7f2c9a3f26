// Reading and writing manual closes in price_history.
#include "db/manual_prices.h"

#include <cmath>

#include "db/portfolio_rows.h"
#include "db/schema.h"
#include "domain/money.h"

namespace kwintar::db {

// Stores and reads back hand-entered closes in price_history, where the source 'manual' sets them
// apart from other rows. The table has one row per ticker and date, so a write takes over whatever
// row already holds that key. The reader finds the newest manual date of each ticker in SQL,
// narrows the result to the requested tickers in code and turns each close into Money. The writer
// does not validate its input; a close or currency that cannot be used shows up as an error on
// reading.
void writeManualPrice(Database& db, std::string_view ticker, std::string_view date, double close,
                      std::string_view currency) {
  const std::string table(tables::priceHistory.sqlName);
  Statement stmt = db.prepare(
      "INSERT INTO " + table +
      " (ticker, date, close, currency, source, low, high) VALUES (?, ?, ?, ?, 'manual', NULL, "
      "NULL) ON CONFLICT (ticker, date) DO UPDATE SET close = excluded.close, currency = "
      "excluded.currency, source = excluded.source, low = NULL, high = NULL");
  stmt.bindText(1, ticker);
  stmt.bindText(2, date);
  stmt.bindReal(3, close);
  stmt.bindText(4, currency);
  stmt.step();
}

domain::ManualCloses latestManualPrices(Database& db,
                                        const std::set<std::string, std::less<>>& tickers) {
  domain::ManualCloses out;
  if (tickers.empty()) return out;
  const std::string table(tables::priceHistory.sqlName);
  // The inner query looks at manual rows only, so a newer close from another source does not hide
  // an older manual one. MAX compares dates as text, which finds the latest only when text order
  // is time order, as with year-month-day.
  Statement stmt = db.prepare(
      "SELECT p.ticker, p.date, p.close, p.currency FROM " + table +
      " p JOIN (SELECT ticker, MAX(date) AS latest FROM " + table +
      " WHERE source = 'manual' GROUP BY ticker) m ON p.ticker = m.ticker AND p.date = m.latest "
      "WHERE p.source = 'manual'");
  while (stmt.step()) {
    if (stmt.isNull(0)) continue;
    const std::string ticker = stmt.columnText(0);
    if (!tickers.contains(ticker)) continue;
    const std::string currency = stmt.isNull(3) ? std::string() : stmt.columnText(3);
    const int kind = stmt.columnType(2);
    // Types 1 and 2 are SQLite's integer and float codes. Tickers outside the set were skipped
    // above, so a damaged row of an unrequested ticker raises no error.
    if ((kind != 1 && kind != 2) || !std::isfinite(stmt.columnReal(2)) ||
        !domain::isCurrencyCode(currency)) {
      throw dataError("price_history", kind == 1 || kind == 2 ? "currency" : "close", ticker);
    }
    const domain::Decimal close = kind == 1 ? domain::Decimal(stmt.columnInt(2))
                                            : domain::Decimal::fromDouble(stmt.columnReal(2));
    // Amount and currency are converted as a pair, so Money must take both from the result rather
    // than mix in the stored currency.
    const domain::MajorAmount major = domain::toMajorUnit(close, currency);
    out.insert_or_assign(ticker, domain::ManualClose{domain::Money(major.amount, major.currency),
                                                     stmt.isNull(1) ? "" : stmt.columnText(1)});
  }
  return out;
}

}  // namespace kwintar::db

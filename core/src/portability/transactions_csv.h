// The transactions CSV: the export, the reading of the full and the quick-start formats with
// their line checks and rows, and the import of those rows.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "db/database.h"
#include "db/errors.h"
#include "db/ids.h"

namespace kwintar::portability {

// The export of every asset transaction (cash movements without an asset are left out), in the
// order given. Rows are under program names, as db::selectAll gives them.
std::string exportTransactionsCsv(const std::vector<Json>& transactions,
                                  const std::vector<Json>& assets,
                                  const std::vector<Json>& subPortfolios);

// The quick-start tickers whose latest price the page must fetch (distinct, in line order);
// empty for a file in the full format.
std::vector<std::string> csvPriceRequests(std::string_view text);

// The dates and times without a zone in a full-format file (distinct, in line order), each as
// "YYYY-MM-DDTHH:MM:SS.mmm": the page answers each with its zone offset at that local time.
std::vector<std::string> csvLocalTimes(std::string_view text);

// Whether the export writes the instant's UTC date with a four-digit year, as the reader needs.
bool isExportableInstant(std::int64_t ms);

// A stored amount of an asset transaction that its CSV line could not carry back: the field's
// program name and the Polish reason.
struct AmountProblem {
  std::string field;
  std::string reason;
};
// The reader's rules on the amounts as the REAL columns hold them: a quantity above zero (a
// price correction's may be negative, never zero), no negative price or fee, a rate above zero
// (a price correction stores 0). Nothing when the row reads back.
std::optional<AmountProblem> storedAmountProblem(std::string_view type, double quantity,
                                                 double price, double fxRate, double fee);

// What the page fetched for a quick-start file: per ticker {price, currency, stale} or
// {error}; per major currency the rate as decimal text or {error}. For a full-format file, the
// zone offset in minutes (east positive) of each local time that csvLocalTimes listed.
struct CsvServices {
  Json prices = Json::object();
  Json rates = Json::object();
  Json localOffsets = Json::object();
};

struct CsvReading {
  bool quickStart = false;
  Json rows = Json::array();    // ImportedTransactionRow, amounts as decimal text
  Json errors = Json::array();  // {line, reason}
  int newTickers = 0;
  int existingTickers = 0;
};

// Reads the file; line problems are collected, an unreadable price or rate field fails the
// whole reading with RefusedError. The database is read for asset types and the counts.
CsvReading parseTransactionsCsv(db::Database& db, std::string_view text,
                                const CsvServices& services, std::int64_t now);

// What an import wrote, for the funding top-ups that follow it in the same transaction.
struct ImportResult {
  std::string accountId;
  std::vector<std::string> purchaseIds;  // the imported BUY transactions
  std::size_t count = 0;
};

// Writes the rows ("append" or "replace") to the account "Ogólne". Runs inside the caller's
// write transaction. Rows come from outside and are checked again.
ImportResult applyTransactionsImport(db::Database& db, db::IdGenerator& ids, const Json& rows,
                                     std::string_view mode, std::int64_t now);

}  // namespace kwintar::portability

// The price-history import: a CSV file in the form of the spreadsheet's history tabs, read into
// a preview per instrument and stored as "import" closes, replacing earlier imports of the same
// months (or years).
#pragma once

#include <cstdint>
#include <string_view>

#include "db/database.h"
#include "db/errors.h"

namespace kwintar::market {

// {role, instruments: [{ticker, from, to, rows, inPortfolio}], rejected: [{line, reason}],
// skippedNoCurrency: [ticker], rows: [{ticker, date, close, currency, low, high}]}. Fails with
// SheetTemplateError for a missing, foreign or newer marker or a missing column.
Json parseHistoryCsv(db::Database& db, std::string_view text);

// In the caller's write: deletes the "import" closes of each ticker in the periods (months for
// historia_mies, years for historia_rok) that the preview holds, then upserts its rows as
// "import". Returns how many of them are stored (rows that lose to a manual close are not).
std::int64_t saveHistoryImport(db::Database& db, const Json& preview);

}  // namespace kwintar::market

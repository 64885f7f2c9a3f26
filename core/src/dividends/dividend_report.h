// The dividend report: every net dividend received in PLN, the totals of the last 12 months,
// this year and each year, and the projection of the next 12 months from today's holdings.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "db/database.h"
#include "db/report_rows.h"
#include "domain/accounts.h"
#include "domain/decimal.h"
#include "domain/money.h"
#include "domain/scope.h"
#include "market/price_history.h"

namespace kwintar::dividends {

struct DividendPayment {
  std::string txId;
  std::string assetId;
  std::string assetName;
  std::string accountId;
  std::string accountName;  // "" when the account is not found
  std::string date;         // UTC calendar date of the transaction
  domain::Money amount =
      domain::Money::zero("PLN");  // net, in the major unit of the transaction currency
  domain::Money amountPln = domain::Money::zero("PLN");
  bool fxApproximate = false;  // no NBP rate: the transaction's stored rate was used
};

struct YearTotal {
  std::int64_t year = 0;
  domain::Money total = domain::Money::zero("PLN");
};

struct DividendTotals {
  domain::Money last12m = domain::Money::zero("PLN");
  std::int64_t year = 0;
  domain::Money currentYear = domain::Money::zero("PLN");
  std::vector<YearTotal> byYear;  // latest year first
};

struct ProjectionItem {
  std::string assetId;
  std::string assetName;
  std::string ticker;
  domain::Decimal quantity;          // units held today
  std::optional<domain::Money> dps;  // dividend per share
  std::string source;                // "manual" or "history"
  int paymentsCount = 0;             // per-share amounts of the last 12 months used
  std::optional<domain::Money> projectedPln;
  bool missingFx = false;
};

struct DividendReport {
  std::vector<DividendPayment> payments;  // newest first
  DividendTotals totals;
  domain::Money projectionTotalPln = domain::Money::zero("PLN");
  std::vector<ProjectionItem> projection;  // by asset name, Polish collation
};

// quantity x price - fee (an empty fee counts as 0).
domain::Decimal dividendNetAmount(const domain::TransactionRow& t);

// The report for the whole portfolio (no sub-portfolio) or one sub-portfolio, as of the local
// calendar date `today`. Rates come from the history index (NBP mids on or before a date).
// Throws db's DataError for a dividend whose stored currency is not a currency code.
DividendReport buildDividendReport(const std::vector<domain::AccountRow>& accounts,
                                   const std::vector<db::AssetRecord>& assets,
                                   const std::vector<domain::TransactionRow>& transactions,
                                   const std::optional<std::string>& subPortfolioId,
                                   std::string_view today, const market::HistoryIndex& history);

// The rate part of the history index from the stored NBP history and the cached current rates;
// a cached rate without its as-of date is dated by its timestamp shifted by `utcOffsetMinutes`
// (the page's zone offset, east positive).
market::HistoryIndex loadRateIndex(db::Database& db, int utcOffsetMinutes);

}  // namespace kwintar::dividends

// One net-worth calculation over the database: the rows, stored rates and manual closes it
// reads, and the currency allocation the structure view shows.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "db/database.h"
#include "db/portfolio_rows.h"
#include "domain/decimal.h"
#include "domain/money.h"
#include "domain/networth.h"

namespace kwintar::networth {

// The tickers whose latest price the breakdown of the scope needs.
std::vector<std::string> priceRequests(db::Database& db,
                                       const std::optional<std::string>& subPortfolioId);

// What a calculation reads: the shared portfolio rows and the latest manual close of each of
// their assets. The stored rates go into the engine.
struct Inputs {
  std::shared_ptr<const db::PortfolioRows> rows;
  domain::ManualCloses manual;
};
Inputs readInputs(db::Database& db, domain::NetWorthEngine& engine);

// Throws Money's errors and CashCurrencyError.
domain::NetWorthResult calculate(const domain::NetWorthEngine& engine, const Inputs& inputs,
                                 const domain::NetWorthOptions& options,
                                 const domain::PriceAnswers& answers);

// One currency's share of the net worth in percent (0 when the net worth is zero).
struct CurrencyShare {
  std::string currency;
  domain::Money amount;
  domain::Decimal percentage;
};
// Largest share first; equal shares keep the engine's order.
std::vector<CurrencyShare> currencyAllocation(const domain::NetWorthEngine& engine,
                                              const domain::NetWorthResult& result);

}  // namespace kwintar::networth

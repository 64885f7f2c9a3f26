// The net worth's reads and the currency allocation.
#include "networth/net_worth.h"

#include <algorithm>
#include <set>

#include "db/manual_prices.h"

namespace kwintar::networth {

// Asks the same rows that readInputs loads, so the tickers match what calculate will value. No FX
// rates are loaded into this local engine; it only derives the request list for the scope.
std::vector<std::string> priceRequests(db::Database& db,
                                       const std::optional<std::string>& subPortfolioId) {
  const std::shared_ptr<const db::PortfolioRows> rows = db::readPortfolioRows(db);
  const domain::NetWorthEngine engine;
  return engine.priceRequests(rows->accounts, rows->assets, rows->transactions, subPortfolioId);
}

// Also fills the engine as a side effect: calculate and currencyAllocation need this same engine
// afterwards, or they would run without the stored rates.
Inputs readInputs(db::Database& db, domain::NetWorthEngine& engine) {
  Inputs inputs;
  inputs.rows = db::readPortfolioRows(db);
  for (const db::FxCacheRow& rate : db::readFxCacheRows(db)) {
    engine.updateFXRate(rate.currency, rate.rate, rate.timestamp);
  }
  // A set, because assets may share a ticker: two assets with the same ticker cause one lookup of
  // a manual close.
  std::set<std::string, std::less<>> tickers;
  for (const domain::NetWorthAsset& asset : inputs.rows->assets) {
    tickers.insert(asset.valuation.ticker);
  }
  inputs.manual = db::latestManualPrices(db, tickers);
  return inputs;
}

domain::NetWorthResult calculate(const domain::NetWorthEngine& engine, const Inputs& inputs,
                                 const domain::NetWorthOptions& options,
                                 const domain::PriceAnswers& answers) {
  return engine.calculateNetWorth(inputs.rows->accounts, inputs.rows->assets,
                                  inputs.rows->transactions, options, inputs.manual, answers);
}

std::vector<CurrencyShare> currencyAllocation(const domain::NetWorthEngine& engine,
                                              const domain::NetWorthResult& result) {
  const domain::NetWorthBreakdown view = result.allocationView();
  const domain::MoneyRecord byCurrency = engine.calculateCurrencyAllocation(view);
  // Converted first, so that the divisor is in the base currency; the division below treats each
  // amount as being in it too.
  const domain::Decimal netWorth = engine.convertToBaseCurrency(result.totalNetWorth).getAmount();
  std::vector<CurrencyShare> shares;
  for (const auto& [currency, amount] : byCurrency) {
    // The zero test keeps the division from running on an empty or fully offset portfolio.
    // Otherwise 250 of a net worth of 1000 gives 250 / 1000 * 100 = 25.
    const domain::Decimal percentage = netWorth.isZero()
                                           ? domain::Decimal()
                                           : amount.getAmount() / netWorth * domain::Decimal(100);
    shares.push_back(CurrencyShare{currency, amount, percentage});
  }
  std::stable_sort(shares.begin(), shares.end(),
                   [](const auto& a, const auto& b) { return a.percentage > b.percentage; });
  return shares;
}

}  // namespace kwintar::networth

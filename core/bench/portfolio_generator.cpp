// A deterministic portfolio of stocks, funds and bonds in several currencies for the benchmark.
#include "portfolio_generator.h"

#include <array>
#include <random>
#include <string>

namespace kwintar::bench {

namespace {

// Cents as decimal text, the way amounts cross the seam.
std::string cents(std::uint64_t value) {
  // Adding 100 and dropping the leading 1 keeps the zero of a small remainder: 1205 leaves 5,
  // which becomes "105", then "05", and the result is "12.05".
  const std::string fraction = std::to_string(100 + value % 100).substr(1);
  return std::to_string(value / 100) + "." + fraction;
}

}  // namespace

// One engine feeds the draws for the assets and then for the transactions, so a draw added,
// removed or moved changes the values drawn after it.
Json generatePortfolio(const PortfolioShape& shape) {
  std::mt19937_64 random(shape.seed);
  // The divisor must not be zero, so a shape with transactions needs at least one asset.
  const auto below = [&random](std::uint64_t n) { return random() % n; };

  constexpr std::array<const char*, 4> kCurrencies{"PLN", "USD", "EUR", "GBp"};
  // STOCK stands here twice, so about half of the instruments that are not bonds become stocks.
  constexpr std::array<const char*, 4> kTypes{"STOCK", "ETF", "STOCK", "CRYPTO"};
  constexpr std::array<const char*, 6> kRegions{"Polska", "USA", "Europa", "Azja", "Global", ""};

  Json assets = Json::array();
  Json prices = Json::object();
  Json bondValues = Json::object();
  std::vector<std::string> currencyOf;
  for (int i = 0; i < shape.assets; ++i) {
    const std::string id = "asset" + std::to_string(i);
    // With 200 assets the bonds are numbers 19, 39 and so on up to 199, ten in all. They are fixed
    // to PLN and take no draw for currency or type.
    const bool bond = i % 20 == 19;
    const std::string ticker = bond ? "EDO" + std::to_string(1000 + i) : "T" + std::to_string(i);
    const std::string currency = bond ? "PLN" : kCurrencies[below(kCurrencies.size())];
    Json metadata = {{"currency", currency},
                     {"dimensions",
                      {{"region", kRegions[below(kRegions.size())]},
                       {"assetClass", bond ? "Obligacje" : "Akcje"},
                       {"sector", "Technologia"}}}};
    assets.push_back({{"id", id},
                      {"ticker", ticker},
                      {"name", "Instrument " + std::to_string(i)},
                      {"type", bond ? "BOND" : kTypes[below(kTypes.size())]},
                      {"metadata", std::move(metadata)}});
    if (bond) {
      // Bond values are keyed by asset id, whereas prices are keyed by ticker.
      bondValues[id] = {{"amount", std::to_string(1000 + below(500)) + ".37"}, {"currency", "PLN"}};
    } else if (i % 50 != 7) {  // a few assets go without a price
      // Metadata and transactions keep GBp, but the price is labelled GBP, the code that has a
      // rate below.
      const std::string major = currency == "GBp" ? "GBP" : currency;
      prices[ticker] = {
          {"amount", std::to_string(1 + below(900)) + "." + std::to_string(below(90) + 10)},
          {"currency", major}};
    }
    // Position i belongs to asset i, which lets each transaction take the currency of its asset.
    currencyOf.push_back(currency);
  }

  Json transactions = Json::array();
  std::int64_t date = 1'600'000'000'000;
  for (int i = 0; i < shape.transactions; ++i) {
    const int asset = static_cast<int>(below(static_cast<std::uint64_t>(shape.assets)));
    // Out of 100 rolls about 70 buy, 20 sell, 5 are dividends and 5 price adjustments.
    const std::uint64_t roll = below(100);
    const char* type = roll < 70   ? "BUY"
                       : roll < 90 ? "SELL"
                       : roll < 95 ? "DIVIDEND"
                                   : "PRICE_ADJUSTMENT";
    // Each step adds less than a day and may add nothing, so the list is already in date order.
    date += static_cast<std::int64_t>(below(86'400'000));
    transactions.push_back({{"id", "tx" + std::to_string(i)},
                            {"assetId", "asset" + std::to_string(asset)},
                            {"accountId", "account" + std::to_string(below(3))},
                            {"type", type},
                            {"date", date},
                            {"quantity", cents(1 + below(5000))},
                            {"price", cents(100 + below(90000))},
                            {"currency", currencyOf[static_cast<std::size_t>(asset)]},
                            {"fee", cents(below(500))}});
  }

  Json rates = Json::array();
  rates.push_back({{"fromCurrency", "USD"}, {"toCurrency", "PLN"}, {"rate", 3.9876}});
  rates.push_back({{"fromCurrency", "EUR"}, {"toCurrency", "PLN"}, {"rate", 4.2611}});
  rates.push_back({{"fromCurrency", "GBP"}, {"toCurrency", "PLN"}, {"rate", 5.0712}});

  return Json{{"now", 1'750'000'000'000},
              {"assets", std::move(assets)},
              {"transactions", std::move(transactions)},
              {"prices", std::move(prices)},
              {"bondValues", std::move(bondValues)},
              {"rates", std::move(rates)}};
}

// Cash is zero with an empty breakdown, so the net worth equals the value of the assets alone.
Json breakdownFor(const Json& valuation) {
  return Json{{"assetValuation", valuation},
              {"totalCash", {{"amount", "0"}, {"currency", "PLN"}}},
              {"cashBreakdown", Json::array()},
              {"totalNetWorth", valuation["totalValue"]}};
}

}  // namespace kwintar::bench

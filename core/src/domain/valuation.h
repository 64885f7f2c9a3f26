// Positions by the average-cost method, their value in the base currency, and the rate table.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "domain/decimal.h"
#include "domain/money.h"

namespace kwintar::domain {

// What valuation reads of an asset row.
struct ValuationAsset {
  std::string id;
  std::string ticker;
  std::string type;
  // The raw texts of metadata.dimensions in the order of DIMENSION_KEYS; nothing when absent.
  std::array<std::optional<std::string>, 5> dimensions;
  std::optional<std::string> currency;  // metadata.currency as stored
};

// What valuation reads of a transaction row.
struct ValuationTransaction {
  std::string assetId;
  std::string type;       // only "BUY", "SELL" and "PRICE_ADJUSTMENT" count
  std::int64_t date = 0;  // epoch ms
  Decimal quantity;
  Decimal price;
  Decimal fee;
  std::string currency;  // may be a minor-unit code
};

struct ExchangeRate {
  std::string fromCurrency;
  std::string toCurrency;
  double rate = 0;  // units of toCurrency per unit of fromCurrency
  std::int64_t timestamp = 0;
};

struct Position {
  ValuationAsset asset;
  Decimal quantity;
  Money averagePrice = Money::zero("PLN");
};

enum class ValueMissing { kNoPrice, kNoRate };
// "NO_PRICE" or "NO_RATE".
std::string_view valueMissingName(ValueMissing reason);

struct ValuedPosition {
  ValuationAsset asset;
  Decimal quantity;
  Money averagePrice = Money::zero("PLN");
  std::optional<Money> currentPrice;
  std::optional<Money> currentTotalValue;
  std::optional<ValueMissing> valueMissing;
  std::optional<Money> unrealizedPnL;
  std::optional<Decimal> unrealizedPnLPercentage;
};

struct PortfolioValuation {
  std::vector<ValuedPosition> positions;
  Money totalValue = Money::zero("PLN");
  Money totalCost = Money::zero("PLN");
  Money totalPnL = Money::zero("PLN");
  Decimal totalPnLPercentage;
  bool incomplete = false;
  std::string currency;
  std::int64_t timestamp = 0;
};

using PriceMap = std::map<std::string, Money, std::less<>>;      // ticker -> price per unit
using BondValueMap = std::map<std::string, Money, std::less<>>;  // asset id -> whole value
using TransactionGroups =
    std::vector<std::pair<std::string, std::vector<const ValuationTransaction*>>>;

// Receives the engine's warnings (a missing rate, a currency allocation that does not add up).
using WarningSink = std::function<void(const std::string&)>;

class ValuationEngine {
 public:
  explicit ValuationEngine(std::string_view baseCurrency = "PLN", WarningSink warn = {});

  // Stores or replaces the rate of the pair; codes are upper-cased.
  void setExchangeRate(std::string_view from, std::string_view to, double rate,
                       std::int64_t timestamp);
  // Only the pair as set: no inverse and no cross rates.
  std::optional<double> getExchangeRate(std::string_view from, std::string_view to) const;
  // Zero in the base currency (with a warning) when the table has no rate for m's currency.
  Money convertToBaseCurrency(const Money& m) const;

  // Throws the Money errors: a currency mismatch among one asset's purchases, a zero rate.
  PortfolioValuation calculatePortfolioValuation(const std::vector<ValuationTransaction>& txs,
                                                 const std::vector<ValuationAsset>& assets,
                                                 const PriceMap& prices,
                                                 const BondValueMap& bondValues,
                                                 std::int64_t now) const;
  // The same over transactions held elsewhere (one account's share of a larger list).
  PortfolioValuation calculatePortfolioValuation(
      const std::vector<const ValuationTransaction*>& txs,
      const std::vector<ValuationAsset>& assets, const PriceMap& prices,
      const BondValueMap& bondValues, std::int64_t now) const;
  Position calculatePosition(const ValuationAsset& asset,
                             const std::vector<const ValuationTransaction*>& txs) const;
  // Holdings transactions by asset id: groups in order of first appearance, input order inside.
  static TransactionGroups groupTransactionsByAsset(const std::vector<ValuationTransaction>& txs);
  static TransactionGroups groupTransactionsByAsset(
      const std::vector<const ValuationTransaction*>& txs);

  // "FROM-TO", upper-cased.
  static std::string getExchangeRateKey(std::string_view from, std::string_view to);
  const std::string& getBaseCurrency() const { return baseCurrency_; }
  void clearExchangeRates() { exchangeRates_.clear(); }
  std::map<std::string, ExchangeRate> getExchangeRates() const { return exchangeRates_; }

 protected:
  void warn(const std::string& message) const;

 private:
  std::string baseCurrency_;
  std::map<std::string, ExchangeRate> exchangeRates_;
  WarningSink warn_;
};

}  // namespace kwintar::domain

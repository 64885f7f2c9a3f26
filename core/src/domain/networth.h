// The net-worth engine: positions, bonds, cash and liabilities of the whole portfolio or one
// sub-portfolio valued in the base currency, with its totals and their consistency check.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "domain/accounts.h"
#include "domain/allocation.h"
#include "domain/bonds.h"
#include "domain/money.h"
#include "domain/scope.h"
#include "domain/valuation.h"

namespace kwintar::domain {

// An asset row as the engine reads it: valuation fields, scope fields and the manual flag.
struct NetWorthAsset {
  ValuationAsset valuation;
  std::string managementMode;
  std::optional<std::string> subPortfolioId;
  bool isManual = false;  // metadata.isManual is true

  ScopeAsset scope() const {
    return {valuation.id, valuation.type, managementMode, subPortfolioId};
  }
};

// EDO, COI, TOS, ROS or ROD (any letter case) and exactly four digits: the series that the
// engine values by lots rather than by a quoted price.
bool isValuedBondTicker(std::string_view ticker);

// The page's answer to a latest-price question about one ticker.
struct PriceAnswer {
  enum class Kind : std::uint8_t { kPrice, kNone, kFailed };
  Kind kind = Kind::kNone;
  Decimal price;
  std::string currency;  // may be a minor-unit code
  std::optional<std::string> asOfDate;
  std::optional<std::string> source;
  bool stale = false;
  std::string error;  // kFailed: the failure's message
};
using PriceAnswers = std::map<std::string, PriceAnswer, std::less<>>;

// The latest manual price of a ticker.
struct ManualClose {
  Money close = Money::zero("PLN");
  std::string date;  // "YYYY-MM-DD"
};
using ManualCloses = std::map<std::string, ManualClose, std::less<>>;

struct PriceOrigin {
  std::optional<std::string> asOf;
  std::string source;
  bool stale = false;
};
using PriceOrigins = std::map<std::string, PriceOrigin, std::less<>>;

// What bond valuation knows of the bond data: its date and each series' terms by code.
struct BondDataView {
  std::optional<std::string> asOf;
  std::map<std::string, BondTerms, std::less<>> series;  // upper-case code -> terms
};

struct CashBalance {
  AccountRow account;
  Money balance = Money::zero("PLN");  // in the account currency
  std::string currency;
  std::optional<Money> balanceInBase;  // nothing when the currency has no rate
  std::optional<std::string> lastMovementDate;
};

struct LiabilityPosition {
  AccountRow account;
  Money currentBalance = Money::zero("PLN");
  std::string currency;
};

struct ManualLiabilityPosition {
  NetWorthAsset asset;
  Money currentValue = Money::zero("PLN");
};

struct InventoryRow {
  std::string accountId;
  std::string accountName;
  Decimal quantity;
  Money currentValue = Money::zero("PLN");
  std::optional<BondSeriesValue> bond;  // a valued bond's value on this account
  std::optional<Money> netPerBond;
};

struct InventoryEntry {
  std::string assetId;
  std::string ticker;
  Decimal totalQuantity;
  std::vector<InventoryRow> breakdown;  // accounts in order of first appearance
};

struct UnrecordedPayout {
  std::string date;
  Money amount = Money::zero("PLN");
};

struct BondValuation {
  BondSeriesValue value;
  Money accrued = Money::zero("PLN");
  std::optional<std::string> dataAsOf;
  std::optional<int> periodsTotal;
  std::vector<UnrecordedPayout> unrecordedPayouts;
};

// Per asset id, per account id, the account's value of a valued bond.
using BondValuesByAccount =
    std::vector<std::pair<std::string, std::vector<std::pair<std::string, BondSeriesValue>>>>;

struct BondValues {
  BondValuesByAccount byAccount;
  std::vector<std::pair<std::string, BondValuation>> details;  // asset id -> valuation
};

// The whole picture of one calculation (the page's NetWorthBreakdown).
struct NetWorthResult {
  Money totalAssets = Money::zero("PLN");
  Money totalLiabilities = Money::zero("PLN");
  Money totalNetWorth = Money::zero("PLN");
  Money totalCash = Money::zero("PLN");
  PortfolioValuation assetValuation;
  std::vector<std::pair<std::string, PortfolioValuation>> accountValuations;
  std::vector<std::string> failedAccountValuations;
  std::vector<LiabilityPosition> liabilityBreakdown;
  std::vector<ManualLiabilityPosition> manualLiabilityPositions;
  std::vector<CashBalance> cashBreakdown;
  DimensionRecord assetsByDimension;
  std::vector<InventoryEntry> inventory;
  std::vector<std::pair<std::string, BondValuation>> bondDetails;
  PriceOrigins priceOrigins;  // by ticker, copied onto each priced position
  std::int64_t timestamp = 0;
  std::optional<std::string> subPortfolioId;

  // The fields that the allocations read.
  NetWorthBreakdown allocationView() const;
};

struct NetWorthValidation {
  bool isValid = true;
  std::vector<std::string> errors;
};

// Everything one calculation reads besides the rows.
struct NetWorthOptions {
  std::optional<std::string> subPortfolioId;
  std::optional<BondDataView> bondData;  // nothing: no bond data
  std::string today;                     // valuation date "YYYY-MM-DD"
  std::int64_t now = 0;                  // timestamp of the result
};

class NetWorthEngine : public AllocationEngine {
 public:
  using AllocationEngine::AllocationEngine;

  // Sets the rate of (currency, base) as a double.
  void updateFXRate(std::string_view currency, const Decimal& rate, std::int64_t timestamp);

  // The tickers whose latest price the calculation asks for, in asset order: held, non-manual,
  // non-bond assets in scope, then the non-manual liability assets in scope.
  std::vector<std::string> priceRequests(const std::vector<AccountRow>& accounts,
                                         const std::vector<NetWorthAsset>& assets,
                                         const std::vector<TransactionRow>& transactions,
                                         const std::optional<std::string>& subPortfolioId) const;

  // Throws Money's errors; price problems never fail it, and an account whose cash cannot be
  // counted is listed among failedAccountValuations instead.
  NetWorthResult calculateNetWorth(const std::vector<AccountRow>& accounts,
                                   const std::vector<NetWorthAsset>& assets,
                                   const std::vector<TransactionRow>& transactions,
                                   const NetWorthOptions& options, const ManualCloses& manualCloses,
                                   const PriceAnswers& answers) const;

  // Prices by ticker from the page's answers and the manual closes; origins when asked for.
  PriceMap getCurrentMarketPrices(const std::vector<const NetWorthAsset*>& assets,
                                  const ManualCloses& manualCloses, const PriceAnswers& answers,
                                  PriceOrigins* origins) const;

  BondValues calculateBondValues(const std::vector<const TransactionRow*>& transactions,
                                 const std::vector<const NetWorthAsset*>& bondAssets,
                                 const std::optional<BondDataView>& bondData,
                                 std::string_view date) const;

  static std::vector<UnrecordedPayout> unrecordedPayouts(const BondSeriesValue& value,
                                                         std::vector<std::string> interestDates);

  std::vector<InventoryEntry> calculateInventory(
      const std::vector<const TransactionRow*>& transactions,
      const std::vector<const NetWorthAsset*>& assets, const std::vector<AccountRow>& accounts,
      const PriceMap& prices, const BondValuesByAccount& bondValues) const;

  // Fills accountValuations and failedAccountValuations; a failing account is logged and left out.
  // `holdings` holds, at each transaction's index, its valuation record (null when it holds
  // nothing).
  void calculateAccountValuations(const std::vector<const TransactionRow*>& transactions,
                                  const std::vector<const ValuationTransaction*>& holdings,
                                  const std::vector<ValuationAsset>& assets, const PriceMap& prices,
                                  const BondValuesByAccount& bondValues, std::int64_t now,
                                  NetWorthResult& out) const;

  // An account holding a transaction in a currency it cannot convert (its currency changed
  // after the transaction was written) has no balance: with `failed` it is logged, left out
  // and its id added there, else CashCurrencyError is thrown.
  std::vector<CashBalance> calculateCashPositions(const std::vector<AccountRow>& cashAccounts,
                                                  const std::vector<TransactionRow>& transactions,
                                                  const PortfolioScope& scope,
                                                  std::vector<std::string>* failed = nullptr) const;

  static std::vector<LiabilityPosition> calculateLiabilityPositions(
      const std::vector<AccountRow>& liabilityAccounts);

  Money sumMoneyByCurrency(const std::vector<Money>& amounts) const;

  static Decimal calculateDebtToAssetRatio(const NetWorthResult& breakdown);

  // Compares within 0.01 of the base unit: a correct result differs from exact arithmetic only
  // by the rounding of its sums to the working precision.
  static NetWorthValidation validateNetWorthCalculation(const NetWorthResult& breakdown);

  // Currencies of positions and cash (not empty, not the base) whose rate timestamp is missing
  // or older than kFxStaleMs at `now`, in first-seen order.
  std::vector<std::string> staleCurrencies(const NetWorthResult& breakdown, std::int64_t now) const;
  static constexpr std::int64_t kFxStaleMs = 172'800'000;
};

}  // namespace kwintar::domain

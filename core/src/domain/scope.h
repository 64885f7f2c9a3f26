// Which transactions, assets and cash accounts belong to a sub-portfolio view, and how much a
// transaction adds to or takes from its account's cash.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "domain/accounts.h"
#include "domain/decimal.h"
#include "domain/money.h"

namespace kwintar::domain {

// The asset fields the scope rules read.
struct ScopeAsset {
  std::string id;
  std::string type;
  std::string managementMode;
  std::optional<std::string> subPortfolioId;
};

// A transaction row under program names; REAL columns as exact decimals of their shortest
// round-trip text.
struct TransactionRow {
  std::string id;
  std::string assetId;  // "" for cash movements
  std::string accountId;
  std::string type;
  std::int64_t date = 0;  // epoch ms
  Decimal quantity;
  Decimal price;
  std::string currency;
  std::optional<Decimal> fxRate;  // PLN per unit of `currency`
  std::optional<Decimal> fee;
  std::optional<std::string> subPortfolioId;
};

// Rows as the database layer returns them (program names); null texts read as "".
ScopeAsset scopeAssetFromRow(const JsonValue& row);
TransactionRow transactionFromRow(const JsonValue& row);

// The view of one sub-portfolio, or of the whole portfolio.
class PortfolioScope {
 public:
  // The transaction counts for holdings and for the view's transaction list.
  bool isAssetTxInScope(const TransactionRow& t) const;
  // The transaction's cash effect counts for the view.
  bool isCashTxInScope(const TransactionRow& t) const;

  std::vector<ScopeAsset> inScopeAssets;
  std::vector<AccountRow> inScopeCashAccounts;  // input order

 private:
  friend PortfolioScope resolveScope(const std::vector<AccountRow>&, const std::vector<ScopeAsset>&,
                                     const std::vector<TransactionRow>&,
                                     const std::optional<std::string>&,
                                     std::vector<const TransactionRow*>&);
  bool isCashRelevant(const TransactionRow& t) const;
  const AccountRow* cashAccount(const std::string& id) const;
  const ScopeAsset* asset(const std::string& id) const;

  std::optional<std::string> subPortfolioId_;  // nothing: the whole portfolio
  std::map<std::string, AccountRow, std::less<>> accounts_;
  std::map<std::string, ScopeAsset, std::less<>> assets_;
};

// The scope of sub-portfolio `subPortfolioId`; nothing or "" gives the whole portfolio.
// Ids compare as exact text; a null id equals nothing. `inScope` receives the transactions that
// count for the view's holdings and list, as pointers into `transactions` (input order): a
// large portfolio would otherwise copy every row.
PortfolioScope resolveScope(const std::vector<AccountRow>& accounts,
                            const std::vector<ScopeAsset>& assets,
                            const std::vector<TransactionRow>& transactions,
                            const std::optional<std::string>& subPortfolioId,
                            std::vector<const TransactionRow*>& inScope);
// The same for callers that test transactions one by one.
PortfolioScope resolveScope(const std::vector<AccountRow>& accounts,
                            const std::vector<ScopeAsset>& assets,
                            const std::vector<TransactionRow>& transactions,
                            const std::optional<std::string>& subPortfolioId);

// A transaction whose currency cannot be turned into its account's currency: the stored rate
// is PLN per unit of the transaction currency, so it converts only into a PLN account.
class CashCurrencyError : public std::invalid_argument {
 public:
  CashCurrencyError(std::string transactionCurrency, std::string accountCurrency);
  const std::string& transactionCurrency() const { return transactionCurrency_; }
  const std::string& accountCurrency() const { return accountCurrency_; }

 private:
  std::string transactionCurrency_;
  std::string accountCurrency_;
};

// What transaction writes must refuse: nothing when a transaction in `transactionCurrency`
// may be booked on an account in `accountCurrency` (same currency, any currency on a PLN
// account, or the minor unit of the account's currency), else the Polish refusal naming both.
std::optional<std::string> transactionCurrencyProblem(std::string_view transactionCurrency,
                                                      std::string_view accountCurrency);

// The transaction's effect on its account's cash in the account's currency; nothing when the
// type moves no cash. Throws CashCurrencyError for a currency that cannot be converted, and
// Money's errors for an account whose currency is a minor-unit code.
std::optional<Money> cashEffect(const TransactionRow& t, const AccountRow& account);

// The account's cash at the end of calendar date `date` ("YYYY-MM-DD", compared with each
// transaction's UTC date). A "LIABILITY" account always has zero. Throws std::invalid_argument
// for a date that is not a real calendar day.
Money accountCashBalance(const AccountRow& account, std::string_view date,
                         const std::vector<TransactionRow>& transactions,
                         const std::vector<ScopeAsset>& assets);

}  // namespace kwintar::domain

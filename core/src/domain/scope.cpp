// Sub-portfolio scope of transactions, assets and cash accounts; cash effect and balance.
#include "domain/scope.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "domain/calendar.h"
#include "domain/json_text.h"

namespace kwintar::domain {
namespace {

// Turns JSON rows into plain records, decides what belongs to one sub-portfolio view, and computes
// the cash that transactions move. resolveScope first loads accounts and assets into id maps,
// because the membership tests of PortfolioScope look everything up there; only then does it run
// those tests over the transactions and derive the assets and cash accounts in view. Holdings and
// cash are judged separately, so a transaction may count for one and not for the other. Balances
// stand apart from the scope: accountCashBalance sums cashEffect over one account's transactions
// up to a date.
std::optional<std::string> optionalText(const JsonValue& row, const char* key) {
  const auto it = row.find(key);
  if (it == row.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

std::optional<Decimal> optionalNumber(const JsonValue& row, const char* key) {
  const auto it = row.find(key);
  if (it == row.end() || !it->is_number()) return std::nullopt;
  // Unsigned has to be tested first, because is_number_integer is also true for unsigned values
  // and reading one above the signed 64-bit maximum as int64 would change it. Such a value, for
  // example 9223372036854775808, goes through its decimal text instead.
  if (it->is_number_unsigned())
    return Decimal::fromString(std::to_string(it->get<std::uint64_t>()));
  if (it->is_number_integer()) return Decimal(it->get<std::int64_t>());
  return Decimal::fromDouble(it->get<double>());
}

bool sameId(const std::optional<std::string>& a, const std::optional<std::string>& b) {
  return a && b && *a == *b;
}

// Only the exact text "GRANULAR" makes an asset follow its transactions one by one; an empty or
// unknown mode counts as whole.
bool isWholeAsset(const ScopeAsset& asset) { return asset.managementMode != "GRANULAR"; }

// The day number of an exact "YYYY-MM-DD" naming a real calendar day.
std::int64_t dayNumber(std::string_view date) {
  if (const auto parsed = parseCalendarDate(date)) return daysFromCivil(*parsed);
  throw std::invalid_argument("Not a calendar date: " + std::string(date));
}

// Shared by CashCurrencyError and transactionCurrencyProblem, so a refusal before writing and a
// failure while computing cash read the same.
std::string currencyMessage(std::string_view transactionCurrency,
                            std::string_view accountCurrency) {
  return "Waluta transakcji (" + std::string(transactionCurrency) +
         ") różni się od waluty konta (" + std::string(accountCurrency) +
         "). Na koncie w walucie innej niż PLN można zapisać tylko transakcję w walucie konta.";
}

}  // namespace

// Missing or non-text fields become "", but subPortfolioId stays empty as an optional, because the
// scope rules treat "no sub-portfolio" as equal to nothing.
ScopeAsset scopeAssetFromRow(const JsonValue& row) {
  return ScopeAsset{optionalText(row, "id").value_or(""), optionalText(row, "type").value_or(""),
                    optionalText(row, "managementMode").value_or(""),
                    optionalText(row, "subPortfolioId")};
}

TransactionRow transactionFromRow(const JsonValue& row) {
  TransactionRow t;
  t.id = optionalText(row, "id").value_or("");
  t.assetId = optionalText(row, "assetId").value_or("");
  t.accountId = optionalText(row, "accountId").value_or("");
  t.type = optionalText(row, "type").value_or("");
  // A missing or damaged date is refused where the date is used (utcDayFromEpochMs).
  const auto date = row.find("date");
  t.date = date == row.end() ? kMaxEpochMs + 1 : wholeNumber(*date).value_or(kMaxEpochMs + 1);
  // Quantity and price fall back to zero, while the rate and fee below stay absent so that
  // cashEffect can choose their defaults.
  t.quantity = optionalNumber(row, "quantity").value_or(Decimal());
  t.price = optionalNumber(row, "price").value_or(Decimal());
  t.currency = optionalText(row, "currency").value_or("");
  t.fxRate = optionalNumber(row, "fxRate");
  t.fee = optionalNumber(row, "fee");
  t.subPortfolioId = optionalText(row, "subPortfolioId");
  return t;
}

// Gives null both for an unknown id and for a liability account, so callers need one test to rule
// out accounts without cash. The pointer refers into the scope's own map.
const AccountRow* PortfolioScope::cashAccount(const std::string& id) const {
  const auto it = accounts_.find(id);
  return it == accounts_.end() || it->second.type == "LIABILITY" ? nullptr : &it->second;
}

const ScopeAsset* PortfolioScope::asset(const std::string& id) const {
  const auto it = assets_.find(id);
  return it == assets_.end() ? nullptr : &it->second;
}

// An asset id that is not found passes, which lets cash movements with an empty assetId through;
// only a known liability asset rules the transaction out.
bool PortfolioScope::isCashRelevant(const TransactionRow& t) const {
  if (cashAccount(t.accountId) == nullptr) return false;
  const ScopeAsset* a = asset(t.assetId);
  return a == nullptr || a->type != "LIABILITY";
}

// A whole asset overrides the transaction's own label: in view "A", a purchase labelled "A" of a
// whole asset assigned to "B" is out. Granular assets, unknown assets and empty asset ids go by
// the transaction's label.
bool PortfolioScope::isAssetTxInScope(const TransactionRow& t) const {
  if (!subPortfolioId_) return true;
  if (!t.assetId.empty()) {
    if (const ScopeAsset* a = asset(t.assetId); a != nullptr && isWholeAsset(*a)) {
      return sameId(a->subPortfolioId, subPortfolioId_);
    }
  }
  return sameId(t.subPortfolioId, subPortfolioId_);
}

bool PortfolioScope::isCashTxInScope(const TransactionRow& t) const {
  if (!isCashRelevant(t)) return false;
  if (!subPortfolioId_) return true;
  // The dereference relies on isCashRelevant having returned true above, which proves that the
  // account exists.
  const AccountRow& account = *cashAccount(t.accountId);
  // Interest is a pure cash movement only when its asset is unknown; interest on a known asset
  // takes the account and asset rules below.
  const bool pureCashMovement = t.type == "DEPOSIT" || t.type == "WITHDRAWAL" ||
                                (t.type == "INTEREST" && asset(t.assetId) == nullptr);
  if (pureCashMovement) {
    // The account's sub-portfolio stands in only when the transaction has none at all. A label
    // that is present but empty blocks this fallback and matches nothing.
    return sameId(t.subPortfolioId ? t.subPortfolioId : account.subPortfolioId, subPortfolioId_);
  }
  // Every other transaction on a cash-type account follows the account; on a brokerage or
  // retirement account a purchase, sale, dividend or asset interest follows the asset.
  if (account.type == "CASH") return sameId(account.subPortfolioId, subPortfolioId_);
  return isAssetTxInScope(t);
}

PortfolioScope resolveScope(const std::vector<AccountRow>& accounts,
                            const std::vector<ScopeAsset>& assets,
                            const std::vector<TransactionRow>& transactions,
                            const std::optional<std::string>& subPortfolioId) {
  std::vector<const TransactionRow*> inScope;
  return resolveScope(accounts, assets, transactions, subPortfolioId, inScope);
}

PortfolioScope resolveScope(const std::vector<AccountRow>& accounts,
                            const std::vector<ScopeAsset>& assets,
                            const std::vector<TransactionRow>& transactions,
                            const std::optional<std::string>& subPortfolioId,
                            std::vector<const TransactionRow*>& inScope) {
  PortfolioScope scope;
  // An empty id is dropped here, so the tests below need only ask whether subPortfolioId_ is set.
  if (subPortfolioId && !subPortfolioId->empty()) scope.subPortfolioId_ = subPortfolioId;
  // The first row of an id wins, as a lookup by id in the input list would find it.
  for (const AccountRow& account : accounts) scope.accounts_.emplace(account.id, account);
  for (const ScopeAsset& asset : assets) scope.assets_.emplace(asset.id, asset);

  // The caller's vector may hold earlier results. The new pointers stay valid only while
  // `transactions` is neither destroyed nor reallocated.
  inScope.clear();
  inScope.reserve(transactions.size());
  for (const TransactionRow& t : transactions) {
    if (scope.isAssetTxInScope(t)) inScope.push_back(&t);
  }

  if (!scope.subPortfolioId_) {
    scope.inScopeAssets = assets;
    for (const AccountRow& account : accounts) {
      if (account.type != "LIABILITY") scope.inScopeCashAccounts.push_back(account);
    }
    return scope;
  }

  std::set<std::string, std::less<>> tradedAssets;
  for (const TransactionRow* t : inScope) tradedAssets.insert(t->assetId);
  // Two passes put whole assets before granular ones, with input order kept inside both groups.
  for (const ScopeAsset& asset : assets) {
    if (isWholeAsset(asset) && sameId(asset.subPortfolioId, scope.subPortfolioId_)) {
      scope.inScopeAssets.push_back(asset);
    }
  }
  for (const ScopeAsset& asset : assets) {
    // A granular asset enters through at least one transaction in scope; its own subPortfolioId is
    // not consulted.
    if (!isWholeAsset(asset) && tradedAssets.contains(asset.id)) {
      scope.inScopeAssets.push_back(asset);
    }
  }

  // An account may enter through its transactions alone: a non-"CASH" account of "B" that bought a
  // whole asset of "A" also appears in view "A".
  std::set<std::string, std::less<>> cashAccountsInScope;
  for (const TransactionRow& t : transactions) {
    if (scope.isCashTxInScope(t)) cashAccountsInScope.insert(t.accountId);
  }
  for (const AccountRow& account : accounts) {
    if (account.type == "LIABILITY") continue;
    if (sameId(account.subPortfolioId, scope.subPortfolioId_) ||
        cashAccountsInScope.contains(account.id)) {
      scope.inScopeCashAccounts.push_back(account);
    }
  }
  return scope;
}

// The base class is initialized before the members, so the message is built from both strings
// before they are moved away.
CashCurrencyError::CashCurrencyError(std::string transactionCurrency, std::string accountCurrency)
    : std::invalid_argument(currencyMessage(transactionCurrency, accountCurrency)),
      transactionCurrency_(std::move(transactionCurrency)),
      accountCurrency_(std::move(accountCurrency)) {}

std::optional<std::string> transactionCurrencyProblem(std::string_view transactionCurrency,
                                                      std::string_view accountCurrency) {
  if (transactionCurrency == accountCurrency || accountCurrency == "PLN") return std::nullopt;
  // A code without a major currency gives an empty optional, which equals no text, so it falls
  // through to the refusal.
  if (majorCurrencyOf(transactionCurrency) == accountCurrency) return std::nullopt;
  return currencyMessage(transactionCurrency, accountCurrency);
}

std::optional<Money> cashEffect(const TransactionRow& t, const AccountRow& account) {
  const bool inflow =
      t.type == "DEPOSIT" || t.type == "DIVIDEND" || t.type == "INTEREST" || t.type == "SELL";
  const bool outflow = t.type == "WITHDRAWAL" || t.type == "BUY";
  if (!inflow && !outflow) return std::nullopt;

  // The factor stays 1 for equal currencies, and also on a PLN account when the stored rate is
  // absent or zero.
  Decimal rate(1);
  if (t.currency != account.currency) {
    if (account.currency == "PLN") {
      if (t.fxRate && !t.fxRate->isZero()) rate = *t.fxRate;
    } else if (majorCurrencyOf(t.currency) == account.currency) {
      // Built from text so that the factor is an exact decimal: 2500 minor units become 25.
      rate = Decimal::fromString("0.01");
    } else {
      throw CashCurrencyError(t.currency, account.currency);
    }
  }
  const Decimal gross = t.quantity * t.price * rate;
  const Decimal feePart = t.fee.value_or(Decimal()) * rate;
  // The fee lowers cash in both directions. With quantity 10, price 25, fee 5 and rate 1, a sale
  // gives 245 and a purchase -255.
  return Money(inflow ? gross - feePart : -gross - feePart, account.currency);
}

Money accountCashBalance(const AccountRow& account, std::string_view date,
                         const std::vector<TransactionRow>& transactions,
                         const std::vector<ScopeAsset>& assets) {
  // Parsed before the liability check, so an invalid date throws for liability accounts too.
  const std::int64_t lastDay = dayNumber(date);
  Money balance = Money::zero(account.currency);
  if (account.type == "LIABILITY") return balance;
  std::set<std::string, std::less<>> liabilityAssets;
  for (const ScopeAsset& asset : assets) {
    if (asset.type == "LIABILITY") liabilityAssets.insert(asset.id);
  }
  for (const TransactionRow& t : transactions) {
    // The account test comes first, so a damaged date on another account's transaction is never
    // evaluated and cannot stop this balance.
    if (t.accountId != account.id || utcDayFromEpochMs(t.date) > lastDay) continue;
    if (liabilityAssets.contains(t.assetId)) continue;
    if (const std::optional<Money> effect = cashEffect(t, account)) {
      balance = balance.add(*effect);
    }
  }
  return balance;
}

}  // namespace kwintar::domain

// Sub-portfolio scope of transactions, assets and cash accounts; cash effect and balances.
#include "domain/scope.h"

#include <gtest/gtest.h>

namespace kwintar::domain {
namespace {

// Pins how transactions are divided between sub-portfolios, separately for holdings and for cash,
// and what each one does to an account's cash. The builders fill rows with plain defaults, and the
// shared accounts and assets belong to S, T or neither, so one transaction can be judged from both
// sides. resolveScope needs the full lists first; the scope it returns is then asked about single
// transactions. The later tests turn one transaction into a signed amount in the account's
// currency and add up such amounts to the end of a day.
AccountRow account(std::string id, std::string type, std::optional<std::string> sub,
                   std::string currency = "PLN") {
  AccountRow a;
  a.id = std::move(id);
  a.name = a.id;
  a.type = std::move(type);
  a.currency = std::move(currency);
  a.subPortfolioId = std::move(sub);
  return a;
}

// With mode GLOBAL the asset's own sub-portfolio decides for all its transactions; with GRANULAR
// each transaction's does.
ScopeAsset asset(std::string id, std::string type, std::string mode,
                 std::optional<std::string> sub) {
  return ScopeAsset{std::move(id), std::move(type), std::move(mode), std::move(sub)};
}

// Quantity 1 and price 100 make an untouched row worth 100 PLN, which the balance test counts on.
TransactionRow tx(std::string type, std::string assetId, std::string accountId,
                  std::optional<std::string> sub = std::nullopt) {
  TransactionRow t;
  // Must come before the moves below, which may leave the arguments empty.
  t.id = type + ":" + assetId + ":" + accountId + ":" + sub.value_or("-");
  t.type = std::move(type);
  t.assetId = std::move(assetId);
  t.accountId = std::move(accountId);
  t.subPortfolioId = std::move(sub);
  t.quantity = 1;
  t.price = 100;
  t.currency = "PLN";
  return t;
}

// Order matters: the scope test expects accounts in this order, and the balance test picks regS
// and debt by index.
const std::vector<AccountRow> kAccounts = {
    account("regS", "REGULAR", "S"),   account("regT", "REGULAR", "T"),
    account("cashT", "CASH", "T"),     account("ikeNone", "IKE", std::nullopt),
    account("debt", "LIABILITY", "S"),
};
// "mixed" carries sub-portfolio S itself, yet as a GRANULAR asset it must not pass that on to a
// transaction that has none.
const std::vector<ScopeAsset> kAssets = {
    asset("etfS", "ETF", "GLOBAL", "S"),      asset("bondS", "BOND", "GLOBAL", "S"),
    asset("mixed", "STOCK", "GRANULAR", "S"), asset("loan", "LIABILITY", "GLOBAL", "S"),
    asset("etfT", "ETF", "GLOBAL", "T"),
};

// Holdings and cash are separate questions, so a transaction can be in S for one and in T for the
// other.
TEST(ScopeTest, DecidesHoldingsAndCashPerTransaction) {
  struct Case {
    const char* label;
    TransactionRow t;
    bool assetInS;
    bool cashInS;
    bool cashInT;
  };
  // A purchase of etfS always counts as a holding of S. Its cash follows the asset to S on the
  // regular account regT, but stays with the account's T on cashT. An empty sub-portfolio id is
  // not the same as none: the deposit on regS without an id falls back to the account and counts
  // for S, while the one with "" counts nowhere.
  const Case cases[] = {
      {"deposit without sub-portfolio follows its account", tx("DEPOSIT", "", "regS"), false, true,
       false},
      {"deposit with its own sub-portfolio follows it", tx("DEPOSIT", "", "regS", "T"), false,
       false, true},
      {"deposit tagged S counts for S holdings", tx("DEPOSIT", "", "regT", "S"), true, true, false},
      {"global asset of S on a regular account of T", tx("BUY", "etfS", "regT"), true, true, false},
      {"global asset of S on a cash account of T", tx("BUY", "etfS", "cashT"), true, false, true},
      {"granular asset follows the transaction", tx("BUY", "mixed", "regT", "S"), true, true,
       false},
      {"granular asset without sub-portfolio", tx("BUY", "mixed", "regS"), false, false, false},
      {"interest on a bond follows the asset", tx("INTEREST", "bondS", "regT", "T"), true, true,
       false},
      {"interest without asset is a cash movement", tx("INTEREST", "", "regT"), false, false, true},
      {"liability asset never counts for cash", tx("BUY", "loan", "regS"), true, false, false},
      {"nothing on a liability account counts for cash", tx("DEPOSIT", "", "debt", "S"), true,
       false, false},
      {"unknown account counts for no cash", tx("DEPOSIT", "", "gone", "S"), true, false, false},
      {"empty sub-portfolio id equals nothing", tx("DEPOSIT", "", "regS", ""), false, false, false},
  };
  std::vector<TransactionRow> all;
  for (const Case& c : cases) all.push_back(c.t);
  const PortfolioScope s = resolveScope(kAccounts, kAssets, all, std::string("S"));
  const PortfolioScope t = resolveScope(kAccounts, kAssets, all, std::string("T"));
  std::vector<const TransactionRow*> wholeRows;
  // An empty id asks for the whole portfolio, not for a sub-portfolio with an empty name. This
  // call also collects the rows in scope.
  const PortfolioScope whole = resolveScope(kAccounts, kAssets, all, std::string(""), wholeRows);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(s.isAssetTxInScope(c.t), c.assetInS);
    EXPECT_EQ(s.isCashTxInScope(c.t), c.cashInS);
    EXPECT_EQ(t.isCashTxInScope(c.t), c.cashInT);
    // The whole view keeps even the deposit on an account that is not in the list.
    EXPECT_TRUE(whole.isAssetTxInScope(c.t));
  }
  EXPECT_EQ(wholeRows.size(), all.size());
  EXPECT_EQ(whole.inScopeAssets.size(), kAssets.size());
}

// Reduces rows to their ids, so that membership and order are checked together.
std::vector<std::string> ids(const auto& rows) {
  std::vector<std::string> out;
  for (const auto& row : rows) out.push_back(row.id);
  return out;
}

TEST(ScopeTest, ListsAssetsAndCashAccountsOfTheView) {
  const std::vector<TransactionRow> all = {
      tx("BUY", "mixed", "ikeNone", "S"),  // granular asset bought for S
      tx("BUY", "etfS", "regT"),           // puts regT among S's cash accounts
      tx("BUY", "etfT", "regS"),
  };
  std::vector<const TransactionRow*> rows;
  const PortfolioScope s = resolveScope(kAccounts, kAssets, all, std::string("S"), rows);
  // "mixed" comes last although it precedes "loan" in kAssets: assets that belong to S by
  // themselves come first, then GRANULAR ones brought in by a transaction.
  EXPECT_EQ(ids(s.inScopeAssets), (std::vector<std::string>{"etfS", "bondS", "loan", "mixed"}));
  // Compares addresses, so the rows must point into the caller's vector and not at copies. That
  // vector therefore has to outlive them.
  EXPECT_EQ(rows, (std::vector<const TransactionRow*>{&all[0], &all[1]}));
  // regS belongs to S itself, while regT and ikeNone are brought in by the first two transactions.
  // debt is in S too, but a liability account is never a cash account.
  EXPECT_EQ(ids(s.inScopeCashAccounts), (std::vector<std::string>{"regS", "regT", "ikeNone"}));

  const PortfolioScope whole = resolveScope(kAccounts, kAssets, all, std::nullopt);
  EXPECT_EQ(ids(whole.inScopeCashAccounts),
            (std::vector<std::string>{"regS", "regT", "cashT", "ikeNone"}));
}

// Price and fee are both in the transaction's currency and are converted together; buying and
// withdrawing make the result negative.
TEST(CashEffectTest, ConvertsIntoTheAccountCurrency) {
  struct Case {
    const char* label;
    const char* type;
    const char* quantity;
    const char* price;
    const char* currency;
    std::optional<const char*> fxRate;
    std::optional<const char*> fee;
    const char* accountCurrency;
    const char* effect;  // "" for none
  };
  // The first row is -(10 × 25.5 + 4) × 4 = -1036, so the fee is multiplied by the rate too. Pence
  // on a PLN account give -(3 × 150 + 20) × 0.05 = -23.5. On a GBP account the rate is ignored and
  // the pence are divided by 100: (450 - 20) / 100 = 4.3. A zero or missing rate counts as 1.
  const Case cases[] = {
      {"buy in USD on a PLN account", "BUY", "10", "25.5", "USD", "4", "4", "PLN", "-1036 PLN"},
      {"buy in USD on a USD account ignores the rate", "BUY", "10", "25.5", "USD", "4", "4", "USD",
       "-259 USD"},
      {"zero rate counts as 1", "SELL", "2", "10", "EUR", "0", "1", "PLN", "19 PLN"},
      {"missing rate and fee", "DIVIDEND", "1", "12.34", "EUR", std::nullopt, std::nullopt, "PLN",
       "12.34 PLN"},
      {"pence on a PLN account use the rate per penny", "BUY", "3", "150", "GBp", "0.05", "20",
       "PLN", "-23.5 PLN"},
      {"pence on a GBP account are hundredths", "SELL", "3", "150", "GBp", "0.05", "20", "GBP",
       "4.3 GBP"},
      {"withdrawal", "WITHDRAWAL", "1", "250", "PLN", "1", "0.5", "PLN", "-250.5 PLN"},
      {"interest", "INTEREST", "1", "0.1", "PLN", "1", std::nullopt, "PLN", "0.1 PLN"},
      {"price adjustment moves no cash", "PRICE_ADJUSTMENT", "1", "99", "USD", "4", "0", "EUR", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TransactionRow t = tx(c.type, "x", "a");
    t.quantity = Decimal::fromString(c.quantity);
    t.price = Decimal::fromString(c.price);
    t.currency = c.currency;
    if (c.fxRate) t.fxRate = Decimal::fromString(*c.fxRate);
    if (c.fee) t.fee = Decimal::fromString(*c.fee);
    const std::optional<Money> effect =
        cashEffect(t, account("a", "REGULAR", {}, c.accountCurrency));
    // No effect is distinct from an effect of zero, which would show an amount with its currency.
    EXPECT_EQ(effect ? effect->toString() : "", c.effect);
  }
}

TEST(CashEffectTest, RefusesACurrencyThatCannotBeConverted) {
  TransactionRow t = tx("DEPOSIT", "", "a");
  t.currency = "USD";
  t.fxRate = Decimal(4);
  // Written as try and catch because the message is checked as well; FAIL covers a call that
  // returns normally.
  try {
    cashEffect(t, account("a", "CASH", {}, "EUR"));
    FAIL() << "expected a refusal";
  } catch (const CashCurrencyError& e) {
    EXPECT_STREQ(e.what(),
                 "Waluta transakcji (USD) różni się od waluty konta (EUR). Na koncie w walucie "
                 "innej niż PLN można zapisać tylko transakcję w walucie konta.");
  }

  struct Case {
    const char* transaction;
    const char* account;
    bool allowed;
  };
  // A PLN account takes any of the foreign currencies tried here, other accounts only their own
  // currency or its minor unit, such as GBX on GBP. Codes are case-sensitive, so "usd" is refused
  // on a USD account.
  const Case cases[] = {{"USD", "USD", true},  {"USD", "PLN", true},  {"GBp", "PLN", true},
                        {"GBX", "GBP", true},  {"ZAc", "ZAR", true},  {"USD", "EUR", false},
                        {"PLN", "USD", false}, {"GBp", "EUR", false}, {"usd", "USD", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.transaction) + " on " + c.account);
    EXPECT_EQ(!transactionCurrencyProblem(c.transaction, c.account).has_value(), c.allowed);
  }
}

// The balance date includes its whole UTC day, up to but not including the next midnight.
TEST(AccountCashBalanceTest, CountsTheWholeDayAndSkipsLiabilities) {
  const std::int64_t day = 86'400'000;
  const std::int64_t may5 = 20'578 * day;  // 2026-05-05T00:00:00Z
  std::vector<TransactionRow> all = {
      tx("DEPOSIT", "", "regS"), tx("BUY", "etfS", "regS"), tx("DEPOSIT", "", "regS"),
      tx("BUY", "loan", "regS"), tx("DEPOSIT", "", "regT"), tx("PRICE_ADJUSTMENT", "etfS", "regS"),
  };
  all[0].date = may5;
  all[0].price = 1000;
  all[1].date = may5 + day - 1;  // last millisecond of the day
  all[1].price = 300;
  all[2].date = may5 + day;  // the next day
  all[3].date = may5;        // a liability asset's row moves no cash
  all[4].date = may5;        // another account
  all[5].date = may5;
  // 1000 deposited minus 300 spent in the day's last millisecond. The deposit at the next midnight
  // adds its default 100 only from 2026-05-06, giving 800 below.
  EXPECT_EQ(accountCashBalance(kAccounts[0], "2026-05-05", all, kAssets).toString(), "700 PLN");
  EXPECT_EQ(accountCashBalance(kAccounts[0], "2026-05-04", all, kAssets).toString(), "0 PLN");
  EXPECT_EQ(accountCashBalance(kAccounts[0], "2026-05-06", all, kAssets).toString(), "800 PLN");
  EXPECT_EQ(accountCashBalance(kAccounts[4], "2026-05-06", all, kAssets).toString(), "0 PLN");
  // The date is well formed but there is no such day; it must throw and not roll over into March.
  EXPECT_THROW(accountCashBalance(kAccounts[0], "2026-02-30", all, kAssets), std::invalid_argument);
}

}  // namespace
}  // namespace kwintar::domain

// Purchase funding rules: cash need, plans, linked deposits, splits and backfilling.
#include "domain/funding.h"

#include <algorithm>
#include <map>
#include <numeric>
#include <stdexcept>

#include "domain/calendar.h"

namespace kwintar::domain {

// Built once on first use and shared afterwards. The limit is inclusive: amounts exactly 1e-7
// apart still count as equal.
const Decimal& fundingTolerance() {
  static const Decimal kTolerance = Decimal::fromString("1e-7");
  return kTolerance;
}

// Equality here is not transitive: 0 equals 0.0000001 and that equals 0.0000002, yet 0 and
// 0.0000002 differ. So it must not serve as a sort order or a map key comparison.
int compareFundingAmounts(const Decimal& a, const Decimal& b) {
  const Decimal difference = a - b;
  if (difference.abs() <= fundingTolerance()) return 0;
  return difference.isNegative() ? -1 : 1;
}

// Turns a remainder within the tolerance of either sign into an exact zero; a larger amount passes
// through unrounded.
Decimal settledAmount(const Decimal& amount) {
  return compareFundingAmounts(amount, Decimal()) == 0 ? Decimal() : amount;
}

std::string_view fundingModeName(FundingMode mode) {
  return mode == FundingMode::kExternal ? "EXTERNAL" : "ACCOUNT_CASH";
}

// Works on a copy forced to BUY, with a missing fee read as 0 and a missing rate as 1, then flips
// the sign of the cash effect: an effect of -1000 is a need of 1000.
Money purchaseCashNeed(const TransactionRow& purchase, const AccountRow& account) {
  TransactionRow buy = purchase;
  buy.type = "BUY";
  if (!buy.fee) buy.fee = Decimal();
  if (!buy.fxRate) buy.fxRate = Decimal(1);
  const std::optional<Money> effect = cashEffect(buy, account);
  return Money(effect->getAmount().negated(), effect->getCurrency());
}

FundingPlan planPurchaseFunding(const TransactionRow& purchase, const AccountRow& account,
                                const ScopeAsset& asset, const FundingChoice& choice,
                                const std::optional<Money>& availableCash) {
  FundingPlan plan;
  // Zeros in the account currency stand in every ready plan; real figures replace them only when
  // cash falls short without a top-up.
  plan.available = Money::zero(account.currency);
  plan.shortfall = Money::zero(account.currency);
  if (asset.type == "LIABILITY") {
    plan.ready = true;
    return plan;
  }
  const Money need = purchaseCashNeed(purchase, account);
  const Decimal zero;
  if (choice.funding == FundingMode::kExternal) {
    plan.ready = true;
    // External funding deposits the whole need and ignores the available cash.
    if (compareFundingAmounts(need.getAmount(), zero) > 0) plan.deposit = need;
    return plan;
  }
  const Money available = availableCash.value_or(Money::zero(account.currency));
  // A zero or negative balance contributes nothing and its debt is not added: with a need of 1000,
  // a balance of 300 leaves 700 missing, while -50 leaves 1000, not 1050.
  const Decimal missing = compareFundingAmounts(available.getAmount(), zero) > 0
                              ? need.getAmount() - available.getAmount()
                              : need.getAmount();
  if (compareFundingAmounts(missing, zero) <= 0) {
    plan.ready = true;
  } else if (choice.topUp) {
    plan.ready = true;
    plan.deposit = Money(missing, account.currency);
  } else {
    plan.available = Money(settledAmount(available.getAmount()), account.currency);
    plan.shortfall = Money(missing, account.currency);
  }
  return plan;
}

std::optional<std::string> fundingDepositSubPortfolio(
    const ScopeAsset& asset, const std::optional<std::string>& purchaseSub) {
  return asset.managementMode == "GRANULAR" ? purchaseSub : asset.subPortfolioId;
}

Decimal fundingDepositFxRate(const AccountRow& account, const TransactionRow& purchase) {
  if (account.currency == "PLN") return Decimal(1);
  // The purchase's rate is reused only when it is quoted for the account's own currency.
  if (purchase.currency == account.currency) return purchase.fxRate.value_or(Decimal(1));
  return Decimal(1);
}

FundingMode detectFundingMode(const std::vector<Decimal>& depositAmounts, const Money& need) {
  // Without this check an empty list would sum to 0 and match a need of 0 as external.
  if (depositAmounts.empty()) return FundingMode::kAccountCash;
  Decimal sum;
  for (const Decimal& amount : depositAmounts) sum = sum + amount;
  // Only a sum matching the whole need is external: 700 deposited towards 1000 is a top-up, so it
  // reads as account cash. Currencies are not compared, so amounts must be in the currency of the
  // need.
  return compareFundingAmounts(sum, need.getAmount()) == 0 ? FundingMode::kExternal
                                                           : FundingMode::kAccountCash;
}

std::vector<Decimal> splitFundingShares(const Decimal& total,
                                        const std::vector<Decimal>& quantities) {
  Decimal sum;
  for (const Decimal& q : quantities) sum = sum + q;
  // Also refuses an empty list, whose sum is zero.
  if (sum.isZero()) throw std::invalid_argument("Replacement quantities sum to zero");
  std::vector<Decimal> shares;
  Decimal given;
  for (std::size_t i = 0; i < quantities.size(); ++i) {
    if (i + 1 == quantities.size()) {
      // The last share takes what is left, so rounding loses nothing: 100 over 1, 1, 1 gives
      // 33.3333333333 twice, then 33.3333333334.
      shares.push_back(total - given);
    } else {
      shares.push_back((total * (quantities[i] / sum)).roundToPlaces(10));
      given = given + shares.back();
    }
  }
  return shares;
}

std::vector<BackfillDeposit> backfillDeposits(
    const AccountRow& account, const std::vector<TransactionRow>& transactions,
    const std::vector<ScopeAsset>& assets, const std::vector<const TransactionRow*>& candidates) {
  if (account.type == "LIABILITY") return {};
  const PortfolioScope scope = resolveScope({account}, assets, transactions, std::nullopt);
  // Cash at the end of each UTC day with a movement, days ascending.
  std::map<std::int64_t, Decimal> daily;
  for (const TransactionRow& t : transactions) {
    if (t.accountId != account.id || !scope.isCashTxInScope(t)) continue;
    if (const std::optional<Money> effect = cashEffect(t, account)) {
      Decimal& day = daily[utcDayFromEpochMs(t.date)];
      day = day + effect->getAmount();
    }
  }
  Decimal running;
  // Turns daily movements into closing balances in place, which relies on the map's ascending
  // days.
  for (auto& [day, amount] : daily) {
    running = running + amount;
    amount = running;
  }
  const auto balanceAt = [&](std::int64_t day) {
    // Finds the last day at or before the one asked for; before the first movement the balance is
    // zero.
    auto it = daily.upper_bound(day);
    return it == daily.begin() ? Decimal() : std::prev(it)->second;
  };

  // Sorts positions rather than rows, so each deposit can name its candidate's place in the input.
  // Equal dates keep their input order.
  std::vector<std::size_t> order(candidates.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return candidates[a]->date < candidates[b]->date;
  });
  std::vector<Decimal> needs;
  std::map<std::int64_t, Decimal> unwalked;  // day -> needs of that day not walked yet
  for (const TransactionRow* candidate : candidates) {
    needs.push_back(purchaseCashNeed(*candidate, account).getAmount());
    Decimal& day = unwalked[utcDayFromEpochMs(candidate->date)];
    day = day + needs.back();
  }

  std::vector<BackfillDeposit> out;
  Decimal created;
  const Decimal zero;
  for (const std::size_t i : order) {
    const std::int64_t day = utcDayFromEpochMs(candidates[i]->date);
    // The closing balance already contains the day's purchases, so those not yet walked, this one
    // included, are added back, along with deposits created so far. With 100 in cash and purchases
    // of 300 and 200, the day closes at -400: the first has cover 100 and gets 200, the second has
    // -400 + 200 + 200 = 0 and gets 200.
    const Decimal cover = balanceAt(day) + created + unwalked[day];
    // Must follow the cover calculation, which still counts this purchase's own need.
    unwalked[day] = unwalked[day] - needs[i];
    const Decimal missing = compareFundingAmounts(cover, zero) > 0 ? needs[i] - cover : needs[i];
    if (compareFundingAmounts(missing, zero) > 0) {
      out.push_back({i, Money(missing, account.currency)});
      created = created + missing;
    }
  }
  return out;
}

}  // namespace kwintar::domain

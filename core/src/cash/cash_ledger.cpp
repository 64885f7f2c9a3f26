// The cash ledger's order, running balances and lowest end-of-day balance.
#include "cash/cash_ledger.h"

#include <algorithm>
#include <map>
#include <tuple>

#include "db/dates.h"
#include "domain/calendar.h"
#include "domain/funding.h"
#include "domain/scope.h"

namespace kwintar::cash {

namespace {

using domain::Decimal;
using domain::Money;

// The ledger order as a key: (date, created_at, group, rank, id). A top-up sharing date and
// created_at with its purchase sorts under the purchase's id with rank 0, the purchase with 1.
struct LedgerKey {
  std::int64_t date;
  std::int64_t createdAt;
  // group and id point at texts inside the transactions, so a key must not outlive them or the
  // vector that holds them.
  const std::string* group;
  int rank;
  const std::string* id;

  bool operator<(const LedgerKey& other) const {
    // The pointers are followed, so keys compare by id text and not by address.
    return std::tie(date, createdAt, *group, rank, *id) <
           std::tie(other.date, other.createdAt, *other.group, other.rank, *other.id);
  }
};

using TxIndex = std::map<std::string_view, const db::CashTransaction*>;

// Keys and values point into `all`, so the vector must stay unchanged while the index is in use.
TxIndex indexById(const std::vector<db::CashTransaction>& all) {
  TxIndex index;
  for (const db::CashTransaction& t : all) index.emplace(t.row.id, &t);  // the first one wins
  return index;
}

bool isTopUp(const db::CashTransaction& t) {
  return t.row.type == "DEPOSIT" && t.fundedTxId && !t.fundedTxId->empty();
}

// Take a purchase "b" and its top-up "z" with equal date and created_at. Their keys end in ("b",
// 1, "b") and ("b", 0, "z"), so the top-up comes first although "z" sorts after "b". A top-up
// whose purchase is unknown, is itself, or has another date or created_at sorts under its own id.
LedgerKey keyOf(const db::CashTransaction& t, const TxIndex& index) {
  if (isTopUp(t)) {
    const auto funded = index.find(*t.fundedTxId);
    if (funded != index.end() && funded->second != &t && funded->second->row.date == t.row.date &&
        funded->second->createdAt == t.createdAt) {
      return {t.row.date, t.createdAt, &funded->second->row.id, 0, &t.row.id};
    }
  }
  return {t.row.date, t.createdAt, &t.row.id, 1, &t.row.id};
}

// Like indexById, this holds views and pointers into its argument, and the first of two equal ids
// wins.
std::map<std::string_view, const db::AssetRecord*> assetsById(
    const std::vector<db::AssetRecord>& assets) {
  std::map<std::string_view, const db::AssetRecord*> byId;
  for (const db::AssetRecord& a : assets) byId.emplace(a.id, &a);
  return byId;
}

bool isRetirementAccount(const domain::AccountRow& account) {
  return account.type == "IKE" || account.type == "IKZE";
}

// Collects the account's rows, sorts them, then runs the balance. The sort has to come first
// because each balance depends on the rows before it. `index` must cover the purchases, or their
// top-ups lose their place.
std::vector<LedgerEntry> ledgerOf(const domain::AccountRow& account,
                                  const std::map<std::string_view, const db::AssetRecord*>& assets,
                                  const std::vector<db::CashTransaction>& transactions,
                                  const TxIndex& index) {
  std::vector<LedgerEntry> entries;
  if (account.type == "LIABILITY") return entries;
  std::vector<const db::CashTransaction*> rows;
  for (const db::CashTransaction& t : transactions) {
    if (t.row.accountId != account.id) continue;
    // The page turns each date into a calendar day: one outside JavaScript's range stops here.
    if (!domain::isEpochMs(t.row.date)) throw invalidTimeValue();
    // A row whose asset id is empty or unknown stays in, as a deposit or withdrawal is stored
    // without an asset.
    if (const auto asset = assets.find(t.row.assetId);
        asset != assets.end() && asset->second->type == "LIABILITY") {
      continue;
    }
    rows.push_back(&t);
  }
  std::stable_sort(rows.begin(), rows.end(),
                   [&](const db::CashTransaction* a, const db::CashTransaction* b) {
                     return keyOf(*a, index) < keyOf(*b, index);
                   });
  Decimal balance;
  for (const db::CashTransaction* t : rows) {
    const std::optional<Money> delta = domain::cashEffect(t->row, account);
    if (!delta) continue;
    // The running sum stays exact; settledAmount shapes only the figure stored in the entry, so
    // small remainders are not lost for later rows.
    balance = balance + delta->getAmount();
    entries.push_back({t, *delta, Money(domain::settledAmount(balance), account.currency)});
  }
  return entries;
}

}  // namespace

// `all` needs to hold the purchases even when `transactions` is a subset, because keyOf looks them
// up there.
void sortInLedgerOrder(std::vector<const db::CashTransaction*>& transactions,
                       const std::vector<db::CashTransaction>& all) {
  const TxIndex index = indexById(all);
  std::stable_sort(transactions.begin(), transactions.end(),
                   [&](const db::CashTransaction* a, const db::CashTransaction* b) {
                     return keyOf(*a, index) < keyOf(*b, index);
                   });
}

std::vector<LedgerEntry> accountLedger(const domain::AccountRow& account,
                                       const std::vector<db::AssetRecord>& assets,
                                       const std::vector<db::CashTransaction>& transactions) {
  return ledgerOf(account, assetsById(assets), transactions, indexById(transactions));
}

std::vector<CashLedgerRow> buildCashLedgerRows(const std::vector<domain::AccountRow>& accounts,
                                               const std::vector<db::AssetRecord>& assets,
                                               const std::vector<db::CashTransaction>& transactions,
                                               const std::optional<std::string>& accountFilter) {
  // Built once from the full list of transactions, not per account or filter, since the sort
  // across accounts below uses it again.
  const TxIndex index = indexById(transactions);
  const auto byId = assetsById(assets);
  const auto nameOf = [&](const std::string& assetId) -> std::optional<std::string> {
    const auto asset = byId.find(assetId);
    if (asset == byId.end()) return std::nullopt;
    return asset->second->name;
  };

  std::vector<CashLedgerRow> rows;
  for (const domain::AccountRow& account : accounts) {
    if (account.type == "LIABILITY") continue;
    if (accountFilter && account.id != *accountFilter) continue;
    for (const LedgerEntry& entry : ledgerOf(account, byId, transactions, index)) {
      const domain::TransactionRow& t = entry.tx->row;
      CashLedgerRow row;
      row.tx = entry.tx;
      row.account = &account;
      row.kind = isTopUp(*entry.tx) ? "TOP_UP" : t.type;
      row.delta = entry.delta;
      row.balanceAfter = entry.balanceAfter;
      if (row.kind == "TOP_UP") {
        const auto funded = index.find(*entry.tx->fundedTxId);
        // A top-up shows the name of the asset it pays for, found through its purchase; if either
        // is unknown the name stays unset.
        if (funded != index.end()) row.assetName = nameOf(funded->second->row.assetId);
      } else if (!t.assetId.empty()) {
        row.assetName = nameOf(t.assetId);
      }
      if (!t.fee.value_or(Decimal()).isZero()) {
        // The fee converts at the rate of the cash effect: a copy that moves nothing but the
        // fee has exactly the fee as its (negative) effect.
        domain::TransactionRow feeOnly = t;
        feeOnly.quantity = Decimal();
        row.fee = Money(-domain::cashEffect(feeOnly, account)->getAmount(), account.currency);
      }
      // Editing a retirement withdrawal is ruled out because cashMovementTarget refuses a
      // WITHDRAWAL on such an account; deleteCashMovement makes no such check.
      row.editable =
          row.kind == "DEPOSIT" || (row.kind == "WITHDRAWAL" && !isRetirementAccount(account));
      row.deletable = row.kind == "DEPOSIT" || row.kind == "WITHDRAWAL";
      rows.push_back(std::move(row));
    }
  }
  // Newest first: the reverse of the ledger order, so a purchase sits above its top-up.
  std::stable_sort(rows.begin(), rows.end(), [&](const CashLedgerRow& a, const CashLedgerRow& b) {
    return keyOf(*b.tx, index) < keyOf(*a.tx, index);
  });
  return rows;
}

std::optional<NegativeBalance> lowestNegativeBalance(
    const std::vector<domain::AccountRow>& accounts, const std::vector<db::AssetRecord>& assets,
    const std::vector<db::CashTransaction>& transactions,
    const std::vector<std::string>& accountIds) {
  const TxIndex index = indexById(transactions);
  const auto byId = assetsById(assets);
  std::optional<NegativeBalance> lowest;
  for (const domain::AccountRow& account : accounts) {
    if (std::find(accountIds.begin(), accountIds.end(), account.id) == accountIds.end()) continue;
    const std::vector<LedgerEntry> entries = ledgerOf(account, byId, transactions, index);
    for (std::size_t i = 0; i < entries.size(); ++i) {
      const std::string day = db::isoDateUtc(static_cast<double>(entries[i].tx->row.date));
      // Only the last row of each UTC calendar day gives that day's closing balance.
      if (i + 1 < entries.size() &&
          db::isoDateUtc(static_cast<double>(entries[i + 1].tx->row.date)) == day) {
        // Balances within a day are passed over: a balance of -50 followed by a deposit of 60 on
        // the same day closes at 10 and is not reported.
        continue;
      }
      const Money& balance = entries[i].balanceAfter;
      if (!balance.isNegative()) continue;
      // The strict comparison keeps the first of equal balances, which gives the tie order the
      // header promises.
      if (!lowest || balance.getAmount() < lowest->amount.getAmount()) {
        lowest = NegativeBalance{balance, day, account.id};
      }
    }
  }
  return lowest;
}

// Applies the change to its own copy of the transactions, then measures the result, so the
// caller's rows stay as they are.
std::optional<NegativeBalance> checkNegative(const std::vector<domain::AccountRow>& accounts,
                                             const std::vector<db::AssetRecord>& assets,
                                             std::vector<db::CashTransaction> transactions,
                                             const ProposedChange& change) {
  const auto it =
      std::find_if(transactions.begin(), transactions.end(),
                   [&](const db::CashTransaction& t) { return t.row.id == change.txId; });
  if (it == transactions.end()) return std::nullopt;
  // Taken before the row is erased or rewritten, since the old account can go negative too: moving
  // a deposit of 100 away lowers it by 100.
  std::vector<std::string> accountIds{it->row.accountId};
  if (change.remove) {
    transactions.erase(it);
  } else {
    domain::TransactionRow& row = it->row;
    const auto target =
        std::find_if(accounts.begin(), accounts.end(),
                     [&](const domain::AccountRow& a) { return a.id == change.accountId; });
    // With an unknown account the row keeps its currency, and lowestNegativeBalance finds no such
    // account to report on.
    if (target != accounts.end()) row.currency = target->currency;
    if (change.accountId != row.accountId) accountIds.push_back(change.accountId);
    row.accountId = change.accountId;
    row.date = change.dateMs;
    // The amount sits in price with quantity 1, rate 1 and no fee, the same form
    // insertCashMovement stores, so the check works on a row like a written one.
    row.quantity = Decimal(1);
    row.price = change.amount;
    row.fxRate = Decimal(1);
    row.fee = Decimal();
  }
  return lowestNegativeBalance(accounts, assets, transactions, accountIds);
}

}  // namespace kwintar::cash

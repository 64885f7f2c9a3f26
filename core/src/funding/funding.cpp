// Purchase funding over the database; every write is one transaction.
#include "funding/funding.h"

#include <algorithm>

#include "db/accounts.h"
#include "db/errors.h"
#include "db/funding.h"
#include "db/table_io.h"
#include "domain/calendar.h"

namespace kwintar::funding {

namespace {

using domain::Decimal;
using domain::Money;

// Keeps purchases and the DEPOSIT rows that fund them in step, linking each deposit to its
// purchase through fundedTxId. The domain functions decide amounts and rates; the code here loads
// their inputs, turns their results into rows and writes them. purchaseOf builds one Purchase in
// two matching forms: planFunding reasons over tx, and planAndApplyFunding stores row. Planning
// inserts nothing, so a plan that is not ready can be returned with its shortfall. The writing
// functions run inside inWriteTransaction, so a purchase and its deposits change together.
CoreError assetNotFound() { return CoreError("NotFoundError", "Nie znaleziono aktywa."); }

// A cash movement in a currency the account cannot take, reported as the cash balance does.
template <typename Fn>
auto cashRules(Fn&& fn) {
  // Other exceptions pass through unchanged.
  try {
    return fn();
  } catch (const domain::CashCurrencyError& e) {
    throw CoreError("CurrencyMismatchError", e.what(),
                    Json{{"transactionCurrency", e.transactionCurrency()},
                         {"accountCurrency", e.accountCurrency()}});
  }
}

// A linked deposit of `amount` for the purchase.
db::TransactionRow depositRow(db::IdGenerator& ids, const domain::TransactionRow& purchase,
                              const domain::AccountRow& account, const domain::ScopeAsset& asset,
                              const Decimal& amount, std::int64_t now) {
  db::TransactionRow row;
  row.id = ids.next();
  row.accountId = account.id;
  row.type = "DEPOSIT";
  // The deposit takes the purchase's date; now goes only into the created and updated stamps.
  row.date = purchase.date;
  // One unit priced at the whole amount, so quantity times price, the sum taken by
  // detectFundingMode and splitFunding, gives the amount back.
  row.quantity = 1;
  row.price = amount.toDouble();
  // The amount is in the account's currency, which may differ from the purchase's; the rate comes
  // from its own domain rule.
  row.currency = account.currency;
  row.fxRate = domain::fundingDepositFxRate(account, purchase).toDouble();
  row.fee = 0;
  row.notes = std::string(domain::kFundingDepositNote);
  row.createdAt = now;
  row.updatedAt = now;
  row.subPortfolioId = domain::fundingDepositSubPortfolio(asset, purchase.subPortfolioId);
  row.fundedTxId = purchase.id;
  return row;
}

}  // namespace

// Checks the row and returns it in two forms that hold the same values.
Purchase purchaseOf(db::TransactionRow row) {
  if (row.id.empty()) throw invalidArgument("Purchase field \"id\" must not be empty");
  if (!domain::isEpochMs(row.date)) {
    throw invalidArgument("Purchase field \"date\" must be whole epoch milliseconds");
  }
  // The REAL columns keep doubles; the rules compute with the exact decimal of each.
  const Decimal quantity = Decimal::fromDouble(row.quantity);
  const Decimal price = Decimal::fromDouble(row.price);
  const Decimal fxRate = Decimal::fromDouble(row.fxRate);
  const Decimal fee = Decimal::fromDouble(row.fee);
  // The converted values go back into the row, and tx is later built from them, so the rules judge
  // the same numbers that are stored.
  row.quantity = quantity.toDouble();
  row.price = price.toDouble();
  row.fxRate = fxRate.toDouble();
  row.fee = fee.toDouble();
  if (!domain::isCurrencyCode(row.currency)) {
    // An empty code also fails the check above; it is singled out just for a clearer message.
    if (row.currency.empty()) {
      throw invalidArgument("Purchase field \"currency\" is empty; it must be a currency code");
    }
    throw invalidArgument(
        "Purchase field \"currency\" must be a currency code of three upper-case letters, such "
        "as PLN");
  }
  // Whatever type came in, the row is stored as a purchase.
  row.type = "BUY";
  Purchase p;
  p.tx.id = row.id;
  p.tx.assetId = row.assetId;
  p.tx.accountId = row.accountId;
  p.tx.type = "BUY";
  p.tx.date = row.date;
  p.tx.quantity = Decimal::fromDouble(row.quantity);
  p.tx.price = Decimal::fromDouble(row.price);
  p.tx.currency = row.currency;
  p.tx.fxRate = Decimal::fromDouble(row.fxRate);
  p.tx.fee = Decimal::fromDouble(row.fee);
  p.tx.subPortfolioId = row.subPortfolioId;
  // Moved last, because the lines above still copy from row.
  p.row = std::move(row);
  return p;
}

domain::AccountRow loadAccount(db::Database& db, std::string_view id) {
  const std::optional<Json> row = db::findAccount(db, id);
  if (!row) throw CoreError("NotFoundError", "Nie znaleziono konta.");
  domain::AccountRow account = domain::accountFromRow(*row);
  // Checked here so that code using the loaded account can rely on a well-formed currency code.
  // The details name the table, column and row to repair.
  if (!domain::isCurrencyCode(account.currency)) {
    throw CoreError("DataError", "Stored currency of account \"" + account.id + "\" cannot be read",
                    Json{{"table", "accounts"}, {"column", "currency"}, {"id", account.id}});
  }
  return account;
}

Money availableCashAt(db::Database& db, const domain::AccountRow& account, std::int64_t date,
                      const std::optional<std::string>& excludedId) {
  const std::vector<domain::TransactionRow> rows =
      db::readAccountCashRows(db, account.id, excludedId);
  // The instant is cut to its calendar day, so the time of day within date makes no difference to
  // the balance.
  const std::string day = domain::formatCalendarDate(domain::civilFromEpochMs(date));
  const Money balance = domain::accountCashBalance(account, day, rows, db::readScopeAssets(db));
  return Money(domain::settledAmount(balance.getAmount()), balance.getCurrency());
}

Money availableCash(db::Database& db, std::string_view accountId, std::int64_t date,
                    const std::optional<std::string>& excludedId) {
  // Loaded outside cashRules, which is needed for the balance calculation alone.
  const domain::AccountRow account = loadAccount(db, accountId);
  return cashRules([&] { return availableCashAt(db, account, date, excludedId); });
}

Plan planFunding(db::Database& db, db::IdGenerator& ids, const Purchase& purchase,
                 const std::optional<domain::ScopeAsset>& givenAsset,
                 const domain::FundingChoice& choice, std::int64_t now) {
  const domain::AccountRow account = loadAccount(db, purchase.tx.accountId);
  // A given asset wins, and the database is asked only when there is none.
  std::optional<domain::ScopeAsset> asset = givenAsset;
  if (!asset) asset = db::findScopeAsset(db, purchase.tx.assetId);
  if (!asset) throw assetNotFound();
  return cashRules([&] {
    std::optional<Money> available;
    // The balance is worked out just for purchases paid from account cash. In other cases, and for
    // a LIABILITY, the rule receives no balance.
    if (choice.funding == domain::FundingMode::kAccountCash && asset->type != "LIABILITY") {
      // Passing the purchase's own id as the excluded one keeps the stored version of an edited
      // purchase from counting against its new version.
      available = availableCashAt(db, account, purchase.tx.date, purchase.tx.id);
    }
    const domain::FundingPlan result =
        domain::planPurchaseFunding(purchase.tx, account, *asset, choice, available);
    Plan out;
    out.ready = result.ready;
    out.buy = purchase.row;
    // A refused plan carries the figures to show and no deposit, and it uses up no id.
    if (!result.ready) {
      out.available = result.available;
      out.shortfall = result.shortfall;
      return out;
    }
    if (result.deposit) {
      out.deposit = depositRow(ids, purchase.tx, account, *asset, result.deposit->getAmount(), now);
    }
    return out;
  });
}

Plan planAndApplyFunding(db::Database& db, db::IdGenerator& ids, const Purchase& purchase,
                         const std::optional<domain::ScopeAsset>& asset,
                         const domain::FundingChoice& choice, std::int64_t now) {
  // Planning happens inside the same transaction as the writes, so they rest on the balance that
  // was just judged.
  return db::inWriteTransaction(db, [&]() -> Plan {
    Plan planned = planFunding(db, ids, purchase, asset, choice, now);
    // Leaves before the first delete, so a refused edit keeps the stored purchase and its
    // deposits.
    if (!planned.ready) return planned;
    // Deleting first lets one path serve new and edited purchases, and running it again does not
    // pile up deposits. Old deposits go before the purchase they point to, and the new purchase is
    // inserted before its deposit.
    db::deleteFundingDeposits(db, {purchase.tx.id});
    db::deleteTransaction(db, purchase.tx.id);
    db::insertTransaction(db, purchase.row);
    if (planned.deposit) db::insertTransaction(db, *planned.deposit);
    return planned;
  });
}

domain::FundingMode detectFundingMode(db::Database& db, std::string_view purchaseId) {
  const std::optional<Json> row = db::findTransaction(db, purchaseId);
  if (!row) throw CoreError("NotFoundError", "Nie znaleziono transakcji.");
  const domain::TransactionRow purchase = domain::transactionFromRow(*row);
  const domain::AccountRow account = loadAccount(db, purchase.accountId);
  std::vector<Decimal> amounts;
  // A purchase without linked deposits passes an empty list to the rule.
  for (const Json& deposit : db::fundingDepositsOf(db, {std::string(purchaseId)})) {
    const domain::TransactionRow t = domain::transactionFromRow(deposit);
    // Multiplying, rather than reading the price alone, also covers deposits whose quantity is not
    // 1.
    amounts.push_back(t.quantity * t.price);
  }
  return cashRules([&] {
    return domain::detectFundingMode(amounts, domain::purchaseCashNeed(purchase, account));
  });
}

void splitFunding(db::Database& db, db::IdGenerator& ids, const std::string& id,
                  const std::vector<Replacement>& replacements, std::int64_t now) {
  db::inWriteTransaction(db, [&] {
    const std::vector<Json> deposits = db::fundingDepositsOf(db, {id});
    // Without replacements the deposits must stay, as there would be no row to carry their amount.
    if (deposits.empty() || replacements.empty()) return;
    Decimal total;
    for (const Json& deposit : deposits) {
      const domain::TransactionRow t = domain::transactionFromRow(deposit);
      // Several deposits are merged into one total: 1 x 100 and 1 x 50.5 give 150.5, which is then
      // shared out anew.
      total = total + t.quantity * t.price;
    }
    // The asset is the first replacement's: as given, else its stored row's, else that of
    // the purchase being replaced (a split keeps the asset).
    std::string assetId = replacements.front().assetId;
    // The test at the top of the loop skips both lookups when the asset id was given, and stops
    // after the first stored row that has one.
    for (const std::string& rowId : {replacements.front().id, id}) {
      if (!assetId.empty()) break;
      if (const auto stored = db::findTransaction(db, rowId);
          stored && (*stored)["assetId"].is_string()) {
        assetId = (*stored)["assetId"].get<std::string>();
      }
    }
    std::optional<domain::ScopeAsset> asset = db::findScopeAsset(db, assetId);
    if (!asset) throw assetNotFound();
    std::vector<Decimal> quantities;
    // Shares are matched to replacements by position, so the quantities must keep the same order.
    for (const Replacement& r : replacements) quantities.push_back(r.quantity);
    std::vector<Decimal> shares;
    try {
      shares = domain::splitFundingShares(total, quantities);
    } catch (const std::invalid_argument& e) {
      throw invalidArgument(e.what());
    }
    // Deleted only once the total, the asset and the shares are known. The old rows remain
    // readable below because deposits holds them in memory.
    db::deleteFundingDeposits(db, {id});
    const db::TransactionRow first = db::transactionRowFromJson(deposits.front());
    for (std::size_t i = 0; i < replacements.size(); ++i) {
      // Account, date, currency, rate and notes carry over from the first old deposit; the fields
      // set below are the ones that differ per replacement.
      db::TransactionRow row = first;
      row.id = ids.next();
      row.price = shares[i].toDouble();
      row.quantity = 1;
      row.subPortfolioId =
          domain::fundingDepositSubPortfolio(*asset, replacements[i].subPortfolioId);
      // Links to the replacement's id. The replacement purchases themselves are not inserted here.
      row.fundedTxId = replacements[i].id;
      row.createdAt = now;
      row.updatedAt = now;
      db::insertTransaction(db, row);
    }
  });
}

std::size_t backfillFunding(db::Database& db, db::IdGenerator& ids, const std::string& accountId,
                            const std::vector<std::string>& purchaseIds, std::int64_t now) {
  // An empty list returns before a transaction is opened.
  if (purchaseIds.empty()) return 0;
  return db::inWriteTransaction(db, [&]() -> std::size_t {
    const domain::AccountRow account = loadAccount(db, accountId);
    // No purchase is excluded, since the rule gets the account's rows together with the
    // candidates.
    const std::vector<domain::TransactionRow> rows =
        db::readAccountCashRows(db, accountId, std::nullopt);
    const std::vector<domain::ScopeAsset> assets = db::readScopeAssets(db);
    const std::vector<std::string> funded = db::fundedPurchaseIds(db, accountId);
    // These point into rows and assets, which are const and live to the end of the lambda, so the
    // pointers stay valid.
    std::vector<const domain::TransactionRow*> candidates;
    std::vector<const domain::ScopeAsset*> candidateAssets;
    for (const std::string& id : purchaseIds) {
      // Ids that are not a BUY among this account's rows are skipped silently, and so are
      // purchases already funded.
      const auto row = std::find_if(rows.begin(), rows.end(),
                                    [&](const auto& t) { return t.id == id && t.type == "BUY"; });
      if (row == rows.end() || std::find(funded.begin(), funded.end(), id) != funded.end()) {
        continue;
      }
      // An id listed twice finds the same row, so comparing addresses is enough to take it once.
      if (std::find(candidates.begin(), candidates.end(), &*row) != candidates.end()) continue;
      const auto asset = std::find_if(assets.begin(), assets.end(),
                                      [&](const auto& a) { return a.id == row->assetId; });
      // An unknown asset is skipped here, whereas planFunding and splitFunding throw for it.
      if (asset == assets.end() || asset->type == "LIABILITY") continue;
      // Both vectors must grow together, because a deposit names its purchase and asset by one
      // shared index.
      candidates.push_back(&*row);
      candidateAssets.push_back(&*asset);
    }
    // All candidates go to the rule in one call, and deposits are inserted after it has returned
    // for the whole set.
    const std::vector<domain::BackfillDeposit> deposits =
        cashRules([&] { return domain::backfillDeposits(account, rows, assets, candidates); });
    for (const domain::BackfillDeposit& deposit : deposits) {
      db::insertTransaction(
          db, depositRow(ids, *candidates[deposit.candidate], account,
                         *candidateAssets[deposit.candidate], deposit.amount.getAmount(), now));
    }
    // Counts the deposits inserted, which can be fewer than the ids passed in.
    return deposits.size();
  });
}

// Leaves the purchases in place; deleteBuy removes a purchase along with its deposits.
void deleteDeposits(db::Database& db, const std::vector<std::string>& purchaseIds) {
  db::inWriteTransaction(db, [&] { db::deleteFundingDeposits(db, purchaseIds); });
}

void deleteBuy(db::Database& db, const std::string& purchaseId) {
  db::inWriteTransaction(db, [&] {
    // Deposits go first, while the purchase they link to still exists.
    db::deleteFundingDeposits(db, {purchaseId});
    db::deleteTransaction(db, purchaseId);
  });
}

void moveDeposits(db::Database& db, const std::vector<std::string>& purchaseIds,
                  const std::optional<std::string>& subPortfolioId, std::int64_t now) {
  // Handles the deposits alone; giving the purchases the same sub-portfolio is up to the caller.
  db::inWriteTransaction(db,
                         [&] { db::moveFundingDeposits(db, purchaseIds, subPortfolioId, now); });
}

}  // namespace kwintar::funding

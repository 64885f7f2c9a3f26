// Commands of purchase funding: plans, linked deposits, backfilling, splits, moves and the
// available cash that the purchase forms show.
#include <optional>
#include <string>
#include <vector>

#include "db/accounts.h"
#include "db/funding.h"
#include "db/table_io.h"
#include "domain/calendar.h"
#include "domain/funding.h"
#include "domain/json_text.h"
#include "seam/command_table.h"
#include "seam/funding_apply.h"
#include "seam/funding_backfill.h"
#include "seam/money_json.h"

namespace kwintar::seam {

namespace {

using domain::Decimal;
using domain::Money;

CoreError accountNotFound() { return CoreError("NotFoundError", "Nie znaleziono konta."); }
CoreError assetNotFound() { return CoreError("NotFoundError", "Nie znaleziono aktywa."); }

// A cash movement in a currency the account cannot take, reported as the cash balance does.
template <typename Fn>
auto cashRules(Fn&& fn) {
  try {
    return fn();
  } catch (const domain::CashCurrencyError& e) {
    throw CoreError("CurrencyMismatchError", e.what(),
                    Json{{"transactionCurrency", e.transactionCurrency()},
                         {"accountCurrency", e.accountCurrency()}});
  }
}

domain::AccountRow loadAccount(db::Database& database, std::string_view id) {
  const std::optional<Json> row = db::findAccount(database, id);
  if (!row) throw accountNotFound();
  domain::AccountRow account = domain::accountFromRow(*row);
  if (!domain::isCurrencyCode(account.currency)) {
    throw CoreError("DataError", "Stored currency of account \"" + account.id + "\" cannot be read",
                    Json{{"table", "accounts"}, {"column", "currency"}, {"id", account.id}});
  }
  return account;
}

std::optional<std::string> nullableText(const Json& row, const char* key, const std::string& what) {
  const auto it = row.find(key);
  if (it == row.end() || it->is_null()) return std::nullopt;
  if (!it->is_string()) throw invalidArgument(what + " \"" + key + "\" must be a text or null");
  return it->get<std::string>();
}

const std::string& textMember(const Json& row, const char* key, const std::string& what) {
  const auto it = row.find(key);
  if (it == row.end() || !it->is_string()) {
    throw invalidArgument(what + " \"" + key + "\" must be a text");
  }
  return it->get_ref<const std::string&>();
}

// A REAL column's value as the table will hold it: the double, and the exact decimal of its
// shortest text, which is what every later read computes with.
std::optional<double> realMember(const Json& row, const char* key, const std::string& what,
                                 bool required) {
  const auto it = row.find(key);
  if (it == row.end() || it->is_null()) {
    if (required) throw invalidArgument(what + " \"" + key + "\" is missing");
    return std::nullopt;
  }
  return decimalValue(*it, what + " \"" + key + "\"").toDouble();
}

Json optionalJson(const std::optional<std::string>& text) {
  return text ? Json(*text) : Json(nullptr);
}

struct Purchase {
  Json row;                   // program names, as it will be inserted
  domain::TransactionRow tx;  // the same values as the rules read them
};

// A BUY row from the page: every value checked; REAL columns may come as numbers or text.
Purchase purchaseArg(CommandContext& ctx, const Json& args, std::int64_t now) {
  const Json& value = requireArg(args, "purchase");
  const std::string what = "Purchase field";
  if (!value.is_object()) throw invalidArgument("Argument \"purchase\" must be an object");
  if (const auto type = value.find("type");
      type != value.end() && !(type->is_string() && type->get<std::string>() == "BUY")) {
    throw invalidArgument("Argument \"purchase\" must be a BUY");
  }
  Purchase p;
  p.tx.id = value.contains("id") ? textMember(value, "id", what) : ctx.ids().next();
  if (p.tx.id.empty()) throw invalidArgument("Purchase field \"id\" must not be empty");
  p.tx.assetId = textMember(value, "assetId", what);
  p.tx.accountId = textMember(value, "accountId", what);
  p.tx.type = "BUY";
  const auto date = value.find("date");
  const auto ms = date == value.end() ? std::nullopt : domain::wholeNumber(*date);
  if (!ms || !domain::isEpochMs(*ms)) {
    throw invalidArgument("Purchase field \"date\" must be whole epoch milliseconds");
  }
  p.tx.date = *ms;
  const double quantity = *realMember(value, "quantity", what, true);
  const double price = *realMember(value, "price", what, true);
  const std::optional<double> fxRate = realMember(value, "fxRate", what, false);
  const std::optional<double> fee = realMember(value, "fee", what, false);
  p.tx.quantity = Decimal::fromDouble(quantity);
  p.tx.price = Decimal::fromDouble(price);
  p.tx.fxRate = Decimal::fromDouble(fxRate.value_or(1.0));
  p.tx.fee = Decimal::fromDouble(fee.value_or(0.0));
  p.tx.currency = currencyValue(requireArg(value, "currency"), "Purchase field \"currency\"");
  p.tx.subPortfolioId = nullableText(value, "subPortfolioId", what);
  const std::optional<std::string> notes = nullableText(value, "notes", what);
  const auto created = value.find("createdAt");
  const std::optional<std::int64_t> createdAt =
      created == value.end() ? std::nullopt : domain::wholeNumber(*created);
  p.row = Json{{"id", p.tx.id},
               {"assetId", p.tx.assetId},
               {"accountId", p.tx.accountId},
               {"type", "BUY"},
               {"date", p.tx.date},
               {"quantity", quantity},
               {"price", price},
               {"currency", p.tx.currency},
               {"fxRate", fxRate.value_or(1.0)},
               {"fee", fee.value_or(0.0)},
               {"notes", optionalJson(notes)},
               {"createdAt", createdAt.value_or(now)},
               {"updatedAt", now},
               {"subPortfolioId", optionalJson(p.tx.subPortfolioId)},
               {"fundedTxId", nullptr}};
  return p;
}

domain::FundingChoice choiceArg(const Json& args) {
  const Json& value = requireArg(args, "choice");
  if (!value.is_object()) throw invalidArgument("Argument \"choice\" must be {funding, topUp}");
  domain::FundingChoice choice;
  const auto funding = value.find("funding");
  if (funding != value.end() && funding->is_string() && funding->get<std::string>() == "EXTERNAL") {
    choice.funding = domain::FundingMode::kExternal;
  } else if (funding != value.end() && funding->is_string() &&
             funding->get<std::string>() == "ACCOUNT_CASH") {
    choice.funding = domain::FundingMode::kAccountCash;
  } else {
    throw invalidArgument("Argument \"choice\" needs funding \"EXTERNAL\" or \"ACCOUNT_CASH\"");
  }
  const auto topUp = value.find("topUp");
  if (topUp != value.end() && !topUp->is_null() && !topUp->is_boolean()) {
    throw invalidArgument("Argument \"choice\" topUp must be true or false");
  }
  choice.topUp = topUp != value.end() && topUp->is_boolean() && topUp->get<bool>();
  return choice;
}

// The asset a purchase names: the one given (not stored yet) or the stored one.
domain::ScopeAsset purchaseAsset(db::Database& database, const Json& args,
                                 const std::string& assetId) {
  if (const auto it = args.find("asset"); it != args.end() && !it->is_null()) {
    if (!it->is_object()) throw invalidArgument("Argument \"asset\" must be an object");
    const std::string what = "Asset field";
    return domain::ScopeAsset{textMember(*it, "id", what), textMember(*it, "type", what),
                              it->contains("managementMode")
                                  ? textMember(*it, "managementMode", what)
                                  : std::string("GLOBAL"),
                              nullableText(*it, "subPortfolioId", what)};
  }
  std::optional<domain::ScopeAsset> asset = db::findScopeAsset(database, assetId);
  if (!asset) throw assetNotFound();
  return *asset;
}

std::vector<std::string> idsArg(const Json& args, const char* key) {
  std::vector<std::string> ids;
  for (const Json& id : arrayArg(args, key)) {
    if (!id.is_string())
      throw invalidArgument(std::string("Argument \"") + key + "\" must hold texts");
    ids.push_back(id.get<std::string>());
  }
  return ids;
}

// A linked deposit of `amount` for the purchase.
Json depositRow(CommandContext& ctx, const domain::TransactionRow& purchase,
                const domain::AccountRow& account, const domain::ScopeAsset& asset,
                const Decimal& amount, std::int64_t now) {
  return Json{{"id", ctx.ids().next()},
              {"assetId", ""},
              {"accountId", account.id},
              {"type", "DEPOSIT"},
              {"date", purchase.date},
              {"quantity", 1},
              {"price", amount.toDouble()},
              {"currency", account.currency},
              {"fxRate", domain::fundingDepositFxRate(account, purchase).toDouble()},
              {"fee", 0},
              {"notes", std::string(domain::kFundingDepositNote)},
              {"createdAt", now},
              {"updatedAt", now},
              {"subPortfolioId",
               optionalJson(domain::fundingDepositSubPortfolio(asset, purchase.subPortfolioId))},
              {"fundedTxId", purchase.id}};
}

domain::Money availableCashAt(db::Database& database, const domain::AccountRow& account,
                              std::int64_t date, const std::optional<std::string>& excludedId) {
  const std::vector<domain::TransactionRow> rows =
      db::readAccountCashRows(database, account.id, excludedId);
  const std::string day = domain::formatCalendarDate(domain::civilFromEpochMs(date));
  const domain::Money balance =
      domain::accountCashBalance(account, day, rows, db::readScopeAssets(database));
  return Money(domain::settledAmount(balance.getAmount()), balance.getCurrency());
}

struct PlannedFunding {
  Json json;
  std::optional<Json> deposit;
  bool ready = false;
};

PlannedFunding plan(CommandContext& ctx, const Json& args, const Purchase& purchase,
                    std::int64_t now) {
  db::Database& database = ctx.database();
  const domain::AccountRow account = loadAccount(database, purchase.tx.accountId);
  const domain::ScopeAsset asset = purchaseAsset(database, args, purchase.tx.assetId);
  const domain::FundingChoice choice = choiceArg(args);
  return cashRules([&] {
    std::optional<Money> available;
    if (choice.funding == domain::FundingMode::kAccountCash && asset.type != "LIABILITY") {
      available = availableCashAt(database, account, purchase.tx.date, purchase.tx.id);
    }
    const domain::FundingPlan result =
        domain::planPurchaseFunding(purchase.tx, account, asset, choice, available);
    PlannedFunding out;
    out.ready = result.ready;
    if (!result.ready) {
      out.json = Json{{"status", "shortfall"},
                      {"available", moneyJson(result.available)},
                      {"shortfall", moneyJson(result.shortfall)}};
      return out;
    }
    if (result.deposit) {
      out.deposit = depositRow(ctx, purchase.tx, account, asset, result.deposit->getAmount(), now);
    }
    out.json = Json{{"status", "ready"},
                    {"buy", purchase.row},
                    {"deposit", out.deposit ? *out.deposit : Json(nullptr)}};
    return out;
  });
}

void registerPlans(CommandTable& table) {
  // {purchase, choice, asset?, now} -> the plan; nothing is written.
  table.add("funding.plan", Access::Read, [](CommandContext& ctx, const Json& args) -> Json {
    const std::int64_t now = epochMsArg(args, "now");
    return plan(ctx, args, purchaseArg(ctx, args, now), now).json;
  });

  // {purchase, choice, asset?, now} -> the plan; a ready plan replaces the purchase and its
  // linked deposits in one transaction, a shortfall writes nothing.
  table.add("funding.planAndApply", Access::Write,
            [](CommandContext& ctx, const Json& args) -> Json {
              return planAndApplyFunding(ctx, args, epochMsArg(args, "now"));
            });

  // {accountId, date, excludedId?} -> the account's cash at the end of the UTC day of `date`.
  table.add("funding.availableCash", Access::Read,
            [](CommandContext& ctx, const Json& args) -> Json {
              const std::string& accountId = stringArg(args, "accountId");
              const std::int64_t date = epochMsArg(args, "date");
              std::optional<std::string> excluded;
              if (args.contains("excludedId") && !args["excludedId"].is_null()) {
                excluded = stringArg(args, "excludedId");
              }
              db::Database& database = ctx.database();
              const domain::AccountRow account = loadAccount(database, accountId);
              return cashRules(
                  [&] { return moneyJson(availableCashAt(database, account, date, excluded)); });
            });

  // {purchaseId} -> "EXTERNAL" or "ACCOUNT_CASH" for the stored purchase.
  table.add("funding.detectMode", Access::Read, [](CommandContext& ctx, const Json& args) -> Json {
    const std::string& id = stringArg(args, "purchaseId");
    db::Database& database = ctx.database();
    const std::optional<Json> row = db::findTransaction(database, id);
    if (!row) throw CoreError("NotFoundError", "Nie znaleziono transakcji.");
    const domain::TransactionRow purchase = domain::transactionFromRow(*row);
    const domain::AccountRow account = loadAccount(database, purchase.accountId);
    std::vector<Decimal> amounts;
    for (const Json& deposit : db::fundingDepositsOf(database, {id})) {
      const domain::TransactionRow t = domain::transactionFromRow(deposit);
      amounts.push_back(t.quantity * t.price);
    }
    return cashRules([&] {
      return std::string(domain::fundingModeName(
          domain::detectFundingMode(amounts, domain::purchaseCashNeed(purchase, account))));
    });
  });

  // {purchaseIds} -> the linked DEPOSIT rows.
  table.add("funding.depositsOf", Access::Read, [](CommandContext& ctx, const Json& args) -> Json {
    return db::fundingDepositsOf(ctx.database(), idsArg(args, "purchaseIds"));
  });
}

void registerMaintenance(CommandTable& table) {
  // {accountId, purchaseIds, now} -> {created}: top-ups for imported purchases that the
  // account's cash does not pay for.
  table.add("funding.backfill", Access::Write, [](CommandContext& ctx, const Json& args) -> Json {
    const std::string& accountId = stringArg(args, "accountId");
    const std::vector<std::string> ids = idsArg(args, "purchaseIds");
    const std::int64_t now = epochMsArg(args, "now");
    return Json{{"created", backfillFunding(ctx, accountId, ids, now)}};
  });

  // {purchaseIds}: deletes the deposits linked to them.
  table.add("funding.deleteDeposits", Access::Write,
            [](CommandContext& ctx, const Json& args) -> Json {
              const std::vector<std::string> ids = idsArg(args, "purchaseIds");
              db::Database& database = ctx.database();
              db::inWriteTransaction(database, [&] { db::deleteFundingDeposits(database, ids); });
              return nullptr;
            });

  // {purchaseId}: deletes the purchase and its linked deposits.
  table.add("funding.deleteBuy", Access::Write, [](CommandContext& ctx, const Json& args) -> Json {
    const std::string id = stringArg(args, "purchaseId");
    db::Database& database = ctx.database();
    db::inWriteTransaction(database, [&] {
      db::deleteFundingDeposits(database, {id});
      db::deleteTransaction(database, id);
    });
    return nullptr;
  });

  // {purchaseId, replacements: [{id, quantity, subPortfolioId?}], now}: shares the purchase's
  // linked deposits among the purchases that replace it, by quantity.
  table.add("funding.split", Access::Write, [](CommandContext& ctx, const Json& args) -> Json {
    const std::string id = stringArg(args, "purchaseId");
    const std::int64_t now = epochMsArg(args, "now");
    std::vector<FundingReplacement> replacements;
    for (const Json& item : arrayArg(args, "replacements")) {
      if (!item.is_object()) throw invalidArgument("Argument \"replacements\" must hold objects");
      const std::string what = "Replacement field";
      replacements.push_back(FundingReplacement{
          textMember(item, "id", what),
          decimalValue(requireArg(item, "quantity"), what + " \"quantity\""),
          nullableText(item, "subPortfolioId", what),
          item.contains("assetId") ? textMember(item, "assetId", what) : std::string()});
    }
    splitFunding(ctx, id, replacements, now);
    return nullptr;
  });

  // {purchaseIds, subPortfolioId, now}: moves the linked deposits with their purchases.
  table.add("funding.moveDeposits", Access::Write,
            [](CommandContext& ctx, const Json& args) -> Json {
              const std::vector<std::string> ids = idsArg(args, "purchaseIds");
              const Json& sub = requireArg(args, "subPortfolioId");
              if (!sub.is_null() && !sub.is_string()) {
                throw invalidArgument("Argument \"subPortfolioId\" must be a text or null");
              }
              const std::optional<std::string> subPortfolioId =
                  sub.is_null() ? std::nullopt : std::optional<std::string>(sub.get<std::string>());
              const std::int64_t now = epochMsArg(args, "now");
              db::Database& database = ctx.database();
              db::inWriteTransaction(
                  database, [&] { db::moveFundingDeposits(database, ids, subPortfolioId, now); });
              return nullptr;
            });
}

}  // namespace

Json planAndApplyFunding(CommandContext& ctx, const Json& args, std::int64_t now) {
  const Purchase purchase = purchaseArg(ctx, args, now);
  db::Database& database = ctx.database();
  return db::inWriteTransaction(database, [&]() -> Json {
    const PlannedFunding planned = plan(ctx, args, purchase, now);
    if (!planned.ready) return planned.json;
    db::deleteFundingDeposits(database, {purchase.tx.id});
    db::deleteTransaction(database, purchase.tx.id);
    const db::RowDefaults defaults{now, ctx.ids()};
    db::insertTransaction(database, purchase.row, defaults);
    if (planned.deposit) db::insertTransaction(database, *planned.deposit, defaults);
    return planned.json;
  });
}

void splitFunding(CommandContext& ctx, const std::string& id,
                  const std::vector<FundingReplacement>& replacements, std::int64_t now) {
  db::Database& database = ctx.database();
  db::inWriteTransaction(database, [&] {
    const std::vector<Json> deposits = db::fundingDepositsOf(database, {id});
    if (deposits.empty() || replacements.empty()) return;
    Decimal total;
    for (const Json& deposit : deposits) {
      const domain::TransactionRow t = domain::transactionFromRow(deposit);
      total = total + t.quantity * t.price;
    }
    // The asset is the first replacement's: as given, else its stored row's, else that of
    // the purchase being replaced (a split keeps the asset).
    std::string assetId = replacements.front().assetId;
    for (const std::string& rowId : {replacements.front().id, id}) {
      if (!assetId.empty()) break;
      if (const auto stored = db::findTransaction(database, rowId);
          stored && (*stored)["assetId"].is_string()) {
        assetId = (*stored)["assetId"].get<std::string>();
      }
    }
    std::optional<domain::ScopeAsset> asset = db::findScopeAsset(database, assetId);
    if (!asset) throw assetNotFound();
    std::vector<Decimal> quantities;
    for (const FundingReplacement& r : replacements) quantities.push_back(r.quantity);
    std::vector<Decimal> shares;
    try {
      shares = domain::splitFundingShares(total, quantities);
    } catch (const std::invalid_argument& e) {
      throw invalidArgument(e.what());
    }
    db::deleteFundingDeposits(database, {id});
    const db::RowDefaults defaults{now, ctx.ids()};
    for (std::size_t i = 0; i < replacements.size(); ++i) {
      Json row = deposits.front();
      row["id"] = ctx.ids().next();
      row["price"] = shares[i].toDouble();
      row["quantity"] = 1;
      row["subPortfolioId"] =
          optionalJson(domain::fundingDepositSubPortfolio(*asset, replacements[i].subPortfolioId));
      row["fundedTxId"] = replacements[i].id;
      row["createdAt"] = now;
      row["updatedAt"] = now;
      db::insertTransaction(database, row, defaults);
    }
  });
}

std::size_t backfillFunding(CommandContext& ctx, const std::string& accountId,
                            const std::vector<std::string>& ids, std::int64_t now) {
  if (ids.empty()) return 0;
  db::Database& database = ctx.database();
  return db::inWriteTransaction(database, [&]() -> std::size_t {
    const domain::AccountRow account = loadAccount(database, accountId);
    const std::vector<domain::TransactionRow> rows =
        db::readAccountCashRows(database, accountId, std::nullopt);
    const std::vector<domain::ScopeAsset> assets = db::readScopeAssets(database);
    const std::vector<std::string> funded = db::fundedPurchaseIds(database, accountId);
    std::vector<const domain::TransactionRow*> candidates;
    std::vector<const domain::ScopeAsset*> candidateAssets;
    for (const std::string& id : ids) {
      const auto row = std::find_if(rows.begin(), rows.end(),
                                    [&](const auto& t) { return t.id == id && t.type == "BUY"; });
      if (row == rows.end() || std::find(funded.begin(), funded.end(), id) != funded.end()) {
        continue;
      }
      if (std::find(candidates.begin(), candidates.end(), &*row) != candidates.end()) continue;
      const auto asset = std::find_if(assets.begin(), assets.end(),
                                      [&](const auto& a) { return a.id == row->assetId; });
      if (asset == assets.end() || asset->type == "LIABILITY") continue;
      candidates.push_back(&*row);
      candidateAssets.push_back(&*asset);
    }
    const std::vector<domain::BackfillDeposit> deposits =
        cashRules([&] { return domain::backfillDeposits(account, rows, assets, candidates); });
    const db::RowDefaults defaults{now, ctx.ids()};
    for (const domain::BackfillDeposit& deposit : deposits) {
      db::insertTransaction(
          database,
          depositRow(ctx, *candidates[deposit.candidate], account,
                     *candidateAssets[deposit.candidate], deposit.amount.getAmount(), now),
          defaults);
    }
    return deposits.size();
  });
}

void registerFundingCommands(CommandTable& table) {
  registerPlans(table);
  registerMaintenance(table);
}

}  // namespace kwintar::seam

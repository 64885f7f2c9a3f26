// Commands of purchase funding: plans, linked deposits, backfilling, splits, moves and the
// available cash that the purchase forms show.
#include <optional>
#include <string>
#include <vector>

#include "db/funding.h"
#include "db/transaction_rows.h"
#include "domain/calendar.h"
#include "domain/funding.h"
#include "domain/json_text.h"
#include "funding/funding.h"
#include "seam/command_table.h"
#include "seam/funding_json.h"
#include "seam/money_json.h"

namespace kwintar::seam {

namespace {

using domain::Decimal;

// Missing and null both mean no value. what opens the error text, so a wrong kind reads like:
// Purchase field "notes" must be a text or null.
std::optional<std::string> nullableText(const Json& row, const char* key, const std::string& what) {
  const auto it = row.find(key);
  if (it == row.end() || it->is_null()) return std::nullopt;
  if (!it->is_string()) throw invalidArgument(what + " \"" + key + "\" must be a text or null");
  return it->get<std::string>();
}

// Unlike nullableText, this refuses a missing key and null as well as other kinds; an empty text
// passes. It returns a reference into row, so row must outlive its use; the callers here copy the
// text at once.
const std::string& textMember(const Json& row, const char* key, const std::string& what) {
  const auto it = row.find(key);
  if (it == row.end() || !it->is_string()) {
    throw invalidArgument(what + " \"" + key + "\" must be a text");
  }
  return it->get_ref<const std::string&>();
}

// A REAL column's value as the table will hold it: the double of the exact decimal given.
std::optional<double> realMember(const Json& row, const char* key, const std::string& what,
                                 bool required) {
  // Missing and null are treated alike: an error when the value is required, otherwise nullopt,
  // which lets the caller pick the default. Given values pass through decimalValue, so 1.5 and
  // "1.5" end as the same double.
  const auto it = row.find(key);
  if (it == row.end() || it->is_null()) {
    if (required) throw invalidArgument(what + " \"" + key + "\" is missing");
    return std::nullopt;
  }
  return decimalValue(*it, what + " \"" + key + "\"").toDouble();
}

// A BUY row from the page: every value checked; REAL columns may come as numbers or text.
funding::Purchase purchaseArg(CommandContext& ctx, const Json& args, std::int64_t now) {
  // Fills a row field by field and throws at the first bad one. It does not open the database; the
  // context serves just to draw an id. Both plan commands use it, so they accept the same
  // purchases.
  const Json& value = requireArg(args, "purchase");
  const std::string what = "Purchase field";
  if (!value.is_object()) throw invalidArgument("Argument \"purchase\" must be an object");
  // The type may be left out, since the row is set to BUY below in any case. When the key is there
  // it must be exactly "BUY": "SELL", "buy" and null are refused.
  if (const auto type = value.find("type");
      type != value.end() && !(type->is_string() && type->get<std::string>() == "BUY")) {
    throw invalidArgument("Argument \"purchase\" must be a BUY");
  }
  db::TransactionRow row;
  // Without an id the purchase gets a new one in each call, so planning first and applying later
  // gives two different ids unless the page sends its own. A key that is present must hold a text,
  // so null does not ask for a new id.
  row.id = value.contains("id") ? textMember(value, "id", what) : ctx.ids().next();
  if (row.id.empty()) throw invalidArgument("Purchase field \"id\" must not be empty");
  row.assetId = textMember(value, "assetId", what);
  row.accountId = textMember(value, "accountId", what);
  row.type = "BUY";
  const auto date = value.find("date");
  // A missing date, a value that is no whole number and one outside the accepted range all end in
  // the same error.
  const auto ms = date == value.end() ? std::nullopt : domain::wholeNumber(*date);
  if (!ms || !domain::isEpochMs(*ms)) {
    throw invalidArgument("Purchase field \"date\" must be whole epoch milliseconds");
  }
  row.date = *ms;
  // Dereferencing relies on the last argument being true: realMember then throws for a missing
  // value instead of returning nullopt.
  row.quantity = *realMember(value, "quantity", what, true);
  row.price = *realMember(value, "price", what, true);
  // An omitted or null rate counts as 1 and an omitted or null fee as 0, so a purchase without
  // either is taken at its price with no conversion.
  row.fxRate = realMember(value, "fxRate", what, false).value_or(1.0);
  row.fee = realMember(value, "fee", what, false).value_or(0.0);
  row.currency = currencyValue(requireArg(value, "currency"), "Purchase field \"currency\"");
  row.subPortfolioId = nullableText(value, "subPortfolioId", what);
  row.notes = nullableText(value, "notes", what);
  const auto created = value.find("createdAt");
  // A whole number sent by the page is kept, so rewriting a stored purchase can preserve its
  // creation time; when there is none, now is used. The update time below is now in both cases.
  const std::optional<std::int64_t> createdAt =
      created == value.end() ? std::nullopt : domain::wholeNumber(*created);
  row.createdAt = createdAt.value_or(now);
  row.updatedAt = now;
  return funding::purchaseOf(std::move(row));
}

// The asset a purchase names when it is not stored yet: {id, type, managementMode?,
// subPortfolioId?}; none when the argument is absent.
std::optional<domain::ScopeAsset> givenAssetArg(const Json& args) {
  // An absent argument and null both mean that the page describes no asset; any other value must
  // be a complete object.
  const auto it = args.find("asset");
  if (it == args.end() || it->is_null()) return std::nullopt;
  if (!it->is_object()) throw invalidArgument("Argument \"asset\" must be an object");
  const std::string what = "Asset field";
  // Braces evaluate their elements from left to right, so with several bad fields the error names
  // the first in this order: id, type, managementMode, subPortfolioId. Without a managementMode
  // key the asset counts as "GLOBAL", but a null there is refused.
  return domain::ScopeAsset{textMember(*it, "id", what), textMember(*it, "type", what),
                            it->contains("managementMode") ? textMember(*it, "managementMode", what)
                                                           : std::string("GLOBAL"),
                            nullableText(*it, "subPortfolioId", what)};
}

// One item of another kind refuses the whole list. Order and duplicates are kept as sent, and an
// empty array gives an empty list rather than an error.
std::vector<std::string> idsArg(const Json& args, const char* key) {
  std::vector<std::string> ids;
  for (const Json& id : arrayArg(args, key)) {
    if (!id.is_string())
      throw invalidArgument(std::string("Argument \"") + key + "\" must hold texts");
    ids.push_back(id.get<std::string>());
  }
  return ids;
}

void registerPlans(CommandTable& table) {
  // {purchase, choice, asset?, now} -> the plan; nothing is written.
  table.add("funding.plan", Access::Read, [](CommandContext& ctx, const Json& args) -> Json {
    // Reads the same arguments in the same order as funding.planAndApply, so both refuse the same
    // input with the same error. Being a read, it leaves the rows that the database keeps for
    // later reads in place.
    const std::int64_t now = epochMsArg(args, "now");
    const funding::Purchase purchase = purchaseArg(ctx, args, now);
    const std::optional<domain::ScopeAsset> asset = givenAssetArg(args);
    const domain::FundingChoice choice = fundingChoiceValue(requireArg(args, "choice"));
    return fundingPlanJson(
        funding::planFunding(ctx.database(), ctx.ids(), purchase, asset, choice, now));
  });

  // {purchase, choice, asset?, now} -> the plan; a ready plan replaces the purchase and its
  // linked deposits in one transaction, a shortfall writes nothing.
  table.add(
      "funding.planAndApply", Access::Write, [](CommandContext& ctx, const Json& args) -> Json {
        const std::int64_t now = epochMsArg(args, "now");
        const funding::Purchase purchase = purchaseArg(ctx, args, now);
        const std::optional<domain::ScopeAsset> asset = givenAssetArg(args);
        const domain::FundingChoice choice = fundingChoiceValue(requireArg(args, "choice"));
        return fundingPlanJson(
            funding::planAndApplyFunding(ctx.database(), ctx.ids(), purchase, asset, choice, now));
      });

  // {accountId, date, excludedId?} -> the account's cash at the end of the UTC day of `date`.
  table.add("funding.availableCash", Access::Read,
            [](CommandContext& ctx, const Json& args) -> Json {
              const std::string& accountId = stringArg(args, "accountId");
              const std::int64_t date = epochMsArg(args, "date");
              std::optional<std::string> excluded;
              // contains has to come first: args is const, and operator[] on a const Json must not
              // be given a missing key. Null means the same as leaving the argument out, while
              // another kind that is not a text is refused by stringArg.
              if (args.contains("excludedId") && !args["excludedId"].is_null()) {
                excluded = stringArg(args, "excludedId");
              }
              return moneyJson(funding::availableCash(ctx.database(), accountId, date, excluded));
            });

  // {purchaseId} -> "EXTERNAL" or "ACCOUNT_CASH" for the stored purchase.
  table.add("funding.detectMode", Access::Read, [](CommandContext& ctx, const Json& args) -> Json {
    return std::string(domain::fundingModeName(
        funding::detectFundingMode(ctx.database(), stringArg(args, "purchaseId"))));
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
    // The account, ids and time are all checked before the database is asked for, so a bad
    // argument creates no deposits.
    const std::string& accountId = stringArg(args, "accountId");
    const std::vector<std::string> ids = idsArg(args, "purchaseIds");
    const std::int64_t now = epochMsArg(args, "now");
    return Json{
        {"created", funding::backfillFunding(ctx.database(), ctx.ids(), accountId, ids, now)}};
  });

  // {purchaseIds}: deletes the deposits linked to them.
  table.add("funding.deleteDeposits", Access::Write,
            [](CommandContext& ctx, const Json& args) -> Json {
              funding::deleteDeposits(ctx.database(), idsArg(args, "purchaseIds"));
              return nullptr;
            });

  // {purchaseId}: deletes the purchase and its linked deposits.
  table.add("funding.deleteBuy", Access::Write, [](CommandContext& ctx, const Json& args) -> Json {
    funding::deleteBuy(ctx.database(), stringArg(args, "purchaseId"));
    return nullptr;
  });

  // {purchaseId, replacements: [{id, quantity, subPortfolioId?}], now}: shares the purchase's
  // linked deposits among the purchases that replace it, by quantity.
  table.add("funding.split", Access::Write, [](CommandContext& ctx, const Json& args) -> Json {
    const std::string id = stringArg(args, "purchaseId");
    const std::int64_t now = epochMsArg(args, "now");
    // The whole list is read and checked before splitFunding runs, so a bad third item stops the
    // command before the first two have changed anything.
    std::vector<funding::Replacement> replacements;
    for (const Json& item : arrayArg(args, "replacements")) {
      if (!item.is_object()) throw invalidArgument("Argument \"replacements\" must hold objects");
      const std::string what = "Replacement field";
      replacements.push_back(funding::Replacement{
          textMember(item, "id", what),
          decimalValue(requireArg(item, "quantity"), what + " \"quantity\""),
          nullableText(item, "subPortfolioId", what),
          item.contains("assetId") ? textMember(item, "assetId", what) : std::string()});
    }
    funding::splitFunding(ctx.database(), ctx.ids(), id, replacements, now);
    return nullptr;
  });

  // {purchaseIds, subPortfolioId, now}: moves the linked deposits with their purchases.
  table.add("funding.moveDeposits", Access::Write,
            [](CommandContext& ctx, const Json& args) -> Json {
              const std::vector<std::string> ids = idsArg(args, "purchaseIds");
              // The key must be present, although its value may be null: null moves the deposits
              // out of any sub-portfolio. A forgotten argument is therefore an error and is not
              // mistaken for that request, unlike the optional fields that nullableText reads.
              const Json& sub = requireArg(args, "subPortfolioId");
              if (!sub.is_null() && !sub.is_string()) {
                throw invalidArgument("Argument \"subPortfolioId\" must be a text or null");
              }
              const std::optional<std::string> subPortfolioId =
                  sub.is_null() ? std::nullopt : std::optional<std::string>(sub.get<std::string>());
              const std::int64_t now = epochMsArg(args, "now");
              funding::moveDeposits(ctx.database(), ids, subPortfolioId, now);
              return nullptr;
            });
}

}  // namespace

// Turns {funding, topUp} into the typed choice. Funding has no default, because it decides where
// the money comes from; topUp may be left out.
domain::FundingChoice fundingChoiceValue(const Json& value) {
  if (!value.is_object()) throw invalidArgument("Argument \"choice\" must be {funding, topUp}");
  domain::FundingChoice choice;
  const auto funding = value.find("funding");
  // The kind is tested before get, which would throw a JSON type error for a number and hide the
  // clearer message below. The names are matched exactly, so "external" is refused.
  if (funding != value.end() && funding->is_string() && funding->get<std::string>() == "EXTERNAL") {
    choice.funding = domain::FundingMode::kExternal;
  } else if (funding != value.end() && funding->is_string() &&
             funding->get<std::string>() == "ACCOUNT_CASH") {
    choice.funding = domain::FundingMode::kAccountCash;
  } else {
    throw invalidArgument("Argument \"choice\" needs funding \"EXTERNAL\" or \"ACCOUNT_CASH\"");
  }
  // Missing and null pass here and count as false below; 1 and "true" are refused rather than
  // converted.
  const auto topUp = value.find("topUp");
  if (topUp != value.end() && !topUp->is_null() && !topUp->is_boolean()) {
    throw invalidArgument("Argument \"choice\" topUp must be true or false");
  }
  choice.topUp = topUp != value.end() && topUp->is_boolean() && topUp->get<bool>();
  return choice;
}

// The page tells the two shapes apart by status. A shortfall carries just the two amounts, since
// there is no purchase to show; a ready plan has the deposit key in any case, null when the plan
// adds no deposit.
Json fundingPlanJson(const funding::Plan& plan) {
  if (!plan.ready) {
    return Json{{"status", "shortfall"},
                {"available", moneyJson(plan.available)},
                {"shortfall", moneyJson(plan.shortfall)}};
  }
  return Json{{"status", "ready"},
              {"buy", db::transactionRowJson(plan.buy)},
              {"deposit", plan.deposit ? db::transactionRowJson(*plan.deposit) : Json(nullptr)}};
}

// Registration adds to the table and runs nothing. A name used in both groups, or already taken by
// another area, makes add throw std::logic_error.
void registerFundingCommands(CommandTable& table) {
  registerPlans(table);
  registerMaintenance(table);
}

}  // namespace kwintar::seam

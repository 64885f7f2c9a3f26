// Commands of the cash area: deposits and withdrawals, the cash ledger and its balance check.
#include <optional>
#include <string>
#include <vector>

#include "cash/cash_ledger.h"
#include "cash/cash_movement.h"
#include "db/cash_rows.h"
#include "db/report_rows.h"
#include "seam/command_table.h"
#include "seam/money_json.h"

namespace kwintar::seam {

namespace {

// Keeps "no text" and "empty text" apart: nullopt gives null, while "" stays "".
Json optionalTextJson(const std::optional<std::string>& text) {
  return text ? Json(*text) : Json(nullptr);
}

// A missing key and an explicit null both give nullopt. Any other non-text value throws instead of
// passing as absent, so a number sent by mistake is reported; "" comes back as a present, empty
// text.
std::optional<std::string> optionalTextArg(const Json& args, const char* key) {
  const auto it = args.find(key);
  if (it == args.end() || it->is_null()) return std::nullopt;
  if (!it->is_string()) {
    throw invalidArgument(std::string("Argument \"") + key + "\" must be a text or null");
  }
  return it->get<std::string>();
}

// Returns a reference into args, so the result must not outlive the command's arguments. A present
// null fails the object test and throws.
const Json& objectArg(const Json& args, const char* key) {
  const Json& value = requireArg(args, key);
  if (!value.is_object())
    throw invalidArgument(std::string("Argument \"") + key + "\" must be an object");
  return value;
}

// Bridges optional decimals to optionalTextJson: an absent fee ends as null, while a fee of zero
// stays a text.
std::optional<std::string> decimalText(const std::optional<domain::Decimal>& value) {
  if (!value) return std::nullopt;
  return value->toString();
}

// Needs row.tx and row.account to be set, since both are dereferenced without a test. The record
// carries two fees: the one inside "tx" is the transaction's own decimal as text, the outer one is
// the ledger row's fee as a money record, and each can be null separately. "delta" keeps its sign
// while "cashAmount" drops it, so a delta of -150 gives a cashAmount of 150.
Json ledgerRowJson(const cash::CashLedgerRow& row) {
  // The transaction comes in two layers: the domain fields sit in this inner row, while notes,
  // fundedTxId and createdAt are read from the record around it.
  const domain::TransactionRow& t = row.tx->row;
  return Json{{"tx",
               {{"id", t.id},
                {"assetId", t.assetId},
                {"accountId", t.accountId},
                {"type", t.type},
                {"date", t.date},
                {"quantity", t.quantity.toString()},
                {"price", t.price.toString()},
                {"currency", t.currency},
                {"fxRate", optionalTextJson(decimalText(t.fxRate))},
                {"fee", optionalTextJson(decimalText(t.fee))},
                {"notes", optionalTextJson(row.tx->notes)},
                {"subPortfolioId", optionalTextJson(t.subPortfolioId)},
                {"fundedTxId", optionalTextJson(row.tx->fundedTxId)},
                {"createdAt", row.tx->createdAt},
                // What the cash form shows when editing: the size of the cash effect.
                {"cashAmount", row.delta.getAmount().abs().toString()}}},
              {"account",
               {{"id", row.account->id},
                {"name", row.account->name},
                {"type", row.account->type},
                {"currency", row.account->currency}}},
              {"kind", row.kind},
              {"delta", moneyJson(row.delta)},
              {"balanceAfter", moneyJson(row.balanceAfter)},
              {"assetName", optionalTextJson(row.assetName)},
              {"fee", row.fee ? moneyJson(*row.fee) : Json(nullptr)},
              {"editable", row.editable},
              {"deletable", row.deletable}};
}

}  // namespace

// The handlers capture nothing and reach the database and the id source through the context they
// are given, so one table can serve calls with different contexts. Argument readers throw on bad
// input, which ends a handler before its later steps run.
void registerCashCommands(CommandTable& table) {
  // {movement: {type, accountId, amount, date, subPortfolioId, notes}, now} -> {id, amount,
  // currency}: books a DEPOSIT or WITHDRAWAL; amount comes back with two decimals.
  table.add("cash.insert", Access::Write, [](CommandContext& ctx, const Json& args) -> Json {
    const Json& movement = objectArg(args, "movement");
    const std::int64_t now = epochMsArg(args, "now");
    // The type travels beside the checked values because CashMovementValues is also what
    // cash.update passes on, and that command hands over no type.
    const std::string& type = stringArg(movement, "type");
    // Runs before the database is asked for, so an exception raised here leaves nothing written.
    const cash::CashMovementValues values = cash::validateCashMovement(movement);
    const cash::InsertedMovement inserted =
        cash::insertCashMovement(ctx.database(), type, values, now, ctx.ids());
    return Json{{"id", inserted.id}, {"amount", inserted.amount}, {"currency", inserted.currency}};
  });

  // {id, values: {accountId, amount, date, subPortfolioId, notes}, now} -> null.
  table.add("cash.update", Access::Write, [](CommandContext& ctx, const Json& args) -> Json {
    const std::string& id = stringArg(args, "id");
    const cash::CashMovementValues values = cash::validateCashMovement(objectArg(args, "values"));
    // The time is read as an argument of this call, so a missing or out-of-range "now" throws
    // before the update itself begins.
    cash::updateCashMovement(ctx.database(), id, values, epochMsArg(args, "now"));
    return nullptr;
  });

  // {id} -> null.
  table.add("cash.delete", Access::Write, [](CommandContext& ctx, const Json& args) -> Json {
    cash::deleteCashMovement(ctx.database(), stringArg(args, "id"));
    return nullptr;
  });

  // {accountId|null} -> {rows}: the ledger, newest first.
  table.add("cash.ledger", Access::Read, [](CommandContext& ctx, const Json& args) -> Json {
    const std::optional<std::string> accountId = optionalTextArg(args, "accountId");
    db::Database& database = ctx.database();
    const std::vector<domain::AccountRow> accounts = db::readAccountsInStoredOrder(database);
    const std::vector<db::AssetRecord> assets = db::readAssetRecords(database);
    const std::vector<db::CashTransaction> transactions = db::readCashTransactions(database);
    Json rows = Json::array();
    // The three lists are named locals so that they stay alive through the loop, where
    // ledgerRowJson still follows each row to its transaction and account.
    for (const cash::CashLedgerRow& row :
         cash::buildCashLedgerRows(accounts, assets, transactions, accountId)) {
      rows.push_back(ledgerRowJson(row));
    }
    return Json{{"rows", std::move(rows)}};
  });

  // {change: {kind: "delete", txId} | {kind: "edit", txId, next: {accountId, amount, date, ...}}}
  // -> {amount, date, accountId, accountName} of the lowest negative end-of-day balance the
  // change leaves, or null.
  table.add("cash.checkNegative", Access::Read, [](CommandContext& ctx, const Json& args) -> Json {
    const Json& change = objectArg(args, "change");
    const std::string& kind = stringArg(change, "kind");
    // A delete sets only txId and remove; an edit sets txId and the new account, date and amount,
    // and leaves remove at its default.
    cash::ProposedChange proposed;
    proposed.txId = stringArg(change, "txId");
    if (kind == "delete") {
      proposed.remove = true;
    } else if (kind == "edit") {
      // The same check as in cash.update, so values it rejects there are rejected in this preview
      // too.
      const cash::CashMovementValues next = cash::validateCashMovement(objectArg(change, "next"));
      proposed.accountId = next.accountId;
      proposed.dateMs = next.dateMs;
      proposed.amount = next.amount;
    } else {
      // The match is exact: "Delete" or an empty kind ends here, before any table is read.
      throw invalidArgument("Field \"kind\" must be \"edit\" or \"delete\"");
    }
    db::Database& database = ctx.database();
    // Kept in a local because it is used twice: by the balance check and by the name lookup below.
    const std::vector<domain::AccountRow> accounts = db::readAccountsInStoredOrder(database);
    // The assets and transactions are temporaries that die at the end of this statement; only the
    // returned balance is used afterwards.
    const std::optional<cash::NegativeBalance> lowest = cash::checkNegative(
        accounts, db::readAssetRecords(database), db::readCashTransactions(database), proposed);
    // Must come before the lookup, which dereferences lowest. No negative balance is a normal
    // answer, sent as null.
    if (!lowest) return nullptr;
    // Stays empty if no account has the id, so "accountName" is then "" and not null.
    std::string accountName;
    for (const domain::AccountRow& account : accounts) {
      if (account.id == lowest->accountId) accountName = account.name;
    }
    return Json{{"amount", moneyJson(lowest->amount)},
                {"date", lowest->date},
                {"accountId", lowest->accountId},
                {"accountName", accountName}};
  });
}

}  // namespace kwintar::seam

// Commands of the accounts area: accounts, sub-portfolios, yearly limits and account cash.
#include <optional>
#include <string>
#include <vector>

#include "db/accounts.h"
#include "db/dates.h"
#include "db/rebalancing_availability.h"
#include "db/retirement_limits.h"
#include "db/sub_portfolios.h"
#include "db/transactions.h"
#include "domain/accounts.h"
#include "domain/scope.h"
#include "seam/command_table.h"
#include "seam/money_json.h"

namespace kwintar::seam {

namespace {

using domain::FormSchema;
using domain::FormValidation;

// Registers the commands that read and change accounts, sub-portfolios, yearly limits and account
// cash. A handler reads and checks its arguments, hands form values to the domain validators, and
// only then opens a write transaction for its database calls. The validate commands run the same
// validators as create and update but return the outcome as a normal reply, where the writing
// commands throw it as an error. Time and the current date come from the arguments, not from a
// clock here. The single entry point at the end adds the four groups to the table.
CoreError validationError(const FormValidation& validation) {
  return CoreError("ValidationError", validation.error,
                   Json{{"fieldErrors", validation.fieldErrors}});
}

// For requests that are well formed but that the stored data forbids. The message is for the user;
// the detail carries a "reason" that the caller can branch on without reading the text.
CoreError refusal(const std::string& message, Json detail) {
  return CoreError("RefusedError", message, std::move(detail));
}

// A missing key gives a shared null, which is static so that the returned reference stays valid.
// The type of a present value is not checked here, so callers pass it to a validator or test it
// themselves. The result otherwise refers into args and must not outlive it.
const Json& objectArg(const Json& args, const char* key) {
  static const Json kMissing;
  const auto it = args.find(key);
  return it == args.end() ? kMissing : *it;
}

// The limits argument: absent or null means none.
Json limitsArg(const Json& args) {
  const auto it = args.find("limits");
  return it == args.end() ? Json(nullptr) : *it;
}

// The text or null under `key`, which must be present.
Json nullableIdArg(const Json& args, const char* key) {
  const auto it = args.find(key);
  // A missing key is an error and not the same as null, so a caller that forgets the argument
  // cannot clear the stored value by accident.
  if (it == args.end() || !(it->is_string() || it->is_null())) {
    throw invalidArgument(std::string("Argument \"") + key + "\" must be a text or null");
  }
  return *it;
}

// Takes the year from the caller's "today". The date is parsed first, so a malformed one ends as
// an argument error before the year is worked out.
int limitYear(const Json& args) {
  const std::string& today = stringArg(args, "today");
  if (!db::parseIsoDate(today)) throw invalidArgument("Argument \"today\" must be a date");
  return domain::currentLimitYear(today);
}

void upsertLimits(db::Database& database, const FormValidation& validation, const Json& args,
                  std::int64_t now) {
  // The "today" argument is read only past this point, so a form without limits may leave it out.
  if (validation.limits.empty()) return;
  const int year = limitYear(args);
  // All limits of one form are stored under the same year and the same instant.
  for (const domain::ValidatedLimit& limit : validation.limits) {
    db::upsertRetirementLimit(database, limit.kind, limit.amount, year, now);
  }
}

// The account columns of validated values; ikzeBusiness is stored as 1 or 0.
Json accountColumns(const Json& data) {
  // Starts as an object because a default Json is null, and the update command merges this result
  // into its changes even when there are no columns.
  Json columns = Json::object();
  for (const auto& item : data.items()) {
    if (item.key() == "ikzeBusiness") {
      // Reads the value as a boolean, so this must be given validated data; another type would
      // throw here.
      columns["ikzeBusiness"] = item.value().get<bool>() ? 1 : 0;
    } else {
      columns[item.key()] = item.value();
    }
  }
  return columns;
}

// The common reply of the validate commands. A failed validation is an ordinary result with "ok"
// false, and "error" is null when the form passes, whatever text the validation holds.
Json validationJson(const FormValidation& validation) {
  Json limits = Json::array();
  for (const domain::ValidatedLimit& limit : validation.limits) {
    limits.push_back(Json{{"kind", limit.kind}, {"amount", limit.amount}});
  }
  return Json{{"ok", validation.ok},
              {"error", validation.ok ? Json(nullptr) : Json(validation.error)},
              {"fieldErrors", validation.fieldErrors},
              {"data", validation.data},
              {"limits", std::move(limits)}};
}

// The stored yearly limits the page shows the form with (rows {kind, amount, year}); rows that
// are not usable limits are skipped, as when they are read from the database.
std::vector<domain::RetirementLimit> storedLimitsArg(const Json& args) {
  const Json& rows = arrayArg(args, "stored");
  // The same conversion serves limits.read, so the rows the page sends back are filtered by the
  // same rule as those read from the database.
  return domain::retirementLimitsFromRows(std::vector<Json>(rows.begin(), rows.end()));
}

// The strict counterpart of objectArg: the key must be present and hold an object.
const Json& formObjectArg(const Json& args, const char* key) {
  const Json& value = requireArg(args, key);
  if (!value.is_object()) {
    throw invalidArgument(std::string("Argument \"") + key + "\" must be an object");
  }
  return value;
}

// The limit inputs of the account form for a type, with the stored amounts they show.
Json limitFieldsJson(std::string_view type, const std::vector<domain::RetirementLimit>& stored,
                     int year) {
  Json fields = Json::array();
  // The domain decides which inputs a type has. "current" is null when there is no amount to show,
  // and "other" brings its own year, since it need not be the year at the top of the reply.
  for (const domain::LimitField& input : domain::limitFieldsOf(type, stored, year)) {
    fields.push_back(
        Json{{"kind", input.kind},
             {"current", input.current ? Json(*input.current) : Json(nullptr)},
             {"other", input.other ? Json{{"year", input.other->year},
                                          {"amount", input.other->amount.toPlainString()}}
                                   : Json(nullptr)}});
  }
  return Json{{"year", year}, {"fields", std::move(fields)}};
}

// Used only by the validate commands. The create and update commands fix their own schema, so a
// caller cannot have a new account checked by the looser choice of argument.
FormSchema schemaArg(const Json& args) {
  const std::string& schema = stringArg(args, "schema");
  if (schema == "full") return FormSchema::Full;
  if (schema == "update") return FormSchema::Update;
  throw invalidArgument("Argument \"schema\" must be \"full\" or \"update\"");
}

void registerAccounts(CommandTable& table) {
  table.add("accounts.list", Access::Read, [](CommandContext& ctx, const Json&) -> Json {
    return db::listAccounts(ctx.database());
  });

  // Needs no database: it runs the validator that create and update use, so the page sees the same
  // field errors before it saves.
  table.add("accounts.validate", Access::Read, [](CommandContext&, const Json& args) -> Json {
    return validationJson(
        domain::validateAccountForm(schemaArg(args), objectArg(args, "values"), limitsArg(args)));
  });

  // The stored limits come from the arguments, not from the database, so the fields match the rows
  // the page already holds.
  table.add("accounts.limitFields", Access::Read, [](CommandContext&, const Json& args) -> Json {
    return limitFieldsJson(stringArg(args, "type"), storedLimitsArg(args), limitYear(args));
  });

  // What the account form sends to accounts.create or accounts.update.
  table.add("accounts.formSubmission", Access::Read, [](CommandContext&, const Json& args) -> Json {
    const Json& form = formObjectArg(args, "form");
    const Json& typed = objectArg(form, "limits");
    // A form without limits or with null ones is accepted; anything else that is not an object is
    // rejected before it reaches the domain.
    if (!(typed.is_null() || typed.is_object())) {
      throw invalidArgument("Field \"limits\" must be an object");
    }
    const auto type = form.find("type");
    // A missing type or one that is not text becomes an empty string and is not an error, so a
    // half-filled form can still be turned into a submission.
    const std::string typeText =
        type != form.end() && type->is_string() ? type->get<std::string>() : "";
    Json limits = Json::array();
    for (const domain::TypedLimit& limit :
         domain::limitsToSend(typeText, typed, storedLimitsArg(args), limitYear(args))) {
      limits.push_back(Json{{"kind", limit.kind}, {"amount", limit.amount}});
    }
    return Json{{"values", domain::accountValuesToSend(form)}, {"limits", std::move(limits)}};
  });

  table.add("accounts.create", Access::Write, [](CommandContext& ctx, const Json& args) -> Json {
    const FormValidation validation =
        domain::validateAccountForm(FormSchema::Full, objectArg(args, "values"), limitsArg(args));
    if (!validation.ok) throw validationError(validation);
    const std::int64_t now = epochMsArg(args, "now");
    // Called only for its checks; the year is worked out again in upsertLimits. A bad "today" thus
    // fails before an id is taken and before the transaction opens.
    if (!validation.limits.empty()) limitYear(args);
    db::Database& database = ctx.database();
    const std::string id = ctx.ids().next();
    Json row = accountColumns(validation.data);
    row["id"] = id;
    // Fills the columns the validated data may leave out, so the inserted row names them all.
    // Values that are present are kept.
    if (!row.contains("subPortfolioId")) row["subPortfolioId"] = nullptr;
    if (!row.contains("ikzeBusiness")) row["ikzeBusiness"] = 0;
    if (!row.contains("okiLimit")) row["okiLimit"] = nullptr;
    row["createdAt"] = now;
    row["updatedAt"] = now;
    // The account and its limits share one transaction, so a failure while storing a limit does
    // not leave a new account without it.
    db::inWriteTransaction(database, [&] {
      db::insertAccount(database, row, db::RowDefaults{now, ctx.ids()});
      upsertLimits(database, validation, args, now);
    });
    return Json{{"id", id}, {"data", validation.data}};
  });

  table.add("accounts.update", Access::Write, [](CommandContext& ctx, const Json& args) -> Json {
    const std::string& id = stringArg(args, "id");
    const FormValidation validation =
        domain::validateAccountForm(FormSchema::Update, objectArg(args, "values"), limitsArg(args));
    if (!validation.ok) throw validationError(validation);
    const std::int64_t now = epochMsArg(args, "now");
    // As in create, this checks "today" before anything is written.
    if (!validation.limits.empty()) limitYear(args);
    Json changes = Json{{"updatedAt", now}};
    // Only the columns found in the validated data are added to updatedAt, so a field the form did
    // not send is not among the changes.
    changes.update(accountColumns(validation.data));
    db::Database& database = ctx.database();
    // Column changes and limits are written together, so the form is saved as a whole or not at
    // all.
    db::inWriteTransaction(database, [&] {
      db::updateAccount(database, id, changes);
      upsertLimits(database, validation, args, now);
    });
    return Json{{"id", id}};
  });

  table.add("accounts.updateSubPortfolio", Access::Write,
            [](CommandContext& ctx, const Json& args) -> Json {
              const std::string& id = stringArg(args, "id");
              // Null is a valid value here and takes the account out of its sub-portfolio.
              const Json subPortfolioId = nullableIdArg(args, "subPortfolioId");
              const std::int64_t now = epochMsArg(args, "now");
              db::Database& database = ctx.database();
              db::inWriteTransaction(database, [&] {
                db::updateAccount(database, id,
                                  Json{{"subPortfolioId", subPortfolioId}, {"updatedAt", now}});
              });
              return Json{{"id", id}};
            });

  table.add("accounts.delete", Access::Write, [](CommandContext& ctx, const Json& args) -> Json {
    const std::string& id = stringArg(args, "id");
    db::Database& database = ctx.database();
    // The checks and the deletes run in the same transaction, so no transaction can be added to
    // the account between the count and the delete.
    return db::inWriteTransaction(database, [&]() -> Json {
      const std::optional<Json> account = db::findAccount(database, id);
      // An account that does not exist, or whose name is not text, gets an empty name here, so the
      // comparison below stays well defined.
      const std::string name =
          account && (*account)["name"].is_string() ? (*account)["name"].get<std::string>() : "";
      // The general account is recognised by its name alone and is refused before its transactions
      // are counted, so it gives this reason even when it has some.
      if (account && name == domain::kGeneralAccountName) {
        throw refusal(std::string(domain::kGeneralAccountDeleteRefusal),
                      Json{{"reason", "generalAccount"}});
      }
      const std::int64_t count = db::countTransactionsOfAccount(database, id);
      // The count blocks only when the account exists. For an unknown id the deletes still run and
      // the reply says "deleted" false, which makes a repeated delete harmless to the caller.
      if (account && count > 0) {
        throw refusal(domain::accountHasTransactionsMessage(name),
                      Json{{"reason", "hasTransactions"}, {"transactions", count}});
      }
      // Availability rows go together with the account, so none stay behind under its id.
      db::deleteAccountAvailability(database, id);
      db::deleteAccount(database, id);
      return Json{{"deleted", account.has_value()}};
    });
  });

  table.add("accounts.clearAll", Access::Write, [](CommandContext& ctx, const Json&) -> Json {
    db::Database& database = ctx.database();
    db::inWriteTransaction(database, [&] {
      // All or nothing: a single transaction on one existing account refuses the whole request,
      // and the accounts without transactions stay too. The throw comes before the first delete.
      const std::int64_t count = db::countTransactionsOnExistingAccounts(database);
      if (count > 0) {
        throw refusal(std::string(domain::kAccountsHaveTransactionsRefusal),
                      Json{{"reason", "hasTransactions"}, {"transactions", count}});
      }
      db::deleteAllAvailability(database);
      db::deleteAllAccounts(database);
    });
    return nullptr;
  });
}

// Follows the same pattern as the accounts, but with no limits and no column conversion: the
// validated data is already the row.
void registerSubPortfolios(CommandTable& table) {
  table.add("subPortfolios.list", Access::Read, [](CommandContext& ctx, const Json&) -> Json {
    return db::listSubPortfolios(ctx.database());
  });

  table.add("subPortfolios.validate", Access::Read, [](CommandContext&, const Json& args) -> Json {
    return validationJson(
        domain::validateSubPortfolioForm(schemaArg(args), objectArg(args, "values")));
  });

  table.add("subPortfolios.create", Access::Write,
            [](CommandContext& ctx, const Json& args) -> Json {
              const FormValidation validation =
                  domain::validateSubPortfolioForm(FormSchema::Full, objectArg(args, "values"));
              if (!validation.ok) throw validationError(validation);
              const std::int64_t now = epochMsArg(args, "now");
              const std::string id = ctx.ids().next();
              Json row = validation.data;
              // The id and both instants are set after the validated data is copied, so they
              // replace anything of the same name in it.
              row["id"] = id;
              row["createdAt"] = now;
              row["updatedAt"] = now;
              db::Database& database = ctx.database();
              db::inWriteTransaction(database, [&] {
                db::insertSubPortfolio(database, row, db::RowDefaults{now, ctx.ids()});
              });
              return Json{{"id", id}};
            });

  table.add(
      "subPortfolios.update", Access::Write, [](CommandContext& ctx, const Json& args) -> Json {
        const std::string& id = stringArg(args, "id");
        const FormValidation validation =
            domain::validateSubPortfolioForm(FormSchema::Update, objectArg(args, "values"));
        if (!validation.ok) throw validationError(validation);
        // The instant is read here, outside the transaction, so a bad "now" fails before the write
        // starts.
        Json changes = Json{{"updatedAt", epochMsArg(args, "now")}};
        changes.update(validation.data);
        db::Database& database = ctx.database();
        db::inWriteTransaction(database, [&] { db::updateSubPortfolio(database, id, changes); });
        return Json{{"id", id}};
      });

  table.add("subPortfolios.delete", Access::Write,
            [](CommandContext& ctx, const Json& args) -> Json {
              const std::string& id = stringArg(args, "id");
              db::Database& database = ctx.database();
              // No check for accounts is made here, unlike in accounts.delete, which refuses while
              // there are transactions.
              db::inWriteTransaction(database, [&] { db::deleteSubPortfolio(database, id); });
              return Json{{"id", id}};
            });

  table.add("subPortfolios.clearAll", Access::Write, [](CommandContext& ctx, const Json&) -> Json {
    db::Database& database = ctx.database();
    db::inWriteTransaction(database, [&] { db::deleteAllSubPortfolios(database); });
    return nullptr;
  });
}

// Reads and writes limits on their own, apart from the account form.
void registerLimits(CommandTable& table) {
  table.add("limits.read", Access::Read, [](CommandContext& ctx, const Json&) -> Json {
    Json limits = Json::array();
    // Stored rows pass through the domain conversion, so those that are not usable limits do not
    // appear in the reply.
    for (const domain::RetirementLimit& limit :
         domain::retirementLimitsFromRows(db::readRetirementLimitRows(ctx.database()))) {
      limits.push_back(
          Json{{"kind", limit.kind}, {"amount", limit.amount.toString()}, {"year", limit.year}});
    }
    return limits;
  });

  table.add("limits.upsert", Access::Write, [](CommandContext& ctx, const Json& args) -> Json {
    const std::string& kind = stringArg(args, "kind");
    // Checked before the amount, because the kind then serves as the field name in the amount's
    // error.
    if (!domain::isRetirementLimitKind(kind)) {
      throw CoreError("ValidationError", "Nieznany rodzaj limitu",
                      Json{{"fieldErrors", {{"kind", "Nieznany rodzaj limitu"}}}});
    }
    const auto amount = domain::normalizeRetirementLimitAmount(stringArg(args, "amount"));
    if (!amount.ok()) {
      // The error is filed under the kind and not under "amount", so the page can place it at the
      // input of that limit.
      throw CoreError("ValidationError", amount.error(),
                      Json{{"fieldErrors", {{kind, amount.error()}}}});
    }
    // The year is given directly here, while the account form derives it from "today".
    const std::int64_t year = integerArg(args, "year");
    const std::int64_t now = epochMsArg(args, "now");
    db::Database& database = ctx.database();
    db::inWriteTransaction(
        database, [&] { db::upsertRetirementLimit(database, kind, amount.value(), year, now); });
    // Returns the normalized amount, which is what was stored and may differ from the typed text.
    return Json{{"kind", kind}, {"amount", amount.value()}, {"year", year}};
  });
}

// Works out the cash of one account on a date: load the account, its transactions and their
// assets, check that the currency can hold an amount, then let the domain compute the balance.
void registerCash(CommandTable& table) {
  table.add("cash.accountBalance", Access::Read, [](CommandContext& ctx, const Json& args) -> Json {
    const std::string& accountId = stringArg(args, "accountId");
    const std::string& date = stringArg(args, "date");
    if (!db::parseIsoDate(date)) throw invalidArgument("Argument \"date\" must be a date");
    db::Database& database = ctx.database();
    const std::optional<Json> row = db::findAccount(database, accountId);
    if (!row) throw CoreError("NotFoundError", "Nie znaleziono konta");

    std::vector<domain::TransactionRow> transactions;
    // All transactions of the account are loaded, whatever their date; the date goes to the
    // balance calculation instead.
    for (const Json& t : db::transactionsOfAccount(database, accountId)) {
      transactions.push_back(domain::transactionFromRow(t));
    }
    std::vector<domain::ScopeAsset> assets;
    for (const Json& a : db::assetsOfAccountTransactions(database, accountId)) {
      assets.push_back(domain::scopeAssetFromRow(a));
    }
    const domain::AccountRow account = domain::accountFromRow(*row);
    // An empty currency is tested on its own, since the general message below would quote an empty
    // name. Both tests come before any amount is built in that currency.
    if (account.currency.empty()) {
      throw invalidArgument("Account \"" + account.id + "\" has an empty currency");
    }
    // A hand-edited row may hold any text; an amount can only be kept in a major currency.
    if (!domain::isCurrencyCode(account.currency) || domain::majorCurrencyOf(account.currency)) {
      throw invalidArgument("Account \"" + account.id + "\" has the currency \"" +
                            account.currency + "\", which cannot hold an amount");
    }
    // Only the currency mismatch is translated, with both currencies in the detail so the page can
    // name them. Other exceptions pass through unchanged.
    try {
      const domain::Money balance = domain::accountCashBalance(account, date, transactions, assets);
      return moneyJson(balance);
    } catch (const domain::CashCurrencyError& e) {
      throw CoreError("CurrencyMismatchError", e.what(),
                      Json{{"transactionCurrency", e.transactionCurrency()},
                           {"accountCurrency", e.accountCurrency()}});
    }
  });
}

}  // namespace

void registerAccountCommands(CommandTable& table) {
  registerAccounts(table);
  registerSubPortfolios(table);
  registerLimits(table);
  registerCash(table);
}

}  // namespace kwintar::seam

// Deposits and withdrawals: checks, guards and writes.
#include "cash/cash_movement.h"

#include <cmath>

#include "db/accounts.h"
#include "db/cash_rows.h"
#include "db/dates.h"
#include "db/funding.h"
#include "db/portfolio_rows.h"
#include "db/table_io.h"
#include "domain/value_parsing.h"

namespace kwintar::cash {

namespace {

// Checks, stores, edits and deletes deposits and withdrawals. validateCashMovement turns form
// values into CashMovementValues without the database; insertCashMovement and updateCashMovement
// take that result and rely on it being checked. The writing functions check the stored row and
// the account inside db::inWriteTransaction, so a refusal is thrown before the write.
// loadEditableCashMovement guards the row for edits and deletes, cashMovementTarget the account
// for inserts and edits. A ValidationError names the field at fault, while RefusedError and
// NotFoundError carry only a message.
CoreError validationError(std::string_view field, std::string_view message) {
  return CoreError("ValidationError", std::string(message),
                   Json{{"fieldErrors", {{std::string(field), std::string(message)}}}});
}

std::optional<std::string> optionalText(const Json& values, const char* key) {
  const auto it = values.find(key);
  if (it == values.end() || it->is_null()) return std::nullopt;
  // A missing key and null both mean no value, while an empty text is kept as text. Another type
  // is a caller's mistake, so it throws instead of becoming a field error.
  if (!it->is_string()) {
    throw invalidArgument(std::string("Field \"") + key + "\" must be a text or null");
  }
  return it->get<std::string>();
}

// Reads a JSON number or typed text; nullopt becomes the not-positive message in
// validateCashMovement. Ambiguous text throws here because it has a message of its own.
std::optional<domain::Decimal> amountOf(const Json& value) {
  if (value.is_number()) {
    const double number = value.get<double>();
    if (!std::isfinite(number)) return std::nullopt;
    return domain::Decimal::fromDouble(number);
  }
  if (!value.is_string()) return std::nullopt;
  const domain::TypedDecimal typed = domain::readTypedDecimal(value.get_ref<const std::string&>());
  if (typed.problem == domain::TypedDecimal::Problem::kAmbiguous) {
    throw validationError("amount", domain::kAmbiguousNumberMessage);
  }
  if (!typed.ok()) return std::nullopt;
  return typed.value();
}

// "12.5" -> "12.50": two decimals, half-up, as the confirmation shows the amount.
std::string twoDecimals(const domain::Decimal& amount) {
  std::string text = amount.roundToPlaces(2).toPlainString();
  const std::size_t point = text.find('.');
  if (point == std::string::npos) return text + ".00";
  // "12.5" has one digit after the point and gets one zero; min keeps the subtraction from
  // wrapping below zero.
  text.append(2 - std::min<std::size_t>(2, text.size() - point - 1), '0');
  return text;
}

// Four digits, dash, two digits, dash, two digits.
bool hasDateShape(std::string_view text) {
  if (text.size() != 10) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool dash = i == 4 || i == 7;
    if (dash ? text[i] != '-' : (text[i] < '0' || text[i] > '9')) return false;
  }
  return true;
}

bool isRetirementAccount(const domain::AccountRow& account) {
  return account.type == "IKE" || account.type == "IKZE";
}

}  // namespace

// Stops at the first bad field, in the order accountId, amount, date, so a field error names one
// field.
CashMovementValues validateCashMovement(const Json& values) {
  if (!values.is_object()) throw invalidArgument("Argument \"values\" must be an object");
  CashMovementValues out;
  const auto account = values.find("accountId");
  if (account == values.end() || !account->is_string() ||
      account->get_ref<const std::string&>().empty()) {
    throw validationError("accountId", kChooseAccount);
  }
  out.accountId = account->get<std::string>();

  const auto amount = values.find("amount");
  const std::optional<domain::Decimal> parsed =
      amount == values.end() ? std::nullopt : amountOf(*amount);
  if (!parsed || !parsed->isPositive()) throw validationError("amount", kAmountNotPositive);
  // The amount is stored as a double, so both ends are tested on the converted value: a huge
  // decimal can turn infinite and a tiny one zero.
  const double stored = parsed->toDouble();
  if (!std::isfinite(stored)) throw validationError("amount", kAmountTooLarge);
  // A REAL column cannot hold what rounds to zero: it would be a movement of nothing.
  if (stored <= 0) throw validationError("amount", kAmountNotPositive);
  out.amount = *parsed;

  const auto date = values.find("date");
  if (date == values.end() || !date->is_string() ||
      !hasDateShape(date->get_ref<const std::string&>())) {
    throw validationError("date", kInvalidDate);
  }
  // The shape check lets a month of 99 through, so the parse has to succeed as well.
  const std::optional<std::int64_t> dateMs = db::parseIsoDate(date->get<std::string>());
  if (!dateMs) throw validationError("date", kInvalidDate);
  out.date = date->get<std::string>();
  out.dateMs = *dateMs;

  out.subPortfolioId = optionalText(values, "subPortfolioId");
  out.notes = optionalText(values, "notes");
  return out;
}

Json loadEditableCashMovement(db::Database& db, std::string_view id) {
  std::optional<Json> row = db::findTransaction(db, id);
  if (!row) throw CoreError("NotFoundError", std::string(kMovementNotFound));
  // A top-up is itself a DEPOSIT, so the type test below would let it through; it needs this check
  // of its own.
  const Json& funded = (*row)["fundedTxId"];
  if (funded.is_string() && !funded.get_ref<const std::string&>().empty()) {
    throw CoreError("RefusedError", std::string(kTopUpRefusal));
  }
  const Json& type = (*row)["type"];
  if (type != "DEPOSIT" && type != "WITHDRAWAL") {
    throw CoreError("RefusedError", std::string(kNotCashMovement));
  }
  return *row;
}

domain::AccountRow cashMovementTarget(db::Database& db, std::string_view accountId,
                                      std::string_view type) {
  const std::optional<Json> row = db::findAccount(db, accountId);
  if (!row) throw CoreError("NotFoundError", std::string(kAccountNotFound));
  domain::AccountRow account = domain::accountFromRow(*row);
  // A liability account gets the same answer as a missing one.
  if (account.type == "LIABILITY") throw CoreError("NotFoundError", std::string(kAccountNotFound));
  if (!domain::isCurrencyCode(account.currency)) {
    throw db::dataError("accounts", "currency", account.id);
  }
  if (type == "WITHDRAWAL" && isRetirementAccount(account)) {
    throw CoreError("RefusedError", std::string(kRetirementWithdrawal));
  }
  return account;
}

InsertedMovement insertCashMovement(db::Database& db, std::string_view type,
                                    const CashMovementValues& values, std::int64_t now,
                                    db::IdGenerator& ids) {
  // Tested before the transaction opens, so a wrong type touches nothing.
  if (type != "DEPOSIT" && type != "WITHDRAWAL") {
    throw invalidArgument("Argument \"type\" must be \"DEPOSIT\" or \"WITHDRAWAL\"");
  }
  return db::inWriteTransaction(db, [&] {
    const domain::AccountRow account = cashMovementTarget(db, values.accountId, type);
    const std::string id = ids.next();
    // The amount goes into price with quantity 1, rate 1 and no fee; the empty assetId stands for
    // a movement without an asset.
    db::insertTransaction(
        db,
        Json{{"id", id},
             {"assetId", ""},
             {"accountId", account.id},
             {"type", type},
             {"date", values.dateMs},
             {"quantity", 1.0},
             {"price", values.amount.toDouble()},
             {"currency", account.currency},
             {"fxRate", 1.0},
             {"fee", 0.0},
             {"notes", values.notes ? Json(*values.notes) : Json(nullptr)},
             {"subPortfolioId",
              values.subPortfolioId ? Json(*values.subPortfolioId) : Json(nullptr)},
             {"fundedTxId", nullptr},
             {"createdAt", now},
             {"updatedAt", now}},
        db::RowDefaults{now, ids});
    // Only the returned text is rounded to two decimals; the price written above is not.
    return InsertedMovement{id, twoDecimals(values.amount), account.currency};
  });
}

void updateCashMovement(db::Database& db, std::string_view id, const CashMovementValues& values,
                        std::int64_t now) {
  db::inWriteTransaction(db, [&] {
    // The type comes from the stored row, not from the caller, so an edit cannot turn a deposit
    // into a withdrawal, and a withdrawal cannot be moved to a retirement account.
    const Json row = loadEditableCashMovement(db, id);
    const domain::AccountRow account =
        cashMovementTarget(db, values.accountId, row["type"].get<std::string>());
    db::rewriteCashMovement(
        db, id,
        db::CashMovementWrite{account.id, values.dateMs, values.amount.toDouble(), account.currency,
                              values.subPortfolioId, values.notes},
        now);
  });
}

void deleteCashMovement(db::Database& db, std::string_view id) {
  db::inWriteTransaction(db, [&] {
    // Called for its exceptions: a missing row, a top-up or another type stops the delete.
    loadEditableCashMovement(db, id);
    db::deleteTransaction(db, id);
  });
}

}  // namespace kwintar::cash

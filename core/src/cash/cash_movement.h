// Deposits and withdrawals of cash: the check of what the form sends, the guards that decide
// which rows and accounts they may touch, and their writes, each one transaction.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "db/database.h"
#include "db/errors.h"
#include "db/ids.h"
#include "domain/accounts.h"
#include "domain/decimal.h"

namespace kwintar::cash {

inline constexpr std::string_view kChooseAccount = "Wybierz konto";
inline constexpr std::string_view kAmountNotPositive = "Kwota musi być większa od zera";
inline constexpr std::string_view kAmountTooLarge = "Kwota jest za duża";
inline constexpr std::string_view kInvalidDate = "Nieprawidłowa data";
inline constexpr std::string_view kMovementNotFound = "Nie znaleziono operacji.";
inline constexpr std::string_view kTopUpRefusal = "Dopłatę zmienia się przez zakup.";
inline constexpr std::string_view kNotCashMovement = "Tu zmienia się tylko wpłaty i wypłaty.";
inline constexpr std::string_view kAccountNotFound = "Nie znaleziono konta.";
inline constexpr std::string_view kRetirementWithdrawal = "Wypłaty z IKE i IKZE się nie zapisuje.";

// The checked values of a deposit or withdrawal.
struct CashMovementValues {
  std::string accountId;
  domain::Decimal amount;
  std::string date;         // "YYYY-MM-DD"
  std::int64_t dateMs = 0;  // its UTC midnight
  std::optional<std::string> subPortfolioId;
  std::optional<std::string> notes;
};

// Checks {accountId, amount, date, subPortfolioId, notes}: the amount is decimal text (a decimal
// comma and spaces accepted) or a number. Throws ValidationError with the first problem's Polish
// message and {fieldErrors: {field: message}}; a field of the wrong kind is InvalidArgumentError.
CashMovementValues validateCashMovement(const Json& values);

// The transaction row (program names) that the cash screens may change, or the refusal:
// NotFoundError "Nie znaleziono operacji.", RefusedError for a top-up or another type.
Json loadEditableCashMovement(db::Database& db, std::string_view id);

// The account a movement of `type` may be booked on: NotFoundError when there is none or it is
// a LIABILITY account, RefusedError for a WITHDRAWAL on an IKE or IKZE account.
domain::AccountRow cashMovementTarget(db::Database& db, std::string_view accountId,
                                      std::string_view type);

struct InsertedMovement {
  std::string id;
  std::string amount;  // the amount with two decimals, for the confirmation text
  std::string currency;
};

// Books a new DEPOSIT or WITHDRAWAL (`type`) in one write, with the same guards as an edit.
InsertedMovement insertCashMovement(db::Database& db, std::string_view type,
                                    const CashMovementValues& values, std::int64_t now,
                                    db::IdGenerator& ids);
// Rewrites an editable movement in one write: the target account's currency, rate 1, fee 0.
void updateCashMovement(db::Database& db, std::string_view id, const CashMovementValues& values,
                        std::int64_t now);
// Deletes an editable movement in one write.
void deleteCashMovement(db::Database& db, std::string_view id);

}  // namespace kwintar::cash

// Money: an immutable exact amount in one currency, and the minor-unit currency codes.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "domain/decimal.h"

namespace kwintar::domain {

// The major currency of a minor-unit code ("GBp" and "GBX" give "GBP", "ZAc" gives "ZAR",
// "ILA" gives "ILS"), else nothing. The code is compared exactly as written, untrimmed.
std::optional<std::string> majorCurrencyOf(std::string_view code);

// Whether a code may enter the core: three upper-case letters, or one of the minor-unit codes
// exactly as written. "gbx" is refused, not upper-cased into the minor-unit "GBX".
bool isCurrencyCode(std::string_view code);

struct MajorAmount {
  Decimal amount;
  std::string currency;
};
// For a minor-unit code the amount divided by 100 in the major currency; otherwise the
// amount and the code unchanged.
MajorAmount toMajorUnit(const Decimal& amount, std::string_view code);

// Every refusal of Money is a std::invalid_argument carrying one of these exact messages
// (the minor-unit message names the code).
//   "Currency must be a non-empty string"
//   "Money cannot hold minor-unit currency <code>; convert with toMajorUnit first"
//   "Amount must be a finite number"
//   "Cannot divide by zero"
//   "Exchange rate must be a finite non-zero number"
//   "Currency mismatch: <this> vs <other>. Operations require matching currencies."
// Text amounts that are not numbers fail with the Decimal conversion error.
class Money {
 public:
  // The currency is trimmed and upper-cased; checks run in the order of the messages above.
  Money(const Decimal& amount, std::string_view currency);
  Money(std::string_view amount, std::string_view currency);
  Money(double amount, std::string_view currency);

  static Money fromNumber(double amount, std::string_view currency) {
    return Money(amount, currency);
  }
  static Money fromString(std::string_view amount, std::string_view currency) {
    return Money(amount, currency);
  }
  static Money fromDecimal(const Decimal& amount, std::string_view currency) {
    return Money(amount, currency);
  }
  static Money zero(std::string_view currency) { return Money(Decimal(), currency); }

  const Decimal& getAmount() const { return amount_; }
  const std::string& getCurrency() const { return currency_; }

  Money add(const Money& other) const;
  Money subtract(const Money& other) const;
  Money multiply(const Decimal& factor) const;
  Money multiply(double factor) const { return multiply(Decimal::fromDouble(factor)); }
  Money multiply(std::string_view factor) const { return multiply(Decimal::fromString(factor)); }
  Money divide(const Decimal& divisor) const;
  Money divide(double divisor) const { return divide(Decimal::fromDouble(divisor)); }
  Money divide(std::string_view divisor) const { return divide(Decimal::fromString(divisor)); }
  // The same value when `target` equals this currency exactly (the rate is not looked at);
  // otherwise amount times rate in the target currency. Negative rates are accepted.
  Money convertTo(std::string_view target, const Decimal& rate) const;
  Money convertTo(std::string_view target, double rate) const;

  int compareTo(const Money& other) const;
  bool greaterThan(const Money& other) const { return compareTo(other) > 0; }
  bool lessThan(const Money& other) const { return compareTo(other) < 0; }
  bool equals(const Money& other) const { return compareTo(other) == 0; }

  bool isZero() const { return amount_.isZero(); }
  bool isNegative() const { return amount_.isNegative(); }
  bool isPositive() const { return amount_.isPositive(); }
  Money abs() const { return Money(amount_.abs(), currency_, Checked{}); }

  // The amount rounded half-up to `places`, in Decimal text form, a space, the currency:
  // 12.504 PLN gives "12.5 PLN".
  std::string toFormatted(int places = 2) const;
  double toNumber() const { return amount_.toDouble(); }
  // "1234.5 PLN".
  std::string toString() const;

  // Throws the mismatch error when the currencies differ.
  void checkCurrencyMatch(const Money& other) const;

 private:
  // For results of this class's own operations: the currency was checked when its first
  // operand was built, so only the amount is.
  struct Checked {};
  Money(Decimal amount, const std::string& currency, Checked);

  Decimal amount_;
  std::string currency_;
};

}  // namespace kwintar::domain

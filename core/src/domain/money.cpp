// Money and the minor-unit currency codes.
#include "domain/money.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <utility>

#include "domain/text_fold.h"

namespace kwintar::domain {
namespace {

// Builds currency amounts from raw numbers, text and codes, and does the arithmetic on them. The
// public constructors settle the currency first and the amount second, so when both are bad the
// currency error is the one thrown. Results of add, subtract, multiply and divide go through the
// private Checked constructor, which reuses the operand's currency and tests only that the amount
// is finite. Minor-unit codes are kept out of Money: a price quoted in one has to pass through
// toMajorUnit first, which reads the same table as the currency check.
struct MinorUnit {
  std::string_view code;
  std::string_view major;
};
// Prices quoted in pence, cents or agorot; each is one hundredth of its major currency.
constexpr std::array<MinorUnit, 4> kMinorUnits{{
    {"GBp", "GBP"},
    {"GBX", "GBP"},
    {"ZAc", "ZAR"},
    {"ILA", "ILS"},
}};

// The match is case-sensitive, which is what keeps "GBp" apart from "GBP".
const MinorUnit* findMinorUnit(std::string_view code) {
  for (const auto& unit : kMinorUnits) {
    if (unit.code == code) return &unit;
  }
  return nullptr;
}

// Checks the currency before the amount is looked at, as construction requires.
std::string normalizedCurrency(std::string_view currency) {
  std::string_view trimmed = trimWhiteSpace(currency);
  if (trimmed.empty()) throw std::invalid_argument("Currency must be a non-empty string");
  // This lookup has to come before the upper-casing below: "GBp" would turn into "GBP", and 250
  // pence would be held as 250 pounds.
  if (findMinorUnit(trimmed) != nullptr) {
    throw std::invalid_argument("Money cannot hold minor-unit currency " + std::string(trimmed) +
                                "; convert with toMajorUnit first");
  }
  return toUpperText(trimmed);
}

Decimal finiteAmount(Decimal amount) {
  if (!amount.isFinite()) throw std::invalid_argument("Amount must be a finite number");
  return amount;
}

}  // namespace

std::optional<std::string> majorCurrencyOf(std::string_view code) {
  if (const auto* unit = findMinorUnit(code)) return std::string(unit->major);
  return std::nullopt;
}

bool isCurrencyCode(std::string_view code) {
  // Asked first because "GBp" and "ZAc" contain a lower-case letter and would fail the test below.
  if (findMinorUnit(code) != nullptr) return true;
  return code.size() == 3 &&
         std::all_of(code.begin(), code.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
}

MajorAmount toMajorUnit(const Decimal& amount, std::string_view code) {
  if (const auto* unit = findMinorUnit(code)) {
    // A price of 1250 GBp becomes 12.5 GBP.
    return {amount / Decimal(100), std::string(unit->major)};
  }
  return {amount, std::string(code)};
}

Money::Money(const Decimal& amount, std::string_view currency)
    : currency_(normalizedCurrency(currency)) {
  amount_ = finiteAmount(amount);
}

Money::Money(std::string_view amount, std::string_view currency)
    : currency_(normalizedCurrency(currency)) {
  // The text is parsed only after the currency was accepted, so a bad currency is reported even
  // when the text is no number.
  amount_ = finiteAmount(Decimal::fromString(amount));
}

Money::Money(double amount, std::string_view currency) : currency_(normalizedCurrency(currency)) {
  amount_ = finiteAmount(Decimal::fromDouble(amount));
}

Money::Money(Decimal amount, const std::string& currency, Checked)
    : amount_(finiteAmount(std::move(amount))), currency_(currency) {}

void Money::checkCurrencyMatch(const Money& other) const {
  if (currency_ != other.currency_) {
    throw std::invalid_argument("Currency mismatch: " + currency_ + " vs " + other.currency_ +
                                ". Operations require matching currencies.");
  }
}

Money Money::add(const Money& other) const {
  checkCurrencyMatch(other);
  return Money(amount_ + other.amount_, currency_, Checked{});
}

Money Money::subtract(const Money& other) const {
  checkCurrencyMatch(other);
  return Money(amount_ - other.amount_, currency_, Checked{});
}

Money Money::multiply(const Decimal& factor) const {
  return Money(amount_ * factor, currency_, Checked{});
}

Money Money::divide(const Decimal& divisor) const {
  if (divisor.isZero()) throw std::invalid_argument("Cannot divide by zero");
  return Money(amount_ / divisor, currency_, Checked{});
}

Money Money::convertTo(std::string_view target, const Decimal& rate) const {
  if (target == currency_) return *this;
  if (!rate.isFinite() || rate.isZero()) {
    throw std::invalid_argument("Exchange rate must be a finite non-zero number");
  }
  // Uses a checking constructor because the target is a new code: "eur" is stored as "EUR", and a
  // minor-unit target is refused.
  return Money(amount_ * rate, target);
}

Money Money::convertTo(std::string_view target, double rate) const {
  // Repeated from the Decimal overload so that the double is not even converted when the
  // currencies match.
  if (target == currency_) return *this;
  return convertTo(target, Decimal::fromDouble(rate));
}

int Money::compareTo(const Money& other) const {
  checkCurrencyMatch(other);
  return amount_.compare(other.amount_);
}

std::string Money::toFormatted(int places) const {
  return amount_.roundToPlaces(places).toString() + " " + currency_;
}

std::string Money::toString() const { return amount_.toString() + " " + currency_; }

}  // namespace kwintar::domain

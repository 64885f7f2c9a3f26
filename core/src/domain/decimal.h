// Decimal: the exact decimal number that every amount, price, rate and percentage uses.
#pragma once

#include <boost/multiprecision/cpp_int.hpp>
#include <compare>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace kwintar::domain {

// An arbitrary-precision decimal number: a signed integer coefficient times a power of ten,
// or one of the non-finite values NaN, +Infinity and -Infinity.
//
// Every arithmetic result (sum, difference, product, quotient, negation, absolute value,
// power) is rounded to kPrecision significant digits, half away from zero. Values built from
// text keep every digit they were given. Comparisons, sign tests and zero tests are exact.
// Zero carries no sign: -0 reads as 0, and 0 is neither negative nor positive.
//
// Exponents beyond +-kMaxExponent overflow to an infinity or underflow to zero.
class Decimal {
 public:
  static constexpr int kPrecision = 20;
  static constexpr std::int64_t kMaxExponent = 9'000'000'000'000'000;

  // Zero.
  Decimal() = default;
  Decimal(int value);  // NOLINT(google-explicit-constructor): small literals read naturally.
  Decimal(std::int64_t value);  // NOLINT(google-explicit-constructor): as above.

  // The longest decimal text read: far beyond any amount, rate or quantity, and short enough
  // that reading stays fast (the big-integer conversion grows with the square of the digits).
  static constexpr std::size_t kMaxTextLength = 1000;

  // Why a text is not read as a decimal.
  enum class TextProblem : std::uint8_t { kNone, kSyntax, kTooLong, kOutOfRange };

  // Reads a decimal number: optional sign, digits with an optional point (".5" and "5." are
  // numbers), optional exponent "e"/"E" with optional sign; "NaN" and "Infinity" (signed)
  // give the non-finite values. Text longer than kMaxTextLength, and a finite value whose
  // leading digit lies beyond 10^+-kMaxExponent, are refused rather than rounded to an
  // infinity or zero. On kNone `out` holds the value; otherwise it is left unchanged.
  static TextProblem parse(std::string_view text, Decimal& out);
  // As parse, throwing std::invalid_argument for refused text, white space included.
  static Decimal fromString(std::string_view text);
  // As parse, but returns nothing for refused text.
  static std::optional<Decimal> tryParse(std::string_view text);
  // The value of the double's shortest round-trip decimal text: 0.1 becomes exactly 0.1.
  static Decimal fromDouble(double value);

  static Decimal nan();
  static Decimal infinity(bool negative = false);

  bool isFinite() const { return kind_ == Kind::kFinite; }
  bool isNaN() const { return kind_ == Kind::kNaN; }
  bool isZero() const { return isFinite() && wide_ && small_ == 0; }
  bool isNegative() const { return negative_ && !isZero() && !isNaN(); }
  bool isPositive() const { return !negative_ && !isZero() && !isNaN(); }

  Decimal plus(const Decimal& other) const;
  Decimal minus(const Decimal& other) const;
  Decimal times(const Decimal& other) const;
  // Division by zero gives an infinity (0/0 gives NaN); Money refuses it before calling.
  Decimal dividedBy(const Decimal& other) const;
  Decimal negated() const;
  Decimal abs() const;
  // This value to an integer power. Exact before the single rounding to kPrecision digits
  // (correctly rounded) while the exact power stays below kExactPowerDigits digits; beyond
  // that each squaring is rounded to kPrecision + 10 digits, which keeps the result within
  // a few units in its last place. A negative exponent gives the reciprocal; 0^0 is 1.
  static constexpr int kExactPowerDigits = 4000;
  Decimal pow(std::int64_t exponent) const;

  // Fractional powers, roots and logarithms (annualised returns, internal rate of return,
  // inflation indices). The exact root comes from a floor root of the scaled coefficient by
  // Newton iteration and is correctly rounded. exp, ln and the fractional power work in fixed
  // point with at least kGuardDigits digits beyond the precision: the error before the final
  // rounding is below 1e-30 relative, so the result is correctly rounded unless the exact value
  // lies that close to a half-way point.
  static constexpr int kGuardDigits = 16;
  static constexpr std::int64_t kMaxExactRootDegree = 64;
  // The n-th root (n >= 1): correctly rounded up to kMaxExactRootDegree, through exp and ln
  // beyond. An even root of a negative value is NaN; an odd one is negative.
  Decimal nthRoot(std::int64_t n) const;
  Decimal sqrt() const { return nthRoot(2); }
  // e to this power; overflow gives Infinity, underflow 0.
  Decimal exp() const;
  // Natural logarithm: NaN below zero, -Infinity at zero, exactly 0 at one.
  Decimal ln() const;
  // This value to a decimal power; an integer exponent takes the exact integer path. A negative
  // base with a fractional exponent is NaN.
  Decimal pow(const Decimal& exponent) const;

  // Rounds to `places` decimal places (may be negative: -2 rounds to hundreds) half away from
  // zero, without the significant-digit limit.
  Decimal roundToPlaces(int places) const;

  // Exact three-way comparison of finite values; NaN compares unordered with everything.
  std::partial_ordering operator<=>(const Decimal& other) const;
  bool operator==(const Decimal& other) const { return (*this <=> other) == 0; }
  // -1, 0 or 1; throws std::domain_error for NaN.
  int compare(const Decimal& other) const;
  static Decimal min(const Decimal& a, const Decimal& b) { return b < a ? b : a; }
  static Decimal max(const Decimal& a, const Decimal& b) { return a < b ? b : a; }

  // The nearest double (through correctly rounded text conversion).
  double toDouble() const;
  // Shortest exact digits without trailing zeros (12.5, -0.04, 100); exponent form (1e-7,
  // 1.5e+21) when the exponent of the leading digit is -7 or lower, or 21 or higher.
  std::string toString() const;
  // The same digits never in exponent form (1000000000000000000000, 0.0000001): the canonical
  // text of stored amounts, which their own rules read back. Callers bound the value first:
  // the text has as many characters as the exponent is large.
  std::string toPlainString() const;

  friend Decimal operator+(const Decimal& a, const Decimal& b) { return a.plus(b); }
  friend Decimal operator-(const Decimal& a, const Decimal& b) { return a.minus(b); }
  friend Decimal operator*(const Decimal& a, const Decimal& b) { return a.times(b); }
  friend Decimal operator/(const Decimal& a, const Decimal& b) { return a.dividedBy(b); }
  Decimal operator-() const { return negated(); }

 private:
  using Int = boost::multiprecision::cpp_int;
  using Wide = unsigned __int128;
  enum class Kind : std::uint8_t { kFinite, kNaN, kInfinity };

  Decimal(Kind kind, bool negative) : kind_(kind), negative_(negative) {}
  // Builds |coefficient| * 10^exponent with the given sign, drops trailing zeros, applies the
  // exponent limits, and rounds to `digits` significant digits when digits > 0.
  static Decimal make(bool negative, Int coefficient, std::int64_t exponent, int digits);
  // The same for a coefficient held in 128 bits: machine arithmetic, identical results.
  static Decimal makeWide(bool negative, Wide coefficient, std::int64_t exponent, int digits);
  // Sets the coefficient, in 128 bits when it fits.
  void setCoefficient(Int coefficient);
  void setCoefficient(Wide coefficient);
  // The coefficient as a big integer, for the paths that need one.
  Int coefficient() const;
  // Whether the operands take the machine-integer paths (both coefficients fit 128 bits).
  static bool bothFit(const Decimal& a, const Decimal& b);
  // Number of decimal digits of the coefficient (1 for zero), and the digits themselves.
  std::int64_t coefficientDigits() const;
  std::string coefficientText() const;
  // This value with the given sign, rounded to kPrecision digits.
  Decimal rounded(bool negative) const;
  // Exponent of the leading digit (the value is in [10^e, 10^(e+1))); finite non-zero only.
  std::int64_t leadingExponent() const;
  static Decimal addSigned(const Decimal& a, const Decimal& b, bool negateB);
  // |base|^n for a finite non-zero base, rounded to `digits` significant digits (0: exact for
  // small powers, kPrecision + 10 digits for large ones).
  static Decimal powerOfMagnitude(const Decimal& base, std::uint64_t n, int digits);
  // trunc(x * 10^places) for finite x, signed.
  static Int scaled(const Decimal& x, std::int64_t places);
  // ln(x) * 10^places for finite x > 0, with an absolute error of a few units.
  static Int lnScaled(const Decimal& x, int places);
  // e^(argument / 10^places), rounded to kPrecision digits.
  static Decimal expOfScaled(const Int& argument, int places);

  Kind kind_ = Kind::kFinite;
  bool negative_ = false;
  // The coefficient is non-negative, without trailing decimal zeros (0 for zero). Ordinary
  // amounts, prices, rates and every result rounded to kPrecision digits fit 128 bits (wide_):
  // they live in small_, copy as plain bytes and take machine arithmetic. Wider ones are shared,
  // immutable big integers.
  bool wide_ = true;
  Wide small_ = 0;
  std::shared_ptr<const Int> big_;
  std::int64_t exponent_ = 0;
};

namespace detail {

// A coefficient rounded to `digits` significant digits (none when digits <= 0), half away from
// zero, with its trailing zeros moved into the exponent. The 64-bit form gives the same result
// as the big-integer one for every coefficient that fits; Decimal uses it for those, and tests
// compare the two.
struct RoundedCoefficient {
  boost::multiprecision::cpp_int coefficient;
  std::int64_t exponent = 0;
};
RoundedCoefficient roundCoefficient(boost::multiprecision::cpp_int coefficient,
                                    std::int64_t exponent, int digits);
RoundedCoefficient roundCoefficientFast(std::uint64_t coefficient, std::int64_t exponent,
                                        int digits);

// Test-only switch: false sends every operation through the big-integer path, so that tests can
// compare the machine-integer paths with it. Not for use outside tests; one thread only.
void setMachineIntegerPaths(bool enabled);

}  // namespace detail

}  // namespace kwintar::domain

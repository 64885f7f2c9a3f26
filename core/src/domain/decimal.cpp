// Decimal arithmetic on a big-integer coefficient and a power-of-ten exponent.
#include "domain/decimal.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <stdexcept>
#include <utility>
#include <vector>

namespace kwintar::domain {
namespace {

using Int = boost::multiprecision::cpp_int;

const Int& powerOfTen(std::int64_t n) {
  // Powers up to a few hundred cover every rounding of ordinary values; larger ones are rare
  // (long text input, big powers) and computed on demand.
  static const std::vector<Int> table = [] {
    std::vector<Int> t(400);
    t[0] = 1;
    for (std::size_t i = 1; i < t.size(); ++i) t[i] = t[i - 1] * 10;
    return t;
  }();
  if (n >= 0 && n < static_cast<std::int64_t>(table.size())) return table[n];
  thread_local Int scratch;
  scratch = boost::multiprecision::pow(Int(10), static_cast<unsigned>(n));
  return scratch;
}

std::int64_t digitCount(const Int& x) {
  if (x < Int(std::numeric_limits<std::uint64_t>::max())) {
    auto v = static_cast<std::uint64_t>(x);
    std::int64_t n = 1;
    while (v >= 10) {
      v /= 10;
      ++n;
    }
    return n;
  }
  return static_cast<std::int64_t>(x.str().size());
}

std::int64_t clampExponent(std::int64_t a, std::int64_t b) {
  // Exponents beyond the limits only decide overflow or underflow; clamping them far outside
  // the limits keeps the sums from wrapping.
  constexpr std::int64_t kClamp = 4'000'000'000'000'000'000;
  long double sum = static_cast<long double>(a) + static_cast<long double>(b);
  if (sum > kClamp) return kClamp;
  if (sum < -kClamp) return -kClamp;
  return a + b;
}

}  // namespace

Decimal::Decimal(int value) : Decimal(static_cast<std::int64_t>(value)) {}

Decimal::Decimal(std::int64_t value) {
  negative_ = value < 0;
  // Widen before negating so that the smallest int64 does not overflow.
  Int magnitude = value;
  if (negative_) magnitude = -magnitude;
  *this = make(negative_, std::move(magnitude), 0, 0);
}

Decimal Decimal::nan() { return Decimal(Kind::kNaN, false); }
Decimal Decimal::infinity(bool negative) { return Decimal(Kind::kInfinity, negative); }

Decimal Decimal::make(bool negative, Int coefficient, std::int64_t exponent, int digits) {
  Decimal d;
  if (coefficient.is_zero()) return d;
  std::int64_t n = digitCount(coefficient);
  if (digits > 0 && n > digits) {
    std::int64_t drop = n - digits;
    const Int& unit = powerOfTen(drop);
    Int rest;
    Int kept;
    boost::multiprecision::divide_qr(coefficient, unit, kept, rest);
    if (rest * 2 >= unit) ++kept;
    coefficient = std::move(kept);
    exponent = clampExponent(exponent, drop);
  }
  while (true) {
    Int quotient;
    Int remainder;
    boost::multiprecision::divide_qr(coefficient, Int(10), quotient, remainder);
    if (!remainder.is_zero()) break;
    coefficient = std::move(quotient);
    exponent = clampExponent(exponent, 1);
  }
  std::int64_t leading = clampExponent(exponent, digitCount(coefficient) - 1);
  if (leading > kMaxExponent) return infinity(negative);
  if (leading < -kMaxExponent) return d;
  d.negative_ = negative;
  d.coefficient_ = std::move(coefficient);
  d.exponent_ = exponent;
  return d;
}

std::int64_t Decimal::leadingExponent() const { return exponent_ + digitCount(coefficient_) - 1; }

std::optional<Decimal> Decimal::tryParse(std::string_view text) {
  bool negative = false;
  std::string_view rest = text;
  if (!rest.empty() && (rest.front() == '-' || rest.front() == '+')) {
    negative = rest.front() == '-';
    rest.remove_prefix(1);
  }
  if (rest == "Infinity") return infinity(negative);
  if (rest == "NaN") return nan();

  std::string digits;
  std::int64_t fractionDigits = 0;
  bool anyDigit = false;
  bool seenPoint = false;
  std::size_t i = 0;
  for (; i < rest.size(); ++i) {
    char c = rest[i];
    if (c >= '0' && c <= '9') {
      anyDigit = true;
      if (seenPoint) ++fractionDigits;
      if (!digits.empty() || c != '0') digits.push_back(c);  // Leading zeros add nothing.
    } else if (c == '.' && !seenPoint) {
      seenPoint = true;
    } else {
      break;
    }
  }
  if (!anyDigit) return std::nullopt;

  std::int64_t exponent = 0;
  if (i < rest.size()) {
    if (rest[i] != 'e' && rest[i] != 'E') return std::nullopt;
    ++i;
    bool negativeExponent = false;
    if (i < rest.size() && (rest[i] == '-' || rest[i] == '+')) {
      negativeExponent = rest[i] == '-';
      ++i;
    }
    if (i == rest.size()) return std::nullopt;
    for (; i < rest.size(); ++i) {
      char c = rest[i];
      if (c < '0' || c > '9') return std::nullopt;
      // Saturate: anything this large is an overflow or an underflow either way.
      if (exponent < 1'000'000'000'000'000'000) exponent = exponent * 10 + (c - '0');
    }
    if (negativeExponent) exponent = -exponent;
  }
  if (digits.empty()) return Decimal();
  return make(negative, Int(digits.c_str()), clampExponent(exponent, -fractionDigits), 0);
}

Decimal Decimal::fromString(std::string_view text) {
  if (auto parsed = tryParse(text)) return *std::move(parsed);
  throw std::invalid_argument("[DecimalError] Invalid argument: " + std::string(text));
}

Decimal Decimal::fromDouble(double value) {
  if (std::isnan(value)) return nan();
  if (std::isinf(value)) return infinity(value < 0);
  std::array<char, 64> buffer{};
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
  // Scientific form: the plain form would spell out every binary digit of a large double.
  auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                              std::chars_format::scientific);
  std::string_view text(buffer.data(), result.ptr - buffer.data());
#else
  // libc++ of older Emscripten lacks floating-point to_chars: the fewest digits that read
  // back as the same double are the same shortest text. Goes once to_chars is there.
  std::string_view text;
  for (int precision = 0; precision <= 17; ++precision) {
    int length = std::snprintf(buffer.data(), buffer.size(), "%.*e", precision, value);
    if (std::strtod(buffer.data(), nullptr) == value || precision == 17) {
      text = std::string_view(buffer.data(), static_cast<std::size_t>(length));
      break;
    }
  }
#endif
  return fromString(text);
}

std::partial_ordering Decimal::operator<=>(const Decimal& other) const {
  if (isNaN() || other.isNaN()) return std::partial_ordering::unordered;
  auto rank = [](const Decimal& d) {
    if (d.kind_ == Kind::kInfinity) return d.negative_ ? -2 : 2;
    if (d.isZero()) return 0;
    return d.negative_ ? -1 : 1;
  };
  int ra = rank(*this);
  int rb = rank(other);
  if (ra != rb || ra == 0 || ra == 2 || ra == -2) return ra <=> rb;
  // Same sign, both finite and non-zero: compare magnitudes, then flip for negatives.
  int magnitude = 0;
  std::int64_t la = leadingExponent();
  std::int64_t lb = other.leadingExponent();
  if (la != lb) {
    magnitude = la < lb ? -1 : 1;
  } else if (exponent_ >= other.exponent_) {
    magnitude =
        Int(coefficient_ * powerOfTen(exponent_ - other.exponent_)).compare(other.coefficient_);
  } else {
    magnitude =
        coefficient_.compare(Int(other.coefficient_ * powerOfTen(other.exponent_ - exponent_)));
  }
  return ra < 0 ? 0 <=> magnitude : magnitude <=> 0;
}

int Decimal::compare(const Decimal& other) const {
  auto order = *this <=> other;
  if (order == std::partial_ordering::unordered) {
    throw std::domain_error("Cannot compare NaN");
  }
  return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

Decimal Decimal::addSigned(const Decimal& a, const Decimal& b, bool negateB) {
  bool negB = negateB ? !b.negative_ : b.negative_;
  if (a.isNaN() || b.isNaN()) return nan();
  if (a.kind_ == Kind::kInfinity) {
    if (b.kind_ == Kind::kInfinity && a.negative_ != negB) return nan();
    return a;
  }
  if (b.kind_ == Kind::kInfinity) return infinity(negB);
  if (b.isZero()) return make(a.negative_, a.coefficient_, a.exponent_, kPrecision);
  if (a.isZero()) return make(negB, b.coefficient_, b.exponent_, kPrecision);

  // Order by the leading digit so that `big` is the operand of larger magnitude order.
  const Decimal* big = &a;
  const Decimal* small = &b;
  bool negBig = a.negative_;
  bool negSmall = negB;
  if (a.leadingExponent() < b.leadingExponent()) {
    std::swap(big, small);
    std::swap(negBig, negSmall);
  }
  Int smallCoefficient = small->coefficient_;
  std::int64_t smallExponent = small->exponent_;
  // An operand entirely below both the other's last digit and the rounding window only
  // decides the direction of rounding; a single digit just below that point does the same and
  // spares aligning operands whose exponents are far apart.
  std::int64_t floor = std::min(big->exponent_, big->leadingExponent() - (kPrecision + 2));
  if (small->leadingExponent() < floor) {
    smallCoefficient = 1;
    smallExponent = floor - 1;
  }
  std::int64_t exponent = std::min(big->exponent_, smallExponent);
  Int x = big->coefficient_ * powerOfTen(big->exponent_ - exponent);
  Int y = smallCoefficient * powerOfTen(smallExponent - exponent);
  if (negBig == negSmall) return make(negBig, x + y, exponent, kPrecision);
  if (x >= y) return make(negBig, x - y, exponent, kPrecision);
  return make(negSmall, y - x, exponent, kPrecision);
}

Decimal Decimal::plus(const Decimal& other) const { return addSigned(*this, other, false); }
Decimal Decimal::minus(const Decimal& other) const { return addSigned(*this, other, true); }

Decimal Decimal::times(const Decimal& other) const {
  bool negative = negative_ != other.negative_;
  if (isNaN() || other.isNaN()) return nan();
  if (kind_ == Kind::kInfinity || other.kind_ == Kind::kInfinity) {
    if (isZero() || other.isZero()) return nan();
    return infinity(negative);
  }
  return make(negative, coefficient_ * other.coefficient_,
              clampExponent(exponent_, other.exponent_), kPrecision);
}

Decimal Decimal::dividedBy(const Decimal& other) const {
  bool negative = negative_ != other.negative_;
  if (isNaN() || other.isNaN()) return nan();
  if (kind_ == Kind::kInfinity) {
    return other.kind_ == Kind::kInfinity ? nan() : infinity(negative);
  }
  if (other.kind_ == Kind::kInfinity) return Decimal();
  if (other.isZero()) return isZero() ? nan() : infinity(negative);
  if (isZero()) return Decimal();
  // Scale the dividend so that the integer quotient has at least two digits beyond the
  // precision. Rounding half away from zero needs only the floor: a dropped part below one
  // half stays below it whatever fraction the remainder adds.
  std::int64_t scale = std::max<std::int64_t>(
      0, kPrecision + 2 + digitCount(other.coefficient_) - digitCount(coefficient_));
  Int quotient = coefficient_ * powerOfTen(scale) / other.coefficient_;
  return make(negative, std::move(quotient),
              clampExponent(clampExponent(exponent_, -other.exponent_), -scale), kPrecision);
}

Decimal Decimal::negated() const {
  if (isNaN()) return *this;
  if (kind_ == Kind::kInfinity) return infinity(!negative_);
  return make(!negative_, coefficient_, exponent_, kPrecision);
}

Decimal Decimal::abs() const {
  if (isNaN()) return *this;
  if (kind_ == Kind::kInfinity) return infinity(false);
  return make(false, coefficient_, exponent_, kPrecision);
}

Decimal Decimal::pow(std::int64_t exponent) const {
  if (exponent == 0) return Decimal(1);
  if (isNaN()) return *this;
  bool oddPower = (exponent % 2) != 0;
  if (kind_ == Kind::kInfinity || isZero()) {
    bool resultNegative = negative_ && oddPower;
    bool large = kind_ == Kind::kInfinity;
    if (exponent < 0) large = !large;
    return large ? infinity(resultNegative) : Decimal();
  }
  std::uint64_t magnitude = exponent < 0 ? 0 - static_cast<std::uint64_t>(exponent)
                                         : static_cast<std::uint64_t>(exponent);
  bool resultNegative = negative_ && oddPower;
  Decimal power;
  std::int64_t digits = digitCount(coefficient_);
  if (magnitude <= static_cast<std::uint64_t>(kExactPowerDigits / digits)) {
    long double scaled = static_cast<long double>(exponent_) * static_cast<long double>(magnitude);
    std::int64_t powerExponent =
        scaled > 4e18L ? 4'000'000'000'000'000'000
                       : (scaled < -4e18L ? -4'000'000'000'000'000'000
                                          : exponent_ * static_cast<std::int64_t>(magnitude));
    power = make(resultNegative,
                 boost::multiprecision::pow(coefficient_, static_cast<unsigned>(magnitude)),
                 powerExponent, exponent > 0 ? kPrecision : 0);
  } else {
    // Square and multiply with guard digits; overflow and underflow saturate on the way.
    constexpr int kGuarded = kPrecision + 10;
    Decimal result = Decimal(1);
    Decimal base = make(false, coefficient_, exponent_, 0);
    for (std::uint64_t bits = magnitude; bits != 0; bits >>= 1) {
      if ((bits & 1) != 0) {
        if (!result.isFinite() || !base.isFinite()) {
          result = result.kind_ == Kind::kInfinity || base.kind_ == Kind::kInfinity
                       ? infinity(false)
                       : Decimal();
        } else {
          result = make(false, result.coefficient_ * base.coefficient_,
                        clampExponent(result.exponent_, base.exponent_), kGuarded);
        }
      }
      if ((bits >> 1) != 0 && base.isFinite() && !base.isZero()) {
        base = make(false, base.coefficient_ * base.coefficient_,
                    clampExponent(base.exponent_, base.exponent_), kGuarded);
      }
    }
    if (result.isZero()) return exponent > 0 ? Decimal() : infinity(resultNegative);
    if (!result.isFinite()) return exponent > 0 ? infinity(resultNegative) : Decimal();
    power =
        make(resultNegative, result.coefficient_, result.exponent_, exponent > 0 ? kPrecision : 0);
  }
  if (exponent > 0) return power;
  if (power.isZero()) return infinity(resultNegative);
  return Decimal(1).dividedBy(power);
}

Decimal Decimal::roundToPlaces(int places) const {
  if (!isFinite() || isZero()) return *this;
  std::int64_t target = -static_cast<std::int64_t>(places);
  if (exponent_ >= target) return *this;
  std::int64_t drop = target - exponent_;
  if (drop > digitCount(coefficient_)) return Decimal();
  const Int& unit = powerOfTen(drop);
  Int kept;
  Int rest;
  boost::multiprecision::divide_qr(coefficient_, unit, kept, rest);
  if (rest * 2 >= unit) ++kept;
  return make(negative_, std::move(kept), target, 0);
}

std::string Decimal::toString() const {
  if (isNaN()) return "NaN";
  if (kind_ == Kind::kInfinity) return negative_ ? "-Infinity" : "Infinity";
  if (isZero()) return "0";
  std::string digits = coefficient_.str();
  auto n = static_cast<std::int64_t>(digits.size());
  std::int64_t leading = exponent_ + n - 1;
  std::string out = negative_ ? "-" : "";
  if (leading <= -7 || leading >= 21) {
    out += digits[0];
    if (n > 1) {
      out += '.';
      out.append(digits, 1, std::string::npos);
    }
    out += leading < 0 ? "e-" : "e+";
    out += std::to_string(leading < 0 ? -leading : leading);
  } else if (exponent_ >= 0) {
    out += digits;
    out.append(static_cast<std::size_t>(exponent_), '0');
  } else if (leading >= 0) {
    out.append(digits, 0, static_cast<std::size_t>(leading + 1));
    out += '.';
    out.append(digits, static_cast<std::size_t>(leading + 1), std::string::npos);
  } else {
    out += "0.";
    out.append(static_cast<std::size_t>(-leading - 1), '0');
    out += digits;
  }
  return out;
}

double Decimal::toDouble() const {
  if (isNaN()) return std::numeric_limits<double>::quiet_NaN();
  if (kind_ == Kind::kInfinity) {
    return negative_ ? -std::numeric_limits<double>::infinity()
                     : std::numeric_limits<double>::infinity();
  }
  if (isZero()) return 0.0;
  // Integer digits and an exponent, without a decimal point, read the same in every locale.
  std::string text = (negative_ ? "-" : "") + coefficient_.str() + "e" + std::to_string(exponent_);
  return std::strtod(text.c_str(), nullptr);
}

}  // namespace kwintar::domain

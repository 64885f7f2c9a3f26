// Decimal arithmetic on a big-integer coefficient and a power-of-ten exponent.
#include "domain/decimal.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

namespace kwintar::domain {
namespace {

using Int = boost::multiprecision::cpp_int;
using Wide = unsigned __int128;

// False only while a test compares the machine-integer paths with the big-integer ones.
bool machineIntegerPaths = true;

constexpr std::uint64_t kLargest64 = std::numeric_limits<std::uint64_t>::max();

// 10^n in 64 bits (n <= 19) and in 128 bits (n <= 38).
constexpr std::array<std::uint64_t, 20> kPowers64 = [] {
  std::array<std::uint64_t, 20> p{};
  p[0] = 1;
  for (std::size_t i = 1; i < p.size(); ++i) p[i] = p[i - 1] * 10;
  return p;
}();
constexpr std::array<Wide, 39> kPowersWide = [] {
  std::array<Wide, 39> p{};
  p[0] = 1;
  for (std::size_t i = 1; i < p.size(); ++i) p[i] = p[i - 1] * 10;
  return p;
}();
// 10^n as an exact double (n <= 22).
constexpr std::array<double, 23> kPowersDouble = [] {
  std::array<double, 23> p{};
  p[0] = 1;
  for (std::size_t i = 1; i < p.size(); ++i) p[i] = p[i - 1] * 10;
  return p;
}();
constexpr double kTwoTo53 = 9007199254740992.0;

// Decimal digits of v (1 for zero): the bit length gives the count or one more.
int digits64(std::uint64_t v) {
  if (v == 0) return 1;
  const int bits = 64 - __builtin_clzll(v);
  const int t = (bits * 1233) >> 12;  // floor(bits * log10(2)), at most 19
  return t + 1 - (v < kPowers64[static_cast<std::size_t>(t)] ? 1 : 0);
}

int digitsWide(Wide v) {
  const auto high = static_cast<std::uint64_t>(v >> 64);
  if (high == 0) return digits64(static_cast<std::uint64_t>(v));
  const int bits = 128 - __builtin_clzll(high);
  const int t = (bits * 1233) >> 12;  // at most 38
  return t + 1 - (v < kPowersWide[static_cast<std::size_t>(t)] ? 1 : 0);
}

// The coefficient in 128 bits, read from its limbs, or nothing when it is wider.
std::optional<Wide> wideOf(const Int& x) {
  const auto& backend = x.backend();
  constexpr std::size_t kLimbBits = sizeof(*backend.limbs()) * 8;
  if (backend.size() * kLimbBits > 128) return std::nullopt;
  Wide v = 0;
  for (std::size_t i = backend.size(); i-- > 0;) {
    v = (v << kLimbBits) | backend.limbs()[i];
  }
  return v;
}

Int fromWide(Wide v) {
  Int out = static_cast<std::uint64_t>(v >> 64);
  out <<= 64;
  out |= static_cast<std::uint64_t>(v);
  return out;
}

// The largest power of ten ever built. Every caller passes a count of digits that it holds
// (at most a few thousand: text is limited, exact powers stop at kExactPowerDigits, results are
// rounded); a larger request is a bug, refused rather than computed for minutes.
constexpr std::int64_t kMaxPowerOfTen = 100'000;

// 10^n for 0 <= n <= kMaxPowerOfTen. Powers up to a few hundred cover every rounding of ordinary
// values; larger ones are rare (long text input, big powers, deep logarithms) and computed on
// demand into one buffer, so such a reference is valid only until the next call.
const Int& powerOfTen(std::int64_t n) {
  static const std::vector<Int> table = [] {
    std::vector<Int> t(400);
    t[0] = 1;
    for (std::size_t i = 1; i < t.size(); ++i) t[i] = t[i - 1] * 10;
    return t;
  }();
  if (n >= 0 && n < static_cast<std::int64_t>(table.size())) return table[n];
  if (n < 0 || n > kMaxPowerOfTen) {
    throw std::length_error("Decimal: power of ten out of range: " + std::to_string(n));
  }
  thread_local Int scratch;
  scratch = boost::multiprecision::pow(Int(10), static_cast<unsigned>(n));
  return scratch;
}

std::int64_t digitCount(const Int& x) {
  static const Int kLargest(kLargest64);
  if (x <= kLargest) return digits64(static_cast<std::uint64_t>(x));
  // From the bit length instead of the text (sums past 64 bits are common once a sale divides a
  // cost): the estimate is off by at most one, and comparisons with powers of ten settle it.
  const double bits = static_cast<double>(boost::multiprecision::msb(x) + 1);
  auto digits = static_cast<std::int64_t>(bits * 0.30102999566398120);
  // Beyond the table a power lands in the shared buffer `x` may itself be.
  if (digits >= 398) return static_cast<std::int64_t>(x.str().size());
  if (digits < 1) digits = 1;
  while (x >= powerOfTen(digits)) ++digits;
  while (digits > 1 && x < powerOfTen(digits - 1)) --digits;
  return digits;
}

// n / d for d below 2^32, with the remainder, in 64-bit divisions: WebAssembly has those,
// while its 128-bit division is a slow library call.
Wide divideNarrow(Wide n, std::uint32_t d, std::uint64_t& remainder) {
  Wide quotient = 0;
  std::uint64_t rest = 0;
  for (int shift = 96; shift >= 0; shift -= 32) {
    const std::uint64_t part = (rest << 32) | static_cast<std::uint32_t>(n >> shift);  // rest < d
    quotient = (quotient << 32) | (part / d);
    rest = part % d;
  }
  remainder = rest;
  return quotient;
}

// value * 10^shift into `out` when the result stays below 10^38 (or below 2^64 * 10^18 for a
// 64-bit value), so that two such terms add without overflow.
bool scaledFits(Wide value, std::int64_t shift, Wide& out) {
  if (shift == 0) {
    out = value;
    return digitsWide(value) <= 38;
  }
  if (shift < 0 || shift > 38) return false;
  if (static_cast<std::uint64_t>(value >> 64) == 0 && shift <= 18) {
    out = Wide(static_cast<std::uint64_t>(value)) * kPowers64[static_cast<std::size_t>(shift)];
    return true;
  }
  if (digitsWide(value) + shift > 38) return false;
  out = value * kPowersWide[static_cast<std::size_t>(shift)];
  return true;
}

std::int64_t clampExponent(std::int64_t a, std::int64_t b) {
  // Exponents beyond the limits only decide overflow or underflow; clamping them far outside
  // the limits keeps the sums from wrapping. Integer arithmetic: long double is emulated in
  // WebAssembly.
  constexpr std::int64_t kClamp = 4'000'000'000'000'000'000;
  std::int64_t sum = 0;
  if (__builtin_add_overflow(a, b, &sum)) return a > 0 ? kClamp : -kClamp;
  return std::clamp(sum, -kClamp, kClamp);
}

// The text for an error message, cut short so that a huge input cannot fill the message.
std::string quoted(std::string_view text) {
  constexpr std::size_t kShown = 40;
  if (text.size() <= kShown) return std::string(text);
  return std::string(text.substr(0, kShown)) + "...";
}

}  // namespace

namespace detail {
void setMachineIntegerPaths(bool enabled) { machineIntegerPaths = enabled; }
}  // namespace detail

void Decimal::setCoefficient(Int coefficient) {
  if (const std::optional<Wide> wide = wideOf(coefficient)) {
    setCoefficient(*wide);
    return;
  }
  wide_ = false;
  small_ = 0;
  big_ = std::make_shared<const Int>(std::move(coefficient));
}

void Decimal::setCoefficient(Wide coefficient) {
  wide_ = true;
  small_ = coefficient;
  big_.reset();
}

Decimal::Int Decimal::coefficient() const { return wide_ ? fromWide(small_) : *big_; }

bool Decimal::bothFit(const Decimal& a, const Decimal& b) {
  return machineIntegerPaths && a.wide_ && b.wide_;
}

std::int64_t Decimal::coefficientDigits() const {
  return wide_ ? digitsWide(small_) : digitCount(*big_);
}

Decimal::Decimal(int value) : Decimal(static_cast<std::int64_t>(value)) {}

Decimal::Decimal(std::int64_t value) {
  negative_ = value < 0;
  // Negate in unsigned arithmetic so that the smallest int64 does not overflow.
  const std::uint64_t magnitude =
      negative_ ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
  *this = machineIntegerPaths ? makeWide(negative_, magnitude, 0, 0)
                              : make(negative_, Int(magnitude), 0, 0);
}

Decimal Decimal::nan() { return Decimal(Kind::kNaN, false); }
Decimal Decimal::infinity(bool negative) { return Decimal(Kind::kInfinity, negative); }

namespace detail {

RoundedCoefficient roundCoefficient(Int coefficient, std::int64_t exponent, int digits) {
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
  return {std::move(coefficient), exponent};
}

RoundedCoefficient roundCoefficientFast(std::uint64_t coefficient, std::int64_t exponent,
                                        int digits) {
  static constexpr std::array<std::uint64_t, 20> kPowers = [] {
    std::array<std::uint64_t, 20> p{};
    p[0] = 1;
    for (std::size_t i = 1; i < p.size(); ++i) p[i] = p[i - 1] * 10;
    return p;
  }();
  const auto digitsOf = [](std::uint64_t v) {
    int n = 1;
    while (n < 20 && v >= kPowers[static_cast<std::size_t>(n)]) ++n;
    return n;
  };
  const int n = digitsOf(coefficient);
  if (digits > 0 && n > digits) {
    // n is at most 20 and digits at least 1, so 10^drop fits 64 bits.
    const int drop = n - digits;
    const std::uint64_t unit = kPowers[static_cast<std::size_t>(drop)];
    std::uint64_t kept = coefficient / unit;
    const std::uint64_t rest = coefficient % unit;
    if (rest >= unit - rest) ++kept;  // rest * 2 >= unit, without overflow
    coefficient = kept;
    exponent = clampExponent(exponent, drop);
  }
  while (coefficient != 0 && coefficient % 10 == 0) {
    coefficient /= 10;
    exponent = clampExponent(exponent, 1);
  }
  return {Int(coefficient), exponent};
}

}  // namespace detail

Decimal Decimal::make(bool negative, Int coefficient, std::int64_t exponent, int digits) {
  Decimal d;
  if (coefficient.is_zero()) return d;
  // Coefficients of ordinary amounts fit 128 bits: machine integers round them exactly as the
  // big-integer path does, without its divisions.
  static const Int kLargest128 = fromWide(~Wide(0));
  if (machineIntegerPaths && coefficient <= kLargest128) {
    const Wide low = static_cast<std::uint64_t>(coefficient & Int(kLargest64));
    const Wide high = static_cast<std::uint64_t>(coefficient >> 64);
    return makeWide(negative, (high << 64) | low, exponent, digits);
  }
  detail::RoundedCoefficient rounded =
      detail::roundCoefficient(std::move(coefficient), exponent, digits);
  std::int64_t leading = clampExponent(rounded.exponent, digitCount(rounded.coefficient) - 1);
  if (leading > kMaxExponent) return infinity(negative);
  if (leading < -kMaxExponent) return d;
  d.negative_ = negative;
  d.setCoefficient(std::move(rounded.coefficient));
  d.exponent_ = rounded.exponent;
  return d;
}

Decimal Decimal::makeWide(bool negative, Wide coefficient, std::int64_t exponent, int digits) {
  Decimal d;
  if (coefficient == 0) return d;
  const int n = digitsWide(coefficient);
  if (digits > 0 && n > digits) {
    // n is at most 39 and digits at least 1: 10^drop fits 128 bits.
    const int drop = n - digits;
    if (static_cast<std::uint64_t>(coefficient >> 64) == 0) {
      // n is at most 20: 64-bit division, which WebAssembly has and 128-bit division it lacks.
      const auto value = static_cast<std::uint64_t>(coefficient);
      const std::uint64_t unit = kPowers64[static_cast<std::size_t>(drop)];
      std::uint64_t kept = value / unit;
      const std::uint64_t rest = value - kept * unit;
      if (rest >= unit - rest) ++kept;
      coefficient = kept;
    } else if (drop <= 9) {  // 10^drop below 2^32
      const auto unit = static_cast<std::uint32_t>(kPowers64[static_cast<std::size_t>(drop)]);
      std::uint64_t rest = 0;
      Wide kept = divideNarrow(coefficient, unit, rest);
      if (rest >= unit - rest) ++kept;
      coefficient = kept;
    } else {
      const Wide unit = kPowersWide[static_cast<std::size_t>(drop)];
      Wide kept = coefficient / unit;
      const Wide rest = coefficient - kept * unit;
      if (rest >= unit - rest) ++kept;  // rest * 2 >= unit, without overflow
      coefficient = kept;
    }
    exponent = clampExponent(exponent, drop);
  }
  // 2^64 leaves 6 modulo 10: the last digit without a 128-bit division.
  while (static_cast<std::uint64_t>(coefficient >> 64) != 0 &&
         ((static_cast<std::uint64_t>(coefficient >> 64) % 10) * 6 +
          static_cast<std::uint64_t>(coefficient) % 10) %
                 10 ==
             0) {
    std::uint64_t zero = 0;
    coefficient = divideNarrow(coefficient, 10, zero);
    exponent = clampExponent(exponent, 1);
  }
  if (static_cast<std::uint64_t>(coefficient >> 64) == 0) {
    auto narrow = static_cast<std::uint64_t>(coefficient);
    while (narrow % 10 == 0) {
      narrow /= 10;
      exponent = clampExponent(exponent, 1);
    }
    coefficient = narrow;
  }
  const std::int64_t leading = clampExponent(exponent, digitsWide(coefficient) - 1);
  if (leading > kMaxExponent) return infinity(negative);
  if (leading < -kMaxExponent) return d;
  d.negative_ = negative;
  d.setCoefficient(coefficient);
  d.exponent_ = exponent;
  return d;
}

std::int64_t Decimal::leadingExponent() const { return exponent_ + coefficientDigits() - 1; }

std::optional<Decimal> Decimal::tryParse(std::string_view text) {
  Decimal value;
  return parse(text, value) == TextProblem::kNone ? std::optional<Decimal>(std::move(value))
                                                  : std::nullopt;
}

Decimal::TextProblem Decimal::parse(std::string_view text, Decimal& out) {
  if (text.size() > kMaxTextLength) return TextProblem::kTooLong;
  bool negative = false;
  std::string_view rest = text;
  if (!rest.empty() && (rest.front() == '-' || rest.front() == '+')) {
    negative = rest.front() == '-';
    rest.remove_prefix(1);
  }
  if (rest == "Infinity") {
    out = infinity(negative);
    return TextProblem::kNone;
  }
  if (rest == "NaN") {
    out = nan();
    return TextProblem::kNone;
  }

  // One pass over the text: significant digits without leading zeros, the count of fraction
  // digits, and the exponent. Trailing zeros are cut from the digits here (moving them into
  // the exponent) so that the big-integer conversion below never sees them.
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
  if (!anyDigit) return TextProblem::kSyntax;

  // An exponent beyond the limit saturates a little above it, where neither the multiplication
  // below nor the adjustments for the (at most kMaxTextLength) digits can wrap, and is refused.
  constexpr std::int64_t kExponentSaturation =
      kMaxExponent + 10 * static_cast<std::int64_t>(kMaxTextLength);
  std::int64_t exponent = 0;
  if (i < rest.size()) {
    if (rest[i] != 'e' && rest[i] != 'E') return TextProblem::kSyntax;
    ++i;
    bool negativeExponent = false;
    if (i < rest.size() && (rest[i] == '-' || rest[i] == '+')) {
      negativeExponent = rest[i] == '-';
      ++i;
    }
    if (i == rest.size()) return TextProblem::kSyntax;
    for (; i < rest.size(); ++i) {
      char c = rest[i];
      if (c < '0' || c > '9') return TextProblem::kSyntax;
      exponent = exponent <= (kExponentSaturation - 9) / 10 ? exponent * 10 + (c - '0')
                                                            : kExponentSaturation;
    }
    if (negativeExponent) exponent = -exponent;
  }
  if (digits.empty()) {
    out = Decimal();
    return TextProblem::kNone;
  }
  std::size_t significant = digits.find_last_not_of('0') + 1;
  const auto trailingZeros = static_cast<std::int64_t>(digits.size() - significant);
  digits.resize(significant);
  // Both terms are far inside the int64 range: no clamping is needed.
  exponent += trailingZeros - fractionDigits;
  const std::int64_t leading = exponent + static_cast<std::int64_t>(digits.size()) - 1;
  if (leading > kMaxExponent || leading < -kMaxExponent) return TextProblem::kOutOfRange;
  out = Decimal();
  out.negative_ = negative;
  if (digits.size() <= 19) {
    // Up to 19 digits fit 64 bits, up to 38 fit 128: the same value without the big integer's
    // text conversion.
    std::uint64_t value = 0;
    for (const char digit : digits) value = value * 10 + static_cast<std::uint64_t>(digit - '0');
    out.setCoefficient(Wide(value));
  } else if (digits.size() <= 38) {
    Wide value = 0;
    for (const char digit : digits) value = value * 10 + static_cast<unsigned>(digit - '0');
    out.setCoefficient(value);
  } else {
    out.setCoefficient(Int(digits.c_str()));
  }
  out.exponent_ = exponent;
  return TextProblem::kNone;
}

Decimal Decimal::fromString(std::string_view text) {
  Decimal value;
  switch (parse(text, value)) {
    case TextProblem::kNone:
      return value;
    case TextProblem::kTooLong:
      throw std::invalid_argument("[DecimalError] Invalid argument: text longer than " +
                                  std::to_string(kMaxTextLength) + " characters");
    case TextProblem::kOutOfRange:
      throw std::invalid_argument("[DecimalError] Exponent out of range: " + quoted(text));
    case TextProblem::kSyntax:
      break;
  }
  throw std::invalid_argument("[DecimalError] Invalid argument: " + quoted(text));
}

Decimal Decimal::fromDouble(double value) {
  if (std::isnan(value)) return nan();
  if (std::isinf(value)) return infinity(value < 0);
  if (value == 0) return Decimal();
  if (machineIntegerPaths) {
    // Without text: the shortest decimal that reads back as the double has the fewest digits
    // after the point, so the first k for which some integer m gives m / 10^k == |value| is
    // that text's value. Below 2^53 both m and 10^k (k <= 22) are exact doubles, and the one
    // correctly rounded division is exactly what reading the text "m e-k" gives. Two candidates
    // for one k (the text would then take the nearer) go to the text path.
    const double magnitude = std::fabs(value);
    for (std::size_t k = 0; k < kPowersDouble.size() && magnitude < kTwoTo53; ++k) {
      const double scaledValue = magnitude * kPowersDouble[k];
      if (scaledValue >= kTwoTo53) break;
      const double nearest = std::nearbyint(scaledValue);
      int found = 0;
      double m = 0;
      for (const double candidate : {nearest - 1, nearest, nearest + 1}) {
        if (candidate > 0 && candidate < kTwoTo53 && candidate / kPowersDouble[k] == magnitude) {
          ++found;
          m = candidate;
        }
      }
      if (found == 1) {
        return makeWide(value < 0, static_cast<std::uint64_t>(m), -static_cast<std::int64_t>(k), 0);
      }
      if (found > 1) break;
    }
  }
  std::array<char, 64> buffer{};
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
  // Scientific form: the plain form would spell out every binary digit of a large double.
  auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                              std::chars_format::scientific);
  std::string_view text(buffer.data(), result.ptr - buffer.data());
#else
  // libc++ of older Emscripten lacks floating-point to_chars: the fewest digits that read
  // back as the same double are the same shortest text. Goes once to_chars is there.
  // When the shortest text of a normal double has at most 15 digits, the 15 correctly rounded
  // digits are that text with trailing zeros (two 15-digit decimals lie further apart than two
  // readings of one such double), so most amounts need one conversion instead of one per digit.
  // Subnormal doubles carry fewer bits and take the search.
  std::string_view text;
  const bool subnormal = std::fpclassify(value) == FP_SUBNORMAL;
  int length = std::snprintf(buffer.data(), buffer.size(), "%.14e", value);
  if (!subnormal && std::strtod(buffer.data(), nullptr) == value) {
    text = std::string_view(buffer.data(), static_cast<std::size_t>(length));
  }
  for (int precision = subnormal ? 0 : 15; text.empty() && precision <= 17; ++precision) {
    length = std::snprintf(buffer.data(), buffer.size(), "%.*e", precision, value);
    if (std::strtod(buffer.data(), nullptr) == value || precision == 17) {
      text = std::string_view(buffer.data(), static_cast<std::size_t>(length));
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
  const std::int64_t da = coefficientDigits();
  const std::int64_t db = other.coefficientDigits();
  const std::int64_t la = exponent_ + da - 1;
  const std::int64_t lb = other.exponent_ + db - 1;
  if (la != lb) {
    magnitude = la < lb ? -1 : 1;
  } else if (bothFit(*this, other) && da <= 38 && db <= 38) {
    // Equal leading digits: the shifted coefficient has as many digits as the other, below
    // 10^38.
    const Wide a = exponent_ >= other.exponent_
                       ? small_ * kPowersWide[static_cast<std::size_t>(exponent_ - other.exponent_)]
                       : small_;
    const Wide b =
        exponent_ < other.exponent_
            ? other.small_ * kPowersWide[static_cast<std::size_t>(other.exponent_ - exponent_)]
            : other.small_;
    magnitude = a < b ? -1 : (a > b ? 1 : 0);
  } else if (exponent_ >= other.exponent_) {
    magnitude =
        Int(coefficient() * powerOfTen(exponent_ - other.exponent_)).compare(other.coefficient());
  } else {
    magnitude =
        coefficient().compare(Int(other.coefficient() * powerOfTen(other.exponent_ - exponent_)));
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
  if (b.isZero()) return a.rounded(a.negative_);
  if (a.isZero()) return b.rounded(negB);

  // Order by the leading digit so that `big` is the operand of larger magnitude order.
  const Decimal* big = &a;
  const Decimal* small = &b;
  bool negBig = a.negative_;
  bool negSmall = negB;
  if (a.leadingExponent() < b.leadingExponent()) {
    std::swap(big, small);
    std::swap(negBig, negSmall);
  }
  // An operand entirely below both the other's last digit and the rounding window only
  // decides the direction of rounding; a single digit just below that point does the same and
  // spares aligning operands whose exponents are far apart.
  const std::int64_t floor = std::min(big->exponent_, big->leadingExponent() - (kPrecision + 2));
  const bool beneath = small->leadingExponent() < floor;
  const std::int64_t smallExponent = beneath ? floor - 1 : small->exponent_;
  const std::int64_t exponent = std::min(big->exponent_, smallExponent);
  if (bothFit(*big, *small)) {
    // Aligned terms below 10^38 add without overflow, and make() would round them in 128 bits
    // anyway.
    Wide x = 0;
    Wide y = 0;
    if (scaledFits(big->small_, big->exponent_ - exponent, x) &&
        scaledFits(beneath ? Wide(1) : small->small_, smallExponent - exponent, y)) {
      if (negBig == negSmall) return makeWide(negBig, x + y, exponent, kPrecision);
      if (x >= y) return makeWide(negBig, x - y, exponent, kPrecision);
      return makeWide(negSmall, y - x, exponent, kPrecision);
    }
  }
  Int x = big->coefficient() * powerOfTen(big->exponent_ - exponent);
  Int y = (beneath ? Int(1) : small->coefficient()) * powerOfTen(smallExponent - exponent);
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
  const std::int64_t exponent = clampExponent(exponent_, other.exponent_);
  if (bothFit(*this, other)) {
    const auto a1 = static_cast<std::uint64_t>(small_ >> 64);
    const auto b1 = static_cast<std::uint64_t>(other.small_ >> 64);
    const auto a0 = static_cast<std::uint64_t>(small_);
    const auto b0 = static_cast<std::uint64_t>(other.small_);
    if (a1 == 0 && b1 == 0) return makeWide(negative, Wide(a0) * b0, exponent, kPrecision);
    // Twenty-digit results pass 64 bits: their product in four 64-bit limbs, schoolbook.
    std::array<std::uint64_t, 4> limbs{};
    const std::array<std::uint64_t, 2> a{a0, a1};
    const std::array<std::uint64_t, 2> b{b0, b1};
    for (std::size_t i = 0; i < 2; ++i) {
      std::uint64_t carry = 0;
      for (std::size_t j = 0; j < 2; ++j) {
        const Wide t = Wide(a[i]) * b[j] + limbs[i + j] + carry;  // below 2^128
        limbs[i + j] = static_cast<std::uint64_t>(t);
        carry = static_cast<std::uint64_t>(t >> 64);
      }
      limbs[i + 2] = carry;
    }
    // At 2^128 or more the product has 39 digits or more, so rounding drops at least 19:
    // dividing by 10^18 keeps the first dropped digit, which alone decides rounding half away
    // from zero, and stops once the quotient fits 128 bits.
    std::int64_t dropped = 0;
    while ((limbs[2] | limbs[3]) != 0) {
      std::uint64_t remainder = 0;
      for (std::size_t i = limbs.size(); i-- > 0;) {
        const Wide current = (Wide(remainder) << 64) | limbs[i];
        const auto quotient = static_cast<std::uint64_t>(current / kPowers64[18]);  // < 2^64
        remainder = static_cast<std::uint64_t>(current - Wide(quotient) * kPowers64[18]);
        limbs[i] = quotient;
      }
      dropped += 18;
    }
    return makeWide(negative, (Wide(limbs[1]) << 64) | limbs[0], clampExponent(exponent, dropped),
                    kPrecision);
  }
  return make(negative, coefficient() * other.coefficient(), exponent, kPrecision);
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
  std::int64_t scale =
      std::max<std::int64_t>(0, kPrecision + 2 + other.coefficientDigits() - coefficientDigits());
  if (bothFit(*this, other) && coefficientDigits() + scale <= 38) {
    // The scaled dividend is below 10^38 < 2^128.
    const Wide dividend = small_ * kPowersWide[static_cast<std::size_t>(scale)];
    std::uint64_t rest = 0;
    const Wide quotient =
        other.small_ <= std::numeric_limits<std::uint32_t>::max()
            ? divideNarrow(dividend, static_cast<std::uint32_t>(other.small_), rest)
            : dividend / other.small_;
    return makeWide(negative, quotient,
                    clampExponent(clampExponent(exponent_, -other.exponent_), -scale), kPrecision);
  }
  Int quotient = coefficient() * powerOfTen(scale) / other.coefficient();
  return make(negative, std::move(quotient),
              clampExponent(clampExponent(exponent_, -other.exponent_), -scale), kPrecision);
}

Decimal Decimal::rounded(bool negative) const {
  if (machineIntegerPaths && wide_) return makeWide(negative, small_, exponent_, kPrecision);
  return make(negative, coefficient(), exponent_, kPrecision);
}

Decimal Decimal::negated() const {
  if (isNaN()) return *this;
  if (kind_ == Kind::kInfinity) return infinity(!negative_);
  return rounded(!negative_);
}

Decimal Decimal::abs() const {
  if (isNaN()) return *this;
  if (kind_ == Kind::kInfinity) return infinity(false);
  return rounded(false);
}

Decimal Decimal::powerOfMagnitude(const Decimal& base, std::uint64_t n, int digits) {
  std::int64_t baseDigits = base.coefficientDigits();
  if (n <= static_cast<std::uint64_t>(kExactPowerDigits / baseDigits)) {
    long double scaled = static_cast<long double>(base.exponent_) * static_cast<long double>(n);
    std::int64_t exponent = scaled > 4e18L    ? 4'000'000'000'000'000'000
                            : scaled < -4e18L ? -4'000'000'000'000'000'000
                                              : base.exponent_ * static_cast<std::int64_t>(n);
    return make(false, boost::multiprecision::pow(base.coefficient(), static_cast<unsigned>(n)),
                exponent, digits);
  }
  // Square and multiply with ten guard digits; overflow and underflow saturate on the way.
  const int guarded = (digits > 0 ? digits : kPrecision) + 10;
  Decimal result = Decimal(1);
  Decimal square = make(false, base.coefficient(), base.exponent_, 0);
  for (std::uint64_t bits = n; bits != 0; bits >>= 1) {
    if ((bits & 1) != 0) {
      if (!result.isFinite() || !square.isFinite() || square.isZero()) {
        bool large = result.kind_ == Kind::kInfinity || square.kind_ == Kind::kInfinity;
        return large ? infinity(false) : Decimal();
      }
      result = make(false, result.coefficient() * square.coefficient(),
                    clampExponent(result.exponent_, square.exponent_), guarded);
    }
    if ((bits >> 1) != 0 && square.isFinite() && !square.isZero()) {
      square = make(false, square.coefficient() * square.coefficient(),
                    clampExponent(square.exponent_, square.exponent_), guarded);
    }
  }
  if (!result.isFinite() || result.isZero()) return result;
  return make(false, result.coefficient(), result.exponent_, digits);
}

Decimal Decimal::pow(std::int64_t exponent) const {
  if (exponent == 0) return Decimal(1);
  if (isNaN()) return *this;
  bool resultNegative = negative_ && (exponent % 2) != 0;
  if (kind_ == Kind::kInfinity || isZero()) {
    bool large = kind_ == Kind::kInfinity;
    if (exponent < 0) large = !large;
    return large ? infinity(resultNegative) : Decimal();
  }
  std::uint64_t magnitude = exponent < 0 ? 0 - static_cast<std::uint64_t>(exponent)
                                         : static_cast<std::uint64_t>(exponent);
  // A negative power divides once by the exact (or guarded) positive power.
  Decimal power = powerOfMagnitude(*this, magnitude, exponent > 0 ? kPrecision : 0);
  if (exponent < 0 && power.isFinite() && !power.isZero()) {
    power = Decimal(1).dividedBy(power);
  } else if (exponent < 0) {
    power = power.isZero() ? infinity(false) : Decimal();
  }
  if (resultNegative && !power.isNaN()) power.negative_ = !power.isZero();
  return power;
}

Decimal Decimal::roundToPlaces(int places) const {
  if (!isFinite() || isZero()) return *this;
  std::int64_t target = -static_cast<std::int64_t>(places);
  if (exponent_ >= target) return *this;
  std::int64_t drop = target - exponent_;
  if (drop > coefficientDigits()) return Decimal();
  if (machineIntegerPaths && wide_ && static_cast<std::uint64_t>(small_ >> 64) == 0 && drop <= 19) {
    const auto value = static_cast<std::uint64_t>(small_);
    const std::uint64_t unit64 = kPowers64[static_cast<std::size_t>(drop)];
    std::uint64_t kept64 = value / unit64;
    const std::uint64_t rest64 = value % unit64;
    if (rest64 >= unit64 - rest64) ++kept64;  // rest * 2 >= unit, without overflow
    return makeWide(negative_, kept64, target, 0);
  }
  if (machineIntegerPaths && wide_ && drop <= 38) {
    const Wide unit = kPowersWide[static_cast<std::size_t>(drop)];
    Wide kept = small_ / unit;
    const Wide rest = small_ - kept * unit;
    if (rest >= unit - rest) ++kept;
    return makeWide(negative_, kept, target, 0);
  }
  const Int& unit = powerOfTen(drop);
  Int kept;
  Int rest;
  boost::multiprecision::divide_qr(coefficient(), unit, kept, rest);
  if (rest * 2 >= unit) ++kept;
  return make(negative_, std::move(kept), target, 0);
}

std::string Decimal::coefficientText() const {
  if (!wide_) return big_->str();
  if (static_cast<std::uint64_t>(small_ >> 64) == 0) {
    return std::to_string(static_cast<std::uint64_t>(small_));
  }
  // Twenty-digit results pass 64 bits; their digits come from machine integers too.
  Wide value = small_;
  std::array<char, 40> buffer{};
  char* const end = buffer.data() + buffer.size();
  char* p = end;
  while (static_cast<std::uint64_t>(value >> 64) != 0) {
    auto chunk = static_cast<std::uint64_t>(value % kPowersWide[19]);
    value /= kPowersWide[19];
    for (int i = 0; i < 19; ++i, chunk /= 10) *--p = static_cast<char>('0' + chunk % 10);
  }
  auto rest = static_cast<std::uint64_t>(value);
  do {
    *--p = static_cast<char>('0' + rest % 10);
    rest /= 10;
  } while (rest != 0);
  return std::string(p, end);
}

std::string Decimal::toString() const {
  if (isNaN()) return "NaN";
  if (kind_ == Kind::kInfinity) return negative_ ? "-Infinity" : "Infinity";
  if (isZero()) return "0";
  const std::int64_t leading = leadingExponent();
  if (leading > -7 && leading < 21) return toPlainString();
  std::string digits = coefficientText();
  std::string out = negative_ ? "-" : "";
  out += digits[0];
  if (digits.size() > 1) {
    out += '.';
    out.append(digits, 1, std::string::npos);
  }
  out += leading < 0 ? "e-" : "e+";
  out += std::to_string(leading < 0 ? -leading : leading);
  return out;
}

std::string Decimal::toPlainString() const {
  if (!isFinite() || isZero()) return toString();
  std::string digits = coefficientText();
  auto n = static_cast<std::int64_t>(digits.size());
  std::string out = negative_ ? "-" : "";
  if (exponent_ >= 0) {
    out += digits;
    out.append(static_cast<std::size_t>(exponent_), '0');
  } else if (n + exponent_ > 0) {
    out.append(digits, 0, static_cast<std::size_t>(n + exponent_));
    out += '.';
    out.append(digits, static_cast<std::size_t>(n + exponent_), std::string::npos);
  } else {
    out += "0.";
    out.append(static_cast<std::size_t>(-(n + exponent_)), '0');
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
  if (machineIntegerPaths && wide_ && small_ <= static_cast<std::uint64_t>(kTwoTo53) &&
      exponent_ >= -22 && exponent_ <= 22) {
    // Both operands are exact doubles: the one correctly rounded operation equals reading the
    // text.
    const auto c = static_cast<double>(static_cast<std::uint64_t>(small_));
    const double magnitude = exponent_ >= 0
                                 ? c * kPowersDouble[static_cast<std::size_t>(exponent_)]
                                 : c / kPowersDouble[static_cast<std::size_t>(-exponent_)];
    return negative_ ? -magnitude : magnitude;
  }
  // Integer digits and an exponent, without a decimal point, read the same in every locale.
  std::string text = (negative_ ? "-" : "") + coefficientText() + "e" + std::to_string(exponent_);
  return std::strtod(text.c_str(), nullptr);
}

}  // namespace kwintar::domain

namespace kwintar::domain {
namespace {

using Int = boost::multiprecision::cpp_int;

// atanh(z / 10^places) * 10^places by its series, for |z| well below 10^places.
Int atanhScaled(const Int& z, const Int& one) {
  Int square = z * z / one;
  Int power = z;
  Int sum = z;
  for (int k = 3;; k += 2) {
    power = power * square / one;
    if (power.is_zero()) break;
    sum += power / k;
  }
  return sum;
}

Int ln2Scaled(const Int& one) { return 2 * atanhScaled(one / 3, one); }

// ln 10 = 3 ln 2 + ln 1.25, and ln 1.25 = 2 atanh(1/9).
Int ln10Scaled(const Int& one) { return 3 * ln2Scaled(one) + 2 * atanhScaled(one / 9, one); }

std::int64_t digitsOfMagnitude(std::int64_t value) {
  std::int64_t n = 1;
  for (std::uint64_t v = value < 0 ? 0 - static_cast<std::uint64_t>(value) : value; v >= 10;
       v /= 10) {
    ++n;
  }
  return n;
}

}  // namespace

Int Decimal::scaled(const Decimal& x, std::int64_t places) {
  if (x.isZero()) return 0;
  std::int64_t shift = x.exponent_ + places;
  Int magnitude;
  if (shift >= 0) {
    magnitude = x.coefficient() * powerOfTen(shift);
  } else if (-shift > x.coefficientDigits()) {
    magnitude = 0;
  } else {
    magnitude = x.coefficient() / powerOfTen(-shift);
  }
  return x.negative_ ? Int(-magnitude) : magnitude;
}

Int Decimal::lnScaled(const Decimal& x, int places) {
  // x = t * 10^L with t in [1/sqrt(10), sqrt(10)), then t = u * 2^j with u in
  // [1/sqrt(2), sqrt(2)), so that the series for ln u = 2 atanh((u-1)/(u+1)) converges fast and
  // nothing cancels when x is near 1.
  const int work = places + 4;
  const Int one = powerOfTen(work);  // A copy: powers beyond the table share a buffer.
  std::int64_t leading = x.leadingExponent();
  Decimal t = make(false, x.coefficient(), x.exponent_ - leading, 0);  // In [1, 10).
  std::int64_t tenths = leading;
  Int u = scaled(t, work);
  // sqrt(10) and sqrt(2) to 12 digits are ample for choosing the reduction.
  const Int sqrt10 = one * 3162277660 / 1000000000;
  if (u >= sqrt10) {
    u /= 10;
    ++tenths;
  }
  const Int sqrt2 = one * 1414213562 / 1000000000;
  const Int halfSqrt2 = one * 707106781 / 1000000000;
  int twos = 0;
  while (u >= sqrt2) {
    u /= 2;
    ++twos;
  }
  while (u < halfSqrt2) {
    u *= 2;
    --twos;
  }
  Int result = 2 * atanhScaled((u - one) * one / (u + one), one);
  if (twos != 0) result += twos * ln2Scaled(one);
  if (tenths != 0) result += Int(tenths) * ln10Scaled(one);
  return result / 10000;
}

Decimal Decimal::expOfScaled(const Int& argument, int places) {
  // e^a = 2^q * e^r with r = a - q ln 2 small; e^r from the series of e^(r / 2^10), squared
  // ten times. The working scale grows with the digits of q so that q ln 2 stays exact enough.
  Int roughQ = argument / powerOfTen(places) * 1443 / 1000;  // a / ln 2, roughly.
  if (roughQ > Int(100'000'000'000'000'000)) return infinity(false);
  if (roughQ < Int(-100'000'000'000'000'000)) return Decimal();
  std::int64_t qDigits = digitCount(boost::multiprecision::abs(roughQ));
  const int work = places + static_cast<int>(qDigits) + 6;
  const Int one = powerOfTen(work);  // A copy, as in lnScaled.
  Int a = argument * powerOfTen(work - places);
  Int ln2 = ln2Scaled(one);
  Int q = (2 * a + (a >= 0 ? ln2 : Int(-ln2))) / (2 * ln2);  // Nearest integer to a / ln 2.
  Int r = a - q * ln2;

  constexpr int kHalvings = 10;
  Int small = r / (1 << kHalvings);
  Int term = one;
  Int sum = one;
  for (int k = 1;; ++k) {
    term = term * small / one / k;
    if (term.is_zero()) break;
    sum += term;
  }
  for (int i = 0; i < kHalvings; ++i) sum = sum * sum / one;

  auto q64 = static_cast<std::int64_t>(q);
  Decimal mantissa = make(false, sum, -work, 0);
  if (q64 == 0) return make(false, mantissa.coefficient(), mantissa.exponent_, kPrecision);
  Decimal two(2);
  Decimal power =
      powerOfMagnitude(two, q64 < 0 ? 0 - static_cast<std::uint64_t>(q64) : q64, work + 4);
  if (!power.isFinite()) return q64 > 0 ? infinity(false) : Decimal();
  if (q64 > 0) {
    return make(false, mantissa.coefficient() * power.coefficient(),
                clampExponent(mantissa.exponent_, power.exponent_), kPrecision);
  }
  // Divide by 2^|q| with the same guard digits, then round once.
  std::int64_t scale = work + 8 + power.coefficientDigits();
  Int quotient = mantissa.coefficient() * powerOfTen(scale) / power.coefficient();
  return make(false, std::move(quotient),
              clampExponent(clampExponent(mantissa.exponent_, -power.exponent_), -scale),
              kPrecision);
}

Decimal Decimal::exp() const {
  if (isNaN()) return *this;
  if (kind_ == Kind::kInfinity) return negative_ ? Decimal() : *this;
  if (isZero()) return Decimal(1);
  std::int64_t integerDigits = std::max<std::int64_t>(0, leadingExponent() + 1);
  if (integerDigits > 18) return negative_ ? Decimal() : infinity(false);
  int places = kPrecision + kGuardDigits + static_cast<int>(integerDigits);
  return expOfScaled(scaled(*this, places), places);
}

Decimal Decimal::ln() const {
  if (isNaN() || negative_) return isZero() ? infinity(true) : nan();
  if (isZero()) return infinity(true);
  if (kind_ == Kind::kInfinity) return *this;
  if (*this == Decimal(1)) return Decimal();
  // Near 1 the logarithm is about x - 1: keep that many more digits after the point.
  int extra = 0;
  if (leadingExponent() <= 0 && *this > Decimal::fromString("0.5") && *this < Decimal(2)) {
    Decimal distance = make(false, 0, 0, 0);
    std::int64_t e = std::min<std::int64_t>(exponent_, 0);
    Int difference = coefficient() * powerOfTen(exponent_ - e) - powerOfTen(-e);
    distance = make(false, boost::multiprecision::abs(difference), e, 0);
    extra = static_cast<int>(std::max<std::int64_t>(0, -distance.leadingExponent()));
  }
  int places =
      kPrecision + kGuardDigits + extra + static_cast<int>(digitsOfMagnitude(leadingExponent()));
  Int result = lnScaled(*this, places);
  bool negativeResult = result < 0;
  return make(negativeResult, boost::multiprecision::abs(result), -places, kPrecision);
}

Decimal Decimal::pow(const Decimal& exponent) const {
  if (isNaN() || exponent.isNaN()) return nan();
  if (exponent.isZero()) return Decimal(1);
  if (exponent.isFinite() && exponent.exponent_ >= 0 && exponent.leadingExponent() < 18) {
    auto n = static_cast<std::int64_t>(exponent.coefficient() * powerOfTen(exponent.exponent_));
    return pow(exponent.negative_ ? -n : n);
  }
  if (negative_ && !isZero()) return nan();  // A fractional power of a negative number.
  if (isZero()) return exponent.negative_ ? infinity(false) : Decimal();
  if (kind_ == Kind::kInfinity) return exponent.negative_ ? Decimal() : infinity(false);
  if (*this == Decimal(1)) return Decimal(1);
  if (exponent.kind_ == Kind::kInfinity) {
    bool above = *this > Decimal(1);
    return above != exponent.negative_ ? infinity(false) : Decimal();
  }
  // The absolute error of y ln x must stay below the guard digits: scale by y's integer digits.
  std::int64_t yDigits = std::max<std::int64_t>(0, exponent.leadingExponent() + 1);
  if (yDigits > 18) return (*this > Decimal(1)) != exponent.negative_ ? infinity(false) : Decimal();
  int places = kPrecision + kGuardDigits + static_cast<int>(yDigits);
  Int logarithm = lnScaled(*this, places);
  // y * ln x at `places`: y's own digits are exact, so scale them in fully. A product with
  // fewer digits than y has fraction digits truncates to zero: a tiny y (1e-1000000) never
  // builds its power of ten.
  std::int64_t yFraction = std::max<std::int64_t>(0, -exponent.exponent_);
  Int product = logarithm * scaled(exponent, yFraction);
  if (yFraction > digitCount(boost::multiprecision::abs(product))) {
    product = 0;
  } else {
    product /= powerOfTen(yFraction);
  }
  return expOfScaled(product, places);
}

Decimal Decimal::nthRoot(std::int64_t n) const {
  if (n < 1 || isNaN()) return nan();
  if (n == 1) return make(negative_, coefficient(), exponent_, kPrecision);
  if (negative_ && !isZero()) {
    if (n % 2 == 0) return nan();
    return negated().nthRoot(n).negated();
  }
  if (isZero() || kind_ == Kind::kInfinity) return *this;
  if (n > kMaxExactRootDegree) {
    int places = kPrecision + kGuardDigits;
    return expOfScaled(lnScaled(*this, places) / n, places);
  }
  // Floor root of the coefficient scaled by 10^(e + n k) so that the root has at least
  // kPrecision + 2 digits; the floor is enough for rounding half away from zero.
  std::int64_t digits = coefficientDigits();
  auto ceilDiv = [](std::int64_t a, std::int64_t b) {
    return a >= 0 ? (a + b - 1) / b : -(-a / b);
  };
  std::int64_t k =
      std::max(ceilDiv((kPrecision + 2) * n - digits - exponent_, n), ceilDiv(-exponent_, n));
  Int m = coefficient() * powerOfTen(exponent_ + n * k);
  // Start above the root: 10^ceil(digits(m) / n) is always at least as large.
  Int x = powerOfTen(ceilDiv(digitCount(m), n));
  auto un = static_cast<unsigned>(n);
  while (true) {
    Int y = ((un - 1) * x + m / boost::multiprecision::pow(x, un - 1)) / un;
    if (y >= x) break;
    x = std::move(y);
  }
  return make(false, std::move(x), -k, kPrecision);
}

}  // namespace kwintar::domain

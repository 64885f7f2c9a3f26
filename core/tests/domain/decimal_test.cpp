// Decimal arithmetic, rounding, comparison, text form and conversions.
#include "domain/decimal.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace kwintar::domain {
namespace {

// Pins the decimal type to exact expected texts, then checks its fast paths against its
// big-integer ones. The first part is tables: arithmetic, parsing, printing, comparison, rounding,
// powers, roots and logarithms, with results of arithmetic rounded to 20 significant digits. The
// second part needs no expected values: it feeds edge values and seeded random operands to both
// implementations and demands identical results. The switch between the two is shared state, so
// the fixture puts it back after each test. Numbers enter as text, which keeps binary floating
// point out of the expectations.
Decimal d(const char* text) { return Decimal::fromString(text); }
// Serves texts put together at run time, such as long runs of digits, where a literal would be
// unreadable.
Decimal d(const std::string& text) { return Decimal::fromString(text); }

TEST(Decimal, ArithmeticRoundsEveryResultToTwentyDigitsHalfAwayFromZero) {
  struct Case {
    const char* a;
    char op;
    const char* b;
    const char* expected;
  };
  // 100000000000000000000 + 5 has 21 digits and ends in a tie, so the twentieth digit goes up and
  // the result ends in 10; adding 1 is below the tie and changes nothing. Subtracting 1e-100 from
  // a number ending in .5 puts it just under the tie, so a far smaller operand may not simply be
  // dropped. Past an exponent of 9e15 a result becomes Infinity, and below -9e15 it becomes 0.
  const Case cases[] = {
      {"0.1", '+', "0.2", "0.3"},
      {"1", '/', "3", "0.33333333333333333333"},
      {"2", '/', "3", "0.66666666666666666667"},
      {"-2", '/', "3", "-0.66666666666666666667"},
      {"1", '/', "8", "0.125"},
      {"100000000000000000000", '+', "1", "100000000000000000000"},
      {"100000000000000000000", '+', "5", "100000000000000000010"},
      {"-100000000000000000000", '-', "5", "-100000000000000000010"},
      {"99999999999999999999", '+', "0.5", "100000000000000000000"},
      {"12345678901234567890", '+', "0.5", "12345678901234567891"},
      // Operands far apart: the tiny one still decides a tie.
      {"12345678901234567890.5", '-', "1e-100", "12345678901234567890"},
      {"12345678901234567890.5", '+', "1e-100", "12345678901234567891"},
      {"1e30", '-', "1e-30", "1e+30"},
      {"1e-30", '+', "1e30", "1e+30"},
      {"1", '-', "1", "0"},
      {"0.3", '-', "0.1", "0.2"},
      {"1.5", '*', "1.5", "2.25"},
      {"12345678901.234567891", '*', "3", "37037036703.703703673"},
      {"-0.5", '*', "0.1", "-0.05"},
      {"7", '/', "-0.5", "-14"},
      {"3.9876", '*', "100", "398.76"},
      {"1e9000000000000000", '*', "10", "Infinity"},
      {"-1e9000000000000000", '*', "10", "-Infinity"},
      {"1e-9000000000000000", '/', "10", "0"},
      {"1", '/', "0", "Infinity"},
      {"0", '/', "0", "NaN"},
      {"Infinity", '-', "Infinity", "NaN"},
      {"Infinity", '*', "0", "NaN"},
      {"5", '/', "Infinity", "0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " " + c.op + " " + c.b);
    Decimal a = d(c.a);
    Decimal b = d(c.b);
    // The chain ends in division, so a new operator sign in the table needs its own branch here or
    // it will be divided.
    Decimal result = c.op == '+' ? a + b : c.op == '-' ? a - b : c.op == '*' ? a * b : a / b;
    EXPECT_EQ(result.toString(), c.expected);
  }
}

TEST(Decimal, NegationAndAbsoluteValueAreResultsToo) {
  // The operand has 21 digits, and changing the sign rounds it like arithmetic does: the final 1
  // is lost and the text ends in 900.
  EXPECT_EQ(d("123456789012345678901").negated().toString(), "-123456789012345678900");
  EXPECT_EQ(d("-2.5").abs().toString(), "2.5");
  EXPECT_EQ((-d("0")).toString(), "0");
  EXPECT_EQ(d("-Infinity").abs().toString(), "Infinity");
}

TEST(Decimal, ValuesFromTextKeepEveryDigit) {
  // Reading text does not round; arithmetic does. A 31-digit value therefore stays whole until an
  // operation produces a new result from it.
  EXPECT_EQ(d("123456789012345678901234567890.5").toString(),
            "1.234567890123456789012345678905e+29");
  EXPECT_EQ(d("0.1234567890123456789012345").toString(), "0.1234567890123456789012345");
}

TEST(Decimal, TextFormSwitchesToExponentAtMinusSevenAndTwentyOne) {
  struct Case {
    const char* input;
    const char* expected;
  };
  // The switch depends on the exponent of the first significant digit, not on the length of the
  // text: 0.000001 has -6 and stays plain, 0.00000099 has -7 and becomes 9.9e-7. On the other side
  // 1e20 is written out and 1e21 is not. Negative zero prints as "0".
  const Case cases[] = {
      {"12.50", "12.5"},
      {"-0.04", "-0.04"},
      {"100", "100"},
      {"1e2", "100"},
      {"0.000001", "0.000001"},
      {"0.0000001", "1e-7"},
      {"-0.00000012345", "-1.2345e-7"},
      {"0.00000099", "9.9e-7"},
      {"1e20", "100000000000000000000"},
      {"1e21", "1e+21"},
      {"1.5e21", "1.5e+21"},
      {"-123e25", "-1.23e+27"},
      {"0", "0"},
      {"-0", "0"},
      {"000.000", "0"},
      {"007.50", "7.5"},
      {".5", "0.5"},
      {"5.", "5"},
      {"+3", "3"},
      {"1E3", "1000"},
      {"2.5e-1", "0.25"},
      {"Infinity", "Infinity"},
      {"-Infinity", "-Infinity"},
      {"NaN", "NaN"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(d(c.input).toString(), c.expected);
  }
}

TEST(Decimal, TextThatIsNoNumberIsRefused) {
  // The special names must match exactly, so "inf" and "infinity" are refused although "Infinity"
  // is read. Blanks at either end are refused too, so a caller has to trim first.
  for (const char* text : {"", " 1", "1 ", "abc", "1e", "e5", "--1", ".", "0x10", "1,5", "inf",
                           "infinity", "1.2.3", "+", "1e+", "NaN1"}) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(Decimal::tryParse(text).has_value());
    try {
      Decimal::fromString(text);
      // Reached just when fromString did not throw; without it an accepted text would pass
      // unnoticed.
      ADD_FAILURE() << "accepted";
    } catch (const std::invalid_argument& error) {
      EXPECT_EQ(std::string(error.what()), std::string("[DecimalError] Invalid argument: ") + text);
    }
  }
}

TEST(Decimal, TextBeyondTheLimitsIsRefusedNotWrapped) {
  struct Case {
    std::string text;
    Decimal::TextProblem problem;
  };
  // The range is judged by the leading digit's exponent, not by the number after the e.
  // "10e9000000000000000" is 1e9000000000000001 and too large, while "0.1e-8999999999999999" is
  // exactly 1e-9000000000000000 and fits. Zero is accepted with any exponent, but the length limit
  // still holds: "0." with 999 zeros has 1001 characters.
  const Case cases[] = {
      // The exponent digits once overflowed their accumulator and read as 0.
      {"1e9999999999999999999", Decimal::TextProblem::kOutOfRange},
      {"1e-9999999999999999999", Decimal::TextProblem::kOutOfRange},
      {"1e" + std::string(900, '9'), Decimal::TextProblem::kOutOfRange},
      {"1e9000000000000001", Decimal::TextProblem::kOutOfRange},
      {"10e9000000000000000", Decimal::TextProblem::kOutOfRange},
      {"0.1e-9000000000000000", Decimal::TextProblem::kOutOfRange},
      {std::string(1001, '1'), Decimal::TextProblem::kTooLong},
      {"0." + std::string(999, '0'), Decimal::TextProblem::kTooLong},
      {"1e9000000000000000", Decimal::TextProblem::kNone},
      {"-1e-9000000000000000", Decimal::TextProblem::kNone},
      {"0.1e-8999999999999999", Decimal::TextProblem::kNone},
      {"0e9999999999999999999", Decimal::TextProblem::kNone},
      {std::string(1000, '7'), Decimal::TextProblem::kNone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 40));
    Decimal value;
    EXPECT_EQ(Decimal::parse(c.text, value), c.problem);
  }
  // Long digit strings keep their digits once trailing zeros are moved into the exponent.
  EXPECT_EQ(d("1" + std::string(990, '0') + "e-982").toString(), "100000000");
  // 999 nines plus 1 is 10^999, and the carry runs through the whole coefficient.
  EXPECT_EQ(d(std::string(999, '9')).plus(Decimal(1)).toString(), "1e+999");
  try {
    Decimal::fromString(std::string(5000, '1'));
    ADD_FAILURE() << "accepted";
  } catch (const std::invalid_argument& error) {
    // A text over the limit is not repeated in the message, unlike a short malformed one.
    EXPECT_EQ(std::string(error.what()),
              "[DecimalError] Invalid argument: text longer than 1000 characters");
  }
}

TEST(Decimal, PlainTextNeverUsesTheExponentForm) {
  struct Case {
    const char* input;
    const char* expected;
  };
  const Case cases[] = {
      {"1e21", "1000000000000000000000"},
      {"-1.5e22", "-15000000000000000000000"},
      {"1e-7", "0.0000001"},
      {"-1.25e-8", "-0.0000000125"},
      {"12.5", "12.5"},
      {"0", "0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(d(c.input).toPlainString(), c.expected);
    // Reading the plain text back must give an equal value, so writing out the zeros may not lose
    // or add a digit.
    EXPECT_EQ(d(d(c.input).toPlainString()), d(c.input));
  }
}

TEST(Decimal, DoublesBecomeTheirShortestRoundTripText) {
  struct Case {
    double input;
    const char* expected;
  };
  // The digits are the fewest that read back as the same double, not its full binary expansion:
  // 0.1 gives "0.1", and the sum 0.1 + 0.2 shows its error in the seventeenth digit. Negative zero
  // loses its sign.
  const Case cases[] = {
      {0.1, "0.1"},
      {1234.5, "1234.5"},
      {0.1 + 0.2, "0.30000000000000004"},
      {-0.0, "0"},
      {1e21, "1e+21"},
      {123456789012345680000.0, "123456789012345680000"},
      {1e-7, "1e-7"},
      {5e-324, "5e-324"},
      {1.7976931348623157e308, "1.7976931348623157e+308"},
      {-3.9876, "-3.9876"},
      {std::numeric_limits<double>::infinity(), "Infinity"},
      {std::nan(""), "NaN"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(Decimal::fromDouble(c.input).toString(), c.expected);
  }
}

TEST(Decimal, ToDoubleGivesTheNearestDouble) {
  // Decimal values reach far beyond the range of a double, so 1e400 turns into infinity and 1e-400
  // into zero instead of failing.
  EXPECT_EQ(d("0.1").toDouble(), 0.1);
  EXPECT_EQ(d("-1234.5").toDouble(), -1234.5);
  EXPECT_EQ(d("123456789012345678901234567890").toDouble(), 1.2345678901234568e29);
  EXPECT_EQ(d("1e400").toDouble(), std::numeric_limits<double>::infinity());
  EXPECT_EQ(d("1e-400").toDouble(), 0.0);
  EXPECT_TRUE(std::isnan(Decimal::nan().toDouble()));
}

TEST(Decimal, ComparisonsAreExact) {
  struct Case {
    const char* a;
    const char* b;
    int expected;
  };
  // Equal values compare equal whatever their written form, so "100" and "1e2" give 0. A
  // difference in the twentieth decimal place still decides.
  const Case cases[] = {
      {"0.30000000000000000001", "0.3", 1},
      {"0.1", "1e-1", 0},
      {"100", "1e2", 0},
      {"-1", "0", -1},
      {"-2", "-1", -1},
      {"-0.5", "-0.05", -1},
      {"0", "-0", 0},
      {"1e-100", "0", 1},
      {"99", "100", -1},
      {"Infinity", "1e100", 1},
      {"-Infinity", "-1e100", -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
    EXPECT_EQ(d(c.a).compare(d(c.b)), c.expected);
    // Swapping the operands must flip the sign; an ordering without this would not be fit for
    // sorting.
    EXPECT_EQ(d(c.b).compare(d(c.a)), -c.expected);
  }
  // compare has no answer for NaN and throws, while == returns false. Code that orders values has
  // to deal with NaN beforehand.
  EXPECT_THROW(Decimal::nan().compare(d("1")), std::domain_error);
  EXPECT_FALSE(Decimal::nan() == Decimal::nan());
  EXPECT_EQ(Decimal::min(d("2"), d("-3")).toString(), "-3");
  EXPECT_EQ(Decimal::max(d("2"), d("-3")).toString(), "2");
}

TEST(Decimal, SignTests) {
  EXPECT_TRUE(d("0").isZero());
  // Zero is neither positive nor negative, and NaN is neither as well, so "not negative" does not
  // imply "positive or zero".
  EXPECT_FALSE(d("0").isPositive());
  EXPECT_FALSE(d("-0").isNegative());
  EXPECT_TRUE(d("-0.01").isNegative());
  EXPECT_TRUE(d("1e-50").isPositive());
  EXPECT_FALSE(Decimal::nan().isPositive());
  EXPECT_FALSE(Decimal::nan().isNegative());
  EXPECT_FALSE(Decimal::infinity().isFinite());
}

TEST(Decimal, RoundToPlacesIsHalfUp) {
  struct Case {
    const char* input;
    int places;
    const char* expected;
  };
  // Ties go away from zero, so -2.5 becomes -3. The value 2.005 is held exactly and rounds to
  // 2.01, which a double slightly below 2.005 would miss. Negative places round to the left of the
  // point: -2 turns 1234.5678 into 1200. Rounding to 22 places keeps all 22 digits, so the
  // 20-digit limit of arithmetic does not apply.
  const Case cases[] = {
      {"2.005", 2, "2.01"},
      {"-2.005", 2, "-2.01"},
      {"2.5", 0, "3"},
      {"-2.5", 0, "-3"},
      {"2.4999", 0, "2"},
      {"0.004", 2, "0"},
      {"0.005", 2, "0.01"},
      {"0.0049999", 2, "0"},
      {"12.504", 2, "12.5"},
      {"1234.5678", -2, "1200"},
      {"12.3456789", 10, "12.3456789"},
      {"99.995", 2, "100"},
      {"0.12345678901234567890123", 22, "0.1234567890123456789012"},
      {"Infinity", 2, "Infinity"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.input) + " to " + std::to_string(c.places));
    EXPECT_EQ(d(c.input).roundToPlaces(c.places).toString(), c.expected);
  }
}

TEST(Decimal, IntegerPowers) {
  struct Case {
    const char* base;
    std::int64_t exponent;
    const char* expected;
  };
  // Zero to the power 0 is 1, and zero to a negative power is Infinity, like 1/0. The last two
  // exponents are close to the top of a 64-bit integer, so the outcome has to be recognised as too
  // large or too small without multiplying that often.
  const Case cases[] = {
      {"2", 10, "1024"},
      {"1.1", 2, "1.21"},
      {"-2", 3, "-8"},
      {"-2", 4, "16"},
      {"2", -1, "0.5"},
      {"3", -1, "0.33333333333333333333"},
      {"10", -3, "0.001"},
      {"0", 0, "1"},
      {"0", -1, "Infinity"},
      {"1.5", 60, "36768468716.93302154"},
      {"1.07", -365, "1.8833071052778001585e-11"},
      // Beyond the exact range: square and multiply with guard digits.
      {"1.0001", 10000, "2.718145926825224864"},
      {"0.99", 1000000, "1.5652998726725347094e-4365"},
      {"10", 9000000000000000000, "Infinity"},
      {"0.1", 9000000000000000000, "0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.base) + "^" + std::to_string(c.exponent));
    EXPECT_EQ(d(c.base).pow(c.exponent).toString(), c.expected);
  }
}

TEST(Decimal, ExpAndLn) {
  struct Case {
    const char* input;
    const char* expected;
  };
  // The input 2.302585092994045684 is ln 10 cut off about 1.8e-20 too low, which puts the result
  // about 1.8e-19 under 10, hence 9.9999999999999999998 and not 10. An argument of 1e18 would need
  // an exponent near 4.3e17, beyond the limit of 9e15, so it gives Infinity and its negative gives
  // 0.
  const Case exps[] = {
      {"1", "2.7182818284590452354"},
      {"-1", "0.3678794411714423216"},
      {"0.5", "1.6487212707001281468"},
      {"100", "2.6881171418161354484e+43"},
      {"-100", "3.720075976020835963e-44"},
      {"1e-10", "1.0000000001"},
      {"2.302585092994045684", "9.9999999999999999998"},
      {"-0.0001", "0.9999000049998333375"},
      {"12345.678", "4.5691009592926589943e+5361"},
      {"-12345.678", "2.1886143661723983195e-5362"},
      {"46051701859880.5", "6.6121226749372273325e+19999999999999"},
      {"0", "1"},
      {"-1e18", "0"},
      {"1e18", "Infinity"},
      {"-Infinity", "0"},
  };
  for (const auto& c : exps) {
    SCOPED_TRACE(std::string("exp ") + c.input);
    EXPECT_EQ(d(c.input).exp().toString(), c.expected);
  }
  // The input 3.1622776601683793320 is the square root of 10, so its logarithm is half of the one
  // for 10. Zero gives -Infinity, a negative number NaN, and 1 exactly 0.
  const Case lns[] = {
      {"2", "0.69314718055994530942"},
      {"10", "2.302585092994045684"},
      {"0.5", "-0.69314718055994530942"},
      {"1.0000000001", "9.9999999995e-11"},
      {"0.9999", "-0.00010000500033335833533"},
      {"1e-100", "-230.2585092994045684"},
      {"123456.789", "11.723646487185880981"},
      {"1e+9000", "20723.265836946411156"},
      {"0.1", "-2.302585092994045684"},
      {"3.1622776601683793320", "1.151292546497022842"},
      {"1", "0"},
      {"0", "-Infinity"},
      {"-1", "NaN"},
      {"Infinity", "Infinity"},
  };
  for (const auto& c : lns) {
    SCOPED_TRACE(std::string("ln ") + c.input);
    EXPECT_EQ(d(c.input).ln().toString(), c.expected);
  }
  // Next to 1 the logarithm keeps its full precision however many zeros come first.
  std::string justAboveOne = "1." + std::string(499, '0') + "1";
  EXPECT_EQ(Decimal::fromString(justAboveOne).ln().toString(), "1e-500");
  // 450 nines make 1 - 1e-450, the same case from below, with a negative result.
  std::string justBelowOne = "0." + std::string(449, '9') + "9";
  EXPECT_EQ(Decimal::fromString(justBelowOne).ln().toString(), "-1e-450");
}

TEST(Decimal, FractionalPowersAndRoots) {
  struct PowCase {
    const char* base;
    const char* exponent;
    const char* expected;
  };
  // A negative base works with a whole exponent, so -8 to the 3 is -512, but gives NaN with 0.5.
  // The exponent 0.33333333333333333333 is slightly under a third, which leaves 8 to that power
  // about 1.4e-20 short of 2, and this rounds away. For 2 to the 1e-19 the excess is about
  // 6.9e-20, more than half a unit in the nineteenth decimal, so the last digit becomes 1.
  const PowCase powers[] = {
      {"1.05", "0.5", "1.0246950765959598383"},
      {"2", "0.5", "1.4142135623730950488"},
      {"0.5", "-2.5", "5.6568542494923801952"},
      {"10", "0.30103", "2.0000000199681046254"},
      {"4", "0.5", "2"},
      {"8", "0.33333333333333333333", "2"},
      {"1.0123", "0.0027397260273972602740", "1.000033493628358139"},
      {"1.15", "-1.5", "0.8108737462959250136"},
      {"123.456", "7.89", "31771028258180977.309"},
      {"0.97", "365.25", "0.000014735875402659014193"},
      {"1.0000001", "10000000.5", "2.7182818284590475006"},
      {"-8", "3", "-512"},
      {"-8", "0.5", "NaN"},
      {"0", "-0.5", "Infinity"},
      {"0", "0.5", "0"},
      {"1", "123.456", "1"},
      {"7", "0", "1"},
      // Exponents so small that y ln x vanishes below the working precision: exactly 1, without
      // building the exponent's power of ten (the smallest exponent would need 9e15 digits).
      {"1.1", "1e-1000000", "1"},
      {"1.1", "-1e-1000000", "1"},
      {"1.1", "1e-8999999999999999", "1"},
      {"0.5", "1.5e-50", "1"},
      {"2", "1e-30", "1"},
      {"2", "1e-19", "1.0000000000000000001"},
  };
  for (const auto& c : powers) {
    SCOPED_TRACE(std::string(c.base) + "^" + c.exponent);
    EXPECT_EQ(d(c.base).pow(d(c.exponent)).toString(), c.expected);
  }
  struct RootCase {
    const char* input;
    std::int64_t degree;
    const char* expected;
  };
  // An odd degree has a real root for a negative number, as in -8 to -2, while an even degree
  // gives NaN. Degree 0 is NaN as well. Exact roots come out without a trailing error, for example
  // 1.21 to 1.1.
  const RootCase roots[] = {
      {"2", 2, "1.4142135623730950488"},
      {"4", 2, "2"},
      {"27", 3, "3"},
      {"1.1", 12, "1.0079741404289037411"},
      {"1e-7", 2, "0.0003162277660168379332"},
      {"2e21", 2, "44721359549.995793928"},
      {"0.0001", 2, "0.01"},
      {"123456789.123456789", 7, "14.319594210582195634"},
      {"1.21", 2, "1.1"},
      {"2", 64, "1.01088928605170046"},
      {"2", 100, "1.0069555500567188088"},
      {"1.5", 365, "1.0011114805470662265"},
      {"-8", 3, "-2"},
      {"-4", 2, "NaN"},
      {"0", 5, "0"},
      {"5", 0, "NaN"},
  };
  for (const auto& c : roots) {
    SCOPED_TRACE(std::string(c.input) + " root " + std::to_string(c.degree));
    EXPECT_EQ(d(c.input).nthRoot(c.degree).toString(), c.expected);
  }
  EXPECT_EQ(d("2").sqrt().toString(), "1.4142135623730950488");
}

// The 64-bit rounding path against the big-integer one: random coefficients of every length
// (trailing zeros and runs of nines included), every precision, edge values of 64 bits.
TEST(Decimal, SixtyFourBitRoundingMatchesTheBigIntegerPath) {
  // The seed is fixed and this generator's sequence is set by the C++ standard, so a failure comes
  // back with the same values in the next run.
  std::mt19937_64 random(20251217);
  // The fixed values sit at the borders: nineteen nines and the next power of ten, the largest
  // 64-bit number with its 20 digits, and 14999999999999999999, which must not round up to 2 at
  // one digit.
  std::vector<std::uint64_t> values = {1,
                                       9,
                                       10,
                                       9999999999999999999ULL,
                                       10000000000000000000ULL,
                                       std::numeric_limits<std::uint64_t>::max(),
                                       std::numeric_limits<std::uint64_t>::max() - 1,
                                       12345678901234567890ULL,
                                       5000000000000000000ULL,
                                       14999999999999999999ULL};
  for (int i = 0; i < 20000; ++i) {
    // Shifting by 0 to 63 bits spreads the numbers over all lengths; unshifted values would nearly
    // all have 19 or 20 digits.
    std::uint64_t v = random() >> (random() % 64);
    if (random() % 4 == 0) v = v / 1000 * 1000;  // trailing zeros
    if (v == 0) v = 1;
    values.push_back(v);
  }
  for (const std::uint64_t v : values) {
    // Zero digits leaves nothing but the rounding decision. At 20 and 21 digits there is nothing
    // to cut, as a 64-bit number has 20 digits at most.
    for (const int digits : {0, 1, 2, 5, 10, 15, 17, 19, 20, 21}) {
      const std::int64_t exponent = static_cast<std::int64_t>(random() % 41) - 20;
      const auto fast = detail::roundCoefficientFast(v, exponent, digits);
      const auto big =
          detail::roundCoefficient(boost::multiprecision::cpp_int(v), exponent, digits);
      // Coefficient and exponent are compared one by one, so two forms of the same value, such as
      // 10 and 1 x 10^1, would count as a difference.
      ASSERT_EQ(fast.coefficient, big.coefficient) << v << " to " << digits << " digits";
      ASSERT_EQ(fast.exponent, big.exponent) << v << " to " << digits << " digits";
    }
  }
}

// The machine-integer paths against the big-integer ones, operation by operation: random
// operands of 1 to 40 digits (so that both sides of the 64- and 128-bit limits are met),
// runs of nines and trailing zeros, edge values, and random doubles both ways.
class MachineIntegerPaths : public ::testing::Test {
 protected:
  // If fn throws while the paths are off, expectSame never reaches its last switch, and later
  // tests would run with the wrong setting without this reset.
  void TearDown() override { detail::setMachineIntegerPaths(true); }

  // The result of fn on both paths, as exact text (toString shows every digit).
  template <typename Fn>
  static void expectSame(const Fn& fn, const std::string& what) {
    detail::setMachineIntegerPaths(true);
    const std::string fast = fn();
    detail::setMachineIntegerPaths(false);
    const std::string big = fn();
    // The switch is put back before the assertion, since a failing ASSERT returns at once. It
    // returns from this function alone, so the caller's loop goes on to the next operands.
    detail::setMachineIntegerPaths(true);
    ASSERT_EQ(fast, big) << what;
  }
};

// Style 1 gives all nines, which carry through the whole number when rounded; style 2 adds up to
// five zeros; style 3 ends in 5; style 0 leaves the digits as drawn. The exponent runs from -30 to
// 30, and about a third of the numbers are negative.
std::string randomDecimalText(std::mt19937_64& random) {
  const int length = 1 + static_cast<int>(random() % 40);
  std::string digits;
  const int style = static_cast<int>(random() % 4);
  for (int i = 0; i < length; ++i) {
    const char digit = style == 1 ? '9' : static_cast<char>('0' + random() % 10);
    // A leading zero is turned into 1, so the number really has as many significant digits as the
    // drawn length says.
    digits.push_back(i == 0 && digit == '0' ? '1' : digit);
  }
  if (style == 2) digits.append(random() % 6, '0');
  if (style == 3 && length > 1) digits.back() = '5';  // a half-way digit to round
  const auto exponent = static_cast<int>(random() % 61) - 30;
  return (random() % 3 == 0 ? "-" : "") + digits + "e" + std::to_string(exponent);
}

TEST_F(MachineIntegerPaths, GiveTheBigIntegerResultsForEveryOperation) {
  std::mt19937_64 random(20261217);
  // The list straddles the limits of the machine types: 18446744073709551615 is the largest 64-bit
  // value and the next entry no longer fits, and 340282366920938463463374607431768211455 does the
  // same for 128 bits. 38 nines still fit into 128 bits, 39 do not. The entries near
  // 1e-8999999999999999 and 9e8999999999999999 push results over the exponent limits.
  std::vector<std::string> texts = {"0",
                                    "1",
                                    "-1",
                                    "0.5",
                                    "9999999999999999999",
                                    "18446744073709551615",
                                    "18446744073709551616",
                                    "99999999999999999999",
                                    "99999999999999999999.5",
                                    "340282366920938463463374607431768211455",
                                    "340282366920938463463374607431768211456",
                                    "0.00000000000000000001",
                                    "1e-8999999999999999",
                                    "9e8999999999999999",
                                    "12345678901234567890123",
                                    "99999999999999999999999999999999999999",
                                    "999999999999999999999999999999999999999",
                                    "1e38",
                                    "12345678901234567890.5e-3",
                                    "33.333333333333333333",
                                    "-0.000123"};
  // Every pair of the edge values (products of 128-bit coefficients need all four limbs), then
  // the random ones paired off.
  std::vector<std::pair<std::size_t, std::size_t>> pairs;
  // This runs before the random texts are added, so the full cross product stays at 21 x 21 = 441
  // pairs.
  for (std::size_t i = 0; i < texts.size(); ++i) {
    for (std::size_t j = 0; j < texts.size(); ++j) pairs.emplace_back(i, j);
  }
  for (int i = 0; i < 3000; ++i) texts.push_back(randomDecimalText(random));
  // With 3021 texts, a number that shares no factor with 7, the step visits each index once, so
  // each text is the left operand once and the right operand once.
  for (std::size_t i = 0; i < texts.size(); ++i) pairs.emplace_back(i, (i * 7 + 3) % texts.size());
  for (const auto& [ia, ib] : pairs) {
    const std::string& ta = texts[ia];
    const std::string& tb = texts[ib];
    const std::string pair = ta + " and " + tb;
    // The operands are parsed inside the returned function, not before it, so reading the text
    // also runs under the setting being tested. It refers to ta and tb by reference and is used
    // within the same round of the loop.
    const auto binary = [&](auto op) {
      return [&, op] { return op(Decimal::fromString(ta), Decimal::fromString(tb)).toString(); };
    };
    expectSame(binary([](const Decimal& a, const Decimal& b) { return a + b; }), "+ " + pair);
    expectSame(binary([](const Decimal& a, const Decimal& b) { return a - b; }), "- " + pair);
    expectSame(binary([](const Decimal& a, const Decimal& b) { return a * b; }), "* " + pair);
    expectSame(binary([](const Decimal& a, const Decimal& b) { return a / b; }), "/ " + pair);
    expectSame(
        [&] {
          const auto order = Decimal::fromString(ta) <=> Decimal::fromString(tb);
          // The ordering is turned into text so that it fits the same comparison as the other
          // operations. No operand is NaN, so "=" stands for true equality.
          return std::string(order < 0 ? "<" : order > 0 ? ">" : "=");
        },
        "<=> " + pair);
    expectSame([&] { return Decimal::fromString(ta).negated().toString(); }, "negated " + ta);
    expectSame([&] { return Decimal::fromString(ta).abs().toString(); }, "abs " + ta);
    // Drawn once outside the function, so both runs round to the same number of places, from -10
    // to 30.
    const int places = static_cast<int>(random() % 41) - 10;
    expectSame([&] { return Decimal::fromString(ta).roundToPlaces(places).toString(); },
               "roundToPlaces " + std::to_string(places) + " " + ta);
    expectSame(
        [&] {
          const double value = Decimal::fromString(ta).toDouble();
          // Comparing the bit pattern shows a difference in the last bit or in the sign of zero,
          // which printed decimals could hide.
          return std::to_string(std::bit_cast<std::uint64_t>(value));
        },
        "toDouble " + ta);
  }
}

TEST_F(MachineIntegerPaths, ReadDoublesAsTheirShortestText) {
  std::mt19937_64 random(20261218);
  // 9007199254740991 is 2^53 - 1, while 2^53 + 1 has no double of its own and is stored as a
  // neighbour. 1e22 is the largest power of ten that a double holds exactly, so 1e23 is the first
  // that needs real rounding. 5e-324 and 1.7976931348623157e308 are the two ends of the positive
  // range.
  std::vector<double> values = {0.1,
                                0.2,
                                0.3,
                                80.55,
                                1e-7,
                                123456.789,
                                9007199254740991.0,
                                9007199254740993.0,
                                4503599627370496.5,
                                0.000001,
                                5e-324,
                                1.7976931348623157e308,
                                -0.0,
                                1e22,
                                1e23,
                                2.5,
                                1.0 / 3};
  for (int i = 0; i < 20000; ++i) {
    switch (random() % 3) {
      case 0:  // any bit pattern
        values.push_back(std::bit_cast<double>(random()));
        break;
      case 1:  // a decimal amount as a REAL column holds it
        // Up to eleven digits divided by a power of ten from 10^0 to 10^11: numbers whose shortest
        // text is short, unlike those from raw bits.
        values.push_back(static_cast<double>(random() % 100000000000ULL) /
                         std::pow(10.0, static_cast<double>(random() % 12)));
        break;
      default:  // a product, as computed rates are
        // Dividing by 997 seldom ends after a few decimals, so these values tend to need the full
        // length of a double's shortest text.
        values.push_back(static_cast<double>(random() % 1000000) / 997.0 *
                         (random() % 2 == 0 ? 1 : -1));
    }
  }
  for (const double value : values) {
    // Raw bit patterns can be NaN, which is skipped here; infinities are not skipped and must give
    // the same text on both paths.
    if (std::isnan(value)) continue;
    expectSame([&] { return Decimal::fromDouble(value).toString(); },
               "fromDouble " + std::to_string(std::bit_cast<std::uint64_t>(value)));
  }
}

}  // namespace
}  // namespace kwintar::domain

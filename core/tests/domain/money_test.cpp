// Money construction, arithmetic, conversion, comparison, texts and minor units.
#include "domain/money.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

namespace kwintar::domain {
namespace {

// Amounts come from text, so a value such as 5.25 or 2.005 reaches the test with exactly the
// digits written, not as the nearest binary double.
Decimal d(const char* text) { return Decimal::fromString(text); }

// Runs `action` and returns the message of the std::invalid_argument it throws.
std::string refusal(const std::function<void()>& action) {
  // Only std::invalid_argument is caught here. An exception of another type leaves the helper and
  // fails the test, so a matching message also proves the exception type.
  try {
    action();
  } catch (const std::invalid_argument& error) {
    return error.what();
  }
  // No expected message equals this marker, so an action that wrongly succeeds fails the
  // comparison with readable text.
  return "(nothing thrown)";
}

TEST(Money, ConstructionNormalisesTheCurrency) {
  Money money(d("10"), "  usd ");
  EXPECT_EQ(money.getCurrency(), "USD");
  // The no-break space takes two bytes in UTF-8, so trimming has to know more than ASCII blanks.
  // The trailing zero of 1.50 is dropped in the text.
  EXPECT_EQ(Money::fromString("1.50", "\u00a0pln\t").toString(), "1.5 PLN");
  // The double nearest to 0.1 is not exactly one tenth. The conversion must give the short decimal
  // 0.1, not the long binary expansion.
  EXPECT_EQ(Money::fromNumber(0.1, "PLN").getAmount().toString(), "0.1");
  EXPECT_EQ(Money::zero("eur").toString(), "0 EUR");
  EXPECT_EQ(Money(d("1"), "GBP").getCurrency(), "GBP");
  // The code is not held to three letters: after upper-casing, a hyphenated one is accepted as it
  // stands.
  EXPECT_EQ(Money(d("1"), "btc-x").getCurrency(), "BTC-X");
  EXPECT_EQ(Money(d("1"), "złx").getCurrency(), "ZŁX");  // beyond ASCII too
}

TEST(Money, ConstructionRefusalsInOrder) {
  struct Case {
    // Building is wrapped in a function so that the exception is raised inside refusal(), not
    // while the table is being filled.
    std::function<void()> build;
    std::string message;
  };
  // Minor units have to be recognised before upper-casing: GBp would otherwise become GBP and a
  // pence amount would pass as pounds. Trimming comes earlier still, since " GBX " is reported
  // without its blanks. The last row multiplies a huge amount by ten and expects the refusal used
  // for infinity, so results obey the same rule as inputs.
  const Case cases[] = {
      {[] { Money(d("1"), ""); }, "Currency must be a non-empty string"},
      {[] { Money(d("1"), " \t "); }, "Currency must be a non-empty string"},
      // The currency is checked before the amount.
      {[] { Money(std::string_view("abc"), ""); }, "Currency must be a non-empty string"},
      {[] { Money(d("1"), "GBp"); },
       "Money cannot hold minor-unit currency GBp; convert with toMajorUnit first"},
      {[] { Money(d("1"), " GBX "); },
       "Money cannot hold minor-unit currency GBX; convert with toMajorUnit first"},
      {[] { Money(d("1"), "ZAc"); },
       "Money cannot hold minor-unit currency ZAc; convert with toMajorUnit first"},
      {[] { Money(d("1"), "ILA"); },
       "Money cannot hold minor-unit currency ILA; convert with toMajorUnit first"},
      {[] { Money(Decimal::nan(), "PLN"); }, "Amount must be a finite number"},
      {[] { Money(std::string_view("-Infinity"), "PLN"); }, "Amount must be a finite number"},
      {[] { Money::fromNumber(1.0 / 0.0, "PLN"); }, "Amount must be a finite number"},
      {[] { Money(std::string_view("12,5"), "PLN"); }, "[DecimalError] Invalid argument: 12,5"},
      {[] { Money(d("1e9000000000000000"), "PLN").multiply(d("10")); },
       "Amount must be a finite number"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    // The whole text is compared, so a change of wording in a message breaks this test.
    EXPECT_EQ(refusal(c.build), c.message);
  }
}

TEST(Money, MinorUnits) {
  EXPECT_EQ(majorCurrencyOf("GBp"), "GBP");
  EXPECT_EQ(majorCurrencyOf("GBX"), "GBP");
  EXPECT_EQ(majorCurrencyOf("ZAc"), "ZAR");
  EXPECT_EQ(majorCurrencyOf("ILA"), "ILS");
  // An empty result means the code is not a minor unit. The lookup neither folds case nor trims:
  // GBP, gbp and " GBp" all miss, although Money's constructor would trim the last one.
  EXPECT_EQ(majorCurrencyOf("GBP"), std::nullopt);
  EXPECT_EQ(majorCurrencyOf("gbp"), std::nullopt);
  EXPECT_EQ(majorCurrencyOf(" GBp"), std::nullopt);

  // A minor unit is a hundredth of the major one: 1250 / 100 = 12.5, and the currency changes
  // along with the amount.
  MajorAmount pence = toMajorUnit(d("1250"), "GBp");
  EXPECT_EQ(pence.amount.toString(), "12.5");
  EXPECT_EQ(pence.currency, "GBP");
  // A code that is already a major currency passes through with its amount unchanged.
  MajorAmount pounds = toMajorUnit(d("1250"), "GBP");
  EXPECT_EQ(pounds.amount.toString(), "1250");
  EXPECT_EQ(pounds.currency, "GBP");
  EXPECT_EQ(toMajorUnit(d("5"), "ILA").amount.toString(), "0.05");
}

TEST(Money, ArithmeticKeepsTheCurrency) {
  // The same object serves several operations below, so each must return a new Money and leave
  // this one at 10.
  Money ten(d("10"), "PLN");
  EXPECT_EQ(ten.add(Money(d("5.25"), "pln")).toString(), "15.25 PLN");
  EXPECT_EQ(ten.subtract(Money(d("10.01"), "PLN")).toString(), "-0.01 PLN");
  EXPECT_EQ(ten.multiply(d("0.5")).toString(), "5 PLN");
  // The double factor is read as decimal 0.1, which makes 10 * 0.1 exactly 1.
  EXPECT_EQ(ten.multiply(0.1).toString(), "1 PLN");
  EXPECT_EQ(ten.multiply(std::string_view("-3")).toString(), "-30 PLN");
  // One third has no finite decimal form, so this text pins the number of digits a division keeps.
  // Changing that precision breaks the line.
  EXPECT_EQ(Money(d("1"), "PLN").divide(d("3")).toString(), "0.33333333333333333333 PLN");
  EXPECT_EQ(ten.divide(4.0).toString(), "2.5 PLN");
  EXPECT_EQ(Money(d("-2.5"), "PLN").abs().toString(), "2.5 PLN");
}

TEST(Money, DivisionByZeroIsRefused) {
  Money one(d("1"), "PLN");
  // Double, text and Decimal divisors are each tried. The last one is a negative zero with
  // decimals, so the check must go by value and ignore sign and written form.
  for (auto divide : std::initializer_list<std::function<void()>>{
           [&] { one.divide(0.0); }, [&] { one.divide(std::string_view("0")); },
           [&] { one.divide(d("0")); }, [&] { one.divide(d("-0.000")); }}) {
    EXPECT_EQ(refusal(divide), "Cannot divide by zero");
  }
}

TEST(Money, MismatchedCurrenciesAreRefused) {
  const std::string message =
      "Currency mismatch: PLN vs USD. Operations require matching currencies.";
  Money pln(d("10"), "PLN");
  Money usd(d("5"), "USD");
  // Even equals() throws instead of answering false, so callers have to know that the currencies
  // match before they ask.
  for (auto operation : std::initializer_list<std::function<void()>>{
           [&] { pln.add(usd); }, [&] { pln.subtract(usd); }, [&] { pln.compareTo(usd); },
           [&] { pln.greaterThan(usd); }, [&] { pln.lessThan(usd); }, [&] { pln.equals(usd); },
           [&] { pln.checkCurrencyMatch(usd); }}) {
    EXPECT_EQ(refusal(operation), message);
  }
  // The left operand is named first, so swapping the operands swaps the codes in the message.
  EXPECT_EQ(refusal([&] { usd.add(pln); }),
            "Currency mismatch: USD vs PLN. Operations require matching currencies.");
}

TEST(Money, ConversionByRate) {
  Money pln(d("10"), "PLN");
  // When the target equals the current currency, the rate is not examined: zero and NaN both pass
  // and the amount stays as it was.
  EXPECT_EQ(pln.convertTo("PLN", 0.0).toString(), "10 PLN");
  EXPECT_EQ(pln.convertTo("PLN", Decimal::nan()).toString(), "10 PLN");
  Money usd(d("100"), "USD");
  EXPECT_EQ(usd.convertTo("PLN", 3.9876).toString(), "398.76 PLN");
  // The target code is normalised when the result is built, so " pln " yields PLN.
  EXPECT_EQ(usd.convertTo(" pln ", d("4")).toString(), "400 PLN");
  // A negative rate is accepted and turns the sign: 100 * -1 = -100. Zero, NaN and infinity are
  // what gets refused.
  EXPECT_EQ(usd.convertTo("EUR", d("-1")).toString(), "-100 EUR");
  const std::string message = "Exchange rate must be a finite non-zero number";
  EXPECT_EQ(refusal([&] { usd.convertTo("PLN", 0.0); }), message);
  EXPECT_EQ(refusal([&] { usd.convertTo("PLN", Decimal::nan()); }), message);
  EXPECT_EQ(refusal([&] { usd.convertTo("PLN", Decimal::infinity()); }), message);
  // The target text is compared exactly: lower case is a different currency until built.
  EXPECT_EQ(refusal([&] { usd.convertTo("usd", 0.0); }), message);
}

TEST(Money, ComparisonsAndSigns) {
  // The two amounts differ only in a trailing zero. Comparison goes by numeric value, so they
  // count as equal.
  Money a(d("10.5"), "PLN");
  Money b(d("10.50"), "PLN");
  Money c(d("-0.01"), "PLN");
  EXPECT_EQ(a.compareTo(b), 0);
  EXPECT_TRUE(a.equals(b));
  EXPECT_TRUE(a.greaterThan(c));
  EXPECT_TRUE(c.lessThan(a));
  EXPECT_EQ(c.compareTo(a), -1);
  // Zero is neither positive nor negative, so both sign checks must be strict.
  EXPECT_FALSE(Money::zero("PLN").isPositive());
  EXPECT_FALSE(Money::zero("PLN").isNegative());
  EXPECT_TRUE(Money::zero("PLN").isZero());
  EXPECT_TRUE(c.isNegative());
  EXPECT_TRUE(a.isPositive());
}

TEST(Money, Texts) {
  struct Case {
    const char* amount;
    int places;
    const char* expected;
  };
  // The places are an upper limit, not a fixed width: 12.504 rounds to 12.50 and prints as 12.5.
  // Halves move away from zero, so 2.005 gives 2.01 and -2.005 gives -2.01. A tiny amount prints
  // as 0, without an exponent.
  const Case cases[] = {
      {"12.504", 2, "12.5 PLN"},        {"10", 2, "10 PLN"}, {"2.005", 2, "2.01 PLN"},
      {"-2.005", 2, "-2.01 PLN"},       {"2.5", 0, "3 PLN"}, {"0.0000001", 2, "0 PLN"},
      {"1234.5678", 3, "1234.568 PLN"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.amount);
    EXPECT_EQ(Money(d(c.amount), "PLN").toFormatted(c.places), c.expected);
  }
  // Without an argument the rounding uses two places.
  EXPECT_EQ(Money(d("2.005"), "PLN").toFormatted(), "2.01 PLN");
  EXPECT_EQ(Money(1234.5, "PLN").toString(), "1234.5 PLN");
  EXPECT_EQ(Money(0.1, "PLN").getAmount().toString(), "0.1");
  // 1234.5 has an exact binary form, so comparing doubles with EXPECT_EQ holds here.
  EXPECT_EQ(Money(d("1234.5"), "PLN").toNumber(), 1234.5);
}

}  // namespace
}  // namespace kwintar::domain

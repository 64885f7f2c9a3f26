// CSV splitting, delimiter and decimal-separator detection, typed numbers and date cells.
#include "domain/value_parsing.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace kwintar::domain {
namespace {

using Rows = std::vector<CsvRow>;

// Checks the functions that turn raw text into rows, plain decimals and ISO dates, with one table
// of inputs and expected results for each function. The loops open a SCOPED_TRACE with the input
// or its name, so a failure shows which row broke. parseDecimalText and parseDateCell return a
// Parsed that holds either a value or an error quoting the input, while readTypedDecimal reports a
// problem code that tells the kinds of refusal apart. The tests share no state, so a new rule
// usually needs just a new row.
TEST(ParseCsv, SplitsFieldsAndRows) {
  struct Case {
    const char* name;
    std::string text;
    // A string and not a char, because "¦" takes two bytes in UTF-8; "auto" asks the parser to
    // detect the delimiter.
    std::string delimiter;
    Rows expected;
  };
  // The byte-order mark is a literal of its own because a hex escape takes every hex digit that
  // follows: joined to "date", it would swallow the d and the a. In the detection case the first
  // line has two semicolons against one comma, so ";" also splits the second line and "b,c" stays
  // whole.
  const Case cases[] = {
      {"byte-order mark, quoted comma, doubled quote, CRLF",
       "\xEF\xBB\xBF"
       "date,name\r\n2024-01-02,\"Acme, \"\"Inc\"\"\"\r\n",
       "auto",
       {{"date", "name"}, {"2024-01-02", "Acme, \"Inc\""}}},
      {"blank lines vanish, a row of spaces stays",
       "a,b\n\n\r\n \nc,d",
       ",",
       {{"a", "b"}, {" "}, {"c", "d"}}},
      {"trailing line end", "a,b\n", "auto", {{"a", "b"}}},
      {"lone CR ends a row", "a\rb", ",", {{"a"}, {"b"}}},
      {"line ends inside quotes are kept", "\"x\r\ny\",z", ",", {{"x\r\ny", "z"}}},
      {"a later quote is an ordinary character", "ab\"c,d", ",", {{"ab\"c", "d"}}},
      {"text after a closing quote joins the field", "\"ab\"cd,e", ",", {{"abcd", "e"}}},
      {"an unclosed quote runs to the end", "a,\"b,c\nd", ",", {{"a", "b,c\nd"}}},
      {"empty fields keep their place", ",,x,", ",", {{"", "", "x", ""}}},
      {"a row of empty fields vanishes", "a\n,,\nb", ",", {{"a"}, {"b"}}},
      {"semicolons detected", "a;b,c;d\n1;2", "auto", {{"a", "b,c", "d"}, {"1", "2"}}},
      {"explicit tab", "a\tb,c", "\t", {{"a", "b,c"}}},
      {"multi-byte delimiter", "a¦b¦c", "¦", {{"a", "b", "c"}}},
      {"empty text", "", "auto", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(parseCsv(c.text, c.delimiter), c.expected);
  }
}

TEST(ParseCsv, DetectDelimiterCountsTheFirstLineOutsideQuotes) {
  struct Case {
    const char* text;
    const char* expected;
  };
  // Ties go to the comma over ";" and to ";" over TAB, and a line without candidates gives a
  // comma. In the first case the first line holds two semicolons and one comma, so the four commas
  // below it change nothing. In the second the two commas are quoted, so TAB wins one to none.
  const Case cases[] = {
      {"a;b;c,d\n1,2,3,4,5", ";"},
      {"\"a,b,c\"\tx\n", "\t"},
      {"", ","},
      {"plain", ","},
      {"a;b\tc", ";"},      // ";" beats "," and ties TAB.
      {"a;b\tc\td", "\t"},  // TAB beats ";" and ",".
      {"a,b;c", ","},       // ";" must beat ",".
      {"a,b\tc\td", "\t"},
      {"x\n;;;;", ","},       // Only the first line counts.
      {"\"a\nb;c\";d", ";"},  // A line end inside quotes does not stop the count.
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(detectDelimiter(c.text), c.expected);
  }
}

TEST(ParseDecimalText, ReadsGroupedAndPlainNumbers) {
  struct Case {
    const char* text;
    char separator;
    std::optional<std::string> expected;  // Nothing: "Not a number: " + text.
  };
  // The separator decides what the other mark means: "1,234" is 1234 when "." is the decimal one,
  // and "1.234" is then a fraction. Groups must be complete, so "1.23,4" fails on a group of two
  // digits and "1234.567" on a leading group of four. The decimal separator needs digits on both
  // sides, which refuses ",5" and "5,".
  const Case cases[] = {
      {"1\u00a0234,56", ',', "1234.56"},
      {"1 234 567,891", ',', "1234567.891"},
      {"1.234,5", ',', "1234.5"},
      {"-0,5", ',', "-0.5"},
      {"12,50", ',', "12.5"},
      {"1234", ',', "1234"},
      {"1.234.567", ',', "1234567"},
      {" 7 ", ',', "7"},
      {"1.23,4", ',', std::nullopt},
      {",5", ',', std::nullopt},
      {"5,", ',', std::nullopt},
      {"1234.567", ',', std::nullopt},
      {"1,5,6", ',', std::nullopt},
      {"", ',', std::nullopt},
      {"-", ',', std::nullopt},
      {"+5", ',', std::nullopt},
      {"1e5", ',', std::nullopt},
      {"--1", ',', std::nullopt},
      {"1,234.5", '.', "1234.5"},
      {"1234", '.', "1234"},
      {"0.000001", '.', "0.000001"},
      {"1,234", '.', "1234"},
      {"1.234", '.', "1.234"},
      {"12,34.5", '.', std::nullopt},
      {"1.5.", '.', std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " with " + c.separator);
    Parsed<Decimal> parsed = parseDecimalText(c.text, c.separator);
    if (c.expected) {
      // ASSERT ends the whole test on a failure, so value() below is not read from a failed parse;
      // the remaining rows then do not run.
      ASSERT_TRUE(parsed.ok()) << parsed.error();
      // Compared as canonical text, which drops trailing zeros: "12,50" comes back as "12.5".
      EXPECT_EQ(parsed.value().toString(), *c.expected);
      EXPECT_EQ(parsed.error(), "");
    } else {
      ASSERT_FALSE(parsed.ok());
      EXPECT_EQ(parsed.error(), std::string("Not a number: ") + c.text);
    }
  }
}

TEST(DetectDecimalSeparator, SamplesVote) {
  struct Case {
    std::vector<std::string> samples;
    std::optional<char> expected;
  };
  // One mark followed by exactly three digits settles nothing, since 1,234 may be a grouped
  // thousand or a fraction; beside it, "3.14" decides for the point. A mark that repeats, as in
  // "1.234.567", can only be grouping, so the other mark is the decimal one. Opposite votes, such
  // as "1,5" and "2.5", give no answer.
  const Case cases[] = {
      {{"12,50", "7,1"}, ','},
      {{"1,234"}, std::nullopt},
      {{"1.234.567"}, ','},
      {{"1,5", "2.5"}, std::nullopt},
      {{"1.234,5"}, ','},
      {{"1,234.5"}, '.'},
      {{"1,234", "3.14"}, '.'},
      {{"1 000 000"}, std::nullopt},
      {{}, std::nullopt},
      {{"12.5", "", "abc"}, '.'},
      {{"1,2,3", "4.5"}, '.'},
      {{"0,1 23"}, std::nullopt},  // White space removed first: three digits follow.
  };
  for (const auto& c : cases) {
    std::string label;
    for (const auto& s : c.samples) label += "[" + s + "]";
    SCOPED_TRACE(label);
    EXPECT_EQ(detectDecimalSeparator(c.samples), c.expected);
  }
}

TEST(ParseDateCell, ReadsEpochIsoAndDottedDates) {
  struct Case {
    const char* value;
    std::optional<std::string> expected;  // Nothing: "Not a date: " + value.
  };
  // The digit count picks the unit: nine or ten digits are seconds, twelve or thirteen
  // milliseconds, while eight and fourteen are refused, so "20240305" is not read as a date. An
  // offset is checked for form but does not shift the day: "2024-03-05T23:30-0500" is already
  // March 6 in UTC and still gives March 5. ISO dates need two-digit months and days, dotted ones
  // accept a single digit, and a time needs at least hours and two-digit minutes.
  const Case cases[] = {
      {"1704067200", "2024-01-01"},
      {"1704067200000", "2024-01-01"},
      {"1704067199", "2023-12-31"},
      {"170406720000", "1975-05-27"},  // Twelve digits are milliseconds.
      {"100000000", "1973-03-03"},
      {"9999999999999", "2286-11-20"},
      {"20240305", std::nullopt},
      {"99999999999999", std::nullopt},
      {" 2024-03-05 ", "2024-03-05"},
      {"2024-03-05T23:30:00+02:00", "2024-03-05"},
      {"2024-03-05 23:30", "2024-03-05"},
      {"2024-03-05T23:30:59.123Z", "2024-03-05"},
      {"2024-03-05T23:30-0500", "2024-03-05"},
      {"2024-02-29", "2024-02-29"},
      {"2024-02-30", std::nullopt},
      {"2023-02-29", std::nullopt},
      {"2024-13-01", std::nullopt},
      {"2024-00-10", std::nullopt},
      {"2024-3-5", std::nullopt},
      {"2024-03-05T", std::nullopt},
      {"2024-03-05T23", std::nullopt},
      {"2024-03-05Z", std::nullopt},
      {"2024-03-05T23:30:00+2", std::nullopt},
      {"2024-03-05x", std::nullopt},
      {"5.3.2024", "2024-03-05"},
      {"05.03.2024", "2024-03-05"},
      {"31.12.2024 9:05", "2024-12-31"},
      {"31.12.2024  23:05:59", "2024-12-31"},
      {"31.04.2024", std::nullopt},
      {"5.3.24", std::nullopt},
      {"5.3.2024 9", std::nullopt},
      {"5.3.2024 9:5", std::nullopt},
      {"5.3.202412:00", std::nullopt},
      {"005.3.2024", std::nullopt},
      {"1900-02-29", std::nullopt},
      {"2000-02-29", "2000-02-29"},
      {"", std::nullopt},
      {"abc", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    Parsed<std::string> parsed = parseDateCell(c.value);
    if (c.expected) {
      ASSERT_TRUE(parsed.ok()) << parsed.error();
      EXPECT_EQ(parsed.value(), *c.expected);
    } else {
      // The streamed value() is evaluated only when the assertion fails, which is when the parse
      // did succeed and a value exists.
      ASSERT_FALSE(parsed.ok()) << parsed.value();
      EXPECT_EQ(parsed.error(), std::string("Not a date: ") + c.value);
    }
  }
}

TEST(NormalizeAmountText, RemovesEveryWhiteSpaceAndReadsTheFirstCommaAsAPoint) {
  struct Case {
    const char* text;
    const char* expected;
  };
  // This step rewrites and does not validate: "1,2,3" keeps its second comma, and text made of
  // white space becomes empty. The last row splits its expected literal because "\xff1" would be
  // read as one oversized hex escape.
  const std::vector<Case> cases = {
      {"28 260", "28260"},
      {"28\u00a0260,50", "28260.50"},      // no-break space, as Intl writes thousands
      {"1\u202f000\u202f000", "1000000"},  // narrow no-break space
      {" \t9388,80\n", "9388.80"},
      {"1,2,3", "1.2,3"},
      {"\u3000", ""},
      {"\xff 1",
       "\xff"
       "1"},  // a byte that is not UTF-8 stays for the digit rule to refuse
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(normalizeAmountText(c.text), c.expected);
  }
}

TEST(ReadTypedDecimal, ReadsOneDecimalMarkTheSameWayAndRefusesTwo) {
  using Problem = TypedDecimal::Problem;
  struct Case {
    const char* text;
    bool allowNegative;
    Problem problem;
    // Compared only when the problem is kNone, so refused rows leave it empty.
    const char* plain;  // when read
  };
  // Unlike parseDecimalText, this reader has no grouping marks: a single comma or point is the
  // decimal one, and two marks are ambiguous even where the grouping looks clear, as in
  // "20,000.50". Foreign characters outrank that, so "1,2.3x" is malformed and not ambiguous.
  // plain() keeps trailing zeros, adds the missing zero of ",5" and drops the bare mark of "5,".
  const Case cases[] = {
      {"20000,50", false, Problem::kNone, "20000.50"},
      {"20000.50", false, Problem::kNone, "20000.50"},
      {"20 000,50", false, Problem::kNone, "20000.50"},
      {"20\u00a0000,50", false, Problem::kNone, "20000.50"},  // as Intl writes it in pl-PL
      {"1\u202f000\u202f000", false, Problem::kNone, "1000000"},
      {" 2,5 ", false, Problem::kNone, "2.5"},
      {"1,234", false, Problem::kNone, "1.234"},  // one mark is always the decimal one
      {",5", false, Problem::kNone, "0.5"},
      {"5,", false, Problem::kNone, "5"},
      {"-1,5", true, Problem::kNone, "-1.5"},
      {"20,000.50", false, Problem::kAmbiguous, ""},
      {"20.000,50", false, Problem::kAmbiguous, ""},
      {"1.234.567", false, Problem::kAmbiguous, ""},
      {"1,2,3", false, Problem::kAmbiguous, ""},
      {"-1,000.5", true, Problem::kAmbiguous, ""},
      {"", false, Problem::kEmpty, ""},
      {" \u00a0", false, Problem::kEmpty, ""},
      {"-1,5", false, Problem::kMalformed, ""},
      {"+5", false, Problem::kMalformed, ""},
      {"1e3", false, Problem::kMalformed, ""},
      {"12 zł", false, Problem::kMalformed, ""},
      {"Infinity", false, Problem::kMalformed, ""},
      {",", false, Problem::kMalformed, ""},
      {"-", true, Problem::kMalformed, ""},
      {"1,2.3x", false, Problem::kMalformed, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const TypedDecimal typed = readTypedDecimal(c.text, c.allowNegative);
    EXPECT_EQ(typed.problem, c.problem);
    if (typed.ok()) {
      EXPECT_EQ(typed.plain(), c.plain);
    }
  }
  EXPECT_EQ(readTypedDecimal("20 000,50").value(), Decimal::fromString("20000.5"));
  // The length limit lies exactly here: 1000 digits are read, and one more is malformed.
  EXPECT_TRUE(readTypedDecimal(std::string(1000, '9')).ok());
  EXPECT_EQ(readTypedDecimal(std::string(1001, '9')).problem, Problem::kMalformed);
}

}  // namespace
}  // namespace kwintar::domain

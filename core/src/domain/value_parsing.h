// Readers for values that people type into spreadsheets and files: CSV text, numbers with a
// decimal comma or point and thousands groups, and dates in several forms.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "domain/decimal.h"

namespace kwintar::domain {

// The value read, or the problem with the input (an exact message for a row warning).
template <class T>
class Parsed {
 public:
  static Parsed success(T value) { return Parsed(std::move(value), {}); }
  static Parsed failure(std::string error) { return Parsed(std::nullopt, std::move(error)); }

  bool ok() const { return value_.has_value(); }
  // REQUIRES: ok().
  const T& value() const { return *value_; }
  // Empty when ok().
  const std::string& error() const { return error_; }

 private:
  Parsed(std::optional<T> value, std::string error)
      : value_(std::move(value)), error_(std::move(error)) {}
  std::optional<T> value_;
  std::string error_;
};

using CsvRow = std::vector<std::string>;

// Splits CSV text into rows of fields. `delimiter` is one character (UTF-8) or "auto" for
// detectDelimiter. Double quotes quote a field when they open it, "" inside quotes is one
// quote, CR, LF and CRLF end rows, a leading byte-order mark is dropped, and rows whose
// fields are all empty are dropped. Never fails: an unclosed quote runs to the end.
std::vector<CsvRow> parseCsv(std::string_view text, std::string_view delimiter = "auto");

// ",", ";" or "\t", from the counts outside quotes on the first line: ";" when it beats ","
// and is at least TAB, else TAB when it beats ",", else ",".
std::string detectDelimiter(std::string_view text);

// Reads a number typed with `decimalSeparator` ',' or '.', the other one grouping thousands
// in groups of three; white space anywhere is ignored. Fails with "Not a number: " + text.
Parsed<Decimal> parseDecimalText(std::string_view text, char decimalSeparator);

// A number typed into a form, read the same in every browser and system locale: white space
// anywhere is dropped (it groups thousands), one comma or one point is the decimal mark, and
// a leading minus is taken only when the field allows it. A text with more than one mark
// ("20,000.50", "1.234.567") could mean either and is refused as ambiguous; so is an exponent,
// a plus sign or any other character. Nothing is ever scaled.
struct TypedDecimal {
  enum class Problem : std::uint8_t { kNone, kEmpty, kAmbiguous, kMalformed };
  Problem problem = Problem::kMalformed;
  bool negative = false;
  std::string whole;     // the digits before the mark, as typed
  std::string fraction;  // the digits after it
  bool mark = false;     // a comma or point was typed

  bool ok() const { return problem == Problem::kNone; }
  // "-"? digits, then "." and the fraction when there is one; "0" stands in for no whole digits.
  std::string plain() const;
  // REQUIRES: ok().
  Decimal value() const { return Decimal::fromString(plain()); }
};
TypedDecimal readTypedDecimal(std::string_view text, bool allowNegative = false);

// What a field says when its text has more than one decimal mark.
inline constexpr std::string_view kAmbiguousNumberMessage =
    "Nieprawidłowa liczba — użyj jednego separatora dziesiętnego, np. 20000,50";

// The one normaliser of typed amount fields: every white-space character of JavaScript's \s
// removed (Polish number formatting writes no-break and narrow no-break spaces between
// thousands) and the first comma turned into a point. The result is not checked further.
std::string normalizeAmountText(std::string_view text);

// The decimal separator that the samples agree on (',' or '.'), or nothing when they vote for
// neither or for both.
std::optional<char> detectDecimalSeparator(const std::vector<std::string>& samples);

// "YYYY-MM-DD" from epoch seconds (9 to 11 digits) or milliseconds (12 or 13 digits), from
// "YYYY-MM-DD" with an optional time and offset (ignored), or from "D.M.YYYY" with an
// optional time. Fails with "Not a date: " + value, also for impossible calendar dates.
Parsed<std::string> parseDateCell(std::string_view value);

}  // namespace kwintar::domain

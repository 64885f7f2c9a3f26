// Readers for values that people type into spreadsheets and files: CSV text, numbers with a
// decimal comma or point and thousands groups, and dates in several forms.
#pragma once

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

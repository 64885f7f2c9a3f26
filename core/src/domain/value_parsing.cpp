// Readers for CSV text, typed numbers and date cells.
#include "domain/value_parsing.h"

#include <cstdint>

#include "domain/calendar.h"
#include "domain/text_fold.h"

namespace kwintar::domain {
namespace {

// Splits delimited text into rows, and turns typed numbers and date cells into decimals and
// "YYYY-MM-DD" strings. The date readers chain small digit helpers that move a shared position
// forward, and they accept a text only when nothing is left over. parseCsv asks detectDelimiter
// when told "auto", and detectDecimalSeparator yields the separator that parseDecimalText needs to
// be told. parseDecimalText and parseDateCell report unreadable text as a failed Parsed, while
// readTypedDecimal names the kind of problem instead. No state is kept between calls.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Compares plain ASCII, so the bytes of a multi-byte UTF-8 character are simply not digits,
// whatever the locale or the signedness of char.
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// A start at or past the end gives 0, so callers may probe pos + 1 without a bounds check of their
// own.
std::size_t countDigits(std::string_view text, std::size_t from) {
  std::size_t i = from;
  while (i < text.size() && isDigit(text[i])) ++i;
  return i - from;
}

// Reads a run of exactly `count` digits at `pos`, advancing it.
bool readDigits(std::string_view text, std::size_t& pos, std::size_t count, int& out) {
  // pos and out change only on success; a failed read leaves both as they were.
  if (pos + count > text.size()) return false;
  int value = 0;
  for (std::size_t k = 0; k < count; ++k) {
    char c = text[pos + k];
    if (!isDigit(c)) return false;
    // Callers ask for at most four digits, so the int cannot overflow.
    value = value * 10 + (c - '0');
  }
  pos += count;
  out = value;
  return true;
}

// Reads one or two digits at `pos` (greedily), advancing it.
bool readOneOrTwoDigits(std::string_view text, std::size_t& pos, int& out) {
  std::size_t n = countDigits(text, pos);
  // A longer run is refused rather than cut: "123.1.2024" fails at the day instead of reading 12.
  if (n < 1 || n > 2) return false;
  return readDigits(text, pos, n, out);
}

// The UTC calendar date of an instant in epoch milliseconds.
std::string utcDateOfEpochMillis(std::int64_t millis) {
  return formatCalendarDate(civilFromEpochMs(millis));
}

// "YYYY-MM-DD" optionally followed by "T" or " ", "HH:MM", optional ":SS" with optional
// ".fraction", and optional "Z" or "+HH:MM"/"+HHMM" (either sign).
bool readIsoDate(std::string_view s, int& year, int& month, int& day) {
  std::size_t pos = 0;
  // The bounds test must stand before s[pos++], which both checks the hyphen and steps over it.
  // After "2024-03-05" pos is 10.
  if (!readDigits(s, pos, 4, year) || pos >= s.size() || s[pos++] != '-' ||
      !readDigits(s, pos, 2, month) || pos >= s.size() || s[pos++] != '-' ||
      !readDigits(s, pos, 2, day)) {
    return false;
  }
  if (pos == s.size()) return true;
  if (s[pos] != 'T' && s[pos] != ' ') return false;
  ++pos;
  // Time and offset are checked for their shape and then dropped, so an offset does not shift the
  // date: "2024-03-05T23:30-05:00" gives 5 March.
  int ignored = 0;
  if (!readDigits(s, pos, 2, ignored) || pos >= s.size() || s[pos++] != ':' ||
      !readDigits(s, pos, 2, ignored)) {
    return false;
  }
  if (pos < s.size() && s[pos] == ':') {
    ++pos;
    if (!readDigits(s, pos, 2, ignored)) return false;
    if (pos < s.size() && s[pos] == '.') {
      ++pos;
      std::size_t fraction = countDigits(s, pos);
      if (fraction == 0) return false;
      pos += fraction;
    }
  }
  if (pos == s.size()) return true;
  if (s[pos] == 'Z') return pos + 1 == s.size();
  if (s[pos] != '+' && s[pos] != '-') return false;
  ++pos;
  if (!readDigits(s, pos, 2, ignored)) return false;
  if (pos < s.size() && s[pos] == ':') ++pos;
  if (!readDigits(s, pos, 2, ignored)) return false;
  return pos == s.size();
}

// "D.M.YYYY" (day and month of one or two digits), optionally followed by white space and
// "H:MM" or "HH:MM" with optional ":SS".
bool readDottedDate(std::string_view s, int& year, int& month, int& day) {
  std::size_t pos = 0;
  if (!readOneOrTwoDigits(s, pos, day) || pos >= s.size() || s[pos++] != '.' ||
      !readOneOrTwoDigits(s, pos, month) || pos >= s.size() || s[pos++] != '.' ||
      countDigits(s, pos) != 4 || !readDigits(s, pos, 4, year)) {
    return false;
  }
  if (pos == s.size()) return true;
  // For "5.3.2024 9:30" this is " 9:30", and trimming makes it shorter, which proves that white
  // space was there.
  std::string_view rest = s.substr(pos);
  std::string_view time = trimWhiteSpace(rest);
  // White space must separate the time, and the whole value was trimmed at its end already.
  if (time.size() == rest.size() || time.empty()) return false;
  std::size_t t = 0;
  int ignored = 0;
  if (!readOneOrTwoDigits(time, t, ignored) || t >= time.size() || time[t++] != ':' ||
      countDigits(time, t) != 2 || !readDigits(time, t, 2, ignored)) {
    return false;
  }
  // Seconds are optional, but unlike the ISO form they take no fraction.
  if (t < time.size()) {
    if (time[t++] != ':' || countDigits(time, t) != 2 || !readDigits(time, t, 2, ignored)) {
      return false;
    }
  }
  return t == time.size();
}

}  // namespace

std::string detectDelimiter(std::string_view text) {
  if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
    text.remove_prefix(kByteOrderMark.size());
  }
  int commas = 0;
  int semicolons = 0;
  int tabs = 0;
  bool inQuotes = false;
  for (char c : text) {
    if (c == '"') {
      // A doubled quote flips this twice, so it leaves the state unchanged inside a quoted field.
      inQuotes = !inQuotes;
    } else if (!inQuotes) {
      // Counting stops at the first line break outside quotes; a text that starts with a line
      // break therefore falls back to ",".
      if (c == '\n' || c == '\r') break;
      if (c == ',') ++commas;
      if (c == ';') ++semicolons;
      if (c == '\t') ++tabs;
    }
  }
  // "a;b,c;d" has two semicolons against one comma and gives ";". Equal counts of ";" and "," do
  // not pass here, so a decimal comma per semicolon can tip the result to ",".
  if (semicolons > commas && semicolons >= tabs) return ";";
  if (tabs > commas) return "\t";
  return ",";
}

std::vector<CsvRow> parseCsv(std::string_view text, std::string_view delimiter) {
  // Left in place, the mark would become part of the first field, and a quote after it would no
  // longer stand at the start of that field.
  if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
    text.remove_prefix(kByteOrderMark.size());
  }
  // An empty delimiter matches nowhere in the loop below, so an unquoted line becomes a single
  // field.
  std::string chosen = delimiter == "auto" ? detectDelimiter(text) : std::string(delimiter);

  std::vector<CsvRow> rows;
  CsvRow row;
  std::string field;
  bool inQuotes = false;
  auto endField = [&] {
    row.push_back(std::move(field));
    // A moved-from string has an unspecified value; clearing it gives the next field a known empty
    // start.
    field.clear();
  };
  auto endRow = [&] {
    endField();
    bool anyText = false;
    // A field holding only spaces counts as text here, so " , " is kept while ",," is dropped.
    for (const auto& f : row) anyText = anyText || !f.empty();
    if (anyText) rows.push_back(std::move(row));
    row.clear();
  };

  std::size_t i = 0;
  while (i < text.size()) {
    char c = text[i];
    if (inQuotes) {
      if (c == '"') {
        // The pair must be looked for before the quote is taken as closing: "a""b" in quotes reads
        // as a"b.
        if (i + 1 < text.size() && text[i + 1] == '"') {
          field.push_back('"');
          i += 2;
          continue;
        }
        inQuotes = false;
      } else {
        // Delimiters and line breaks inside quotes land here and stay in the field.
        field.push_back(c);
      }
      ++i;
      continue;
    }
    // A quote after other text is an ordinary character, so 5" keeps its mark.
    if (c == '"' && field.empty()) {
      inQuotes = true;
      ++i;
    } else if (!chosen.empty() && text.substr(i, chosen.size()) == chosen) {
      endField();
      i += chosen.size();
    } else if (c == '\n' || c == '\r') {
      endRow();
      i += (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ? 2 : 1;
    } else {
      field.push_back(c);
      ++i;
    }
  }
  // Stores a last line that has no line break. After a final line break it sees one empty field
  // and drops the row.
  endRow();
  return rows;
}

Parsed<Decimal> parseDecimalText(std::string_view text, char decimalSeparator) {
  auto fail = [&] { return Parsed<Decimal>::failure("Not a number: " + std::string(text)); };
  const char thousands = decimalSeparator == ',' ? '.' : ',';
  std::string s = removeWhiteSpace(text);

  std::string plain;  // Sign, digits and "." only, for the Decimal reader.
  std::size_t pos = 0;
  if (pos < s.size() && s[pos] == '-') {
    plain.push_back('-');
    ++pos;
  }
  std::size_t lead = countDigits(s, pos);
  // A digit must come first, so ".5", "+5" and an empty text fail here.
  if (lead == 0) return fail();
  plain.append(s, pos, lead);
  pos += lead;
  // More than three leading digits cannot start a grouped number. With ',' as separator
  // "1.234.567,89" gives 1234567.89, but "1234.567" skips the groups and fails at the final length
  // check.
  if (lead <= 3 && pos < s.size() && s[pos] == thousands) {
    // Grouped form: every group is the separator and exactly three digits.
    while (pos < s.size() && s[pos] == thousands) {
      if (countDigits(s, pos + 1) != 3) return fail();
      plain.append(s, pos + 1, 3);
      pos += 4;
    }
  }
  if (pos < s.size() && s[pos] == decimalSeparator) {
    std::size_t fraction = countDigits(s, pos + 1);
    if (fraction == 0) return fail();
    plain.push_back('.');
    plain.append(s, pos + 1, fraction);
    pos += 1 + fraction;
  }
  if (pos != s.size()) return fail();
  return Parsed<Decimal>::success(Decimal::fromString(plain));
}

std::optional<char> detectDecimalSeparator(const std::vector<std::string>& samples) {
  bool commaVoted = false;
  bool pointVoted = false;
  auto vote = [&](char c) { (c == ',' ? commaVoted : pointVoted) = true; };
  for (const auto& sample : samples) {
    std::string s = removeWhiteSpace(sample);
    std::size_t lastComma = s.rfind(',');
    std::size_t lastPoint = s.rfind('.');
    bool hasComma = lastComma != std::string::npos;
    bool hasPoint = lastPoint != std::string::npos;
    if (hasComma && hasPoint) {
      // With both marks present the later one is the decimal mark: "1.234,56" votes for the comma.
      vote(lastComma > lastPoint ? ',' : '.');
    } else if (hasComma || hasPoint) {
      char kind = hasComma ? ',' : '.';
      std::size_t first = s.find(kind);
      std::size_t last = hasComma ? lastComma : lastPoint;
      if (first != last) {
        vote(kind == ',' ? '.' : ',');  // A repeated mark groups thousands.
      } else if (s.size() - last - 1 != 3) {
        vote(kind);  // Exactly three digits after a single mark could be either.
      }
    }
  }
  // Equal flags mean no votes at all or votes for both.
  if (commaVoted == pointVoted) return std::nullopt;
  return commaVoted ? ',' : '.';
}

Parsed<std::string> parseDateCell(std::string_view value) {
  auto fail = [&] { return Parsed<std::string>::failure("Not a date: " + std::string(value)); };
  std::string_view s = trimWhiteSpace(value);

  std::size_t digits = countDigits(s, 0);
  // Eight digits such as 20240305 are not taken as an instant and fail below as well.
  if (digits == s.size() && digits >= 9 && digits <= 13) {
    std::int64_t number = 0;
    for (char c : s) number = number * 10 + (c - '0');
    // 1700000000 has ten digits, so it is scaled to milliseconds and gives 2023-11-14. Even eleven
    // digits times 1000 fit in 64 bits.
    return Parsed<std::string>::success(utcDateOfEpochMillis(digits < 12 ? number * 1000 : number));
  }
  int year = 0;
  int month = 0;
  int day = 0;
  // A failed ISO attempt may have set some of the three numbers; the dotted reader sets all of
  // them before it returns true.
  if (!readIsoDate(s, year, month, day) && !readDottedDate(s, year, month, day)) return fail();
  // The readers check digit counts, not ranges, so 31.02.2024 gets this far.
  if (!isCalendarDate(year, month, day)) return fail();
  return Parsed<std::string>::success(formatCalendarDate({year, month, day}));
}

std::string TypedDecimal::plain() const {
  std::string out = negative ? "-" : "";
  // ",5" becomes "0.5", and "5," becomes "5" because an empty fraction adds no point.
  out += whole.empty() ? "0" : whole;
  if (!fraction.empty()) out += "." + fraction;
  return out;
}

TypedDecimal readTypedDecimal(std::string_view text, bool allowNegative) {
  TypedDecimal out;
  const std::string compact = removeWhiteSpace(text);
  // An empty text must leave here, since front() below needs a character.
  if (compact.empty()) {
    out.problem = TypedDecimal::Problem::kEmpty;
    return out;
  }
  std::string_view rest = compact;
  if (allowNegative && rest.front() == '-') {
    out.negative = true;
    rest.remove_prefix(1);
  }
  std::size_t marks = 0;
  for (char c : rest) {
    if (c == ',' || c == '.') {
      ++marks;
    } else if (!isDigit(c)) {
      // problem still holds its initial kMalformed. A foreign character wins over a second mark,
      // because marks are judged after the loop.
      return out;
    }
  }
  if (marks > 1) {
    out.problem = TypedDecimal::Problem::kAmbiguous;
    return out;
  }
  const std::size_t mark = rest.find_first_of(",.");
  out.mark = mark != std::string_view::npos;
  // Without a mark the position is npos, and substr then takes the whole rest.
  out.whole = std::string(rest.substr(0, mark));
  if (out.mark) out.fraction = std::string(rest.substr(mark + 1));
  // A lone sign or mark is no number; a text too long for a decimal is none that anyone types.
  if ((out.whole.empty() && out.fraction.empty()) || out.plain().size() > Decimal::kMaxTextLength) {
    return out;
  }
  out.problem = TypedDecimal::Problem::kNone;
  return out;
}

std::string normalizeAmountText(std::string_view text) {
  std::string out = removeWhiteSpace(text);
  // "20 000,50" becomes "20000.50"; a second comma would stay in the text.
  if (const std::size_t comma = out.find(','); comma != std::string::npos) out[comma] = '.';
  return out;
}

}  // namespace kwintar::domain

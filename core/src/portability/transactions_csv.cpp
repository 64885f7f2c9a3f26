// Transactions CSV: ";"-separated UTF-8 with a byte-order mark, decimal commas, guarded text.
#include "portability/transactions_csv.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <optional>
#include <regex>
#include <set>

#include "db/dates.h"
#include "db/funding.h"
#include "db/portability_rows.h"
#include "db/schema.h"
#include "db/table_io.h"
#include "domain/calendar.h"
#include "domain/classification.h"
#include "domain/decimal.h"
#include "domain/json_text.h"
#include "domain/money.h"
#include "domain/scope.h"

namespace kwintar::portability {

namespace {

using domain::Decimal;

// These are the three bytes of the UTF-8 byte-order mark. The export writes them first and
// readRecords strips them, because otherwise they would stick to the first header cell and
// isQuickStart could not match "ticker".
constexpr std::string_view kBom = "\xEF\xBB\xBF";
// The column order is a contract in three places: this header, the cell list in
// exportTransactionsCsv and the fixed indexes 0 to 10 in checkLines. The reader goes by position
// and not by these titles, so a column moved here must move in all three. Column 11, the PLN
// value, is written but not read back.
constexpr std::string_view kHeader =
    "Data;Ticker;Nazwa;Kategoria;Typ;Ilość;Cena;Waluta;Kurs_NBP;Prowizja;Subportfel;Wartość_PLN";
// Both the reading and the import look the account up by this exact name. The reading carries on
// without it, while the import refuses.
constexpr std::string_view kImportAccount = "Ogólne";

struct TypeWord {
  std::string_view type;
  std::string_view word;
};
// One table serves both directions: typeWord maps code to word for the export and typeOfWord maps
// word to code for the import. A type missing here would be exported as its bare code, which
// typeOfWord then refuses.
constexpr std::array<TypeWord, 7> kTypeWords{{
    {"BUY", "KUPNO"},
    {"SELL", "SPRZEDAŻ"},
    {"DEPOSIT", "WPŁATA"},
    {"WITHDRAWAL", "WYPŁATA"},
    {"DIVIDEND", "DYWIDENDA"},
    {"INTEREST", "ODSETKI"},
    {"PRICE_ADJUSTMENT", "KOREKTA_CENY"},
}};

CoreError refused(const std::string& message) { return CoreError("RefusedError", message); }

// The result points into `object`, so it is valid only while that object lives unchanged. A
// non-object and an absent key both give null, but a key that holds JSON null gives a pointer to
// that null value.
const Json* member(const Json& object, std::string_view key) {
  if (!object.is_object()) return nullptr;
  const auto it = object.find(key);
  return it == object.end() ? nullptr : &*it;
}

// A missing key, a null and a value of another type all become the empty text, so callers cannot
// tell them apart.
std::string textOf(const Json& row, std::string_view key) {
  const Json* value = member(row, key);
  return value && value->is_string() ? value->get<std::string>() : std::string();
}

// ---- export ---------------------------------------------------------------------------------

bool startsFormula(std::string_view text) {
  if (text.empty()) return false;
  const char c = text.front();
  return c == '=' || c == '+' || c == '-' || c == '@' || c == '\t' || c == '\r';
}

// A text that gets the apostrophe guard: one that opens with a formula character, and one that
// opens with an apostrophe itself, so that the reader, which removes exactly one, gives it back.
bool needsGuard(std::string_view text) {
  return startsFormula(text) || (!text.empty() && text.front() == '\'');
}

// A text cell that no spreadsheet reads as a formula and that cannot shift the columns.
std::string textCell(std::string_view text) {
  std::string cell = needsGuard(text) ? "'" + std::string(text) : std::string(text);
  if (cell.find_first_of(";\"\n\r") == std::string::npos) return cell;
  std::string quoted = "\"";
  for (const char c : cell) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

std::string withComma(std::string text) {
  std::replace(text.begin(), text.end(), '.', ',');
  return text;
}

// The value with at least `places` decimals, and every decimal it has beyond them.
std::string numberCell(const Decimal& value, int places) {
  std::string text = value.toPlainString();
  const auto point = text.find('.');
  const int have = point == std::string::npos ? 0 : static_cast<int>(text.size() - point - 1);
  if (have < places) {
    if (point == std::string::npos) text += '.';
    text.append(static_cast<std::size_t>(places - have), '0');
  }
  if (text == "-0" || text.rfind("-0.", 0) == 0) {
    // The sign is dropped only when nothing but zeros follows it, so -0.00 is written as 0,00
    // while -0.05 keeps its minus.
    if (text.find_first_not_of("-0.") == std::string::npos) text.erase(0, 1);
  }
  return withComma(std::move(text));
}

// Absent, non-numeric and non-finite values all take the fallback. The export passes 1 for the
// rate and 0 for the other amounts, so a missing rate leaves price times quantity unchanged in the
// PLN column.
Decimal realOf(const Json& row, std::string_view key, double fallback) {
  const Json* value = member(row, key);
  if (value == nullptr || !value->is_number()) return Decimal::fromDouble(fallback);
  const double number = value->get<double>();
  return std::isfinite(number) ? Decimal::fromDouble(number) : Decimal::fromDouble(fallback);
}

// An unlisted code is written as it stands. On import typeOfLabel finds no match for it, and the
// type is then taken from the stored asset or the CASH default.
std::string typeLabel(std::string_view type) {
  for (const auto& label : domain::ASSET_TYPE_LABELS) {
    if (label.code == type) return std::string(label.label);
  }
  return std::string(type);
}

std::string typeWord(std::string_view type) {
  for (const TypeWord& word : kTypeWords) {
    if (word.type == type) return std::string(word.word);
  }
  return std::string(type);
}

// ---- import: records ------------------------------------------------------------------------

std::string trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\n\r\f\v");
  if (first == std::string_view::npos) return "";
  const auto last = text.find_last_not_of(" \t\n\r\f\v");
  return std::string(text.substr(first, last - first + 1));
}

// The export's guard removed again: an apostrophe before a formula character or an apostrophe.
std::string unguarded(std::string text) {
  // The rest of the text must itself need a guard, so an apostrophe before ordinary text survives:
  // '=x gives =x and ''abc gives 'abc, but 'abc stays 'abc. At least two characters are needed, so
  // a lone apostrophe is kept.
  if (text.size() >= 2 && text.front() == '\'' && needsGuard(std::string_view(text).substr(1))) {
    text.erase(0, 1);
  }
  return text;
}

using Record = std::vector<std::string>;

// Splits into records of trimmed fields: ";" between fields, a line feed between records, both
// literal inside a field that opens with a double quote (doubled quotes stand for one; what
// follows the closing quote is dropped).
// Records that are blank after trimming are dropped.
std::vector<Record> readRecords(std::string_view input) {
  if (input.substr(0, kBom.size()) == kBom) input.remove_prefix(kBom.size());
  std::vector<Record> records;
  Record fields;
  std::string current;
  bool inQuotes = false;
  // This stays true after the closing quote until the field ends. It makes the loop drop whatever
  // follows that quote, and it makes an empty quoted field count as text, so a record holding just
  // "" is not treated as blank.
  bool quoted = false;
  bool recordHasText = false;
  const auto endField = [&] {
    fields.push_back(trimmed(current));
    // This must run before `quoted` is reset below, since the flag is part of the test.
    recordHasText = recordHasText || quoted || !fields.back().empty();
    current.clear();
    quoted = false;
  };
  const auto endRecord = [&] {
    endField();
    if (recordHasText) records.push_back(std::move(fields));
    // The vector may just have been moved from, so clearing it puts it back into a known empty
    // state for the next record.
    fields.clear();
    recordHasText = false;
  };
  for (std::size_t i = 0; i < input.size(); ++i) {
    const char c = input[i];
    if (inQuotes) {
      // The doubled quote must be tested before the single one, otherwise the first of the pair
      // would close the field. The extra step of `i` consumes the second.
      if (c == '"' && i + 1 < input.size() && input[i + 1] == '"') {
        current += '"';
        ++i;
      } else if (c == '"') {
        inQuotes = false;
      } else {
        current += c;
      }
      continue;
    }
    // A quote opens a quoted field only when nothing but blanks came before it, and those blanks
    // are discarded. Anywhere else, as in 5" pipe, it is an ordinary character.
    if (c == '"' && !quoted && trimmed(current).empty()) {
      inQuotes = quoted = true;
      current.clear();
    } else if (c == ';') {
      endField();
    } else if (c == '\r' || c == '\n') {
      // A carriage return, a line feed and the pair of them each end a record, with the pair taken
      // as one ending.
      if (c == '\r' && i + 1 < input.size() && input[i + 1] == '\n') ++i;
      endRecord();
    } else if (!quoted) {
      current += c;
    }
  }
  // The last record may lack a line ending, so it is closed here. If the text did end with one,
  // this adds a blank record, which endRecord drops. A quote that was never closed makes the rest
  // of the input one field.
  endRecord();
  return records;
}

// `missing` applies only when the record is too short to have the column. A cell that is present
// but empty comes back empty, and numberField supplies its default later.
std::string field(const Record& record, std::size_t index, std::string_view missing = "") {
  return index < record.size() ? unguarded(record[index]) : std::string(missing);
}

std::string lowerAscii(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

// The short format is recognised by its header alone: one to three columns, the first being
// "ticker" in any ASCII case. Everything else is read by the full column positions.
bool isQuickStart(const Record& header) {
  return header.size() <= 3 && !header.empty() && lowerAscii(header[0]) == "ticker";
}

// csvNumber: the first "," read as ".", then a plain decimal number; nothing otherwise.
std::optional<Decimal> csvNumber(std::string_view text) {
  std::string value = trimmed(text);
  // Only the first comma is replaced, so 1,5 reads as 1.5 and 1,000 as 1, while 1,234.56 turns
  // into 1.234.56 and is refused. Spaces between digits and exponents are refused as well.
  if (const auto comma = value.find(','); comma != std::string::npos) value[comma] = '.';
  static const std::regex kPlain("^[+-]?(\\d+\\.?\\d*|\\.\\d+)$");
  // The length is tested first, so the regular expression does not run on an overlong cell.
  if (value.size() > Decimal::kMaxTextLength || !std::regex_match(value, kPlain)) {
    return std::nullopt;
  }
  return Decimal::tryParse(value);
}

// A date cell as written: the wall clock read as if it were UTC, and the zone it names.
struct DateTimeText {
  std::int64_t wallMs = 0;
  std::optional<int> zoneMinutes;  // east positive; nothing for a local time
  std::string localKey;            // "YYYY-MM-DDTHH:MM:SS.mmm" of a local time
};

// "YYYY-MM-DD" (UTC midnight), or an ISO date and time with or without "Z" or an offset;
// nothing for any other notation.
std::optional<DateTimeText> readDateTime(const std::string& text) {
  if (const auto day = db::parseIsoDate(text); day && text.size() == 10) {
    return DateTimeText{*day, 0, ""};
  }
  static const std::regex kDateTime(
      "^(\\d{4}-\\d{2}-\\d{2})T(\\d{2}):(\\d{2})(?::(\\d{2})(?:\\.(\\d{1,3}))?)?"
      "(Z|[+-]\\d{2}:\\d{2})?$");
  std::smatch match;
  if (!std::regex_match(text, match, kDateTime)) return std::nullopt;
  const auto day = db::parseIsoDate(match[1].str());
  if (!day) return std::nullopt;
  const int hours = std::stoi(match[2].str());
  const int minutes = std::stoi(match[3].str());
  const int seconds = match[4].matched ? std::stoi(match[4].str()) : 0;
  std::string fraction = match[5].matched ? match[5].str() : "0";
  // The fraction is padded on the right because its digits are decimals of a second: .5 becomes
  // 500 ms and .05 becomes 050, which is 50 ms.
  fraction.resize(3, '0');
  const int millis = std::stoi(fraction);
  // The pattern checks only the digit count, so the ranges are checked here. 24:00 and a 60th
  // second are refused rather than carried over to the next day or minute.
  if (hours > 23 || minutes > 59 || seconds > 59) return std::nullopt;
  DateTimeText out;
  // The 60LL keeps the arithmetic in 64 bits. For example, 01:30:15.250 adds ((60 + 30) * 60 + 15)
  // * 1000 + 250 = 5,415,250 ms to midnight.
  out.wallMs = *day + ((hours * 60LL + minutes) * 60 + seconds) * 1000 + millis;
  if (!match[6].matched) {
    char key[64];
    // The key has every part filled in, so 09:30 and 09:30:00.0 on one day give the same key
    // ending in T09:30:00.000. csvLocalTimes hands out this form and localOffset looks it up, so
    // changing it breaks the match with the caller's offsets.
    std::snprintf(key, sizeof key, "T%02d:%02d:%02d.%03d", hours, minutes, seconds, millis);
    out.localKey = match[1].str() + key;
    return out;
  }
  const std::string zone = match[6].str();
  if (zone == "Z") {
    out.zoneMinutes = 0;
    return out;
  }
  const int zoneHours = std::stoi(zone.substr(1, 2));
  const int zoneMinutes = std::stoi(zone.substr(4, 2));
  if (zoneHours > 23 || zoneMinutes > 59) return std::nullopt;
  // The sign covers hours and minutes together: +02:00 gives 120 and -05:30 gives -330.
  out.zoneMinutes = (zone[0] == '+' ? 1 : -1) * (zoneHours * 60 + zoneMinutes);
  return out;
}

// The zone offset the page gave for a local time, or nothing when it gave none.
std::optional<int> localOffset(const Json& offsets, const std::string& key) {
  const auto it = offsets.find(key);
  if (it == offsets.end()) return std::nullopt;
  const auto minutes = domain::wholeNumber(*it);
  // An offset comes from the caller and not from the file, so a bad one throws and stops the
  // reading instead of being reported as a line error. Exactly 1440 minutes either way is still
  // accepted.
  if (!it->is_number() || !minutes || *minutes < -24 * 60 || *minutes > 24 * 60) {
    throw invalidArgument("Local offset of " + key + " must be whole minutes within a day");
  }
  return static_cast<int>(*minutes);
}

// csvDate: "YYYY-MM-DD" is UTC midnight; a date and time with "Z" or an offset is that instant,
// one without a zone the person's local time (by the offset the page gave for it). Any other
// notation, or a local time without its offset, is not read.
std::optional<std::int64_t> csvDate(const std::string& text, const Json& offsets) {
  const std::optional<DateTimeText> read = readDateTime(text);
  if (!read) return std::nullopt;
  // This tests whether a zone is present, not its value, so an explicit offset of 0 is used as
  // given and does not fall through to the lookup.
  const std::optional<int> zone =
      read->zoneMinutes ? read->zoneMinutes : localOffset(offsets, read->localKey);
  if (!zone) return std::nullopt;
  // East is positive, so the offset is subtracted: 12:00 at +02:00 is 10:00 UTC. The range check
  // comes after the shift because the shift can cross a year: 9999-12-31T23:30-01:00 falls in year
  // 10000 and is refused.
  const std::int64_t ms = read->wallMs - std::int64_t{*zone} * 60'000;
  return isExportableInstant(ms) ? std::optional<std::int64_t>(ms) : std::nullopt;
}

std::optional<std::string> typeOfWord(std::string_view word) {
  // An empty word means a purchase. This also covers the quick-start format, which has no type
  // column and leaves the word empty. Other words must match the table exactly, letter case
  // included.
  if (word.empty()) return "BUY";
  for (const TypeWord& entry : kTypeWords) {
    if (entry.word == word) return std::string(entry.type);
  }
  return std::nullopt;
}

std::optional<std::string> typeOfLabel(std::string_view label) {
  for (const auto& entry : domain::ASSET_TYPE_LABELS) {
    if (entry.label == label) return std::string(entry.code);
  }
  return std::nullopt;
}

// A data line that passed the line checks.
struct CheckedLine {
  int line = 0;
  std::string ticker;
  Decimal quantity;
  std::string transactionType;
  // Full format only.
  std::int64_t date = 0;
  std::string name;
  std::string category;
  std::string price;
  std::string currency = "PLN";
  std::string rate;
  std::string fee;
  std::string subPortfolio;
};

struct LineError {
  int line;
  std::string reason;
};

// Every data record ends up in exactly one of the two lists, because each failed check skips the
// push at the end of the loop.
struct Checked {
  bool quickStart = false;
  std::vector<CheckedLine> lines;
  std::vector<LineError> errors;
};

// The checks run in the order ticker, quantity, type, currency, rate, price, date, and a line
// reports only the first that fails. Reordering them changes which message the user sees.
Checked checkLines(std::string_view text, const Json& localOffsets) {
  Checked out;
  const std::vector<Record> records = readRecords(text);
  // A header alone, or an empty file, gives no lines, no errors and quickStart false.
  if (records.size() < 2) return out;
  out.quickStart = isQuickStart(records.front());
  for (std::size_t i = 1; i < records.size(); ++i) {
    const Record& record = records[i];
    // The header is number 1, so the first data record is 2. Records are counted, not line feeds:
    // a quoted field that spans several lines adds one, and dropped blank records add none.
    const int line = static_cast<int>(i) + 1;
    CheckedLine checked;
    checked.line = line;
    const auto fail = [&](std::string reason) { out.errors.push_back({line, std::move(reason)}); };
    std::string quantityText;
    std::string word;
    if (out.quickStart) {
      checked.ticker = field(record, 0);
      quantityText = field(record, 1);
    } else {
      checked.ticker = field(record, 1);
      checked.name = field(record, 2);
      checked.category = field(record, 3);
      word = field(record, 4);
      quantityText = field(record, 5);
      checked.price = field(record, 6);
      checked.currency = field(record, 7);
      if (checked.currency.empty()) checked.currency = "PLN";
      checked.subPortfolio = field(record, 10);
    }
    if (checked.ticker.empty()) {
      fail("Ticker nie może być pusty");
      continue;
    }
    const std::optional<std::string> type = typeOfWord(word);
    const std::optional<Decimal> quantity = csvNumber(quantityText);
    // A price correction may lower the holding's value, so its quantity may be negative.
    const bool adjustment = type && *type == "PRICE_ADJUSTMENT";
    // With an unknown type word `adjustment` is false, so the strict rule applies and a bad
    // quantity is reported before the bad type. A quantity of -5 passes for KOREKTA_CENY and fails
    // for KUPNO, and 0 fails for both.
    if (!quantity || (adjustment ? quantity->isZero() : !quantity->isPositive())) {
      fail("Ilość musi być liczbą dodatnią (większą od zera)");
      continue;
    }
    if (!type) {
      fail("Nieobsługiwany typ transakcji: \"" + word + "\"");
      continue;
    }
    checked.quantity = *quantity;
    checked.transactionType = *type;
    if (!out.quickStart) {
      if (!domain::isCurrencyCode(checked.currency)) {
        fail("Nieprawidłowy kod waluty: \"" + checked.currency + "\"");
        continue;
      }
      checked.rate = field(record, 8);
      checked.fee = field(record, 9, "0");
      // Only PLN may leave the rate out, and numberField later reads the empty cell as 1. For
      // another currency that default would book the amount at a false value.
      if (checked.currency != "PLN" && checked.rate.empty()) {
        fail("Brak kursu " + checked.currency + " w wierszu — podaj kurs w kolumnie FX");
        continue;
      }
      // A price that is not given is never taken as 0; a correction row stores none.
      if (!adjustment && checked.price.empty()) {
        fail("Brak ceny w wierszu — podaj cenę w kolumnie Cena");
        continue;
      }
      const std::string date = field(record, 0);
      const std::optional<std::int64_t> instant = csvDate(date, localOffsets);
      if (!instant) {
        fail(date.empty() ? "Brak daty transakcji (RRRR-MM-DD)"
                          : "Nieczytelna data: \"" + date + "\" — użyj formatu RRRR-MM-DD");
        continue;
      }
      checked.date = *instant;
    }
    out.lines.push_back(std::move(checked));
  }
  return out;
}

// The double a REAL column stores for `value`, or the reason it cannot: not finite, or a value
// other than zero that would be stored as zero.
std::optional<AmountProblem> storedReal(const Decimal& value, const char* field, const char* label,
                                        double& out) {
  out = value.toDouble();
  // A decimal too small for a double turns into 0 here, which the second test catches by comparing
  // with the original. A true zero passes, and storedAmountProblem decides whether the field may
  // hold it.
  if (std::isfinite(out) && (out != 0 || value.isZero())) return std::nullopt;
  return AmountProblem{field, std::string(label) + " poza zakresem"};
}

// The amounts of a row as they will be stored, checked as the reader reads them back.
std::optional<AmountProblem> amountProblem(std::string_view type, const Decimal& quantity,
                                           const Decimal& price, const Decimal& fxRate,
                                           const Decimal& fee) {
  double q = 0;
  double p = 0;
  double r = 0;
  double f = 0;
  if (auto problem = storedReal(quantity, "quantity", "Ilość", q)) return problem;
  if (auto problem = storedReal(price, "price", "Cena", p)) return problem;
  if (auto problem = storedReal(fxRate, "fxRate", "Kurs", r)) return problem;
  if (auto problem = storedReal(fee, "fee", "Prowizja", f)) return problem;
  return storedAmountProblem(type, q, p, r, f);
}

Decimal numberField(const std::string& text, std::string_view fallback, int line) {
  // An empty cell takes the fallback, but text that is not a number throws, which ends the whole
  // reading and not just this line.
  const std::optional<Decimal> value = csvNumber(text.empty() ? fallback : text);
  if (!value) {
    throw refused("Nieprawidłowa liczba \"" + text + "\" w wierszu " + std::to_string(line));
  }
  return *value;
}

}  // namespace

// Both ends are inclusive: the last accepted value is 23:59:59.999 UTC on 9999-12-31, one
// millisecond before the next midnight. csvDate and importRow both depend on this check.
bool isExportableInstant(std::int64_t ms) {
  // The export writes four-digit years only.
  static const std::int64_t kFirst = *db::parseIsoDate("0000-01-01");
  static const std::int64_t kLast = *db::parseIsoDate("9999-12-31") + 86'400'000 - 1;
  return ms >= kFirst && ms <= kLast;
}

std::optional<AmountProblem> storedAmountProblem(std::string_view type, double quantity,
                                                 double price, double fxRate, double fee) {
  const bool adjustment = type == "PRICE_ADJUSTMENT";
  const std::pair<const char*, double> values[] = {
      {"quantity", quantity}, {"price", price}, {"fxRate", fxRate}, {"fee", fee}};
  // The labels run parallel to `values`, so the two lists must keep the same order and length.
  const char* labels[] = {"Ilość", "Cena", "Kurs", "Prowizja"};
  for (std::size_t i = 0; i < 4; ++i) {
    // Finiteness comes first because every comparison with NaN is false, so the tests for a
    // negative price or fee below would let NaN through.
    if (!std::isfinite(values[i].second)) {
      return AmountProblem{values[i].first, std::string(labels[i]) + " poza zakresem"};
    }
  }
  // A correction may have either sign but not zero, while all other types need a quantity above
  // zero. A price of 0 is allowed for every type.
  if (adjustment ? quantity == 0 : !(quantity > 0)) {
    return AmountProblem{"quantity", "Ilość musi być liczbą dodatnią (większą od zera)"};
  }
  if (price < 0) return AmountProblem{"price", "Cena nie może być ujemna"};
  // A rate of 0 counts as 1 in the cash rules, so only a correction, which moves no cash, has it.
  if (adjustment ? fxRate < 0 : !(fxRate > 0)) {
    return AmountProblem{"fxRate", "Kurs musi być liczbą dodatnią"};
  }
  if (fee < 0) return AmountProblem{"fee", "Prowizja nie może być ujemna"};
  return std::nullopt;
}

std::string exportTransactionsCsv(const std::vector<Json>& transactions,
                                  const std::vector<Json>& assets,
                                  const std::vector<Json>& subPortfolios) {
  std::map<std::string, const Json*, std::less<>> assetsById;
  // The map holds pointers into `assets`, which stays untouched for the whole call. If an id
  // occurs twice, emplace keeps the first.
  for (const Json& asset : assets) assetsById.emplace(textOf(asset, "id"), &asset);
  std::map<std::string, std::string, std::less<>> subNames;
  for (const Json& sub : subPortfolios) subNames.emplace(textOf(sub, "id"), textOf(sub, "name"));

  std::string out(kBom);
  out += kHeader;
  for (const Json& tx : transactions) {
    const auto found = assetsById.find(textOf(tx, "assetId"));
    // A transaction whose asset is not in the list is left out of the file without an error.
    if (found == assetsById.end()) continue;
    const Json& asset = *found->second;
    const Json* date = member(tx, "date");
    const std::optional<std::int64_t> ms = date ? domain::wholeNumber(*date) : std::nullopt;
    // One unusable date throws and abandons the export, so no partial file is returned.
    if (!ms || !domain::isEpochMs(*ms)) throw invalidTimeValue();
    const Decimal quantity = realOf(tx, "quantity", 0);
    const Decimal price = realOf(tx, "price", 0);
    const Decimal rate = realOf(tx, "fxRate", 1);
    const Decimal fee = realOf(tx, "fee", 0);
    // A GRANULAR asset carries its sub-portfolio on each transaction, while for any other mode the
    // asset's own one applies to all its rows.
    const std::string subId = textOf(asset, "managementMode") == "GRANULAR"
                                  ? textOf(tx, "subPortfolioId")
                                  : textOf(asset, "subPortfolioId");
    const auto sub = subNames.find(subId);
    // The line feed goes before each row, so the file ends without one.
    out += '\n';
    out += db::isoDateUtc(static_cast<double>(*ms));
    // The cells must follow kHeader after the date. The last one is price times quantity times
    // rate rounded to two places, with the fee left out: 3 at 19.99 and rate 4.05 is 242.8785,
    // written as 242,88.
    for (const std::string& cell :
         {textCell(textOf(asset, "ticker")), textCell(textOf(asset, "name")),
          textCell(typeLabel(textOf(asset, "type"))), textCell(typeWord(textOf(tx, "type"))),
          numberCell(quantity, 4), numberCell(price, 2), textCell(textOf(tx, "currency")),
          numberCell(rate, 4), numberCell(fee, 2),
          textCell(sub == subNames.end() || subId.empty() ? "" : sub->second),
          numberCell((price * quantity * rate).roundToPlaces(2), 2)}) {
      out += ';';
      out += cell;
    }
  }
  return out;
}

// This returns the tickers that need a price, each once and in file order, taken only from lines
// that passed the checks. Empty offsets are enough because quick-start lines have no date, and a
// full-format file gives an empty list.
std::vector<std::string> csvPriceRequests(std::string_view text) {
  const Checked checked = checkLines(text, Json::object());
  std::vector<std::string> tickers;
  if (!checked.quickStart) return tickers;
  for (const CheckedLine& line : checked.lines) {
    if (std::find(tickers.begin(), tickers.end(), line.ticker) == tickers.end()) {
      tickers.push_back(line.ticker);
    }
  }
  return tickers;
}

// This must run before parseTransactionsCsv, since its keys are the ones looked up in
// services.localOffsets. It applies no other line check, so a line that later fails for its
// quantity still yields its key.
std::vector<std::string> csvLocalTimes(std::string_view text) {
  const std::vector<Record> records = readRecords(text);
  std::vector<std::string> keys;
  if (records.size() < 2 || isQuickStart(records.front())) return keys;
  for (std::size_t i = 1; i < records.size(); ++i) {
    const std::optional<DateTimeText> read = readDateTime(field(records[i], 0));
    if (!read || read->zoneMinutes) continue;
    if (std::find(keys.begin(), keys.end(), read->localKey) == keys.end()) {
      keys.push_back(read->localKey);
    }
  }
  return keys;
}

CsvReading parseTransactionsCsv(db::Database& db, std::string_view text,
                                const CsvServices& services, std::int64_t now) {
  const Checked checked = checkLines(text, services.localOffsets);
  CsvReading reading;
  reading.quickStart = checked.quickStart;
  // Imported rows are booked to this account; without it the import itself refuses them all.
  const std::optional<db::NamedAccount> account = db::accountByName(db, kImportAccount);
  // These failures come from the second pass and are appended after those of checkLines, so the
  // combined list is not sorted by line.
  std::vector<LineError> late;
  for (const CheckedLine& line : checked.lines) {
    const auto fail = [&](std::string reason) { late.push_back({line.line, std::move(reason)}); };
    const auto failRow = [&](const std::string& reason) {
      fail("Błąd przetwarzania wiersza: " + reason);
    };
    Decimal price;
    Decimal rate;
    Decimal fee = 0;
    std::string currency = line.currency;
    std::int64_t date = line.date;
    if (checked.quickStart) {
      const Json* answer = member(services.prices, line.ticker);
      const std::string failedPrice = "Nie udało się pobrać ceny dla \"" + line.ticker + "\": ";
      // The mere presence of "error" marks a failed answer, even when its value is null. If it is
      // not text, the message says that there was no answer.
      if (answer == nullptr || member(*answer, "error") != nullptr) {
        const Json* error = answer ? member(*answer, "error") : nullptr;
        fail(failedPrice + (error && error->is_string() ? error->get<std::string>()
                                                        : std::string("brak odpowiedzi")));
        continue;
      }
      const Json* stale = member(*answer, "stale");
      if (stale && stale->is_boolean() && stale->get<bool>()) {
        fail(failedPrice + "brak aktualnej ceny (źródło niedostępne)");
        continue;
      }
      const Json* priceValue = member(*answer, "price");
      const std::optional<Decimal> parsed = priceValue && priceValue->is_string()
                                                ? csvNumber(priceValue->get<std::string>())
                                                : std::nullopt;
      currency = textOf(*answer, "currency");
      if (!parsed || !domain::isCurrencyCode(currency)) {
        fail(failedPrice + "nieprawidłowa odpowiedź");
        continue;
      }
      // A price that was not found is never taken as 0.
      if (!parsed->isPositive()) {
        fail(failedPrice + "brak ceny");
        continue;
      }
      price = *parsed;
      date = now;
      // The page asks the rate of the major currency, so no minor-unit factor applies below.
      const std::string major = domain::majorCurrencyOf(currency).value_or(currency);
      if (major == "PLN") {
        rate = 1;
      } else {
        const Json* rateValue = member(services.rates, major);
        const std::optional<Decimal> parsedRate = rateValue && rateValue->is_string()
                                                      ? csvNumber(rateValue->get<std::string>())
                                                      : std::nullopt;
        if (!parsedRate || !parsedRate->isPositive()) {
          fail("Brak kursu NBP " + major + " dla \"" + line.ticker + "\"");
          continue;
        }
        rate = *parsedRate;
      }
    } else {
      price = numberField(line.price, "0", line.line);
      rate = numberField(line.rate, "1", line.line);
      fee = numberField(line.fee, "0", line.line);
      // The file's rate is per minor unit; the row's is per major unit.
      if (domain::majorCurrencyOf(currency)) rate = rate * Decimal(100);
    }

    std::string name = line.name.empty() ? line.ticker : line.name;
    std::string type;
    Json metadata = nullptr;
    // The type is settled in order: the category in the file, then the stored asset with this
    // ticker, then CASH flagged isManual. The stored name is consulted only in the second case,
    // and only when the file gives no name or repeats the ticker.
    if (const auto labelled = checked.quickStart ? std::nullopt : typeOfLabel(line.category)) {
      type = *labelled;
    } else if (const std::optional<Json> asset = db::assetByTicker(db, line.ticker)) {
      type = textOf(*asset, "type");
      if ((line.name.empty() || line.name == line.ticker) && !textOf(*asset, "name").empty()) {
        name = textOf(*asset, "name");
      }
    } else {
      type = "CASH";
      metadata = Json{{"isManual", true}};
    }
    const domain::MajorAmount majorPrice = domain::toMajorUnit(price, currency);
    const domain::MajorAmount majorFee = domain::toMajorUnit(fee, currency);
    // The check runs on the converted amounts because those are the ones put in the row.
    if (const auto problem = amountProblem(line.transactionType, line.quantity, majorPrice.amount,
                                           rate, majorFee.amount)) {
      failRow(problem->reason);
      continue;
    }
    if (account) {
      if (const auto problem =
              domain::transactionCurrencyProblem(majorPrice.currency, account->currency)) {
        failRow(*problem);
        continue;
      }
    }
    // Amounts travel as decimal text so that no digits are lost on the way through JSON, and
    // decimalMember accepts no other form. These keys are the ones importRow reads, so the two
    // must change together.
    Json row{
        {"line", line.line},
        {"ticker", line.ticker},
        {"name", name},
        {"type", type},
        {"transactionType", line.transactionType},
        {"date", date},
        {"quantity", line.quantity.toPlainString()},
        {"price", majorPrice.amount.toPlainString()},
        {"currency", majorPrice.currency},
        {"fxRate", rate.toPlainString()},
        {"fee", majorFee.amount.toPlainString()},
        {"subPortfolioName", line.subPortfolio.empty() ? Json(nullptr) : Json(line.subPortfolio)},
        {"metadata", metadata}};
    reading.rows.push_back(std::move(row));
  }
  for (const LineError& error : checked.errors) {
    reading.errors.push_back({{"line", error.line}, {"reason", error.reason}});
  }
  for (const LineError& error : late) {
    reading.errors.push_back({{"line", error.line}, {"reason", error.reason}});
  }
  const auto known = db::assetIdsByTicker(db);
  std::set<std::string> tickers;
  for (const Json& row : reading.rows) tickers.insert(row["ticker"].get<std::string>());
  for (const std::string& ticker : tickers) {
    // Each distinct ticker of an accepted row counts once: three rows of one unknown ticker add 1
    // to newTickers. Tickers that appear only in failed lines are not counted.
    ++(known.count(ticker) ? reading.existingTickers : reading.newTickers);
  }
  return reading;
}

namespace {

// This is a row after all checks, with the amounts already turned into the doubles that will be
// stored.
struct ImportRow {
  std::string ticker;
  std::string name;
  std::string type;
  std::string transactionType;
  std::int64_t date;
  double quantity;
  double price;
  std::string currency;
  double fxRate;
  double fee;
  std::optional<std::string> subPortfolioName;
  Json metadata;
  std::string label;  // "Wiersz N", for refusals
};

template <std::size_t N>
bool oneOf(const std::array<std::string_view, N>& values, std::string_view value) {
  return std::find(values.begin(), values.end(), value) != values.end();
}

Decimal decimalMember(const Json& row, const char* key, std::size_t index) {
  const Json* value = member(row, key);
  const std::optional<Decimal> decimal =
      value && value->is_string() ? Decimal::tryParse(value->get<std::string>()) : std::nullopt;
  if (!decimal || !decimal->isFinite()) {
    // A malformed row is a mistake of the caller, so it raises an invalid-argument error. Values
    // that are well formed but not allowed raise RefusedError, with the line's name and a message
    // for the user.
    throw invalidArgument("Import row " + std::to_string(index) + ": \"" + key +
                          "\" must be decimal text");
  }
  return *decimal;
}

// Rows come from the page's reading of the file, which names each by its line.
std::string rowName(const Json& row, std::size_t index) {
  const Json* line = member(row, "line");
  const auto number = line ? domain::wholeNumber(*line) : std::nullopt;
  // Without a usable "line" the position in the list is used, so index 0 becomes Wiersz 1.
  return "Wiersz " + std::to_string(number && line->is_number()
                                        ? *number
                                        : static_cast<std::int64_t>(index) + 1);
}

// A row checked as the reader checks its line, and as the stored row will be read back: what
// is written here, the export must be able to write and read again.
ImportRow importRow(const Json& row, std::size_t index) {
  if (!row.is_object()) throw invalidArgument("Import rows must be objects");
  const auto text = [&](const char* key) {
    const Json* value = member(row, key);
    if (!value || !value->is_string() || value->get_ref<const std::string&>().empty()) {
      throw invalidArgument("Import row " + std::to_string(index) + ": \"" + key +
                            "\" must be a non-empty text");
    }
    return value->get<std::string>();
  };
  ImportRow out;
  out.ticker = text("ticker");
  out.name = text("name");
  out.type = text("type");
  out.transactionType = text("transactionType");
  out.currency = text("currency");
  if (!oneOf(db::kAssetTypeValues, out.type) ||
      !oneOf(db::kTransactionTypeValues, out.transactionType) ||
      !domain::isCurrencyCode(out.currency)) {
    throw invalidArgument("Import row " + std::to_string(index) +
                          " has an unknown type or currency");
  }
  const std::string name = rowName(row, index);
  // The text check above lets a ticker of blanks through. It is refused here because readRecords
  // trims cells, so an exported blank ticker would come back empty.
  if (trimmed(out.ticker).empty()) throw refused(name + ": Ticker nie może być pusty");
  const Json* date = member(row, "date");
  const auto whole = date ? domain::wholeNumber(*date) : std::nullopt;
  if (!whole || !domain::isEpochMs(*whole)) throw invalidTimeValue();
  if (!isExportableInstant(*whole)) throw refused(name + ": Data poza zakresem lat 0000–9999");
  out.date = *whole;
  const Decimal quantity = decimalMember(row, "quantity", index);
  const Decimal price = decimalMember(row, "price", index);
  const Decimal fxRate = decimalMember(row, "fxRate", index);
  const Decimal fee = decimalMember(row, "fee", index);
  if (const auto problem = amountProblem(out.transactionType, quantity, price, fxRate, fee)) {
    throw refused(name + ": " + problem->reason);
  }
  // These conversions come after amountProblem, which has already shown that each value fits a
  // double.
  out.quantity = quantity.toDouble();
  out.price = price.toDouble();
  out.fxRate = fxRate.toDouble();
  out.fee = fee.toDouble();
  if (const Json* sub = member(row, "subPortfolioName"); sub && sub->is_string()) {
    out.subPortfolioName = sub->get<std::string>();
  }
  const Json* metadata = member(row, "metadata");
  // Anything that is not an object becomes null, so a malformed metadata value does not fail the
  // row.
  out.metadata = metadata && metadata->is_object() ? *metadata : Json(nullptr);
  out.label = name;
  return out;
}

}  // namespace

ImportResult applyTransactionsImport(db::Database& db, db::IdGenerator& ids, const Json& rows,
                                     std::string_view mode, std::int64_t now) {
  if (mode != "append" && mode != "replace") {
    throw invalidArgument("Import mode must be \"append\" or \"replace\"");
  }
  if (!rows.is_array()) throw invalidArgument("Import rows must be a list");
  ImportResult result;
  // This return comes before the clearing, so "replace" with an empty list deletes nothing. The
  // account is not looked up either, and accountId keeps its initial value.
  if (rows.empty()) return result;
  std::vector<ImportRow> planned;
  // Every row is checked here, and against the account's currency below, before the first write. A
  // refused row therefore leaves the existing data as it was, even in "replace" mode.
  for (std::size_t i = 0; i < rows.size(); ++i) planned.push_back(importRow(rows[i], i));

  const std::optional<db::NamedAccount> account = db::accountByName(db, kImportAccount);
  if (!account) {
    throw refused("Konto \"Ogólne\" nie istnieje — nie można zaimportować transakcji");
  }
  // The cash rules convert a transaction only into an account of its own currency or PLN.
  for (const ImportRow& row : planned) {
    if (const auto problem = domain::transactionCurrencyProblem(row.currency, account->currency)) {
      throw refused(row.label + ": " + *problem);
    }
  }
  result.accountId = account->id;
  if (mode == "replace") {
    // Transactions refer to assets by assetId, so they are listed ahead of them.
    const db::TableDef* const cleared[] = {&db::tables::transactions, &db::tables::assets};
    db::deleteAllRows(db, cleared);
  }
  // After a replace no assets are left, so the map starts empty and each ticker gets a new asset.
  auto known = mode == "append" ? db::assetIdsByTicker(db)
                                : std::map<std::string, std::string, std::less<>>{};
  const auto subs = db::subPortfolioIdsByName(db);
  const db::RowDefaults defaults{now, ids};
  for (const ImportRow& row : planned) {
    auto asset = known.find(row.ticker);
    if (asset == known.end()) {
      const Json created = db::insertRow(db, db::tables::assets,
                                         Json{{"ticker", row.ticker},
                                              {"name", row.name},
                                              {"type", row.type},
                                              {"subPortfolioId", nullptr},
                                              {"managementMode", "GLOBAL"},
                                              {"metadata", row.metadata},
                                              {"createdAt", now},
                                              {"updatedAt", now}},
                                         defaults);
      // The new id goes into the map so that later rows with this ticker reuse it: three rows of
      // one new ticker create one asset and three transactions. The first row sets the asset's
      // name, type and metadata, and those of later rows are ignored, as they are for an asset
      // that already exists.
      asset = known.emplace(row.ticker, created["id"].get<std::string>()).first;
    }
    Json sub = nullptr;
    if (row.subPortfolioName) {
      // A sub-portfolio name that is not found leaves the transaction without one, and no
      // sub-portfolio is created.
      if (const auto found = subs.find(*row.subPortfolioName); found != subs.end()) {
        sub = found->second;
      }
    }
    const Json inserted = db::insertTransaction(db,
                                                Json{{"assetId", asset->second},
                                                     {"accountId", account->id},
                                                     {"type", row.transactionType},
                                                     {"date", row.date},
                                                     {"quantity", row.quantity},
                                                     {"price", row.price},
                                                     {"currency", row.currency},
                                                     {"fxRate", row.fxRate},
                                                     {"fee", row.fee},
                                                     {"notes", nullptr},
                                                     {"subPortfolioId", sub},
                                                     {"createdAt", now},
                                                     {"updatedAt", now}},
                                                defaults);
    // Only purchases are listed by id, while the count below includes every inserted transaction.
    if (row.transactionType == "BUY")
      result.purchaseIds.push_back(inserted["id"].get<std::string>());
    ++result.count;
  }
  return result;
}

}  // namespace kwintar::portability

// Readers of the published spreadsheet template.
#include "sources/sheet_template.h"

#include <algorithm>
#include <unordered_map>

#include "domain/text_fold.h"
#include "domain/value_parsing.h"
#include "sources/source_errors.h"
#include "sources/url.h"

namespace kwintar::sources {

namespace {

using domain::trimWhiteSpace;

// Takes the document key out of a published link, builds CSV addresses from it, and reads the CSV
// text of the template's tabs. Each tab reader goes through readSheetTable, which checks the
// marker in the first row before it takes the second row as the header and the rest as data.
// Columns are then found by header text folded with headerKey, so their order in the sheet does
// not matter. Faults of a whole tab throw, while faults of single history rows are collected
// beside the rows that could be read.
bool isKeyChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '-';
}
bool isDigit(char c) { return c >= '0' && c <= '9'; }
// Empty text has to be refused separately, because all_of is true for an empty range; it also
// keeps an empty version away from readVersion.
bool allDigits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), isDigit);
}

std::string asciiLower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) {
    return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  });
  return out;
}

// A version written with more digits than this is certainly newer than any program; it is read
// as this many nines rather than overflowing.
constexpr std::size_t kMaxVersionDigits = 15;

// Expects at least one digit, since stoll throws on empty text. Leading zeros go first, so that
// padding does not count towards the limit: "01" reads as 1 and "000" as 0.
std::int64_t readVersion(std::string_view digits) {
  while (digits.size() > 1 && digits.front() == '0') digits.remove_prefix(1);
  if (digits.size() > kMaxVersionDigits) return 999'999'999'999'999;
  return std::stoll(std::string(digits));
}

// A column the tab lacks and a row too short to reach it both read as an empty cell, so callers
// treat them alike.
std::string cell(const std::vector<std::string>& fields, std::optional<std::size_t> index) {
  if (!index || *index >= fields.size()) return "";
  return std::string(trimWhiteSpace(fields[*index]));
}

bool isAsciiLetters3(std::string_view text) {
  return text.size() == 3 && std::all_of(text.begin(), text.end(), [](char c) {
           return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
         });
}

}  // namespace

bool isSheetRole(std::string_view role) {
  return std::find(SHEET_ROLES.begin(), SHEET_ROLES.end(), role) != SHEET_ROLES.end();
}

// Works on decoded code points rather than bytes, so that a letter of several bytes is folded as
// one character. Stored headers and lookups must both pass through here to match.
std::string headerKey(std::string_view header) {
  std::u32string chars = domain::decodeUtf8(trimWhiteSpace(header));
  for (char32_t& c : chars) c = domain::toLowerChar(c);
  return domain::encodeUtf8(chars);
}

std::string parsePublishedLink(std::string_view raw) {
  const std::string_view link = trimWhiteSpace(raw);
  const std::string prefix = "https://" + std::string(documentHost()) + "/spreadsheets/d/";
  // Only the fixed part of the link is compared without regard to case. The key is cut from the
  // original link further down, so its upper and lower case letters stay as they were.
  if (link.size() < prefix.size() || asciiLower(link.substr(0, prefix.size())) != prefix) {
    throw notPublishedLink(false);
  }
  std::string_view rest = link.substr(prefix.size());
  if (!rest.starts_with("e/")) {
    // An id of the editor: the document is shared for editing, not published.
    const bool hasId =
        !rest.empty() && rest.front() != '/' && rest.front() != '?' && rest.front() != '#';
    throw notPublishedLink(hasId);
  }
  rest.remove_prefix(2);
  std::size_t keyLength = 0;
  while (keyLength < rest.size() && isKeyChar(rest[keyLength])) ++keyLength;
  const std::string_view key = rest.substr(0, keyLength);
  std::string_view tail = rest.substr(keyLength);
  if (key.empty()) throw notPublishedLink(false);
  // The longer ending has to be tried first: "/pub" also matches the start of "/pubhtml" and would
  // leave "html", which the check on the tail refuses.
  if (tail.starts_with("/pubhtml")) {
    tail.remove_prefix(8);
  } else if (tail.starts_with("/pub")) {
    tail.remove_prefix(4);
  } else {
    throw notPublishedLink(false);
  }
  // The ending must be a whole path part, so "/pub?output=csv" passes and "/publish" does not.
  if (!tail.empty() && tail.front() != '/' && tail.front() != '?' && tail.front() != '#') {
    throw notPublishedLink(false);
  }
  return std::string(key);
}

std::string sheetCsvUrl(std::string_view key, std::string_view gid) {
  std::string url = "https://" + std::string(documentHost()) + "/spreadsheets/d/e/" +
                    encodeUriComponent(key) + "/pub";
  if (gid.empty()) return url + "?output=csv";
  return url + "?gid=" + encodeUriComponent(gid) + "&single=true&output=csv";
}

std::optional<SheetMarker> readSheetMarker(std::string_view text) {
  // Only the first line can hold the marker cell; a quoted first cell may span lines, so the
  // reader looks at the first row of the parsed text.
  const std::vector<domain::CsvRow> rows = domain::parseCsv(text, ",");
  if (rows.empty() || rows.front().empty()) return std::nullopt;
  const std::string first = asciiLower(trimWhiteSpace(rows.front().front()));
  constexpr std::string_view kPrefix = "#kwintar:";
  if (!first.starts_with(kPrefix)) return std::nullopt;
  const std::string_view rest = std::string_view(first).substr(kPrefix.size());
  // Splits at the first ":v": "#kwintar:ceny:v1" gives the role "ceny" and the version "1". An
  // empty role, as in "#kwintar::v1", is no marker.
  const std::size_t colon = rest.find(":v");
  if (colon == std::string_view::npos || colon == 0) return std::nullopt;
  const std::string_view role = rest.substr(0, colon);
  const std::string_view version = rest.substr(colon + 2);
  if (!std::all_of(role.begin(), role.end(),
                   [](char c) { return (c >= 'a' && c <= 'z') || c == '_'; })) {
    return std::nullopt;
  }
  if (!allDigits(version)) return std::nullopt;
  return SheetMarker{std::string(role), readVersion(version)};
}

void checkSheetMarker(std::string_view text, std::string_view role, std::string_view gid) {
  const std::optional<SheetMarker> marker = readSheetMarker(text);
  if (!marker) throw noMarker(role, gid);
  const std::string found = "#kwintar:" + marker->role + ":v" + std::to_string(marker->version);
  // The role is compared before the version, so a newer tab of another role is reported as the
  // wrong tab and not as a newer template.
  if (marker->role != role) throw wrongMarker(role, gid, found);
  if (marker->version > 1) throw newerVersion(role, marker->version);
  if (marker->version < 1) throw wrongMarker(role, gid, found);
}

std::string_view sheetBodyAfterMarker(std::string_view text, std::string_view role,
                                      std::string_view gid) {
  checkSheetMarker(text, role, gid);
  const std::size_t lineEnd = text.find('\n');
  if (lineEnd == std::string_view::npos) return {};
  // The result is a view into `text`, which must outlive it. The first line is cut off, so rows
  // parsed from the result are numbered one lower than in the sheet.
  return text.substr(lineEnd + 1);
}

std::optional<std::size_t> SheetTable::indexOf(std::string_view header) const {
  const auto it = columns.find(headerKey(header));
  if (it == columns.end()) return std::nullopt;
  return it->second;
}

SheetTable readSheetTable(std::string_view text, std::string_view role, std::string_view gid) {
  checkSheetMarker(text, role, gid);
  std::vector<domain::CsvRow> rows = domain::parseCsv(text, ",");
  SheetTable table;
  // With the marker row alone there is no header, so the map stays empty; parseSheetIndex and
  // parseHistoryTab then report their first required column as missing.
  if (rows.size() >= 2) {
    const domain::CsvRow& header = rows[1];
    for (std::size_t i = 0; i < header.size(); ++i) {
      table.columns.emplace(headerKey(header[i]), i);  // The first column of a name wins.
    }
  }
  for (std::size_t i = 2; i < rows.size(); ++i) {
    table.body.push_back({std::move(rows[i]), static_cast<std::int64_t>(i) + 1});
  }
  return table;
}

std::map<std::string, std::string> parseSheetIndex(std::string_view text) {
  const SheetTable table = readSheetTable(text, "spis", "");
  const auto roleColumn = table.indexOf("Rola");
  if (!roleColumn) throw missingColumn("spis", "Rola");
  const auto gidColumn = table.indexOf("gid");
  if (!gidColumn) throw missingColumn("spis", "gid");
  std::map<std::string, std::string> roles;
  for (const SheetRow& row : table.body) {
    const std::string role = headerKey(cell(row.fields, roleColumn));
    // Rows of other roles are passed over before their gid is looked at, so a note or an extra tab
    // in the index cannot make the read fail.
    if (!isSheetRole(role)) continue;
    const std::string gid = cell(row.fields, gidColumn);
    // An empty gid fails here too: a known role without a usable gid stops the whole index, not
    // just its row.
    if (!allDigits(gid)) throw badGid(role, gid);
    // A role listed twice is refused even when both rows hold the same gid.
    if (roles.contains(role)) throw duplicateRole(role);
    roles.emplace(role, gid);
  }
  return roles;
}

// Works in two passes: the first settles one decimal separator for the whole tab, the second reads
// the rows with it. Ticker, Data and Cena are required columns; without Min, Max or Waluta the
// matching fields just stay empty.
HistoryTab parseHistoryTab(std::string_view text, std::string_view role, std::string_view gid,
                           char decimalSeparator) {
  const SheetTable table = readSheetTable(text, role, gid);
  const auto tickerColumn = table.indexOf("Ticker");
  if (!tickerColumn) throw missingColumn(role, "Ticker");
  const auto dateColumn = table.indexOf("Data");
  if (!dateColumn) throw missingColumn(role, "Data");
  const auto priceColumn = table.indexOf("Cena");
  if (!priceColumn) throw missingColumn(role, "Cena");
  const auto lowColumn = table.indexOf("Min");
  const auto highColumn = table.indexOf("Max");
  const auto currencyColumn = table.indexOf("Waluta");

  char separator = decimalSeparator;
  if (separator == 0) {
    std::vector<std::string> samples;
    for (const SheetRow& row : table.body) {
      for (const auto column : {priceColumn, lowColumn, highColumn}) {
        std::string value = cell(row.fields, column);
        if (!value.empty()) samples.push_back(std::move(value));
      }
    }
    // Stays 0 when the samples do not settle the matter; readNumber then decides cell by cell.
    separator = domain::detectDecimalSeparator(samples).value_or(0);
  }

  // Reads a positive number cell, or returns the row's problem.
  auto readNumber = [&](const std::string& value, std::string_view header,
                        std::optional<domain::Decimal>& out) -> std::optional<std::string> {
    // While the separator is unknown, "12" can still be read, but "12,5" is refused rather than
    // guessed at.
    if (separator == 0 && value.find_first_of(".,") != std::string::npos) {
      return "niejednoznaczny separator dziesiętny w kolumnie „" + std::string(header) + "” („" +
             value + "”)";
    }
    // With separator 0 the value holds neither a point nor a comma by now, so passing a point
    // changes nothing.
    const auto parsed = domain::parseDecimalText(value, separator == 0 ? '.' : separator);
    if (!parsed.ok() || !parsed.value().isPositive()) {
      return "nieprawidłowa liczba w kolumnie „" + std::string(header) + "” („" + value + "”)";
    }
    out = parsed.value();
    return std::nullopt;
  };

  HistoryTab result;
  std::unordered_map<std::string, std::size_t> held;  // ticker + "\0" + date -> index in rows
  for (const SheetRow& row : table.body) {
    const std::string ticker = domain::toUpperText(cell(row.fields, tickerColumn));
    // A row without a ticker is skipped and does not appear among the rejected ones.
    if (ticker.empty()) continue;
    // This only records the reason; the loop itself has to continue after each call.
    auto reject = [&](const std::string& message) {
      result.rejected.push_back({row.sheetRow, ticker + ": " + message});
    };
    const std::string dateCell = cell(row.fields, dateColumn);
    const auto date = domain::parseDateCell(dateCell);
    if (!date.ok()) {
      reject("nieprawidłowa data „" + dateCell + "”");
      continue;
    }
    const std::string priceCell = cell(row.fields, priceColumn);
    if (priceCell.empty()) {
      reject("brak ceny");
      continue;
    }
    std::optional<domain::Decimal> close;
    std::optional<domain::Decimal> low;
    std::optional<domain::Decimal> high;
    // Cena, Min and Max are read in turn and stop at the first problem, so a row is rejected with
    // one reason at most.
    std::optional<std::string> problem = readNumber(priceCell, "Cena", close);
    if (!problem) {
      const std::string lowCell = cell(row.fields, lowColumn);
      if (!lowCell.empty()) problem = readNumber(lowCell, "Min", low);
    }
    if (!problem) {
      const std::string highCell = cell(row.fields, highColumn);
      if (!highCell.empty()) problem = readNumber(highCell, "Max", high);
    }
    if (problem) {
      reject(*problem);
      continue;
    }
    std::optional<std::string> currency;
    const std::string currencyCell = cell(row.fields, currencyColumn);
    if (!currencyCell.empty()) {
      if (!isAsciiLetters3(currencyCell)) {
        reject("nieprawidłowa waluta „" + currencyCell + "”");
        continue;
      }
      currency = domain::toUpperText(currencyCell);
    }
    // `close` surely holds a value here, since readNumber sets it whenever it returns no problem
    // and a row with a problem has already been left.
    HistoryRow parsed{ticker, date.value(), *close, currency, low, high};
    const std::string key = ticker + '\0' + date.value();
    const auto it = held.find(key);
    if (it == held.end()) {
      held.emplace(key, result.rows.size());
      result.rows.push_back(std::move(parsed));
    } else {
      // A later row for the same ticker and date replaces the earlier one but keeps its place, so
      // the order follows first appearance.
      result.rows[it->second] = std::move(parsed);
    }
  }
  return result;
}

}  // namespace kwintar::sources

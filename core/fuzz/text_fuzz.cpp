// Fuzzes the text parsers directly. The first byte of an input picks the parser, the rest is
// its text:
//   c  CSV rows and delimiter detection      n  numbers with a decimal comma or point, typed too
//   s  decimal separator detection (lines)   d  date cells of imports
//   i  "YYYY-MM-DD [days]" and epoch ms       x  decimal text and arithmetic on it
//   o  OKI limit and yearly limit amounts    b  the bond and inflation data file (JSON)
//   g  settings values (JSON)                a  account and sub-portfolio forms (JSON)
//   k  classification texts, tickers, currency codes
//   w  "base|exponent": powers, roots, exp and ln of decimals
// Besides not crashing, what a parser accepts must read back the same: a value it wrote passes
// it again unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "db/dates.h"
#include "db/errors.h"
#include "db/log.h"
#include "domain/accounts.h"
#include "domain/calendar.h"
#include "domain/classification.h"
#include "domain/decimal.h"
#include "domain/money.h"
#include "domain/value_parsing.h"
#include "fuzz_support.h"
#include "market/bond_data.h"
#include "market/bond_ticker.h"
#include "settings/settings.h"

namespace {

using kwintar::Json;
using kwintar::domain::Decimal;
namespace domain = kwintar::domain;
namespace fuzz = kwintar::fuzz;

// A finite value's text must read back as the same value.
void expectRoundTrip(const Decimal& value, std::string_view what) {
  if (!value.isFinite()) return;
  const std::string text = value.toString();
  const auto back = Decimal::tryParse(text);
  // Compares values and not texts, so a different notation for the same number is no finding.
  if (!back || !(*back == value)) fuzz::finding(std::string(what) + " does not read back: " + text);
}

// The results are dropped, so only a crash or an escaping exception can fail here. The first call
// uses the default delimiter and the second forces a semicolon, whatever the text contains.
void csv(std::string_view text) {
  domain::parseCsv(text);
  domain::parseCsv(text, ";");
  domain::detectDelimiter(text);
}

void numbers(std::string_view text) {
  // The same text is read under both separators, and each reading that succeeds is checked by
  // itself. A refusal is a normal outcome.
  for (const char separator : {',', '.'}) {
    const auto parsed = domain::parseDecimalText(text, separator);
    if (parsed.ok()) expectRoundTrip(parsed.value(), "a number");
  }
  for (const bool negative : {false, true}) {
    const domain::TypedDecimal typed = domain::readTypedDecimal(text, negative);
    if (!typed.ok()) continue;
    const Decimal value = typed.value();
    expectRoundTrip(value, "a typed number");
    // The second reading must use the same flag as the first, since the two settings need not
    // accept the same texts. It starts from toPlainString, so this checks a different written form
    // from the toString used in expectRoundTrip.
    const domain::TypedDecimal again = domain::readTypedDecimal(value.toPlainString(), negative);
    if (!again.ok() || !(again.value() == value)) {
      fuzz::finding("a typed number does not read back: " + value.toPlainString());
    }
  }
}

void separators(std::string_view text) {
  std::vector<std::string> samples;
  // Empty lines in the middle are kept as samples, but a final line break adds none: "a", an empty
  // line and "b" give three samples, while "a" with a line break after it gives one.
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    samples.emplace_back(text.substr(0, end));
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
  }
  domain::detectDecimalSeparator(samples);
}

void dateCell(std::string_view text) {
  const auto parsed = domain::parseDateCell(text);
  // Only accepted cells are checked. A parser that turned the last days of February into
  // 2026-02-31 would be caught here, because parseCalendarDate has to recognise the result.
  if (parsed.ok() && !domain::parseCalendarDate(parsed.value())) {
    fuzz::finding("a date cell gave an invalid date: " + parsed.value());
  }
}

// One input feeds three checks. For "2026-02-28 3", the part before the space is parsed and
// written back, 3 days are added to it, and the whole text goes through strtod, which stops at the
// first hyphen and gives 2026 as epoch milliseconds.
void isoDates(std::string_view text) {
  const std::size_t space = text.find(' ');
  const std::string_view date = text.substr(0, space);
  if (const auto ms = kwintar::db::parseIsoDate(date)) {
    // The comparison is with the input text itself, so an accepted date must already be in exactly
    // the form that isoDateUtc writes.
    if (kwintar::db::isoDateUtc(static_cast<double>(*ms)) != date) {
      kwintar::fuzz::finding("a date does not read back: " + std::string(date));
    }
  }
  if (space != std::string_view::npos) {
    const std::string days(text.substr(space + 1));
    // CoreError is the expected way to refuse a date or a day count, so it is swallowed, while any
    // other exception escapes and stops the fuzzer. The date is passed even if parseIsoDate
    // refused it, and strtoll clamps oversized counts to the int64 limits, so extremes do reach
    // addDays.
    try {
      kwintar::db::addDays(date, std::strtoll(days.c_str(), nullptr, 10));
    } catch (const kwintar::CoreError&) {
    }
  }
  const std::string number(text);
  // strtod also reads "inf", "nan" and "1e300", so the conversion meets values that no calendar
  // date can represent.
  try {
    kwintar::db::isoDateUtc(std::strtod(number.c_str(), nullptr));
  } catch (const kwintar::CoreError&) {
  }
}

void decimals(std::string_view text) {
  const auto value = Decimal::tryParse(text);
  if (!value) return;
  expectRoundTrip(*value, "a decimal");
  // The operands include zero, which makes dividedBy divide by zero, a negative number, a
  // fraction, and 1e25, which is beyond the int64 range. Each operation only has to finish, as the
  // results are not compared.
  for (const Decimal& other : {Decimal(0), Decimal(1), Decimal(-7), Decimal::fromString("0.01"),
                               Decimal::fromString("1e25")}) {
    value->plus(other);
    value->minus(other);
    value->times(other);
    value->dividedBy(other);
    (void)(*value < other);
  }
  value->abs();
  value->negated();
  value->roundToPlaces(2);
  value->toDouble();
}

// Powers, roots and logarithms must end for any operands, however tiny or huge their exponent.
void powers(std::string_view text) {
  // Without a bar, find returns npos and the whole text becomes the base. The exponential,
  // logarithm and roots then still run, and only the powers are skipped.
  const std::size_t bar = text.find('|');
  const auto base = Decimal::tryParse(text.substr(0, bar));
  if (!base) return;
  base->exp();
  base->ln();
  // Both even and odd degrees are tried, which matters for a negative base: it has a real root
  // only for an odd degree.
  for (const std::int64_t degree : {2, 3, 7, 64, 65, 1000}) base->nthRoot(degree);
  if (bar == std::string_view::npos) return;
  const auto exponent = Decimal::tryParse(text.substr(bar + 1));
  if (!exponent) return;
  base->pow(*exponent);
  // Each operand takes both roles, so "2|0.5" computes 2 to the power 0.5 and also 0.5 to the
  // power 2.
  exponent->pow(*base);
  const Decimal whole = exponent->roundToPlaces(0);
  if (whole.isFinite() && whole.abs() < Decimal::fromString("1e18")) {
    base->pow(static_cast<std::int64_t>(whole.toDouble()));
  }
}

void limits(std::string_view text) {
  // Success may also come with an empty value, and then there is no text to check again. When
  // there is one, the two optionals are compared whole, so a second pass that returns empty counts
  // as a finding.
  const auto oki = domain::normalizeOkiLimit(text);
  if (oki.ok() && oki.value()) {
    const auto again = domain::normalizeOkiLimit(*oki.value());
    if (!again.ok() || again.value() != oki.value()) {
      fuzz::finding("an OKI limit does not pass its own rule: " + *oki.value());
    }
  }
  const auto amount = domain::normalizeRetirementLimitAmount(text);
  if (amount.ok()) {
    const auto again = domain::normalizeRetirementLimitAmount(amount.value());
    if (!again.ok() || again.value() != amount.value()) {
      fuzz::finding("a limit amount does not pass its own rule: " + amount.value());
    }
  }
}

void bondData(std::string_view text) {
  kwintar::db::Log log;
  const Json json = Json::parse(text, nullptr, false);
  if (!json.is_discarded()) {
    const auto checked = kwintar::market::validateBondDataFile(json);
    // The accepted file is written to JSON and validated once more. Only acceptance is required of
    // the second pass; the contents of the two files are not compared.
    if (checked.file) {
      const auto again =
          kwintar::market::validateBondDataFile(kwintar::market::bondDataFileToJson(*checked.file));
      if (!again.file) fuzz::finding("a valid bond data file does not pass again");
    }
  }
  // Runs on the raw text even when it is not JSON, since this entry point takes text and does its
  // own reading.
  kwintar::market::getBondData(std::string(text), log);
}

void settingsValues(std::string_view text) {
  namespace settings = kwintar::settings;
  Json json = Json::parse(text, nullptr, false);
  // Text that is not JSON is wrapped as a JSON string, so an input such as abc still reaches every
  // check, as a string value.
  if (json.is_discarded()) json = Json(std::string(text));
  settings::checkAutoLockMinutes(json);
  settings::checkBenchmarkTicker(json);
  settings::checkFxRoute(json);
  // An accepted view is turned into JSON and checked again, and it must come back equal, not
  // merely be accepted. The display settings below follow the same rule.
  if (const auto view = settings::checkPortfolioView(json); view.ok()) {
    const auto again = settings::checkPortfolioView(settings::toJson(*view.value));
    if (!again.ok() || !(*again.value == *view.value)) fuzz::finding("a view does not read back");
  }
  if (const auto display = settings::checkDisplaySettings(json); display.ok()) {
    const auto again = settings::checkDisplaySettings(settings::toJson(*display.value));
    if (!again.ok() || !(*again.value == *display.value)) {
      fuzz::finding("display settings do not read back");
    }
  }
}

void forms(std::string_view text) {
  const Json json = Json::parse(text, nullptr, false);
  if (json.is_discarded()) return;
  // The limits come from the form's own "limits" member, or are null without one. The key is
  // tested first because the const operator[] must not be used on a missing key.
  const Json limits = json.is_object() && json.contains("limits") ? json["limits"] : Json();
  for (const auto schema : {domain::FormSchema::Full, domain::FormSchema::Update}) {
    const auto account = domain::validateAccountForm(schema, json, limits);
    if (account.ok) {
      // Validates the cleaned values under the same schema and limits, since a change in either
      // could refuse them for a reason unrelated to the first pass.
      const auto again = domain::validateAccountForm(schema, account.data, limits);
      if (!again.ok) fuzz::finding("validated account values fail again: " + again.error);
    }
    domain::validateSubPortfolioForm(schema, json);
  }
}

void classification(std::string_view text) {
  for (const std::string_view key : domain::DIMENSION_KEYS) {
    // The result of dimensionFromKey is dereferenced unchecked, so each entry of DIMENSION_KEYS
    // must name a dimension that it knows.
    domain::parseDimension(*domain::dimensionFromKey(key), text);
  }
  domain::normalizeLabelText(text);
  domain::assetTypeLabel(text);
  domain::majorCurrencyOf(text);
  kwintar::market::isTreasuryBondTicker(text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // An empty input has no selector byte, and size - 1 would wrap around to a huge length.
  if (size == 0) return 0;
  // The view has no terminating zero, so helpers that call strtod or strtoll copy it into a
  // std::string first.
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  switch (data[0]) {
    case 'c':
      csv(text);
      break;
    case 'n':
      numbers(text);
      break;
    case 's':
      separators(text);
      break;
    case 'd':
      dateCell(text);
      break;
    case 'i':
      isoDates(text);
      break;
    case 'x':
      decimals(text);
      break;
    case 'o':
      limits(text);
      break;
    case 'b':
      bondData(text);
      break;
    case 'g':
      settingsValues(text);
      break;
    case 'a':
      forms(text);
      break;
    case 'k':
      classification(text);
      break;
    case 'w':
      powers(text);
      break;
    // Bytes without a parser are ignored. A new parser needs its case here and its letter in the
    // list at the top.
    default:
      break;
  }
  return 0;
}

// Validation of the bond data file and the choice between the built-in and downloaded copies.
#include "market/bond_data.h"

#include <cmath>
#include <set>

#include "domain/json_text.h"

namespace kwintar::market {

namespace {

// Checks bond data JSON, turns it into a BondDataFile and picks which copy to use.
// validateBondDataFile passes one Checker through all the fields and series, so a single run
// gathers the problems of the whole file, and one problem is enough to reject it. The built-in
// text and the stored download both go through that check; effectiveBondData then compares their
// asOf dates. bondDataFileToJson writes a file back in the layout the check expects.
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isUpper(char c) { return c >= 'A' && c <= 'Z'; }

// Text of the given shape, where 'd' stands for a digit and every other character for itself.
bool matchesShape(std::string_view text, std::string_view shape) {
  // Equal lengths let the loop index both texts with one counter.
  if (text.size() != shape.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (shape[i] == 'd' ? !isDigit(text[i]) : text[i] != shape[i]) return false;
  }
  return true;
}

bool isDecimalText(std::string_view text) {
  // Overlong text is refused here, before BondSeries::terms could hand it to Decimal::fromString.
  if (text.size() > domain::Decimal::kMaxTextLength) return false;
  std::size_t i = 0;
  // Only a minus sign may lead. "-1.50" and "7" pass; "+1", ".5", "5." and "1e3" do not.
  if (i < text.size() && text[i] == '-') ++i;
  const std::size_t intStart = i;
  while (i < text.size() && isDigit(text[i])) ++i;
  if (i == intStart) return false;
  if (i == text.size()) return true;
  if (text[i] != '.') return false;
  const std::size_t fracStart = ++i;
  while (i < text.size() && isDigit(text[i])) ++i;
  // A point needs at least one digit after it, and nothing may follow those digits.
  return i > fracStart && i == text.size();
}

bool isSeriesCode(std::string_view text) {
  return text.size() == 7 && isUpper(text[0]) && isUpper(text[1]) && isUpper(text[2]) &&
         matchesShape(text.substr(3), "dddd");
}

// A JSON number that is a whole number above zero (1.0 counts, as it does for the page).
std::optional<int> positiveInteger(const Json& value) {
  if (!value.is_number()) return std::nullopt;
  const double number = value.get<double>();
  // The negated range test also turns away NaN. It has to come before the cast, because converting
  // a double outside the range of int is undefined; 2147483647 is the largest int.
  if (!(number >= 1 && number <= 2147483647.0) || std::trunc(number) != number) {
    return std::nullopt;
  }
  return static_cast<int>(number);
}

// The pointer refers into `object`, so it is good only while that object lives unchanged. A
// missing key gives nullptr, while a key holding null gives a pointer to a null value; the margin
// check depends on the difference.
const Json* field(const Json& object, const char* key) {
  const auto it = object.find(key);
  return it == object.end() ? nullptr : &*it;
}

// Collects problems instead of stopping at the first. text and oneOf return nothing exactly when
// they have added a problem, so callers may put "" in place of the value and decide later by
// looking at `problems`.
class Checker {
 public:
  void fail(std::string path, std::string message) {
    problems.push_back({std::move(path), std::move(message)});
  }
  static std::string join(const std::string& path, const char* key) {
    // Top-level fields have an empty path and are reported by key alone, as "asOf"; nested ones
    // read like "series.EDO0135.margin".
    return path.empty() ? key : path + "." + key;
  }

  std::optional<std::string> text(const Json& object, const std::string& path, const char* key,
                                  bool (*valid)(std::string_view), const char* message) {
    const Json* value = field(object, key);
    // The order matters: get_ref throws when the value is not a string, so the type is tested
    // before the text is read.
    if (!value || !value->is_string() || !valid(value->get_ref<const std::string&>())) {
      fail(join(path, key), message);
      return std::nullopt;
    }
    return value->get<std::string>();
  }

  std::optional<std::string> oneOf(const Json& object, const std::string& path, const char* key,
                                   const std::set<std::string, std::less<>>& allowed,
                                   const char* message) {
    const Json* value = field(object, key);
    if (!value || !value->is_string() || !allowed.contains(value->get<std::string>())) {
      fail(join(path, key), message);
      return std::nullopt;
    }
    return value->get<std::string>();
  }

  std::vector<BondDataProblem> problems;
};

constexpr const char* kDateMessage = "Expected YYYY-MM-DD";
constexpr const char* kDecimalMessage = "Expected a decimal string";
constexpr const char* kIntegerMessage = "Expected a positive integer";

// With a fixed width and the year first, these dates sort in time order as plain text, which
// effectiveBondData uses.
bool isIsoDate(std::string_view text) { return matchesShape(text, "dddd-dd-dd"); }
bool isMonth(std::string_view text) { return matchesShape(text, "dddd-dd"); }

std::optional<BondSeries> checkSeries(Checker& check, const std::string& key, const Json& record) {
  const std::string path = "series." + key;
  if (!record.is_object()) {
    check.fail(path, "Expected an object");
    return std::nullopt;
  }
  // `check` is shared by the whole file, so this series is judged by whether the count grows from
  // here, not by whether the list is empty.
  const std::size_t before = check.problems.size();
  BondSeries series;
  series.series = check
                      .text(record, path, "series", isSeriesCode,
                            "Expected three upper-case letters and four digits")
                      .value_or("");
  series.type = check
                    .oneOf(record, path, "type", {"EDO", "COI", "TOS", "ROS", "ROD"},
                           "Expected EDO, COI, TOS, ROS or ROD")
                    .value_or("");
  series.model = check
                     .oneOf(record, path, "model", {"CAPITALIZING", "ANNUAL_PAYOUT"},
                            "Expected CAPITALIZING or ANNUAL_PAYOUT")
                     .value_or("");
  series.firstSaleDay =
      check.text(record, path, "firstSaleDay", isIsoDate, kDateMessage).value_or("");
  const Json* total = field(record, "periodsTotal");
  if (const auto n = total ? positiveInteger(*total) : std::nullopt) {
    series.periodsTotal = *n;
  } else {
    check.fail(path + ".periodsTotal", kIntegerMessage);
  }
  const Json* margin = field(record, "margin");
  // The key must be present: null means the series has no margin, while a missing key is reported
  // as a problem.
  if (margin && margin->is_null()) {
    series.margin.reset();
  } else if (margin && margin->is_string() && isDecimalText(margin->get<std::string>())) {
    series.margin = margin->get<std::string>();
  } else {
    check.fail(path + ".margin", "Expected a decimal string or null");
  }
  series.earlyRedemptionFee =
      check.text(record, path, "earlyRedemptionFee", isDecimalText, kDecimalMessage).value_or("");
  const Json* periods = field(record, "periods");
  if (!periods || !periods->is_array()) {
    check.fail(path + ".periods", "Expected a list");
  } else {
    for (std::size_t i = 0; i < periods->size(); ++i) {
      const Json& entry = (*periods)[i];
      const std::string at = path + ".periods." + std::to_string(i);
      if (!entry.is_object()) {
        check.fail(at, "Expected an object");
        // Only this entry is skipped; the later periods are still checked.
        continue;
      }
      BondPeriod period;
      const Json* n = field(entry, "n");
      if (const auto value = n ? positiveInteger(*n) : std::nullopt) {
        period.n = *value;
      } else {
        check.fail(at + ".n", kIntegerMessage);
      }
      period.rate = check.text(entry, at, "rate", isDecimalText, kDecimalMessage).value_or("");
      period.source = check
                          .oneOf(entry, at, "source", {"pekao", "pko", "derived"},
                                 "Expected pekao, pko or derived")
                          .value_or("");
      series.periods.push_back(std::move(period));
    }
  }
  // Past this point no field holds the "" or default that stood in for a bad value.
  if (check.problems.size() != before) return std::nullopt;

  // Rules across fields, checked once every field has its shape.
  if (series.series.substr(0, 3) != series.type) {
    check.fail(path, "Type " + series.type + " does not match series " + series.series);
  }
  // Compares two yes/no answers, so it holds both ways: COI must be ANNUAL_PAYOUT, and the other
  // types must be CAPITALIZING.
  if ((series.model == "ANNUAL_PAYOUT") != (series.type == "COI")) {
    check.fail(path, "Model " + series.model + " does not match type " + series.type);
  }
  if (series.type == "TOS" && series.margin) check.fail(path, "Fixed-rate TOS has no margin");
  std::set<int> seen;
  for (const BondPeriod& period : series.periods) {
    // positiveInteger has already ensured n is at least 1, so the accepted numbers are distinct
    // and lie in 1 to periodsTotal. With periodsTotal 4, the list 1, 2, 2, 5 gives two problems,
    // for the second 2 and for 5. A list shorter than periodsTotal is accepted.
    if (period.n > series.periodsTotal || !seen.insert(period.n).second) {
      check.fail(path, "Period " + std::to_string(period.n) + " duplicated or beyond " +
                           std::to_string(series.periodsTotal));
    }
  }
  // JSON object keys are unique, so tying the key to the code also keeps two series in a file from
  // sharing one code.
  if (key != series.series) {
    check.fail(path, "Key " + key + " does not match series " + series.series);
  }
  if (check.problems.size() != before) return std::nullopt;
  return series;
}

std::string problemsText(const std::vector<BondDataProblem>& problems) {
  std::string out;
  for (const BondDataProblem& problem : problems) {
    if (!out.empty()) out += "; ";
    // A problem with the file as a whole has no path and shows only its message.
    out += (problem.path.empty() ? "" : problem.path + ": ") + problem.message;
  }
  return out;
}

}  // namespace

// Converts the checked texts to the form the domain calculations take. In a series that passed
// checkSeries, the fee and rates already have the shape isDecimalText requires. A model other than
// "ANNUAL_PAYOUT" becomes kCapitalizing, which is exact after validation because only two models
// are allowed.
domain::BondTerms BondSeries::terms() const {
  domain::BondTerms out;
  out.model = model == "ANNUAL_PAYOUT" ? domain::BondModel::kAnnualPayout
                                       : domain::BondModel::kCapitalizing;
  out.periodsTotal = periodsTotal;
  out.earlyRedemptionFee = domain::Decimal::fromString(earlyRedemptionFee);
  for (const BondPeriod& period : periods) {
    out.periods.push_back({period.n, domain::Decimal::fromString(period.rate)});
  }
  return out;
}

// The result points into `series`, so it must not outlive this file or a change to that vector. An
// unknown code gives nullptr.
const BondSeries* BondDataFile::find(std::string_view code) const {
  for (const BondSeries& entry : series) {
    if (entry.series == code) return &entry;
  }
  return nullptr;
}

BondDataValidation validateBondDataFile(const Json& json) {
  Checker check;
  BondDataFile file;
  if (!json.is_object()) {
    check.fail("", "Expected an object");
    // Without an object there are no fields to look at, so this is the one early return; from here
    // on problems only accumulate.
    return {std::nullopt, std::move(check.problems)};
  }
  file.asOf = check.text(json, "", "asOf", isIsoDate, kDateMessage).value_or("");

  const Json* inflation = field(json, "inflation");
  if (!inflation || !inflation->is_object()) {
    check.fail("inflation", "Expected an object");
  } else {
    for (const auto& [month, value] : inflation->items()) {
      // A bad month does not stop the value from being checked, so one entry can report two
      // problems. It may also be added to file.inflation, but the file is then dropped at the end.
      if (!isMonth(month)) check.fail("inflation." + month, "Expected YYYY-MM");
      if (!value.is_string() || !isDecimalText(value.get<std::string>())) {
        check.fail("inflation." + month, kDecimalMessage);
      } else {
        file.inflation.emplace_back(month, value.get<std::string>());
      }
    }
  }

  const Json* series = field(json, "series");
  if (!series || !series->is_object()) {
    check.fail("series", "Expected an object");
  } else {
    for (const auto& [key, record] : series->items()) {
      if (auto checked = checkSeries(check, key, record))
        file.series.push_back(std::move(*checked));
    }
  }
  // All or nothing: a single bad period rejects the whole file, and the result holds either a file
  // or a list of problems.
  if (!check.problems.empty()) return {std::nullopt, std::move(check.problems)};
  return {std::move(file), {}};
}

Json bondDataFileToJson(const BondDataFile& file) {
  Json inflation = Json::object();
  for (const auto& [month, value] : file.inflation) inflation[month] = value;
  Json series = Json::object();
  for (const BondSeries& entry : file.series) {
    Json periods = Json::array();
    for (const BondPeriod& period : entry.periods) {
      periods.push_back({{"n", period.n}, {"rate", period.rate}, {"source", period.source}});
    }
    // Follows the rules of checkSeries so that the output can be read back: the key repeats the
    // series code, and a series without a margin gets an explicit null, since leaving the key out
    // would be a problem.
    series[entry.series] = {{"series", entry.series},
                            {"type", entry.type},
                            {"model", entry.model},
                            {"firstSaleDay", entry.firstSaleDay},
                            {"periodsTotal", entry.periodsTotal},
                            {"margin", entry.margin ? Json(*entry.margin) : Json(nullptr)},
                            {"earlyRedemptionFee", entry.earlyRedemptionFee},
                            {"periods", std::move(periods)}};
  }
  return {{"asOf", file.asOf}, {"inflation", std::move(inflation)}, {"series", std::move(series)}};
}

std::optional<BondDataFile> parseBuiltInBondData(std::string_view text, db::Log& log) {
  const Json json = domain::parseJsonText(text).value;
  BondDataValidation checked = validateBondDataFile(json);
  if (!checked.file) {
    // A discarded value is not an object, so validation could only say "Expected an object"; that
    // is replaced with the real cause.
    if (json.is_discarded()) checked.problems = {{"", "Not JSON"}};
    log.error("[BONDS] Invalid bond data file, bonds fall back to nominal: " +
              problemsText(checked.problems));
  }
  return std::move(checked.file);
}

const BondDataFile* builtInBondData(db::Log& log) {
  // Parsed once, on the first call, and kept until the program ends, so the returned pointer stays
  // good. An invalid file is therefore logged once, to the log of that first call; later calls
  // just return nullptr.
  static const std::optional<BondDataFile> builtIn =
      parseBuiltInBondData(builtInBondDataText(), log);
  return builtIn ? &*builtIn : nullptr;
}

std::optional<BondDataFile> readStoredBondData(const std::optional<std::string>& storedText,
                                               db::Log& log) {
  if (!storedText) return std::nullopt;
  const domain::ParsedJsonText parsed = domain::parseJsonText(*storedText);
  if (parsed.problem == domain::JsonTextProblem::kTooDeep) {
    log.warn("[BONDS] The published bond data file nests too deep, ignored");
    return std::nullopt;
  }
  // Text that fails to parse for another reason counts as no download and adds no log line here.
  if (parsed.problem != domain::JsonTextProblem::kNone) return std::nullopt;
  const Json& json = parsed.value;
  BondDataValidation checked = validateBondDataFile(json);
  if (!checked.file) {
    log.warn("[BONDS] The published bond data file is invalid, ignored: " +
             problemsText(checked.problems));
  }
  // Empty when validation failed, so the caller sees an invalid download just as it sees a missing
  // one.
  return std::move(checked.file);
}

std::optional<BondDataFile> effectiveBondData(const BondDataFile* builtIn,
                                              const std::optional<BondDataFile>& downloaded) {
  // The downloaded copy must be strictly newer: "2025-03-10" beats a built-in "2025-02-28", but on
  // equal dates the built-in one stays. Without a built-in copy any valid download is used.
  if (downloaded && (!builtIn || downloaded->asOf > builtIn->asOf)) return downloaded;
  if (builtIn) return *builtIn;
  return std::nullopt;
}

std::optional<BondDataFile> getBondData(const std::optional<std::string>& storedText,
                                        db::Log& log) {
  // The built-in copy is parsed only once, but the stored text is parsed and validated on each
  // call, so a newly stored download takes effect at the next call and an invalid one is logged
  // each time.
  return effectiveBondData(builtInBondData(log), readStoredBondData(storedText, log));
}

}  // namespace kwintar::market

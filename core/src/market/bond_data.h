// The bond and inflation data file: its records, validation, built-in copy and precedence.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "db/errors.h"
#include "db/log.h"
#include "domain/bonds.h"

namespace kwintar::market {

struct BondPeriod {
  int n = 0;
  std::string rate;    // percent per year, decimal text
  std::string source;  // "pekao", "pko" or "derived"
};

struct BondSeries {
  std::string series;  // e.g. EDO0136
  std::string type;    // EDO, COI, TOS, ROS or ROD
  std::string model;   // CAPITALIZING or ANNUAL_PAYOUT
  std::string firstSaleDay;
  int periodsTotal = 0;
  std::optional<std::string> margin;  // none for TOS
  std::string earlyRedemptionFee;
  std::vector<BondPeriod> periods;

  // What valuation reads of this series.
  domain::BondTerms terms() const;
};

struct BondDataFile {
  std::string asOf;  // "YYYY-MM-DD"; the later copy wins
  // Month "YYYY-MM" -> year-on-year inflation of the month two months earlier, in file order.
  std::vector<std::pair<std::string, std::string>> inflation;
  std::vector<BondSeries> series;  // in file order

  const BondSeries* find(std::string_view code) const;
};

// One broken rule: where it is ("series.EDO0136.margin") and the message.
struct BondDataProblem {
  std::string path;
  std::string message;
};

struct BondDataValidation {
  std::optional<BondDataFile> file;  // set only when there are no problems
  std::vector<BondDataProblem> problems;
};

// Checks a parsed file against every rule; a file that breaks any rule is refused whole.
BondDataValidation validateBondDataFile(const Json& json);

Json bondDataFileToJson(const BondDataFile& file);

// The JSON text of the data built into the application.
std::string_view builtInBondDataText();

// Built-in data from its text: null, with the problems logged, when it is invalid.
std::optional<BondDataFile> parseBuiltInBondData(std::string_view text, db::Log& log);

// The built-in copy, validated once; null when it is invalid (logged at that first use).
const BondDataFile* builtInBondData(db::Log& log);

// A downloaded copy kept as text: null when absent, not JSON or invalid (invalid is logged).
std::optional<BondDataFile> readStoredBondData(const std::optional<std::string>& storedText,
                                               db::Log& log);

// The effective data: the downloaded copy when there is no valid built-in one or when it is
// dated later, else the built-in one; null when neither is usable.
std::optional<BondDataFile> effectiveBondData(const BondDataFile* builtIn,
                                              const std::optional<BondDataFile>& downloaded);

// effectiveBondData over the built-in copy and the stored download text.
std::optional<BondDataFile> getBondData(const std::optional<std::string>& storedText, db::Log& log);

}  // namespace kwintar::market

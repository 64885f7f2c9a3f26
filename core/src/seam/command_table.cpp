// Command registration, lookup and argument readers.
#include "seam/command_table.h"

#include <stdexcept>

#include "domain/calendar.h"
#include "domain/json_text.h"
#include "domain/money.h"

namespace kwintar::seam {

// Throws when the context holds no database, so handlers can use the reference without a test. The
// check happens on request only: a command that never calls this, such as bonds.data, also works
// without a database.
db::Database& CommandContext::database() const {
  if (!database_) throw databaseNotInitialized();
  return *database_;
}

// The test comes first because emplace keeps the existing entry on a repeated key: without it the
// second handler would be dropped silently.
void CommandTable::add(std::string name, Access access, Handler handler) {
  if (commands_.contains(name)) {
    throw std::logic_error("Command registered twice: " + name);
  }
  commands_.emplace(std::move(name), Command{std::move(handler), access});
}

// An unknown name gives null, which the caller must test. The pointer leads into the table and
// must not outlive it.
const Command* CommandTable::find(std::string_view name) const {
  const auto it = commands_.find(name);
  return it == commands_.end() ? nullptr : &it->second;
}

// Only presence is checked: {"id": null} passes here and is left to the typed readers to refuse.
// The test must precede args[key], since indexing a const Json with a missing key is undefined
// behaviour.
const Json& requireArg(const Json& args, const char* key) {
  if (!args.contains(key)) {
    throw invalidArgument(std::string("Missing argument \"") + key + "\"");
  }
  return args[key];
}

std::int64_t integerArg(const Json& args, const char* key) {
  if (const auto whole = domain::wholeNumber(requireArg(args, key))) return *whole;
  throw invalidArgument(std::string("Argument \"") + key + "\" must be an integer");
}

// The empty result is tested before the range, as *ms may be read only when a whole number was
// found. Both failures share one message.
std::int64_t epochMsArg(const Json& args, const char* key) {
  const auto ms = domain::wholeNumber(requireArg(args, key));
  if (!ms || !domain::isEpochMs(*ms)) {
    throw invalidArgument(std::string("Argument \"") + key +
                          "\" must be whole epoch milliseconds within the range of dates");
  }
  return *ms;
}

// Returns a reference into args without copying, so it is valid only while args lives. An empty
// text is accepted.
const std::string& stringArg(const Json& args, const char* key) {
  const Json& value = requireArg(args, key);
  if (!value.is_string()) {
    throw invalidArgument(std::string("Argument \"") + key + "\" must be a text");
  }
  return value.get_ref<const std::string&>();
}

// Checks the container only: an empty array passes, and the items are for the caller to check.
const Json& arrayArg(const Json& args, const char* key) {
  const Json& value = requireArg(args, key);
  if (!value.is_array()) {
    throw invalidArgument(std::string("Argument \"") + key + "\" must be an array");
  }
  return value;
}

// Takes a JSON number or a text; a number has already been through a double, so exact digits need
// the text form. "what" opens each message, so callers pass a full phrase.
domain::Decimal decimalValue(const Json& value, std::string_view what) {
  if (value.is_number()) return domain::Decimal::fromDouble(value.get<double>());
  if (!value.is_string()) throw invalidArgument(std::string(what) + " must be a decimal number");
  domain::Decimal out;
  switch (domain::Decimal::parse(value.get_ref<const std::string&>(), out)) {
    case domain::Decimal::TextProblem::kNone:
      // A text can parse without a problem and still not be finite, hence this second test.
      if (out.isFinite()) return out;
      throw invalidArgument(std::string(what) + " must be a finite number");
    case domain::Decimal::TextProblem::kTooLong:
      throw invalidArgument(std::string(what) + " is longer than " +
                            std::to_string(domain::Decimal::kMaxTextLength) + " characters");
    case domain::Decimal::TextProblem::kOutOfRange:
      throw invalidArgument(std::string(what) + " is out of range");
    case domain::Decimal::TextProblem::kSyntax:
      // Leaves the switch for the general message below.
      break;
  }
  throw invalidArgument(std::string(what) + " must be a decimal number");
}

// The code is tested first, then an empty text gets its own message; a number such as 5 falls to
// the last one.
std::string currencyValue(const Json& value, std::string_view what) {
  if (value.is_string() && domain::isCurrencyCode(value.get_ref<const std::string&>())) {
    return value.get<std::string>();
  }
  if (value.is_string() && value.get_ref<const std::string&>().empty()) {
    throw invalidArgument(std::string(what) + " is empty; it must be a currency code");
  }
  throw invalidArgument(std::string(what) +
                        " must be a currency code of three upper-case letters, such as PLN");
}

// All areas share one set of names. A clash between two of them throws from add while the table is
// being built, so the order of these calls never decides which handler wins.
CommandTable makeCommandTable() {
  CommandTable table;
  registerDbCommands(table);
  registerDateCommands(table);
  registerValueCommands(table);
  registerSettingsCommands(table);
  registerAccountCommands(table);
  registerAssetHubCommands(table);
  registerBondCommands(table);
  registerValuationCommands(table);
  registerNetworkCommands(table);
  registerMarketDataCommands(table);
  registerSourceCommands(table);
  registerNetWorthCommands(table);
  registerFundingCommands(table);
  registerCashCommands(table);
  registerPriceCommands(table);
  registerRebalancingCommands(table);
  registerDividendCommands(table);
  registerGuideCommands(table);
  registerLimitStatusCommands(table);
  registerPerformanceCommands(table);
  registerPortabilityCommands(table);
  registerDemoCommands(table);
  registerUsageCommands(table);
  registerPortfolioCommands(table);
  registerQuickAddCommands(table);
  return table;
}

}  // namespace kwintar::seam

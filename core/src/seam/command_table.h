// The one table of named commands the page can call, each marked a read or a write.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "db/database.h"
#include "db/errors.h"
#include "db/ids.h"
#include "db/log.h"
#include "domain/decimal.h"

namespace kwintar::seam {

enum class Access { Read, Write };

// What a command may use while it runs.
class CommandContext {
 public:
  CommandContext(db::Database* database, db::Log& log, db::IdGenerator& ids)
      : database_(database), log_(log), ids_(ids) {}

  // The open database; throws "Database not initialized" when none is open.
  db::Database& database() const;
  db::Log& log() const { return log_; }
  db::IdGenerator& ids() const { return ids_; }

 private:
  db::Database* database_;
  db::Log& log_;
  db::IdGenerator& ids_;
};

using Handler = std::function<Json(CommandContext&, const Json& args)>;

struct Command {
  Handler handler;
  Access access;
};

class CommandTable {
 public:
  // Registers a command; a name registered twice is a bug and throws std::logic_error.
  void add(std::string name, Access access, Handler handler);
  // The command of that name, or null.
  const Command* find(std::string_view name) const;
  const std::map<std::string, Command, std::less<>>& commands() const { return commands_; }

 private:
  std::map<std::string, Command, std::less<>> commands_;
};

// Argument readers: each throws InvalidArgumentError naming the argument when it is missing
// or of the wrong kind.
const Json& requireArg(const Json& args, const char* key);
std::int64_t integerArg(const Json& args, const char* key);
// An instant in whole epoch milliseconds within the range of JavaScript dates.
std::int64_t epochMsArg(const Json& args, const char* key);
const std::string& stringArg(const Json& args, const char* key);
const Json& arrayArg(const Json& args, const char* key);

// A finite decimal from a JSON number or decimal text; throws InvalidArgumentError that names
// `what` (for example: Field "quantity") when it is neither, too long, out of range or not finite.
domain::Decimal decimalValue(const Json& value, std::string_view what);
// A currency code (see domain::isCurrencyCode); throws InvalidArgumentError naming `what`.
std::string currencyValue(const Json& value, std::string_view what);

// The commands of each area, registered into the one table.
void registerDbCommands(CommandTable& table);
void registerDateCommands(CommandTable& table);
void registerValueCommands(CommandTable& table);
void registerSettingsCommands(CommandTable& table);
void registerAccountCommands(CommandTable& table);
void registerAssetHubCommands(CommandTable& table);
void registerBondCommands(CommandTable& table);
void registerValuationCommands(CommandTable& table);
void registerNetworkCommands(CommandTable& table);
void registerMarketDataCommands(CommandTable& table);
void registerSourceCommands(CommandTable& table);
void registerNetWorthCommands(CommandTable& table);
void registerFundingCommands(CommandTable& table);
void registerCashCommands(CommandTable& table);
void registerPriceCommands(CommandTable& table);
void registerRebalancingCommands(CommandTable& table);
void registerDividendCommands(CommandTable& table);
void registerGuideCommands(CommandTable& table);
void registerLimitStatusCommands(CommandTable& table);
void registerPerformanceCommands(CommandTable& table);
void registerPortabilityCommands(CommandTable& table);
void registerDemoCommands(CommandTable& table);
void registerUsageCommands(CommandTable& table);
void registerPortfolioCommands(CommandTable& table);
void registerQuickAddCommands(CommandTable& table);

// The table with every command of the core.
CommandTable makeCommandTable();

}  // namespace kwintar::seam

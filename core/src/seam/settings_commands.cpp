// Commands of the settings store, and the treasury-bond code check the benchmark picker uses.
#include "market/bond_ticker.h"
#include "seam/command_table.h"
#include "settings/settings.h"

namespace kwintar::seam {

namespace {

// Registers the commands that read, check and write settings and benchmark choices, plus one
// ticker test that needs no database. A handler takes its arguments out of the JSON object, hands
// them to a settings or market function and turns the result back into JSON. The get and set
// commands pass their key through one shared check, so an unknown key is refused before the
// database is asked for.
const std::string& settingKeyArg(const Json& args) {
  const std::string& key = stringArg(args, "key");
  if (!settings::isSettingKey(key)) throw invalidArgument("Unknown settings key: " + key);
  return key;
}

// A sub-portfolio id, or null for the global view.
std::optional<std::string> optionalIdArg(const Json& args, const char* key) {
  // An absent key and an explicit null both mean no id. The contains test has to come first,
  // because indexing a const JSON object requires the key to exist.
  if (!args.contains(key) || args[key].is_null()) return std::nullopt;
  return stringArg(args, key);
}

}  // namespace

void registerSettingsCommands(CommandTable& table) {
  table.add("settings.get", Access::Read, [](CommandContext& ctx, const Json& args) -> Json {
    const std::string& key = settingKeyArg(args);
    // The exchange-rate route is the one setting read even before a database is open.
    if (key == settings::kFxSourceKey) {
      // Both asking for the database and the read itself sit inside the try, so a failure of
      // either gives the default. For other keys the same failure reaches the caller.
      try {
        return settings::readSetting(ctx.database(), key);
      } catch (const std::exception&) {
        return settings::defaultSetting(key);
      }
    }
    return settings::readSetting(ctx.database(), key);
  });

  table.add("settings.set", Access::Write, [](CommandContext& ctx, const Json& args) -> Json {
    const std::string& key = settingKeyArg(args);
    return settings::writeSetting(ctx.database(), key, requireArg(args, "value"));
  });

  table.add("settings.checkBenchmarkTicker", Access::Read,
            [](CommandContext&, const Json& args) -> Json {
              const settings::Checked<std::string> checked =
                  settings::checkBenchmarkTicker(requireArg(args, "ticker"));
              // The value is dereferenced only after ok(). A refused ticker is a normal answer
              // with its messages, not an exception.
              if (checked.ok()) return Json{{"ok", true}, {"ticker", *checked.value}};
              return Json{{"ok", false}, {"messages", checked.messages}};
            });

  table.add("settings.benchmarkFor", Access::Read,
            [](CommandContext& ctx, const Json& args) -> Json {
              const settings::BenchmarkChoice choice =
                  settings::benchmarkFor(ctx.database(), optionalIdArg(args, "subPortfolioId"));
              return Json{{"ticker", choice.ticker}, {"inherited", choice.inherited}};
            });

  table.add("settings.allBenchmarkTickers", Access::Read,
            [](CommandContext& ctx, const Json&) -> Json {
              return settings::allBenchmarkTickers(ctx.database());
            });

  table.add("settings.setSubPortfolioBenchmark", Access::Write,
            [](CommandContext& ctx, const Json& args) -> Json {
              const std::string& id = stringArg(args, "subPortfolioId");
              // The time is handed in by the caller, so the handler reads no clock.
              const std::int64_t now = epochMsArg(args, "now");
              return settings::setSubPortfolioBenchmark(ctx.database(), id,
                                                        requireArg(args, "ticker"), now);
            });

  table.add("market.isTreasuryBondTicker", Access::Read,
            [](CommandContext&, const Json& args) -> Json {
              return market::isTreasuryBondTicker(stringArg(args, "ticker"));
            });
}

}  // namespace kwintar::seam

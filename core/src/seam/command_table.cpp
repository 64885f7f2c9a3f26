// Command registration, lookup and argument readers.
#include "seam/command_table.h"

#include <cmath>
#include <stdexcept>

namespace kwintar::seam {

db::Database& CommandContext::database() const {
  if (!database_) throw databaseNotInitialized();
  return *database_;
}

void CommandTable::add(std::string name, Access access, Handler handler) {
  if (commands_.contains(name)) {
    throw std::logic_error("Command registered twice: " + name);
  }
  commands_.emplace(std::move(name), Command{std::move(handler), access});
}

const Command* CommandTable::find(std::string_view name) const {
  const auto it = commands_.find(name);
  return it == commands_.end() ? nullptr : &it->second;
}

const Json& requireArg(const Json& args, const char* key) {
  if (!args.contains(key)) {
    throw invalidArgument(std::string("Missing argument \"") + key + "\"");
  }
  return args[key];
}

std::int64_t integerArg(const Json& args, const char* key) {
  const Json& value = requireArg(args, key);
  if (value.is_number_integer() &&
      !(value.is_number_unsigned() && value.get<std::uint64_t>() > INT64_MAX)) {
    return value.get<std::int64_t>();
  }
  if (value.is_number_float()) {
    const double d = value.get<double>();
    if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 9.2e18) {
      return static_cast<std::int64_t>(d);
    }
  }
  throw invalidArgument(std::string("Argument \"") + key + "\" must be an integer");
}

const std::string& stringArg(const Json& args, const char* key) {
  const Json& value = requireArg(args, key);
  if (!value.is_string()) {
    throw invalidArgument(std::string("Argument \"") + key + "\" must be a text");
  }
  return value.get_ref<const std::string&>();
}

const Json& arrayArg(const Json& args, const char* key) {
  const Json& value = requireArg(args, key);
  if (!value.is_array()) {
    throw invalidArgument(std::string("Argument \"") + key + "\" must be an array");
  }
  return value;
}

CommandTable makeCommandTable() {
  CommandTable table;
  registerDbCommands(table);
  registerDateCommands(table);
  registerSettingsCommands(table);
  registerAccountCommands(table);
  registerBondCommands(table);
  registerValuationCommands(table);
  registerSourceCommands(table);
  return table;
}

}  // namespace kwintar::seam

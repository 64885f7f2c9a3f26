// The database file commands db_read, db_write and db_remove, and their registration.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "commands/command_table.h"

namespace kwintar::storage {

// The data folder, or the error text "no app data folder: " + cause.
struct DataDir {
  std::filesystem::path folder = {};
  std::optional<std::string> error = {};
};
using DataDirSource = std::function<DataDir()>;

// The image of a db_write body: a raw body unchanged (moved, not copied), or a JSON array whose
// every element is an integer from 0 to 255. Anything else gives nothing.
std::optional<commands::Bytes> body_bytes(commands::Request request);

commands::Answer db_read(const DataDirSource& data_dir);
commands::Answer db_write(commands::Request request, const DataDirSource& data_dir);
commands::Answer db_remove(const DataDirSource& data_dir);

// Adds the three commands to `table`, all working in the folder that `data_dir` resolves at each
// call. Writes and removals of the whole process are serialised by one lock.
void add_db_commands(commands::CommandTable& table, DataDirSource data_dir);

}  // namespace kwintar::storage

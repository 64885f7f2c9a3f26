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
std::optional<commands::Bytes> bodyBytes(commands::Request request);

commands::Answer dbRead(const DataDirSource& dataDir);
commands::Answer dbWrite(commands::Request request, const DataDirSource& dataDir);
commands::Answer dbRemove(const DataDirSource& dataDir);

// Adds the three commands to `table`, all working in the folder that `dataDir` resolves at each
// call. Writes and removals of the whole process are serialised by one lock.
void addDbCommands(commands::CommandTable& table, DataDirSource dataDir);

}  // namespace kwintar::storage

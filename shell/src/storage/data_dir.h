// The per-user application data folder of the shell.
#pragma once

#include <string_view>

#include "storage/db_commands.h"

namespace kwintar::storage {

// The user's data folder (XDG_DATA_HOME, usually ~/.local/share) joined with `identifier`; an
// error "no app data folder: " + cause when the system names no usable folder.
DataDir dataDir(std::string_view identifier);

}  // namespace kwintar::storage

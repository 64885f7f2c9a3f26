// Whole text files at paths the user chose in the open or save dialog during this run: the file
// scope and the commands fs:read_text_file and fs:write_text_file.
#pragma once

#include <mutex>
#include <set>
#include <string>
#include <string_view>

#include "commands/command_table.h"

namespace kwintar::storage {

// Grows by the paths the dialogs answer; starts empty at every start. Thread-safe.
class FileScope {
 public:
  void allow(std::string path);
  bool allows(std::string_view path) const;

 private:
  mutable std::mutex mutex_;
  std::set<std::string, std::less<>> paths_;
};

inline constexpr std::size_t kTextFileLimit = 256u * 1024 * 1024;

// fs:read_text_file, JSON body {"path"}: the file's bytes. fs:write_text_file, JSON body {"path",
// "text"}: replaces the file by the UTF-8 text. Both refuse a path outside `scope` with
// "path not allowed: <path>" before touching the file system.
commands::Answer readTextFile(const commands::Request& request, const FileScope& scope);
commands::Answer writeTextFile(const commands::Request& request, const FileScope& scope);

// Adds both commands to `table`; `scope` must outlive it.
void addTextFileCommands(commands::CommandTable& table, const FileScope& scope);

}  // namespace kwintar::storage

// The core as the page sees it: open an image, export it, run named commands; JSON out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "db/database.h"
#include "db/ids.h"
#include "db/log.h"
#include "seam/command_table.h"

namespace kwintar::seam {

// Every call returns a response JSON text:
//   {"ok":true,"result":...,"write":bool,"logs":[{"level":...,"message":...}]}
//   {"ok":false,"error":{"name":...,"message":...,"detail":...},"logs":[...]}
// No exception leaves a call.
// Command arguments longer than this are refused before they are parsed: far above any real
// input (a valuation of 10,000 transactions is under 2 MiB), and it bounds the memory a single
// call can take in the module.
inline constexpr std::size_t kMaxArgumentsBytes = 32 * 1024 * 1024;

class Core {
 public:
  // ids: the row-id generator; null means the platform's secure one.
  explicit Core(std::unique_ptr<db::IdGenerator> ids = nullptr);
  Core(std::unique_ptr<db::IdGenerator> ids, CommandTable table);

  // Closes any open database, then opens one from the image (no bytes: an empty database).
  std::string open(std::span<const std::uint8_t> image);
  // Serialises the open database; the bytes stay in exported() until the next call.
  std::string exportImage();
  // Runs a command; argsJson empty means no arguments.
  std::string call(std::string_view name, std::string_view argsJson);

  const std::vector<std::uint8_t>& exported() const { return exported_; }
  const CommandTable& commands() const { return table_; }

 private:
  template <typename Fn>
  std::string respond(bool write, Fn&& fn);

  std::unique_ptr<db::IdGenerator> ids_;
  CommandTable table_;
  std::optional<db::Database> database_;
  db::Log log_;
  std::vector<std::uint8_t> exported_;
};

}  // namespace kwintar::seam

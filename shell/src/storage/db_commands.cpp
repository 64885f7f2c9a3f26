// The database file commands: request validation, the process-wide file lock and error texts.
#include "storage/db_commands.h"

#include <mutex>
#include <nlohmann/json.hpp>

#include "storage/db_files.h"

namespace kwintar::storage {
namespace {

using commands::Answer;
using commands::BodyKind;
using commands::Bytes;
using commands::Request;

// Serialises writes and removals of the database file across all windows and threads; reads
// need no lock because a rename never exposes a half-written file.
std::mutex FILE_LOCK;

}  // namespace

std::optional<Bytes> body_bytes(Request request) {
  if (request.kind == BodyKind::kRaw) return std::move(request.body);
  const nlohmann::json value = nlohmann::json::parse(request.body, nullptr, false);
  if (!value.is_array()) return std::nullopt;
  Bytes bytes;
  bytes.reserve(value.size());
  for (const nlohmann::json& element : value) {
    if (element.is_number_unsigned()) {
      const auto number = element.get<std::uint64_t>();
      if (number > 255) return std::nullopt;
      bytes.push_back(static_cast<std::uint8_t>(number));
    } else if (element.is_number_integer()) {
      const auto number = element.get<std::int64_t>();
      if (number < 0 || number > 255) return std::nullopt;
      bytes.push_back(static_cast<std::uint8_t>(number));
    } else {
      return std::nullopt;
    }
  }
  return bytes;
}

Answer db_read(const DataDirSource& data_dir) {
  const DataDir dir = data_dir();
  if (dir.error) return Answer::error(*dir.error);
  ReadOutcome outcome = read_db(dir.folder);
  if (outcome.error) return Answer::error("cannot read kwintar.db: " + *outcome.error);
  return Answer::bytes(outcome.bytes ? std::move(*outcome.bytes) : Bytes{});
}

Answer db_write(Request request, const DataDirSource& data_dir) {
  const std::optional<Bytes> image = body_bytes(std::move(request));
  if (!image) return Answer::error("db_write expects the database bytes");
  if (image->empty()) return Answer::error("db_write refuses an empty database");
  const DataDir dir = data_dir();
  if (dir.error) return Answer::error(*dir.error);
  std::optional<std::string> error;
  {
    const std::lock_guard lock(FILE_LOCK);
    error = write_db(dir.folder, *image);
  }
  if (error) return Answer::error("cannot write kwintar.db: " + *error);
  return Answer::null();
}

Answer db_remove(const DataDirSource& data_dir) {
  const DataDir dir = data_dir();
  if (dir.error) return Answer::error(*dir.error);
  std::optional<std::string> error;
  {
    const std::lock_guard lock(FILE_LOCK);
    error = remove_db(dir.folder);
  }
  if (error) return Answer::error("cannot remove kwintar.db: " + *error);
  return Answer::null();
}

void add_db_commands(commands::CommandTable& table, DataDirSource data_dir) {
  table.add("db_read", [data_dir](Request) { return db_read(data_dir); });
  table.add("db_write",
            [data_dir](Request request) { return db_write(std::move(request), data_dir); });
  table.add("db_remove", [data_dir](Request) { return db_remove(data_dir); });
}

}  // namespace kwintar::storage

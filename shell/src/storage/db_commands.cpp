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

// Gives the bytes of either body kind: a raw body is moved out as it is, and JSON must be an array
// of integers from 0 to 255, so "[83,81]" becomes two bytes.
std::optional<Bytes> bodyBytes(Request request) {
  if (request.kind == BodyKind::kRaw) return std::move(request.body);
  // With exceptions switched off, malformed JSON yields a discarded value, which is not an array
  // and so ends in nullopt.
  const nlohmann::json value = nlohmann::json::parse(request.body, nullptr, false);
  if (!value.is_array()) return std::nullopt;
  Bytes bytes;
  bytes.reserve(value.size());
  for (const nlohmann::json& element : value) {
    // The unsigned test must come first, because is_number_integer is also true for unsigned
    // values; read as int64_t, a very large one could wrap. Fractions such as 1.5 reach the last
    // branch.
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

Answer dbRead(const DataDirSource& dataDir) {
  const DataDir dir = dataDir();
  if (dir.error) return Answer::error(*dir.error);
  ReadOutcome outcome = readDb(dir.folder);
  if (outcome.error) return Answer::error("cannot read kwintar.db: " + *outcome.error);
  // A read that brings neither an error nor bytes is answered as a success with an empty body.
  // dbWrite refuses empty images, so it never stores one that would look the same.
  return Answer::bytes(outcome.bytes ? std::move(*outcome.bytes) : Bytes{});
}

Answer dbWrite(Request request, const DataDirSource& dataDir) {
  // The body is parsed and checked before the lock is taken, so a large or invalid request does
  // not hold up other writers.
  const std::optional<Bytes> image = bodyBytes(std::move(request));
  if (!image) return Answer::error("db_write expects the database bytes");
  if (image->empty()) return Answer::error("db_write refuses an empty database");
  const DataDir dir = dataDir();
  if (dir.error) return Answer::error(*dir.error);
  std::optional<std::string> error;
  {
    // The block limits the lock to the file operation; the answer is built after its release.
    // dbRemove takes the same lock, so a removal cannot run in the middle of a write.
    const std::lock_guard lock(FILE_LOCK);
    error = writeDb(dir.folder, *image);
  }
  if (error) return Answer::error("cannot write kwintar.db: " + *error);
  return Answer::null();
}

Answer dbRemove(const DataDirSource& dataDir) {
  const DataDir dir = dataDir();
  if (dir.error) return Answer::error(*dir.error);
  std::optional<std::string> error;
  {
    const std::lock_guard lock(FILE_LOCK);
    error = removeDb(dir.folder);
  }
  if (error) return Answer::error("cannot remove kwintar.db: " + *error);
  return Answer::null();
}

// Each handler keeps its own copy of the source and asks it anew on every request. Since worker
// handlers may run at the same time, the source must allow concurrent calls.
void addDbCommands(commands::CommandTable& table, DataDirSource dataDir) {
  table.add("db_read", [dataDir](Request) { return dbRead(dataDir); });
  table.add("db_write",
            [dataDir](Request request) { return dbWrite(std::move(request), dataDir); });
  table.add("db_remove", [dataDir](Request) { return dbRemove(dataDir); });
}

}  // namespace kwintar::storage

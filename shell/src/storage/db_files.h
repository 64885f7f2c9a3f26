// The database file "kwintar.db" in the data folder: whole-file read, atomic replace and removal.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace kwintar::storage {

using Bytes = std::vector<std::uint8_t>;

inline constexpr char kDatabaseFile[] = "kwintar.db";
inline constexpr char kTemporaryFile[] = "kwintar.db.tmp";

// The text of an operating system error: its description followed by " (os error N)".
std::string osErrorText(int errorNumber);

// The outcome of readDb: the file's bytes, no file at all (both fields empty), or an error.
struct ReadOutcome {
  std::optional<Bytes> bytes = {};
  std::optional<std::string> error = {};
};

// Reads the whole "kwintar.db" in `folder`. A missing file (or folder) gives neither bytes nor an
// error; a file of zero bytes gives the error "kwintar.db is empty", since an empty image is
// never written and must not be mistaken for a fresh start.
ReadOutcome readDb(const std::filesystem::path& folder);

// Replaces "kwintar.db" in `folder` by `bytes` as a whole: creates the folder (mode 0700, with
// missing parents), writes and flushes "kwintar.db.tmp" (mode 0600), renames it over the
// database file and flushes the folder so that the rename is durable. The stored file is always
// either the previous image or the new one. Returns the error text of the failed step, if any;
// after a failure before the rename the temporary file may stay behind.
std::optional<std::string> writeDb(const std::filesystem::path& folder,
                                   std::span<const std::uint8_t> bytes);

// Removes "kwintar.db", then "kwintar.db.tmp", in `folder`; a missing file is not an error. A
// failure on the database file stops before the temporary file is tried.
std::optional<std::string> removeDb(const std::filesystem::path& folder);

}  // namespace kwintar::storage

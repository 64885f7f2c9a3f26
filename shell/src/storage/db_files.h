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
inline constexpr char kLockFile[] = "kwintar.lock";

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

// An exclusive lock on "kwintar.lock" in the data folder, held until it is destroyed, so that
// one process at a time works on the database there.
class DataFolderLock {
 public:
  enum class State { kHeld, kBusy, kFailed };

  // Creates the folder like writeDb and takes the lock without waiting: kBusy when another
  // process holds it, kFailed (with `error()`) when it cannot be taken at all.
  static DataFolderLock take(const std::filesystem::path& folder);

  ~DataFolderLock();
  DataFolderLock(DataFolderLock&& other) noexcept;
  DataFolderLock& operator=(DataFolderLock&&) = delete;
  DataFolderLock(const DataFolderLock&) = delete;
  DataFolderLock& operator=(const DataFolderLock&) = delete;

  State state() const { return state_; }
  const std::string& error() const { return error_; }

 private:
  DataFolderLock(State state, int fd, std::string error)
      : state_(state), fd_(fd), error_(std::move(error)) {}
  State state_;
  int fd_;
  std::string error_;
};

}  // namespace kwintar::storage

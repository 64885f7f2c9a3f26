// POSIX implementation of the database file's read, atomic replace and removal.
#include "storage/db_files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace kwintar::storage {
namespace {

namespace fs = std::filesystem;

// Closes a descriptor on every path out of a step; close() errors after a successful fsync
// cannot lose data that the flush already reached, so they are not reported from here.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  int release() { return std::exchange(fd_, -1); }
  // Closes now and returns the errno of a failed close, or 0.
  int close() {
    const int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0 ? 0 : errno;
  }

 private:
  int fd_;
};

int openRetrying(const char* path, int flags, mode_t mode = 0) {
  int fd;
  do {
    fd = ::open(path, flags | O_CLOEXEC, mode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

// Creates `folder` and its missing parents with mode 0700; returns errno or 0.
int createFolders(const fs::path& folder) {
  fs::path partial;
  for (const fs::path& part : folder) {
    partial /= part;
    if (::mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST) return errno;
  }
  struct stat info {};
  if (::stat(folder.c_str(), &info) != 0) return errno;
  return S_ISDIR(info.st_mode) ? 0 : ENOTDIR;
}

// Writes all of `bytes`, resuming after partial writes and interruptions; returns errno or 0.
int writeAll(int fd, std::span<const std::uint8_t> bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    bytes = bytes.subspan(static_cast<std::size_t>(written));
  }
  return 0;
}

int flushRetrying(int fd) {
  int result;
  do {
    result = ::fsync(fd);
  } while (result != 0 && errno == EINTR);
  return result == 0 ? 0 : errno;
}

}  // namespace

std::string osErrorText(int errorNumber) {
  char buffer[256];
  // The GNU strerror_r may return a static string instead of filling the buffer.
  const char* text = strerror_r(errorNumber, buffer, sizeof buffer);
  return std::string(text) + " (os error " + std::to_string(errorNumber) + ")";
}

ReadOutcome readDb(const fs::path& folder) {
  const fs::path path = folder / kDatabaseFile;
  Descriptor file(openRetrying(path.c_str(), O_RDONLY));
  if (!file.valid()) {
    if (errno == ENOENT) return {};
    return {.error = osErrorText(errno)};
  }
  struct stat info {};
  if (::fstat(file.get(), &info) != 0) return {.error = osErrorText(errno)};
  if (S_ISDIR(info.st_mode)) return {.error = osErrorText(EISDIR)};

  Bytes bytes;
  bytes.reserve(static_cast<std::size_t>(info.st_size));
  std::uint8_t chunk[1 << 16];
  for (;;) {
    const ssize_t got = ::read(file.get(), chunk, sizeof chunk);
    if (got < 0) {
      if (errno == EINTR) continue;
      return {.error = osErrorText(errno)};
    }
    if (got == 0) break;
    bytes.insert(bytes.end(), chunk, chunk + got);
  }
  if (bytes.empty()) return {.error = "kwintar.db is empty"};
  return {.bytes = std::move(bytes)};
}

std::optional<std::string> writeDb(const fs::path& folder, std::span<const std::uint8_t> bytes) {
  if (const int error = createFolders(folder)) return osErrorText(error);

  const fs::path temporary = folder / kTemporaryFile;
  Descriptor file(openRetrying(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600));
  if (!file.valid()) return osErrorText(errno);
  // A temporary file left by an older write keeps its mode through O_TRUNC; the image must not
  // become readable by others through it.
  if (::fchmod(file.get(), 0600) != 0) return osErrorText(errno);
  if (const int error = writeAll(file.get(), bytes)) return osErrorText(error);
  if (const int error = flushRetrying(file.get())) return osErrorText(error);
  if (const int error = file.close()) return osErrorText(error);

  const fs::path target = folder / kDatabaseFile;
  if (::rename(temporary.c_str(), target.c_str()) != 0) return osErrorText(errno);

  Descriptor directory(openRetrying(folder.c_str(), O_RDONLY | O_DIRECTORY));
  if (!directory.valid()) return osErrorText(errno);
  if (const int error = flushRetrying(directory.get())) return osErrorText(error);
  return std::nullopt;
}

std::optional<std::string> removeDb(const fs::path& folder) {
  for (const char* name : {kDatabaseFile, kTemporaryFile}) {
    const fs::path path = folder / name;
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) return osErrorText(errno);
  }
  return std::nullopt;
}

DataFolderLock DataFolderLock::take(const fs::path& folder) {
  if (const int error = createFolders(folder)) return {State::kFailed, -1, osErrorText(error)};
  const fs::path path = folder / kLockFile;
  Descriptor file(openRetrying(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW, 0600));
  if (!file.valid()) return {State::kFailed, -1, osErrorText(errno)};
  int locked;
  do {
    locked = ::flock(file.get(), LOCK_EX | LOCK_NB);
  } while (locked != 0 && errno == EINTR);
  if (locked != 0) {
    if (errno == EWOULDBLOCK) return {State::kBusy, -1, ""};
    return {State::kFailed, -1, osErrorText(errno)};
  }
  return {State::kHeld, file.release(), ""};
}

DataFolderLock::~DataFolderLock() {
  if (fd_ >= 0) ::close(fd_);
}

DataFolderLock::DataFolderLock(DataFolderLock&& other) noexcept
    : state_(other.state_), fd_(std::exchange(other.fd_, -1)), error_(std::move(other.error_)) {}

}  // namespace kwintar::storage

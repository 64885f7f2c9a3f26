// The whole-text-file commands, limited to the file scope.
#include "storage/text_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <nlohmann/json.hpp>
#include <optional>

#include "storage/db_files.h"

namespace kwintar::storage {
namespace {

using commands::Answer;
using commands::Request;
using nlohmann::json;

// Reads or writes a whole text file for a command, but only at a path held in the scope's set.
// Both commands parse the JSON body, ask the scope about the path, and only then open the file and
// copy it in a loop. A failure at any step ends the command with an error answer. Dialog code
// fills the set through allow, so a path must be added there before a command on it can succeed.
struct Arguments {
  std::string path;
  std::optional<std::string> text;
  std::string error;
};

// An empty error means success, which is what both callers test. With withText false, a "text"
// field is ignored and text stays unset.
Arguments argumentsOf(const Request& request, bool withText) {
  Arguments arguments;
  // With exceptions turned off, malformed JSON or an empty body yields a discarded value, which
  // fails the is_object test below.
  const json body = json::parse(request.body.begin(), request.body.end(), nullptr, false);
  if (!body.is_object() || !body.contains("path") || !body["path"].is_string()) {
    arguments.error = "invalid arguments: expected {\"path\": string}";
    return arguments;
  }
  arguments.path = body["path"].get<std::string>();
  if (withText) {
    if (!body.contains("text") || !body["text"].is_string()) {
      arguments.error = "invalid arguments: expected {\"path\": string, \"text\": string}";
      return arguments;
    }
    arguments.text = body["text"].get<std::string>();
  }
  return arguments;
}

// The result of close is dropped here, so writeTextFile has to learn of write errors from fsync
// before this runs.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

void FileScope::allow(std::string path) {
  const std::lock_guard lock(mutex_);
  paths_.insert(std::move(path));
}

bool FileScope::allows(std::string_view path) const {
  const std::lock_guard lock(mutex_);
  // The match is on the exact text: after allow("/a/b"), a query for "/a/./b" is refused.
  return paths_.contains(path);
}

Answer readTextFile(const Request& request, const FileScope& scope) {
  const Arguments arguments = argumentsOf(request, false);
  if (!arguments.error.empty()) return Answer::error(arguments.error);
  if (!scope.allows(arguments.path)) return Answer::error("path not allowed: " + arguments.path);
  const std::string failure = "cannot read " + arguments.path + ": ";
  Descriptor file(::open(arguments.path.c_str(), O_RDONLY | O_CLOEXEC));
  if (file.get() < 0) return Answer::error(failure + osErrorText(errno));
  struct stat info {};
  if (::fstat(file.get(), &info) != 0) return Answer::error(failure + osErrorText(errno));
  if (!S_ISREG(info.st_mode)) return Answer::error(failure + "not a regular file");
  // Refuses an oversized file before any of it is loaded. Exactly 268435456 bytes still passes.
  if (static_cast<std::uint64_t>(info.st_size) > kTextFileLimit) {
    return Answer::error(failure + "larger than 256 MiB");
  }
  commands::Bytes bytes;
  std::uint8_t buffer[1 << 16];
  for (;;) {
    const ssize_t n = ::read(file.get(), buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return Answer::error(failure + osErrorText(errno));
    if (n == 0) break;
    // The size from fstat can be out of date if the file grows during the read, so the limit is
    // checked again before each chunk is added.
    if (bytes.size() + static_cast<std::size_t>(n) > kTextFileLimit) {
      return Answer::error(failure + "larger than 256 MiB");
    }
    bytes.insert(bytes.end(), buffer, buffer + n);
  }
  return Answer::bytes(std::move(bytes));
}

Answer writeTextFile(const Request& request, const FileScope& scope) {
  const Arguments arguments = argumentsOf(request, true);
  if (!arguments.error.empty()) return Answer::error(arguments.error);
  if (!scope.allows(arguments.path)) return Answer::error("path not allowed: " + arguments.path);
  const std::string failure = "cannot write " + arguments.path + ": ";
  Descriptor file(::open(arguments.path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
  if (file.get() < 0) return Answer::error(failure + osErrorText(errno));
  // Safe to dereference: argumentsOf sets text whenever it reports no error with withText true.
  const std::string& text = *arguments.text;
  std::size_t written = 0;
  while (written < text.size()) {
    // A write may take only part of the text. If 65536 of 100000 bytes are taken, the next call
    // starts at offset 65536 with 34464 left.
    const ssize_t n = ::write(file.get(), text.data() + written, text.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return Answer::error(failure + osErrorText(errno));
    written += static_cast<std::size_t>(n);
  }
  // Success is reported only after the flush, so delayed write errors still reach the caller.
  // Empty text skips the loop and leaves a file of zero bytes.
  if (::fsync(file.get()) != 0) return Answer::error(failure + osErrorText(errno));
  return Answer::null();
}

void addTextFileCommands(commands::CommandTable& table, const FileScope& scope) {
  table.add("fs:read_text_file",
            [&scope](Request request) { return readTextFile(request, scope); });
  table.add("fs:write_text_file",
            [&scope](Request request) { return writeTextFile(request, scope); });
}

}  // namespace kwintar::storage

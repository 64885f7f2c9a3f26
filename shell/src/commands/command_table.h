// The shell's command table: command names mapped to handlers, with their requests and answers.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace kwintar::commands {

using Bytes = std::vector<std::uint8_t>;

// How the page sent a command's body: raw bytes, or JSON text (Content-Type application/json).
enum class BodyKind { kRaw, kJson };

struct Request {
  BodyKind kind = BodyKind::kRaw;
  Bytes body;
};

// A command's answer: a result with its content type, or an error whose text reaches the page
// unchanged.
struct Answer {
  bool ok = true;
  std::string contentType;
  Bytes body;

  static Answer bytes(Bytes body);
  static Answer null();  // the JSON value null
  static Answer error(std::string_view text);

  std::string_view text() const {
    return {reinterpret_cast<const char*>(body.data()), body.size()};
  }
};

// Worker handlers run on a worker thread and must be safe to call from several threads at once.
using Handler = std::function<Answer(Request)>;
// Receives a command's answer; called once.
using Reply = std::function<void(Answer)>;
// Main-thread handlers run on the main loop (windows, dialogs, the exit) and answer through
// `reply`, at once or later (when a dialog closes).
using MainHandler = std::function<void(Request, Reply)>;

// One entry of the table: exactly one of the two handlers is set.
struct Command {
  Handler worker;
  MainHandler main;
};

class CommandTable {
 public:
  // Adds `name` with a worker handler; throws std::logic_error when the name is already taken.
  void add(std::string name, Handler handler);
  // Adds `name` with a handler that runs on the main loop; same refusal of duplicates.
  void addOnMainThread(std::string name, MainHandler handler);
  // The command of exactly `name` (case-sensitive, whole string), or nullptr.
  const Command* find(std::string_view name) const;

 private:
  void insert(std::string name, Command command);
  std::map<std::string, Command, std::less<>> commands_;
};

// The body kind announced by a Content-Type header value: JSON only for application/json
// (parameters and letter case of the media type ignored), raw bytes for anything else.
BodyKind bodyKindOf(std::string_view contentType);

}  // namespace kwintar::commands

// Errors that cross the seam with a name, a message and a detail the page can branch on.
#pragma once

#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

namespace kwintar {

using Json = nlohmann::ordered_json;

// An expected failure. The seam reports it as {name, message, detail}.
class CoreError : public std::runtime_error {
 public:
  CoreError(std::string name, const std::string& message, Json detail = nullptr);
  const std::string& name() const { return name_; }
  const Json& detail() const { return detail_; }

 private:
  std::string name_;
  Json detail_;
};

// A failure reported by SQLite: its own message and extended result code.
class SqliteError : public CoreError {
 public:
  SqliteError(int code, const std::string& message);
  int code() const { return code_; }

 private:
  int code_;
};

// Malformed or missing command arguments.
CoreError invalidArgument(const std::string& message);
// The date helpers' failure, named and worded as the page's platform words it.
CoreError invalidTimeValue();
// Any command that needs the database while none is open.
CoreError databaseNotInitialized();

}  // namespace kwintar

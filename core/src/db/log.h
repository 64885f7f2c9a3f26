// Log lines gathered while the core runs one seam call; they travel back with its response.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kwintar::db {

enum class LogLevel { Debug, Info, Warn, Error };

// The level as the page's console names it: "debug", "info", "warn" or "error".
std::string_view levelName(LogLevel level);

struct LogLine {
  LogLevel level;
  std::string message;
};

class Log {
 public:
  void debug(std::string message) { add(LogLevel::Debug, std::move(message)); }
  void info(std::string message) { add(LogLevel::Info, std::move(message)); }
  void warn(std::string message) { add(LogLevel::Warn, std::move(message)); }
  void error(std::string message) { add(LogLevel::Error, std::move(message)); }

  const std::vector<LogLine>& lines() const { return lines_; }
  // Returns the lines gathered so far and starts afresh.
  std::vector<LogLine> take();

 private:
  void add(LogLevel level, std::string message) {
    lines_.push_back(LogLine{level, std::move(message)});
  }
  std::vector<LogLine> lines_;
};

}  // namespace kwintar::db

// Log line levels and the per-call log buffer.
#include "db/log.h"

#include <utility>

namespace kwintar::db {

std::string_view levelName(LogLevel level) {
  switch (level) {
    case LogLevel::Debug:
      return "debug";
    case LogLevel::Info:
      return "info";
    case LogLevel::Warn:
      return "warn";
    case LogLevel::Error:
      return "error";
  }
  return "info";
}

std::vector<LogLine> Log::take() { return std::exchange(lines_, {}); }

}  // namespace kwintar::db

// Named core errors.
#include "db/errors.h"

#include <utility>

namespace kwintar {

// Gives the core's failures their names and wording: the factories fix the name a caller can
// branch on, and a SQLite failure also puts its result code in the detail, as in {"code": 5}.
CoreError::CoreError(std::string name, const std::string& message, Json detail)
    : std::runtime_error(message), name_(std::move(name)), detail_(std::move(detail)) {}

SqliteError::SqliteError(int code, const std::string& message)
    : CoreError("SqliteError", message, Json{{"code", code}}), code_(code) {}

CoreError invalidArgument(const std::string& message) {
  return CoreError("InvalidArgumentError", message);
}

CoreError invalidTimeValue() { return CoreError("RangeError", "Invalid time value"); }

CoreError databaseNotInitialized() {
  return CoreError("NotInitializedError", "Database not initialized");
}

}  // namespace kwintar

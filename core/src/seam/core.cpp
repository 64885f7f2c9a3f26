// The dispatcher: runs a command, gathers its logs and turns every exception into an error record.
#include "seam/core.h"

#include <exception>
#include <new>
#include <optional>
#include <string>
#include <utility>

#include "domain/calendar.h"
#include "domain/json_text.h"
#include "seam/raw_result.h"

namespace kwintar::seam {

namespace {

Json logsJson(const std::vector<db::LogLine>& lines) {
  Json logs = Json::array();
  for (const db::LogLine& line : lines) {
    logs.push_back(Json{{"level", db::levelName(line.level)}, {"message", line.message}});
  }
  return logs;
}

// SQLite messages and user text may hold invalid UTF-8; replace it rather than fail.
std::string dump(const Json& json) {
  return json.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string errorResponse(const std::string& name, const std::string& message, Json detail,
                          Json logs) {
  return dump(Json{{"ok", false},
                   {"error", {{"name", name}, {"message", message}, {"detail", std::move(detail)}}},
                   {"logs", std::move(logs)}});
}

Json parseArgs(std::string_view text) {
  if (text.empty()) return Json::object();
  if (text.size() > kMaxArgumentsBytes) {
    throw invalidArgument("Arguments are larger than " +
                          std::to_string(kMaxArgumentsBytes / (1024 * 1024)) + " MiB");
  }
  domain::ParsedJsonText parsed = domain::parseJsonText(text);
  if (parsed.problem == domain::JsonTextProblem::kTooDeep) {
    throw invalidArgument("Arguments nest deeper than " + std::to_string(domain::kMaxJsonDepth) +
                          " levels");
  }
  if (parsed.problem != domain::JsonTextProblem::kNone) {
    throw invalidArgument("Arguments are not valid JSON");
  }
  if (!parsed.value.is_object()) throw invalidArgument("Arguments must be a JSON object");
  return std::move(parsed.value);
}

}  // namespace

Core::Core(std::unique_ptr<db::IdGenerator> ids) : Core(std::move(ids), makeCommandTable()) {}

Core::Core(std::unique_ptr<db::IdGenerator> ids, CommandTable table)
    : ids_(ids ? std::move(ids) : db::makeSecureIdGenerator()), table_(std::move(table)) {}

template <typename Fn>
std::string Core::respond(bool write, Fn&& fn) {
  log_.take();
  exported_.clear();
  takeRawResult();
  try {
    Json result = fn();
    if (std::optional<std::string> raw = takeRawResult()) {
      // The same text as the tree below would give, with the result spliced in as written.
      return "{\"ok\":true,\"result\":" + *raw + ",\"write\":" + (write ? "true" : "false") +
             ",\"logs\":" + dump(logsJson(log_.take())) + "}";
    }
    return dump(Json{{"ok", true},
                     {"result", std::move(result)},
                     {"write", write},
                     {"logs", logsJson(log_.take())}});
  } catch (const CoreError& e) {
    return errorResponse(e.name(), e.what(), e.detail(), logsJson(log_.take()));
  } catch (const domain::InvalidTimeValue&) {
    const CoreError error = invalidTimeValue();
    return errorResponse(error.name(), error.what(), nullptr, logsJson(log_.take()));
  } catch (const Json::exception& e) {
    // Only the shape of outside JSON (a row of the wrong kind) raises these; a command that
    // missed checking a field still reports the refusal in its class.
    return errorResponse("InvalidArgumentError", e.what(), nullptr, logsJson(log_.take()));
  } catch (const std::exception& e) {
    return errorResponse("Error", e.what(), nullptr, logsJson(log_.take()));
  } catch (...) {
    return errorResponse("Error", "Unknown failure", nullptr, logsJson(log_.take()));
  }
}

std::string Core::open(std::span<const std::uint8_t> image) {
  // The bytes may be those of the last export, which respond releases first; the copy is made
  // before that, and a failure to make it is an error record like any other.
  std::optional<std::vector<std::uint8_t>> copy;
  try {
    copy.emplace(image.begin(), image.end());
  } catch (const std::bad_alloc&) {
  }
  return respond(false, [&]() -> Json {
    if (!copy) throw std::bad_alloc();
    const std::vector<std::uint8_t>& bytes = *copy;
    database_.reset();
    database_.emplace(db::Database::open(bytes));
    return nullptr;
  });
}

std::string Core::exportImage() {
  return respond(false, [&]() -> Json {
    if (!database_) throw databaseNotInitialized();
    std::vector<std::uint8_t> image = database_->serialize();
    const auto size = image.size();
    exported_ = std::move(image);
    return Json{{"size", size}};
  });
}

std::string Core::call(std::string_view name, std::string_view argsJson) {
  const Command* command = table_.find(name);
  const bool write = command && command->access == Access::Write;
  std::string response = respond(write, [&]() -> Json {
    if (!command) {
      throw CoreError("UnknownCommandError", "Unknown command: " + std::string(name));
    }
    const Json args = parseArgs(argsJson);
    CommandContext context(database_ ? &*database_ : nullptr, log_, *ids_);
    return command->handler(context, args);
  });
  // Rows kept for later reads go with any write, done or refused.
  if (write && database_) database_->noteWrite();
  return response;
}

}  // namespace kwintar::seam

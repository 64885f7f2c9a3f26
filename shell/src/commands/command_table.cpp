// The command table and the answers of commands.
#include "commands/command_table.h"

#include <stdexcept>

namespace kwintar::commands {

Answer Answer::bytes(Bytes body) {
  return {.ok = true, .contentType = "application/octet-stream", .body = std::move(body)};
}

Answer Answer::null() {
  return {.ok = true, .contentType = "application/json", .body = {'n', 'u', 'l', 'l'}};
}

Answer Answer::error(std::string_view text) {
  return {
      .ok = false, .contentType = "text/plain; charset=utf-8", .body = {text.begin(), text.end()}};
}

void CommandTable::add(std::string name, Handler handler) {
  insert(std::move(name), Command{.worker = std::move(handler), .main = {}});
}

void CommandTable::addOnMainThread(std::string name, MainHandler handler) {
  insert(std::move(name), Command{.worker = {}, .main = std::move(handler)});
}

// The check comes first because emplace would silently keep the older handler under a name already
// taken.
void CommandTable::insert(std::string name, Command command) {
  if (commands_.contains(name)) throw std::logic_error("command registered twice: " + name);
  commands_.emplace(std::move(name), std::move(command));
}

// The map's transparent comparison allows the lookup without building a std::string. The pointer
// stays valid while the table lives, since adding to a std::map does not move its entries.
const Command* CommandTable::find(std::string_view name) const {
  const auto found = commands_.find(name);
  return found != commands_.end() ? &found->second : nullptr;
}

// Cuts the parameters, trims blanks and compares in lower case, so "Application/JSON;
// charset=utf-8" is JSON. An empty value is raw.
BodyKind bodyKindOf(std::string_view contentType) {
  const std::size_t end = contentType.find(';');
  std::string_view media = contentType.substr(0, end);
  while (!media.empty() && (media.back() == ' ' || media.back() == '\t')) media.remove_suffix(1);
  while (!media.empty() && (media.front() == ' ' || media.front() == '\t')) media.remove_prefix(1);
  constexpr std::string_view kJson = "application/json";
  // Equal lengths keep the index into kJson in range below, and they rule out longer types such as
  // "application/json-seq".
  if (media.size() != kJson.size()) return BodyKind::kRaw;
  for (std::size_t i = 0; i < media.size(); ++i) {
    const char c = media[i];
    const char lower = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    if (lower != kJson[i]) return BodyKind::kRaw;
  }
  return BodyKind::kJson;
}

}  // namespace kwintar::commands

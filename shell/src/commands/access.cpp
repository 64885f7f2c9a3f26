// The bridge's access decision.
#include "commands/access.h"

namespace kwintar::commands {

std::string_view originOfUri(std::string_view uri) {
  const std::size_t schemeEnd = uri.find("://");
  if (schemeEnd == std::string_view::npos || schemeEnd == 0) return {};
  const std::size_t authority = schemeEnd + 3;
  const std::size_t end = uri.find_first_of("/?#", authority);
  if (end == authority || authority == uri.size()) return {};
  return uri.substr(0, end);
}

Access checkAccess(std::string_view command, std::string_view originHeader,
                   std::string_view viewUri, std::string_view window, const AccessRules& rules) {
  // An empty page origin must be refused explicitly: originOfUri returns an empty view for a URI
  // without an origin, and together with an empty header that would compare equal.
  if (rules.pageOrigin.empty() || originHeader != rules.pageOrigin ||
      originOfUri(viewUri) != rules.pageOrigin) {
    return Access::kForeignOrigin;
  }
  if (rules.shellCommands != nullptr && rules.shellCommands->find(command) != nullptr) {
    return Access::kAllowed;
  }
  if (rules.platformCommands == nullptr || rules.platformCommands->find(command) == nullptr) {
    return Access::kUnknownCommand;
  }
  // Without a permission set every platform command is refused.
  if (rules.permissions == nullptr || !commandPermitted(*rules.permissions, command, window)) {
    return Access::kNotAllowed;
  }
  return Access::kAllowed;
}

}  // namespace kwintar::commands

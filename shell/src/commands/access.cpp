// The bridge's access decision.
#include "commands/access.h"

namespace kwintar::commands {

std::string_view origin_of_uri(std::string_view uri) {
  const std::size_t scheme_end = uri.find("://");
  if (scheme_end == std::string_view::npos || scheme_end == 0) return {};
  const std::size_t authority = scheme_end + 3;
  const std::size_t end = uri.find_first_of("/?#", authority);
  if (end == authority || authority == uri.size()) return {};
  return uri.substr(0, end);
}

Access check_access(std::string_view command, std::string_view origin_header,
                    std::string_view view_uri, std::string_view page_origin,
                    const CommandTable& table) {
  if (page_origin.empty() || origin_header != page_origin ||
      origin_of_uri(view_uri) != page_origin) {
    return Access::kForeignOrigin;
  }
  return table.find(command) != nullptr ? Access::kAllowed : Access::kUnknownCommand;
}

}  // namespace kwintar::commands

// Which bridge requests may run a command: a pure decision, denying by default.
#pragma once

#include <string_view>

#include "commands/command_table.h"
#include "commands/permissions.h"

namespace kwintar::commands {

enum class Access {
  kAllowed,
  kForeignOrigin,   // the request or the view that sent it is not the shell's page
  kUnknownCommand,  // the origin is the shell's page, but no such command exists
  kNotAllowed,      // a platform command that the permission set does not grant
};

// What the bridge knows before deciding.
struct AccessRules {
  std::string_view pageOrigin;           // the shell's page origin, e.g. "kwintar://localhost"
  const CommandTable* shellCommands;     // the shell's own commands: always allowed to the page
  const CommandTable* platformCommands;  // dialogs, files, URL opening: each needs a permission
  const PermissionSet* permissions;
};

// Decides whether `command` may run for a request whose Origin header is `originHeader`, sent by
// the web view of window `window` that currently shows `viewUri`. Only the shell's own page
// origin is allowed. The origin is checked first, so that a foreign page learns nothing about
// which commands exist; then the shell's own commands pass; a platform command passes only when
// the permission set grants it (denials first). A name that neither table holds is unknown.
Access checkAccess(std::string_view command, std::string_view originHeader,
                   std::string_view viewUri, std::string_view window, const AccessRules& rules);

// The origin ("scheme://host[:port]") of an absolute URI, or an empty view when `uri` has none.
std::string_view originOfUri(std::string_view uri);

}  // namespace kwintar::commands

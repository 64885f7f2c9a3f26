// Which bridge requests may run a command: a pure decision, denying by default.
#pragma once

#include <string_view>

#include "commands/command_table.h"

namespace kwintar::commands {

enum class Access {
  kAllowed,
  kForeignOrigin,   // the request or the view that sent it is not the shell's page
  kUnknownCommand,  // the origin is the shell's page, but no such command exists
};

// Decides whether `command` may run for a request whose Origin header is `originHeader`, sent by
// a web view that currently shows `viewUri`. Only the shell's own page origin (`pageOrigin`,
// e.g. "kwintar://localhost") is allowed, and only for a command of `table`. The origin is
// checked first, so that a foreign page learns nothing about which commands exist.
Access checkAccess(std::string_view command, std::string_view originHeader,
                    std::string_view viewUri, std::string_view pageOrigin,
                    const CommandTable& table);

// The origin ("scheme://host[:port]") of an absolute URI, or an empty view when `uri` has none.
std::string_view originOfUri(std::string_view uri);

}  // namespace kwintar::commands

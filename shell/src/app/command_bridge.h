// The command bridge: the "ipc" scheme through which the page runs the shell's commands.
#pragma once

#include <webkit/webkit.h>

#include <memory>
#include <string>

#include "commands/command_table.h"

namespace kwintar::app {

// Registers the "ipc" scheme on `context` (secure, CORS-enabled). The page POSTs to
// ipc://localhost/<command> with the command's body; each allowed request runs its handler from
// `table` on a worker thread and is answered on the main loop: 200 with the result, or 400 with
// the error text, 403 for a request that is not from `pageOrigin` (e.g. "kwintar://localhost"),
// 404 for an unknown command and 405 for a method other than POST.
void registerCommandBridge(WebKitWebContext* context, std::string pageOrigin,
                             std::shared_ptr<const commands::CommandTable> table);

}  // namespace kwintar::app

// The command bridge: the "ipc" scheme through which the page runs the shell's commands.
#pragma once

#include <webkit/webkit.h>

#include <memory>
#include <string>

#include "commands/command_table.h"
#include "commands/permissions.h"

namespace kwintar::app {

// The commands the bridge serves: the shell's own (always allowed to the page) and the platform's
// (dialogs, text files, URL opening), which the permission set must grant to `window`.
struct BridgeCommands {
  std::shared_ptr<const commands::CommandTable> shell;
  std::shared_ptr<const commands::CommandTable> platform;
  const commands::PermissionSet* permissions = nullptr;  // compiled, lives for the process
  std::string window = "main";
};

// Registers the "ipc" scheme on `context` (secure, CORS-enabled). The page POSTs to
// ipc://localhost/<command> with the command's body; each allowed request runs its handler (on a
// worker thread, or on the main loop for main-thread commands) and is answered on the main loop:
// 200 with the result, or 400 with the error text, 403 for a request that is not from
// `pageOrigin` (e.g. "kwintar://localhost") or a command the permission set refuses, 404 for an
// unknown command and 405 for a method other than POST.
void registerCommandBridge(WebKitWebContext* context, std::string pageOrigin,
                           BridgeCommands commands);

}  // namespace kwintar::app

// The one web context of the shell, with the asset scheme registered on it.
#pragma once

#include <webkit/webkit.h>

#include <memory>

#include "app/command_bridge.h"
#include "assets/asset_table.h"
#include "commands/command_table.h"
#include "config/app_config.h"

namespace kwintar::app {

// The shell's own commands: the database file commands in the application data folder.
std::shared_ptr<const commands::CommandTable> shellCommands(const config::AppConfig& config);

// Owns a WebKitWebContext whose custom scheme (config.scheme) serves `assets`, registered as a
// secure scheme so that the page is a secure context, and whose command bridge runs `commands`
// for the page's origin. `config` and `assets` must outlive every view of the context (the
// compiled ones live for the whole process).
class ShellWebContext {
 public:
  ShellWebContext(const config::AppConfig& config, const assets::AssetTable& assets);
  ShellWebContext(const config::AppConfig& config, const assets::AssetTable& assets,
                  std::shared_ptr<const commands::CommandTable> commands);
  ShellWebContext(const config::AppConfig& config, const assets::AssetTable& assets,
                  BridgeCommands commands);
  ~ShellWebContext();
  ShellWebContext(const ShellWebContext&) = delete;
  ShellWebContext& operator=(const ShellWebContext&) = delete;

  WebKitWebContext* get() const { return context_; }

 private:
  WebKitWebContext* context_;
};

}  // namespace kwintar::app

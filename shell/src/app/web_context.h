// The one web context of the shell, with the asset scheme registered on it.
#pragma once

#include <webkit/webkit.h>

#include "assets/asset_table.h"
#include "config/app_config.h"

namespace kwintar::app {

// Owns a WebKitWebContext whose custom scheme (config.scheme) serves `assets`, registered as a
// secure scheme so that the page is a secure context. `config` and `assets` must outlive every
// view of the context (the compiled ones live for the whole process).
class ShellWebContext {
 public:
  ShellWebContext(const config::AppConfig& config, const assets::AssetTable& assets);
  ~ShellWebContext();
  ShellWebContext(const ShellWebContext&) = delete;
  ShellWebContext& operator=(const ShellWebContext&) = delete;

  WebKitWebContext* get() const { return context_; }

 private:
  WebKitWebContext* context_;
};

}  // namespace kwintar::app

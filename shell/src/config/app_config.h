// The shell's compiled configuration: product, window definitions, content security policy and
// the asset origin. Generated at build time from config/kwintar.json; read-only at run time.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "commands/permissions.h"

namespace kwintar::config {

struct WindowConfig {
  std::string_view label;
  std::string_view title;
  double width;
  double height;
  double minWidth;
  double minHeight;
};

struct AppConfig {
  std::string_view productName;
  std::string_view version;
  std::string_view identifier;
  std::span<const WindowConfig> windows;
  // The directives in their configured order, joined by "; ", with host names filled in.
  std::string_view contentSecurityPolicy;
  std::string_view scheme;  // of the asset origin, e.g. "kwintar"
  std::string_view host;    // of the asset origin, e.g. "localhost"
  std::string_view marker;  // global set to true in every page the shell shows
  // The policy of development builds, which load the page from `developmentServer`.
  std::string_view developmentContentSecurityPolicy;
  std::string_view developmentServer;
  // What the page in window "main" may call besides the shell's own commands.
  commands::PermissionSet permissions;

  // The window definition labelled `label`, or nullptr.
  const WindowConfig* findWindow(std::string_view label) const;
  // The asset origin, which is the page's origin, e.g. "kwintar://localhost".
  std::string origin() const;
  // The root of the asset origin, e.g. "kwintar://localhost/".
  std::string rootUri() const;
};

const AppConfig& appConfig();

}  // namespace kwintar::config

// The shell's compiled configuration: product, window definitions, content security policy and
// the asset origin. Generated at build time from config/kwintar.json; read-only at run time.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace kwintar::config {

struct WindowConfig {
  std::string_view label;
  std::string_view title;
  double width;
  double height;
  double min_width;
  double min_height;
};

struct AppConfig {
  std::string_view product_name;
  std::string_view version;
  std::string_view identifier;
  std::span<const WindowConfig> windows;
  // The directives in their configured order, joined by "; ", with host names filled in.
  std::string_view content_security_policy;
  std::string_view scheme;  // of the asset origin, e.g. "kwintar"
  std::string_view host;    // of the asset origin, e.g. "localhost"
  std::string_view marker;  // global set to true in every page the shell shows

  // The window definition labelled `label`, or nullptr.
  const WindowConfig* find_window(std::string_view label) const;
  // The asset origin, which is the page's origin, e.g. "kwintar://localhost".
  std::string origin() const;
  // The root of the asset origin, e.g. "kwintar://localhost/".
  std::string root_uri() const;
};

const AppConfig& app_config();

}  // namespace kwintar::config

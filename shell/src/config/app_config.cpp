// Lookups on the compiled configuration; the values themselves are generated.
#include "config/app_config.h"

namespace kwintar::config {

const WindowConfig* AppConfig::findWindow(std::string_view label) const {
  for (const WindowConfig& window : windows) {
    if (window.label == label) return &window;
  }
  return nullptr;
}

std::string AppConfig::origin() const { return std::string(scheme) + "://" + std::string(host); }

std::string AppConfig::rootUri() const { return origin() + "/"; }

}  // namespace kwintar::config

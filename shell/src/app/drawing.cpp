// The choice between drawing with GL and without it.
#include "app/drawing.h"

#include <string_view>
#include <system_error>

namespace kwintar::app {

// Looks in a device folder for a name that starts with "renderD"; a missing or unreadable folder
// sets the error code, which ends the loop and counts as no node.
bool hasRenderNode(const std::filesystem::path& devices) {
  std::error_code error;
  for (std::filesystem::directory_iterator it(devices, error), end; !error && it != end;
       it.increment(error)) {
    if (it->path().filename().string().starts_with("renderD")) return true;
  }
  return false;
}

bool drawWithoutGl(bool renderNode, const char* gskRenderer, const char* gdkDebug) {
  // An empty string counts as unset, just like null.
  const auto unset = [](const char* value) { return value == nullptr || *value == '\0'; };
  return !renderNode && unset(gskRenderer) && unset(gdkDebug);
}

}  // namespace kwintar::app

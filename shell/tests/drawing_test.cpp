// The choice to draw without GL, from the devices folder and the person's own settings.
#include "app/drawing.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace kwintar::app {
namespace {

namespace fs = std::filesystem;

// Checks the two halves of the choice: hasRenderNode searches a given folder, and drawWithoutGl
// weighs that answer against two settings passed as strings. Neither test needs a GPU, since the
// folder is a temporary one and the settings are plain arguments.
TEST(Drawing, RenderNodeFoundOnlyAsRenderD) {
  const fs::path root = fs::temp_directory_path() / ("kwintar-dri-" + std::to_string(getpid()));
  fs::remove_all(root);
  EXPECT_FALSE(hasRenderNode(root / "missing"));
  fs::create_directories(root);
  EXPECT_FALSE(hasRenderNode(root));
  // Ordinary files are enough here, because the entry is recognised by its name and not by being a
  // device.
  std::ofstream(root / "card0").put('\0');
  EXPECT_FALSE(hasRenderNode(root)) << "a display card alone is no render node";
  std::ofstream(root / "renderD128").put('\0');
  EXPECT_TRUE(hasRenderNode(root));
  fs::remove_all(root);
}

TEST(Drawing, WithoutGlOnlyWithoutGpuAndOwnSettings) {
  struct Case {
    const char* name;
    bool renderNode;
    const char* gskRenderer;
    const char* gdkDebug;
    bool withoutGl;
  };
  // Drawing without GL needs all three conditions: no render node and both settings null or empty.
  // The last three cases each break one of them.
  const Case cases[] = {
      {"no GPU, nothing chosen", false, nullptr, nullptr, true},
      {"empty values count as unset", false, "", "", true},
      {"a GPU draws with GL", true, nullptr, nullptr, false},
      {"a chosen renderer is kept", false, "ngl", nullptr, false},
      {"chosen debug flags are kept", false, nullptr, "interactive", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(drawWithoutGl(c.renderNode, c.gskRenderer, c.gdkDebug), c.withoutGl);
  }
}

}  // namespace
}  // namespace kwintar::app

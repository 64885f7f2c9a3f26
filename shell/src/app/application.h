// Start-up of the shell: single instance, the application menu, the compiled context built on its
// own thread, the GTK application whose setup step creates window "main", and the close handshake.
#pragma once

#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/close_handshake.h"
#include "assets/asset_table.h"
#include "storage/text_files.h"
#include "window/file_dialogs.h"

namespace kwintar::app {

// Opens `url` in the system browser; answers an error text when that failed.
using UriLauncher =
    std::function<void(const std::string& url, std::function<void(std::optional<std::string>)>)>;

// What a running shell exposes to the hooks of its tests.
struct ShellRuntime {
  GtkApplication* app = nullptr;
  GtkWindow* window = nullptr;
  WebKitWebView* view = nullptr;
  CloseHandshake* handshake = nullptr;
  storage::FileScope* fileScope = nullptr;
};

struct ShellOptions {
  std::vector<std::string> arguments;          // handed to a running instance, otherwise ignored
  const assets::AssetTable* assets = nullptr;  // the embedded page when null
  window::FileChooser chooser;                 // the native dialogs when empty
  UriLauncher launcher;                        // the system browser when empty
  std::function<void(WebKitWebView*)> beforeLoad;    // sees the view before its first load
  std::function<void(ShellRuntime&)> onWindowReady;  // called once window "main" is shown
};

// The program: runs the shell until it exits; the result is the process's exit status (0 for
// every orderly exit, also for a launch that handed over to the running instance).
int run(int argc, char** argv);
int runShell(ShellOptions options);

}  // namespace kwintar::app

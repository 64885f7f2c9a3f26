// Window "main": the one window of the shell, holding the web view that shows the page.
#pragma once

#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include "config/app_config.h"

namespace kwintar::window {

struct MainWindow {
  GtkWindow* window;
  WebKitWebView* view;
};

// Builds window "main" from its definition in `config`, with a web view on `context` that has the
// shell marker injected at document start, and starts loading the asset origin's root. The window
// belongs to `app` when one is given. Throws std::runtime_error when the configuration has no
// window "main".
MainWindow createMainWindow(GtkApplication* app, const config::AppConfig& config,
                              WebKitWebContext* context);

// The document-start script that sets the marker global to true.
std::string markerScript(std::string_view marker);

}  // namespace kwintar::window

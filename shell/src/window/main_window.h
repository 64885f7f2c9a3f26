// Window "main": the one window of the shell, holding the web view that shows the page.
#pragma once

#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include <functional>
#include <string>
#include <string_view>

#include "config/app_config.h"

namespace kwintar::window {

struct MainWindow {
  GtkWindow* window;
  WebKitWebView* view;
};

// Builds window "main" from its definition in `config`, with a web view on `context` that has the
// shell marker injected at document start, a navigation filter that keeps it on the asset origin
// and a refusal of every new window, and starts loading the asset origin's root. The window
// belongs to `app` when one is given. Throws std::runtime_error when the configuration has no
// window "main".
// `beforeLoad`, when set, sees the view before its first load (benches add their scripts there).
MainWindow createMainWindow(GtkApplication* app, const config::AppConfig& config,
                            WebKitWebContext* context,
                            const std::function<void(WebKitWebView*)>& beforeLoad = {});

// The document-start script: sets the marker global to true and defines the page's event
// dispatcher (window.__KWINTAR_EVENTS__: listen, unlisten, dispatch).
std::string markerScript(std::string_view marker);

// The script that dispatches the shell event `name` with a null payload to the page's listeners.
std::string eventScript(std::string_view name);

}  // namespace kwintar::window

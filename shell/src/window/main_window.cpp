// Creation of window "main" and its web view.
#include "window/main_window.h"

#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

namespace kwintar::window {
namespace {

#ifdef NDEBUG
constexpr bool kDeveloperExtras = false;
#else
constexpr bool kDeveloperExtras = true;
#endif

}  // namespace

std::string markerScript(std::string_view marker) {
  // The name is configuration; JSON-escaping keeps it a string whatever it holds.
  return "window[" + nlohmann::json(std::string(marker)).dump() + "] = true;";
}

MainWindow createMainWindow(GtkApplication* app, const config::AppConfig& config,
                              WebKitWebContext* context) {
  const config::WindowConfig* definition = config.findWindow("main");
  if (definition == nullptr) {
    throw std::runtime_error("the shell configuration has no \"main\" window");
  }

  auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, nullptr));
  webkit_settings_set_enable_developer_extras(webkit_web_view_get_settings(view), kDeveloperExtras);
  const std::string marker = markerScript(config.marker);
  WebKitUserScript* script =
      webkit_user_script_new(marker.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(webkit_web_view_get_user_content_manager(view), script);
  webkit_user_script_unref(script);

  GtkWidget* window = app != nullptr ? gtk_application_window_new(app) : gtk_window_new();
  const std::string title(definition->title);
  gtk_window_set_title(GTK_WINDOW(window), title.c_str());
  gtk_window_set_default_size(GTK_WINDOW(window), static_cast<int>(definition->width),
                              static_cast<int>(definition->height));
  gtk_widget_set_size_request(window, static_cast<int>(definition->minWidth),
                              static_cast<int>(definition->minHeight));
  gtk_window_set_resizable(GTK_WINDOW(window), TRUE);
  gtk_window_set_child(GTK_WINDOW(window), GTK_WIDGET(view));

  webkit_web_view_load_uri(view, config.rootUri().c_str());
  return {GTK_WINDOW(window), view};
}

}  // namespace kwintar::window

// Creation of window "main" and its web view.
#include "window/main_window.h"

#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

#include "commands/permissions.h"

namespace kwintar::window {
namespace {

#ifdef NDEBUG
// Builds the main window around a web view and produces the scripts through which the shell talks
// to the page. One script, injected at document start, sets the marker and defines the event
// dispatcher; the script from eventScript later calls that dispatcher. Navigation is checked
// against the configured origin, and new windows are refused. The script, the signal handlers and
// the beforeLoad hook are all in place before the load starts, so they already apply to the first
// page.
constexpr bool kDeveloperExtras = false;
#else
constexpr bool kDeveloperExtras = true;
#endif

// The shell's events reach the page through this dispatcher, defined before any page script.
constexpr char kEventsScript[] = R"(Object.defineProperty(window, "__KWINTAR_EVENTS__", {
  value: (() => {
    const listeners = new Map();
    let next = 1;
    return Object.freeze({
      listen(name, callback) {
        const id = next++;
        listeners.set(id, { name, callback });
        return id;
      },
      unlisten(id) {
        listeners.delete(id);
      },
      dispatch(name, payload) {
        for (const listener of [...listeners.values()]) {
          if (listener.name !== name) continue;
          try {
            listener.callback({ event: name, payload });
          } catch (error) {
            console.error(error);
          }
        }
        return true;
      },
    });
  })(),
});)";

// Keeps the view on the page's own origin and opens no new window.
gboolean onDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision,
                        WebKitPolicyDecisionType type, gpointer userData) {
  // Borrowed from the signal connection, which owns the string and frees it through freeOrigin.
  const auto* origin = static_cast<const std::string*>(userData);
  if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    webkit_policy_decision_ignore(decision);
    // TRUE tells WebKit that the decision has been made here. FALSE, as returned below, leaves it
    // to WebKit's default handling.
    return TRUE;
  }
  if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) return FALSE;
  WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
      WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  // A missing address is checked as an empty string, since a null pointer cannot be turned into
  // text.
  if (!commands::isAllowedNavigation(uri != nullptr ? uri : "", *origin)) {
    webkit_policy_decision_ignore(decision);
    return TRUE;
  }
  return FALSE;
}

// Returning no widget means that no view is created when a page script asks for a new window.
GtkWidget* onCreate(WebKitWebView*, WebKitNavigationAction*, gpointer) { return nullptr; }

// GLib calls this when the handler is disconnected or the view is destroyed, so the origin lives
// exactly as long as its handler.
void freeOrigin(gpointer data, GClosure*) { delete static_cast<std::string*>(data); }

}  // namespace

std::string markerScript(std::string_view marker) {
  // The name is configuration; JSON-escaping keeps it a string whatever it holds.
  return "window[" + nlohmann::json(std::string(marker)).dump() + "] = true;\n" + kEventsScript;
}

std::string eventScript(std::string_view name) {
  return "window.__KWINTAR_EVENTS__?.dispatch(" + nlohmann::json(std::string(name)).dump() +
         ", null) ?? false";
}

MainWindow createMainWindow(GtkApplication* app, const config::AppConfig& config,
                            WebKitWebContext* context,
                            const std::function<void(WebKitWebView*)>& beforeLoad) {
  // Looked up before any widget is created, so the exception leaves nothing to release.
  const config::WindowConfig* definition = config.findWindow("main");
  if (definition == nullptr) {
    throw std::runtime_error("the shell configuration has no \"main\" window");
  }

  // The web context can only be set while the view is being constructed, hence g_object_new with
  // the property.
  auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, nullptr));
  webkit_settings_set_enable_developer_extras(webkit_web_view_get_settings(view), kDeveloperExtras);
  const std::string marker = markerScript(config.marker);
  WebKitUserScript* script =
      webkit_user_script_new(marker.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(webkit_web_view_get_user_content_manager(view), script);
  // The content manager holds its own reference to the script, so the local one is dropped.
  webkit_user_script_unref(script);
  g_signal_connect_data(view, "decide-policy", G_CALLBACK(onDecidePolicy),
                        new std::string(config.origin()), freeOrigin, GConnectFlags{});
  g_signal_connect(view, "create", G_CALLBACK(onCreate), nullptr);

  GtkWidget* window = app != nullptr ? gtk_application_window_new(app) : gtk_window_new();
  const std::string title(definition->title);
  gtk_window_set_title(GTK_WINDOW(window), title.c_str());
  gtk_window_set_default_size(GTK_WINDOW(window), static_cast<int>(definition->width),
                              static_cast<int>(definition->height));
  // A widget's size request acts as its minimum, so the user cannot shrink the window below these
  // values.
  gtk_widget_set_size_request(window, static_cast<int>(definition->minWidth),
                              static_cast<int>(definition->minHeight));
  gtk_window_set_resizable(GTK_WINDOW(window), TRUE);
  // The window takes ownership of the view, so the view pointer returned below is valid only while
  // the window keeps it.
  gtk_window_set_child(GTK_WINDOW(window), GTK_WIDGET(view));

  if (beforeLoad) beforeLoad(view);
  webkit_web_view_load_uri(view, config.rootUri().c_str());
  return {GTK_WINDOW(window), view};
}

}  // namespace kwintar::window

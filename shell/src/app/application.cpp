// The GTK application of the shell.
#include "app/application.h"

#include <gtk/gtk.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "app/web_context.h"
#include "assets/asset_table.h"
#include "config/app_config.h"
#include "window/main_window.h"

namespace kwintar::app {
namespace {

struct Shell {
  std::unique_ptr<ShellWebContext> context;
  std::optional<window::MainWindow> main;
  bool failed = false;
};

void onActivate(GtkApplication* app, gpointer userData) {
  auto* shell = static_cast<Shell*>(userData);
  if (shell->main) {
    gtk_window_present(shell->main->window);
    return;
  }
  try {
    const config::AppConfig& config = config::appConfig();
    shell->context = std::make_unique<ShellWebContext>(config, assets::embeddedAssets());
    shell->main = window::createMainWindow(app, config, shell->context->get());
    gtk_window_present(shell->main->window);
  } catch (const std::exception& error) {
    // A shell without its window cannot do anything: stop with the reason.
    std::fprintf(stderr, "kwintar: %s\n", error.what());
    shell->failed = true;
    g_application_quit(G_APPLICATION(app));
  }
}

}  // namespace

int run() {
  const config::AppConfig& config = config::appConfig();
  const std::string identifier(config.identifier);
  // Single instance is enforced by the shell itself, not through the session bus, which may be
  // missing.
  GtkApplication* app = gtk_application_new(identifier.c_str(), G_APPLICATION_NON_UNIQUE);
  Shell shell;
  const gulong activate = g_signal_connect(app, "activate", G_CALLBACK(onActivate), &shell);
  // The shell acts on no command-line argument.
  const int status = g_application_run(G_APPLICATION(app), 0, nullptr);
  g_signal_handler_disconnect(app, activate);
  shell.main.reset();
  g_object_unref(app);
  shell.context.reset();
  return shell.failed ? 1 : status;
}

}  // namespace kwintar::app

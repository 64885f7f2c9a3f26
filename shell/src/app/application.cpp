// The GTK application of the shell: start-up order, the setup step, the menu and every way of
// closing, which all go through the close handshake.
#include "app/application.h"

#include <glib-unix.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <system_error>
#include <thread>

#include "app/app_menu.h"
#include "app/context_thread.h"
#include "app/drawing.h"
#include "app/single_instance.h"
#include "app/web_context.h"
#include "commands/permissions.h"
#include "config/app_config.h"
#include "config/version.h"
#include "storage/data_dir.h"
#include "storage/db_commands.h"
#include "storage/db_files.h"
#include "window/main_window.h"
#include "window/window_icon.h"

namespace kwintar::app {
namespace {

// Starts the shell, runs its GTK main loop and takes it down again. runShell claims the single
// instance and the data folder, prepares menu and context, then connects the callbacks and enters
// the loop; onStartup turns the menu data into GTK menus and onActivate creates the window with
// its command tables. Requests to close go to the CloseHandshake, and requestExit later stores the
// exit code and quits the loop. The callbacks share one heap-allocated Shell through a raw
// pointer, so it must outlive their handlers and sources. Start-up errors with no way on end in an
// abort.
[[noreturn]] void fatal(const std::string& message) {
  std::fprintf(stderr, "%s\n", message.c_str());
  std::fflush(stderr);
  std::abort();
}

// The compiled context, built once on the context generation thread.
struct GeneratedContext {
  // Both pointers are borrowed: the configuration and the asset table must outlive the shell.
  const config::AppConfig* config = nullptr;
  const assets::AssetTable* assets = nullptr;
  config::Version version;
};

// Checks the built-in data before any window exists: the version has to parse and the table has to
// hold the start page. Either failure leaves as an exception on the thread that runs this.
GeneratedContext buildContext(const assets::AssetTable& assets) {
  GeneratedContext context{.config = &config::appConfig(), .assets = &assets, .version = {}};
  const std::optional<config::Version> version = config::parseVersion(context.config->version);
  if (!version) throw std::runtime_error("the version is not a semantic version");
  context.version = *version;
  if (assets.find("/index.html") == nullptr) {
    throw std::runtime_error("the asset table has no /index.html");
  }
  return context;
}

// The exit request: from any thread, carried out on the main loop.
struct ExitState {
  // Holds its own reference to the application, released by the destructor, so that an exit
  // requested late by the timer thread still finds a live object.
  GApplication* app;
  std::atomic<int> code{0};
  ~ExitState() { g_object_unref(app); }
};

// Quitting makes g_application_run return in runShell, which reads the code afterwards. Removing
// the source makes one request run once.
gboolean carryOutExit(gpointer data) {
  auto& state = **static_cast<std::shared_ptr<ExitState>*>(data);
  g_application_quit(state.app);
  return G_SOURCE_REMOVE;
}

void freeExitState(gpointer data) { delete static_cast<std::shared_ptr<ExitState>*>(data); }

// State shared by the GTK callbacks. It stays at one address for the whole run, because lambdas
// and signal handlers keep references and pointers to it.
struct Shell {
  ShellOptions options;
  GeneratedContext context;
  Menu menu;
  GtkApplication* app = nullptr;
  std::shared_ptr<ExitState> exit;
  std::shared_ptr<CloseHandshake> handshake;
  storage::FileScope fileScope;
  std::unique_ptr<ShellWebContext> webContext;
  std::optional<window::MainWindow> main;
  ShellRuntime runtime;
  std::unique_ptr<InstanceListener> instance;
  guint logoutHold = 0;  // the session's log-out inhibit while the page saves, or 0
  bool withoutGl = false;
};

// The code is stored before the quit is handed over, so runShell finds it once the loop has ended.
// With several requests the last stored code counts. The heap copy of the shared pointer keeps the
// state alive until freeExitState deletes it.
void requestExit(const std::shared_ptr<ExitState>& state, int code) {
  state->code.store(code);
  g_main_context_invoke_full(nullptr, G_PRIORITY_DEFAULT, carryOutExit,
                             new std::shared_ptr<ExitState>(state), freeExitState);
}

// An exit request that carries no exit code (a system quit, the platform's own Quit): it goes on
// only when the handshake lets it.
void requestExitWithoutCode(Shell& shell) {
  if (shell.handshake->requestClose()) requestExit(shell.exit, 0);
}

// Completion of the script that announces the close. A null value means the script failed, so the
// exit is allowed at once instead of after the 5 second timer. A value only shows that the script
// ran; the page's consent comes later through quit_app.
void onCloseAnnounced(GObject* source, GAsyncResult* result, gpointer userData) {
  auto* handshake = static_cast<std::shared_ptr<CloseHandshake>*>(userData);
  GError* error = nullptr;
  JSCValue* value =
      webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, &error);
  if (value == nullptr) {
    g_clear_error(&error);
    (*handshake)->announceFailed();
  } else {
    g_object_unref(value);
  }
  // Balances the copy allocated in emitCloseRequested; GIO calls this callback once for each
  // evaluation.
  delete handshake;
}

// Needs shell.exit to be set already, because requestExit copies it here. shell.handshake is still
// null at this point, so the other effects read it through the shell reference when they run.
std::shared_ptr<CloseHandshake> makeHandshake(Shell& shell) {
  CloseHandshake::Effects effects{
      .emitCloseRequested =
          [&shell] {
            // Without a window no page can save. False makes requestClose allow the exit and
            // return true at once.
            if (!shell.main) return false;
            const std::string script = window::eventScript(kCloseRequestedEvent);
            webkit_web_view_evaluate_javascript(
                shell.main->view, script.c_str(), -1, nullptr, nullptr, nullptr, onCloseAnnounced,
                new std::shared_ptr<CloseHandshake>(shell.handshake));
            return true;
          },
      .startTimer =
          [&shell](CloseHandshake&) {
            try {
              // The thread holds the handshake: the shell may be gone when it wakes.
              std::thread([handshake = shell.handshake] {
                // The wait is not cancelled when the page answers early: timerElapsed then just
                // allows and requests the exit again, with the same code 0. The detached thread
                // does not keep the process alive.
                std::this_thread::sleep_for(std::chrono::seconds(kCloseTimeoutSeconds));
                handshake->timerElapsed();
              }).detach();
            } catch (const std::system_error&) {
              // Without the timer, a page that never answers would hold the window open for good.
              fatal("failed to spawn thread");
            }
          },
      .requestExit = [exit = shell.exit](int code) { requestExit(exit, code); },
  };
  return std::make_shared<CloseHandshake>(std::move(effects));
}

// --- the application menu ---

void onMenuAction(GSimpleAction* action, GVariant*, gpointer userData) {
  auto& shell = *static_cast<Shell*>(userData);
  const std::string id = g_action_get_name(G_ACTION(action));
  if (id == kQuitItemId) {
    shell.handshake->quitItemActivated();
    return;
  }
  if (id == "quit") {
    requestExitWithoutCode(shell);
    return;
  }
  if (!shell.main) return;
  GtkWindow* window = shell.main->window;
  WebKitWebView* view = shell.main->view;
  if (id == "about") {
    const std::string product(shell.context.config->productName);
    const std::string version(shell.context.config->version);
    // The texture comes with a reference that is dropped below; the dialog holds its own through
    // the property.
    GdkTexture* logo = window::windowIconTexture();
    gtk_show_about_dialog(window, "program-name", product.c_str(), "version", version.c_str(),
                          "logo", logo, nullptr);
    g_object_unref(logo);
  } else if (id == "minimize") {
    gtk_window_minimize(window);
  } else if (id == "maximize") {
    // The same item toggles: a maximized window goes back to its normal size.
    if (gtk_window_is_maximized(window)) {
      gtk_window_unmaximize(window);
    } else {
      gtk_window_maximize(window);
    }
  } else if (id == "close-window") {
    // This raises close-request, so the item takes the path through onCloseRequest and the
    // handshake like the title bar's button.
    gtk_window_close(window);
  } else {
    static constexpr std::pair<const char*, const char*> kEditing[] = {
        {"undo", WEBKIT_EDITING_COMMAND_UNDO},   {"redo", WEBKIT_EDITING_COMMAND_REDO},
        {"cut", WEBKIT_EDITING_COMMAND_CUT},     {"copy", WEBKIT_EDITING_COMMAND_COPY},
        {"paste", WEBKIT_EDITING_COMMAND_PASTE}, {"select-all", WEBKIT_EDITING_COMMAND_SELECT_ALL},
    };
    // An id that matches no row runs nothing, so a new menu id needs a branch above or a row in
    // this table.
    for (const auto& [name, command] : kEditing) {
      if (id == name) webkit_web_view_execute_editing_command(view, command);
    }
  }
}

// Translates the menu data recursively and returns a model the caller owns. As a side effect it
// registers the actions and accelerators on the application, so shell.app has to be set first.
GMenu* gtkMenuOf(Shell& shell, const std::vector<MenuItem>& items) {
  GMenu* menu = g_menu_new();
  for (const MenuItem& item : items) {
    const std::string label = item.text.value_or("");
    if (item.isSubmenu) {
      GMenu* submenu = gtkMenuOf(shell, item.items);
      g_menu_append_submenu(menu, label.c_str(), G_MENU_MODEL(submenu));
      // The parent menu holds its own reference to the submenu.
      g_object_unref(submenu);
      continue;
    }
    // Actions are registered once per id: two items with the same id share one action and one
    // handler, and the action does not activate twice.
    if (g_action_map_lookup_action(G_ACTION_MAP(shell.app), item.id.c_str()) == nullptr) {
      GSimpleAction* action = g_simple_action_new(item.id.c_str(), nullptr);
      g_signal_connect(action, "activate", G_CALLBACK(onMenuAction), &shell);
      g_action_map_add_action(G_ACTION_MAP(shell.app), G_ACTION(action));
      g_object_unref(action);
    }
    // Actions of the application live in the group "app", so "kwintar-quit" is addressed as
    // "app.kwintar-quit" both by the item and by its accelerator.
    const std::string detailed = "app." + item.id;
    g_menu_append(menu, label.c_str(), detailed.c_str());
    if (!item.accelerator.empty()) {
      // GTK expects a null-terminated list, and setting it replaces the accelerators the action
      // had before.
      const char* accelerators[] = {item.accelerator.c_str(), nullptr};
      gtk_application_set_accels_for_action(shell.app, detailed.c_str(), accelerators);
    }
  }
  return menu;
}

// Emitted once, before the first activate. GTK's own startup handler runs ahead of connected ones,
// so the toolkit is initialised when the icon and the menu bar are installed.
void onStartup(GtkApplication* app, gpointer userData) {
  auto& shell = *static_cast<Shell*>(userData);
  window::installWindowIcon(std::string(shell.context.config->identifier));
  GMenu* menubar = gtkMenuOf(shell, shell.menu);
  gtk_application_set_menubar(app, G_MENU_MODEL(menubar));
  g_object_unref(menubar);
}

// --- commands ---

UriLauncher systemBrowser(Shell& shell) {
  // Carries the C++ callback through GTK's untyped user data; the completion lambda takes it back
  // and frees it.
  struct Pending {
    std::function<void(std::optional<std::string>)> done;
  };
  return [&shell](const std::string& url, std::function<void(std::optional<std::string>)> done) {
    gtk_show_uri_full(
        shell.main ? shell.main->window : nullptr, url.c_str(), GDK_CURRENT_TIME, nullptr,
        [](GObject* source, GAsyncResult* result, gpointer data) {
          // Ownership is taken first, so both return paths free the request.
          std::unique_ptr<Pending> pending(static_cast<Pending*>(data));
          GError* error = nullptr;
          if (gtk_show_uri_full_finish(GTK_WINDOW(source), result, &error)) {
            pending->done(std::nullopt);
            return;
          }
          // The message is copied before g_clear_error frees it.
          const std::string text = error != nullptr ? error->message : "unknown error";
          g_clear_error(&error);
          pending->done(text);
        },
        new Pending{std::move(done)});
  };
}

// While the page has a save pending or running, the session is asked not to log out; a log-out
// then waits and reaches the close handshake, which lets the page finish. Without a session
// manager the request is refused (0) and asked again at the next save.
void holdLogout(Shell& shell, bool saving) {
  if (saving && shell.logoutHold == 0) {
    shell.logoutHold =
        gtk_application_inhibit(shell.app, shell.main ? shell.main->window : nullptr,
                                GTK_APPLICATION_INHIBIT_LOGOUT, "Kwintar zapisuje zmiany");
  } else if (!saving && shell.logoutHold != 0) {
    gtk_application_uninhibit(shell.app, shell.logoutHold);
    shell.logoutHold = 0;
  }
}

// Builds the two command tables: the shell's own commands, and the platform ones that go with the
// permission set. The handlers registered for the main thread touch the shell without locks. They
// capture it by reference, so the tables must not be used after the shell is gone.
BridgeCommands bridgeCommands(Shell& shell) {
  const config::AppConfig& config = *shell.context.config;
  auto own = std::make_shared<commands::CommandTable>();
  // The identifier is copied into the lambda, and the data folder is worked out when a command
  // asks for it.
  storage::addDbCommands(
      *own, [identifier = std::string(config.identifier)] { return storage::dataDir(identifier); });
  own->addOnMainThread("quit_app", [&shell](commands::Request, commands::Reply reply) {
    // The answer is given before the exit is requested, so that the page's call is finished while
    // the loop still runs.
    reply(commands::Answer::null());
    shell.handshake->quitApp();
  });

  auto platform = std::make_shared<commands::CommandTable>();
  window::FileChooser chooser = shell.options.chooser;
  // The address of the field is passed, not its value: the tables are built before the window,
  // when the field is still null, and onActivate fills it later.
  if (!chooser) chooser = window::nativeFileChooser(&shell.runtime.window);
  window::addDialogCommands(*platform, std::move(chooser), shell.fileScope);
  storage::addTextFileCommands(*platform, shell.fileScope);
  UriLauncher launcher = shell.options.launcher ? shell.options.launcher : systemBrowser(shell);
  platform->addOnMainThread(
      "opener:open_url", [&config, launcher](commands::Request request, commands::Reply reply) {
        // Parsing without exceptions turns broken JSON into a discarded value. That is not an
        // object, so it gets the same error answer as a missing url.
        const nlohmann::json body =
            nlohmann::json::parse(request.body.begin(), request.body.end(), nullptr, false);
        if (!body.is_object() || !body.contains("url") || !body["url"].is_string()) {
          reply(commands::Answer::error("invalid arguments: expected {\"url\": string}"));
          return;
        }
        const std::string url = body["url"].get<std::string>();
        // The scope is tested before the launcher is called, so a refused URL does not reach the
        // browser.
        if (!commands::urlInScope(config.permissions, url)) {
          reply(commands::Answer::error("URL not allowed by the permission set: " + url));
          return;
        }
        // The launch finishes later, so the callback keeps a copy of the reply and answers the
        // page then. No error text means success and gives a null answer.
        launcher(url, [reply](std::optional<std::string> error) {
          reply(error ? commands::Answer::error("cannot open the URL: " + *error)
                      : commands::Answer::null());
        });
      });
  platform->addOnMainThread(
      "session:saving", [&shell](commands::Request request, commands::Reply reply) {
        const nlohmann::json body =
            nlohmann::json::parse(request.body.begin(), request.body.end(), nullptr, false);
        if (!body.is_object() || !body.contains("saving") || !body["saving"].is_boolean()) {
          reply(commands::Answer::error("invalid arguments: expected {\"saving\": boolean}"));
          return;
        }
        holdLogout(shell, body["saving"].get<bool>());
        reply(commands::Answer::null());
      });
  return {.shell = std::move(own),
          .platform = std::move(platform),
          .permissions = &config.permissions,
          .window = "main"};
}

// --- the window and its close ---

gboolean onCloseRequest(GtkWindow*, gpointer userData) {
  // GTK reads the result the other way round from the handshake: true from requestClose lets the
  // close go on, which is FALSE here.
  auto& shell = *static_cast<Shell*>(userData);
  // TRUE keeps the window: the page saves first and then asks for the exit itself.
  return shell.handshake->requestClose() ? FALSE : TRUE;
}

// Brings an existing window back from a minimized or hidden state; before the window is made it
// does nothing.
void presentWindow(Shell& shell) {
  if (!shell.main) return;
  GtkWindow* window = shell.main->window;
  gtk_window_unminimize(window);
  gtk_widget_set_visible(GTK_WIDGET(window), TRUE);
  gtk_window_present(window);
}

// Creates the window on the first activation; a later one just presents it. The web context comes
// first because the window is built from it, and exceptions are stopped here so that they do not
// unwind through GLib's C frames.
void onActivate(GtkApplication* app, gpointer userData) {
  auto& shell = *static_cast<Shell*>(userData);
  if (shell.main) {
    presentWindow(shell);
    return;
  }
  try {
    const config::AppConfig& config = *shell.context.config;
    shell.webContext =
        std::make_unique<ShellWebContext>(config, *shell.context.assets, bridgeCommands(shell));
    std::function<void(WebKitWebView*)> beforeLoad = shell.options.beforeLoad;
    if (shell.withoutGl) {
      // Wraps the caller's hook: the policy is set first, before the page loads, and the hook runs
      // after it. The move leaves the old function inside the wrapper, so it is not called twice.
      beforeLoad = [next = std::move(beforeLoad)](WebKitWebView* view) {
        webkit_settings_set_hardware_acceleration_policy(webkit_web_view_get_settings(view),
                                                         WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
        if (next) next(view);
      };
    }
    shell.main = window::createMainWindow(app, config, shell.webContext->get(), beforeLoad);
  } catch (const std::exception& error) {
    fatal(std::string("error while setting up window \"main\": ") + error.what());
  }
  g_signal_connect(shell.main->window, "close-request", G_CALLBACK(onCloseRequest), &shell);
  gtk_window_present(shell.main->window);
  // From here on the file chooser and the hooks see the window; onWindowReady comes last, when the
  // close handler is connected and the runtime is complete.
  shell.runtime.window = shell.main->window;
  shell.runtime.view = shell.main->view;
  if (shell.options.onWindowReady) shell.options.onWindowReady(shell.runtime);
}

// Serves the three Unix signals and query-end. The source stays installed, so a second SIGTERM
// during the save arrives too, but the handshake swallows it. runShell removes the sources by id
// later, which needs them to exist still.
gboolean onSystemQuit(gpointer userData) {
  requestExitWithoutCode(*static_cast<Shell*>(userData));
  return G_SOURCE_CONTINUE;
}

gboolean onLaunch(gint, GIOCondition, gpointer userData) {
  auto& shell = *static_cast<Shell*>(userData);
  // The other launch's arguments and folder are not acted on.
  if (shell.instance->acceptLaunch()) presentWindow(shell);
  return G_SOURCE_CONTINUE;
}

// Gives one compact JSON object, for example {"args":["a"],"cwd":"/tmp"}. The folder string is
// GLib's and is freed once the JSON has copied it.
std::string launchMessage(const std::vector<std::string>& arguments) {
  char* folder = g_get_current_dir();
  const std::string message = nlohmann::json{{"args", arguments}, {"cwd", folder}}.dump();
  g_free(folder);
  return message;
}

}  // namespace

int runShell(ShellOptions options) {
  auto shell = std::make_unique<Shell>();
  shell->options = std::move(options);
  const config::AppConfig& config = config::appConfig();

  // Single instance first: a second launch hands over and ends before anything is built.
  InstanceClaim claim = claimInstance(g_get_user_runtime_dir(), config.identifier,
                                      launchMessage(shell->options.arguments));
  if (claim.forwarded) return 0;
  shell->instance = std::move(claim.listener);
  // A missing socket does not stop the start; the data folder lock below then has to settle
  // whether another instance runs.
  if (!shell->instance) g_warning("no single-instance socket: %s", claim.error.c_str());
  // Whatever became of the socket, one process at a time works on the database.
  std::optional<storage::DataFolderLock> dataLock;
  if (const storage::DataDir data = storage::dataDir(config.identifier); !data.error) {
    dataLock.emplace(storage::DataFolderLock::take(data.folder));
    // A busy folder ends the launch with 1 whether or not the socket was claimed. A lock that
    // failed for another reason does so only when the socket is missing as well.
    if (dataLock->state() == storage::DataFolderLock::State::kBusy) {
      std::fprintf(stderr, "Kwintar already runs on %s; this launch ends\n", data.folder.c_str());
      return 1;
    }
    if (dataLock->state() == storage::DataFolderLock::State::kFailed) {
      // Without the socket nothing else tells whether another instance writes this data.
      if (!shell->instance) {
        std::fprintf(stderr, "cannot tell whether Kwintar already runs on %s: %s\n",
                     data.folder.c_str(), dataLock->error().c_str());
        return 1;
      }
      g_warning("cannot lock %s: %s", data.folder.c_str(), dataLock->error().c_str());
    }
  }

  try {
    // Collected first and printed in one go; for the default menu the stream stays empty, since
    // its first submenu holds a predefined Quit.
    std::ostringstream warnings;
    shell->menu = appMenu(defaultMenu(std::string(config.productName)), warnings);
    std::cerr << warnings.str();
  } catch (const std::exception& error) {
    fatal(std::string("error while building the Kwintar shell: ") + error.what());
  }

  const assets::AssetTable& assets =
      shell->options.assets != nullptr ? *shell->options.assets : assets::embeddedAssets();
  // The context has to be complete before the loop starts, because onStartup already reads the
  // identifier from it.
  runOnContextThread([&] { shell->context = buildContext(assets); });

  // Decided before GTK starts, while no other thread reads the environment; the web view's half
  // is set when the window is made.
  shell->withoutGl =
      drawWithoutGl(hasRenderNode(), g_getenv("GSK_RENDERER"), g_getenv("GDK_DEBUG"));
  if (shell->withoutGl) {
    // GTK 4.8 has no call that turns GL off, only this debug flag (GDK_DISABLE=gl from 4.16);
    // the renderer is named too, so that GTK does not try GL first and log the refusal.
    g_setenv("GDK_DEBUG", "gl-disable", TRUE);
    g_setenv("GSK_RENDERER", "cairo", TRUE);
  }

  const std::string identifier(config.identifier);
  // Single instance is the shell's own socket, not the session bus, which may be missing.
  GtkApplication* app = gtk_application_new(identifier.c_str(), G_APPLICATION_NON_UNIQUE);
  if (app == nullptr) fatal("error while building the Kwintar shell: no GTK application");
  shell->app = app;
  shell->exit = std::make_shared<ExitState>();
  // A second reference beside the one from gtk_application_new. The first is dropped at the end of
  // this function, this one by ExitState.
  shell->exit->app = G_APPLICATION(g_object_ref(app));
  // Comes after shell->exit, which makeHandshake copies into the exit effect.
  shell->handshake = makeHandshake(*shell);
  shell->runtime = {.app = app,
                    .window = nullptr,
                    .view = nullptr,
                    .handshake = shell->handshake.get(),
                    .fileScope = &shell->fileScope};

  const gulong startup = g_signal_connect(app, "startup", G_CALLBACK(onStartup), shell.get());
  const gulong activate = g_signal_connect(app, "activate", G_CALLBACK(onActivate), shell.get());
  // A quit from the system (terminal, service manager, log-out) is a close like any other.
  const guint signals[] = {g_unix_signal_add(SIGTERM, onSystemQuit, shell.get()),
                           g_unix_signal_add(SIGINT, onSystemQuit, shell.get()),
                           g_unix_signal_add(SIGHUP, onSystemQuit, shell.get())};
  // Set before the run, because the application registers with the session manager while it
  // starts; query-end and the log-out inhibit depend on that.
  g_object_set(app, "register-session", TRUE, nullptr);
  const gulong queryEnd =
      g_signal_connect_swapped(app, "query-end", G_CALLBACK(onSystemQuit), shell.get());
  // Before GTK lets go of the session (its own shutdown handler runs last).
  const gulong shutdown = g_signal_connect_swapped(
      app, "shutdown", G_CALLBACK(+[](Shell* shell) { holdLogout(*shell, false); }), shell.get());
  // 0 stands for no source when there is no socket, and is tested again before the removal.
  const guint launches =
      shell->instance ? g_unix_fd_add(shell->instance->fd(), G_IO_IN, onLaunch, shell.get()) : 0;

  // The shell acts on no command-line argument.
  const int status = g_application_run(G_APPLICATION(app), 0, nullptr);

  // Sources and handlers carry the raw shell pointer, so they go before the shell does. Destroying
  // the window afterwards does not raise close-request, so the handshake is not asked again.
  if (launches != 0) g_source_remove(launches);
  for (const guint source : signals) g_source_remove(source);
  g_signal_handler_disconnect(app, shutdown);
  g_signal_handler_disconnect(app, queryEnd);
  g_signal_handler_disconnect(app, activate);
  g_signal_handler_disconnect(app, startup);
  if (shell->main) {
    gtk_window_destroy(shell->main->window);
    shell->main.reset();
  }
  const int code = shell->exit->code.load();
  g_object_unref(app);
  // The web context goes after the window, whose view was created from it.
  shell->webContext.reset();
  // The close timer may still hold the handshake; it keeps its own reference.
  return status != 0 ? status : code;
}

int run(int argc, char** argv) {
  ShellOptions options;
  // Starts at 1 to leave out the program's own name.
  for (int i = 1; i < argc; ++i) options.arguments.emplace_back(argv[i]);
  return runShell(std::move(options));
}

}  // namespace kwintar::app

// The whole program under a real display, one scenario per process (each runs the GTK
// application once): the window keeps its page, a second launch brings it forward, every way of
// closing lets the page save first, and the dialogs open files only where the user chose.
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <sys/stat.h>
#include <webkit/webkit.h>

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/application.h"
#include "assets/asset_table.h"
#include "config/app_config.h"
#include "storage/data_dir.h"
#include "web_view_harness.h"

namespace kwintar::assets {
const AssetTable& fixtureAssets();
}  // namespace kwintar::assets

namespace kwintar::app {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using namespace testing_support;

constexpr std::string_view kSqliteHeader{"SQLite format 3\0", 16};

std::string fileText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

fs::path databasePath() {
  const storage::DataDir dir = storage::dataDir(config::appConfig().identifier);
  EXPECT_FALSE(dir.error);
  EXPECT_NE(dir.folder.string().find("/tests/"), std::string::npos) << dir.folder;
  return dir.folder / "kwintar.db";
}

bool pageLoaded(WebKitWebView* view) {
  return runUntil([view] { return !webkit_web_view_is_loading(view); }, std::chrono::seconds(20));
}

// Runs a command from the page and answers {status, text}.
json command(WebKitWebView* view, const std::string& name, const json& args) {
  const std::string body = "const r = await fetch('ipc://localhost/' + " + json(name).dump() +
                           ", {method: 'POST', headers: {'Content-Type': 'application/json'}, "
                           "body: JSON.stringify(" +
                           args.dump() +
                           ")}); return JSON.stringify({status: r.status, text: await r.text()});";
  const std::optional<std::string> answer = callAsync(view, body, std::chrono::seconds(10));
  return answer ? json::parse(*answer) : json();
}

// Spawns the program itself, as a second launch would; answers its exit status.
int secondLaunch(const std::vector<std::string>& arguments) {
  std::vector<const char*> argv{KWINTAR_PROGRAM};
  for (const std::string& argument : arguments) argv.push_back(argument.c_str());
  argv.push_back(nullptr);
  GPid pid = 0;
  GError* error = nullptr;
  if (!g_spawn_async(nullptr, const_cast<char**>(argv.data()), nullptr, G_SPAWN_DO_NOT_REAP_CHILD,
                     nullptr, nullptr, &pid, &error)) {
    ADD_FAILURE() << error->message;
    g_clear_error(&error);
    return -1;
  }
  // The running instance answers on its main loop, so the loop keeps running while we wait.
  int status = -1;
  bool exited = false;
  g_child_watch_add(
      pid,
      [](GPid child, int waitStatus, gpointer data) {
        auto* result = static_cast<std::pair<int*, bool*>*>(data);
        *result->first = WIFEXITED(waitStatus) ? WEXITSTATUS(waitStatus) : -1;
        *result->second = true;
        g_spawn_close_pid(child);
        delete result;
      },
      new std::pair<int*, bool*>(&status, &exited));
  EXPECT_TRUE(runUntil([&] { return exited; }, std::chrono::seconds(20)));
  return status;
}

using Clock = std::chrono::steady_clock;

// Runs a scenario on the ready window; a failed one ends the program at once instead of leaving
// it running until the test's time-out.
std::function<void(ShellRuntime&)> scenario(std::function<void(ShellRuntime&)> steps) {
  return [steps = std::move(steps)](ShellRuntime& shell) {
    steps(shell);
    if (::testing::Test::HasFailure()) shell.handshake->quitApp();
  };
}

// The file's inode, or nothing when there is no file.
std::optional<ino_t> inodeOf(const fs::path& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return std::nullopt;
  return info.st_ino;
}

TEST(App, KeepsItsPageBringsItForwardAndSavesOnClose) {
  const fs::path database = databasePath();
  fs::remove_all(database.parent_path());
  ShellOptions options;
  options.arguments = {"--stray", "plik.csv"};  // acted on by nobody
  options.assets = &assets::testPageAssets();
  Clock::time_point closed{};
  std::optional<ino_t> before;
  options.onWindowReady = scenario([&](ShellRuntime& shell) {
    WebKitWebView* view = shell.view;
    ASSERT_TRUE(waitForDatabase(view)["accounts"].is_number());

    // A foreign navigation, by the page or by a link, leaves the page where it is.
    for (const char* target :
         {"https://example.com/", "https://kwintar.localhost/", "http://localhost:5173/"}) {
      evaluate(view, "location.href = " + json(target).dump() + "; 'sent'");
      runUntil([] { return false; }, std::chrono::milliseconds(500));
      EXPECT_TRUE(std::string(webkit_web_view_get_uri(view)).starts_with("kwintar://localhost/"))
          << target << " -> " << webkit_web_view_get_uri(view);
    }
    EXPECT_EQ(evaluate(view, "String(window.open('kwintar://localhost/pomoc'))"), "null");
    EXPECT_EQ(evaluate(view, "String(window.open('https://example.com/', '_blank'))"), "null");
    runUntil([] { return false; }, std::chrono::milliseconds(300));
    EXPECT_EQ(g_list_length(gtk_application_get_windows(shell.app)), 1u);
    EXPECT_TRUE(waitForDatabase(view)["accounts"].is_number()) << "the page was reloaded";

    // A second launch ends with 0 and shows the hidden window again.
    gtk_widget_set_visible(GTK_WIDGET(shell.window), FALSE);
    EXPECT_EQ(secondLaunch({"--another", "x"}), 0);
    EXPECT_TRUE(runUntil(
        [&] {
          return gtk_widget_get_visible(GTK_WIDGET(shell.window)) &&
                 gtk_window_is_active(shell.window);
        },
        std::chrono::seconds(5)))
        << "the window was not shown and focused again";

    // A change still waiting for its debounced save, then the close button.
    ASSERT_TRUE(callAsync(view, "await window.__kwintarTest.change(); return 'changed';",
                          std::chrono::seconds(10)));
    // The page may already have saved once on its own (its request log records the start-up
    // bond-data check), so the file may exist; a save after the change replaces it (a new file
    // is renamed over it), which a new inode shows.
    before = inodeOf(database);
    closed = Clock::now();
    gtk_window_close(shell.window);
    gtk_window_close(shell.window);  // a second press is swallowed
  });
  EXPECT_EQ(runShell(std::move(options)), 0);
  const auto took = Clock::now() - closed;
  // The page answered (quit_app): the 5-second fallback did not end it.
  EXPECT_LT(took, std::chrono::milliseconds(4500));
  EXPECT_TRUE(fileText(database).starts_with(kSqliteHeader)) << "the pending change was not saved";
  EXPECT_NE(inodeOf(database), before) << "the pending change was not saved";
}

TEST(App, ExitsFiveSecondsAfterACloseThatNobodyAnswers) {
  ShellOptions options;
  // A page without the close listener.
  options.assets = &assets::fixtureAssets();
  Clock::time_point closed{};
  options.onWindowReady = scenario([&](ShellRuntime& shell) {
    ASSERT_TRUE(pageLoaded(shell.view));
    closed = Clock::now();
    // A quit from the system goes through the handshake like the close button.
    std::raise(SIGTERM);
    runUntil([] { return false; }, std::chrono::milliseconds(200));
    EXPECT_TRUE(shell.handshake->closeRequested());
    EXPECT_TRUE(gtk_widget_get_visible(GTK_WIDGET(shell.window)));
    // The close button and the menu's Quit (Ctrl+Q) during the handshake change nothing.
    gtk_window_close(shell.window);
    g_action_group_activate_action(G_ACTION_GROUP(shell.app), "kwintar-quit", nullptr);
    runUntil([] { return false; }, std::chrono::milliseconds(200));
    EXPECT_FALSE(shell.handshake->exitAllowed());
    EXPECT_TRUE(gtk_widget_get_visible(GTK_WIDGET(shell.window)));
  });
  EXPECT_EQ(runShell(std::move(options)), 0);
  const auto took = Clock::now() - closed;
  EXPECT_GE(took, std::chrono::milliseconds(4900));
  EXPECT_LT(took, std::chrono::seconds(8));
}

TEST(App, DialogsAndTheBrowserStayWithinTheirScopes) {
  const fs::path folder = fs::path(getenv("XDG_DATA_HOME")) / "files";
  fs::remove_all(folder);
  fs::create_directories(folder);
  { std::ofstream(folder / "import.csv") << "data;kwota\n2024-01-02;12,50 zł\n"; }
  { std::ofstream(folder / "tajne.txt") << "not for the page"; }

  std::vector<window::DialogRequest> dialogs;
  std::vector<std::optional<std::string>> answers = {
      (folder / "eksport.csv").string(), std::nullopt, (folder / "import.csv").string()};
  std::vector<std::string> opened;
  ShellOptions options;
  options.assets = &assets::fixtureAssets();
  // The test answers the dialogs as the user would.
  options.chooser = [&](const window::DialogRequest& request,
                        std::function<void(std::optional<std::string>)> done) {
    dialogs.push_back(request);
    std::optional<std::string> answer = answers.front();
    answers.erase(answers.begin());
    done(answer);
  };
  options.launcher = [&](const std::string& url,
                         std::function<void(std::optional<std::string>)> done) {
    opened.push_back(url);
    done(std::nullopt);
  };
  options.onWindowReady = scenario([&](ShellRuntime& shell) {
    WebKitWebView* view = shell.view;
    ASSERT_TRUE(pageLoaded(view));
    const std::string chosen = (folder / "eksport.csv").string();

    // Nothing was chosen yet: no path is open to the page.
    EXPECT_EQ(command(view, "fs:write_text_file", {{"path", chosen}, {"text", "x"}}),
              json({{"status", 400}, {"text", "path not allowed: " + chosen}}));

    const json saved = command(view, "dialog:save",
                               {{"defaultPath", "eksport.csv"},
                                {"filters", {{{"name", "CSV"}, {"extensions", {"csv"}}}}}});
    EXPECT_EQ(saved, json({{"status", 200}, {"text", json(chosen).dump()}}));
    EXPECT_EQ(command(view, "fs:write_text_file", {{"path", chosen}, {"text", "a;b\nzł;1\n"}}),
              json({{"status", 200}, {"text", "null"}}));
    EXPECT_EQ(fileText(chosen), "a;b\nzł;1\n");

    EXPECT_EQ(command(view, "dialog:open", {{"multiple", false}}),
              json({{"status", 200}, {"text", "null"}}));  // cancelled
    EXPECT_EQ(command(view, "dialog:open", json::object())["status"], 200);
    EXPECT_EQ(command(view, "fs:read_text_file", {{"path", (folder / "import.csv").string()}}),
              json({{"status", 200}, {"text", "data;kwota\n2024-01-02;12,50 zł\n"}}));
    // Only the paths the dialogs answered.
    const std::string other = (folder / "tajne.txt").string();
    EXPECT_EQ(command(view, "fs:read_text_file", {{"path", other}})["status"], 400);
    EXPECT_EQ(command(view, "fs:write_text_file", {{"path", other}, {"text", "x"}})["status"], 400);
    EXPECT_EQ(fileText(other), "not for the page");
    EXPECT_EQ(command(view, "dialog:open", {{"multiple", true}}),
              json({{"status", 400}, {"text", "only one file can be chosen"}}));
    ASSERT_EQ(dialogs.size(), 3u);
    EXPECT_TRUE(dialogs[0].save);
    EXPECT_EQ(dialogs[0].defaultPath, "eksport.csv");
    EXPECT_FALSE(dialogs[1].save);

    // The system browser gets only addresses of the scope.
    EXPECT_EQ(command(view, "opener:open_url", {{"url", "https://app.kwintar.invalid/pomoc"}}),
              json({{"status", 200}, {"text", "null"}}));
    EXPECT_EQ(command(view, "opener:open_url", {{"url", "http://app.kwintar.invalid/"}})["status"],
              400);
    EXPECT_EQ(opened, std::vector<std::string>{"https://app.kwintar.invalid/pomoc"});
    // Commands the platform does not offer, or the set does not grant, run nothing.
    for (const char* name : {"window:close", "image:from_path", "menu:append", "Quit_app"}) {
      EXPECT_EQ(command(view, name, json::object())["status"], 404) << name;
    }
    // The menu's Quit is the handshake's item, in place of the predefined one, on Ctrl+Q.
    char** accelerators = gtk_application_get_accels_for_action(shell.app, "app.kwintar-quit");
    ASSERT_NE(accelerators, nullptr);
    EXPECT_STREQ(accelerators[0], "<Control>q");
    g_strfreev(accelerators);
    GMenuModel* appMenu =
        g_menu_model_get_item_link(gtk_application_get_menubar(shell.app), 0, G_MENU_LINK_SUBMENU);
    ASSERT_NE(appMenu, nullptr);
    ASSERT_EQ(g_menu_model_get_n_items(appMenu), 2);
    GVariant* action = g_menu_model_get_item_attribute_value(appMenu, 1, G_MENU_ATTRIBUTE_ACTION,
                                                             G_VARIANT_TYPE_STRING);
    EXPECT_STREQ(g_variant_get_string(action, nullptr), "app.kwintar-quit");
    g_variant_unref(action);
    g_object_unref(appMenu);

    EXPECT_EQ(command(view, "quit_app", json::object()), json({{"status", 200}, {"text", "null"}}));
  });
  EXPECT_EQ(runShell(std::move(options)), 0);
}

// The dialog GTK shows for GtkFileChooserNative without a portal, once it is on screen.
GtkWidget* shownFileDialog() {
  GListModel* toplevels = gtk_window_get_toplevels();
  for (guint i = 0; i < g_list_model_get_n_items(toplevels); ++i) {
    auto* window = static_cast<GtkWidget*>(g_list_model_get_item(toplevels, i));
    g_object_unref(window);  // the list keeps it
    if (GTK_IS_FILE_CHOOSER_DIALOG(window) && gtk_widget_get_visible(window)) return window;
  }
  return nullptr;
}

TEST(App, NativeSaveDialogChoosesThePathTheUserTyped) {
  const fs::path folder = fs::path(getenv("XDG_DATA_HOME")) / "native";
  fs::remove_all(folder);
  fs::create_directories(folder);
  ShellOptions options;
  options.assets = &assets::fixtureAssets();
  options.onWindowReady = scenario([&](ShellRuntime& shell) {
    ASSERT_TRUE(pageLoaded(shell.view));
    // An absolute default path proposes its folder and its name.
    const std::string chosen = (folder / "kopia.json").string();
    const std::string body =
        "const r = await fetch('ipc://localhost/dialog:save', {method: 'POST', headers: "
        "{'Content-Type': 'application/json'}, body: JSON.stringify({defaultPath: " +
        json(chosen).dump() +
        ", filters: [{name: 'JSON', extensions: ['json']}]})}); return r.status + ' ' + await "
        "r.text();";
    const auto answer = startCallAsync(shell.view, body);
    GtkWidget* dialog = nullptr;
    ASSERT_TRUE(runUntil([&] { return (dialog = shownFileDialog()) != nullptr; },
                         std::chrono::seconds(10)));
    // The proposed name is the page's file name.
    char* name = gtk_file_chooser_get_current_name(GTK_FILE_CHOOSER(dialog));
    EXPECT_STREQ(name, "kopia.json");
    g_free(name);
    // The chooser answers only once it has loaded the folder.
    runUntil([] { return false; }, std::chrono::seconds(1));
    gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);
    ASSERT_TRUE(runUntil([&] { return answer->done; }, std::chrono::seconds(10)));
    EXPECT_EQ(answer->value, "200 " + json(chosen).dump());
    EXPECT_TRUE(shell.fileScope->allows(chosen));
    shell.handshake->quitApp();
  });
  EXPECT_EQ(runShell(std::move(options)), 0);
}

// The desktop's session manager, as GTK speaks to it, on the private bus of the test: it hands
// out inhibit cookies, keeps the ones in force and can announce a log-out. It answers on a thread
// of its own, since GTK waits for its answers on the main thread.
class FakeSessionManager {
 public:
  static constexpr char kClientPath[] = "/org/gnome/SessionManager/Client1";

  explicit FakeSessionManager(const std::string& busAddress) {
    thread_ = std::thread([this, busAddress] { serve(busAddress); });
    std::unique_lock lock(mutex_);
    ready_.wait(lock, [this] { return state_ != State::kStarting; });
  }
  ~FakeSessionManager() {
    if (loop_ != nullptr) g_main_loop_quit(loop_);
    thread_.join();
  }

  bool serving() {
    std::lock_guard lock(mutex_);
    return state_ == State::kServing;
  }
  bool registered() {
    std::lock_guard lock(mutex_);
    return registered_;
  }
  // The reasons of the log-out inhibits in force.
  std::vector<std::string> logoutHolds() {
    std::lock_guard lock(mutex_);
    std::vector<std::string> reasons;
    for (const Hold& hold : holds_) {
      if (hold.flags & GTK_APPLICATION_INHIBIT_LOGOUT) reasons.push_back(hold.reason);
    }
    return reasons;
  }
  // The first step of a log-out: every client is asked whether the session may end.
  void queryEndSession() {
    g_dbus_connection_emit_signal(connection_, nullptr, kClientPath,
                                  "org.gnome.SessionManager.ClientPrivate", "QueryEndSession",
                                  g_variant_new("(u)", 0u), nullptr);
  }

 private:
  enum class State { kStarting, kServing, kFailed };
  struct Hold {
    guint cookie;
    std::string reason;
    guint flags;
  };

  static constexpr char kInterfaces[] = R"(<node>
  <interface name="org.gnome.SessionManager">
    <method name="RegisterClient"><arg type="s" direction="in"/><arg type="s" direction="in"/>
      <arg type="o" direction="out"/></method>
    <method name="Inhibit"><arg type="s" direction="in"/><arg type="u" direction="in"/>
      <arg type="s" direction="in"/><arg type="u" direction="in"/><arg type="u" direction="out"/>
    </method>
    <method name="Uninhibit"><arg type="u" direction="in"/></method>
    <method name="IsInhibited"><arg type="u" direction="in"/><arg type="b" direction="out"/></method>
  </interface>
  <interface name="org.gnome.SessionManager.ClientPrivate">
    <method name="EndSessionResponse"><arg type="b" direction="in"/><arg type="s" direction="in"/>
    </method>
    <signal name="QueryEndSession"><arg type="u"/></signal>
    <signal name="EndSession"><arg type="u"/></signal>
    <signal name="CancelEndSession"/>
    <signal name="Stop"/>
  </interface>
</node>)";

  static void onCall(GDBusConnection*, const char*, const char*, const char*, const char* method,
                     GVariant* parameters, GDBusMethodInvocation* invocation, gpointer data) {
    auto& self = *static_cast<FakeSessionManager*>(data);
    std::lock_guard lock(self.mutex_);
    const std::string name(method);
    if (name == "RegisterClient") {
      self.registered_ = true;
      g_dbus_method_invocation_return_value(invocation, g_variant_new("(o)", kClientPath));
    } else if (name == "Inhibit") {
      const char* reason = nullptr;
      guint flags = 0;
      g_variant_get(parameters, "(&su&su)", nullptr, nullptr, &reason, &flags);
      self.holds_.push_back({++self.lastCookie_, reason, flags});
      g_dbus_method_invocation_return_value(invocation, g_variant_new("(u)", self.lastCookie_));
    } else if (name == "Uninhibit") {
      guint cookie = 0;
      g_variant_get(parameters, "(u)", &cookie);
      std::erase_if(self.holds_, [cookie](const Hold& hold) { return hold.cookie == cookie; });
      g_dbus_method_invocation_return_value(invocation, nullptr);
    } else if (name == "IsInhibited") {
      g_dbus_method_invocation_return_value(invocation, g_variant_new("(b)", !self.holds_.empty()));
    } else {
      g_dbus_method_invocation_return_value(invocation, nullptr);
    }
  }

  void serve(const std::string& busAddress) {
    GMainContext* context = g_main_context_new();
    g_main_context_push_thread_default(context);
    connection_ = g_dbus_connection_new_for_address_sync(
        busAddress.c_str(),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, nullptr);
    GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kInterfaces, nullptr);
    static const GDBusInterfaceVTable vtable{onCall, nullptr, nullptr, {}};
    GVariant* owned = nullptr;
    if (connection_ != nullptr && node != nullptr) {
      g_dbus_connection_register_object(connection_, "/org/gnome/SessionManager",
                                        node->interfaces[0], &vtable, this, nullptr, nullptr);
      g_dbus_connection_register_object(connection_, kClientPath, node->interfaces[1], &vtable,
                                        this, nullptr, nullptr);
      // DO_NOT_QUEUE: the name is ours at once or never.
      owned = g_dbus_connection_call_sync(
          connection_, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
          "RequestName", g_variant_new("(su)", "org.gnome.SessionManager", 4u),
          G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr);
    }
    loop_ = g_main_loop_new(context, FALSE);
    {
      std::lock_guard lock(mutex_);
      state_ = owned != nullptr ? State::kServing : State::kFailed;
    }
    ready_.notify_all();
    if (owned != nullptr) {
      g_variant_unref(owned);
      g_main_loop_run(loop_);
    }
    if (node != nullptr) g_dbus_node_info_unref(node);
    if (connection_ != nullptr) {
      g_dbus_connection_close_sync(connection_, nullptr, nullptr);
      g_object_unref(connection_);
    }
    g_main_loop_unref(loop_);
    g_main_context_pop_thread_default(context);
    g_main_context_unref(context);
  }

  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable ready_;
  State state_ = State::kStarting;
  GMainLoop* loop_ = nullptr;
  GDBusConnection* connection_ = nullptr;
  bool registered_ = false;
  guint lastCookie_ = 0;
  std::vector<Hold> holds_;
};

TEST(App, HoldsTheLogOutWhileASaveIsPendingAndSavesBeforeTheSessionEnds) {
  // A session bus of the test's own, with the session manager on it.
  const std::string display = g_getenv("DISPLAY");
  GTestDBus* bus = g_test_dbus_new(G_TEST_DBUS_NONE);
  g_test_dbus_up(bus);
  // GLib clears it so that a test never reaches the user's desktop; this one runs on Xvfb.
  g_setenv("DISPLAY", display.c_str(), TRUE);
  {
    FakeSessionManager session(g_test_dbus_get_bus_address(bus));
    ASSERT_TRUE(session.serving());
    const fs::path database = databasePath();
    fs::remove_all(database.parent_path());
    ShellOptions options;
    options.assets = &assets::testPageAssets();
    std::optional<ino_t> before;
    using Holds = std::vector<std::string>;
    options.onWindowReady = scenario([&](ShellRuntime& shell) {
      WebKitWebView* view = shell.view;
      ASSERT_TRUE(waitForDatabase(view)["accounts"].is_number());
      EXPECT_TRUE(session.registered()) << "GTK did not register with the session manager";
      // Whatever the start-up saved has landed: nothing holds the session.
      ASSERT_TRUE(
          runUntil([&] { return session.logoutHolds().empty(); }, std::chrono::seconds(10)));

      // A change waits for its debounced save: the log-out is held until the file is written.
      before = inodeOf(database);
      ASSERT_TRUE(callAsync(view, "await window.__kwintarTest.change(); return 'changed';",
                            std::chrono::seconds(10)));
      EXPECT_TRUE(
          runUntil([&] { return !session.logoutHolds().empty(); }, std::chrono::seconds(5)));
      EXPECT_EQ(session.logoutHolds(), Holds{"Kwintar zapisuje zmiany"});
      EXPECT_TRUE(runUntil([&] { return session.logoutHolds().empty(); }, std::chrono::seconds(10)))
          << "the hold outlived the save";
      EXPECT_NE(inodeOf(database), before) << "released before the change was saved";

      // A log-out while another change waits: the handshake lets the page save, then the
      // program ends.
      ASSERT_TRUE(callAsync(view, "await window.__kwintarTest.change(); return 'changed';",
                            std::chrono::seconds(10)));
      ASSERT_TRUE(
          runUntil([&] { return !session.logoutHolds().empty(); }, std::chrono::seconds(5)));
      before = inodeOf(database);
      session.queryEndSession();
    });
    EXPECT_EQ(runShell(std::move(options)), 0);
    EXPECT_NE(inodeOf(database), before) << "the change pending at log-out was not saved";
    EXPECT_TRUE(fileText(database).starts_with(kSqliteHeader));
    EXPECT_EQ(session.logoutHolds(), Holds{});
  }
  // Left up: GTK keeps its bus connection to the end of the process, which stopping the bus would
  // wait 30 s for. The process ends with this scenario, and GLib's watcher then ends the bus.
  (void)bus;
}

}  // namespace
}  // namespace kwintar::app

int main(int argc, char** argv) { return kwintar::testing_support::runTestsWithGtk(argc, argv); }

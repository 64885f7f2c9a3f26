// Cold start of the program to its first screen, on a fresh profile: the launch (a new process on
// empty data, cache and runtime folders) timed to the frame after the application header is in
// the page, against the module's own fetch and compile in the same page. Needs a display.
// Usage: kwintar_start_bench (the parent spawns itself with --child <launch time in ms>).
#include <gtk/gtk.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "app/application.h"
#include "web_view_script.h"

namespace {

namespace fs = std::filesystem;
using namespace kwintar::testing_support;

// The same observer runs in the Chromium bench: the first frame after the header exists.
constexpr char kFirstScreen[] = R"(
  new MutationObserver((_, observer) => {
    // A first start opens on the usage-terms gate, later ones on the shell.
    if (!document.querySelector('[data-testid=app-header-title], [data-testid=usage-terms-gate]')) return;
    observer.disconnect();
    requestAnimationFrame(() => requestAnimationFrame(() => {
      window.__firstScreen = Date.now();
      window.__fromNavigation = performance.now();
    }));
  }).observe(document, { subtree: true, childList: true });
)";

constexpr char kModuleFetchAndCompile[] = R"(
  const start = performance.now();
  const response = await fetch('/sql-wasm-browser.wasm');
  await WebAssembly.compile(await response.arrayBuffer());
  return performance.now() - start;
)";

double wallMs() { return static_cast<double>(g_get_real_time()) / 1000.0; }

std::optional<std::string> waitFor(const std::shared_ptr<Evaluation>& evaluation) {
  if (!runUntil([&] { return evaluation->done; }, std::chrono::seconds(30)) || evaluation->failed) {
    return std::nullopt;
  }
  return evaluation->value;
}

int child(double launchMs) {
  // GTK is started by the program itself, as in a real launch.
  kwintar::app::ShellOptions options;
  options.beforeLoad = [](WebKitWebView* view) {
    WebKitUserScript* script =
        webkit_user_script_new(kFirstScreen, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(webkit_web_view_get_user_content_manager(view), script);
    webkit_user_script_unref(script);
  };
  int status = 1;
  options.onWindowReady = [&](kwintar::app::ShellRuntime& shell) {
    const double windowReady = wallMs();
    std::optional<double> firstScreen;
    const auto deadline = Clock::now() + std::chrono::seconds(60);
    while (!firstScreen && Clock::now() < deadline) {
      const auto value = waitFor(startEvaluate(shell.view, "String(window.__firstScreen ?? '')"));
      if (value && !value->empty()) firstScreen = std::stod(*value);
      if (!firstScreen) runUntil([] { return false; }, std::chrono::milliseconds(5));
    }
    const auto fromNavigation =
        waitFor(startEvaluate(shell.view, "String(window.__fromNavigation)"));
    const auto module = waitFor(startCallAsync(shell.view, kModuleFetchAndCompile));
    if (firstScreen && module && fromNavigation) {
      const double start = *firstScreen - launchMs;
      const double navigation = std::stod(*fromNavigation);
      const double compile = std::stod(*module);
      std::printf(
          "start: shell cold start to first screen %.0f ms (window shown after %.0f ms, page "
          "from its navigation %.0f ms); module fetch and compile %.0f ms; ratio %.1f (target: "
          "within 5x), from the navigation %.1f\n",
          start, windowReady - launchMs, navigation, compile, start / compile,
          navigation / compile);
      status = 0;
    } else {
      std::printf("start: the shell's first screen did not appear\n");
    }
    std::fflush(stdout);
    shell.handshake->quitApp();
  };
  const int exit = kwintar::app::runShell(std::move(options));
  return exit != 0 ? exit : status;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--child") return child(std::atof(argv[2]));
  // A fresh profile: empty data, cache and runtime folders.
  char pattern[] = "/tmp/kwintar-start-XXXXXX";
  const char* root = mkdtemp(pattern);
  if (root == nullptr) return 1;
  for (const char* name : {"data", "cache", "config", "run"})
    fs::create_directories(fs::path(root) / name);
  setenv("XDG_DATA_HOME", (fs::path(root) / "data").c_str(), 1);
  setenv("XDG_CACHE_HOME", (fs::path(root) / "cache").c_str(), 1);
  setenv("XDG_CONFIG_HOME", (fs::path(root) / "config").c_str(), 1);
  setenv("XDG_RUNTIME_DIR", (fs::path(root) / "run").c_str(), 1);
  const std::string launch = std::to_string(wallMs());
  const std::string self = fs::read_symlink("/proc/self/exe").string();
  const std::string command = "'" + self + "' --child " + launch;
  const int status = std::system(command.c_str());
  fs::remove_all(root);
  return status == 0 ? 0 : 1;
}

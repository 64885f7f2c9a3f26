// Stress run of the core module inside WebKitGTK: the page with test hooks is loaded over and over
// (each load starts a fresh module instance that opens, migrates and seeds the stored database),
// and each load moves its database into fresh instances a few times more, with reads, writes and
// saves through the real file commands (some also in the performance worker's own instance),
// until the time is up. Prints the counts
// and every failure of the module that the page logged; exits 1 when there was one.
// Usage: kwintar_stress [MINUTES] (default 10); needs a display. JavaScriptCore's options reach
// the web process from the environment (for example JSC_useOMGJIT=0).
#include <glib.h>
#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/web_context.h"
#include "assets/asset_table.h"
#include "config/app_config.h"
#include "storage/db_commands.h"
#include "web_view_script.h"
#include "window/main_window.h"

namespace kwintar::assets {
const AssetTable& testPageAssets();
}  // namespace kwintar::assets

namespace {

namespace fs = std::filesystem;
using kwintar::testing_support::Clock;
using kwintar::testing_support::Evaluation;
using kwintar::testing_support::runUntil;
using kwintar::testing_support::startCallAsync;
using kwintar::testing_support::startEvaluate;
using nlohmann::json;

// Keeps every console line of the page in window.__stressLog, from its first script on.
constexpr char kRecorder[] = R"(
  window.__stressLog = [];
  for (const level of ['log', 'info', 'warn', 'error']) {
    const original = console[level];
    console[level] = (...args) => {
      window.__stressLog.push(args.map((a) => a instanceof Error ? a.name + ': ' + a.message +
          (a.cause ? ' (' + String(a.cause) + ')' : '') : String(a)).join(' '));
      original.apply(console, args);
    };
  }
  window.addEventListener('error', (e) => window.__stressLog.push('[uncaught] ' + e.message));
  window.addEventListener('unhandledrejection',
      (e) => window.__stressLog.push('[unhandled] ' + String(e.reason)));)";

// Lines that mean the module failed, or that the page had to work around it.
constexpr const char* kFaultMarks[] = {
    "[CORE]",        "Opening failed", "Failed to initialize", "Persistence failed",
    "Export failed", "[uncaught]",     "[unhandled]",
};

// One load's work; `round` makes its names unique. The open database moves into a fresh module
// instance again and again (load, open, migrate, as a retried open does), with writes, reads and
// a save after each move. Answers the counts as JSON.
std::string batch(int round) {
  return R"(
    const t = window.__kwintarTest;
    const round = )" +
         std::to_string(round) + R"(;
    let opens = 0;
    let commands = 0;
    let saves = 0;
    const account = await t.addAccount('Konto ' + round, 'REGULAR');
    await t.addSubPortfolio('Część ' + round);
    commands += 2;
    const day = 86400000;
    for (let i = 0; i < 6; i++) {
      await t.reopenCore();
      opens++;
      await t.addPurchase({ ticker: i % 2 ? 'AAPL' : 'ABE.WA', accountId: account,
          date: Date.UTC(2024, 0, 2) + ((round * 6 + i) % 700) * day, quantity: '1.5',
          price: '101.25', currency: i % 2 ? 'USD' : 'PLN' });
      commands++;
      for (let j = 0; j < 10; j++) {
        t.summary();
        commands++;
      }
      await t.saveSetting('S' + round + 'X' + i);
      commands++;
      saves++;
    }
    t.storedRows('transactions');
    commands++;
    if (round % 5 === 0) {
      await t.performanceData(['1M', '1Y', 'ALL'][round % 3]);
      commands++;
    }
    await t.flushSave();
    return JSON.stringify({ opens, commands, saves, status: t.saveStatus() });
  )";
}

std::vector<std::string> pageLog(WebKitWebView* view) {
  const auto evaluation = startEvaluate(view, "JSON.stringify(window.__stressLog ?? [])");
  runUntil([&] { return evaluation->done; }, std::chrono::seconds(10));
  const json lines = json::parse(evaluation->value, nullptr, false);
  std::vector<std::string> result;
  if (lines.is_array()) {
    for (const json& line : lines) result.push_back(line.get<std::string>());
  }
  return result;
}

bool isFault(const std::string& line) {
  for (const char* mark : kFaultMarks) {
    if (line.find(mark) != std::string::npos) return true;
  }
  return false;
}

// Waits until the page's database is open (its summary answers); false after `timeout`.
bool waitForOpen(WebKitWebView* view, std::chrono::seconds timeout) {
  const auto deadline = Clock::now() + timeout;
  while (Clock::now() < deadline) {
    const auto evaluation = startEvaluate(
        view,
        "(() => { if (window.__stressDone) return 'old'; try { "
        "window.__kwintarTest.summary(); return 'open'; } catch { return 'no'; } })()");
    runUntil([&] { return evaluation->done; }, std::chrono::seconds(10));
    if (evaluation->value == "open") return true;
    runUntil([] { return false; }, std::chrono::milliseconds(25));
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  const double minutes = argc > 1 ? std::atof(argv[1]) : 10.0;
  if (!(minutes > 0)) {
    std::fprintf(stderr, "usage: kwintar_stress [MINUTES]\n");
    return 2;
  }
  gchar* temporary = g_dir_make_tmp("kwintar-stress-XXXXXX", nullptr);
  if (temporary == nullptr) return 2;
  const fs::path root(temporary);
  g_free(temporary);
  const fs::path folder = root / "data";

  gtk_init();
  auto commands = std::make_shared<kwintar::commands::CommandTable>();
  kwintar::storage::addDbCommands(*commands,
                                  [folder] { return kwintar::storage::DataDir{.folder = folder}; });
  const kwintar::config::AppConfig& config = kwintar::config::appConfig();
  kwintar::app::ShellWebContext context(config, kwintar::assets::testPageAssets(), commands);
  const kwintar::window::MainWindow main =
      kwintar::window::createMainWindow(nullptr, config, context.get(), [](WebKitWebView* view) {
        WebKitUserScript* recorder =
            webkit_user_script_new(kRecorder, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                   WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
        webkit_user_content_manager_add_script(webkit_web_view_get_user_content_manager(view),
                                               recorder);
        webkit_user_script_unref(recorder);
      });
  gtk_window_present(main.window);

  const auto end = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                      std::chrono::duration<double, std::ratio<60>>(minutes));
  long opens = 0, commandsRun = 0, saves = 0, stalls = 0;
  std::vector<std::string> faults;
  for (int round = 0; Clock::now() < end; ++round) {
    if (round > 0) {
      // Marks the old page, so that its answers are not taken for the new one's.
      const auto marked = startEvaluate(main.view, "window.__stressDone = true");
      runUntil([&] { return marked->done; }, std::chrono::seconds(10));
      webkit_web_view_reload(main.view);
    }
    const bool opened = waitForOpen(main.view, std::chrono::seconds(60));
    if (opened) {
      ++opens;
      const std::shared_ptr<Evaluation> work = startCallAsync(main.view, batch(round));
      runUntil([&] { return work->done; }, std::chrono::seconds(120));
      const json counts =
          work->done && !work->failed ? json::parse(work->value, nullptr, false) : json();
      if (counts.is_object()) {
        opens += counts.value("opens", 0L);
        commandsRun += counts.value("commands", 0L);
        saves += counts.value("saves", 0L);
        if (counts.value("status", "") != "ok") ++stalls;
      } else {
        ++stalls;
        faults.push_back("round " + std::to_string(round) + ": the batch failed: " +
                         (work->done ? work->value : std::string("no answer in 120 s")));
      }
    } else {
      ++stalls;
      faults.push_back("round " + std::to_string(round) + ": the database did not open");
    }
    for (const std::string& line : pageLog(main.view)) {
      if (isFault(line)) faults.push_back("round " + std::to_string(round) + ": " + line);
    }
  }
  std::printf("opens %ld, commands %ld, saves %ld, rounds that did not end well %ld, faults %zu\n",
              opens, commandsRun, saves, stalls, faults.size());
  for (const std::string& fault : faults) std::printf("  %s\n", fault.c_str());
  gtk_window_destroy(main.window);
  std::error_code ignored;
  fs::remove_all(root, ignored);
  return faults.empty() && stalls == 0 ? 0 : 1;
}

// Timing of the command bridge from inside the real page: a db_write of a ~10 MB body to the
// durable file and the db_read that brings it back, each a whole fetch round trip, and the whole
// save (the module's export plus that write) against a durable write of the same bytes (write,
// fsync, rename), which no save can beat.
// Usage: kwintar_bridge_bench IMAGE_BYTES [EXPORT_MS]; needs a display.
#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "app/web_context.h"
#include "assets/asset_table.h"
#include "config/app_config.h"
#include "storage/db_commands.h"
#include "storage/db_files.h"
#include "web_view_script.h"
#include "window/main_window.h"

namespace {

namespace fs = std::filesystem;
using kwintar::testing_support::Clock;
using kwintar::testing_support::Evaluation;
using kwintar::testing_support::runUntil;
using kwintar::testing_support::startCallAsync;
using nlohmann::json;

constexpr int kRuns = 9;

// Times the round trips in the page; run 0 warms up. The body is made in the page, since its
// content does not change what the bridge does with it.
constexpr char kRoundTrips[] = R"(
  const body = new Uint8Array(size);
  let state = 12345;
  for (let i = 0; i < size; i++) {
    state = (Math.imul(state, 1664525) + 1013904223) >>> 0;
    body[i] = state >>> 24;
  }
  const post = async (command, data) => {
    const init = { method: 'POST' };
    if (data) {
      init.body = data;
      init.headers = { 'Content-Type': 'application/octet-stream' };
    }
    const response = await fetch('ipc://localhost/' + command, init);
    const bytes = new Uint8Array(await response.arrayBuffer());
    if (!response.ok) throw new Error(command + ': ' + new TextDecoder().decode(bytes));
    return bytes;
  };
  const writes = [];
  const reads = [];
  for (let run = 0; run <= runs; run++) {
    const start = performance.now();
    await post('db_write', body);
    const written = performance.now();
    const back = await post('db_read');
    const read = performance.now();
    if (back.length !== size || back.some((byte, i) => byte !== body[i])) {
      throw new Error('db_read did not return the written bytes');
    }
    if (run > 0) {
      writes.push(written - start);
      reads.push(read - written);
    }
  }
  const median = (times) => times.sort((a, b) => a - b)[times.length >> 1];
  return JSON.stringify({ write: median(writes), read: median(reads) });
)";

// Runs `body` as an async function in the page; its result as text, or the error's message with
// `failed` set.
Evaluation callAsync(WebKitWebView* view, const std::string& body, std::chrono::seconds timeout) {
  const std::shared_ptr<Evaluation> evaluation = startCallAsync(view, body);
  if (!runUntil([&] { return evaluation->done; }, timeout)) {
    return Evaluation{.done = false, .value = "timed out", .failed = true};
  }
  return *evaluation;
}

// The same bytes written as the command writes them, straight to a folder beside the bridge's;
// run 0 warms up. Negative when a write failed.
double medianDurableWriteMs(const fs::path& folder, std::size_t size) {
  std::vector<std::uint8_t> bytes(size);
  std::uint32_t state = 12345;
  for (auto& byte : bytes) {
    state = state * 1664525u + 1013904223u;
    byte = static_cast<std::uint8_t>(state >> 24);
  }
  std::vector<double> times;
  for (int run = 0; run <= kRuns; ++run) {
    const auto start = Clock::now();
    if (kwintar::storage::writeDb(folder, bytes)) return -1.0;
    if (run > 0)
      times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: kwintar_bridge_bench IMAGE_BYTES [EXPORT_MS]\n");
    return 2;
  }
  const std::size_t size = std::strtoull(argv[1], nullptr, 10);
  // Without the export time the whole save is not printed.
  const double exportMs = argc == 3 ? std::strtod(argv[2], nullptr) : -1.0;
  if (size == 0) {
    std::fprintf(stderr, "kwintar_bridge_bench: IMAGE_BYTES must be a positive number\n");
    return 2;
  }

  // The commands work in a fresh folder under TMPDIR, never in the user's data folder.
  std::string pattern = (fs::temp_directory_path() / "kwintar-bridge-bench-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) {
    std::perror("kwintar_bridge_bench: mkdtemp");
    return 1;
  }
  const fs::path folder = fs::path(pattern) / "data";
  auto table = std::make_shared<kwintar::commands::CommandTable>();
  kwintar::storage::addDbCommands(
      *table, [folder] { return kwintar::storage::DataDir{.folder = folder, .error = {}}; });

  gtk_init();
  const kwintar::config::AppConfig& config = kwintar::config::appConfig();
  Evaluation timed;
  {
    kwintar::app::ShellWebContext context(config, kwintar::assets::embeddedAssets(), table);
    const kwintar::window::MainWindow main =
        kwintar::window::createMainWindow(nullptr, config, context.get());
    gtk_window_present(main.window);
    // The application shell, or on a first start the usage-terms gate, renders once the page has
    // opened its (new, empty) database.
    Evaluation ready;
    const auto deadline = Clock::now() + std::chrono::seconds(30);
    while (Clock::now() < deadline) {
      ready =
          callAsync(main.view,
                    "return document.querySelector("
                    "'[data-testid=app-header-title], [data-testid=usage-terms-gate]') !== null;",
                    std::chrono::seconds(10));
      if (ready.value == "true") break;
      const auto pause = Clock::now() + std::chrono::milliseconds(100);
      runUntil([&] { return Clock::now() >= pause; }, std::chrono::seconds(1));
    }
    if (ready.value != "true") {
      std::fprintf(stderr, "kwintar_bridge_bench: the page did not open (%s)\n",
                   ready.value.c_str());
      fs::remove_all(pattern);
      return 1;
    }
    // The page saves its own new database on its own schedule, to the same file; the round
    // trips start once that file has stood still.
    kwintar::testing_support::waitUntilFileStill(folder / kwintar::storage::kDatabaseFile);
    timed = callAsync(main.view,
                      "const size = " + std::to_string(size) +
                          "; const runs = " + std::to_string(kRuns) + ";" + kRoundTrips,
                      std::chrono::seconds(300));
    gtk_window_destroy(main.window);
    const auto settle = Clock::now() + std::chrono::milliseconds(100);
    runUntil([&] { return Clock::now() >= settle; }, std::chrono::seconds(1));
  }
  const double durableMs = medianDurableWriteMs(fs::path(pattern) / "durable", size);
  fs::remove_all(pattern);
  if (timed.failed) {
    std::fprintf(stderr, "kwintar_bridge_bench: %s\n", timed.value.c_str());
    return 1;
  }
  if (durableMs < 0) {
    std::fprintf(stderr, "kwintar_bridge_bench: the durable write failed\n");
    return 1;
  }

  const json result = json::parse(timed.value);
  const double writeMs = result["write"].get<double>();
  const double readMs = result["read"].get<double>();
  std::printf("bridge: body %zu bytes, median of %d runs, timed in the page\n", size, kRuns);
  std::printf("bridge: db_write round trip to durable file: %.2f ms\n", writeMs);
  std::printf("bridge: db_read round trip: %.2f ms\n", readMs);
  if (exportMs >= 0) {
    const double saveMs = exportMs + writeMs;
    std::printf("save: export %.2f ms + db_write round trip %.2f ms = %.2f ms\n", exportMs, writeMs,
                saveMs);
    std::printf("save: durable write (write, fsync, rename) of the same bytes: %.2f ms\n",
                durableMs);
    std::printf("save: whole save / durable write ratio: %.2f (target: within 3x)\n",
                saveMs / durableMs);
  }
  return 0;
}

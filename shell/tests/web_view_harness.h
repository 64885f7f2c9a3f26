// Helpers for tests that drive a real web view: evaluating script, and the page's state as its
// test hooks and console show it.
#pragma once

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "assets/asset_table.h"
#include "web_view_script.h"

namespace kwintar::assets {
// The page built with its test hooks, from the library kwintar_test_page.
const AssetTable& testPageAssets();
}  // namespace kwintar::assets

namespace kwintar::testing_support {

inline std::optional<std::string> waitFor(const std::shared_ptr<Evaluation>& evaluation,
                                          std::chrono::milliseconds timeout) {
  if (!runUntil([&] { return evaluation->done; }, timeout)) return std::nullopt;
  if (evaluation->failed) {
    ADD_FAILURE() << "script failed: " << evaluation->value;
    return std::nullopt;
  }
  return evaluation->value;
}

// Evaluates the expression `script` in the page and returns its result as text; nothing on error
// or time-out.
inline std::optional<std::string> evaluate(WebKitWebView* view, const std::string& script) {
  return waitFor(startEvaluate(view, script), std::chrono::seconds(10));
}

// Runs `body` as an async function in the page, awaiting its promise, and returns the result as
// text; nothing on error or time-out.
inline std::optional<std::string> callAsync(WebKitWebView* view, const std::string& body,
                                            std::chrono::milliseconds timeout) {
  return waitFor(startCallAsync(view, body), timeout);
}

// Polls `script` (which yields JSON text) until `ready` accepts its result or `timeout` passes;
// returns the last result.
template <typename Ready>
nlohmann::json poll(WebKitWebView* view, const std::string& script, Ready ready,
                    std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  nlohmann::json last;
  while (Clock::now() < deadline) {
    if (const std::optional<std::string> text = evaluate(view, script)) {
      last = nlohmann::json::parse(*text, nullptr, false);
      if (!last.is_discarded() && ready(last)) return last;
    }
    runUntil([] { return false; }, std::chrono::milliseconds(200));
  }
  return last;
}

// Keeps the page's console lines in window.__testLog, from its first script on.
inline void recordConsole(WebKitWebView* view) {
  static constexpr char kRecorder[] = R"(
  window.__testLog = [];
  for (const level of ['log', 'info', 'warn', 'error']) {
    const original = console[level];
    console[level] = (...args) => {
      window.__testLog.push(args.map(String).join(' '));
      original.apply(console, args);
    };
  })";
  WebKitUserScript* recorder =
      webkit_user_script_new(kRecorder, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(webkit_web_view_get_user_content_manager(view), recorder);
  webkit_user_script_unref(recorder);
}

// The state of the page with test hooks as JSON text: its row counts, from the test hook that
// throws until the database is open, and the console lines that recordConsole kept.
constexpr char kPageState[] = R"((() => {
  let summary = null;
  try {
    summary = window.__kwintarTest?.summary() ?? null;
  } catch {}
  return JSON.stringify({
    accounts: summary?.accounts ?? null,
    assets: summary?.assets ?? null,
    log: window.__testLog ?? [],
  });
})())";

// Waits until the page with test hooks has opened its database; its last state (kPageState).
inline nlohmann::json waitForDatabase(WebKitWebView* view) {
  return poll(
      view, kPageState, [](const nlohmann::json& s) { return s["accounts"].is_number(); },
      std::chrono::seconds(30));
}

// Whether a console line in `state` (kPageState) starts with `line`.
inline bool logged(const nlohmann::json& state, std::string_view line) {
  for (const nlohmann::json& entry : state["log"]) {
    if (entry.get<std::string>().starts_with(line)) return true;
  }
  return false;
}

// The main of a test program that opens windows: gtest takes its flags first, then GTK starts.
inline int runTestsWithGtk(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  gtk_init();
  return RUN_ALL_TESTS();
}

inline std::vector<std::uint8_t> fileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace kwintar::testing_support

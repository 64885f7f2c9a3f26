// Running the main loop and script in a real web view, without gtest: shared by the tests that
// drive a web view and by the bridge bench.
#pragma once

#include <webkit/webkit.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace kwintar::testing_support {

using Clock = std::chrono::steady_clock;

inline gboolean keepTicking(gpointer) { return G_SOURCE_CONTINUE; }

// Runs the default main context until `done` returns true or `timeout` passes.
template <typename Done>
bool runUntil(Done done, std::chrono::milliseconds timeout) {
  const guint tick = g_timeout_add(20, keepTicking, nullptr);
  const auto deadline = Clock::now() + timeout;
  bool reached = done();
  while (!reached && Clock::now() < deadline) {
    g_main_context_iteration(nullptr, TRUE);
    reached = done();
  }
  g_source_remove(tick);
  return reached;
}

// The page saves its new database on its own after start, to the file a test or bench watches:
// waits, running the main loop, until that file has stood unchanged for two seconds (30 s at most).
inline void waitUntilFileStill(const std::filesystem::path& file) {
  std::optional<std::filesystem::file_time_type> last;
  auto stable = Clock::now();
  const auto deadline = Clock::now() + std::chrono::seconds(30);
  while (Clock::now() < deadline) {
    std::error_code error;
    const std::filesystem::file_time_type now = std::filesystem::last_write_time(file, error);
    const std::optional<std::filesystem::file_time_type> seen =
        error ? std::nullopt : std::optional<std::filesystem::file_time_type>(now);
    if (seen != last) {
      last = seen;
      stable = Clock::now();
    } else if (seen && Clock::now() - stable >= std::chrono::seconds(2)) {
      return;
    }
    runUntil([] { return false; }, std::chrono::milliseconds(100));
  }
}

struct Evaluation {
  bool done = false;
  std::string value;  // the result converted to a string, or the error's message
  bool failed = false;
};

using Finish = JSCValue* (*)(WebKitWebView*, GAsyncResult*, GError**);

template <Finish finish>
void onEvaluated(GObject* source, GAsyncResult* result, gpointer userData) {
  // Owned by the callback: the caller may have given up waiting.
  std::unique_ptr<std::shared_ptr<Evaluation>> holder(
      static_cast<std::shared_ptr<Evaluation>*>(userData));
  Evaluation& evaluation = **holder;
  GError* error = nullptr;
  JSCValue* value = finish(WEBKIT_WEB_VIEW(source), result, &error);
  if (value != nullptr) {
    char* text = jsc_value_to_string(value);
    evaluation.value = text;
    g_free(text);
    g_object_unref(value);
  } else {
    evaluation.failed = true;
    evaluation.value = error != nullptr ? error->message : "unknown error";
    g_clear_error(&error);
  }
  evaluation.done = true;
}

// Starts evaluating the expression `script` in the page; the evaluation is done once the main
// loop has run far enough.
inline std::shared_ptr<Evaluation> startEvaluate(WebKitWebView* view, const std::string& script) {
  auto evaluation = std::make_shared<Evaluation>();
  webkit_web_view_evaluate_javascript(view, script.c_str(), -1, nullptr, nullptr, nullptr,
                                      onEvaluated<webkit_web_view_evaluate_javascript_finish>,
                                      new std::shared_ptr<Evaluation>(evaluation));
  return evaluation;
}

// Starts running `body` as an async function in the page, whose promise it awaits; the
// evaluation is done once the main loop has run far enough.
inline std::shared_ptr<Evaluation> startCallAsync(WebKitWebView* view, const std::string& body) {
  auto evaluation = std::make_shared<Evaluation>();
  webkit_web_view_call_async_javascript_function(
      view, body.c_str(), -1, nullptr, nullptr, nullptr, nullptr,
      onEvaluated<webkit_web_view_call_async_javascript_function_finish>,
      new std::shared_ptr<Evaluation>(evaluation));
  return evaluation;
}

}  // namespace kwintar::testing_support

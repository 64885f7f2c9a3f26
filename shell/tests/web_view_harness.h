// Helpers for tests that drive a real web view: running the main loop and evaluating script.
#pragma once

#include <gtest/gtest.h>
#include <webkit/webkit.h>

#include <chrono>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace kwintar::testing_support {

using Clock = std::chrono::steady_clock;

inline gboolean keep_ticking(gpointer) { return G_SOURCE_CONTINUE; }

// Runs the default main context until `done` returns true or `timeout` passes.
template <typename Done>
bool run_until(Done done, std::chrono::milliseconds timeout) {
  const guint tick = g_timeout_add(20, keep_ticking, nullptr);
  const auto deadline = Clock::now() + timeout;
  bool reached = done();
  while (!reached && Clock::now() < deadline) {
    g_main_context_iteration(nullptr, TRUE);
    reached = done();
  }
  g_source_remove(tick);
  return reached;
}

struct Evaluation {
  bool done = false;
  std::string value;  // the result converted to a string, or the error's message
  bool failed = false;
};

using Finish = JSCValue* (*)(WebKitWebView*, GAsyncResult*, GError**);

template <Finish finish>
void on_evaluated(GObject* source, GAsyncResult* result, gpointer user_data) {
  // Owned by the callback: the caller may have given up waiting.
  std::unique_ptr<std::shared_ptr<Evaluation>> holder(
      static_cast<std::shared_ptr<Evaluation>*>(user_data));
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

inline std::optional<std::string> wait_for(const std::shared_ptr<Evaluation>& evaluation,
                                           std::chrono::milliseconds timeout) {
  if (!run_until([&] { return evaluation->done; }, timeout)) return std::nullopt;
  if (evaluation->failed) {
    ADD_FAILURE() << "script failed: " << evaluation->value;
    return std::nullopt;
  }
  return evaluation->value;
}

// Evaluates the expression `script` in the page and returns its result as text; nothing on error
// or time-out.
inline std::optional<std::string> evaluate(WebKitWebView* view, const std::string& script) {
  auto evaluation = std::make_shared<Evaluation>();
  webkit_web_view_evaluate_javascript(view, script.c_str(), -1, nullptr, nullptr, nullptr,
                                      on_evaluated<webkit_web_view_evaluate_javascript_finish>,
                                      new std::shared_ptr<Evaluation>(evaluation));
  return wait_for(evaluation, std::chrono::seconds(10));
}

// Runs `body` as an async function in the page, awaiting its promise, and returns the result as
// text; nothing on error or time-out.
inline std::optional<std::string> call_async(WebKitWebView* view, const std::string& body,
                                             std::chrono::milliseconds timeout) {
  auto evaluation = std::make_shared<Evaluation>();
  webkit_web_view_call_async_javascript_function(
      view, body.c_str(), -1, nullptr, nullptr, nullptr, nullptr,
      on_evaluated<webkit_web_view_call_async_javascript_function_finish>,
      new std::shared_ptr<Evaluation>(evaluation));
  return wait_for(evaluation, timeout);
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
    run_until([] { return false; }, std::chrono::milliseconds(200));
  }
  return last;
}

}  // namespace kwintar::testing_support

// Window "main" under a real display: the embedded page loads, its WebAssembly core runs under
// the security policy (the application shell renders only once the database is open), and the
// shell marker is set.
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include <chrono>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "app/web_context.h"
#include "assets/asset_table.h"
#include "config/app_config.h"
#include "web_view_harness.h"
#include "window/main_window.h"

namespace kwintar::window {
namespace {

using nlohmann::json;
using testing_support::evaluate;
using testing_support::poll;
using testing_support::runUntil;

// Records every policy violation of the page, from its first script on.
constexpr char kViolationRecorder[] = R"(
  window.__testViolations = [];
  document.addEventListener('securitypolicyviolation', (event) => {
    window.__testViolations.push(event.violatedDirective + ' ' + event.blockedURI);
  });
)";

constexpr char kPageState[] = R"(JSON.stringify({
  header: document.querySelector('[data-testid=app-header-title]')?.textContent ?? null,
  menu: document.querySelector('[data-testid=main-menu]') !== null,
  terms: document.querySelector('[data-testid=usage-terms-gate]') !== null,
  marker: window.__KWINTAR_SHELL__ === true,
  violations: window.__testViolations ?? null,
  url: location.href,
  body: (document.body?.innerText ?? '').slice(0, 300),
}))";

class MainWindowTest : public testing::Test {
 protected:
  // One web context for the whole process, as in the program.
  static void SetUpTestSuite() {
    context_ = new app::ShellWebContext(config::appConfig(), assets::embeddedAssets());
  }
  static void TearDownTestSuite() {
    delete context_;
    context_ = nullptr;
  }

  void SetUp() override {
    main_ = createMainWindow(nullptr, config::appConfig(), context_->get());
    // Added before the main loop runs, so it applies to the page's first document.
    WebKitUserScript* recorder =
        webkit_user_script_new(kViolationRecorder, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(webkit_web_view_get_user_content_manager(main_.view),
                                           recorder);
    webkit_user_script_unref(recorder);
    // The page's console in the test log helps when it does not come up.
    webkit_settings_set_enable_write_console_messages_to_stdout(
        webkit_web_view_get_settings(main_.view), TRUE);
    gtk_window_present(main_.window);
  }

  void TearDown() override {
    gtk_window_destroy(main_.window);
    runUntil([] { return false; }, std::chrono::milliseconds(100));
  }

  static inline app::ShellWebContext* context_ = nullptr;
  MainWindow main_{};
};

TEST_F(MainWindowTest, HasTheConfiguredTitleAndSizes) {
  EXPECT_STREQ(gtk_window_get_title(main_.window), "Kwintar");
  int width = 0, height = 0;
  gtk_window_get_default_size(main_.window, &width, &height);
  EXPECT_EQ(width, 1200);
  EXPECT_EQ(height, 800);
  gtk_widget_get_size_request(GTK_WIDGET(main_.window), &width, &height);
  EXPECT_EQ(width, 360);
  EXPECT_EQ(height, 480);
  EXPECT_TRUE(gtk_window_get_resizable(main_.window));
  EXPECT_STREQ(webkit_web_view_get_uri(main_.view), "kwintar://localhost/");
}

TEST_F(MainWindowTest, PageRunsItsCoreUnderThePolicy) {
  // The shell (header and menu) or, on a first start, the usage-terms gate exist only after the
  // core opened the database.
  const auto opened = [](const json& s) {
    return (s["header"].is_string() && s["menu"] == true) || s["terms"] == true;
  };
  const json state = poll(main_.view, kPageState, opened, std::chrono::seconds(30));
  ASSERT_TRUE(state.is_object()) << "the page never answered";
  ASSERT_TRUE(opened(state)) << "no application shell within 30 s; page state: " << state.dump();
  if (state["header"].is_string()) {
    EXPECT_TRUE(state["header"].get<std::string>().starts_with("Kwintar")) << state.dump();
  }
  EXPECT_EQ(state["marker"], true);
  EXPECT_EQ(state["violations"], json::array()) << state.dump();
  EXPECT_EQ(state["url"], "kwintar://localhost/");
}

TEST_F(MainWindowTest, PolicyRefusesInlineScriptAndEval) {
  ASSERT_TRUE(poll(
                  main_.view, kPageState, [](const json& s) { return s["marker"] == true; },
                  std::chrono::seconds(30))["marker"] == true);
  EXPECT_EQ(evaluate(main_.view, "try { eval('1'); 'ran' } catch (e) { e.name }"), "EvalError");
  ASSERT_TRUE(evaluate(main_.view, R"(
    const script = document.createElement('script');
    script.textContent = 'window.__inlineRan = true;';
    document.head.append(script);
    'added')"));
  const json state = poll(
      main_.view,
      "JSON.stringify({ran: window.__inlineRan === true, violations: window.__testViolations})",
      [](const json& s) { return s["violations"].size() >= 2; }, std::chrono::seconds(5));
  EXPECT_EQ(state["ran"], false);
  EXPECT_EQ(state["violations"], json::array({"script-src eval", "script-src-elem inline"}));
}

struct LoadFailure {
  bool failed = false;
  std::string message;
};

gboolean onLoadFailed(WebKitWebView*, WebKitLoadEvent, gchar*, GError* error, gpointer userData) {
  auto* failure = static_cast<LoadFailure*>(userData);
  failure->failed = true;
  failure->message = error->message;
  return TRUE;  // no error page
}

TEST(AssetScheme, AnswersWithAnErrorWhenNothingCanBeServed) {
  const assets::AssetTable empty{};
  app::ShellWebContext context(config::appConfig(), empty);
  auto* view = WEBKIT_WEB_VIEW(
      g_object_ref_sink(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context.get(), nullptr)));
  LoadFailure failure;
  const gulong handler = g_signal_connect(view, "load-failed", G_CALLBACK(onLoadFailed), &failure);
  webkit_web_view_load_uri(view, "kwintar://localhost/portfolio");
  // A context of its own starts its own web and network processes first, which on a machine
  // busy with parallel builds took over ten seconds; the wait ends as soon as the load fails.
  EXPECT_TRUE(runUntil([&] { return failure.failed; }, std::chrono::seconds(60)));
  EXPECT_EQ(failure.message, "no page to serve for /portfolio");
  g_signal_handler_disconnect(view, handler);
  g_object_unref(view);
}

TEST(MarkerScript, KeepsTheMarkerNameAString) {
  struct Case {
    std::string marker, firstLine;
  };
  const Case cases[] = {
      {"__KWINTAR_SHELL__", R"(window["__KWINTAR_SHELL__"] = true;)"},
      {"x\"];alert(1);//", R"(window["x\"];alert(1);//"] = true;)"},
      {"</script>\n", R"(window["</script>\n"] = true;)"},
  };
  for (const Case& c : cases) {
    const std::string script = markerScript(c.marker);
    EXPECT_EQ(script.substr(0, script.find('\n')), c.firstLine);
    // The event dispatcher follows the marker.
    EXPECT_NE(script.find("\"__KWINTAR_EVENTS__\""), std::string::npos);
  }
}

TEST(EventScript, KeepsTheEventNameAString) {
  EXPECT_EQ(eventScript("kwintar://close-requested"),
            R"(window.__KWINTAR_EVENTS__?.dispatch("kwintar://close-requested", null) ?? false)");
  EXPECT_EQ(eventScript("x\", null); alert(1); //"),
            R"(window.__KWINTAR_EVENTS__?.dispatch("x\", null); alert(1); //", null) ?? false)");
}

}  // namespace
}  // namespace kwintar::window

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  gtk_init();
  return RUN_ALL_TESTS();
}

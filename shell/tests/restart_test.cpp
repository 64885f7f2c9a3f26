// The real page saves through the command bridge and finds its database again after the shell
// is restarted: each test runs in its own process on the same data folder, the second after the
// first.
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>

#include "app/web_context.h"
#include "assets/asset_table.h"
#include "config/app_config.h"
#include "storage/data_dir.h"
#include "web_view_harness.h"
#include "window/main_window.h"

namespace kwintar::assets {
const AssetTable& test_page_assets();
}

namespace kwintar::app {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testing_support::call_async;
using testing_support::poll;
using testing_support::run_until;

constexpr std::string_view kSqliteHeader{"SQLite format 3\0", 16};

// Keeps the page's console lines, from its first script on.
constexpr char kConsoleRecorder[] = R"(
  window.__testLog = [];
  for (const level of ['log', 'info', 'warn', 'error']) {
    const original = console[level];
    console[level] = (...args) => {
      window.__testLog.push(args.map(String).join(' '));
      original.apply(console, args);
    };
  })";

// The row counts come from the test hook; it throws until the database is open.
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

std::string file_text(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool logged(const json& state, std::string_view line) {
  for (const json& entry : state["log"]) {
    if (entry.get<std::string>().starts_with(line)) return true;
  }
  return false;
}

class Restart : public testing::Test {
 protected:
  void SetUp() override {
    const storage::DataDir dir = storage::data_dir(config::app_config().identifier);
    ASSERT_FALSE(dir.error);
    ASSERT_NE(dir.folder.string().find("/tests/"), std::string::npos) << dir.folder;
    database_ = dir.folder / "kwintar.db";
  }

  // Opens window "main" on the page with test hooks and waits until its database is open.
  json open_page() {
    context_ = std::make_unique<ShellWebContext>(config::app_config(), assets::test_page_assets());
    main_ = window::create_main_window(nullptr, config::app_config(), context_->get());
    WebKitUserScript* recorder =
        webkit_user_script_new(kConsoleRecorder, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(webkit_web_view_get_user_content_manager(main_.view),
                                           recorder);
    webkit_user_script_unref(recorder);
    gtk_window_present(main_.window);
    return poll(
        main_.view, kPageState, [](const json& s) { return s["accounts"].is_number(); },
        std::chrono::seconds(30));
  }

  void TearDown() override {
    if (main_.window != nullptr) gtk_window_destroy(main_.window);
    run_until([] { return false; }, std::chrono::milliseconds(100));
    context_.reset();
  }

  fs::path database_;
  std::unique_ptr<ShellWebContext> context_;
  window::MainWindow main_{};
};

TEST_F(Restart, FirstRunSavesThroughTheBridge) {
  fs::remove_all(database_.parent_path());
  const json opened = open_page();
  ASSERT_TRUE(opened["accounts"].is_number()) << opened.dump();
  // A fresh start seeds the instruments and the default account inside WebKitGTK's WebAssembly.
  EXPECT_EQ(opened["assets"], 31) << opened.dump();
  EXPECT_EQ(opened["accounts"], 1) << opened.dump();
  EXPECT_TRUE(logged(opened, "[DB] No database file yet, starting fresh")) << opened.dump();
  EXPECT_FALSE(fs::exists(database_)) << "opening alone saves nothing";

  ASSERT_TRUE(call_async(main_.view, "await window.__kwintarTest.change(); return 'changed';",
                         std::chrono::seconds(10)));
  const json saved = poll(
      main_.view, kPageState,
      [](const json& s) { return logged(s, "[DB] Database saved to the app data folder"); },
      std::chrono::seconds(20));
  ASSERT_TRUE(logged(saved, "[DB] Database saved to the app data folder")) << saved.dump();
  const std::string image = file_text(database_);
  EXPECT_TRUE(image.starts_with(kSqliteHeader)) << image.size() << " bytes";
  // What the page showed is what the second run must show again.
  std::ofstream(database_.parent_path() / "first-run.json") << saved.dump();
}

TEST_F(Restart, SecondRunOpensTheSavedDatabase) {
  const json first = json::parse(file_text(database_.parent_path() / "first-run.json"));
  const std::string image = file_text(database_);
  ASSERT_TRUE(image.starts_with(kSqliteHeader)) << "the first run left no database";

  const json opened = open_page();
  ASSERT_TRUE(opened["accounts"].is_number()) << opened.dump();
  EXPECT_TRUE(logged(opened, "[DB] Database loaded from the app data folder")) << opened.dump();
  EXPECT_FALSE(logged(opened, "[DB] No database file yet")) << opened.dump();
  EXPECT_EQ(opened["accounts"], first["accounts"]);
  EXPECT_EQ(opened["assets"], first["assets"]);
  EXPECT_EQ(file_text(database_), image) << "opening must not rewrite the file";
}

}  // namespace
}  // namespace kwintar::app

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  gtk_init();
  return RUN_ALL_TESTS();
}

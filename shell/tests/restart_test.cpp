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

class Restart : public testing::Test {
 protected:
  void SetUp() override {
    const storage::DataDir dir = storage::dataDir(config::appConfig().identifier);
    ASSERT_FALSE(dir.error);
    ASSERT_NE(dir.folder.string().find("/tests/"), std::string::npos) << dir.folder;
    database_ = dir.folder / "kwintar.db";
  }

  // Opens window "main" on the page with test hooks and waits until its database is open.
  json openPage() {
    context_ = std::make_unique<ShellWebContext>(config::appConfig(), assets::testPageAssets());
    main_ = window::createMainWindow(nullptr, config::appConfig(), context_->get());
    recordConsole(main_.view);
    gtk_window_present(main_.window);
    return waitForDatabase(main_.view);
  }

  void TearDown() override {
    if (main_.window != nullptr) gtk_window_destroy(main_.window);
    runUntil([] { return false; }, std::chrono::milliseconds(100));
    context_.reset();
  }

  fs::path database_;
  std::unique_ptr<ShellWebContext> context_;
  window::MainWindow main_{};
};

TEST_F(Restart, FirstRunSavesThroughTheBridge) {
  fs::remove_all(database_.parent_path());
  const json opened = openPage();
  ASSERT_TRUE(opened["accounts"].is_number()) << opened.dump();
  // A fresh start seeds the instruments and the default account inside WebKitGTK's WebAssembly.
  EXPECT_EQ(opened["assets"], 31) << opened.dump();
  EXPECT_EQ(opened["accounts"], 1) << opened.dump();
  EXPECT_TRUE(logged(opened, "[DB] No database file yet, starting fresh")) << opened.dump();
  EXPECT_FALSE(fs::exists(database_)) << "opening alone saves nothing";

  ASSERT_TRUE(callAsync(main_.view, "await window.__kwintarTest.change(); return 'changed';",
                        std::chrono::seconds(10)));
  const json saved = poll(
      main_.view, kPageState,
      [](const json& s) { return logged(s, "[DB] Database saved to the app data folder"); },
      std::chrono::seconds(20));
  ASSERT_TRUE(logged(saved, "[DB] Database saved to the app data folder")) << saved.dump();
  const std::string image = fileText(database_);
  EXPECT_TRUE(image.starts_with(kSqliteHeader)) << image.size() << " bytes";
  // What the page showed is what the second run must show again.
  std::ofstream(database_.parent_path() / "first-run.json") << saved.dump();
}

TEST_F(Restart, SecondRunOpensTheSavedDatabase) {
  const json first = json::parse(fileText(database_.parent_path() / "first-run.json"));
  const std::string image = fileText(database_);
  ASSERT_TRUE(image.starts_with(kSqliteHeader)) << "the first run left no database";

  const json opened = openPage();
  ASSERT_TRUE(opened["accounts"].is_number()) << opened.dump();
  EXPECT_TRUE(logged(opened, "[DB] Database loaded from the app data folder")) << opened.dump();
  EXPECT_FALSE(logged(opened, "[DB] No database file yet")) << opened.dump();
  EXPECT_EQ(opened["accounts"], first["accounts"]);
  EXPECT_EQ(opened["assets"], first["assets"]);
  EXPECT_EQ(fileText(database_), image) << "opening must not rewrite the file";
}

}  // namespace
}  // namespace kwintar::app

int main(int argc, char** argv) { return kwintar::testing_support::runTestsWithGtk(argc, argv); }

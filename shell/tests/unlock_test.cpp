// The unlock path inside the shell: protection turned on through the command bridge, then a new
// window finds the sealed file, shows the unlock screen, refuses a wrong password and opens with
// the right one, all with WebKitGTK's Web Crypto on the secure custom scheme.
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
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

// Drives the real page through one full cycle: open a new database, seal it with a password,
// reopen the window, fail to unlock, then unlock. The fixture owns the web context and the window,
// and rebuilds both for each opening, so the second page has only the file on disk to start from.
// Steps in the page finish later than the calls that start them, so each one is followed by
// polling the page's state. The sealed bytes are kept from the first half and compared again at
// the end.
constexpr std::string_view kEnvelopeMagic{"KWINTAR\0", 8};
constexpr char kPassword[] = "hasło główne w powłoce";

std::string fileText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Types into a React-controlled field and presses a button, as a person would.
std::string submitPassword(const std::string& password) {
  // React keeps track of values set through the element's own property, so the prototype's setter
  // is called for the input event to count as a change. The password goes in as JSON, which quotes
  // it as a script string. The click waits 50 ms so that React can take in the new value first.
  return R"((() => {
    const input = document.querySelector('[data-testid="unlock-password-input"]');
    const setter = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set;
    setter.call(input, )" +
         json(password).dump() + R"();
    input.dispatchEvent(new Event('input', { bubbles: true }));
    setTimeout(() => document.querySelector('[data-testid="unlock-submit-btn"]').click(), 50);
    return 'typed';
  })())";
}

// Missing elements are turned into null because JSON.stringify drops undefined members, and the
// tests read every key.
constexpr char kUnlockState[] = R"((() => JSON.stringify({
  screen: document.querySelector('[data-testid="unlock-screen"]') !== null,
  error: document.querySelector('[data-testid="unlock-error"]')?.textContent ?? null,
  field: document.querySelector('[data-testid="unlock-password-input"]')?.value ?? null,
  // The opened database shows the shell, or on a first start the usage-terms gate.
  app: document.querySelector('[data-testid="app-header-title"]') !== null ||
    document.querySelector('[data-testid="usage-terms-gate"]') !== null,
}))())";

class Unlock : public testing::Test {
 protected:
  void SetUp() override {
    const storage::DataDir dir = storage::dataDir(config::appConfig().identifier);
    ASSERT_FALSE(dir.error);
    // Guards the removal below: unless the data folder lies under a tests directory, the assertion
    // leaves SetUp before anything is deleted.
    ASSERT_NE(dir.folder.string().find("/tests/"), std::string::npos) << dir.folder;
    database_ = dir.folder / "kwintar.db";
    fs::remove_all(database_.parent_path());
  }

  // The old window and context go first, so that no earlier page is still running on the same
  // database file.
  void openWindow() {
    closeWindow();
    context_ = std::make_unique<ShellWebContext>(config::appConfig(), assets::testPageAssets());
    main_ = window::createMainWindow(nullptr, config::appConfig(), context_->get());
    // Must come before the main loop runs, or the page's first script could log before the
    // recorder is in place.
    recordConsole(main_.view);
    gtk_window_present(main_.window);
  }

  // The window goes before the context its view uses, and the loop runs for 100 ms in between so
  // that WebKit can finish closing. Clearing main_ makes a repeated call harmless, as when
  // TearDown follows a SetUp that failed.
  void closeWindow() {
    if (main_.window != nullptr) gtk_window_destroy(main_.window);
    main_ = {};
    runUntil([] { return false; }, std::chrono::milliseconds(100));
    context_.reset();
  }

  void TearDown() override { closeWindow(); }

  // On a time-out this returns the last state seen, not an error, so the caller has to check the
  // value again.
  json waitUnlock(const std::function<bool(const json&)>& ready) {
    return poll(main_.view, kUnlockState, ready, std::chrono::seconds(30));
  }

  fs::path database_;
  std::unique_ptr<ShellWebContext> context_;
  window::MainWindow main_{};
};

TEST_F(Unlock, SealedFileOpensOnlyWithThePassword) {
  openWindow();
  // The row count is a number only once the database is open, and protection can be turned on only
  // after that.
  ASSERT_TRUE(waitForDatabase(main_.view)["accounts"].is_number());
  ASSERT_TRUE(callAsync(main_.view,
                        std::string("await window.__kwintarTest.enableProtection(") +
                            json(kPassword).dump() + "); return 'on';",
                        std::chrono::seconds(60)));
  const std::string sealed = fileText(database_);
  // The marker is eight bytes long, with its closing zero, so a plain SQLite file cannot pass.
  ASSERT_TRUE(sealed.starts_with(kEnvelopeMagic)) << sealed.size() << " bytes";

  openWindow();
  const json locked = waitUnlock([](const json& s) { return s["screen"] == true; });
  ASSERT_EQ(locked["screen"], true) << locked.dump();
  EXPECT_EQ(locked["app"], false);

  // The script returns as soon as the text is typed, before the click; the poll that follows waits
  // for the outcome.
  ASSERT_TRUE(evaluate(main_.view, submitPassword("to nie jest to hasło")));
  const json refused = waitUnlock([](const json& s) { return s["error"].is_string(); });
  EXPECT_EQ(refused["error"], "Nieprawidłowe hasło") << refused.dump();
  // A refused password must not stay in the field.
  EXPECT_EQ(refused["field"], "");

  ASSERT_TRUE(evaluate(main_.view, submitPassword(kPassword)));
  const json opened = waitUnlock([](const json& s) { return s["app"] == true; });
  EXPECT_EQ(opened["app"], true) << opened.dump();
  // The one account is read back from the sealed file, so the unlocked content is really there and
  // not just the screen.
  EXPECT_EQ(waitForDatabase(main_.view)["accounts"], 1);
  EXPECT_EQ(fileText(database_), sealed) << "unlocking must not rewrite the file";
}

}  // namespace
}  // namespace kwintar::app

int main(int argc, char** argv) { return kwintar::testing_support::runTestsWithGtk(argc, argv); }

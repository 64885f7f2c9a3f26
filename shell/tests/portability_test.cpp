// Transactions in and out of the desktop program through its file dialogs, answered by the test
// as the user would: a CSV picked in the open dialog is imported through the data screen, and
// the export written where the save dialog pointed holds the same bytes.
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "app/application.h"
#include "web_view_harness.h"

namespace kwintar::app {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using namespace testing_support;

// In the export's own form, so that importing and exporting again gives the same bytes.
constexpr char kCsv[] =
    "\xEF\xBB\xBF"
    "Data;Ticker;Nazwa;Kategoria;Typ;Ilość;Cena;Waluta;Kurs_NBP;Prowizja;Subportfel;Wartość_PLN\n"
    "2025-03-03;KWTEST;Kwintar Test SA;Akcje;KUPNO;10,0000;123,45;PLN;1,0000;5,00;;1234,50\n"
    "2025-03-05;KWTEST;Kwintar Test SA;Akcje;SPRZEDAŻ;2,5000;0,0042;PLN;1,0000;0,00;;0,01";

std::string fileText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string click(const std::string& testId) {
  return "(() => { const b = document.querySelector('[data-testid=\"" + testId +
         "\"]'); if (!b) return 'missing'; b.click(); return 'clicked'; })()";
}

constexpr char kScreen[] = R"((() => JSON.stringify({
  panel: document.querySelector('[data-testid="data-import-panel"]') !== null,
  preview: document.querySelector('[data-testid="import-summary-rows"]')?.textContent ?? null,
  note: document.querySelector('[data-testid="import-notification"]')?.textContent ?? null,
}))())";

TEST(Portability, ImportAndExportGoThroughTheNativeDialogs) {
  const fs::path folder = fs::path(getenv("XDG_DATA_HOME")) / "files";
  fs::remove_all(folder);
  fs::create_directories(folder);
  { std::ofstream(folder / "portfel.csv", std::ios::binary) << kCsv; }
  const fs::path exported = folder / "eksport.csv";

  std::vector<window::DialogRequest> dialogs;
  ShellOptions options;
  options.assets = &assets::testPageAssets();
  options.chooser = [&](const window::DialogRequest& request,
                        std::function<void(std::optional<std::string>)> done) {
    dialogs.push_back(request);
    done(request.save ? exported.string() : (folder / "portfel.csv").string());
  };
  options.onWindowReady = [&](ShellRuntime& shell) {
    WebKitWebView* view = shell.view;
    const auto finish = [&] { shell.handshake->quitApp(); };
    if (!waitForDatabase(view)["accounts"].is_number()) {
      ADD_FAILURE() << "the database did not open";
      return finish();
    }
    // A first start shows the usage-terms gate; the test build posts its signal to a test host.
    const json opened = poll(
        view,
        "JSON.stringify({terms: document.querySelector('[data-testid=usage-terms-gate]') !== null,"
        " app: document.querySelector('[data-testid=main-menu]') !== null})",
        [](const json& s) { return s["terms"] == true || s["app"] == true; },
        std::chrono::seconds(20));
    if (opened["terms"] == true) {
      EXPECT_EQ(evaluate(view, click("usage-terms-accept")), "clicked");
      poll(
          view, "JSON.stringify({app: document.querySelector('[data-testid=main-menu]') !== null})",
          [](const json& s) { return s["app"] == true; }, std::chrono::seconds(20));
    }
    // The router follows a history entry pushed as a link click would.
    evaluate(view,
             "history.pushState({}, '', '/settings/dane'); "
             "dispatchEvent(new PopStateEvent('popstate')); 'moved'");
    json screen = poll(
        view, kScreen, [](const json& s) { return s["panel"] == true; }, std::chrono::seconds(20));
    if (screen["panel"] != true) {
      ADD_FAILURE() << "no import panel: " << screen.dump();
      return finish();
    }

    EXPECT_EQ(evaluate(view, click("import-pick-file-btn")), "clicked");
    screen = poll(
        view, kScreen, [](const json& s) { return s["preview"].is_string(); },
        std::chrono::seconds(20));
    EXPECT_EQ(screen["preview"], "2") << screen.dump();
    EXPECT_EQ(evaluate(view, click("import-append-btn")), "clicked");
    screen = poll(
        view, kScreen, [](const json& s) { return s["note"].is_string(); },
        std::chrono::seconds(20));
    EXPECT_EQ(screen["note"], "Zaimportowano pomyślnie 2 pozycji.") << screen.dump();

    EXPECT_EQ(evaluate(view, click("export-csv-btn")), "clicked");
    runUntil([&] { return fs::exists(exported) && fileText(exported).size() >= sizeof(kCsv) - 1; },
             std::chrono::seconds(20));
    EXPECT_EQ(fileText(exported), kCsv);

    ASSERT_EQ(dialogs.size(), 2u);
    EXPECT_FALSE(dialogs[0].save);
    EXPECT_TRUE(dialogs[1].save);
    EXPECT_TRUE(dialogs[1].defaultPath.starts_with("kwintar-eksport-")) << dialogs[1].defaultPath;
    finish();
  };
  EXPECT_EQ(runShell(std::move(options)), 0);
}

}  // namespace
}  // namespace kwintar::app

int main(int argc, char** argv) { return kwintar::testing_support::runTestsWithGtk(argc, argv); }

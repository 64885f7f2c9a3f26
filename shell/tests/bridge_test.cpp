// The command bridge under a real display: the page's fetches to ipc://localhost reach the
// database file commands, large images cross byte for byte, and foreign pages run nothing.
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "app/web_context.h"
#include "assets/asset_table.h"
#include "config/app_config.h"
#include "storage/data_dir.h"
#include "storage/db_files.h"
#include "web_view_harness.h"
#include "window/main_window.h"

namespace kwintar::assets {
// Runs scripts inside a real web view and compares what their ipc fetches return with fixed
// answers and with the bytes on disk. One web context serves the whole suite, while each test gets
// a new main window and a data folder cleared before that window opens. Requests go from the test
// as JSON into a script, through the page's fetch to the command, and back as a JSON string that
// the test parses. The foreign page test replaces the window with a bare view on the same context,
// so that only the page's origin differs.
const AssetTable& fixtureAssets();
}  // namespace kwintar::assets

namespace kwintar::app {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using namespace testing_support;

// Sends each request of `requests` in turn and collects {status, type, text or bytes}.
constexpr char kSendAll[] = R"(
  const answers = [];
  for (const r of requests) {
    const init = { method: r.method ?? 'POST' };
    if (r.body !== undefined) init.body = r.raw ? new Uint8Array(r.body) : r.body;
    if (r.type) init.headers = { 'Content-Type': r.type };
    const response = await fetch('ipc://localhost/' + r.command, init);
    const type = response.headers.get('Content-Type');
    const answer = { status: response.status, type };
    if (type === 'application/octet-stream') {
      answer.bytes = Array.from(new Uint8Array(await response.arrayBuffer()));
    } else {
      answer.text = await response.text();
    }
    answers.push(answer);
  }
  return JSON.stringify(answers);
)";

class BridgeTest : public testing::Test {
 protected:
  // A page of the asset origin, under its policy, that never writes on its own: the application
  // page saves its database whenever its timers say so, and would race the files these tests
  // write and read.
  static void SetUpTestSuite() {
    // Owned by the suite through a static member: it is made before the first test and deleted
    // after the last one, when each test's TearDown has already destroyed its window.
    context_ = new ShellWebContext(config::appConfig(), assets::fixtureAssets());
  }
  static void TearDownTestSuite() {
    delete context_;
    context_ = nullptr;
  }

  void SetUp() override {
    const storage::DataDir dir = storage::dataDir(config::appConfig().identifier);
    ASSERT_FALSE(dir.error);
    // The test's environment points the user data folder into the build tree.
    ASSERT_NE(dir.folder.string().find("/tests/"), std::string::npos) << dir.folder;
    // Assigned only after both checks. TearDown runs even when SetUp fails, and with folder_ still
    // empty its remove_all deletes nothing, so a wrong environment cannot cost a real user data
    // folder.
    folder_ = dir.folder;
    // Cleared before the window exists, so that the page cannot start on a database left by an
    // earlier run.
    fs::remove_all(folder_);

    main_ = window::createMainWindow(nullptr, config::appConfig(), context_->get());
    gtk_window_present(main_.window);
    // The origin is tested along with readyState because the blank document of a new view can be
    // complete as well, and fetches sent from there would come from another origin.
    const json state = poll(
        main_.view,
        "JSON.stringify({ready: location.origin === 'kwintar://localhost' &&"
        " document.readyState === 'complete'})",
        [](const json& s) { return s["ready"] == true; }, std::chrono::seconds(30));
    ASSERT_EQ(state["ready"], true) << "the page did not load";
  }

  void TearDown() override {
    // The window goes first, so that no page is left that could write into the folder while it is
    // deleted.
    closeMainWindow();
    fs::remove_all(folder_);
  }

  // May be called twice in one test: the pointer is cleared after the destroy, so the call from
  // TearDown returns at once when the test body has already closed the window.
  void closeMainWindow() {
    if (!main_.window) return;
    gtk_window_destroy(main_.window);
    main_.window = nullptr;
    // The condition is never true, so this turns the main loop for the full 100 ms and lets work
    // left over from the destroyed window finish.
    runUntil([] { return false; }, std::chrono::milliseconds(100));
  }

  // The page saves its new database on its own after start (the usage state, its request log);
  // a test that watches the file waits until that file has stood still.
  void waitForPageSaves() { kwintar::testing_support::waitUntilFileStill(folder_ / "kwintar.db"); }

  // The requests are pasted into the script as a literal, which works because JSON text is a valid
  // JavaScript expression. The script sends them one after another, so a later request sees the
  // effects of the earlier ones.
  json sendAll(const json& requests) {
    const std::optional<std::string> text =
        callAsync(main_.view, "const requests = " + requests.dump() + ";" + kSendAll,
                  std::chrono::seconds(20));
    // A null value has size 0, so a caller that compares sizes fails there with a clear message
    // instead of a parse error.
    if (!text) return json();
    return json::parse(*text);
  }

  static inline ShellWebContext* context_ = nullptr;
  window::MainWindow main_{};
  fs::path folder_;
};

TEST_F(BridgeTest, AnswersEachCommandAsTheContractSays) {
  // The order carries meaning. After the second write come seven requests that must be refused,
  // and the read after them still returns 83, 81, 0, 7, which shows that none of them touched the
  // file. In a JSON body each number is one byte, so 255 passes and 256 does not. An empty image
  // is refused in both forms, as the text [] and as a raw body of no bytes.
  const json requests = json::parse(R"([
    {"command": "db_write", "body": "[1,2,255]", "type": "application/json"},
    {"command": "db_read"},
    {"command": "db_write", "body": [83, 81, 0, 7], "raw": true, "type": "application/octet-stream"},
    {"command": "db_read"},
    {"command": "db_write", "body": "[1,256]", "type": "application/json"},
    {"command": "db_write", "body": "{\"a\":1}", "type": "application/json"},
    {"command": "db_write", "body": "[]", "type": "application/json"},
    {"command": "db_write", "body": [], "raw": true},
    {"command": "DB_READ"},
    {"command": "quit_app"},
    {"command": "db_read", "method": "GET"},
    {"command": "db_read"},
    {"command": "db_remove"},
    {"command": "db_remove"},
    {"command": "db_read"}
  ])");
  // Success without data is the JSON text null; image data has the type application/octet-stream,
  // which makes the script fill bytes instead of text. Removing a missing file succeeds too, and
  // reading it then gives zero bytes with status 200.
  const json expected = json::parse(R"([
    {"status": 200, "type": "application/json", "text": "null"},
    {"status": 200, "type": "application/octet-stream", "bytes": [1, 2, 255]},
    {"status": 200, "type": "application/json", "text": "null"},
    {"status": 200, "type": "application/octet-stream", "bytes": [83, 81, 0, 7]},
    {"status": 400, "type": "text/plain; charset=utf-8", "text": "db_write expects the database bytes"},
    {"status": 400, "type": "text/plain; charset=utf-8", "text": "db_write expects the database bytes"},
    {"status": 400, "type": "text/plain; charset=utf-8", "text": "db_write refuses an empty database"},
    {"status": 400, "type": "text/plain; charset=utf-8", "text": "db_write refuses an empty database"},
    {"status": 404, "type": "text/plain; charset=utf-8", "text": "command not found: DB_READ"},
    {"status": 404, "type": "text/plain; charset=utf-8", "text": "command not found: quit_app"},
    {"status": 405, "type": "text/plain; charset=utf-8", "text": "command bridge accepts POST only"},
    {"status": 200, "type": "application/octet-stream", "bytes": [83, 81, 0, 7]},
    {"status": 200, "type": "application/json", "text": "null"},
    {"status": 200, "type": "application/json", "text": "null"},
    {"status": 200, "type": "application/octet-stream", "bytes": []}
  ])");
  const json answers = sendAll(requests);
  // Fatal, because indexing a const JSON array past its end in the loop below is undefined
  // behaviour.
  ASSERT_EQ(answers.size(), expected.size()) << answers.dump();
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(answers[i], expected[i]) << "request " << i << ": " << requests[i].dump();
  }
}

TEST_F(BridgeTest, PassesFileErrorsToThePageUnchanged) {
  // A file that exists but is empty must be an error, unlike a missing one, which reads as zero
  // bytes.
  fs::create_directories(folder_);
  std::ofstream(folder_ / "kwintar.db").close();  // zero bytes
  json answers = sendAll(json::parse(R"([{"command": "db_read"}])"));
  EXPECT_EQ(answers[0]["status"], 400);
  EXPECT_EQ(answers[0]["text"], "cannot read kwintar.db: kwintar.db is empty");

  fs::remove_all(folder_);
  // With a regular file at the folder's path, nothing can be created beneath it, and Linux reports
  // that as error 20. The temporary stream closes at the end of this statement, so the file is in
  // place before the request is sent.
  std::ofstream(folder_) << "a file where the data folder belongs";
  answers = sendAll(json::parse(R"([{"command": "db_write", "body": [1], "raw": true}])"));
  EXPECT_EQ(answers[0]["status"], 400);
  EXPECT_EQ(answers[0]["text"], "cannot write kwintar.db: Not a directory (os error 20)");
}

TEST_F(BridgeTest, RoundTripsAnEightMebibyteImageFromThePage) {
  waitForPageSaves();
  // The page builds the image, sends it, reads it back and compares it there, so only a short
  // summary has to return as JSON. Math.imul and the unsigned shift by 0 keep the state in 32
  // bits, as the uint32_t arithmetic below does.
  const std::optional<std::string> text = callAsync(main_.view, R"(
    const size = 8 * 1024 * 1024;
    const image = new Uint8Array(size);
    let state = 7;
    for (let i = 0; i < size; i++) {
      state = (Math.imul(state, 1664525) + 1013904223) >>> 0;
      image[i] = state >>> 24;
    }
    const start = performance.now();
    const written = await fetch('ipc://localhost/db_write', {
      method: 'POST', body: image, headers: { 'Content-Type': 'application/octet-stream' } });
    const writeText = await written.text();
    const middle = performance.now();
    const read = await fetch('ipc://localhost/db_read', { method: 'POST' });
    const back = new Uint8Array(await read.arrayBuffer());
    const end = performance.now();
    let same = back.length === size;
    for (let i = 0; same && i < size; i++) same = back[i] === image[i];
    return JSON.stringify({ written: written.status, writeText, read: read.status,
                            size: back.length, same, writeMs: middle - start, readMs: end - middle });
  )",
                                                    std::chrono::seconds(60));
  ASSERT_TRUE(text);
  const json result = json::parse(*text);
  EXPECT_EQ(result["written"], 200);
  EXPECT_EQ(result["writeText"], "null");
  EXPECT_EQ(result["read"], 200);
  EXPECT_EQ(result["size"], 8 << 20);
  EXPECT_EQ(result["same"], true);

  storage::Bytes expected(8 << 20);
  std::uint32_t state = 7;
  for (auto& byte : expected) {
    // Must stay the same step as in the page's script. From state 7 it gives 7 * 1664525 +
    // 1013904223 = 1025555898, whose top byte is 61, the first byte of the image.
    state = state * 1664525u + 1013904223u;
    byte = static_cast<std::uint8_t>(state >> 24);
  }
  // Looks at the file itself, since an error in db_write that db_read undoes would pass the
  // comparison in the page.
  EXPECT_TRUE(fileBytes(folder_ / "kwintar.db") == expected) << "the stored file differs";
  std::printf("bridge: 8 MiB db_write %.1f ms, db_read %.1f ms (page fetch, measured in page)\n",
              result["writeMs"].get<double>(), result["readMs"].get<double>());
  // The times are recorded in the test report and not checked, so a slow machine does not fail the
  // test.
  RecordProperty("write_ms", std::to_string(result["writeMs"].get<double>()));
  RecordProperty("read_ms", std::to_string(result["readMs"].get<double>()));
}

// The signal fires at several stages of a load, and only the last one sets the flag. userData
// points at a bool of the caller, which must outlive the connection.
gboolean onLoadChangedCount(WebKitWebView*, WebKitLoadEvent event, gpointer userData) {
  if (event == WEBKIT_LOAD_FINISHED) *static_cast<bool*>(userData) = true;
  return FALSE;
}

TEST_F(BridgeTest, ForeignPagesRunNoCommand) {
  // The shell's own page must be gone, so that the file can change only through the foreign pages.
  closeMainWindow();
  const storage::Bytes image{83, 81, 76, 1, 2, 3};
  ASSERT_FALSE(storage::writeDb(folder_, image));

  // A new widget has a floating reference; sinking it makes the test the owner, which the unref at
  // the end releases. Sharing the suite's context keeps the ipc scheme within reach, without which
  // a blocked fetch would prove nothing.
  auto* view = WEBKIT_WEB_VIEW(g_object_ref_sink(
      g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context_->get(), nullptr)));
  bool loaded = false;
  const gulong handler =
      g_signal_connect(view, "load-changed", G_CALLBACK(onLoadChangedCount), &loaded);
  struct Case {
    const char* name;
    const char* baseUri;
  };
  // The base URI gives the loaded HTML its address without any network access. The second one
  // begins with the shell's full origin, so a check by prefix would let it through.
  for (const Case& c :
       {Case{"https page", "https://foreign.invalid/"},
        Case{"look-alike host", "kwintar://localhost.evil/"}, Case{"blank page", "about:blank"}}) {
    SCOPED_TRACE(c.name);
    // The flag is still true from the previous case; without the reset the wait would end at once
    // and the script could run in the old page.
    loaded = false;
    webkit_web_view_load_html(view, "<!doctype html><p>foreign</p>", c.baseUri);
    ASSERT_TRUE(runUntil([&] { return loaded; }, std::chrono::seconds(10)));
    // Either command would leave a trace if it ran: db_remove deletes the file and db_write
    // replaces it with the single byte 9. A fetch that throws counts as blocked.
    const std::optional<std::string> outcome = callAsync(view, R"(
      const outcomes = [];
      for (const command of ['db_remove', 'db_write']) {
        try {
          const response = await fetch('ipc://localhost/' + command,
                                       { method: 'POST', body: new Uint8Array([9]) });
          outcomes.push(response.status);
        } catch (error) {
          outcomes.push('blocked');
        }
      }
      return JSON.stringify(outcomes);
    )",
                                                         std::chrono::seconds(10));
    ASSERT_TRUE(outcome);
    // Whatever the page sees (a CORS failure, or 403 where the answer is readable) ...
    for (const json& status : json::parse(*outcome)) {
      EXPECT_TRUE(status == "blocked" || status == 403) << *outcome;
    }
    // ... the file is untouched.
    EXPECT_EQ(fileBytes(folder_ / "kwintar.db"), image);
  }
  // Disconnected while the view is still alive, because the handler writes to a local variable of
  // this test.
  g_signal_handler_disconnect(view, handler);
  g_object_unref(view);
}

}  // namespace
}  // namespace kwintar::app

int main(int argc, char** argv) { return kwintar::testing_support::runTestsWithGtk(argc, argv); }

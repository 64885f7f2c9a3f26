// The real shell killed with SIGKILL at random moments of a stream of saves from its page leaves
// "kwintar.db" as a whole SQLite image, the last or the one in flight, that the next run opens.
//
// The test re-runs its own executable as the shell: window "main" on the page with test hooks,
// whose db_write also notes the SHA-256 of each body in a log before the write starts (in this
// test only; the program's commands are the unchanged ones underneath). Since the page writes one
// image at a time, the file must hash to one of the log's last two lines.
#include <fcntl.h>
#include <glib.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <webkit/webkit.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "app/web_context.h"
#include "assets/asset_table.h"
#include "config/app_config.h"
#include "storage/data_dir.h"
#include "storage/db_commands.h"
#include "storage/db_files.h"
#include "web_view_harness.h"
#include "window/main_window.h"

namespace kwintar::app {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using namespace testing_support;

constexpr char kChildFlag[] = "--saving-shell";
constexpr int kKills = 50;
constexpr int kMaxDelayMs = 300;

std::string sha256(const std::uint8_t* data, std::size_t size) {
  gchar* hex = g_compute_checksum_for_data(G_CHECKSUM_SHA256, data, size);
  std::string text(hex);
  g_free(hex);
  return text;
}

fs::path dataFolder() { return storage::dataDir(config::appConfig().identifier).folder; }

// The log of sent images lies beside the data folder, so that the page never sees it.
fs::path sentLog() { return dataFolder().parent_path() / "kill-test-sent.txt"; }

std::vector<std::string> sentHashes() {
  std::ifstream in(sentLog());
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

int writeAll(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return -1;
    done += static_cast<std::size_t>(n);
  }
  return 0;
}

// The shell's commands, with db_write noting each body's hash before it writes.
std::shared_ptr<const commands::CommandTable> recordingCommands(int logFd) {
  commands::CommandTable plain;
  storage::addDbCommands(plain, [] { return storage::dataDir(config::appConfig().identifier); });
  auto table = std::make_shared<commands::CommandTable>();
  table->add("db_read", plain.find("db_read")->worker);
  table->add("db_remove", plain.find("db_remove")->worker);
  table->add("db_write",
             [write = plain.find("db_write")->worker, logFd](commands::Request request) {
               const std::string line = sha256(request.body.data(), request.body.size()) + "\n";
               // An O_APPEND write is in the file once it returns: a later SIGKILL cannot lose it.
               if (writeAll(logFd, line) != 0)
                 return commands::Answer::error("sent log not written");
               return write(std::move(request));
             });
  return table;
}

// The shell run: opens the page, reports how it opened the database after its first save, then
// saves without pause until it is killed. Reports "ready loaded|fresh" or "error <why>".
int runSavingShell(int reportFd, int round) {
  auto report = [&](const std::string& text) { writeAll(reportFd, text + "\n"); };
  const int logFd = ::open(sentLog().c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
  if (logFd < 0) {
    report("error cannot open the sent log");
    return 1;
  }
  gtk_init();
  ShellWebContext context(config::appConfig(), assets::testPageAssets(), recordingCommands(logFd));
  const window::MainWindow main =
      window::createMainWindow(nullptr, config::appConfig(), context.get());
  recordConsole(main.view);
  gtk_window_present(main.window);

  const json opened = waitForDatabase(main.view);
  if (!opened["accounts"].is_number()) {
    report("error the page did not open its database: " + opened.dump());
    return 1;
  }
  const bool loaded = logged(opened, "[DB] Database loaded from the app data folder");
  const std::string prefix = "K" + std::to_string(round) + "X";
  const std::optional<std::string> first =
      callAsync(main.view,
                "await window.__kwintarTest.saveSetting('" + prefix +
                    "0'); return window.__kwintarTest.saveStatus();",
                std::chrono::seconds(20));
  if (first != "ok") {
    report("error the first save failed: " + first.value_or("no answer"));
    return 1;
  }
  report(loaded ? "ready loaded" : "ready fresh");
  // Never resolves; the saves run on the page's own loop while this one turns.
  webkit_web_view_evaluate_javascript(
      main.view,
      ("(async () => { for (let i = 1; ; i++) await window.__kwintarTest.saveSetting('" + prefix +
       "' + i); })()")
          .c_str(),
      -1, nullptr, nullptr, nullptr, nullptr, nullptr);
  runUntil([] { return false; }, std::chrono::seconds(60));
  return 2;  // not killed in time
}

struct Shell {
  pid_t pid = -1;
  int reportFd = -1;
};

Shell startShell(int round) {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return {};
  const pid_t pid = fork();
  if (pid == 0) {
    // Its own process group, so that WebKit's helper processes can be ended with it.
    setpgid(0, 0);
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    const int reportFd = dup(fds[1]);  // without O_CLOEXEC: it survives the exec
    const std::string fdText = std::to_string(reportFd);
    const std::string roundText = std::to_string(round);
    execl("/proc/self/exe", "shell_kill_test", kChildFlag, fdText.c_str(), roundText.c_str(),
          static_cast<char*>(nullptr));
    _exit(127);
  }
  close(fds[1]);
  if (pid < 0) {
    close(fds[0]);
    return {};
  }
  return {pid, fds[0]};
}

// The shell's first report line, or nothing after `timeout`.
std::optional<std::string> readReport(int fd, std::chrono::milliseconds timeout) {
  std::string line;
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (true) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return std::nullopt;
    pollfd p{.fd = fd, .events = POLLIN, .revents = 0};
    if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
    char c = 0;
    const ssize_t n = ::read(fd, &c, 1);
    if (n <= 0) return std::nullopt;  // the shell ended without a report
    if (c == '\n') return line;
    line.push_back(c);
  }
}

void killShell(Shell& shell) {
  if (shell.pid > 0) {
    kill(shell.pid, SIGKILL);
    waitpid(shell.pid, nullptr, 0);
    kill(-shell.pid, SIGKILL);  // the helpers it left behind
  }
  if (shell.reportFd >= 0) close(shell.reportFd);
  shell = {};
}

std::uint32_t bigEndian(const std::vector<std::uint8_t>& bytes, std::size_t at, int width) {
  std::uint32_t value = 0;
  for (int i = 0; i < width; ++i) value = (value << 8) | bytes[at + i];
  return value;
}

// Why `bytes` is not a whole SQLite image by its header (page size times page count is the file
// size), or nothing when it is one.
std::optional<std::string> sqliteImageFault(const std::vector<std::uint8_t>& bytes) {
  static constexpr char kHeader[] = "SQLite format 3";  // with its zero: 16 bytes
  if (bytes.size() < 100) return "only " + std::to_string(bytes.size()) + " bytes";
  if (std::memcmp(bytes.data(), kHeader, sizeof kHeader) != 0) return "no SQLite header";
  const std::uint32_t pageSize = bigEndian(bytes, 16, 2) == 1 ? 65536 : bigEndian(bytes, 16, 2);
  const std::uint32_t pages = bigEndian(bytes, 28, 4);
  // The page count is only trusted while the change counter matches its "valid for" copy.
  if (bigEndian(bytes, 24, 4) != bigEndian(bytes, 92, 4)) return "stale page count";
  if (std::uint64_t{pageSize} * pages != bytes.size()) {
    return std::to_string(pages) + " pages of " + std::to_string(pageSize) + " in " +
           std::to_string(bytes.size()) + " bytes";
  }
  return std::nullopt;
}

TEST(KilledShell, LeavesTheLastOrTheInFlightImageEveryTime) {
  const fs::path folder = dataFolder();
  ASSERT_NE(folder.string().find("/tests/"), std::string::npos) << folder;
  fs::remove_all(folder);
  fs::remove(sentLog());
  fs::create_directories(sentLog().parent_path());
  const fs::path database = folder / storage::kDatabaseFile;

  std::mt19937 random(std::random_device{}());
  std::uniform_int_distribution<int> delayMs(0, kMaxDelayMs);
  int killedMidWrite = 0;
  for (int round = 1; round <= kKills + 1; ++round) {
    SCOPED_TRACE("run " + std::to_string(round));
    Shell shell = startShell(round);
    ASSERT_GT(shell.pid, 0);
    const std::optional<std::string> report = readReport(shell.reportFd, std::chrono::seconds(60));
    // Each run after the first opens the image the previous kill left, in the page's SQLite.
    const char* expected = round == 1 ? "ready fresh" : "ready loaded";
    if (report != expected) {
      killShell(shell);
      FAIL() << "the shell reported: " << report.value_or("nothing");
    }
    if (round == kKills + 1) {
      killShell(shell);
      break;  // this run only had to open the last image
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(delayMs(random)));
    killShell(shell);
    if (fs::exists(folder / storage::kTemporaryFile)) ++killedMidWrite;

    const std::vector<std::uint8_t> image = fileBytes(database);
    const std::optional<std::string> fault = sqliteImageFault(image);
    ASSERT_FALSE(fault) << *fault;
    const std::vector<std::string> sent = sentHashes();
    ASSERT_FALSE(sent.empty());
    const std::string stored = sha256(image.data(), image.size());
    const bool last = stored == sent.back();
    const bool previous = sent.size() >= 2 && stored == sent[sent.size() - 2];
    ASSERT_TRUE(last || previous) << "the file is none of the last two images sent (" << sent.size()
                                  << " sent)";
  }
  std::cout << "kills during a write: " << killedMidWrite << " of " << kKills << "\n";
  // Otherwise every kill landed between two writes and the test proved little.
  EXPECT_GT(killedMidWrite, 0);
  fs::remove_all(folder);
  fs::remove(sentLog());
}

}  // namespace
}  // namespace kwintar::app

int main(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[1], kwintar::app::kChildFlag) == 0) {
    return kwintar::app::runSavingShell(std::atoi(argv[2]), std::atoi(argv[3]));
  }
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}

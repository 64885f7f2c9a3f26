// The close handshake, the menu, single instance, the context thread and the version, without GTK.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/app_menu.h"
#include "app/close_handshake.h"
#include "app/context_thread.h"
#include "app/single_instance.h"
#include "config/version.h"

namespace kwintar::app {
namespace {

// A handshake whose effects are recorded instead of carried out.
struct Recorder {
  // Returned by the emit callback; false plays an event that could not be sent.
  bool emitWorks = true;
  int emitted = 0;
  int timers = 0;
  std::vector<int> exits;
  // The callbacks capture this Recorder's address, so a copied or moved Recorder would go on
  // writing into the old one. Starting the timer only counts; no time passes, and a test makes it
  // elapse by calling timerElapsed() itself.
  CloseHandshake handshake{{
      .emitCloseRequested =
          [this] {
            ++emitted;
            return emitWorks;
          },
      .startTimer = [this](CloseHandshake&) { ++timers; },
      .requestExit = [this](int code) { exits.push_back(code); },
  }};
};

// Drives the handshake through short event sequences. For example, kClose, kQuitApp, kClose: the
// first close returns false after one event and one timer, quitApp() requests exit code 0, and the
// last close returns true without a second event or timer.
TEST(CloseHandshake, StateTable) {
  enum Step { kClose, kQuitApp, kTimer, kQuitItem };
  struct Case {
    const char* name;
    bool emitWorks;
    std::vector<Step> steps;
    // True lets the window close, false holds it. Other steps add no entry, so this can be shorter
    // than `steps`.
    std::vector<bool> closeResults;  // of each kClose, in order
    int emitted, timers;
    // Exit codes in request order. A repeated request counts again, hence {0, 0} when the Quit
    // item follows quitApp().
    std::vector<int> exits;
  };
  const Case cases[] = {
      {"first close holds, announces and starts the timer", true, {kClose}, {false}, 1, 1, {}},
      {"a second close within the handshake is swallowed",
       true,
       {kClose, kClose},
       {false, false},
       1,
       1,
       {}},
      {"the page's answer allows the exit",
       true,
       {kClose, kQuitApp, kClose},
       {false, true},
       1,
       1,
       {0}},
      {"quit_app without a close exits with 0", true, {kQuitApp, kClose}, {true}, 0, 0, {0}},
      {"the timer allows the exit", true, {kClose, kTimer, kClose}, {false, true}, 1, 1, {0}},
      {"an event that cannot be sent lets the close go on",
       false,
       {kClose, kClose},
       {true, true},
       1,
       0,
       {}},
      {"Quit item in the running state starts the handshake", true, {kQuitItem}, {}, 1, 1, {}},
      {"Quit item during the handshake does nothing", true, {kClose, kQuitItem}, {false}, 1, 1, {}},
      {"Quit item after the exit is allowed exits at once",
       true,
       {kQuitApp, kQuitItem},
       {},
       0,
       0,
       {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Recorder recorder;
    // Must be set before the first step, because the emit callback reads it when a close is
    // requested.
    recorder.emitWorks = c.emitWorks;
    std::vector<bool> results;
    for (const Step step : c.steps) {
      switch (step) {
        case kClose:
          results.push_back(recorder.handshake.requestClose());
          break;
        case kQuitApp:
          recorder.handshake.quitApp();
          break;
        case kTimer:
          recorder.handshake.timerElapsed();
          break;
        case kQuitItem:
          recorder.handshake.quitItemActivated();
          break;
      }
    }
    EXPECT_EQ(results, c.closeResults);
    EXPECT_EQ(recorder.emitted, c.emitted);
    EXPECT_EQ(recorder.timers, c.timers);
    EXPECT_EQ(recorder.exits, c.exits);
  }
}

// Ids of the direct children only, in menu order; nested submenus are not entered.
std::vector<std::string> idsOf(const MenuItem& submenu) {
  std::vector<std::string> ids;
  for (const MenuItem& item : submenu.items) ids.push_back(item.id);
  return ids;
}

// An empty `text` stands for an item whose label could not be read. Items are predefined by
// default because only those are candidates for the Quit replacement.
MenuItem item(std::string id, std::optional<std::string> text, bool predefined = true) {
  return {.id = std::move(id),
          .text = std::move(text),
          .predefined = predefined,
          .accelerator = {},
          .isSubmenu = false,
          .items = {}};
}

MenuItem submenu(std::vector<MenuItem> items) {
  return {.id = {},
          .text = "App",
          .predefined = false,
          .accelerator = {},
          .isSubmenu = true,
          .items = std::move(items)};
}

// The replacement looks for a predefined item whose text is exactly "Quit". In the two-Quit case
// a, q1, b, q2 becomes a, kQuitItemId, b, q2: the position is kept and the later match stays. With
// no match the item is appended and a warning is written.
TEST(AppMenu, ReplacesThePredefinedQuitInPlace) {
  struct Case {
    const char* name;
    Menu menu;
    std::vector<std::string> expectedIds;  // of the first submenu
    bool warned;
  };
  const Case cases[] = {
      {"the default menu", defaultMenu("Kwintar"), {"about", kQuitItemId}, false},
      {"the first Quit only, at its position",
       {submenu(
           {item("a", "About"), item("q1", "Quit A"), item("b", "Hide"), item("q2", "Quit B")})},
       {"a", kQuitItemId, "b", "q2"},
       false},
      {"unreadable texts are skipped",
       {submenu({item("x", std::nullopt), item("q", "Quit")})},
       {"x", kQuitItemId},
       false},
      {"case-sensitive, and only predefined items",
       {submenu({item("l", "quit"), item("own", "Quit", false)})},
       {"l", "own", kQuitItemId},
       true},
      {"an empty submenu gets the Quit appended", {submenu({})}, {kQuitItemId}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::ostringstream warnings;
    const Menu menu = appMenu(c.menu, warnings);
    // Stops here on an empty menu, since front() below would be undefined.
    ASSERT_FALSE(menu.empty());
    EXPECT_EQ(idsOf(menu.front()), c.expectedIds);
    // Compares the whole stream, so a repeated warning or a missing newline fails too.
    EXPECT_EQ(warnings.str(), c.warned ? std::string(kNoQuitItemWarning) + "\n" : "");
    // The top level keeps its length; the item is put inside the first submenu, never beside it.
    EXPECT_EQ(menu.size(), c.menu.size());
  }
  const MenuItem quit = quitItem();
  EXPECT_EQ(quit.text, "Quit Kwintar");
  EXPECT_EQ(quit.accelerator, "<Control>q");
  EXPECT_FALSE(quit.predefined);
}

// Neither an empty menu nor one that starts with a plain item has a submenu to work on. Even a
// predefined "Quit" at the top level keeps its id, and no warning is given.
TEST(AppMenu, LeavesAMenuWithoutLeadingSubmenuUnchanged) {
  std::ostringstream warnings;
  EXPECT_TRUE(appMenu({}, warnings).empty());
  const Menu flat = appMenu({item("q", "Quit")}, warnings);
  ASSERT_EQ(flat.size(), 1u);
  EXPECT_EQ(flat[0].id, "q");
  EXPECT_EQ(warnings.str(), "");
}

TEST(SingleInstance, SecondClaimHandsItsMessageToTheFirstAtAnyFolderLength) {
  namespace fs = std::filesystem;
  // The process id keeps test processes running at the same time out of each other's folders.
  const fs::path base =
      fs::temp_directory_path() / ("kwintar-instance-" + std::to_string(getpid()));
  // The second folder's socket path is far longer than a socket address can hold.
  for (const fs::path& folder : {base / "short", base / std::string(150, 'd') / "run"}) {
    SCOPED_TRACE(folder.string());
    // Removes the parent of both folders, so claimInstance() starts without the folder and has to
    // create it.
    fs::remove_all(base);
    const fs::path socket = folder / "pl.kwintar.Test.sock";

    InstanceClaim first = claimInstance(folder, "pl.kwintar.Test", "first");
    // Fatal, because the listener is dereferenced below.
    ASSERT_TRUE(first.listener) << first.error;
    EXPECT_TRUE(fs::is_socket(socket));
    // Exact equality: the owner may read and write, and group and others get no permission at all.
    EXPECT_EQ(fs::status(socket).permissions(), fs::perms::owner_read | fs::perms::owner_write);
    // Must return empty at once; a blocking accept would hang this single-threaded test.
    EXPECT_FALSE(first.listener->acceptLaunch());  // nobody waiting

    // Runs on the same thread as the first claim, so it has to report the hand-over before
    // acceptLaunch() is called below. A claim that waited for the listener to pick the message up
    // would never return here.
    const InstanceClaim second =
        claimInstance(folder, "pl.kwintar.Test", R"({"args":["x"],"cwd":"/"})");
    EXPECT_TRUE(second.forwarded) << second.error;
    EXPECT_FALSE(second.listener);
    EXPECT_EQ(first.listener->acceptLaunch(), R"({"args":["x"],"cwd":"/"})");

    // Once the running instance is gone, the next launch takes over, also from a stale socket
    // file.
    first.listener.reset();
    // Destroying the listener removes its socket file, so the leftover has to be made by hand
    // next. It is an ordinary file at the socket's path, which the third claim must replace.
    EXPECT_FALSE(fs::exists(socket));
    { std::ofstream stale(socket); }
    InstanceClaim third = claimInstance(folder, "pl.kwintar.Test", "third");
    EXPECT_TRUE(third.listener) << third.error;
    EXPECT_FALSE(third.forwarded);
  }
  fs::remove_all(base);
}

TEST(SingleInstance, AHolderThatNeverListensIsReportedNotJoined) {
  namespace fs = std::filesystem;
  const fs::path folder =
      fs::temp_directory_path() / ("kwintar-instance-mute-" + std::to_string(getpid()));
  fs::remove_all(folder);
  fs::create_directories(folder);
  // Another process's lock, without its socket: this launch must neither listen nor hand over.
  const int held = ::open((folder / "pl.kwintar.Test.sock.lock").c_str(), O_RDWR | O_CREAT, 0600);
  // flock() locks belong to the open file description, so this one conflicts with a separate open
  // of the same file even inside one process. That lets the test play the other instance without
  // starting a second program.
  ASSERT_EQ(::flock(held, LOCK_EX), 0);
  const InstanceClaim claim = claimInstance(folder, "pl.kwintar.Test", "launch");
  EXPECT_FALSE(claim.listener);
  EXPECT_FALSE(claim.forwarded);
  EXPECT_TRUE(claim.error.starts_with("the running instance does not answer")) << claim.error;
  ::close(held);
  fs::remove_all(folder);
}

// The locals are captured by reference and read right after the call, which works because
// runOnContextThread() returns only when the build has finished.
TEST(ContextThread, RunsTheBuildOnItsOwnEightMebibyteStack) {
  std::size_t stack = 0;
  bool otherThread = false;
  const pthread_t caller = pthread_self();
  runOnContextThread([&] {
    otherThread = pthread_equal(pthread_self(), caller) == 0;
    pthread_attr_t attributes;
    // A fatal assertion in a lambda leaves only the lambda. `stack` then stays 0 and the size
    // check below fails as well.
    ASSERT_EQ(pthread_getattr_np(pthread_self(), &attributes), 0);
    pthread_attr_getstacksize(&attributes, &stack);
    pthread_attr_destroy(&attributes);
  });
  EXPECT_TRUE(otherThread);
  EXPECT_EQ(stack, 8u * 1024 * 1024);
  // Passes an explicit stack size, but the 1 is just a marker that the build ran; the size is not
  // measured here.
  runOnContextThread([&] { stack = 1; }, 16u * 1024 * 1024);
  EXPECT_EQ(stack, 1u);
}

// EXPECT_EXIT runs the statement in a child process, so the exit does not end the test program.
// The text is matched as a pattern against the child's standard error.
TEST(ContextThreadDeathTest, AFailingBuildExitsWith101) {
  EXPECT_EXIT(runOnContextThread([] { throw std::runtime_error("no table"); }),
              ::testing::ExitedWithCode(101),
              "the generated context failed during creation: no table");
}

// Covers the three numbers and the optional suffixes: "1.2.3-rc.1+abc.5" gives pre-release "rc.1"
// and build "abc.5", both without their separator.
TEST(Version, ParsesSemanticVersions) {
  const auto version = config::parseVersion("0.325.1844");
  ASSERT_TRUE(version);
  EXPECT_EQ(version->major, 0u);
  EXPECT_EQ(version->minor, 325u);
  EXPECT_EQ(version->patch, 1844u);
  const auto full = config::parseVersion("1.2.3-rc.1+abc.5");
  ASSERT_TRUE(full);
  EXPECT_EQ(full->preRelease, "rc.1");
  EXPECT_EQ(full->build, "abc.5");
  // Rejected are a wrong count of numbers, leading zeros (also in a numeric pre-release part such
  // as "01"), empty parts, characters such as "_", a leading sign or space, and a number too large
  // for 64 bits: 99999999999999999999 exceeds 18446744073709551615.
  for (const char* bad :
       {"", "1", "1.2", "1.2.3.4", "01.2.3", "1.2.x", "1..3", "1.2.3-", "1.2.3-01", "1.2.3+",
        "1.2.3-a..b", "1.2.3-a_b", "-1.2.3", "99999999999999999999.0.0", " 1.2.3"}) {
    EXPECT_FALSE(config::parseVersion(bad)) << bad;
  }
}

}  // namespace
}  // namespace kwintar::app

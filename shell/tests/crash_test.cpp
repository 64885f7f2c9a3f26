// A writer killed with SIGKILL at random moments of a stream of saves leaves "kwintar.db" whole:
// always exactly one of the images written, never torn or empty.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <thread>

#include "storage/db_files.h"

namespace kwintar::storage {
namespace {

namespace fs = std::filesystem;

constexpr char kHeader[] = "SQLite format 3";  // with its terminating zero: 16 bytes

// Image number `n`: an SQLite-like header, the number, then bytes derived from it; the length
// varies, so that a mixture of two images or a cut-off one cannot pass for a whole one.
Bytes image(std::uint32_t n) {
  Bytes bytes(4096 + (n * 7919u) % 61440u);
  std::memcpy(bytes.data(), kHeader, sizeof kHeader);
  std::memcpy(bytes.data() + sizeof kHeader, &n, sizeof n);
  std::uint32_t state = n * 2654435761u + 1;
  for (std::size_t i = sizeof kHeader + sizeof n; i < bytes.size(); ++i) {
    state = state * 1664525u + 1013904223u;
    bytes[i] = static_cast<std::uint8_t>(state >> 24);
  }
  return bytes;
}

// Whether `bytes` is exactly one of the images numbered from `first` on.
bool isWholeImage(const Bytes& bytes, std::uint32_t first) {
  std::uint32_t n = 0;
  if (bytes.size() < sizeof kHeader + sizeof n) return false;
  if (std::memcmp(bytes.data(), kHeader, sizeof kHeader) != 0) return false;
  std::memcpy(&n, bytes.data() + sizeof kHeader, sizeof n);
  return n >= first && bytes == image(n);
}

TEST(CrashSafety, KilledWriterLeavesTheOldOrTheNewImage) {
  std::string pattern = (fs::temp_directory_path() / "kwintar-crash-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  const fs::path folder = fs::path(pattern) / "data";
  ASSERT_FALSE(writeDb(folder, image(0)));

  std::mt19937 random(std::random_device{}());
  std::uniform_int_distribution<int> delayUs(0, 15000);
  constexpr int kKills = 60;
  constexpr std::uint32_t kImagesPerWriter = 1'000'000;
  int killedMidWrite = 0;
  for (int round = 1; round <= kKills; ++round) {
    SCOPED_TRACE("kill " + std::to_string(round));
    const std::uint32_t first = static_cast<std::uint32_t>(round) * kImagesPerWriter;
    const pid_t writer = fork();
    ASSERT_GE(writer, 0);
    if (writer == 0) {
      for (std::uint32_t n = first;; ++n) {
        if (writeDb(folder, image(n))) _exit(1);
      }
    }
    std::this_thread::sleep_for(std::chrono::microseconds(delayUs(random)));
    ASSERT_EQ(kill(writer, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(waitpid(writer, &status, 0), writer);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped on its own: " << status;
    if (fs::exists(folder / "kwintar.db.tmp")) ++killedMidWrite;

    const ReadOutcome stored = readDb(folder);
    ASSERT_FALSE(stored.error) << *stored.error;
    ASSERT_TRUE(stored.bytes) << "the database file is gone";
    // An image of this writer or, when it was killed before its first rename, of an earlier one.
    ASSERT_TRUE(isWholeImage(*stored.bytes, 0))
        << "torn image of " << stored.bytes->size() << " bytes";
  }
  fs::remove_all(pattern);
  // Otherwise every kill landed between two writes and the test proved little.
  EXPECT_GT(killedMidWrite, 0);
}

}  // namespace
}  // namespace kwintar::storage

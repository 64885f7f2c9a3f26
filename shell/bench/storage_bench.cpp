// Timing of the database file commands on a 10 MiB image: durable write, read, and the whole
// save measured against a plain memory copy of the same bytes.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "storage/db_commands.h"
#include "storage/db_files.h"

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

constexpr std::size_t kImageSize = 10u << 20;
constexpr int kRuns = 15;

template <typename Step>
double medianMs(Step step) {
  step();  // warm-up: page cache, folder creation
  std::vector<double> times;
  for (int run = 0; run < kRuns; ++run) {
    const auto start = Clock::now();
    step();
    times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  // The folder decides the device that is measured; by default a fresh one under TMPDIR.
  fs::path base = argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path();
  std::string pattern = (base / "kwintar-bench-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) {
    std::perror("kwintar_storage_bench: mkdtemp");
    return 1;
  }
  const fs::path folder = fs::path(pattern) / "data";

  kwintar::storage::Bytes image(kImageSize);
  std::uint32_t state = 12345;
  for (auto& byte : image) {
    state = state * 1664525u + 1013904223u;
    byte = static_cast<std::uint8_t>(state >> 24);
  }
  std::vector<std::uint8_t> copy(kImageSize);

  bool failed = false;
  const double writeMs = medianMs([&] {
    if (kwintar::storage::writeDb(folder, image)) failed = true;
  });
  const double readMs = medianMs([&] {
    if (!kwintar::storage::readDb(folder).bytes) failed = true;
  });
  const kwintar::storage::DataDirSource dataDir = [&] {
    return kwintar::storage::DataDir{.folder = folder, .error = {}};
  };
  const double saveMs = medianMs([&] {
    // The bridge hands the command a body it owns; the copy stands for receiving it.
    kwintar::commands::Request request{.kind = kwintar::commands::BodyKind::kRaw, .body = image};
    if (!kwintar::storage::dbWrite(std::move(request), dataDir).ok) failed = true;
  });
  const double memcpyMs = medianMs([&] {
    std::memcpy(copy.data(), image.data(), image.size());
    asm volatile("" : : "r"(copy.data()) : "memory");
  });
  fs::remove_all(pattern);
  if (failed) {
    std::fprintf(stderr, "kwintar_storage_bench: a command failed\n");
    return 1;
  }

  std::printf("storage: image %zu bytes, median of %d runs, folder under %s\n", kImageSize, kRuns,
              base.c_str());
  std::printf("storage: write_db to durable file: %.2f ms\n", writeMs);
  std::printf("storage: read_db: %.2f ms\n", readMs);
  std::printf("storage: db_write command (receive, lock, durable write): %.2f ms\n", saveMs);
  std::printf("storage: memcpy of the same bytes: %.3f ms\n", memcpyMs);
  std::printf("storage: db_write / memcpy ratio: %.1f\n", saveMs / memcpyMs);
  return 0;
}

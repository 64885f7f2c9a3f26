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
double median_ms(Step step) {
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
  const double write_ms = median_ms([&] {
    if (kwintar::storage::write_db(folder, image)) failed = true;
  });
  const double read_ms = median_ms([&] {
    if (!kwintar::storage::read_db(folder).bytes) failed = true;
  });
  const kwintar::storage::DataDirSource data_dir = [&] {
    return kwintar::storage::DataDir{.folder = folder, .error = {}};
  };
  const double save_ms = median_ms([&] {
    // The bridge hands the command a body it owns; the copy stands for receiving it.
    kwintar::commands::Request request{.kind = kwintar::commands::BodyKind::kRaw, .body = image};
    if (!kwintar::storage::db_write(std::move(request), data_dir).ok) failed = true;
  });
  const double memcpy_ms = median_ms([&] {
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
  std::printf("storage: write_db to durable file: %.2f ms\n", write_ms);
  std::printf("storage: read_db: %.2f ms\n", read_ms);
  std::printf("storage: db_write command (receive, lock, durable write): %.2f ms\n", save_ms);
  std::printf("storage: memcpy of the same bytes: %.3f ms\n", memcpy_ms);
  std::printf("storage: db_write / memcpy ratio: %.1f\n", save_ms / memcpy_ms);
  return 0;
}

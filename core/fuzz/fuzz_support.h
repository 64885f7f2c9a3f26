// What every fuzzing harness shares: a seeded database image built through the seam, cores with
// predictable row ids, and the check that a response is a well-formed, classed record.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "db/errors.h"
#include "db/ids.h"
#include "seam/core.h"

namespace kwintar::fuzz {

// The instant the seeded rows were written at (2026-05-28) and a date after it.
inline constexpr std::int64_t kNow = 1'780'000'000'000;
inline constexpr std::string_view kToday = "2026-06-01";

// Ids "f00000000000000000000001", "f00000000000000000000002", ...: the same input always
// writes the same rows.
class SequentialIds final : public db::IdGenerator {
 public:
  std::string next() override;
  void restart() { count_ = 0; }

 private:
  int count_ = 0;
};

// A core with every command of the page and nothing else, with sequential ids.
std::unique_ptr<seam::Core> makeCore();

// The one core of this process, its ids counting from 1 again and the image opened in it (an
// open replaces all other state), so that an input runs the same every time.
seam::Core& coreWithImage(std::span<const std::uint8_t> image);

// A migrated database holding the seed instruments, the general account, accounts in several
// currencies and types, a sub-portfolio, limits, every setting and cash, stock and bond
// transactions; built once per process (the same bytes every time).
const std::vector<std::uint8_t>& seededImage();

// The same database written with pages of that many bytes (a power of two, 512 to 65536).
std::vector<std::uint8_t> seededImageWithPageSize(int pageSize);

// The image of a database that is only migrated, without rows.
std::vector<std::uint8_t> migratedImage();

// The ids of the seeded rows, for harnesses that address them.
struct SeededIds {
  std::string generalAccount;
  std::string okiAccount;
  std::string usdAccount;
  std::string subPortfolio;
};
const SeededIds& seededIds();

// Aborts (so the fuzzer records the input) when a response is not a JSON record of the seam's
// shape, or when its error lost its class: a plain "Error" other than "Database not
// initialized" comes from an exception that no rule named. KWINTAR_FUZZ_PLAIN_ERRORS=allow in
// the environment lets plain errors pass while known ones are being mended. Returns the record.
Json checkResponse(std::string_view command, std::string_view response);

// Runs what the page does with a database it has just opened, and then some: every read
// command that takes rows (accounts, sub-portfolios, limits, settings, benchmarks, cash
// balances) before and after migration and the general account, then an update and a delete
// of each account and sub-portfolio, and an export. Every response goes through checkResponse.
void exerciseDatabase(seam::Core& core);

// True when the record reports success.
bool succeeded(const Json& response);

// Aborts with the message on standard error; the fuzzer then saves the input.
[[noreturn]] void finding(const std::string& message);

// The whole text of a file.
std::string readFile(const std::string& path);

}  // namespace kwintar::fuzz

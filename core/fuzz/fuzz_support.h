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

// Three price sources as the settings dialog sends them: a sheet of the template (with its index,
// catalogue and both history tabs), a per-ticker JSON source with a key, a CSV source.
Json sheetSourceForm();
Json jsonSourceForm();
Json csvSourceForm();

// The seeded database with the sheet and the JSON source saved (a database holds at most two),
// and the three sources as sources.list gives them (the stored mapping carries the separator and
// the factor); only the first two are in the image.
const std::vector<std::uint8_t>& sourcesImage();
const std::vector<Json>& storedSources();
// The stored source of that kind ("sheet", "json" or "csv").
const Json& storedSource(std::string_view kind);

// The ids of the seeded rows, for harnesses that address them.
struct SeededIds {
  std::string generalAccount;
  std::string okiAccount;
  std::string usdAccount;
  std::string subPortfolio;
};
const SeededIds& seededIds();

// Aborts (so the fuzzer records the input) when a response is not a JSON record of the seam's
// shape, or when its error lost its class: a name outside tests/fixtures/error_classes.json (a
// plain "Error" above all) comes from an exception that no rule named.
// KWINTAR_FUZZ_PLAIN_ERRORS=allow in the environment lets them pass, each listed once, while
// known ones are being mended. Returns the record.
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

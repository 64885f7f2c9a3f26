// Fuzzes the seam: any command with any arguments against a fresh copy of the seeded database.
//
// An input is up to kMaxCalls lines, each a command name, optionally followed by one space and
// its arguments as JSON text ("valuation.portfolio {\"now\":1,...}"). Every response must be a
// classed record, and a write command that fails must leave the database as it was.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_support.h"

namespace {

constexpr int kMaxCalls = 16;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  kwintar::fuzz::seededImage();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kwintar;
  std::string_view input(reinterpret_cast<const char*>(data), size);
  seam::Core& core = fuzz::coreWithImage(fuzz::seededImage());

  for (int calls = 0; calls < kMaxCalls && !input.empty(); ++calls) {
    const std::size_t end = input.find('\n');
    const std::string_view line = input.substr(0, end);
    input = end == std::string_view::npos ? std::string_view() : input.substr(end + 1);
    const std::size_t space = line.find(' ');
    const std::string_view name = line.substr(0, space);
    const std::string_view args =
        space == std::string_view::npos ? std::string_view() : line.substr(space + 1);

    const seam::Command* command = core.commands().find(name);
    const bool write = command && command->access == seam::Access::Write;
    std::vector<std::uint8_t> before;
    if (write) {
      fuzz::checkResponse("export", core.exportImage());
      before = core.exported();
    }
    const Json response = fuzz::checkResponse(name, core.call(name, args));
    if (write && !fuzz::succeeded(response)) {
      fuzz::checkResponse("export", core.exportImage());
      if (core.exported() != before) {
        fuzz::finding("refused " + std::string(name) +
                      " changed the database: " + response.dump().substr(0, 400));
      }
    }
  }
  return 0;
}

// Fuzzes opening a database image that may be damaged anywhere, then the commands that read and
// change its rows. An input is the image's bytes; the seeds are images of whole databases.
#include <cstddef>
#include <cstdint>
#include <span>

#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kwintar;
  fuzz::exerciseDatabase(fuzz::coreWithImage(std::span<const std::uint8_t>(data, size)));
  return 0;
}

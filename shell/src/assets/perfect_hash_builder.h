// Builds the hash-and-displace data of an asset table from its keys (used at build time and by
// tests that assemble a table by hand).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kwintar::assets {

struct PerfectHashData {
  std::vector<std::uint32_t> seeds;  // one per bucket
  std::vector<std::int32_t> slots;   // slot -> key index, -1 when unused
};

// Places every key in its own slot. Keys must be distinct; throws std::runtime_error when they are
// not or when no placement is found.
PerfectHashData buildPerfectHash(const std::vector<std::string>& keys);

}  // namespace kwintar::assets

// The embedded asset table: compressed files of the page, found by a build-time perfect hash.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace kwintar::assets {

// One file of the built page; `data` holds its Brotli-compressed bytes.
struct AssetEntry {
  std::string_view path;  // begins with "/"
  const unsigned char* data;
  std::size_t size;
};

// A read-only table of entries with the hash-and-displace data that finds them. A key's bucket is
// `perfectHash(key, 0) % seeds.size()`, its slot `perfectHash(key, seeds[bucket]) %
// slots.size()`, and the slot names the entry index (or -1 when unused).
struct AssetTable {
  std::span<const AssetEntry> entries;
  std::span<const std::uint32_t> seeds;
  std::span<const std::int32_t> slots;
  // "'sha256-<base64>'" for every script module, sorted by text.
  std::span<const std::string_view> scriptHashes;

  // Returns the entry stored under `path` (which begins with "/"), or nullptr. Constant time, no
  // allocation.
  const AssetEntry* find(std::string_view path) const;
};

// The seeded hash shared by the build-time packer and the lookup.
std::uint64_t perfectHash(std::string_view key, std::uint32_t seed);

// The table of the built page that is compiled into the program.
const AssetTable& embeddedAssets();

}  // namespace kwintar::assets

// Lookup in the embedded asset table.
#include "assets/asset_table.h"

namespace kwintar::assets {

std::uint64_t perfectHash(std::string_view key, std::uint32_t seed) {
  // FNV-1a over the bytes, started from the seed and finished with a 64-bit mixer so that
  // nearby seeds give unrelated slots.
  std::uint64_t h = 0xcbf29ce484222325ULL ^ (std::uint64_t{seed} * 0x9e3779b97f4a7c15ULL);
  for (unsigned char c : key) {
    h ^= c;
    h *= 0x100000001b3ULL;
  }
  h ^= h >> 33;
  h *= 0xff51afd7ed558ccdULL;
  h ^= h >> 33;
  h *= 0xc4ceb9fe1a85ec53ULL;
  h ^= h >> 33;
  return h;
}

const AssetEntry* AssetTable::find(std::string_view path) const {
  if (seeds.empty() || slots.empty()) return nullptr;
  const std::uint32_t seed = seeds[perfectHash(path, 0) % seeds.size()];
  const std::int32_t index = slots[perfectHash(path, seed) % slots.size()];
  if (index < 0 || static_cast<std::size_t>(index) >= entries.size()) return nullptr;
  const AssetEntry& entry = entries[static_cast<std::size_t>(index)];
  return entry.path == path ? &entry : nullptr;
}

}  // namespace kwintar::assets

// Hash-and-displace construction: buckets are placed largest first, each with the first seed
// that sends all its keys to free slots.
#include "assets/perfect_hash_builder.h"

#include <algorithm>
#include <stdexcept>
#include <unordered_set>

#include "assets/asset_table.h"

namespace kwintar::assets {

// Builds the seed and slot arrays that AssetTable::find reads, so both sides must share
// perfectHash and take it modulo the array sizes. Keys are grouped by their seed-0 hash, then each
// group tries seeds until its members land on free, distinct slots. Duplicates throw up front
// because equal keys collide under every seed.
PerfectHashData buildPerfectHash(const std::vector<std::string>& keys) {
  if (std::unordered_set<std::string>(keys.begin(), keys.end()).size() != keys.size()) {
    throw std::runtime_error("duplicate key in asset table");
  }
  PerfectHashData data;
  if (keys.empty()) return data;
  // Five keys give 3 buckets and 5 + 1 + 1 = 7 slots, so some slots stay at -1.
  const std::size_t bucket_count = (keys.size() + 1) / 2;
  const std::size_t slotCount = keys.size() + keys.size() / 4 + 1;
  data.seeds.assign(bucket_count, 0);
  data.slots.assign(slotCount, -1);

  std::vector<std::vector<std::size_t>> buckets(bucket_count);
  for (std::size_t i = 0; i < keys.size(); ++i) {
    buckets[perfectHash(keys[i], 0) % bucket_count].push_back(i);
  }
  std::vector<std::size_t> order(bucket_count);
  for (std::size_t b = 0; b < bucket_count; ++b) order[b] = b;
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return buckets[a].size() > buckets[b].size();
  });

  constexpr std::uint32_t kMaxSeed = 10'000'000;
  for (std::size_t b : order) {
    // Sizes descend, so all later buckets are empty too and keep seed 0.
    if (buckets[b].empty()) break;
    bool placed = false;
    for (std::uint32_t seed = 1; seed < kMaxSeed && !placed; ++seed) {
      std::vector<std::size_t> taken;
      for (std::size_t key : buckets[b]) {
        const std::size_t slot = perfectHash(keys[key], seed) % slotCount;
        if (data.slots[slot] != -1 || std::find(taken.begin(), taken.end(), slot) != taken.end()) {
          break;
        }
        taken.push_back(slot);
      }
      // A short list means a collision; no slot has been written yet, so the next seed needs no
      // undoing.
      if (taken.size() != buckets[b].size()) continue;
      for (std::size_t k = 0; k < taken.size(); ++k) {
        data.slots[taken[k]] = static_cast<std::int32_t>(buckets[b][k]);
      }
      data.seeds[b] = seed;
      placed = true;
    }
    if (!placed) throw std::runtime_error("no perfect hash found for the asset table");
  }
  return data;
}

}  // namespace kwintar::assets

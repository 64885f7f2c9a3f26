// The assets table: seeding the instrument list into an empty table.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "db/database.h"
#include "db/errors.h"
#include "db/ids.h"
#include "db/log.h"

namespace kwintar::db {

std::int64_t countAssets(Database& db);

// Assets per type (a missing type as "UNKNOWN"), ordered by type, and how many of them carry
// "external_discovery" in their metadata text.
struct AssetStats {
  std::vector<std::pair<std::string, std::int64_t>> byType;
  std::int64_t external = 0;
};
AssetStats assetStats(Database& db);

struct SeedCheck {
  std::int64_t count;
  bool needed;  // the table is empty
};

// Counts the assets and logs whether seeding is needed.
SeedCheck checkSeed(Database& db, Log& log);

// Inserts the seed records ({ticker, name, type, currency, exchange}) into an empty assets
// table, each as its own statement; a bad record is logged and skipped. Does nothing when the
// table already has rows. Returns the number inserted.
std::int64_t seedAssets(Database& db, Log& log, const Json& records, std::int64_t now,
                        IdGenerator& ids);

}  // namespace kwintar::db

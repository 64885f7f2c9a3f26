// The assets table: seeding the instrument list into an empty table.
#pragma once

#include <cstdint>

#include "db/database.h"
#include "db/errors.h"
#include "db/ids.h"
#include "db/log.h"

namespace kwintar::db {

std::int64_t countAssets(Database& db);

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

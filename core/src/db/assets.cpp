// Seed instruments for a new database.
#include "db/assets.h"

#include <string>

#include "db/schema.h"
#include "db/table_io.h"

namespace kwintar::db {

namespace {

// Fills an empty assets table from a list of JSON records and reports figures about the table.
// checkSeed only counts and logs, so a caller can ask it before loading the records; seedAssets
// counts again itself and does not depend on that answer. Each record then passes a field check
// and its own insert.
constexpr const char* kSeedFields[] = {"ticker", "name", "type", "currency", "exchange"};

// The ticker as the log names it, even when the record's ticker is not a text.
std::string tickerLabel(const Json& record) {
  // Runs inside the catch block of seedAssets, where a new exception would end the whole loop, so
  // the record's shape is tested before the ticker is read. A numeric ticker 123 is logged as 123.
  if (!record.is_object() || !record.contains("ticker")) return "undefined";
  const Json& ticker = record["ticker"];
  return ticker.is_string() ? ticker.get<std::string>() : ticker.dump();
}

void insertSeedRecord(Database& db, const Json& record, std::int64_t now, IdGenerator& ids) {
  if (!record.is_object()) throw invalidArgument("Seed record is not an object");
  for (const char* field : kSeedFields) {
    if (!record.contains(field) || !record[field].is_string()) {
      throw invalidArgument(std::string("Seed record field ") + field + " must be a text");
    }
  }
  // Exchange and currency are kept only inside the metadata object; the values for the insert do
  // not name them as columns.
  Json metadata = Json::object();
  metadata["exchange"] = record["exchange"];
  metadata["currency"] = record["currency"];
  metadata["seed_source"] = "task003a";
  const Json values = {
      {"ticker", record["ticker"]}, {"name", record["name"]}, {"type", record["type"]},
      {"metadata", metadata},       {"createdAt", now},       {"updatedAt", now},
  };
  insertRow(db, tables::assets, values, RowDefaults{now, ids});
}

}  // namespace

std::int64_t countAssets(Database& db) { return db.countRows(tables::assets.sqlName); }

SeedCheck checkSeed(Database& db, Log& log) {
  log.info("[SEED] Checking if assets table needs seeding...");
  const std::int64_t count = countAssets(db);
  if (count > 0) {
    log.info("[SEED] Assets table already contains " + std::to_string(count) +
             " records, skipping seeding");
    return SeedCheck{count, false};
  }
  log.info("[SEED] Assets table is empty, loading seed data...");
  return SeedCheck{0, true};
}

std::int64_t seedAssets(Database& db, Log& log, const Json& records, std::int64_t now,
                        IdGenerator& ids) {
  if (countAssets(db) > 0) return 0;
  if (records.empty()) {
    log.info("[SEED] No seed data found, skipping");
    return 0;
  }
  log.info("[SEED] Loaded " + std::to_string(records.size()) + " assets from seed file");
  std::int64_t inserted = 0;
  for (const Json& record : records) {
    // The try stands inside the loop so that one bad record costs only itself: of three records
    // with the second lacking a name, two are inserted and 2 is returned. The skipped one is not
    // retried by a later call, which finds the table filled and returns 0.
    try {
      insertSeedRecord(db, record, now, ids);
      ++inserted;
    } catch (const std::exception& e) {
      log.error("[SEED] Failed to insert asset " + tickerLabel(record) + ": " + e.what());
    }
  }
  log.info("[SEED] Successfully seeded " + std::to_string(inserted) + " assets");
  return inserted;
}

AssetStats assetStats(Database& db) {
  Statement stmt = db.prepare(
      "SELECT type, COUNT(*), SUM(CASE WHEN instr(COALESCE(metadata, ''), "
      "'external_discovery') > 0 THEN 1 ELSE 0 END) FROM assets GROUP BY type ORDER BY type");
  AssetStats stats;
  while (stmt.step()) {
    // Assets with a NULL type form one group, which SQLite sorts before the named types, so
    // "UNKNOWN" comes first.
    stats.byType.emplace_back(stmt.isNull(0) ? "UNKNOWN" : stmt.columnText(0), stmt.columnInt(1));
    stats.external += stmt.columnInt(2);
  }
  return stats;
}

}  // namespace kwintar::db

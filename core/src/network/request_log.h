// The request log: one row per outbound request, written in batches, pruned, read and exported.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "db/database.h"
#include "db/errors.h"
#include "db/ids.h"

namespace kwintar::network {

inline constexpr std::int64_t kRequestLogRetentionMs = 2'592'000'000;  // 30 days
inline constexpr std::int64_t kRequestLogMaxRows = 5000;
// Far above the page's buffer of 500 and one new record: a longer batch is a caller's bug.
inline constexpr std::size_t kRequestLogMaxBatch = 2000;

// What the logged fetch records for one request; the secret is already masked.
struct RequestRecord {
  std::string url;
  std::string method;
  std::string purpose;
  std::optional<std::int64_t> statusCode;
  std::int64_t responseTimeMs = 0;
  std::optional<std::string> error;
  std::int64_t at = 0;  // epoch ms
  bool hasSecret = false;
};

// A record from the page's JSON; throws InvalidArgumentError naming the field that is wrong.
RequestRecord requestRecordFromJson(const Json& json);

// Writes the records in order (one insert statement per 500) and prunes with now as the
// reference time, all in one transaction: a failed prune leaves nothing inserted, so the
// page can put the batch back without writing it twice.
void writeRequestRecords(db::Database& db, const std::vector<RequestRecord>& records,
                         std::int64_t now, db::IdGenerator& ids);

// Deletes rows older than 30 days, then every row beyond the 5000 newest (by timestamp, then
// insertion order). Runs inside the caller's write.
void pruneRequestLog(db::Database& db, std::int64_t now);

// Rows of the last 30 days, newest first (equal seconds: newest inserted first), under
// program names with the timestamp in epoch ms.
std::vector<Json> readRequestLog(db::Database& db, std::int64_t now);

void clearRequestLog(db::Database& db);

// The label of a purpose code; the code itself when the table has none.
std::string purposeLabel(std::string_view code);

}  // namespace kwintar::network

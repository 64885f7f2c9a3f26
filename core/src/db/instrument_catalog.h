// The instrument_catalog table: each sheet source's catalogue, replaced whole, and the search.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "db/database.h"
#include "db/errors.h"

namespace kwintar::db {

// Deletes the source's rows, then inserts `rows` (program names, without sourceId and
// refreshedAt) with the one refresh time. The caller holds the write transaction.
void replaceCatalog(Database& db, std::string_view sourceId, const std::vector<Json>& rows,
                    std::int64_t refreshedAt);
void deleteCatalogOfSource(Database& db, std::string_view sourceId);

// Rows whose ticker, name or ISIN contain `query` (letters in any case, "%", "_" and "\"
// taken literally), ordered by ticker, at most `limit`.
std::vector<Json> searchCatalog(Database& db, std::string_view query, int limit);

// The listing currency of the ticker (any letter case) in the source's catalogue, when set.
std::optional<std::string> catalogListingCurrency(Database& db, std::string_view sourceId,
                                                  std::string_view ticker);

struct CatalogCount {
  std::string sourceId;
  std::int64_t count = 0;
  std::optional<std::int64_t> refreshedAt;
};
std::vector<CatalogCount> catalogCounts(Database& db);

}  // namespace kwintar::db

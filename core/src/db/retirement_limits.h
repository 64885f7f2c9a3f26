// The retirement_limits table: one yearly deposit limit per kind.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "db/database.h"
#include "db/errors.h"

namespace kwintar::db {

// Every stored row as {kind, amount, year}, each value with its storage type kept (a text
// year stays text, a number amount stays a number), so the reader can skip unusable rows.
std::vector<Json> readRetirementLimitRows(Database& db);

// Inserts the kind's row, or replaces its amount and year; updated_at = now.
// The amount is expected to be checked already.
void upsertRetirementLimit(Database& db, std::string_view kind, std::string_view amount,
                           std::int64_t year, std::int64_t now);

}  // namespace kwintar::db

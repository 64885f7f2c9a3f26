// Statements of the settings store: app_settings rows and the sub-portfolio benchmark override.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "db/database.h"

namespace kwintar::db {

// The stored text of a key, or nothing when there is no row.
std::optional<std::string> readAppSetting(Database& db, std::string_view key);

// Inserts the key's row or replaces the value of the existing one, in one statement.
void writeAppSetting(Database& db, std::string_view key, std::string_view value);

// Deletes the key's row, if there is one.
void deleteAppSetting(Database& db, std::string_view key);

// A sub-portfolio's stored benchmark override, as it stands (unvalidated).
struct SubPortfolioBenchmark {
  std::string id;
  std::optional<std::string> ticker;
};

// The override of one sub-portfolio; nothing when the row does not exist or holds NULL.
std::optional<std::string> readSubPortfolioBenchmark(Database& db, std::string_view id);

// The override of every sub-portfolio, in rowid order.
std::vector<SubPortfolioBenchmark> readSubPortfolioBenchmarks(Database& db);

// Sets the override (NULL for none) and updated_at (epoch ms); returns whether a row changed.
bool writeSubPortfolioBenchmark(Database& db, std::string_view id,
                                const std::optional<std::string>& ticker, std::int64_t now);

}  // namespace kwintar::db

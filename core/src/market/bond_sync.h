// The bond-data check's rules: when a download is due and whether a published copy is taken.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "db/database.h"
#include "db/log.h"

namespace kwintar::market {

inline constexpr std::int64_t kBondDataDownloadIntervalMs = 86'400'000;  // 24 hours
inline constexpr std::string_view kBondDataFileKey = "bond_data_file";
inline constexpr std::string_view kBondDataCheckedAtKey = "bond_data_checked_at";

// False when the last recorded check is a number between 0 and 24 hours old.
bool bondDataCheckDue(db::Database& db, std::int64_t nowMs);

// Handles the server's answer of one check. For a success status the body is read and
// validated; a copy dated after tomorrow (localToday plus one day) or not later than the
// effective data (built-in copy and the downloaded text the page holds) is dropped, each with
// its log line. The check time, and the accepted file's JSON text, are written in one
// transaction. Returns the accepted file's text.
std::optional<std::string> acceptBondDataAnswer(db::Database& db, int status, std::string_view body,
                                                std::int64_t nowMs, std::string_view localToday,
                                                const std::optional<std::string>& downloadedText,
                                                db::Log& log);

}  // namespace kwintar::market

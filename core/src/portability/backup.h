// The JSON backup: building it from the database, checking a file, restoring it in one
// transaction, and the counters and reminder state that say when the next one is due.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "db/database.h"
#include "db/errors.h"
#include "db/ids.h"

namespace kwintar::portability {

// The price history that cannot be fetched again, and so is carried by a backup.
inline constexpr std::array<std::string_view, 3> BACKUP_HISTORY_SOURCES = {"import", "forward",
                                                                           "manual"};
inline constexpr std::int64_t kBackupDueMs = 30LL * 86'400'000;
inline constexpr std::int64_t kBackupSnoozeMs = 7LL * 86'400'000;

// The backup text (compact JSON, version 1). Source keys are kept only with includeSecrets.
std::string buildBackup(db::Database& db, bool includeSecrets, std::int64_t now);

// Checks a backup file and returns its `data` object. Throws RefusedError with the Polish
// message of the first check that fails; never touches the database.
Json parseBackupJson(std::string_view text);

// Replaces the user's data with the backup's in one transaction (nothing stays when any row
// fails), then marks the restored state as backed up. Rows keep their own ids.
void restoreBackup(db::Database& db, std::string_view text, db::IdGenerator& ids);

// The counters after a saved export: last_backup_at = now, the baseline = the change counter,
// the snooze removed.
void recordBackupExport(db::Database& db, std::int64_t now);
// The baseline = the change counter: the data as it stands counts as backed up.
void markDataBackedUp(db::Database& db);
// Writes backup_tracking_started_at = now unless it exists.
void startBackupTracking(db::Database& db, std::int64_t now);
void snoozeBackupReminder(db::Database& db, std::int64_t now);

struct ReminderState {
  bool trackingStarted = false;
  bool showBar = false;
  bool hasUnbackedChanges = false;
  std::optional<std::int64_t> lastBackupAt;
  std::optional<std::int64_t> daysSinceBackup;
};
ReminderState backupReminderState(db::Database& db, std::int64_t now);

}  // namespace kwintar::portability

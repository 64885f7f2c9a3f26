// The start-up migration: brings any database to the current 17 tables and 24 triggers.
#pragma once

#include "db/database.h"
#include "db/log.h"

namespace kwintar::db {

// Runs every step; each one recognises by itself whether it has work to do, so a current
// database is left unchanged. Throws the first failing statement's error after logging it.
void migrate(Database& db, Log& log);

// The body shared by the change-counter triggers.
inline constexpr const char* kChangeCounterBody =
    "INSERT INTO app_settings (key, value) VALUES ('data_change_seq', '1') "
    "ON CONFLICT(key) DO UPDATE SET value = CAST(CAST(value AS INTEGER) + 1 AS TEXT);";

}  // namespace kwintar::db

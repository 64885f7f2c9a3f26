// The rebalancing_availability table: on which account each target may be bought.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "db/database.h"

namespace kwintar::db {

struct AvailabilityRow {
  std::string accountId;
  std::string ticker;
};

// Every availability row, by account id, then ticker.
std::vector<AvailabilityRow> readAvailability(Database& db);
// On: the row exists afterwards (a duplicate is ignored); off: it does not.
void setTargetAvailability(Database& db, std::string_view accountId, std::string_view ticker,
                           bool on);
// Replaces the target account's rows for `tickers` with the source account's rows among them.
// Rows of other tickers stay; nothing happens when both accounts are the same.
void copyTargetAvailability(Database& db, std::string_view fromAccountId,
                            std::string_view toAccountId, const std::vector<std::string>& tickers);
// Deletes all of the account's availability rows.
void deleteAccountAvailability(Database& db, std::string_view accountId);
// Deletes every availability row.
void deleteAllAvailability(Database& db);

}  // namespace kwintar::db

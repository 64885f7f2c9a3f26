// Availability rows of rebalancing targets per account.
#include "db/rebalancing_availability.h"

#include <string>

#include "db/schema.h"

namespace kwintar::db {

void deleteAccountAvailability(Database& db, std::string_view accountId) {
  Statement stmt =
      db.prepare("DELETE FROM " + std::string(tables::rebalancingAvailability.sqlName) +
                 " WHERE account_id = ?");
  stmt.bindText(1, accountId);
  stmt.step();
}

void deleteAllAvailability(Database& db) {
  db.exec("DELETE FROM " + std::string(tables::rebalancingAvailability.sqlName));
}

}  // namespace kwintar::db

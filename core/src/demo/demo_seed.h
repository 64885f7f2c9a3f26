// The demo seed: where demo dates land, the purchase plan and the one write that fills a fresh
// demo database.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "db/database.h"
#include "db/ids.h"

namespace kwintar::demo {

// The last day of the month "YYYY-MM", stepped back over Sunday and Saturday.
// Throws InvalidArgumentError for a month that is not one.
std::string lastWeekdayOfMonth(std::string_view month);

// The month of `date` moved by the offset that takes `lastHistoryMonth` to the month before the
// month of `today` (the local calendar date of now), on that month's last weekday. The day of
// `date` is ignored.
std::string shiftMonthEnd(std::string_view date, std::string_view lastHistoryMonth,
                          std::string_view today);

enum class DemoAccount { Brokerage, Ike, General };

struct DemoPurchase {
  DemoAccount account;
  std::string_view ticker;
  int month;   // counted from the first history month (0)
  int amount;  // PLN
};

// The purchases for `months` history months: six fixed ones, then for n from 1 to months - 1
// the regular IKE and brokerage buys (32 for 25 months).
std::vector<DemoPurchase> demoPurchasePlan(int months);

struct DemoSeedCounts {
  int accounts = 0;
  int subPortfolios = 0;
  int instruments = 0;
  int historyRows = 0;
  int cacheRows = 0;
  int transactions = 0;
  int availabilityRows = 0;
};

// Fills the demo database in one write: everything or, on any failure, nothing. `now` is the
// instant of the seed, `today` its local calendar date ("YYYY-MM-DD").
DemoSeedCounts seedDemoData(db::Database& db, db::IdGenerator& ids, std::int64_t now,
                            std::string_view today);

}  // namespace kwintar::demo

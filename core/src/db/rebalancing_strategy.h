// The rebalancing_strategies and rebalancing_targets tables: the active strategy and its targets.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "db/database.h"
#include "db/ids.h"

namespace kwintar::db {

struct StrategyRow {
  std::string id;
  std::string name;
  std::int64_t isActive = 1;
  std::int64_t createdAt = 0;
  std::int64_t updatedAt = 0;
};

struct TargetRow {
  std::string strategyId;
  std::string ticker;
  std::string targetPct;  // as stored; readers normalise it
  std::int64_t displayOrder = 0;
  std::int64_t createdAt = 0;
  std::int64_t updatedAt = 0;
};

inline constexpr std::string_view kNewStrategyName = "Moja strategia";

// The one strategy in use: the active one created first (then the smallest id), or nothing.
std::optional<StrategyRow> readActiveStrategy(Database& db);
// The strategy's targets by display order, then ticker.
std::vector<TargetRow> readStrategyTargets(Database& db, std::string_view strategyId);

// Adds the ticker as a target with percent "0" after the others, creating the strategy first when
// none is active; a ticker that is already a target is left as it is.
void addStrategyTarget(Database& db, IdGenerator& ids, std::int64_t now, std::string_view ticker);
// The next three throw RefusedError "Brak strategii — dodaj najpierw instrument" when no strategy
// is active.
void setStrategyTargetPct(Database& db, std::int64_t now, std::string_view ticker,
                          std::string_view pct);
// Swaps the display order with the neighbour before (up) or after (down); nothing when the ticker
// is not a target or has no such neighbour.
void moveStrategyTarget(Database& db, std::int64_t now, std::string_view ticker, bool up);
void removeStrategyTarget(Database& db, std::string_view ticker);

}  // namespace kwintar::db

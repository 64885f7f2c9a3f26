// SQL of the rebalancing strategy and its targets.
#include "db/rebalancing_strategy.h"

#include <algorithm>

#include "db/errors.h"
#include "db/schema.h"

namespace kwintar::db {

namespace {

// Maintains the active rebalancing strategy and its ordered targets. Each editing function first
// finds the active strategy and then works on rows with that strategy's id, so targets of other
// strategies stay as they are. Adding creates a strategy when there is none, while changing a
// percent, moving and removing refuse instead. Display orders need not be contiguous, since
// reading sorts by them and breaks ties by ticker.
std::string strategies() { return std::string(tables::rebalancingStrategies.sqlName); }
std::string targets() { return std::string(tables::rebalancingTargets.sqlName); }

// Turns the absence of an active strategy into an error, so callers can use the row without
// checking an optional.
StrategyRow activeOrRefuse(Database& db) {
  std::optional<StrategyRow> strategy = readActiveStrategy(db);
  if (!strategy) throw CoreError("RefusedError", "Brak strategii — dodaj najpierw instrument");
  return *std::move(strategy);
}

// Writes one target's order; moveStrategyTarget calls it twice to make a swap.
void setOrder(Database& db, std::string_view strategyId, std::string_view ticker,
              std::int64_t order, std::int64_t now) {
  Statement stmt = db.prepare("UPDATE " + targets() +
                              " SET display_order = ?, updated_at = ? WHERE strategy_id = ? AND "
                              "ticker = ?");
  stmt.bindInt(1, order);
  stmt.bindInt(2, now);
  stmt.bindText(3, strategyId);
  stmt.bindText(4, ticker);
  stmt.step();
}

}  // namespace

std::optional<StrategyRow> readActiveStrategy(Database& db) {
  // Several rows may be marked active; ordering by creation time and then id makes every caller
  // settle on the same one.
  Statement stmt =
      db.prepare("SELECT id, name, is_active, created_at, updated_at FROM " + strategies() +
                 " WHERE is_active = 1 AND id IS NOT NULL ORDER BY created_at, id "
                 "LIMIT 1");
  if (!stmt.step()) return std::nullopt;
  return StrategyRow{stmt.columnText(0), stmt.columnText(1), stmt.columnInt(2), stmt.columnInt(3),
                     stmt.columnInt(4)};
}

std::vector<TargetRow> readStrategyTargets(Database& db, std::string_view strategyId) {
  Statement stmt = db.prepare(
      "SELECT strategy_id, ticker, target_pct, display_order, created_at, updated_at FROM " +
      targets() + " WHERE strategy_id = ? AND ticker IS NOT NULL ORDER BY display_order, ticker");
  stmt.bindText(1, strategyId);
  std::vector<TargetRow> rows;
  while (stmt.step()) {
    rows.push_back({stmt.columnText(0), stmt.columnText(1), stmt.columnText(2), stmt.columnInt(3),
                    stmt.columnInt(4), stmt.columnInt(5)});
  }
  return rows;
}

void addStrategyTarget(Database& db, IdGenerator& ids, std::int64_t now, std::string_view ticker) {
  std::optional<StrategyRow> strategy = readActiveStrategy(db);
  if (!strategy) {
    const std::string id = ids.next();
    Statement insert = db.prepare("INSERT INTO " + strategies() +
                                  " (id, name, is_active, created_at, updated_at) VALUES (?, ?, 1, "
                                  "?, ?)");
    insert.bindText(1, id);
    insert.bindText(2, kNewStrategyName);
    insert.bindInt(3, now);
    insert.bindInt(4, now);
    insert.step();
    // Mirrors the row just inserted, so the code below treats a new strategy and a stored one
    // alike without reading it again.
    strategy = StrategyRow{id, std::string(kNewStrategyName), 1, now, now};
  }
  const std::vector<TargetRow> existing = readStrategyTargets(db, strategy->id);
  // Tickers are compared exactly, so a different letter case counts as another target.
  if (std::any_of(existing.begin(), existing.end(),
                  [&](const TargetRow& t) { return t.ticker == ticker; })) {
    return;
  }
  // The new order is one past the highest, not the count, because removals leave gaps: orders 0
  // and 3 give 4, where the count would give 2 and place the new target before the last. With no
  // targets it stays 0.
  std::int64_t order = 0;
  for (const TargetRow& t : existing) order = std::max(order, t.displayOrder + 1);
  Statement insert = db.prepare("INSERT INTO " + targets() +
                                " (strategy_id, ticker, target_pct, display_order, created_at, "
                                "updated_at) VALUES (?, ?, '0', ?, ?, ?)");
  insert.bindText(1, strategy->id);
  insert.bindText(2, ticker);
  insert.bindInt(3, order);
  insert.bindInt(4, now);
  insert.bindInt(5, now);
  insert.step();
}

void setStrategyTargetPct(Database& db, std::int64_t now, std::string_view ticker,
                          std::string_view pct) {
  const StrategyRow strategy = activeOrRefuse(db);
  // The percent is stored as the text received, with no check here. A ticker that is not a target
  // matches no row and nothing is reported.
  Statement stmt = db.prepare("UPDATE " + targets() +
                              " SET target_pct = ?, updated_at = ? WHERE strategy_id = ? AND "
                              "ticker = ?");
  stmt.bindText(1, pct);
  stmt.bindInt(2, now);
  stmt.bindText(3, strategy.id);
  stmt.bindText(4, ticker);
  stmt.step();
}

void moveStrategyTarget(Database& db, std::int64_t now, std::string_view ticker, bool up) {
  const StrategyRow strategy = activeOrRefuse(db);
  const std::vector<TargetRow> rows = readStrategyTargets(db, strategy.id);
  const auto it = std::find_if(rows.begin(), rows.end(),
                               [&](const TargetRow& t) { return t.ticker == ticker; });
  if (it == rows.end()) return;
  const auto index = static_cast<std::size_t>(it - rows.begin());
  // Stops at the first row going up and at the last going down, so the neighbour index below stays
  // in range; index is unsigned and 0 - 1 would wrap.
  if (up ? index == 0 : index + 1 >= rows.size()) return;
  const TargetRow& other = rows[up ? index - 1 : index + 1];
  // Both orders come from the list read before the first write, so the second call still sees the
  // old value. With A at 0 and C at 2, moving C up gives C 0 and A 2. No transaction is opened
  // here, so the pair is atomic only within one held by the caller.
  setOrder(db, strategy.id, it->ticker, other.displayOrder, now);
  setOrder(db, strategy.id, other.ticker, it->displayOrder, now);
}

void removeStrategyTarget(Database& db, std::string_view ticker) {
  const StrategyRow strategy = activeOrRefuse(db);
  // The remaining targets keep their display orders; the gap is harmless because only their
  // relative order matters.
  Statement stmt = db.prepare("DELETE FROM " + targets() + " WHERE strategy_id = ? AND ticker = ?");
  stmt.bindText(1, strategy.id);
  stmt.bindText(2, ticker);
  stmt.step();
}

}  // namespace kwintar::db

// Commands of the demo data and of the diagnostics page's counts.
#include "db/database.h"
#include "db/schema.h"
#include "demo/demo_seed.h"
#include "seam/command_table.h"

namespace kwintar::seam {

namespace {

Json countsJson(const demo::DemoSeedCounts& counts) {
  return {{"accounts", counts.accounts},
          {"subPortfolios", counts.subPortfolios},
          {"instruments", counts.instruments},
          {"historyRows", counts.historyRows},
          {"cacheRows", counts.cacheRows},
          {"transactions", counts.transactions},
          {"availabilityRows", counts.availabilityRows}};
}

std::int64_t countRows(db::Database& database, const db::TableDef& table) {
  db::Statement stmt = database.prepare("SELECT COUNT(*) FROM " + std::string(table.sqlName));
  stmt.step();
  return stmt.columnInt(0);
}

const char* accountName(demo::DemoAccount account) {
  switch (account) {
    case demo::DemoAccount::Brokerage:
      return "brokerage";
    case demo::DemoAccount::Ike:
      return "ike";
    case demo::DemoAccount::General:
      return "general";
  }
  return "general";
}

}  // namespace

void registerDemoCommands(CommandTable& table) {
  // {now, today (local "YYYY-MM-DD")} -> what was written; everything or nothing.
  table.add("demo.seed", Access::Write, [](CommandContext& ctx, const Json& args) -> Json {
    return countsJson(demo::seedDemoData(ctx.database(), ctx.ids(), epochMsArg(args, "now"),
                                         stringArg(args, "today")));
  });

  table.add("demo.lastWeekdayOfMonth", Access::Read, [](CommandContext&, const Json& args) -> Json {
    return demo::lastWeekdayOfMonth(stringArg(args, "month"));
  });

  table.add("demo.shiftMonthEnd", Access::Read, [](CommandContext&, const Json& args) -> Json {
    return demo::shiftMonthEnd(stringArg(args, "date"), stringArg(args, "lastHistoryMonth"),
                               stringArg(args, "today"));
  });

  table.add("demo.purchasePlan", Access::Read, [](CommandContext&, const Json& args) -> Json {
    const std::int64_t months = integerArg(args, "months");
    if (months < 0 || months > 1200) throw invalidArgument("Argument \"months\" out of range");
    Json plan = Json::array();
    for (const auto& purchase : demo::demoPurchasePlan(static_cast<int>(months))) {
      plan.push_back({{"account", accountName(purchase.account)},
                      {"ticker", purchase.ticker},
                      {"month", purchase.month},
                      {"amount", purchase.amount}});
    }
    return plan;
  });

  // The diagnostics page's counts: rows of four tables, and assets by type and by discovery.
  table.add("diagnostics.counts", Access::Read, [](CommandContext& ctx, const Json&) -> Json {
    db::Database& database = ctx.database();
    Json byType = Json::object();
    std::int64_t external = 0;
    {
      db::Statement stmt = database.prepare(
          "SELECT type, COUNT(*), SUM(CASE WHEN instr(COALESCE(metadata, ''), "
          "'external_discovery') > 0 THEN 1 ELSE 0 END) FROM assets GROUP BY type ORDER BY type");
      while (stmt.step()) {
        const std::string type = stmt.isNull(0) ? "UNKNOWN" : stmt.columnText(0);
        byType[type] = stmt.columnInt(1);
        external += stmt.columnInt(2);
      }
    }
    return {{"accounts", countRows(database, db::tables::accounts)},
            {"assets", countRows(database, db::tables::assets)},
            {"transactions", countRows(database, db::tables::transactions)},
            {"marketCache", countRows(database, db::tables::marketCache)},
            {"externalAssets", external},
            {"assetsByType", std::move(byType)}};
  });
}

}  // namespace kwintar::seam

// Commands of the demo data and of the diagnostics page's counts.
#include "db/assets.h"
#include "db/database.h"
#include "db/schema.h"
#include "demo/demo_seed.h"
#include "seam/command_table.h"

namespace kwintar::seam {

namespace {

// The braces become a JSON object because each element is a pair that starts with a text; a pair
// with another kind of first element would turn the whole result into an array.
Json countsJson(const demo::DemoSeedCounts& counts) {
  return {{"accounts", counts.accounts},
          {"subPortfolios", counts.subPortfolios},
          {"instruments", counts.instruments},
          {"historyRows", counts.historyRows},
          {"cacheRows", counts.cacheRows},
          {"transactions", counts.transactions},
          {"availabilityRows", counts.availabilityRows}};
}

// The switch has no default, so a compiler can warn when an enumerator is added without a name.
// The return after it covers a value outside the enumerators, which reads as "general".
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
    // All four arguments are evaluated before seedDemoData starts, so a bad "now" or "today" is
    // refused with nothing written. C++ leaves their order open, so with several bad ones the
    // error reported may be about any of them.
    return countsJson(demo::seedDemoData(ctx.database(), ctx.ids(), epochMsArg(args, "now"),
                                         stringArg(args, "today")));
  });

  // The diagnostics page's counts: rows of four tables, and assets by type and by discovery.
  table.add("diagnostics.counts", Access::Read, [](CommandContext& ctx, const Json&) -> Json {
    db::Database& database = ctx.database();
    const db::AssetStats stats = db::assetStats(database);
    Json byType = Json::object();
    for (const auto& [type, count] : stats.byType) byType[type] = count;
    // Takes the table definition rather than a text, so the SQL name comes from the schema.
    const auto count = [&](const db::TableDef& table) { return database.countRows(table.sqlName); };
    return {{"accounts", count(db::tables::accounts)},
            {"assets", count(db::tables::assets)},
            {"transactions", count(db::tables::transactions)},
            {"marketCache", count(db::tables::marketCache)},
            {"externalAssets", stats.external},
            {"assetsByType", std::move(byType)}};
  });
}

// These handlers ignore the context, so they also run while no database is open.
void registerDemoTestCommands(CommandTable& table) {
  table.add("demo.lastWeekdayOfMonth", Access::Read, [](CommandContext&, const Json& args) -> Json {
    return demo::lastWeekdayOfMonth(stringArg(args, "month"));
  });

  table.add("demo.shiftMonthEnd", Access::Read, [](CommandContext&, const Json& args) -> Json {
    return demo::shiftMonthEnd(stringArg(args, "date"), stringArg(args, "lastHistoryMonth"),
                               stringArg(args, "today"));
  });

  table.add("demo.purchasePlan", Access::Read, [](CommandContext&, const Json& args) -> Json {
    const std::int64_t months = integerArg(args, "months");
    // Has to come before the cast to int below, which it keeps lossless, and it bounds the size of
    // the plan: 0 and 1200 pass, -1 and 1201 are refused.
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
}

}  // namespace kwintar::seam

// Commands of the database area: migration, seeding, default account, summary.
#include "db/accounts.h"
#include "db/assets.h"
#include "db/migration.h"
#include "seam/command_table.h"

namespace kwintar::seam {

// Handlers with arguments read them before calling ctx.database(), so bad input is refused before
// the database is touched. With no image open, ctx.database() throws and Core::respond turns that
// into an error record.
void registerDbCommands(CommandTable& table) {
  table.add("db.migrate", Access::Write, [](CommandContext& ctx, const Json&) -> Json {
    db::migrate(ctx.database(), ctx.log());
    return nullptr;
  });

  // Registered as a read, so Core::call does not call noteWrite after it, as it does after the
  // write commands here, even refused ones.
  table.add("seed.check", Access::Read, [](CommandContext& ctx, const Json&) -> Json {
    const db::SeedCheck check = db::checkSeed(ctx.database(), ctx.log());
    return Json{{"count", check.count}, {"needed", check.needed}};
  });

  table.add("seed.assets", Access::Write, [](CommandContext& ctx, const Json& args) -> Json {
    // arrayArg checks just the outer array; the records inside go to seedAssets as they came.
    const Json& records = arrayArg(args, "records");
    const std::int64_t now = epochMsArg(args, "now");
    const std::int64_t inserted =
        db::seedAssets(ctx.database(), ctx.log(), records, now, ctx.ids());
    return Json{{"inserted", inserted}};
  });

  table.add(
      "db.ensureDefaultAccount", Access::Write, [](CommandContext& ctx, const Json& args) -> Json {
        const std::int64_t now = epochMsArg(args, "now");
        const bool created = db::ensureDefaultAccount(ctx.database(), ctx.log(), now, ctx.ids());
        return Json{{"created", created}};
      });

  table.add("db.summary", Access::Read, [](CommandContext& ctx, const Json&) -> Json {
    db::Database& database = ctx.database();
    return Json{{"assets", db::countAssets(database)}, {"accounts", db::countAccounts(database)}};
  });
}

}  // namespace kwintar::seam

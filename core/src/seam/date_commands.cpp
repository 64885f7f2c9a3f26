// Commands of the calendar-date helpers, for the page's twin of the same rules.
#include <cmath>

#include "db/dates.h"
#include "seam/command_table.h"

namespace kwintar::seam {

void registerDateCommands(CommandTable& table) {
  table.add("date.isoDateUtc", Access::Read, [](CommandContext&, const Json& args) -> Json {
    if (!args.contains("ms")) throw invalidArgument("Missing argument \"ms\"");
    const Json& ms = args["ms"];
    // The page's JSON turns a non-finite number into null.
    if (ms.is_null()) throw invalidTimeValue();
    if (!ms.is_number()) throw invalidArgument("Argument \"ms\" must be a number");
    return db::isoDateUtc(ms.get<double>());
  });

  table.add("date.parseIsoDate", Access::Read, [](CommandContext&, const Json& args) -> Json {
    const auto ms = db::parseIsoDate(stringArg(args, "text"));
    return ms ? Json(*ms) : Json(nullptr);
  });

  table.add("date.addDays", Access::Read, [](CommandContext&, const Json& args) -> Json {
    const std::string& date = stringArg(args, "date");
    return db::addDays(date, integerArg(args, "days"));
  });
}

}  // namespace kwintar::seam

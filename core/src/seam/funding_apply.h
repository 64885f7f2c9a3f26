// Planning and writing a purchase with its funding, shared by the funding commands and the
// purchase forms' own write commands.
#pragma once

#include <cstdint>

#include "seam/command_table.h"

namespace kwintar::seam {

// Plans the purchase of args {purchase, choice, asset?} and, when the plan is ready, replaces
// the purchase and its linked deposits, inside the caller's write (one of its own when there is
// none). Returns the plan: {status "ready", buy, deposit} or {status "shortfall", available,
// shortfall}; a shortfall writes nothing.
Json planAndApplyFunding(CommandContext& ctx, const Json& args, std::int64_t now);

}  // namespace kwintar::seam

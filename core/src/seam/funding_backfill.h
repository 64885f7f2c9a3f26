// Funding top-ups for purchases that the account's cash does not pay for, shared by the
// funding commands and the transactions import.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "seam/command_table.h"

namespace kwintar::seam {

// Adds the linked deposits for those of the purchases that are still unfunded, in one write
// (nested in the caller's when there is one); returns how many were created.
std::size_t backfillFunding(CommandContext& ctx, const std::string& accountId,
                            const std::vector<std::string>& ids, std::int64_t now);

}  // namespace kwintar::seam

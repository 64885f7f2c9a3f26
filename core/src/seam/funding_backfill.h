// Funding writes shared by the funding commands, the transactions import and the Asset Hub:
// top-ups for unfunded purchases and a split purchase's deposits.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "domain/decimal.h"
#include "seam/command_table.h"

namespace kwintar::seam {

// Adds the linked deposits for those of the purchases that are still unfunded, in one write
// (nested in the caller's when there is one); returns how many were created.
std::size_t backfillFunding(CommandContext& ctx, const std::string& accountId,
                            const std::vector<std::string>& ids, std::int64_t now);

// A purchase that replaces a split one: its id, quantity and sub-portfolio.
struct FundingReplacement {
  std::string id;
  domain::Decimal quantity;
  std::optional<std::string> subPortfolioId;
  std::string assetId;  // "" = the stored row's, else the split purchase's
};
// Shares the linked deposits of purchase `id` among the replacements by quantity.
void splitFunding(CommandContext& ctx, const std::string& id,
                  const std::vector<FundingReplacement>& replacements, std::int64_t now);

}  // namespace kwintar::seam

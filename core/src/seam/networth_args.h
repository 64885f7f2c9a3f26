// Arguments that every command computing a net worth reads the same way.
#pragma once

#include <optional>
#include <string>

#include "domain/networth.h"
#include "seam/command_table.h"

namespace kwintar::seam {

// The sub-portfolio argument: absent, null or "" mean the whole portfolio.
std::optional<std::string> subPortfolioArg(const Json& args);
// A calendar date "YYYY-MM-DD".
std::string dateArg(const Json& args, const char* key);
// "prices": {ticker: null | {error} | {price, currency, asOfDate?, source?, stale?}}.
domain::PriceAnswers priceAnswersArg(const Json& args);
// "bondData" given (null included) is used as it is; otherwise the effective data from the
// built-in copy and the stored download text "storedFileText".
std::optional<domain::BondDataView> bondDataArg(CommandContext& ctx, const Json& args);

}  // namespace kwintar::seam

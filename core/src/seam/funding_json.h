// The funding plan and choice as the purchase forms send and receive them, shared by the commands
// that write purchases.
#pragma once

#include "domain/funding.h"
#include "funding/funding.h"
#include "seam/command_table.h"

namespace kwintar::seam {

// {funding: "EXTERNAL" | "ACCOUNT_CASH", topUp?}.
domain::FundingChoice fundingChoiceValue(const Json& value);

// {status "ready", buy, deposit} or {status "shortfall", available, shortfall}.
Json fundingPlanJson(const funding::Plan& plan);

}  // namespace kwintar::seam

// The result on the money contributed, nominal and after inflation.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "analytics/cpi_index.h"
#include "analytics/returns.h"

namespace kwintar::analytics {

struct ContributionsRecord {
  domain::Money contributed = domain::Money::zero(kBaseCurrency);
  domain::Money contributedReal = domain::Money::zero(kBaseCurrency);
  bool realApproximate = false;  // some money came in before the monthly inflation data
  std::string cpiThrough;        // last month of monthly data
  bool cpiEstimated = false;     // the current month is past it
  domain::Money gain = domain::Money::zero(kBaseCurrency);
  domain::Money gainReal = domain::Money::zero(kBaseCurrency);
  std::optional<Decimal> simpleReturn;
  std::optional<Decimal> simpleReturnAnnualized;
  std::optional<Decimal> realReturn;
  std::optional<Decimal> realReturnAnnualized;
  // "no-fx", "excluded-bonds" or "non-positive-contribution".
  std::optional<std::string> missing;
  std::string since;
};

// The contributions of a record (the whole history's, as the dashboard passes it) valued in
// money of today's month; nothing when it has no flows and nothing is missing.
std::optional<ContributionsRecord> computeContributions(const ReturnsRecord& performance,
                                                        const CpiIndex& cpi,
                                                        std::string_view today);

}  // namespace kwintar::analytics

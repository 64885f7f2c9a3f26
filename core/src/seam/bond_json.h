// How bond valuations cross the seam: decimals as text, amounts as money records.
#pragma once

#include "db/errors.h"
#include "domain/bonds.h"

namespace kwintar::seam {

Json lotValueJson(const domain::BondLotValue& value);
// {status, period, rate, missingPeriod, accruedPerBond, grossValue, fee, netValue, lots, payouts}
Json seriesValueJson(const domain::BondSeriesValue& value);

}  // namespace kwintar::seam

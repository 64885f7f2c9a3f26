// How amounts cross the seam: decimal text with its currency, never a JavaScript number.
#pragma once

#include "db/errors.h"
#include "domain/money.h"
#include "domain/valuation.h"

namespace kwintar::seam {

// {"amount": "<decimal text>", "currency": "<code>"}
Json moneyJson(const domain::Money& money);

// A valued position's value fields (current value, why it is missing, unrealised result), added
// to a row that already holds the asset, quantity and prices.
void addPositionValueFields(Json& row, const domain::ValuedPosition& position);
// A portfolio valuation's totals around its position rows.
Json portfolioValuationJson(const domain::PortfolioValuation& valuation, Json positions);

}  // namespace kwintar::seam

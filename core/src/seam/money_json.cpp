// Amounts as the page receives them.
#include "seam/money_json.h"

#include <utility>

namespace kwintar::seam {

// A value that is absent leaves its key out of the row instead of writing null, so a reader has to
// test for the key. The percentage is decimal text without a currency.
void addPositionValueFields(Json& row, const domain::ValuedPosition& p) {
  if (p.currentTotalValue) row["currentTotalValue"] = moneyJson(*p.currentTotalValue);
  if (p.valueMissing) row["valueMissing"] = domain::valueMissingName(*p.valueMissing);
  if (p.unrealizedPnL) row["unrealizedPnL"] = moneyJson(*p.unrealizedPnL);
  if (p.unrealizedPnLPercentage) {
    row["unrealizedPnLPercentage"] = p.unrealizedPnLPercentage->toString();
  }
}

// The totals are written even when the valuation is incomplete, so "incomplete" must be read with
// them. The position rows are taken by value and moved in, which spares a copy when the caller
// moves them too.
Json portfolioValuationJson(const domain::PortfolioValuation& valuation, Json positions) {
  return Json{{"positions", std::move(positions)},
              {"totalValue", moneyJson(valuation.totalValue)},
              {"totalCost", moneyJson(valuation.totalCost)},
              {"totalPnL", moneyJson(valuation.totalPnL)},
              {"totalPnLPercentage", valuation.totalPnLPercentage.toString()},
              {"incomplete", valuation.incomplete},
              {"currency", valuation.currency},
              {"timestamp", valuation.timestamp}};
}

Json moneyJson(const domain::Money& money) {
  return Json{{"amount", money.getAmount().toString()}, {"currency", money.getCurrency()}};
}

}  // namespace kwintar::seam

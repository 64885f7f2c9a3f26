// Bond valuations as the page receives them.
#include "seam/bond_json.h"

#include "seam/money_json.h"

namespace kwintar::seam {

namespace {

using domain::Decimal;

// An absent rate becomes an explicit null, so the "rate" key is present either way. A present one
// goes out as decimal text, which keeps digits that a JSON number read as a double could lose.
Json optionalRate(const std::optional<Decimal>& rate) {
  return rate ? Json(rate->toString()) : Json(nullptr);
}

// Tests the optional and not the number in it, so a period of 0 goes out as 0 and only an absent
// one as null.
Json optionalPeriod(const std::optional<int>& period) {
  return period ? Json(*period) : Json(nullptr);
}

}  // namespace

Json lotValueJson(const domain::BondLotValue& value) {
  return {{"quantity", value.lot.quantity.toString()},
          {"purchaseDate", value.lot.purchaseDate},
          {"status", domain::bondLotStatusName(value.status)},
          {"period", value.period},
          {"rate", optionalRate(value.rate)},
          {"missingPeriod", optionalPeriod(value.missingPeriod)},
          {"accruedPerBond", value.accruedPerBond.toString()},
          {"grossValue", moneyJson(value.grossValue)},
          {"fee", moneyJson(value.fee)},
          {"netValue", moneyJson(value.netValue)}};
}

// Both lists start as Json::array() because a default Json is null: a series with no lots or
// payouts must give [] and not null. The lots keep their order and use the same record as
// lotValueJson, beside the series totals.
Json seriesValueJson(const domain::BondSeriesValue& value) {
  Json lots = Json::array();
  for (const auto& lot : value.lots) lots.push_back(lotValueJson(lot));
  Json payouts = Json::array();
  for (const auto& payout : value.payouts) {
    payouts.push_back({{"date", payout.date},
                       {"amountPerBond", payout.amountPerBond.toString()},
                       {"quantity", payout.quantity.toString()}});
  }
  return {{"status", domain::bondLotStatusName(value.status)},
          {"period", value.period},
          {"rate", optionalRate(value.rate)},
          {"missingPeriod", optionalPeriod(value.missingPeriod)},
          {"accruedPerBond", value.accruedPerBond.toString()},
          {"grossValue", moneyJson(value.grossValue)},
          {"fee", moneyJson(value.fee)},
          {"netValue", moneyJson(value.netValue)},
          {"lots", std::move(lots)},
          {"payouts", std::move(payouts)}};
}

}  // namespace kwintar::seam

// Amounts as the page receives them.
#include "seam/money_json.h"

namespace kwintar::seam {

Json moneyJson(const domain::Money& money) {
  return Json{{"amount", money.getAmount().toString()}, {"currency", money.getCurrency()}};
}

}  // namespace kwintar::seam

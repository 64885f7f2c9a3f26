// How amounts cross the seam: decimal text with its currency, never a JavaScript number.
#pragma once

#include "db/errors.h"
#include "domain/money.h"

namespace kwintar::seam {

// {"amount": "<decimal text>", "currency": "<code>"}
Json moneyJson(const domain::Money& money);

}  // namespace kwintar::seam

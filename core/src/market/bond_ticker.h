// Recognising the codes of Polish treasury savings bond series.
#pragma once

#include <string_view>

namespace kwintar::market {

// True when `ticker` is one of EDO, COI, DOR, TOS, ROR, OTS, ROS or ROD (letters in any case)
// followed by exactly four digits, with nothing before or after (no trimming).
bool isTreasuryBondTicker(std::string_view ticker);

// True for the series valued from the bond data: EDO, COI, TOS, ROS or ROD (any case) followed
// by exactly four digits. DOR, ROR and OTS are not.
bool isValuedBondTicker(std::string_view ticker);

}  // namespace kwintar::market

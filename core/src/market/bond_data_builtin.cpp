// The built-in bond and inflation data, written by core/tools/gen_bond_data.py.
#include "market/bond_data.h"

namespace kwintar::market {

// Holds the fallback bond and inflation data inside the program as one JSON string, so values can
// be read without any download. The function parses and checks nothing: it returns a view of a
// string literal, which lives as long as the program, so callers may keep the view and must not
// free it. By the header's contract, parseBuiltInBondData turns such text into a BondDataFile, and
// builtInBondData does that once and keeps the result. The asOf date inside the text then decides
// precedence: a downloaded copy replaces this one only when dated later, so an equal date keeps
// the built-in data.
std::string_view builtInBondDataText() {
  // The raw string keeps quotes and newlines as written and ends at the first closing parenthesis
  // followed by json and a quote, so the data must not contain that sequence. Rates stay quoted
  // decimals. A derived rate is the inflation entry for the month the period starts plus the
  // margin: COI1120 starts 2016-11, so its period 2 takes 2017-11, 2.20 + 1.25 = 3.45. Changing an
  // inflation value or margin therefore means changing the dependent rates too. Periods may stop
  // before periodsTotal: EDO0528 ends at 8 of 10 because 2026-05 has no inflation entry, and
  // EDO0929, with a null margin, lists only period 1.
  return R"json({
 "asOf": "2026-11-02",
 "inflation": {
  "2016-09": "-0.90",
  "2016-10": "-0.80",
  "2016-11": "-0.50",
  "2016-12": "-0.20",
  "2017-01": "0.00",
  "2017-02": "0.80",
  "2017-04": "2.20",
  "2017-05": "2.00",
  "2017-06": "2.00",
  "2017-07": "1.90",
  "2017-08": "1.50",
  "2017-09": "1.70",
  "2017-10": "1.80",
  "2017-11": "2.20",
  "2017-12": "2.10",
  "2018-01": "2.50",
  "2018-02": "2.10",
  "2018-03": "1.90",
  "2018-04": "1.40",
  "2018-05": "1.30",
  "2018-06": "1.60",
  "2018-07": "1.70",
  "2018-08": "1.90",
  "2018-09": "2.00",
  "2018-10": "2.00",
  "2018-11": "1.90",
  "2018-12": "1.80",
  "2019-01": "1.30",
  "2019-02": "1.10",
  "2019-03": "0.70",
  "2019-04": "1.20",
  "2019-05": "1.70",
  "2019-06": "2.20",
  "2019-07": "2.40",
  "2019-08": "2.60",
  "2019-09": "2.90",
  "2019-10": "2.80",
  "2019-11": "2.60",
  "2019-12": "2.50",
  "2020-01": "2.60",
  "2020-02": "3.40",
  "2020-03": "4.30",
  "2020-04": "4.70",
  "2020-05": "4.60",
  "2020-06": "3.40",
  "2020-07": "2.90",
  "2020-08": "3.30",
  "2020-09": "3.00",
  "2020-10": "2.90",
  "2020-11": "3.20",
  "2020-12": "3.10",
  "2021-01": "3.00",
  "2021-02": "2.40",
  "2021-03": "2.70",
  "2021-04": "2.40",
  "2021-05": "3.20",
  "2021-06": "4.30",
  "2021-07": "4.70",
  "2021-08": "4.40",
  "2021-09": "5.00",
  "2021-10": "5.50",
  "2021-11": "5.90",
  "2021-12": "6.80",
  "2022-01": "7.80",
  "2022-02": "8.60",
  "2022-03": "9.40",
  "2022-04": "8.50",
  "2022-05": "11.00",
  "2022-06": "12.40",
  "2022-07": "13.90",
  "2022-08": "15.50",
  "2022-09": "15.60",
  "2022-10": "16.10",
  "2022-11": "17.20",
  "2022-12": "17.90",
  "2023-01": "17.50",
  "2023-02": "16.60",
  "2023-03": "16.60",
  "2023-04": "18.40",
  "2023-05": "16.10",
  "2023-06": "14.70",
  "2023-07": "13.00",
  "2023-08": "11.50",
  "2023-09": "10.80",
  "2023-10": "10.10",
  "2023-11": "8.20",
  "2023-12": "6.60",
  "2024-01": "6.60",
  "2024-02": "6.20",
  "2024-03": "3.70",
  "2024-04": "2.80",
  "2024-05": "2.00",
  "2024-06": "2.40",
  "2024-07": "2.50",
  "2024-08": "2.60",
  "2024-09": "4.20",
  "2024-10": "4.30",
  "2024-11": "4.90",
  "2024-12": "5.00",
  "2025-01": "4.70",
  "2025-02": "4.70",
  "2025-03": "4.90",
  "2025-04": "4.90",
  "2025-05": "4.90",
  "2025-06": "4.30",
  "2025-07": "4.00",
  "2025-08": "4.10",
  "2025-09": "3.10",
  "2025-10": "2.90",
  "2025-11": "2.90",
  "2025-12": "2.80",
  "2026-01": "2.50",
  "2026-02": "2.40",
  "2026-03": "2.10",
  "2026-04": "2.10",
  "2026-11": "4.10"
 },
 "series": {
  "ROS1022": {
   "series": "ROS1022",
   "type": "ROS",
   "model": "CAPITALIZING",
   "firstSaleDay": "2016-10-01",
   "periodsTotal": 6,
   "margin": "1.75",
   "earlyRedemptionFee": "0.70",
   "periods": [
    {
     "n": 1,
     "rate": "2.60",
     "source": "pko"
    },
    {
     "n": 2,
     "rate": "3.55",
     "source": "derived"
    },
    {
     "n": 3,
     "rate": "3.75",
     "source": "derived"
    },
    {
     "n": 4,
     "rate": "4.55",
     "source": "derived"
    },
    {
     "n": 5,
     "rate": "4.65",
     "source": "derived"
    },
    {
     "n": 6,
     "rate": "7.25",
     "source": "derived"
    }
   ]
  },
  "ROD1028": {
   "series": "ROD1028",
   "type": "ROD",
   "model": "CAPITALIZING",
   "firstSaleDay": "2016-10-01",
   "periodsTotal": 12,
   "margin": "2.00",
   "earlyRedemptionFee": "2.00",
   "periods": [
    {
     "n": 1,
     "rate": "3.00",
     "source": "pko"
    },
    {
     "n": 2,
     "rate": "3.80",
     "source": "derived"
    },
    {
     "n": 3,
     "rate": "4.00",
     "source": "derived"
    },
    {
     "n": 4,
     "rate": "4.80",
     "source": "derived"
    },
    {
     "n": 5,
     "rate": "4.90",
     "source": "derived"
    },
    {
     "n": 6,
     "rate": "7.50",
     "source": "derived"
    },
    {
     "n": 7,
     "rate": "18.10",
     "source": "derived"
    },
    {
     "n": 8,
     "rate": "12.10",
     "source": "derived"
    },
    {
     "n": 9,
     "rate": "6.30",
     "source": "derived"
    },
    {
     "n": 10,
     "rate": "4.90",
     "source": "derived"
    }
   ]
  },
  "EDO1126": {
   "series": "EDO1126",
   "type": "EDO",
   "model": "CAPITALIZING",
   "firstSaleDay": "2016-11-01",
   "periodsTotal": 10,
   "margin": "1.50",
   "earlyRedemptionFee": "2.00",
   "periods": [
    {
     "n": 1,
     "rate": "2.50",
     "source": "pko"
    },
    {
     "n": 2,
     "rate": "3.70",
     "source": "pko"
    },
    {
     "n": 3,
     "rate": "3.40",
     "source": "pko"
    },
    {
     "n": 4,
     "rate": "4.10",
     "source": "pko"
    },
    {
     "n": 5,
     "rate": "4.70",
     "source": "pko"
    },
    {
     "n": 6,
     "rate": "7.40",
     "source": "pko"
    },
    {
     "n": 7,
     "rate": "18.70",
     "source": "pko"
    },
    {
     "n": 8,
     "rate": "9.70",
     "source": "pko"
    },
    {
     "n": 9,
     "rate": "6.40",
     "source": "pko"
    },
    {
     "n": 10,
     "rate": "4.40",
     "source": "pko"
    }
   ]
  },
  "COI1120": {
   "series": "COI1120",
   "type": "COI",
   "model": "ANNUAL_PAYOUT",
   "firstSaleDay": "2016-11-01",
   "periodsTotal": 4,
   "margin": "1.25",
   "earlyRedemptionFee": "0.70",
   "periods": [
    {
     "n": 1,
     "rate": "2.30",
     "source": "pko"
    },
    {
     "n": 2,
     "rate": "3.45",
     "source": "derived"
    },
    {
     "n": 3,
     "rate": "3.15",
     "source": "derived"
    },
    {
     "n": 4,
     "rate": "3.85",
     "source": "derived"
    }
   ]
  },
  "ROS1122": {
   "series": "ROS1122",
   "type": "ROS",
   "model": "CAPITALIZING",
   "firstSaleDay": "2016-11-01",
   "periodsTotal": 6,
   "margin": "1.75",
   "earlyRedemptionFee": "0.70",
   "periods": [
    {
     "n": 1,
     "rate": "2.60",
     "source": "pko"
    },
    {
     "n": 2,
     "rate": "3.95",
     "source": "derived"
    },
    {
     "n": 3,
     "rate": "3.65",
     "source": "derived"
    },
    {
     "n": 4,
     "rate": "4.35",
     "source": "derived"
    },
    {
     "n": 5,
     "rate": "4.95",
     "source": "derived"
    },
    {
     "n": 6,
     "rate": "7.65",
     "source": "derived"
    }
   ]
  },
  "ROD1128": {
   "series": "ROD1128",
   "type": "ROD",
   "model": "CAPITALIZING",
   "firstSaleDay": "2016-11-01",
   "periodsTotal": 12,
   "margin": "2.00",
   "earlyRedemptionFee": "2.00",
   "periods": [
    {
     "n": 1,
     "rate": "3.00",
     "source": "pko"
    },
    {
     "n": 2,
     "rate": "4.20",
     "source": "derived"
    },
    {
     "n": 3,
     "rate": "3.90",
     "source": "derived"
    },
    {
     "n": 4,
     "rate": "4.60",
     "source": "derived"
    },
    {
     "n": 5,
     "rate": "5.20",
     "source": "derived"
    },
    {
     "n": 6,
     "rate": "7.90",
     "source": "derived"
    },
    {
     "n": 7,
     "rate": "19.20",
     "source": "derived"
    },
    {
     "n": 8,
     "rate": "10.20",
     "source": "derived"
    },
    {
     "n": 9,
     "rate": "6.90",
     "source": "derived"
    },
    {
     "n": 10,
     "rate": "4.90",
     "source": "derived"
    },
    {
     "n": 11,
     "rate": "6.10",
     "source": "derived"
    }
   ]
  },
  "EDO1226": {
   "series": "EDO1226",
   "type": "EDO",
   "model": "CAPITALIZING",
   "firstSaleDay": "2016-12-01",
   "periodsTotal": 10,
   "margin": "1.50",
   "earlyRedemptionFee": "2.00",
   "periods": [
    {
     "n": 1,
     "rate": "2.70",
     "source": "pko"
    },
    {
     "n": 2,
     "rate": "3.60",
     "source": "derived"
    },
    {
     "n": 3,
     "rate": "3.30",
     "source": "derived"
    },
    {
     "n": 4,
     "rate": "4.00",
     "source": "derived"
    },
    {
     "n": 5,
     "rate": "4.60",
     "source": "derived"
    },
    {
     "n": 6,
     "rate": "8.30",
     "source": "derived"
    },
    {
     "n": 7,
     "rate": "19.40",
     "source": "derived"
    },
    {
     "n": 8,
     "rate": "8.10",
     "source": "derived"
    },
    {
     "n": 9,
     "rate": "6.50",
     "source": "derived"
    },
    {
     "n": 10,
     "rate": "4.30",
     "source": "derived"
    }
   ]
  },
  "COI1220": {
   "series": "COI1220",
   "type": "COI",
   "model": "ANNUAL_PAYOUT",
   "firstSaleDay": "2016-12-01",
   "periodsTotal": 4,
   "margin": "1.25",
   "earlyRedemptionFee": "0.70",
   "periods": [
    {
     "n": 1,
     "rate": "2.40",
     "source": "pko"
    },
    {
     "n": 2,
     "rate": "3.35",
     "source": "derived"
    },
    {
     "n": 3,
     "rate": "3.05",
     "source": "derived"
    },
    {
     "n": 4,
     "rate": "3.75",
     "source": "derived"
    }
   ]
  },
  "ROS1222": {
   "series": "ROS1222",
   "type": "ROS",
   "model": "CAPITALIZING",
   "firstSaleDay": "2016-12-01",
   "periodsTotal": 6,
   "margin": "1.75",
   "earlyRedemptionFee": "0.70",
   "periods": [
    {
     "n": 1,
     "rate": "2.80",
     "source": "pko"
    },
    {
     "n": 2,
     "rate": "3.85",
     "source": "derived"
    },
    {
     "n": 3,
     "rate": "3.55",
     "source": "derived"
    },
    {
     "n": 4,
     "rate": "4.25",
     "source": "derived"
    },
    {
     "n": 5,
     "rate": "4.85",
     "source": "derived"
    },
    {
     "n": 6,
     "rate": "8.55",
     "source": "derived"
    }
   ]
  },
  "ROD1228": {
   "series": "ROD1228",
   "type": "ROD",
   "model": "CAPITALIZING",
   "firstSaleDay": "2016-12-01",
   "periodsTotal": 12,
   "margin": "2.00",
   "earlyRedemptionFee": "2.00",
   "periods": [
    {
     "n": 1,
     "rate": "3.20",
     "source": "pko"
    },
    {
     "n": 2,
     "rate": "4.10",
     "source": "derived"
    },
    {
     "n": 3,
     "rate": "3.80",
     "source": "derived"
    },
    {
     "n": 4,
     "rate": "4.50",
     "source": "derived"
    },
    {
     "n": 5,
     "rate": "5.10",
     "source": "derived"
    },
    {
     "n": 6,
     "rate": "8.80",
     "source": "derived"
    },
    {
     "n": 7,
     "rate": "19.90",
     "source": "derived"
    },
    {
     "n": 8,
     "rate": "8.60",
     "source": "derived"
    },
    {
     "n": 9,
     "rate": "7.00",
     "source": "derived"
    },
    {
     "n": 10,
     "rate": "4.80",
     "source": "derived"
    }
   ]
  },
  "EDO0127": {
   "series": "EDO0127",
   "type": "EDO",
   "model": "CAPITALIZING",
   "firstSaleDay": "2017-01-01",
   "periodsTotal": 10,
   "margin": "1.50",
   "earlyRedemptionFee": "2.00",
   "periods": [
    {
     "n": 1,
     "rate": "2.70",
     "source": "pko"
    },
    {
     "n": 2,
     "rate": "4.00",
     "source": "derived"
    },
    {
     "n": 3,
     "rate": "2.80",
     "source": "derived"
    },
    {
     "n": 4,
     "rate": "4.10",
     "source": "derived"
    },
    {
     "n": 5,
     "rate": "4.50",
     "source": "derived"
    },
    {
     "n": 6,
     "rate": "9.30",
     "source": "derived"
    },
    {
     "n": 7,
     "rate": "19.00",
     "source": "derived"
    },
    {
     "n": 8,
     "rate": "8.10",
     "source": "derived"
    },
    {
     "n": 9,
     "rate": "6.20",
     "source": "derived"
    },
    {
     "n": 10,
     "rate": "4.00",
     "source": "derived"
    }
   ]
  },
  "COI0121": {
   "series": "COI0121",
   "type": "COI",
   "model": "ANNUAL_PAYOUT",
   "firstSaleDay": "2017-01-01",
   "periodsTotal": 4,
   "margin": "1.25",
   "earlyRedemptionFee": "0.70",
   "periods": [
    {
     "n": 1,
     "rate": "2.40",
     "source": "pko"
    },
    {
     "n": 2,
     "rate": "3.75",
     "source": "derived"
    },
    {
     "n": 3,
     "rate": "2.55",
     "source": "derived"
    },
    {
     "n": 4,
     "rate": "3.85",
     "source": "derived"
    }
   ]
  },
  "ROS0123": {
   "series": "ROS0123",
   "type": "ROS",
   "model": "CAPITALIZING",
   "firstSaleDay": "2017-01-01",
   "periodsTotal": 6,
   "margin": "1.75",
   "earlyRedemptionFee": "0.70",
   "periods": [
    {
     "n": 1,
     "rate": "2.80",
     "source": "pko"
    },
    {
     "n": 2,
     "rate": "4.25",
     "source": "derived"
    },
    {
     "n": 3,
     "rate": "3.05",
     "source": "derived"
    },
    {
     "n": 4,
     "rate": "4.35",
     "source": "derived"
    },
    {
     "n": 5,
     "rate": "4.75",
     "source": "derived"
    },
    {
     "n": 6,
     "rate": "9.55",
     "source": "derived"
    }
   ]
  },
  "ROD0129": {
   "series": "ROD0129",
   "type": "ROD",
   "model": "CAPITALIZING",
   "firstSaleDay": "2017-01-01",
   "periodsTotal": 12,
   "margin": "2.00",
   "earlyRedemptionFee": "2.00",
   "periods": [
    {
     "n": 1,
     "rate": "3.20",
     "source": "pko"
    },
    {
     "n": 2,
     "rate": "4.50",
     "source": "derived"
    },
    {
     "n": 3,
     "rate": "3.30",
     "source": "derived"
    },
    {
     "n": 4,
     "rate": "4.60",
     "source": "derived"
    },
    {
     "n": 5,
     "rate": "5.00",
     "source": "derived"
    },
    {
     "n": 6,
     "rate": "9.80",
     "source": "derived"
    },
    {
     "n": 7,
     "rate": "19.50",
     "source": "derived"
    },
    {
     "n": 8,
     "rate": "8.60",
     "source": "derived"
    },
    {
     "n": 9,
     "rate": "6.70",
     "source": "derived"
    },
    {
     "n": 10,
     "rate": "4.50",
     "source": "derived"
    }
   ]
  },
  "ROS0623": {
   "series": "ROS0623",
   "type": "ROS",
   "model": "CAPITALIZING",
   "firstSaleDay": "2017-06-01",
   "periodsTotal": 6,
   "margin": "1.75",
   "earlyRedemptionFee": "0.70",
   "periods": [
    {
     "n": 1,
     "rate": "2.80",
     "source": "pko"
    },
    {
     "n": 2,
     "rate": "3.35",
     "source": "derived"
    },
    {
     "n": 3,
     "rate": "3.95",
     "source": "derived"
    },
    {
     "n": 4,
     "rate": "5.15",
     "source": "derived"
    },
    {
     "n": 5,
     "rate": "6.05",
     "source": "derived"
    },
    {
     "n": 6,
     "rate": "14.15",
     "source": "derived"
    }
   ]
  },
  "EDO1127": {
   "series": "EDO1127",
   "type": "EDO",
   "model": "CAPITALIZING",
   "firstSaleDay": "2017-11-01",
   "periodsTotal": 10,
   "margin": "1.50",
   "earlyRedemptionFee": "2.00",
   "periods": [
    {
     "n": 1,
     "rate": "2.70",
     "source": "pko"
    },
    {
     "n": 2,
     "rate": "3.40",
     "source": "derived"
    },
    {
     "n": 3,
     "rate": "4.10",
     "source": "derived"
    },
    {
     "n": 4,
     "rate": "4.70",
     "source": "derived"
    },
    {
     "n": 5,
     "rate": "7.40",
     "source": "derived"
    },
    {
     "n": 6,
     "rate": "18.70",
     "source": "derived"
    },
    {
     "n": 7,
     "rate": "9.70",
     "source": "derived"
    },
    {
     "n": 8,
     "rate": "6.40",
     "source": "derived"
    },
    {
     "n": 9,
     "rate": "4.40",
     "source": "pko"
    },
    {
     "n": 10,
     "rate": "5.60",
     "source": "derived"
    }
   ]
  },
  "COI0122": {
   "series": "COI0122",
   "type": "COI",
   "model": "ANNUAL_PAYOUT",
   "firstSaleDay": "2018-01-01",
   "periodsTotal": 4,
   "margin": "1.25",
   "earlyRedemptionFee": "0.70",
   "periods": [
    {
     "n": 1,
     "rate": "2.40",
     "source": "pko"
    },
    {
     "n": 2,
     "rate": "2.55",
     "source": "derived"
    },
    {
     "n": 3,
     "rate": "3.85",
     "source": "derived"
    },
    {
     "n": 4,
     "rate": "4.25",
     "source": "derived"
    }
   ]
  },
  "EDO0528": {
   "series": "EDO0528",
   "type": "EDO",
   "model": "CAPITALIZING",
   "firstSaleDay": "2018-05-01",
   "periodsTotal": 10,
   "margin": "1.50",
   "earlyRedemptionFee": "2.00",
   "periods": [
    {
     "n": 1,
     "rate": "2.70",
     "source": "pko"
    },
    {
     "n": 2,
     "rate": "3.20",
     "source": "derived"
    },
    {
     "n": 3,
     "rate": "6.10",
     "source": "derived"
    },
    {
     "n": 4,
     "rate": "4.70",
     "source": "derived"
    },
    {
     "n": 5,
     "rate": "12.50",
     "source": "derived"
    },
    {
     "n": 6,
     "rate": "17.60",
     "source": "derived"
    },
    {
     "n": 7,
     "rate": "3.50",
     "source": "derived"
    },
    {
     "n": 8,
     "rate": "6.40",
     "source": "derived"
    }
   ]
  },
  "COI0522": {
   "series": "COI0522",
   "type": "COI",
   "model": "ANNUAL_PAYOUT",
   "firstSaleDay": "2018-05-01",
   "periodsTotal": 4,
   "margin": "1.25",
   "earlyRedemptionFee": "0.70",
   "periods": [
    {
     "n": 1,
     "rate": "2.40",
     "source": "pko"
    },
    {
     "n": 2,
     "rate": "2.95",
     "source": "derived"
    },
    {
     "n": 3,
     "rate": "5.85",
     "source": "derived"
    },
    {
     "n": 4,
     "rate": "4.45",
     "source": "derived"
    }
   ]
  },
  "ROS0524": {
   "series": "ROS0524",
   "type": "ROS",
   "model": "CAPITALIZING",
   "firstSaleDay": "2018-05-01",
   "periodsTotal": 6,
   "margin": "1.75",
   "earlyRedemptionFee": "0.70",
   "periods": [
    {
     "n": 1,
     "rate": "2.80",
     "source": "pko"
    },
    {
     "n": 2,
     "rate": "3.45",
     "source": "derived"
    },
    {
     "n": 3,
     "rate": "6.35",
     "source": "derived"
    },
    {
     "n": 4,
     "rate": "4.95",
     "source": "derived"
    },
    {
     "n": 5,
     "rate": "12.75",
     "source": "derived"
    },
    {
     "n": 6,
     "rate": "17.85",
     "source": "derived"
    }
   ]
  },
  "ROD0530": {
   "series": "ROD0530",
   "type": "ROD",
   "model": "CAPITALIZING",
   "firstSaleDay": "2018-05-01",
   "periodsTotal": 12,
   "margin": "2.00",
   "earlyRedemptionFee": "2.00",
   "periods": [
    {
     "n": 1,
     "rate": "3.20",
     "source": "pko"
    },
    {
     "n": 2,
     "rate": "3.70",
     "source": "derived"
    },
    {
     "n": 3,
     "rate": "6.60",
     "source": "derived"
    },
    {
     "n": 4,
     "rate": "5.20",
     "source": "derived"
    },
    {
     "n": 5,
     "rate": "13.00",
     "source": "derived"
    },
    {
     "n": 6,
     "rate": "18.10",
     "source": "derived"
    },
    {
     "n": 7,
     "rate": "4.00",
     "source": "derived"
    },
    {
     "n": 8,
     "rate": "6.90",
     "source": "derived"
    }
   ]
  },
  "EDO0828": {
   "series": "EDO0828",
   "type": "EDO",
   "model": "CAPITALIZING",
   "firstSaleDay": "2018-08-01",
   "periodsTotal": 10,
   "margin": "1.50",
   "earlyRedemptionFee": "2.00",
   "periods": [
    {
     "n": 1,
     "rate": "2.70",
     "source": "pko"
    },
    {
     "n": 2,
     "rate": "4.10",
     "source": "derived"
    },
    {
     "n": 3,
     "rate": "4.80",
     "source": "derived"
    },
    {
     "n": 4,
     "rate": "5.90",
     "source": "derived"
    },
    {
     "n": 5,
     "rate": "17.00",
     "source": "derived"
    },
    {
     "n": 6,
     "rate": "13.00",
     "source": "derived"
    },
    {
     "n": 7,
     "rate": "4.10",
     "source": "derived"
    },
    {
     "n": 8,
     "rate": "5.60",
     "source": "derived"
    }
   ]
  },
  "COI0822": {
   "series": "COI0822",
   "type": "COI",
   "model": "ANNUAL_PAYOUT",
   "firstSaleDay": "2018-08-01",
   "periodsTotal": 4,
   "margin": "1.25",
   "earlyRedemptionFee": "0.70",
   "periods": [
    {
     "n": 1,
     "rate": "2.40",
     "source": "pko"
    },
    {
     "n": 2,
     "rate": "3.85",
     "source": "derived"
    },
    {
     "n": 3,
     "rate": "4.55",
     "source": "derived"
    },
    {
     "n": 4,
     "rate": "5.65",
     "source": "derived"
    }
   ]
  },
  "EDO0129": {
   "series": "EDO0129",
   "type": "EDO",
   "model": "CAPITALIZING",
   "firstSaleDay": "2019-01-01",
   "periodsTotal": 10,
   "margin": "1.50",
   "earlyRedemptionFee": "2.00",
   "periods": [
    {
     "n": 1,
     "rate": "2.70",
     "source": "pko"
    },
    {
     "n": 2,
     "rate": "4.10",
     "source": "derived"
    },
    {
     "n": 3,
     "rate": "4.50",
     "source": "derived"
    },
    {
     "n": 4,
     "rate": "9.30",
     "source": "derived"
    },
    {
     "n": 5,
     "rate": "19.00",
     "source": "derived"
    },
    {
     "n": 6,
     "rate": "8.10",
     "source": "derived"
    },
    {
     "n": 7,
     "rate": "6.20",
     "source": "derived"
    },
    {
     "n": 8,
     "rate": "4.00",
     "source": "derived"
    }
   ]
  },
  "COI0123": {
   "series": "COI0123",
   "type": "COI",
   "model": "ANNUAL_PAYOUT",
   "firstSaleDay": "2019-01-01",
   "periodsTotal": 4,
   "margin": "1.25",
   "earlyRedemptionFee": "0.70",
   "periods": [
    {
     "n": 1,
     "rate": "2.40",
     "source": "pko"
    },
    {
     "n": 2,
     "rate": "3.85",
     "source": "derived"
    },
    {
     "n": 3,
     "rate": "4.25",
     "source": "derived"
    },
    {
     "n": 4,
     "rate": "9.05",
     "source": "derived"
    }
   ]
  },
  "EDO0329": {
   "series": "EDO0329",
   "type": "EDO",
   "model": "CAPITALIZING",
   "firstSaleDay": "2019-03-01",
   "periodsTotal": 10,
   "margin": "1.50",
   "earlyRedemptionFee": "2.00",
   "periods": [
    {
     "n": 1,
     "rate": "2.70",
     "source": "pko"
    },
    {
     "n": 2,
     "rate": "5.90",
     "source": "derived"
    },
    {
     "n": 3,
     "rate": "4.20",
     "source": "derived"
    },
    {
     "n": 4,
     "rate": "10.70",
     "source": "derived"
    },
    {
     "n": 5,
     "rate": "18.70",
     "source": "derived"
    },
    {
     "n": 6,
     "rate": "5.40",
     "source": "derived"
    },
    {
     "n": 7,
     "rate": "6.80",
     "source": "derived"
    },
    {
     "n": 8,
     "rate": "3.70",
     "source": "derived"
    }
   ]
  },
  "COI0323": {
   "series": "COI0323",
   "type": "COI",
   "model": "ANNUAL_PAYOUT",
   "firstSaleDay": "2019-03-01",
   "periodsTotal": 4,
   "margin": "1.25",
   "earlyRedemptionFee": "0.70",
   "periods": [
    {
     "n": 1,
     "rate": "2.40",
     "source": "pko"
    },
    {
     "n": 2,
     "rate": "5.65",
     "source": "derived"
    },
    {
     "n": 3,
     "rate": "3.95",
     "source": "derived"
    },
    {
     "n": 4,
     "rate": "10.45",
     "source": "derived"
    }
   ]
  },
  "ROS0325": {
   "series": "ROS0325",
   "type": "ROS",
   "model": "CAPITALIZING",
   "firstSaleDay": "2019-03-01",
   "periodsTotal": 6,
   "margin": "1.75",
   "earlyRedemptionFee": "0.70",
   "periods": [
    {
     "n": 1,
     "rate": "2.80",
     "source": "pko"
    },
    {
     "n": 2,
     "rate": "6.15",
     "source": "derived"
    },
    {
     "n": 3,
     "rate": "4.45",
     "source": "derived"
    },
    {
     "n": 4,
     "rate": "10.95",
     "source": "derived"
    },
    {
     "n": 5,
     "rate": "18.95",
     "source": "derived"
    },
    {
     "n": 6,
     "rate": "5.65",
     "source": "derived"
    }
   ]
  },
  "ROD0331": {
   "series": "ROD0331",
   "type": "ROD",
   "model": "CAPITALIZING",
   "firstSaleDay": "2019-03-01",
   "periodsTotal": 12,
   "margin": "2.00",
   "earlyRedemptionFee": "2.00",
   "periods": [
    {
     "n": 1,
     "rate": "3.20",
     "source": "pko"
    },
    {
     "n": 2,
     "rate": "6.40",
     "source": "derived"
    },
    {
     "n": 3,
     "rate": "4.70",
     "source": "derived"
    },
    {
     "n": 4,
     "rate": "11.20",
     "source": "derived"
    },
    {
     "n": 5,
     "rate": "19.20",
     "source": "derived"
    },
    {
     "n": 6,
     "rate": "5.90",
     "source": "derived"
    },
    {
     "n": 7,
     "rate": "7.30",
     "source": "derived"
    },
    {
     "n": 8,
     "rate": "4.20",
     "source": "derived"
    }
   ]
  },
  "EDO0429": {
   "series": "EDO0429",
   "type": "EDO",
   "model": "CAPITALIZING",
   "firstSaleDay": "2019-04-01",
   "periodsTotal": 10,
   "margin": "1.50",
   "earlyRedemptionFee": "2.00",
   "periods": [
    {
     "n": 1,
     "rate": "2.70",
     "source": "pko"
    },
    {
     "n": 2,
     "rate": "6.20",
     "source": "derived"
    },
    {
     "n": 3,
     "rate": "3.90",
     "source": "derived"
    },
    {
     "n": 4,
     "rate": "10.00",
     "source": "derived"
    },
    {
     "n": 5,
     "rate": "19.90",
     "source": "derived"
    },
    {
     "n": 6,
     "rate": "4.30",
     "source": "derived"
    },
    {
     "n": 7,
     "rate": "6.40",
     "source": "derived"
    },
    {
     "n": 8,
     "rate": "3.60",
     "source": "derived"
    }
   ]
  },
  "COI0423": {
   "series": "COI0423",
   "type": "COI",
   "model": "ANNUAL_PAYOUT",
   "firstSaleDay": "2019-04-01",
   "periodsTotal": 4,
   "margin": "1.25",
   "earlyRedemptionFee": "0.70",
   "periods": [
    {
     "n": 1,
     "rate": "2.40",
     "source": "pko"
    },
    {
     "n": 2,
     "rate": "5.95",
     "source": "derived"
    },
    {
     "n": 3,
     "rate": "3.65",
     "source": "derived"
    },
    {
     "n": 4,
     "rate": "9.75",
     "source": "derived"
    }
   ]
  },
  "ROS0425": {
   "series": "ROS0425",
   "type": "ROS",
   "model": "CAPITALIZING",
   "firstSaleDay": "2019-04-01",
   "periodsTotal": 6,
   "margin": "1.75",
   "earlyRedemptionFee": "0.70",
   "periods": [
    {
     "n": 1,
     "rate": "2.80",
     "source": "pko"
    },
    {
     "n": 2,
     "rate": "6.45",
     "source": "derived"
    },
    {
     "n": 3,
     "rate": "4.15",
     "source": "derived"
    },
    {
     "n": 4,
     "rate": "10.25",
     "source": "derived"
    },
    {
     "n": 5,
     "rate": "20.15",
     "source": "derived"
    },
    {
     "n": 6,
     "rate": "4.55",
     "source": "derived"
    }
   ]
  },
  "ROD0431": {
   "series": "ROD0431",
   "type": "ROD",
   "model": "CAPITALIZING",
   "firstSaleDay": "2019-04-01",
   "periodsTotal": 12,
   "margin": "2.00",
   "earlyRedemptionFee": "2.00",
   "periods": [
    {
     "n": 1,
     "rate": "3.20",
     "source": "pko"
    },
    {
     "n": 2,
     "rate": "6.70",
     "source": "derived"
    },
    {
     "n": 3,
     "rate": "4.40",
     "source": "derived"
    },
    {
     "n": 4,
     "rate": "10.50",
     "source": "derived"
    },
    {
     "n": 5,
     "rate": "20.40",
     "source": "derived"
    },
    {
     "n": 6,
     "rate": "4.80",
     "source": "derived"
    },
    {
     "n": 7,
     "rate": "6.90",
     "source": "derived"
    },
    {
     "n": 8,
     "rate": "4.10",
     "source": "derived"
    }
   ]
  },
  "EDO0929": {
   "series": "EDO0929",
   "type": "EDO",
   "model": "CAPITALIZING",
   "firstSaleDay": "2019-09-01",
   "periodsTotal": 10,
   "margin": null,
   "earlyRedemptionFee": "2.00",
   "periods": [
    {
     "n": 1,
     "rate": "2.70",
     "source": "pko"
    }
   ]
  },
  "COI0923": {
   "series": "COI0923",
   "type": "COI",
   "model": "ANNUAL_PAYOUT",
   "firstSaleDay": "2019-09-01",
   "periodsTotal": 4,
   "margin": "1.25",
   "earlyRedemptionFee": "0.70",
   "periods": [
    {
     "n": 1,
     "rate": "2.40",
     "source": "pko"
    },
    {
     "n": 2,
     "rate": "4.25",
     "source": "derived"
    },
    {
     "n": 3,
     "rate": "6.25",
     "source": "derived"
    },
    {
     "n": 4,
     "rate": "16.85",
     "source": "derived"
    }
   ]
  },
  "ROS0925": {
   "series": "ROS0925",
   "type": "ROS",
   "model": "CAPITALIZING",
   "firstSaleDay": "2019-09-01",
   "periodsTotal": 6,
   "margin": null,
   "earlyRedemptionFee": "0.70",
   "periods": [
    {
     "n": 1,
     "rate": "2.80",
     "source": "pko"
    }
   ]
  },
  "ROD0931": {
   "series": "ROD0931",
   "type": "ROD",
   "model": "CAPITALIZING",
   "firstSaleDay": "2019-09-01",
   "periodsTotal": 12,
   "margin": null,
   "earlyRedemptionFee": "2.00",
   "periods": [
    {
     "n": 1,
     "rate": "3.20",
     "source": "pko"
    }
   ]
  },
  "EDO1029": {
   "series": "EDO1029",
   "type": "EDO",
   "model": "CAPITALIZING",
   "firstSaleDay": "2019-10-01",
   "periodsTotal": 10,
   "margin": null,
   "earlyRedemptionFee": "2.00",
   "periods": [
    {
     "n": 1,
     "rate": "2.70",
     "source": "pko"
    }
   ]
  },
  "COI1023": {
   "series": "COI1023",
   "type": "COI",
   "model": "ANNUAL_PAYOUT",
   "firstSaleDay": "2019-10-01",
   "periodsTotal": 4,
   "margin": "1.25",
   "earlyRedemptionFee": "0.70",
   "periods": [
    {
     "n": 1,
     "rate": "2.40",
     "source": "pko"
    },
    {
     "n": 2,
     "rate": "4.15",
     "source": "derived"
    },
    {
     "n": 3,
     "rate": "6.75",
     "source": "derived"
    },
    {
     "n": 4,
     "rate": "17.35",
     "source": "derived"
    }
   ]
  },
  "ROS1025": {
   "series": "ROS1025",
   "type": "ROS",
   "model": "CAPITALIZING",
   "firstSaleDay": "2019-10-01",
   "periodsTotal": 6,
   "margin": null,
   "earlyRedemptionFee": "0.70",
   "periods": [
    {
     "n": 1,
     "rate": "2.80",
     "source": "pko"
    }
   ]
  },
  "ROD1031": {
   "series": "ROD1031",
   "type": "ROD",
   "model": "CAPITALIZING",
   "firstSaleDay": "2019-10-01",
   "periodsTotal": 12,
   "margin": null,
   "earlyRedemptionFee": "2.00",
   "periods": [
    {
     "n": 1,
     "rate": "3.20",
     "source": "pko"
    }
   ]
  },
  "EDO0330": {
   "series": "EDO0330",
   "type": "EDO",
   "model": "CAPITALIZING",
   "firstSaleDay": "2020-03-01",
   "periodsTotal": 10,
   "margin": "1.50",
   "earlyRedemptionFee": "2.00",
   "periods": [
    {
     "n": 1,
     "rate": "2.70",
     "source": "pko"
    },
    {
     "n": 2,
     "rate": "4.20",
     "source": "derived"
    },
    {
     "n": 3,
     "rate": "10.70",
     "source": "derived"
    },
    {
     "n": 4,
     "rate": "18.70",
     "source": "derived"
    },
    {
     "n": 5,
     "rate": "5.40",
     "source": "derived"
    },
    {
     "n": 6,
     "rate": "6.80",
     "source": "derived"
    },
    {
     "n": 7,
     "rate": "3.70",
     "source": "derived"
    }
   ]
  },
  "COI0324": {
   "series": "COI0324",
   "type": "COI",
   "model": "ANNUAL_PAYOUT",
   "firstSaleDay": "2020-03-01",
   "periodsTotal": 4,
   "margin": "1.25",
   "earlyRedemptionFee": "0.70",
   "periods": [
    {
     "n": 1,
     "rate": "2.40",
     "source": "pko"
    },
    {
     "n": 2,
     "rate": "3.95",
     "source": "derived"
    },
    {
     "n": 3,
     "rate": "10.45",
     "source": "derived"
    },
    {
     "n": 4,
     "rate": "18.45",
     "source": "derived"
    }
   ]
  },
  "ROS0326": {
   "series": "ROS0326",
   "type": "ROS",
   "model": "CAPITALIZING",
   "firstSaleDay": "2020-03-01",
   "periodsTotal": 6,
   "margin": "1.75",
   "earlyRedemptionFee": "0.70",
   "periods": [
    {
     "n": 1,
     "rate": "2.80",
     "source": "pko"
    },
    {
     "n": 2,
     "rate": "4.45",
     "source": "derived"
    },
    {
     "n": 3,
     "rate": "10.95",
     "source": "derived"
    },
    {
     "n": 4,
     "rate": "18.95",
     "source": "derived"
    },
    {
     "n": 5,
     "rate": "5.65",
     "source": "derived"
    },
    {
     "n": 6,
     "rate": "7.05",
     "source": "derived"
    }
   ]
  },
  "ROD0332": {
   "series": "ROD0332",
   "type": "ROD",
   "model": "CAPITALIZING",
   "firstSaleDay": "2020-03-01",
   "periodsTotal": 12,
   "margin": "2.00",
   "earlyRedemptionFee": "2.00",
   "periods": [
    {
     "n": 1,
     "rate": "3.20",
     "source": "pko"
    },
    {
     "n": 2,
     "rate": "4.70",
     "source": "derived"
    },
    {
     "n": 3,
     "rate": "11.20",
     "source": "derived"
    },
    {
     "n": 4,
     "rate": "19.20",
     "source": "derived"
    },
    {
     "n": 5,
     "rate": "5.90",
     "source": "derived"
    },
    {
     "n": 6,
     "rate": "7.30",
     "source": "derived"
    },
    {
     "n": 7,
     "rate": "4.20",
     "source": "derived"
    }
   ]
  },
  "EDO0430": {
   "series": "EDO0430",
   "type": "EDO",
   "model": "CAPITALIZING",
   "firstSaleDay": "2020-04-01",
   "periodsTotal": 10,
   "margin": "1.50",
   "earlyRedemptionFee": "2.00",
   "periods": [
    {
     "n": 1,
     "rate": "2.70",
     "source": "pko"
    },
    {
     "n": 2,
     "rate": "3.90",
     "source": "derived"
    },
    {
     "n": 3,
     "rate": "10.00",
     "source": "derived"
    },
    {
     "n": 4,
     "rate": "19.90",
     "source": "derived"
    },
    {
     "n": 5,
     "rate": "4.30",
     "source": "derived"
    },
    {
     "n": 6,
     "rate": "6.40",
     "source": "derived"
    },
    {
     "n": 7,
     "rate": "3.60",
     "source": "derived"
    }
   ]
  },
  "COI0424": {
   "series": "COI0424",
   "type": "COI",
   "model": "ANNUAL_PAYOUT",
   "firstSaleDay": "2020-04-01",
   "periodsTotal": 4,
   "margin": "1.25",
   "earlyRedemptionFee": "0.70",
   "periods": [
    {
     "n": 1,
     "rate": "2.40",
     "source": "pko"
    },
    {
     "n": 2,
     "rate": "3.65",
     "source": "derived"
    },
    {
     "n": 3,
     "rate": "9.75",
     "source": "derived"
    },
    {
     "n": 4,
     "rate": "19.65",
     "source": "derived"
    }
   ]
  },
  "ROS0426": {
   "series": "ROS0426",
   "type": "ROS",
   "model": "CAPITALIZING",
   "firstSaleDay": "2020-04-01",
   "periodsTotal": 6,
   "margin": "1.75",
   "earlyRedemptionFee": "0.70",
   "periods": [
    {
     "n": 1,
     "rate": "2.80",
     "source": "pko"
    },
    {
     "n": 2,
     "rate": "4.15",
     "source": "derived"
    },
    {
     "n": 3,
     "rate": "10.25",
     "source": "derived"
    },
    {
     "n": 4,
     "rate": "20.15",
     "source": "derived"
    },
    {
     "n": 5,
     "rate": "4.55",
     "source": "derived"
    },
    {
     "n": 6,
     "rate": "6.65",
     "source": "derived"
    }
   ]
  },
  "ROD0432": {
   "series": "ROD0432",
   "type": "ROD",
   "model": "CAPITALIZING",
   "firstSaleDay": "2020-04-01",
   "periodsTotal": 12,
   "margin": "2.00",
   "earlyRedemptionFee": "2.00",
   "periods": [
    {
     "n": 1,
     "rate": "3.20",
     "source": "pko"
    },
    {
     "n": 2,
     "rate": "4.40",
     "source": "derived"
    },
    {
     "n": 3,
     "rate": "10.50",
     "source": "derived"
    },
    {
     "n": 4,
     "rate": "20.40",
     "source": "derived"
    },
    {
     "n": 5,
     "rate": "4.80",
     "source": "derived"
    },
    {
     "n": 6,
     "rate": "6.90",
     "source": "derived"
    },
    {
     "n": 7,
     "rate": "4.10",
     "source": "derived"
    }
   ]
  },
  "EDO0530": {
   "series": "EDO0530",
   "type": "EDO",
   "model": "CAPITALIZING",
   "firstSaleDay": "2020-05-01",
   "periodsTotal": 10,
   "margin": "1.00",
   "earlyRedemptionFee": "2.00",
   "periods": [
    {
     "n": 1,
     "rate": "1.70",
     "source": "pko"
    },
    {
     "n": 2,
     "rate": "4.20",
     "source": "derived"
    },
    {
     "n": 3,
     "rate": "12.00",
     "source": "derived"
    },
    {
     "n": 4,
     "rate": "17.10",
     "source": "derived"
    },
    {
     "n": 5,
     "rate": "3.00",
     "source": "derived"
    },
    {
     "n": 6,
     "rate": "5.90",
     "source": "derived"
    }
   ]
  },
  "COI0524": {
   "series": "COI0524",
   "type": "COI",
   "model": "ANNUAL_PAYOUT",
   "firstSaleDay": "2020-05-01",
   "periodsTotal": 4,
   "margin": "0.75",
   "earlyRedemptionFee": "0.70",
   "periods": [
    {
     "n": 1,
     "rate": "1.30",
     "source": "pko"
    },
    {
     "n": 2,
     "rate": "3.95",
     "source": "derived"
    },
    {
     "n": 3,
     "rate": "11.75",
     "source": "derived"
    },
    {
     "n": 4,
     "rate": "16.85",
     "source": "derived"
    }
   ]
  },
  "ROS0526": {
   "series": "ROS0526",
   "type": "ROS",
   "model": "CAPITALIZING",
   "firstSaleDay": "2020-05-01",
   "periodsTotal": 6,
   "margin": null,
   "earlyRedemptionFee": "0.70",
   "periods": [
    {
     "n": 1,
     "rate": "1.50",
     "source": "pko"
    }
   ]
  },
  "ROD0532": {
   "series": "ROD0532",
   "type": "ROD",
   "model": "CAPITALIZING",
   "firstSaleDay": "2020-05-01",
   "periodsTotal": 12,
   "margin": null,
   "earlyRedemptionFee": "2.00",
   "periods": [
    {
     "n": 1,
     "rate": "2.00",
     "source": "pko"
    }
   ]
  },
  "EDO0730": {
   "series": "EDO0730",
   "type": "EDO",
   "model": "CAPITALIZING",
   "firstSaleDay": "2020-07-01",
   "periodsTotal": 10,
   "margin": "1.00",
   "earlyRedemptionFee": "2.00",
   "periods": [
    {
     "n": 1,
     "rate": "1.70",
     "source": "pko"
    },
    {
     "n": 2,
     "rate": "5.70",
     "source": "derived"
    },
    {
     "n": 3,
     "rate": "14.90",
     "source": "derived"
    },
    {
     "n": 4,
     "rate": "14.00",
     "source": "derived"
    },
    {
     "n": 5,
     "rate": "3.50",
     "source": "derived"
    },
    {
     "n": 6,
     "rate": "5.00",
     "source": "derived"
    }
   ]
  },
  "COI0724": {
   "series": "COI0724",
   "type": "COI",
   "model": "ANNUAL_PAYOUT",
   "firstSaleDay": "2020-07-01",
   "periodsTotal": 4,
   "margin": "0.75",
   "earlyRedemptionFee": "0.70",
   "periods": [
    {
     "n": 1,
     "rate": "1.30",
     "source": "pko"
    },
    {
     "n": 2,
     "rate": "5.45",
     "source": "derived"
    },
    {
     "n": 3,
     "rate": "14.65",
     "source": "derived"
    },
    {
     "n": 4,
     "rate": "13.75",
     "source": "derived"
    }
   ]
  },
  "ROS0726": {
   "series": "ROS0726",
   "type": "ROS",
   "model": "CAPITALIZING",
   "firstSaleDay": "2020-07-01",
   "periodsTotal": 6,
   "margin": "1.25",
   "earlyRedemptionFee": "0.70",
   "periods": [
    {
     "n": 1,
     "rate": "1.50",
     "source": "pko"
    },
    {
     "n": 2,
     "rate": "5.95",
     "source": "derived"
    },
    {
     "n": 3,
     "rate": "15.15",
     "source": "derived"
    },
    {
     "n": 4,
     "rate": "14.25",
     "source": "derived"
    },
    {
     "n": 5,
     "rate": "3.75",
     "source": "derived"
    },
    {
     "n": 6,
     "rate": "5.25",
     "source": "derived"
    }
   ]
  },
  "ROD0732": {
   "series": "ROD0732",
   "type": "ROD",
   "model": "CAPITALIZING",
   "firstSaleDay": "2020-07-01",
   "periodsTotal": 12,
   "margin": "1.50",
   "earlyRedemptionFee": "2.00",
   "periods": [
    {
     "n": 1,
     "rate": "2.00",
     "source": "pko"
    },
    {
     "n": 2,
     "rate": "6.20",
     "source": "derived"
    },
    {
     "n": 3,
     "rate": "15.40",
     "source": "derived"
    },
    {
     "n": 4,
     "rate": "14.50",
     "source": "derived"
    },
    {
     "n": 5,
     "rate": "4.00",
     "source": "derived"
    },
    {
     "n": 6,
     "rate": "5.50",
     "source": "derived"
    }
   ]
  },
  "EDO1030": {
   "series": "EDO1030",
   "type": "EDO",
   "model": "CAPITALIZING",
   "firstSaleDay": "2020-10-01",
   "periodsTotal": 10,
   "margin": null,
   "earlyRedemptionFee": "2.00",
   "periods": [
    {
     "n": 1,
     "rate": "1.70",
     "source": "pko"
    }
   ]
  },
  "COI1024": {
   "series": "COI1024",
   "type": "COI",
   "model": "ANNUAL_PAYOUT",
   "firstSaleDay": "2020-10-01",
   "periodsTotal": 4,
   "margin": null,
   "earlyRedemptionFee": "0.70",
   "periods": [
    {
     "n": 1,
     "rate": "1.30",
     "source": "pko"
    }
   ]
  },
  "ROS1026": {
   "series": "ROS1026",
   "type": "ROS",
   "model": "CAPITALIZING",
   "firstSaleDay": "2020-10-01",
   "periodsTotal": 6,
   "margin": null,
   "earlyRedemptionFee": "0.70",
   "periods": [
    {
     "n": 1,
     "rate": "1.50",
     "source": "pko"
    }
   ]
  },
  "ROD1032": {
   "series": "ROD1032",
   "type": "ROD",
   "model": "CAPITALIZING",
   "firstSaleDay": "2020-10-01",
   "periodsTotal": 12,
   "margin": null,
   "earlyRedemptionFee": "2.00",
   "periods": [
    {
     "n": 1,
     "rate": "2.00",
     "source": "pko"
    }
   ]
  },
  "EDO1130": {
   "series": "EDO1130",
   "type": "EDO",
   "model": "CAPITALIZING",
   "firstSaleDay": "2020-11-01",
   "periodsTotal": 10,
   "margin": null,
   "earlyRedemptionFee": "2.00",
   "periods": [
    {
     "n": 1,
     "rate": "1.70",
     "source": "pko"
    }
   ]
  },
  "COI1124": {
   "series": "COI1124",
   "type": "COI",
   "model": "ANNUAL_PAYOUT",
   "firstSaleDay": "2020-11-01",
   "periodsTotal": 4,
   "margin": null,
   "earlyRedemptionFee": "0.70",
   "periods": [
    {
     "n": 1,
     "rate": "1.30",
     "source": "pko"
    }
   ]
  },
  "ROS1126": {
   "series": "ROS1126",
   "type": "ROS",
   "model": "CAPITALIZING",
   "firstSaleDay": "2020-11-01",
   "periodsTotal": 6,
   "margin": null,
   "earlyRedemptionFee": "0.70",
   "periods": [
    {
     "n": 1,
     "rate": "1.50",
     "source": "pko"
    }
   ]
  },
  "ROD1132": {
   "series": "ROD1132",
   "type": "ROD",
   "model": "CAPITALIZING",
   "firstSaleDay": "2020-11-01",
   "periodsTotal": 12,
   "margin": null,
   "earlyRedemptionFee": "2.00",
   "periods": [
    {
     "n": 1,
     "rate": "2.00",
     "source": "pko"
    }
   ]
  },
  "EDO1230": {
   "series": "EDO1230",
   "type": "EDO",
   "model": "CAPITALIZING",
   "firstSaleDay": "2020-12-01",
   "periodsTotal": 10,
   "margin": "1.00",
   "earlyRedemptionFee": "2.00",
   "periods": [
    {
     "n": 1,
     "rate": "1.70",
     "source": "pko"
    },
    {
     "n": 2,
     "rate": "7.80",
     "source": "derived"
    },
    {
     "n": 3,
     "rate": "18.90",
     "source": "derived"
    },
    {
     "n": 4,
     "rate": "7.60",
     "source": "derived"
    },
    {
     "n": 5,
     "rate": "6.00",
     "source": "derived"
    },
    {
     "n": 6,
     "rate": "3.80",
     "source": "derived"
    }
   ]
  },
  "COI1224": {
   "series": "COI1224",
   "type": "COI",
   "model": "ANNUAL_PAYOUT",
   "firstSaleDay": "2020-12-01",
   "periodsTotal": 4,
   "margin": "0.75",
   "earlyRedemptionFee": "0.70",
   "periods": [
    {
     "n": 1,
     "rate": "1.30",
     "source": "pko"
    },
    {
     "n": 2,
     "rate": "7.55",
     "source": "derived"
    },
    {
     "n": 3,
     "rate": "18.65",
     "source": "derived"
    },
    {
     "n": 4,
     "rate": "7.35",
     "source": "derived"
    }
   ]
  },
  "ROS1226": {
   "series": "ROS1226",
   "type": "ROS",
   "model": "CAPITALIZING",
   "firstSaleDay": "2020-12-01",
   "periodsTotal": 6,
   "margin": "1.25",
   "earlyRedemptionFee": "0.70",
   "periods": [
    {
     "n": 1,
     "rate": "1.50",
     "source": "pko"
    },
    {
     "n": 2,
     "rate": "8.05",
     "source": "derived"
    },
    {
     "n": 3,
     "rate": "19.15",
     "source": "derived"
    },
    {
     "n": 4,
     "rate": "7.85",
     "source": "derived"
    },
    {
     "n": 5,
     "rate": "6.25",
     "source": "derived"
    },
    {
     "n": 6,
     "rate": "4.05",
     "source": "derived"
    }
   ]
  },
  "ROD1232": {
   "series": "ROD1232",
   "type": "ROD",
   "model": "CAPITALIZING",
   "firstSaleDay": "2020-12-01",
   "periodsTotal": 12,
   "margin": "1.50",
   "earlyRedemptionFee": "2.00",
   "periods": [
    {
     "n": 1,
     "rate": "2.00",
     "source": "pko"
    },
    {
     "n": 2,
     "rate": "8.30",
     "source": "derived"
    },
    {
     "n": 3,
     "rate": "19.40",
     "source": "derived"
    },
    {
     "n": 4,
     "rate": "8.10",
     "source": "derived"
    },
    {
     "n": 5,
     "rate": "6.50",
     "source": "derived"
    },
    {
     "n": 6,
     "rate": "4.30",
     "source": "derived"
    }
   ]
  },
  "EDO0131": {
   "series": "EDO0131",
   "type": "EDO",
   "model": "CAPITALIZING",
   "firstSaleDay": "2021-01-01",
   "periodsTotal": 10,
   "margin": "1.00",
   "earlyRedemptionFee": "2.00",
   "periods": [
    {
     "n": 1,
     "rate": "1.70",
     "source": "pko"
    },
    {
     "n": 2,
     "rate": "8.80",
     "source": "derived"
    },
    {
     "n": 3,
     "rate": "18.50",
     "source": "derived"
    },
    {
     "n": 4,
     "rate": "7.60",
     "source": "derived"
    },
    {
     "n": 5,
     "rate": "5.70",
     "source": "derived"
    },
    {
     "n": 6,
     "rate": "3.50",
     "source": "derived"
    }
   ]
  },
  "COI0125": {
   "series": "COI0125",
   "type": "COI",
   "model": "ANNUAL_PAYOUT",
   "firstSaleDay": "2021-01-01",
   "periodsTotal": 4,
   "margin": "0.75",
   "earlyRedemptionFee": "0.70",
   "periods": [
    {
     "n": 1,
     "rate": "1.30",
     "source": "pko"
    },
    {
     "n": 2,
     "rate": "8.55",
     "source": "derived"
    },
    {
     "n": 3,
     "rate": "18.25",
     "source": "derived"
    },
    {
     "n": 4,
     "rate": "7.35",
     "source": "derived"
    }
   ]
  },
  "ROS0127": {
   "series": "ROS0127",
   "type": "ROS",
   "model": "CAPITALIZING",
   "firstSaleDay": "2021-01-01",
   "periodsTotal": 6,
   "margin": "1.25",
   "earlyRedemptionFee": "0.70",
   "periods": [
    {
     "n": 1,
     "rate": "1.50",
     "source": "pko"
    },
    {
     "n": 2,
     "rate": "9.05",
     "source": "derived"
    },
    {
     "n": 3,
     "rate": "18.75",
     "source": "derived"
    },
    {
     "n": 4,
     "rate": "7.85",
     "source": "derived"
    },
    {
     "n": 5,
     "rate": "5.95",
     "source": "derived"
    },
    {
     "n": 6,
     "rate": "3.75",
     "source": "derived"
    }
   ]
  },
  "ROD0133": {
   "series": "ROD0133",
   "type": "ROD",
   "model": "CAPITALIZING",
   "firstSaleDay": "2021-01-01",
   "periodsTotal": 12,
   "margin": "1.50",
   "earlyRedemptionFee": "2.00",
   "periods": [
    {
     "n": 1,
     "rate": "2.00",
     "source": "pko"
    },
    {
     "n": 2,
     "rate": "9.30",
     "source": "derived"
    },
    {
     "n": 3,
     "rate": "19.00",
     "source": "derived"
    },
    {
     "n": 4,
     "rate": "8.10",
     "source": "derived"
    },
    {
     "n": 5,
     "rate": "6.20",
     "source": "derived"
    },
    {
     "n": 6,
     "rate": "4.00",
     "source": "derived"
    }
   ]
  },
  "EDO0231": {
   "series": "EDO0231",
   "type": "EDO",
   "model": "CAPITALIZING",
   "firstSaleDay": "2021-02-01",
   "periodsTotal": 10,
   "margin": "1.00",
   "earlyRedemptionFee": "2.00",
   "periods": [
    {
     "n": 1,
     "rate": "1.70",
     "source": "pko"
    },
    {
     "n": 2,
     "rate": "9.60",
     "source": "derived"
    },
    {
     "n": 3,
     "rate": "17.60",
     "source": "derived"
    },
    {
     "n": 4,
     "rate": "7.20",
     "source": "derived"
    },
    {
     "n": 5,
     "rate": "5.70",
     "source": "derived"
    },
    {
     "n": 6,
     "rate": "3.40",
     "source": "derived"
    }
   ]
  },
  "COI0225": {
   "series": "COI0225",
   "type": "COI",
   "model": "ANNUAL_PAYOUT",
   "firstSaleDay": "2021-02-01",
   "periodsTotal": 4,
   "margin": "0.75",
   "earlyRedemptionFee": "0.70",
   "periods": [
    {
     "n": 1,
     "rate": "1.30",
     "source": "pko"
    },
    {
     "n": 2,
     "rate": "9.35",
     "source": "derived"
    },
    {
     "n": 3,
     "rate": "17.35",
     "source": "derived"
    },
    {
     "n": 4,
     "rate": "6.95",
     "source": "derived"
    }
   ]
  },
  "ROS0227": {
   "series": "ROS0227",
   "type": "ROS",
   "model": "CAPITALIZING",
   "firstSaleDay": "2021-02-01",
   "periodsTotal": 6,
   "margin": "1.25",
   "earlyRedemptionFee": "0.70",
   "periods": [
    {
     "n": 1,
     "rate": "1.50",
     "source": "pko"
    },
    {
     "n": 2,
     "rate": "9.85",
     "source": "derived"
    },
    {
     "n": 3,
     "rate": "17.85",
     "source": "derived"
    },
    {
     "n": 4,
     "rate": "7.45",
     "source": "derived"
    },
    {
     "n": 5,
     "rate": "5.95",
     "source": "derived"
    },
    {
     "n": 6,
     "rate": "3.65",
     "source": "derived"
    }
   ]
  },
  "ROD0233": {
   "series": "ROD0233",
   "type": "ROD",
   "model": "CAPITALIZING",
   "firstSaleDay": "2021-02-01",
   "periodsTotal": 12,
   "margin": "1.50",
   "earlyRedemptionFee": "2.00",
   "periods": [
    {
     "n": 1,
     "rate": "2.00",
     "source": "pko"
    },
    {
     "n": 2,
     "rate": "10.10",
     "source": "derived"
    },
    {
     "n": 3,
     "rate": "18.10",
     "source": "derived"
    },
    {
     "n": 4,
     "rate": "7.70",
     "source": "derived"
    },
    {
     "n": 5,
     "rate": "6.20",
     "source": "derived"
    },
    {
     "n": 6,
     "rate": "3.90",
     "source": "derived"
    }
   ]
  },
  "EDO0731": {
   "series": "EDO0731",
   "type": "EDO",
   "model": "CAPITALIZING",
   "firstSaleDay": "2021-07-01",
   "periodsTotal": 10,
   "margin": "1.00",
   "earlyRedemptionFee": "2.00",
   "periods": [
    {
     "n": 1,
     "rate": "1.70",
     "source": "pko"
    },
    {
     "n": 2,
     "rate": "14.90",
     "source": "derived"
    },
    {
     "n": 3,
     "rate": "14.00",
     "source": "derived"
    },
    {
     "n": 4,
     "rate": "3.50",
     "source": "derived"
    },
    {
     "n": 5,
     "rate": "5.00",
     "source": "derived"
    }
   ]
  },
  "COI0725": {
   "series": "COI0725",
   "type": "COI",
   "model": "ANNUAL_PAYOUT",
   "firstSaleDay": "2021-07-01",
   "periodsTotal": 4,
   "margin": "0.75",
   "earlyRedemptionFee": "0.70",
   "periods": [
    {
     "n": 1,
     "rate": "1.30",
     "source": "pko"
    },
    {
     "n": 2,
     "rate": "14.65",
     "source": "derived"
    },
    {
     "n": 3,
     "rate": "13.75",
     "source": "derived"
    },
    {
     "n": 4,
     "rate": "3.25",
     "source": "derived"
    }
   ]
  },
  "ROS0727": {
   "series": "ROS0727",
   "type": "ROS",
   "model": "CAPITALIZING",
   "firstSaleDay": "2021-07-01",
   "periodsTotal": 6,
   "margin": "1.25",
   "earlyRedemptionFee": "0.70",
   "periods": [
    {
     "n": 1,
     "rate": "1.50",
     "source": "pko"
    },
    {
     "n": 2,
     "rate": "15.15",
     "source": "derived"
    },
    {
     "n": 3,
     "rate": "14.25",
     "source": "derived"
    },
    {
     "n": 4,
     "rate": "3.75",
     "source": "derived"
    },
    {
     "n": 5,
     "rate": "5.25",
     "source": "derived"
    }
   ]
  },
  "ROD0733": {
   "series": "ROD0733",
   "type": "ROD",
   "model": "CAPITALIZING",
   "firstSaleDay": "2021-07-01",
   "periodsTotal": 12,
   "margin": "1.50",
   "earlyRedemptionFee": "2.00",
   "periods": [
    {
     "n": 1,
     "rate": "2.00",
     "source": "pko"
    },
    {
     "n": 2,
     "rate": "15.40",
     "source": "derived"
    },
    {
     "n": 3,
     "rate": "14.50",
     "source": "derived"
    },
    {
     "n": 4,
     "rate": "4.00",
     "source": "derived"
    },
    {
     "n": 5,
     "rate": "5.50",
     "source": "derived"
    }
   ]
  },
  "EDO0831": {
   "series": "EDO0831",
   "type": "EDO",
   "model": "CAPITALIZING",
   "firstSaleDay": "2021-08-01",
   "periodsTotal": 10,
   "margin": "1.00",
   "earlyRedemptionFee": "2.00",
   "periods": [
    {
     "n": 1,
     "rate": "1.70",
     "source": "pko"
    },
    {
     "n": 2,
     "rate": "16.50",
     "source": "derived"
    },
    {
     "n": 3,
     "rate": "12.50",
     "source": "derived"
    },
    {
     "n": 4,
     "rate": "3.60",
     "source": "derived"
    },
    {
     "n": 5,
     "rate": "5.10",
     "source": "derived"
    }
   ]
  },
  "COI0825": {
   "series": "COI0825",
   "type": "COI",
   "model": "ANNUAL_PAYOUT",
   "firstSaleDay": "2021-08-01",
   "periodsTotal": 4,
   "margin": "0.75",
   "earlyRedemptionFee": "0.70",
   "periods": [
    {
     "n": 1,
     "rate": "1.30",
     "source": "pko"
    },
    {
     "n": 2,
     "rate": "16.25",
     "source": "derived"
    },
    {
     "n": 3,
     "rate": "12.25",
     "source": "derived"
    },
    {
     "n": 4,
     "rate": "3.35",
     "source": "derived"
    }
   ]
  },
  "ROS0827": {
   "series": "ROS0827",
   "type": "ROS",
   "model": "CAPITALIZING",
   "firstSaleDay": "2021-08-01",
   "periodsTotal": 6,
   "margin": "1.25",
   "earlyRedemptionFee": "0.70",
   "periods": [
    {
     "n": 1,
     "rate": "1.50",
     "source": "pko"
    },
    {
     "n": 2,
     "rate": "16.75",
     "source": "derived"
    },
    {
     "n": 3,
     "rate": "12.75",
     "source": "derived"
    },
    {
     "n": 4,
     "rate": "3.85",
     "source": "derived"
    },
    {
     "n": 5,
     "rate": "5.35",
     "source": "derived"
    }
   ]
  },
  "ROD0833": {
   "series": "ROD0833",
   "type": "ROD",
   "model": "CAPITALIZING",
   "firstSaleDay": "2021-08-01",
   "periodsTotal": 12,
   "margin": "1.50",
   "earlyRedemptionFee": "2.00",
   "periods": [
    {
     "n": 1,
     "rate": "2.00",
     "source": "pko"
    },
    {
     "n": 2,
     "rate": "17.00",
     "source": "derived"
    },
    {
     "n": 3,
     "rate": "13.00",
     "source": "derived"
    },
    {
     "n": 4,
     "rate": "4.10",
     "source": "derived"
    },
    {
     "n": 5,
     "rate": "5.60",
     "source": "derived"
    }
   ]
  },
  "EDO0931": {
   "series": "EDO0931",
   "type": "EDO",
   "model": "CAPITALIZING",
   "firstSaleDay": "2021-09-01",
   "periodsTotal": 10,
   "margin": "1.00",
   "earlyRedemptionFee": "2.00",
   "periods": [
    {
     "n": 1,
     "rate": "1.70",
     "source": "pko"
    },
    {
     "n": 2,
     "rate": "16.60",
     "source": "derived"
    },
    {
     "n": 3,
     "rate": "11.80",
     "source": "derived"
    },
    {
     "n": 4,
     "rate": "5.20",
     "source": "derived"
    },
    {
     "n": 5,
     "rate": "4.10",
     "source": "derived"
    }
   ]
  },
  "COI0925": {
   "series": "COI0925",
   "type": "COI",
   "model": "ANNUAL_PAYOUT",
   "firstSaleDay": "2021-09-01",
   "periodsTotal": 4,
   "margin": "0.75",
   "earlyRedemptionFee": "0.70",
   "periods": [
    {
     "n": 1,
     "rate": "1.30",
     "source": "pko"
    },
    {
     "n": 2,
     "rate": "16.35",
     "source": "derived"
    },
    {
     "n": 3,
     "rate": "11.55",
     "source": "derived"
    },
    {
     "n": 4,
     "rate": "4.95",
     "source": "derived"
    }
   ]
  },
  "ROS0927": {
   "series": "ROS0927",
   "type": "ROS",
   "model": "CAPITALIZING",
   "firstSaleDay": "2021-09-01",
   "periodsTotal": 6,
   "margin": "1.25",
   "earlyRedemptionFee": "0.70",
   "periods": [
    {
     "n": 1,
     "rate": "1.50",
     "source": "pko"
    },
    {
     "n": 2,
     "rate": "16.85",
     "source": "derived"
    },
    {
     "n": 3,
     "rate": "12.05",
     "source": "derived"
    },
    {
     "n": 4,
     "rate": "5.45",
     "source": "derived"
    },
    {
     "n": 5,
     "rate": "4.35",
     "source": "derived"
    }
   ]
  },
  "ROD0933": {
   "series": "ROD0933",
   "type": "ROD",
   "model": "CAPITALIZING",
   "firstSaleDay": "2021-09-01",
   "periodsTotal": 12,
   "margin": "1.50",
   "earlyRedemptionFee": "2.00",
   "periods": [
    {
     "n": 1,
     "rate": "2.00",
     "source": "pko"
    },
    {
     "n": 2,
     "rate": "17.10",
     "source": "derived"
    },
    {
     "n": 3,
     "rate": "12.30",
     "source": "derived"
    },
    {
     "n": 4,
     "rate": "5.70",
     "source": "derived"
    },
    {
     "n": 5,
     "rate": "4.60",
     "source": "derived"
    }
   ]
  },
  "EDO1031": {
   "series": "EDO1031",
   "type": "EDO",
   "model": "CAPITALIZING",
   "firstSaleDay": "2021-10-01",
   "periodsTotal": 10,
   "margin": "1.00",
   "earlyRedemptionFee": "2.00",
   "periods": [
    {
     "n": 1,
     "rate": "1.70",
     "source": "pko"
    },
    {
     "n": 2,
     "rate": "17.10",
     "source": "derived"
    },
    {
     "n": 3,
     "rate": "11.10",
     "source": "derived"
    },
    {
     "n": 4,
     "rate": "5.30",
     "source": "derived"
    },
    {
     "n": 5,
     "rate": "3.90",
     "source": "derived"
    }
   ]
  },
  "COI1025": {
   "series": "COI1025",
   "type": "COI",
   "model": "ANNUAL_PAYOUT",
   "firstSaleDay": "2021-10-01",
   "periodsTotal": 4,
   "margin": "0.75",
   "earlyRedemptionFee": "0.70",
   "periods": [
    {
     "n": 1,
     "rate": "1.30",
     "source": "pko"
    },
    {
     "n": 2,
     "rate": "16.85",
     "source": "derived"
    },
    {
     "n": 3,
     "rate": "10.85",
     "source": "derived"
    },
    {
     "n": 4,
     "rate": "5.05",
     "source": "derived"
    }
   ]
  },
  "ROS1027": {
   "series": "ROS1027",
   "type": "ROS",
   "model": "CAPITALIZING",
   "firstSaleDay": "2021-10-01",
   "periodsTotal": 6,
   "margin": "1.25",
   "earlyRedemptionFee": "0.70",
   "periods": [
    {
     "n": 1,
     "rate": "1.50",
     "source": "pko"
    },
    {
     "n": 2,
     "rate": "17.35",
     "source": "derived"
    },
    {
     "n": 3,
     "rate": "11.35",
     "source": "derived"
    },
    {
     "n": 4,
     "rate": "5.55",
     "source": "derived"
    },
    {
     "n": 5,
     "rate": "4.15",
     "source": "derived"
    }
   ]
  },
  "ROD1033": {
   "series": "ROD1033",
   "type": "ROD",
   "model": "CAPITALIZING",
   "firstSaleDay": "2021-10-01",
   "periodsTotal": 12,
   "margin": "1.50",
   "earlyRedemptionFee": "2.00",
   "periods": [
    {
     "n": 1,
     "rate": "2.00",
     "source": "pko"
    },
    {
     "n": 2,
     "rate": "17.60",
     "source": "derived"
    },
    {
     "n": 3,
     "rate": "11.60",
     "source": "derived"
    },
    {
     "n": 4,
     "rate": "5.80",
     "source": "derived"
    },
    {
     "n": 5,
     "rate": "4.40",
     "source": "derived"
    }
   ]
  },
  "EDO1231": {
   "series": "EDO1231",
   "type": "EDO",
   "model": "CAPITALIZING",
   "firstSaleDay": "2021-12-01",
   "periodsTotal": 10,
   "margin": "1.00",
   "earlyRedemptionFee": "2.00",
   "periods": [
    {
     "n": 1,
     "rate": "1.70",
     "source": "pko"
    },
    {
     "n": 2,
     "rate": "18.90",
     "source": "derived"
    },
    {
     "n": 3,
     "rate": "7.60",
     "source": "derived"
    },
    {
     "n": 4,
     "rate": "6.00",
     "source": "derived"
    },
    {
     "n": 5,
     "rate": "3.80",
     "source": "derived"
    }
   ]
  },
  "COI1225": {
   "series": "COI1225",
   "type": "COI",
   "model": "ANNUAL_PAYOUT",
   "firstSaleDay": "2021-12-01",
   "periodsTotal": 4,
   "margin": "0.75",
   "earlyRedemptionFee": "0.70",
   "periods": [
    {
     "n": 1,
     "rate": "1.30",
     "source": "pko"
    },
    {
     "n": 2,
     "rate": "18.65",
     "source": "derived"
    },
    {
     "n": 3,
     "rate": "7.35",
     "source": "derived"
    },
    {
     "n": 4,
     "rate": "5.75",
     "source": "derived"
    }
   ]
  },
  "ROS1227": {
   "series": "ROS1227",
   "type": "ROS",
   "model": "CAPITALIZING",
   "firstSaleDay": "2021-12-01",
   "periodsTotal": 6,
   "margin": "1.25",
   "earlyRedemptionFee": "0.70",
   "periods": [
    {
     "n": 1,
     "rate": "1.50",
     "source": "pko"
    },
    {
     "n": 2,
     "rate": "19.15",
     "source": "derived"
    },
    {
     "n": 3,
     "rate": "7.85",
     "source": "derived"
    },
    {
     "n": 4,
     "rate": "6.25",
     "source": "derived"
    },
    {
     "n": 5,
     "rate": "4.05",
     "source": "derived"
    }
   ]
  },
  "ROD1233": {
   "series": "ROD1233",
   "type": "ROD",
   "model": "CAPITALIZING",
   "firstSaleDay": "2021-12-01",
   "periodsTotal": 12,
   "margin": "1.50",
   "earlyRedemptionFee": "2.00",
   "periods": [
    {
     "n": 1,
     "rate": "2.00",
     "source": "pko"
    },
    {
     "n": 2,
     "rate": "19.40",
     "source": "derived"
    },
    {
     "n": 3,
     "rate": "8.10",
     "source": "derived"
    },
    {
     "n": 4,
     "rate": "6.50",
     "source": "derived"
    },
    {
     "n": 5,
     "rate": "4.30",
     "source": "derived"
    }
   ]
  },
  "EDO0132": {
   "series": "EDO0132",
   "type": "EDO",
   "model": "CAPITALIZING",
   "firstSaleDay": "2022-01-01",
   "periodsTotal": 10,
   "margin": "1.00",
   "earlyRedemptionFee": "2.00",
   "periods": [
    {
     "n": 1,
     "rate": "1.70",
     "source": "pko"
    },
    {
     "n": 2,
     "rate": "18.50",
     "source": "derived"
    },
    {
     "n": 3,
     "rate": "7.60",
     "source": "derived"
    },
    {
     "n": 4,
     "rate": "5.70",
     "source": "derived"
    },
    {
     "n": 5,
     "rate": "3.50",
     "source": "derived"
    }
   ]
  },
  "COI0126": {
   "series": "COI0126",
   "type": "COI",
   "model": "ANNUAL_PAYOUT",
   "firstSaleDay": "2022-01-01",
   "periodsTotal": 4,
   "margin": "0.75",
   "earlyRedemptionFee": "0.70",
   "periods": [
    {
     "n": 1,
     "rate": "1.30",
     "source": "pko"
    },
    {
     "n": 2,
     "rate": "18.25",
     "source": "derived"
    },
    {
     "n": 3,
     "rate": "7.35",
     "source": "derived"
    },
    {
     "n": 4,
     "rate": "5.45",
     "source": "derived"
    }
   ]
  },
  "ROS0128": {
   "series": "ROS0128",
   "type": "ROS",
   "model": "CAPITALIZING",
   "firstSaleDay": "2022-01-01",
   "periodsTotal": 6,
   "margin": "1.25",
   "earlyRedemptionFee": "0.70",
   "periods": [
    {
     "n": 1,
     "rate": "1.50",
     "source": "pko"
    },
    {
     "n": 2,
     "rate": "18.75",
     "source": "derived"
    },
    {
     "n": 3,
     "rate": "7.85",
     "source": "derived"
    },
    {
     "n": 4,
     "rate": "5.95",
     "source": "derived"
    },
    {
     "n": 5,
     "rate": "3.75",
     "source": "derived"
    }
   ]
  },
  "ROD0134": {
   "series": "ROD0134",
   "type": "ROD",
   "model": "CAPITALIZING",
   "firstSaleDay": "2022-01-01",
   "periodsTotal": 12,
   "margin": "1.50",
   "earlyRedemptionFee": "2.00",
   "periods": [
    {
     "n": 1,
     "rate": "2.00",
     "source": "pko"
    },
    {
     "n": 2,
     "rate": "19.00",
     "source": "derived"
    },
    {
     "n": 3,
     "rate": "8.10",
     "source": "derived"
    },
    {
     "n": 4,
     "rate": "6.20",
     "source": "derived"
    },
    {
     "n": 5,
     "rate": "4.00",
     "source": "derived"
    }
   ]
  },
  "EDO0232": {
   "series": "EDO0232",
   "type": "EDO",
   "model": "CAPITALIZING",
   "firstSaleDay": "2022-02-01",
   "periodsTotal": 10,
   "margin": null,
   "earlyRedemptionFee": "2.00",
   "periods": [
    {
     "n": 1,
     "rate": "2.20",
     "source": "pko"
    }
   ]
  },
  "COI0226": {
   "series": "COI0226",
   "type": "COI",
   "model": "ANNUAL_PAYOUT",
   "firstSaleDay": "2022-02-01",
   "periodsTotal": 4,
   "margin": null,
   "earlyRedemptionFee": "0.70",
   "periods": [
    {
     "n": 1,
     "rate": "1.80",
     "source": "pko"
    }
   ]
  },
  "ROS0228": {
   "series": "ROS0228",
   "type": "ROS",
   "model": "CAPITALIZING",
   "firstSaleDay": "2022-02-01",
   "periodsTotal": 6,
   "margin": null,
   "earlyRedemptionFee": "0.70",
   "periods": [
    {
     "n": 1,
     "rate": "2.00",
     "source": "pko"
    }
   ]
  },
  "ROD0234": {
   "series": "ROD0234",
   "type": "ROD",
   "model": "CAPITALIZING",
   "firstSaleDay": "2022-02-01",
   "periodsTotal": 12,
   "margin": null,
   "earlyRedemptionFee": "2.00",
   "periods": [
    {
     "n": 1,
     "rate": "2.50",
     "source": "pko"
    }
   ]
  },
  "EDO0432": {
   "series": "EDO0432",
   "type": "EDO",
   "model": "CAPITALIZING",
   "firstSaleDay": "2022-04-01",
   "periodsTotal": 10,
   "margin": "1.25",
   "earlyRedemptionFee": "2.00",
   "periods": [
    {
     "n": 1,
     "rate": "2.70",
     "source": "pko"
    },
    {
     "n": 2,
     "rate": "19.65",
     "source": "derived"
    },
    {
     "n": 3,
     "rate": "4.05",
     "source": "derived"
    },
    {
     "n": 4,
     "rate": "6.15",
     "source": "derived"
    },
    {
     "n": 5,
     "rate": "3.35",
     "source": "derived"
    }
   ]
  },
  "COI0426": {
   "series": "COI0426",
   "type": "COI",
   "model": "ANNUAL_PAYOUT",
   "firstSaleDay": "2022-04-01",
   "periodsTotal": 4,
   "margin": "1.00",
   "earlyRedemptionFee": "0.70",
   "periods": [
    {
     "n": 1,
     "rate": "2.30",
     "source": "pko"
    },
    {
     "n": 2,
     "rate": "19.40",
     "source": "derived"
    },
    {
     "n": 3,
     "rate": "3.80",
     "source": "derived"
    },
    {
     "n": 4,
     "rate": "5.90",
     "source": "derived"
    }
   ]
  },
  "EDO0532": {
   "series": "EDO0532",
   "type": "EDO",
   "model": "CAPITALIZING",
   "firstSaleDay": "2022-05-01",
   "periodsTotal": 10,
   "margin": "1.25",
   "earlyRedemptionFee": "2.00",
   "periods": [
    {
     "n": 1,
     "rate": "3.70",
     "source": "pko"
    },
    {
     "n": 2,
     "rate": "17.35",
     "source": "derived"
    },
    {
     "n": 3,
     "rate": "3.25",
     "source": "derived"
    },
    {
     "n": 4,
     "rate": "6.15",
     "source": "derived"
    }
   ]
  },
  "COI0526": {
   "series": "COI0526",
   "type": "COI",
   "model": "ANNUAL_PAYOUT",
   "firstSaleDay": "2022-05-01",
   "periodsTotal": 4,
   "margin": "1.00",
   "earlyRedemptionFee": "0.70",
   "periods": [
    {
     "n": 1,
     "rate": "3.30",
     "source": "pko"
    },
    {
     "n": 2,
     "rate": "17.10",
     "source": "derived"
    },
    {
     "n": 3,
     "rate": "3.00",
     "source": "derived"
    },
    {
     "n": 4,
     "rate": "5.90",
     "source": "derived"
    }
   ]
  },
  "EDO0632": {
   "series": "EDO0632",
   "type": "EDO",
   "model": "CAPITALIZING",
   "firstSaleDay": "2022-06-01",
   "periodsTotal": 10,
   "margin": "1.25",
   "earlyRedemptionFee": "2.00",
   "periods": [
    {
     "n": 1,
     "rate": "5.75",
     "source": "pko"
    },
    {
     "n": 2,
     "rate": "15.95",
     "source": "derived"
    },
    {
     "n": 3,
     "rate": "3.65",
     "source": "derived"
    },
    {
     "n": 4,
     "rate": "5.55",
     "source": "derived"
    }
   ]
  },
  "COI0626": {
   "series": "COI0626",
   "type": "COI",
   "model": "ANNUAL_PAYOUT",
   "firstSaleDay": "2022-06-01",
   "periodsTotal": 4,
   "margin": "1.00",
   "earlyRedemptionFee": "0.70",
   "periods": [
    {
     "n": 1,
     "rate": "5.50",
     "source": "pko"
    },
    {
     "n": 2,
     "rate": "15.70",
     "source": "derived"
    },
    {
     "n": 3,
     "rate": "3.40",
     "source": "derived"
    },
    {
     "n": 4,
     "rate": "5.30",
     "source": "derived"
    }
   ]
  },
  "ROS0628": {
   "series": "ROS0628",
   "type": "ROS",
   "model": "CAPITALIZING",
   "firstSaleDay": "2022-06-01",
   "periodsTotal": 6,
   "margin": "1.50",
   "earlyRedemptionFee": "0.70",
   "periods": [
    {
     "n": 1,
     "rate": "5.70",
     "source": "pko"
    },
    {
     "n": 2,
     "rate": "16.20",
     "source": "derived"
    },
    {
     "n": 3,
     "rate": "3.90",
     "source": "derived"
    },
    {
     "n": 4,
     "rate": "5.80",
     "source": "derived"
    }
   ]
  },
  "ROD0634": {
   "series": "ROD0634",
   "type": "ROD",
   "model": "CAPITALIZING",
   "firstSaleDay": "2022-06-01",
   "periodsTotal": 12,
   "margin": "1.75",
   "earlyRedemptionFee": "2.00",
   "periods": [
    {
     "n": 1,
     "rate": "6.00",
     "source": "pko"
    },
    {
     "n": 2,
     "rate": "16.45",
     "source": "derived"
    },
    {
     "n": 3,
     "rate": "4.15",
     "source": "derived"
    },
    {
     "n": 4,
     "rate": "6.05",
     "source": "derived"
    }
   ]
  },
  "EDO0732": {
   "series": "EDO0732",
   "type": "EDO",
   "model": "CAPITALIZING",
   "firstSaleDay": "2022-07-01",
   "periodsTotal": 10,
   "margin": "1.25",
   "earlyRedemptionFee": "2.00",
   "periods": [
    {
     "n": 1,
     "rate": "6.25",
     "source": "pko"
    },
    {
     "n": 2,
     "rate": "14.25",
     "source": "derived"
    },
    {
     "n": 3,
     "rate": "3.75",
     "source": "derived"
    },
    {
     "n": 4,
     "rate": "5.25",
     "source": "derived"
    }
   ]
  },
  "COI0726": {
   "series": "COI0726",
   "type": "COI",
   "model": "ANNUAL_PAYOUT",
   "firstSaleDay": "2022-07-01",
   "periodsTotal": 4,
   "margin": "1.00",
   "earlyRedemptionFee": "0.70",
   "periods": [
    {
     "n": 1,
     "rate": "6.00",
     "source": "pko"
    },
    {
     "n": 2,
     "rate": "14.00",
     "source": "derived"
    },
    {
     "n": 3,
     "rate": "3.50",
     "source": "derived"
    },
    {
     "n": 4,
     "rate": "5.00",
     "source": "derived"
    }
   ]
  },
  "ROS0728": {
   "series": "ROS0728",
   "type": "ROS",
   "model": "CAPITALIZING",
   "firstSaleDay": "2022-07-01",
   "periodsTotal": 6,
   "margin": "1.50",
   "earlyRedemptionFee": "0.70",
   "periods": [
    {
     "n": 1,
     "rate": "6.20",
     "source": "pko"
    },
    {
     "n": 2,
     "rate": "14.50",
     "source": "derived"
    },
    {
     "n": 3,
     "rate": "4.00",
     "source": "derived"
    },
    {
     "n": 4,
     "rate": "5.50",
     "source": "derived"
    }
   ]
  },
  "ROD0734": {
   "series": "ROD0734",
   "type": "ROD",
   "model": "CAPITALIZING",
   "firstSaleDay": "2022-07-01",
   "periodsTotal": 12,
   "margin": "1.75",
   "earlyRedemptionFee": "2.00",
   "periods": [
    {
     "n": 1,
     "rate": "6.50",
     "source": "pko"
    },
    {
     "n": 2,
     "rate": "14.75",
     "source": "derived"
    },
    {
     "n": 3,
     "rate": "4.25",
     "source": "derived"
    },
    {
     "n": 4,
     "rate": "5.75",
     "source": "derived"
    }
   ]
  },
  "TOS0825": {
   "series": "TOS0825",
   "type": "TOS",
   "model": "CAPITALIZING",
   "firstSaleDay": "2022-08-01",
   "periodsTotal": 3,
   "margin": null,
   "earlyRedemptionFee": "0.70",
   "periods": [
    {
     "n": 1,
     "rate": "6.50",
     "source": "pko"
    }
   ]
  },
  "COI0926": {
   "series": "COI0926",
   "type": "COI",
   "model": "ANNUAL_PAYOUT",
   "firstSaleDay": "2022-09-01",
   "periodsTotal": 4,
   "margin": null,
   "earlyRedemptionFee": "0.70",
   "periods": [
    {
     "n": 1,
     "rate": "6.50",
     "source": "pko"
    }
   ]
  },
  "EDO1032": {
   "series": "EDO1032",
   "type": "EDO",
   "model": "CAPITALIZING",
   "firstSaleDay": "2022-10-01",
   "periodsTotal": 10,
   "margin": "1.25",
   "earlyRedemptionFee": "2.00",
   "periods": [
    {
     "n": 1,
     "rate": "7.25",
     "source": "pko"
    },
    {
     "n": 2,
     "rate": "11.35",
     "source": "derived"
    },
    {
     "n": 3,
     "rate": "5.55",
     "source": "derived"
    },
    {
     "n": 4,
     "rate": "4.15",
     "source": "derived"
    }
   ]
  },
  "COI1026": {
   "series": "COI1026",
   "type": "COI",
   "model": "ANNUAL_PAYOUT",
   "firstSaleDay": "2022-10-01",
   "periodsTotal": 4,
   "margin": "1.00",
   "earlyRedemptionFee": "0.70",
   "periods": [
    {
     "n": 1,
     "rate": "7.00",
     "source": "pko"
    },
    {
     "n": 2,
     "rate": "11.10",
     "source": "derived"
    },
    {
     "n": 3,
     "rate": "5.30",
     "source": "derived"
    },
    {
     "n": 4,
     "rate": "3.90",
     "source": "derived"
    }
   ]
  },
  "TOS1025": {
   "series": "TOS1025",
   "type": "TOS",
   "model": "CAPITALIZING",
   "firstSaleDay": "2022-10-01",
   "periodsTotal": 3,
   "margin": null,
   "earlyRedemptionFee": "0.70",
   "periods": [
    {
     "n": 1,
     "rate": "6.85",
     "source": "pko"
    }
   ]
  },
  "ROS1028": {
   "series": "ROS1028",
   "type": "ROS",
   "model": "CAPITALIZING",
   "firstSaleDay": "2022-10-01",
   "periodsTotal": 6,
   "margin": "1.50",
   "earlyRedemptionFee": "0.70",
   "periods": [
    {
     "n": 1,
     "rate": "7.20",
     "source": "pko"
    },
    {
     "n": 2,
     "rate": "11.60",
     "source": "derived"
    },
    {
     "n": 3,
     "rate": "5.80",
     "source": "derived"
    },
    {
     "n": 4,
     "rate": "4.40",
     "source": "derived"
    }
   ]
  },
  "ROD1034": {
   "series": "ROD1034",
   "type": "ROD",
   "model": "CAPITALIZING",
   "firstSaleDay": "2022-10-01",
   "periodsTotal": 12,
   "margin": "1.75",
   "earlyRedemptionFee": "2.00",
   "periods": [
    {
     "n": 1,
     "rate": "7.50",
     "source": "pko"
    },
    {
     "n": 2,
     "rate": "11.85",
     "source": "derived"
    },
    {
     "n": 3,
     "rate": "6.05",
     "source": "derived"
    },
    {
     "n": 4,
     "rate": "4.65",
     "source": "derived"
    }
   ]
  },
  "EDO1132": {
   "series": "EDO1132",
   "type": "EDO",
   "model": "CAPITALIZING",
   "firstSaleDay": "2022-11-01",
   "periodsTotal": 10,
   "margin": "1.25",
   "earlyRedemptionFee": "2.00",
   "periods": [
    {
     "n": 1,
     "rate": "7.25",
     "source": "pko"
    },
    {
     "n": 2,
     "rate": "9.45",
     "source": "derived"
    },
    {
     "n": 3,
     "rate": "6.15",
     "source": "derived"
    },
    {
     "n": 4,
     "rate": "4.15",
     "source": "derived"
    },
    {
     "n": 5,
     "rate": "5.35",
     "source": "derived"
    }
   ]
  },
  "COI1126": {
   "series": "COI1126",
   "type": "COI",
   "model": "ANNUAL_PAYOUT",
   "firstSaleDay": "2022-11-01",
   "periodsTotal": 4,
   "margin": "1.00",
   "earlyRedemptionFee": "0.70",
   "periods": [
    {
     "n": 1,
     "rate": "7.00",
     "source": "pko"
    },
    {
     "n": 2,
     "rate": "9.20",
     "source": "derived"
    },
    {
     "n": 3,
     "rate": "5.90",
     "source": "derived"
    },
    {
     "n": 4,
     "rate": "3.90",
     "source": "derived"
    }
   ]
  },
  "TOS1125": {
   "series": "TOS1125",
   "type": "TOS",
   "model": "CAPITALIZING",
   "firstSaleDay": "2022-11-01",
   "periodsTotal": 3,
   "margin": null,
   "earlyRedemptionFee": "0.70",
   "periods": [
    {
     "n": 1,
     "rate": "6.85",
     "source": "pko"
    }
   ]
  },
  "ROS1128": {
   "series": "ROS1128",
   "type": "ROS",
   "model": "CAPITALIZING",
   "firstSaleDay": "2022-11-01",
   "periodsTotal": 6,
   "margin": null,
   "earlyRedemptionFee": "0.70",
   "periods": [
    {
     "n": 1,
     "rate": "7.20",
     "source": "pko"
    }
   ]
  },
  "ROD1134": {
   "series": "ROD1134",
   "type": "ROD",
   "model": "CAPITALIZING",
   "firstSaleDay": "2022-11-01",
   "periodsTotal": 12,
   "margin": null,
   "earlyRedemptionFee": "2.00",
   "periods": [
    {
     "n": 1,
     "rate": "7.50",
     "source": "pko"
    }
   ]
  },
  "EDO1232": {
   "series": "EDO1232",
   "type": "EDO",
   "model": "CAPITALIZING",
   "firstSaleDay": "2022-12-01",
   "periodsTotal": 10,
   "margin": null,
   "earlyRedemptionFee": "2.00",
   "periods": [
    {
     "n": 1,
     "rate": "7.25",
     "source": "pko"
    }
   ]
  },
  "COI1226": {
   "series": "COI1226",
   "type": "COI",
   "model": "ANNUAL_PAYOUT",
   "firstSaleDay": "2022-12-01",
   "periodsTotal": 4,
   "margin": null,
   "earlyRedemptionFee": "0.70",
   "periods": [
    {
     "n": 1,
     "rate": "7.00",
     "source": "pko"
    }
   ]
  },
  "TOS1225": {
   "series": "TOS1225",
   "type": "TOS",
   "model": "CAPITALIZING",
   "firstSaleDay": "2022-12-01",
   "periodsTotal": 3,
   "margin": null,
   "earlyRedemptionFee": "0.70",
   "periods": [
    {
     "n": 1,
     "rate": "6.85",
     "source": "pko"
    }
   ]
  },
  "ROS1228": {
   "series": "ROS1228",
   "type": "ROS",
   "model": "CAPITALIZING",
   "firstSaleDay": "2022-12-01",
   "periodsTotal": 6,
   "margin": null,
   "earlyRedemptionFee": "0.70",
   "periods": [
    {
     "n": 1,
     "rate": "7.20",
     "source": "pko"
    }
   ]
  },
  "ROD1234": {
   "series": "ROD1234",
   "type": "ROD",
   "model": "CAPITALIZING",
   "firstSaleDay": "2022-12-01",
   "periodsTotal": 12,
   "margin": null,
   "earlyRedemptionFee": "2.00",
   "periods": [
    {
     "n": 1,
     "rate": "7.50",
     "source": "pko"
    }
   ]
  },
  "EDO0133": {
   "series": "EDO0133",
   "type": "EDO",
   "model": "CAPITALIZING",
   "firstSaleDay": "2023-01-01",
   "periodsTotal": 10,
   "margin": "1.25",
   "earlyRedemptionFee": "2.00",
   "periods": [
    {
     "n": 1,
     "rate": "7.25",
     "source": "pko"
    },
    {
     "n": 2,
     "rate": "7.85",
     "source": "derived"
    },
    {
     "n": 3,
     "rate": "5.95",
     "source": "derived"
    },
    {
     "n": 4,
     "rate": "3.75",
     "source": "derived"
    }
   ]
  },
  "COI0127": {
   "series": "COI0127",
   "type": "COI",
   "model": "ANNUAL_PAYOUT",
   "firstSaleDay": "2023-01-01",
   "periodsTotal": 4,
   "margin": "1.00",
   "earlyRedemptionFee": "0.70",
   "periods": [
    {
     "n": 1,
     "rate": "7.00",
     "source": "pekao"
    },
    {
     "n": 2,
     "rate": "7.60",
     "source": "pekao"
    },
    {
     "n": 3,
     "rate": "5.70",
     "source": "pekao"
    },
    {
     "n": 4,
     "rate": "3.50",
     "source": "pekao"
    }
   ]
  },
  "TOS0126": {
   "series": "TOS0126",
   "type": "TOS",
   "model": "CAPITALIZING",
   "firstSaleDay": "2023-01-01",
   "periodsTotal": 3,
   "margin": null,
   "earlyRedemptionFee": "0.70",
   "periods": [
    {
     "n": 1,
     "rate": "6.85",
     "source": "pko"
    }
   ]
  },
  "ROS0129": {
   "series": "ROS0129",
   "type": "ROS",
   "model": "CAPITALIZING",
   "firstSaleDay": "2023-01-01",
   "periodsTotal": 6,
   "margin": "1.50",
   "earlyRedemptionFee": "0.70",
   "periods": [
    {
     "n": 1,
     "rate": "7.20",
     "source": "pko"
    },
    {
     "n": 2,
     "rate": "8.10",
     "source": "derived"
    },
    {
     "n": 3,
     "rate": "6.20",
     "source": "derived"
    },
    {
     "n": 4,
     "rate": "4.00",
     "source": "derived"
    }
   ]
  },
  "ROD0135": {
   "series": "ROD0135",
   "type": "ROD",
   "model": "CAPITALIZING",
   "firstSaleDay": "2023-01-01",
   "periodsTotal": 12,
   "margin": "1.75",
   "earlyRedemptionFee": "2.00",
   "periods": [
    {
     "n": 1,
     "rate": "7.50",
     "source": "pko"
    },
    {
     "n": 2,
     "rate": "8.35",
     "source": "derived"
    },
    {
     "n": 3,
     "rate": "6.45",
     "source": "derived"
    },
    {
     "n": 4,
     "rate": "4.25",
     "source": "derived"
    }
   ]
  },
  "EDO0233": {
   "series": "EDO0233",
   "type": "EDO",
   "model": "CAPITALIZING",
   "firstSaleDay": "2023-02-01",
   "periodsTotal": 10,
   "margin": "1.25",
   "earlyRedemptionFee": "2.00",
   "periods": [
    {
     "n": 1,
     "rate": "7.25",
     "source": "pko"
    },
    {
     "n": 2,
     "rate": "7.45",
     "source": "derived"
    },
    {
     "n": 3,
     "rate": "5.95",
     "source": "derived"
    },
    {
     "n": 4,
     "rate": "3.65",
     "source": "derived"
    }
   ]
  },
  "COI0227": {
   "series": "COI0227",
   "type": "COI",
   "model": "ANNUAL_PAYOUT",
   "firstSaleDay": "2023-02-01",
   "periodsTotal": 4,
   "margin": "1.00",
   "earlyRedemptionFee": "0.70",
   "periods": [
    {
     "n": 1,
     "rate": "7.00",
     "source": "pko"
    },
    {
     "n": 2,
     "rate": "7.20",
     "source": "derived"
    },
    {
     "n": 3,
     "rate": "5.70",
     "source": "derived"
    },
    {
     "n": 4,
     "rate": "3.40",
     "source": "derived"
    }
   ]
  },
  "TOS0226": {
   "series": "TOS0226",
   "type": "TOS",
   "model": "CAPITALIZING",
   "firstSaleDay": "2023-02-01",
   "periodsTotal": 3,
   "margin": null,
   "earlyRedemptionFee": "0.70",
   "periods": [
    {
     "n": 1,
     "rate": "6.85",
     "source": "pko"
    }
   ]
  },
  "ROS0229": {
   "series": "ROS0229",
   "type": "ROS",
   "model": "CAPITALIZING",
   "firstSaleDay": "2023-02-01",
   "periodsTotal": 6,
   "margin": null,
   "earlyRedemptionFee": "0.70",
   "periods": [
    {
     "n": 1,
     "rate": "7.20",
     "source": "pko"
    }
   ]
  },
  "ROD0235": {
   "series": "ROD0235",
   "type": "ROD",
   "model": "CAPITALIZING",
   "firstSaleDay": "2023-02-01",
   "periodsTotal": 12,
   "margin": null,
   "earlyRedemptionFee": "2.00",
   "periods": [
    {
     "n": 1,
     "rate": "7.50",
     "source": "pko"
    }
   ]
  },
  "EDO0333": {
   "series": "EDO0333",
   "type": "EDO",
   "model": "CAPITALIZING",
   "firstSaleDay": "2023-03-01",
   "periodsTotal": 10,
   "margin": null,
   "earlyRedemptionFee": "2.00",
   "periods": [
    {
     "n": 1,
     "rate": "7.25",
     "source": "pko"
    }
   ]
  },
  "COI0327": {
   "series": "COI0327",
   "type": "COI",
   "model": "ANNUAL_PAYOUT",
   "firstSaleDay": "2023-03-01",
   "periodsTotal": 4,
   "margin": "1.00",
   "earlyRedemptionFee": "0.70",
   "periods": [
    {
     "n": 1,
     "rate": "7.00",
     "source": "pko"
    },
    {
     "n": 2,
     "rate": "4.90",
     "source": "derived"
    },
    {
     "n": 3,
     "rate": "6.30",
     "source": "derived"
    },
    {
     "n": 4,
     "rate": "3.20",
     "source": "derived"
    }
   ]
  },
  "TOS0326": {
   "series": "TOS0326",
   "type": "TOS",
   "model": "CAPITALIZING",
   "firstSaleDay": "2023-03-01",
   "periodsTotal": 3,
   "margin": null,
   "earlyRedemptionFee": "0.70",
   "periods": [
    {
     "n": 1,
     "rate": "6.85",
     "source": "pko"
    }
   ]
  },
  "ROS0329": {
   "series": "ROS0329",
   "type": "ROS",
   "model": "CAPITALIZING",
   "firstSaleDay": "2023-03-01",
   "periodsTotal": 6,
   "margin": null,
   "earlyRedemptionFee": "0.70",
   "periods": [
    {
     "n": 1,
     "rate": "7.20",
     "source": "pko"
    }
   ]
  },
  "ROD0335": {
   "series": "ROD0335",
   "type": "ROD",
   "model": "CAPITALIZING",
   "firstSaleDay": "2023-03-01",
   "periodsTotal": 12,
   "margin": null,
   "earlyRedemptionFee": "2.00",
   "periods": [
    {
     "n": 1,
     "rate": "7.50",
     "source": "pko"
    }
   ]
  },
  "EDO0433": {
   "series": "EDO0433",
   "type": "EDO",
   "model": "CAPITALIZING",
   "firstSaleDay": "2023-04-01",
   "periodsTotal": 10,
   "margin": "1.25",
   "earlyRedemptionFee": "2.00",
   "periods": [
    {
     "n": 1,
     "rate": "7.25",
     "source": "pko"
    },
    {
     "n": 2,
     "rate": "4.05",
     "source": "derived"
    },
    {
     "n": 3,
     "rate": "6.15",
     "source": "derived"
    },
    {
     "n": 4,
     "rate": "3.35",
     "source": "derived"
    }
   ]
  },
  "COI0427": {
   "series": "COI0427",
   "type": "COI",
   "model": "ANNUAL_PAYOUT",
   "firstSaleDay": "2023-04-01",
   "periodsTotal": 4,
   "margin": "1.00",
   "earlyRedemptionFee": "0.70",
   "periods": [
    {
     "n": 1,
     "rate": "7.00",
     "source": "pko"
    },
    {
     "n": 2,
     "rate": "3.80",
     "source": "derived"
    },
    {
     "n": 3,
     "rate": "5.90",
     "source": "derived"
    },
    {
     "n": 4,
     "rate": "3.10",
     "source": "derived"
    }
   ]
  },
  "TOS0426": {
   "series": "TOS0426",
   "type": "TOS",
   "model": "CAPITALIZING",
   "firstSaleDay": "2023-04-01",
   "periodsTotal": 3,
   "margin": null,
   "earlyRedemptionFee": "0.70",
   "periods": [
    {
     "n": 1,
     "rate": "6.85",
     "source": "pko"
    }
   ]
  },
  "ROS0429": {
   "series": "ROS0429",
   "type": "ROS",
   "model": "CAPITALIZING",
   "firstSaleDay": "2023-04-01",
   "periodsTotal": 6,
   "margin": "1.50",
   "earlyRedemptionFee": "0.70",
   "periods": [
    {
     "n": 1,
     "rate": "7.20",
     "source": "pko"
    },
    {
     "n": 2,
     "rate": "4.30",
     "source": "derived"
    },
    {
     "n": 3,
     "rate": "6.40",
     "source": "derived"
    },
    {
     "n": 4,
     "rate": "3.60",
     "source": "derived"
    }
   ]
  },
  "ROD0435": {
   "series": "ROD0435",
   "type": "ROD",
   "model": "CAPITALIZING",
   "firstSaleDay": "2023-04-01",
   "periodsTotal": 12,
   "margin": "1.75",
   "earlyRedemptionFee": "2.00",
   "periods": [
    {
     "n": 1,
     "rate": "7.50",
     "source": "pko"
    },
    {
     "n": 2,
     "rate": "4.55",
     "source": "derived"
    },
    {
     "n": 3,
     "rate": "6.65",
     "source": "derived"
    },
    {
     "n": 4,
     "rate": "3.85",
     "source": "derived"
    }
   ]
  },
  "EDO0533": {
   "series": "EDO0533",
   "type": "EDO",
   "model": "CAPITALIZING",
   "firstSaleDay": "2023-05-01",
   "periodsTotal": 10,
   "margin": "1.25",
   "earlyRedemptionFee": "2.00",
   "periods": [
    {
     "n": 1,
     "rate": "7.25",
     "source": "pko"
    },
    {
     "n": 2,
     "rate": "3.25",
     "source": "derived"
    },
    {
     "n": 3,
     "rate": "6.15",
     "source": "derived"
    }
   ]
  },
  "COI0527": {
   "series": "COI0527",
   "type": "COI",
   "model": "ANNUAL_PAYOUT",
   "firstSaleDay": "2023-05-01",
   "periodsTotal": 4,
   "margin": "1.00",
   "earlyRedemptionFee": "0.70",
   "periods": [
    {
     "n": 1,
     "rate": "7.00",
     "source": "pko"
    },
    {
     "n": 2,
     "rate": "3.00",
     "source": "derived"
    },
    {
     "n": 3,
     "rate": "5.90",
     "source": "derived"
    }
   ]
  },
  "TOS0526": {
   "series": "TOS0526",
   "type": "TOS",
   "model": "CAPITALIZING",
   "firstSaleDay": "2023-05-01",
   "periodsTotal": 3,
   "margin": null,
   "earlyRedemptionFee": "0.70",
   "periods": [
    {
     "n": 1,
     "rate": "6.85",
     "source": "pko"
    }
   ]
  },
  "ROS0529": {
   "series": "ROS0529",
   "type": "ROS",
   "model": "CAPITALIZING",
   "firstSaleDay": "2023-05-01",
   "periodsTotal": 6,
   "margin": "1.50",
   "earlyRedemptionFee": "0.70",
   "periods": [
    {
     "n": 1,
     "rate": "7.20",
     "source": "pko"
    },
    {
     "n": 2,
     "rate": "3.50",
     "source": "derived"
    },
    {
     "n": 3,
     "rate": "6.40",
     "source": "derived"
    }
   ]
  },
  "ROD0535": {
   "series": "ROD0535",
   "type": "ROD",
   "model": "CAPITALIZING",
   "firstSaleDay": "2023-05-01",
   "periodsTotal": 12,
   "margin": "1.75",
   "earlyRedemptionFee": "2.00",
   "periods": [
    {
     "n": 1,
     "rate": "7.50",
     "source": "pko"
    },
    {
     "n": 2,
     "rate": "3.75",
     "source": "derived"
    },
    {
     "n": 3,
     "rate": "6.65",
     "source": "derived"
    }
   ]
  },
  "EDO0633": {
   "series": "EDO0633",
   "type": "EDO",
   "model": "CAPITALIZING",
   "firstSaleDay": "2023-06-01",
   "periodsTotal": 10,
   "margin": null,
   "earlyRedemptionFee": "2.00",
   "periods": [
    {
     "n": 1,
     "rate": "7.25",
     "source": "pko"
    }
   ]
  },
  "COI0627": {
   "series": "COI0627",
   "type": "COI",
   "model": "ANNUAL_PAYOUT",
   "firstSaleDay": "2023-06-01",
   "periodsTotal": 4,
   "margin": null,
   "earlyRedemptionFee": "0.70",
   "periods": [
    {
     "n": 1,
     "rate": "7.00",
     "source": "pko"
    }
   ]
  },
  "TOS0626": {
   "series": "TOS0626",
   "type": "TOS",
   "model": "CAPITALIZING",
   "firstSaleDay": "2023-06-01",
   "periodsTotal": 3,
   "margin": null,
   "earlyRedemptionFee": "0.70",
   "periods": [
    {
     "n": 1,
     "rate": "6.85",
     "source": "pko"
    }
   ]
  },
  "ROS0629": {
   "series": "ROS0629",
   "type": "ROS",
   "model": "CAPITALIZING",
   "firstSaleDay": "2023-06-01",
   "periodsTotal": 6,
   "margin": null,
   "earlyRedemptionFee": "0.70",
   "periods": [
    {
     "n": 1,
     "rate": "7.20",
     "source": "pko"
    }
   ]
  },
  "ROD0635": {
   "series": "ROD0635",
   "type": "ROD",
   "model": "CAPITALIZING",
   "firstSaleDay": "2023-06-01",
   "periodsTotal": 12,
   "margin": null,
   "earlyRedemptionFee": "2.00",
   "periods": [
    {
     "n": 1,
     "rate": "7.50",
     "source": "pko"
    }
   ]
  },
  "EDO0733": {
   "series": "EDO0733",
   "type": "EDO",
   "model": "CAPITALIZING",
   "firstSaleDay": "2023-07-01",
   "periodsTotal": 10,
   "margin": "1.25",
   "earlyRedemptionFee": "2.00",
   "periods": [
    {
     "n": 1,
     "rate": "7.25",
     "source": "pko"
    },
    {
     "n": 2,
     "rate": "3.75",
     "source": "derived"
    },
    {
     "n": 3,
     "rate": "5.25",
     "source": "derived"
    }
   ]
  },
  "COI0727": {
   "series": "COI0727",
   "type": "COI",
   "model": "ANNUAL_PAYOUT",
   "firstSaleDay": "2023-07-01",
   "periodsTotal": 4,
   "margin": "1.00",
   "earlyRedemptionFee": "0.70",
   "periods": [
    {
     "n": 1,
     "rate": "7.00",
     "source": "pko"
    },
    {
     "n": 2,
     "rate": "3.50",
     "source": "derived"
    },
    {
     "n": 3,
     "rate": "5.00",
     "source": "derived"
    }
   ]
  },
  "TOS0726": {
   "series": "TOS0726",
   "type": "TOS",
   "model": "CAPITALIZING",
   "firstSaleDay": "2023-07-01",
   "periodsTotal": 3,
   "margin": null,
   "earlyRedemptionFee": "0.70",
   "periods": [
    {
     "n": 1,
     "rate": "6.85",
     "source": "pko"
    }
   ]
  },
  "ROS0729": {
   "series": "ROS0729",
   "type": "ROS",
   "model": "CAPITALIZING",
   "firstSaleDay": "2023-07-01",
   "periodsTotal": 6,
   "margin": "1.50",
   "earlyRedemptionFee": "0.70",
   "periods": [
    {
     "n": 1,
     "rate": "7.20",
     "source": "pko"
    },
    {
     "n": 2,
     "rate": "4.00",
     "source": "derived"
    },
    {
     "n": 3,
     "rate": "5.50",
     "source": "derived"
    }
   ]
  },
  "ROD0735": {
   "series": "ROD0735",
   "type": "ROD",
   "model": "CAPITALIZING",
   "firstSaleDay": "2023-07-01",
   "periodsTotal": 12,
   "margin": "1.75",
   "earlyRedemptionFee": "2.00",
   "periods": [
    {
     "n": 1,
     "rate": "7.50",
     "source": "pko"
    },
    {
     "n": 2,
     "rate": "4.25",
     "source": "derived"
    },
    {
     "n": 3,
     "rate": "5.75",
     "source": "derived"
    }
   ]
  },
  "EDO0833": {
   "series": "EDO0833",
   "type": "EDO",
   "model": "CAPITALIZING",
   "firstSaleDay": "2023-08-01",
   "periodsTotal": 10,
   "margin": null,
   "earlyRedemptionFee": "2.00",
   "periods": [
    {
     "n": 1,
     "rate": "7.25",
     "source": "pko"
    }
   ]
  },
  "COI0827": {
   "series": "COI0827",
   "type": "COI",
   "model": "ANNUAL_PAYOUT",
   "firstSaleDay": "2023-08-01",
   "periodsTotal": 4,
   "margin": "1.00",
   "earlyRedemptionFee": "0.70",
   "periods": [
    {
     "n": 1,
     "rate": "7.00",
     "source": "pko"
    },
    {
     "n": 2,
     "rate": "3.60",
     "source": "derived"
    },
    {
     "n": 3,
     "rate": "5.10",
     "source": "derived"
    }
   ]
  },
  "TOS0826": {
   "series": "TOS0826",
   "type": "TOS",
   "model": "CAPITALIZING",
   "firstSaleDay": "2023-08-01",
   "periodsTotal": 3,
   "margin": null,
   "earlyRedemptionFee": "0.70",
   "periods": [
    {
     "n": 1,
     "rate": "6.85",
     "source": "pko"
    }
   ]
  },
  "ROS0829": {
   "series": "ROS0829",
   "type": "ROS",
   "model": "CAPITALIZING",
   "firstSaleDay": "2023-08-01",
   "periodsTotal": 6,
   "margin": null,
   "earlyRedemptionFee": "0.70",
   "periods": [
    {
     "n": 1,
     "rate": "7.20",
     "source": "pko"
    }
   ]
  },
  "ROD0835": {
   "series": "ROD0835",
   "type": "ROD",
   "model": "CAPITALIZING",
   "firstSaleDay": "2023-08-01",
   "periodsTotal": 12,
   "margin": null,
   "earlyRedemptionFee": "2.00",
   "periods": [
    {
     "n": 1,
     "rate": "7.50",
     "source": "pko"
    }
   ]
  },
  "EDO0933": {
   "series": "EDO0933",
   "type": "EDO",
   "model": "CAPITALIZING",
   "firstSaleDay": "2023-09-01",
   "periodsTotal": 10,
   "margin": "1.25",
   "earlyRedemptionFee": "2.00",
   "periods": [
    {
     "n": 1,
     "rate": "7.25",
     "source": "pko"
    },
    {
     "n": 2,
     "rate": "5.45",
     "source": "derived"
    },
    {
     "n": 3,
     "rate": "4.35",
     "source": "derived"
    }
   ]
  },
  "COI0927": {
   "series": "COI0927",
   "type": "COI",
   "model": "ANNUAL_PAYOUT",
   "firstSaleDay": "2023-09-01",
   "periodsTotal": 4,
   "margin": "1.00",
   "earlyRedemptionFee": "0.70",
   "periods": [
    {
     "n": 1,
     "rate": "7.00",
     "source": "pko"
    },
    {
     "n": 2,
     "rate": "5.20",
     "source": "derived"
    },
    {
     "n": 3,
     "rate": "4.10",
     "source": "derived"
    }
   ]
  },
  "TOS0926": {
   "series": "TOS0926",
   "type": "TOS",
   "model": "CAPITALIZING",
   "firstSaleDay": "2023-09-01",
   "periodsTotal": 3,
   "margin": null,
   "earlyRedemptionFee": "0.70",
   "periods": [
    {
     "n": 1,
     "rate": "6.85",
     "source": "pko"
    }
   ]
  },
  "ROS0929": {
   "series": "ROS0929",
   "type": "ROS",
   "model": "CAPITALIZING",
   "firstSaleDay": "2023-09-01",
   "periodsTotal": 6,
   "margin": "1.50",
   "earlyRedemptionFee": "0.70",
   "periods": [
    {
     "n": 1,
     "rate": "7.20",
     "source": "pko"
    },
    {
     "n": 2,
     "rate": "5.70",
     "source": "derived"
    },
    {
     "n": 3,
     "rate": "4.60",
     "source": "derived"
    }
   ]
  },
  "ROD0935": {
   "series": "ROD0935",
   "type": "ROD",
   "model": "CAPITALIZING",
   "firstSaleDay": "2023-09-01",
   "periodsTotal": 12,
   "margin": "1.75",
   "earlyRedemptionFee": "2.00",
   "periods": [
    {
     "n": 1,
     "rate": "7.50",
     "source": "pko"
    },
    {
     "n": 2,
     "rate": "5.95",
     "source": "derived"
    },
    {
     "n": 3,
     "rate": "4.85",
     "source": "derived"
    }
   ]
  },
  "EDO1033": {
   "series": "EDO1033",
   "type": "EDO",
   "model": "CAPITALIZING",
   "firstSaleDay": "2023-10-01",
   "periodsTotal": 10,
   "margin": null,
   "earlyRedemptionFee": "2.00",
   "periods": [
    {
     "n": 1,
     "rate": "7.25",
     "source": "pko"
    }
   ]
  },
  "COI1027": {
   "series": "COI1027",
   "type": "COI",
   "model": "ANNUAL_PAYOUT",
   "firstSaleDay": "2023-10-01",
   "periodsTotal": 4,
   "margin": null,
   "earlyRedemptionFee": "0.70",
   "periods": [
    {
     "n": 1,
     "rate": "7.00",
     "source": "pko"
    }
   ]
  },
  "TOS1026": {
   "series": "TOS1026",
   "type": "TOS",
   "model": "CAPITALIZING",
   "firstSaleDay": "2023-10-01",
   "periodsTotal": 3,
   "margin": null,
   "earlyRedemptionFee": "0.70",
   "periods": [
    {
     "n": 1,
     "rate": "6.85",
     "source": "pko"
    }
   ]
  },
  "ROS1029": {
   "series": "ROS1029",
   "type": "ROS",
   "model": "CAPITALIZING",
   "firstSaleDay": "2023-10-01",
   "periodsTotal": 6,
   "margin": null,
   "earlyRedemptionFee": "0.70",
   "periods": [
    {
     "n": 1,
     "rate": "7.20",
     "source": "pko"
    }
   ]
  },
  "ROD1035": {
   "series": "ROD1035",
   "type": "ROD",
   "model": "CAPITALIZING",
   "firstSaleDay": "2023-10-01",
   "periodsTotal": 12,
   "margin": null,
   "earlyRedemptionFee": "2.00",
   "periods": [
    {
     "n": 1,
     "rate": "7.50",
     "source": "pko"
    }
   ]
  },
  "EDO1133": {
   "series": "EDO1133",
   "type": "EDO",
   "model": "CAPITALIZING",
   "firstSaleDay": "2023-11-01",
   "periodsTotal": 10,
   "margin": null,
   "earlyRedemptionFee": "2.00",
   "periods": [
    {
     "n": 1,
     "rate": "7.00",
     "source": "pko"
    }
   ]
  },
  "COI1127": {
   "series": "COI1127",
   "type": "COI",
   "model": "ANNUAL_PAYOUT",
   "firstSaleDay": "2023-11-01",
   "periodsTotal": 4,
   "margin": null,
   "earlyRedemptionFee": "0.70",
   "periods": [
    {
     "n": 1,
     "rate": "6.75",
     "source": "pko"
    }
   ]
  },
  "TOS1126": {
   "series": "TOS1126",
   "type": "TOS",
   "model": "CAPITALIZING",
   "firstSaleDay": "2023-11-01",
   "periodsTotal": 3,
   "margin": null,
   "earlyRedemptionFee": "0.70",
   "periods": [
    {
     "n": 1,
     "rate": "6.60",
     "source": "pko"
    }
   ]
  },
  "ROS1129": {
   "series": "ROS1129",
   "type": "ROS",
   "model": "CAPITALIZING",
   "firstSaleDay": "2023-11-01",
   "periodsTotal": 6,
   "margin": null,
   "earlyRedemptionFee": "0.70",
   "periods": [
    {
     "n": 1,
     "rate": "6.95",
     "source": "pko"
    }
   ]
  },
  "ROD1135": {
   "series": "ROD1135",
   "type": "ROD",
   "model": "CAPITALIZING",
   "firstSaleDay": "2023-11-01",
   "periodsTotal": 12,
   "margin": null,
   "earlyRedemptionFee": "2.00",
   "periods": [
    {
     "n": 1,
     "rate": "7.25",
     "source": "pko"
    }
   ]
  },
  "EDO1233": {
   "series": "EDO1233",
   "type": "EDO",
   "model": "CAPITALIZING",
   "firstSaleDay": "2023-12-01",
   "periodsTotal": 10,
   "margin": null,
   "earlyRedemptionFee": "2.00",
   "periods": [
    {
     "n": 1,
     "rate": "7.00",
     "source": "pko"
    }
   ]
  },
  "COI1227": {
   "series": "COI1227",
   "type": "COI",
   "model": "ANNUAL_PAYOUT",
   "firstSaleDay": "2023-12-01",
   "periodsTotal": 4,
   "margin": "1.25",
   "earlyRedemptionFee": "0.70",
   "periods": [
    {
     "n": 1,
     "rate": "6.75",
     "source": "pko"
    },
    {
     "n": 2,
     "rate": "6.25",
     "source": "derived"
    },
    {
     "n": 3,
     "rate": "4.05",
     "source": "derived"
    }
   ]
  },
  "TOS1226": {
   "series": "TOS1226",
   "type": "TOS",
   "model": "CAPITALIZING",
   "firstSaleDay": "2023-12-01",
   "periodsTotal": 3,
   "margin": null,
   "earlyRedemptionFee": "0.70",
   "periods": [
    {
     "n": 1,
     "rate": "6.60",
     "source": "pko"
    }
   ]
  },
  "EDO0134": {
   "series": "EDO0134",
   "type": "EDO",
   "model": "CAPITALIZING",
   "firstSaleDay": "2024-01-01",
   "periodsTotal": 10,
   "margin": null,
   "earlyRedemptionFee": "2.00",
   "periods": [
    {
     "n": 1,
     "rate": "6.90",
     "source": "pko"
    }
   ]
  },
  "COI0128": {
   "series": "COI0128",
   "type": "COI",
   "model": "ANNUAL_PAYOUT",
   "firstSaleDay": "2024-01-01",
   "periodsTotal": 4,
   "margin": null,
   "earlyRedemptionFee": "0.70",
   "periods": [
    {
     "n": 1,
     "rate": "6.65",
     "source": "pko"
    }
   ]
  },
  "TOS0127": {
   "series": "TOS0127",
   "type": "TOS",
   "model": "CAPITALIZING",
   "firstSaleDay": "2024-01-01",
   "periodsTotal": 3,
   "margin": null,
   "earlyRedemptionFee": "0.70",
   "periods": [
    {
     "n": 1,
     "rate": "6.50",
     "source": "pko"
    }
   ]
  },
  "EDO0234": {
   "series": "EDO0234",
   "type": "EDO",
   "model": "CAPITALIZING",
   "firstSaleDay": "2024-02-01",
   "periodsTotal": 10,
   "margin": "1.50",
   "earlyRedemptionFee": "2.00",
   "periods": [
    {
     "n": 1,
     "rate": "6.80",
     "source": "pko"
    },
    {
     "n": 2,
     "rate": "6.20",
     "source": "derived"
    },
    {
     "n": 3,
     "rate": "3.90",
     "source": "derived"
    }
   ]
  },
  "COI0228": {
   "series": "COI0228",
   "type": "COI",
   "model": "ANNUAL_PAYOUT",
   "firstSaleDay": "2024-02-01",
   "periodsTotal": 4,
   "margin": "1.25",
   "earlyRedemptionFee": "0.70",
   "periods": [
    {
     "n": 1,
     "rate": "6.55",
     "source": "pko"
    },
    {
     "n": 2,
     "rate": "5.95",
     "source": "derived"
    },
    {
     "n": 3,
     "rate": "3.65",
     "source": "derived"
    }
   ]
  },
  "TOS0227": {
   "series": "TOS0227",
   "type": "TOS",
   "model": "CAPITALIZING",
   "firstSaleDay": "2024-02-01",
   "periodsTotal": 3,
   "margin": null,
   "earlyRedemptionFee": "0.70",
   "periods": [
    {
     "n": 1,
     "rate": "6.40",
     "source": "pko"
    }
   ]
  },
  "ROS0230": {
   "series": "ROS0230",
   "type": "ROS",
   "model": "CAPITALIZING",
   "firstSaleDay": "2024-02-01",
   "periodsTotal": 6,
   "margin": "1.75",
   "earlyRedemptionFee": "0.70",
   "periods": [
    {
     "n": 1,
     "rate": "6.75",
     "source": "pko"
    },
    {
     "n": 2,
     "rate": "6.45",
     "source": "derived"
    },
    {
     "n": 3,
     "rate": "4.15",
     "source": "derived"
    }
   ]
  },
  "ROD0236": {
   "series": "ROD0236",
   "type": "ROD",
   "model": "CAPITALIZING",
   "firstSaleDay": "2024-02-01",
   "periodsTotal": 12,
   "margin": "2.00",
   "earlyRedemptionFee": "2.00",
   "periods": [
    {
     "n": 1,
     "rate": "7.05",
     "source": "pko"
    },
    {
     "n": 2,
     "rate": "6.70",
     "source": "derived"
    },
    {
     "n": 3,
     "rate": "4.40",
     "source": "derived"
    }
   ]
  },
  "EDO0334": {
   "series": "EDO0334",
   "type": "EDO",
   "model": "CAPITALIZING",
   "firstSaleDay": "2024-03-01",
   "periodsTotal": 10,
   "margin": "1.50",
   "earlyRedemptionFee": "2.00",
   "periods": [
    {
     "n": 1,
     "rate": "6.80",
     "source": "pko"
    },
    {
     "n": 2,
     "rate": "6.80",
     "source": "derived"
    },
    {
     "n": 3,
     "rate": "3.70",
     "source": "derived"
    }
   ]
  },
  "COI0328": {
   "series": "COI0328",
   "type": "COI",
   "model": "ANNUAL_PAYOUT",
   "firstSaleDay": "2024-03-01",
   "periodsTotal": 4,
   "margin": "1.25",
   "earlyRedemptionFee": "0.70",
   "periods": [
    {
     "n": 1,
     "rate": "6.55",
     "source": "pko"
    },
    {
     "n": 2,
     "rate": "6.55",
     "source": "derived"
    },
    {
     "n": 3,
     "rate": "3.45",
     "source": "derived"
    }
   ]
  },
  "TOS0327": {
   "series": "TOS0327",
   "type": "TOS",
   "model": "CAPITALIZING",
   "firstSaleDay": "2024-03-01",
   "periodsTotal": 3,
   "margin": null,
   "earlyRedemptionFee": "0.70",
   "periods": [
    {
     "n": 1,
     "rate": "6.40",
     "source": "pko"
    }
   ]
  },
  "ROS0330": {
   "series": "ROS0330",
   "type": "ROS",
   "model": "CAPITALIZING",
   "firstSaleDay": "2024-03-01",
   "periodsTotal": 6,
   "margin": "1.75",
   "earlyRedemptionFee": "0.70",
   "periods": [
    {
     "n": 1,
     "rate": "6.75",
     "source": "pko"
    },
    {
     "n": 2,
     "rate": "7.05",
     "source": "derived"
    },
    {
     "n": 3,
     "rate": "3.95",
     "source": "derived"
    }
   ]
  },
  "ROD0336": {
   "series": "ROD0336",
   "type": "ROD",
   "model": "CAPITALIZING",
   "firstSaleDay": "2024-03-01",
   "periodsTotal": 12,
   "margin": "2.00",
   "earlyRedemptionFee": "2.00",
   "periods": [
    {
     "n": 1,
     "rate": "7.05",
     "source": "pko"
    },
    {
     "n": 2,
     "rate": "7.30",
     "source": "derived"
    },
    {
     "n": 3,
     "rate": "4.20",
     "source": "derived"
    }
   ]
  },
  "EDO0434": {
   "series": "EDO0434",
   "type": "EDO",
   "model": "CAPITALIZING",
   "firstSaleDay": "2024-04-01",
   "periodsTotal": 10,
   "margin": "1.50",
   "earlyRedemptionFee": "2.00",
   "periods": [
    {
     "n": 1,
     "rate": "6.80",
     "source": "pko"
    },
    {
     "n": 2,
     "rate": "6.40",
     "source": "derived"
    },
    {
     "n": 3,
     "rate": "3.60",
     "source": "derived"
    }
   ]
  },
  "COI0428": {
   "series": "COI0428",
   "type": "COI",
   "model": "ANNUAL_PAYOUT",
   "firstSaleDay": "2024-04-01",
   "periodsTotal": 4,
   "margin": "1.25",
   "earlyRedemptionFee": "0.70",
   "periods": [
    {
     "n": 1,
     "rate": "6.55",
     "source": "pko"
    },
    {
     "n": 2,
     "rate": "6.15",
     "source": "derived"
    },
    {
     "n": 3,
     "rate": "3.35",
     "source": "derived"
    }
   ]
  },
  "TOS0427": {
   "series": "TOS0427",
   "type": "TOS",
   "model": "CAPITALIZING",
   "firstSaleDay": "2024-04-01",
   "periodsTotal": 3,
   "margin": null,
   "earlyRedemptionFee": "0.70",
   "periods": [
    {
     "n": 1,
     "rate": "6.40",
     "source": "pko"
    }
   ]
  },
  "ROS0430": {
   "series": "ROS0430",
   "type": "ROS",
   "model": "CAPITALIZING",
   "firstSaleDay": "2024-04-01",
   "periodsTotal": 6,
   "margin": "1.75",
   "earlyRedemptionFee": "0.70",
   "periods": [
    {
     "n": 1,
     "rate": "6.75",
     "source": "pko"
    },
    {
     "n": 2,
     "rate": "6.65",
     "source": "derived"
    },
    {
     "n": 3,
     "rate": "3.85",
     "source": "derived"
    }
   ]
  },
  "ROD0436": {
   "series": "ROD0436",
   "type": "ROD",
   "model": "CAPITALIZING",
   "firstSaleDay": "2024-04-01",
   "periodsTotal": 12,
   "margin": "2.00",
   "earlyRedemptionFee": "2.00",
   "periods": [
    {
     "n": 1,
     "rate": "7.05",
     "source": "pko"
    },
    {
     "n": 2,
     "rate": "6.90",
     "source": "derived"
    },
    {
     "n": 3,
     "rate": "4.10",
     "source": "derived"
    }
   ]
  },
  "EDO0534": {
   "series": "EDO0534",
   "type": "EDO",
   "model": "CAPITALIZING",
   "firstSaleDay": "2024-05-01",
   "periodsTotal": 10,
   "margin": "1.50",
   "earlyRedemptionFee": "2.00",
   "periods": [
    {
     "n": 1,
     "rate": "6.80",
     "source": "pko"
    },
    {
     "n": 2,
     "rate": "6.40",
     "source": "derived"
    }
   ]
  },
  "COI0528": {
   "series": "COI0528",
   "type": "COI",
   "model": "ANNUAL_PAYOUT",
   "firstSaleDay": "2024-05-01",
   "periodsTotal": 4,
   "margin": "1.25",
   "earlyRedemptionFee": "0.70",
   "periods": [
    {
     "n": 1,
     "rate": "6.55",
     "source": "pko"
    },
    {
     "n": 2,
     "rate": "6.15",
     "source": "derived"
    }
   ]
  },
  "TOS0527": {
   "series": "TOS0527",
   "type": "TOS",
   "model": "CAPITALIZING",
   "firstSaleDay": "2024-05-01",
   "periodsTotal": 3,
   "margin": null,
   "earlyRedemptionFee": "0.70",
   "periods": [
    {
     "n": 1,
     "rate": "6.40",
     "source": "pko"
    }
   ]
  },
  "ROS0530": {
   "series": "ROS0530",
   "type": "ROS",
   "model": "CAPITALIZING",
   "firstSaleDay": "2024-05-01",
   "periodsTotal": 6,
   "margin": "1.75",
   "earlyRedemptionFee": "0.70",
   "periods": [
    {
     "n": 1,
     "rate": "6.75",
     "source": "pko"
    },
    {
     "n": 2,
     "rate": "6.65",
     "source": "derived"
    }
   ]
  },
  "ROD0536": {
   "series": "ROD0536",
   "type": "ROD",
   "model": "CAPITALIZING",
   "firstSaleDay": "2024-05-01",
   "periodsTotal": 12,
   "margin": "2.00",
   "earlyRedemptionFee": "2.00",
   "periods": [
    {
     "n": 1,
     "rate": "7.05",
     "source": "pko"
    },
    {
     "n": 2,
     "rate": "6.90",
     "source": "derived"
    }
   ]
  },
  "EDO0634": {
   "series": "EDO0634",
   "type": "EDO",
   "model": "CAPITALIZING",
   "firstSaleDay": "2024-06-01",
   "periodsTotal": 10,
   "margin": "2.00",
   "earlyRedemptionFee": "2.00",
   "periods": [
    {
     "n": 1,
     "rate": "6.80",
     "source": "pko"
    },
    {
     "n": 2,
     "rate": "6.30",
     "source": "derived"
    }
   ]
  },
  "COI0628": {
   "series": "COI0628",
   "type": "COI",
   "model": "ANNUAL_PAYOUT",
   "firstSaleDay": "2024-06-01",
   "periodsTotal": 4,
   "margin": "1.50",
   "earlyRedemptionFee": "0.70",
   "periods": [
    {
     "n": 1,
     "rate": "6.55",
     "source": "pko"
    },
    {
     "n": 2,
     "rate": "5.80",
     "source": "derived"
    }
   ]
  },
  "TOS0627": {
   "series": "TOS0627",
   "type": "TOS",
   "model": "CAPITALIZING",
   "firstSaleDay": "2024-06-01",
   "periodsTotal": 3,
   "margin": null,
   "earlyRedemptionFee": "0.70",
   "periods": [
    {
     "n": 1,
     "rate": "6.20",
     "source": "pko"
    }
   ]
  },
  "ROS0630": {
   "series": "ROS0630",
   "type": "ROS",
   "model": "CAPITALIZING",
   "firstSaleDay": "2024-06-01",
   "periodsTotal": 6,
   "margin": "2.00",
   "earlyRedemptionFee": "0.70",
   "periods": [
    {
     "n": 1,
     "rate": "6.75",
     "source": "pko"
    },
    {
     "n": 2,
     "rate": "6.30",
     "source": "derived"
    }
   ]
  },
  "ROD0636": {
   "series": "ROD0636",
   "type": "ROD",
   "model": "CAPITALIZING",
   "firstSaleDay": "2024-06-01",
   "periodsTotal": 12,
   "margin": "2.50",
   "earlyRedemptionFee": "2.00",
   "periods": [
    {
     "n": 1,
     "rate": "7.05",
     "source": "pko"
    },
    {
     "n": 2,
     "rate": "6.80",
     "source": "derived"
    }
   ]
  },
  "EDO0734": {
   "series": "EDO0734",
   "type": "EDO",
   "model": "CAPITALIZING",
   "firstSaleDay": "2024-07-01",
   "periodsTotal": 10,
   "margin": "2.00",
   "earlyRedemptionFee": "2.00",
   "periods": [
    {
     "n": 1,
     "rate": "6.80",
     "source": "pko"
    },
    {
     "n": 2,
     "rate": "6.00",
     "source": "derived"
    }
   ]
  },
  "COI0728": {
   "series": "COI0728",
   "type": "COI",
   "model": "ANNUAL_PAYOUT",
   "firstSaleDay": "2024-07-01",
   "periodsTotal": 4,
   "margin": "1.50",
   "earlyRedemptionFee": "0.70",
   "periods": [
    {
     "n": 1,
     "rate": "6.55",
     "source": "pko"
    },
    {
     "n": 2,
     "rate": "5.50",
     "source": "derived"
    }
   ]
  },
  "TOS0727": {
   "series": "TOS0727",
   "type": "TOS",
   "model": "CAPITALIZING",
   "firstSaleDay": "2024-07-01",
   "periodsTotal": 3,
   "margin": null,
   "earlyRedemptionFee": "0.70",
   "periods": [
    {
     "n": 1,
     "rate": "6.20",
     "source": "pko"
    }
   ]
  },
  "ROS0730": {
   "series": "ROS0730",
   "type": "ROS",
   "model": "CAPITALIZING",
   "firstSaleDay": "2024-07-01",
   "periodsTotal": 6,
   "margin": "2.00",
   "earlyRedemptionFee": "0.70",
   "periods": [
    {
     "n": 1,
     "rate": "6.75",
     "source": "pko"
    },
    {
     "n": 2,
     "rate": "6.00",
     "source": "derived"
    }
   ]
  },
  "ROD0736": {
   "series": "ROD0736",
   "type": "ROD",
   "model": "CAPITALIZING",
   "firstSaleDay": "2024-07-01",
   "periodsTotal": 12,
   "margin": "2.50",
   "earlyRedemptionFee": "2.00",
   "periods": [
    {
     "n": 1,
     "rate": "7.05",
     "source": "pko"
    },
    {
     "n": 2,
     "rate": "6.50",
     "source": "derived"
    }
   ]
  },
  "EDO0834": {
   "series": "EDO0834",
   "type": "EDO",
   "model": "CAPITALIZING",
   "firstSaleDay": "2024-08-01",
   "periodsTotal": 10,
   "margin": "2.00",
   "earlyRedemptionFee": "2.00",
   "periods": [
    {
     "n": 1,
     "rate": "6.80",
     "source": "pko"
    },
    {
     "n": 2,
     "rate": "6.10",
     "source": "derived"
    }
   ]
  },
  "COI0828": {
   "series": "COI0828",
   "type": "COI",
   "model": "ANNUAL_PAYOUT",
   "firstSaleDay": "2024-08-01",
   "periodsTotal": 4,
   "margin": "1.50",
   "earlyRedemptionFee": "0.70",
   "periods": [
    {
     "n": 1,
     "rate": "6.55",
     "source": "pko"
    },
    {
     "n": 2,
     "rate": "5.60",
     "source": "derived"
    }
   ]
  },
  "TOS0827": {
   "series": "TOS0827",
   "type": "TOS",
   "model": "CAPITALIZING",
   "firstSaleDay": "2024-08-01",
   "periodsTotal": 3,
   "margin": null,
   "earlyRedemptionFee": "0.70",
   "periods": [
    {
     "n": 1,
     "rate": "6.20",
     "source": "pko"
    }
   ]
  },
  "ROS0830": {
   "series": "ROS0830",
   "type": "ROS",
   "model": "CAPITALIZING",
   "firstSaleDay": "2024-08-01",
   "periodsTotal": 6,
   "margin": "2.00",
   "earlyRedemptionFee": "0.70",
   "periods": [
    {
     "n": 1,
     "rate": "6.75",
     "source": "pko"
    },
    {
     "n": 2,
     "rate": "6.10",
     "source": "derived"
    }
   ]
  },
  "ROD0836": {
   "series": "ROD0836",
   "type": "ROD",
   "model": "CAPITALIZING",
   "firstSaleDay": "2024-08-01",
   "periodsTotal": 12,
   "margin": "2.50",
   "earlyRedemptionFee": "2.00",
   "periods": [
    {
     "n": 1,
     "rate": "7.05",
     "source": "pko"
    },
    {
     "n": 2,
     "rate": "6.60",
     "source": "derived"
    }
   ]
  },
  "EDO0934": {
   "series": "EDO0934",
   "type": "EDO",
   "model": "CAPITALIZING",
   "firstSaleDay": "2024-09-01",
   "periodsTotal": 10,
   "margin": "2.00",
   "earlyRedemptionFee": "3.00",
   "periods": [
    {
     "n": 1,
     "rate": "6.55",
     "source": "pko"
    },
    {
     "n": 2,
     "rate": "5.10",
     "source": "derived"
    }
   ]
  },
  "COI0928": {
   "series": "COI0928",
   "type": "COI",
   "model": "ANNUAL_PAYOUT",
   "firstSaleDay": "2024-09-01",
   "periodsTotal": 4,
   "margin": "1.50",
   "earlyRedemptionFee": "2.00",
   "periods": [
    {
     "n": 1,
     "rate": "6.30",
     "source": "pko"
    },
    {
     "n": 2,
     "rate": "4.60",
     "source": "derived"
    }
   ]
  },
  "TOS0927": {
   "series": "TOS0927",
   "type": "TOS",
   "model": "CAPITALIZING",
   "firstSaleDay": "2024-09-01",
   "periodsTotal": 3,
   "margin": null,
   "earlyRedemptionFee": "1.00",
   "periods": [
    {
     "n": 1,
     "rate": "5.95",
     "source": "pko"
    }
   ]
  },
  "ROS0930": {
   "series": "ROS0930",
   "type": "ROS",
   "model": "CAPITALIZING",
   "firstSaleDay": "2024-09-01",
   "periodsTotal": 6,
   "margin": "2.00",
   "earlyRedemptionFee": "2.00",
   "periods": [
    {
     "n": 1,
     "rate": "6.50",
     "source": "pko"
    },
    {
     "n": 2,
     "rate": "5.10",
     "source": "derived"
    }
   ]
  },
  "ROD0936": {
   "series": "ROD0936",
   "type": "ROD",
   "model": "CAPITALIZING",
   "firstSaleDay": "2024-09-01",
   "periodsTotal": 12,
   "margin": "2.50",
   "earlyRedemptionFee": "3.00",
   "periods": [
    {
     "n": 1,
     "rate": "6.80",
     "source": "pko"
    },
    {
     "n": 2,
     "rate": "5.60",
     "source": "derived"
    }
   ]
  },
  "EDO1034": {
   "series": "EDO1034",
   "type": "EDO",
   "model": "CAPITALIZING",
   "firstSaleDay": "2024-10-01",
   "periodsTotal": 10,
   "margin": "2.00",
   "earlyRedemptionFee": "3.00",
   "periods": [
    {
     "n": 1,
     "rate": "6.55",
     "source": "pko"
    },
    {
     "n": 2,
     "rate": "4.90",
     "source": "derived"
    }
   ]
  },
  "COI1028": {
   "series": "COI1028",
   "type": "COI",
   "model": "ANNUAL_PAYOUT",
   "firstSaleDay": "2024-10-01",
   "periodsTotal": 4,
   "margin": "1.50",
   "earlyRedemptionFee": "2.00",
   "periods": [
    {
     "n": 1,
     "rate": "6.30",
     "source": "pko"
    },
    {
     "n": 2,
     "rate": "4.40",
     "source": "derived"
    }
   ]
  },
  "TOS1027": {
   "series": "TOS1027",
   "type": "TOS",
   "model": "CAPITALIZING",
   "firstSaleDay": "2024-10-01",
   "periodsTotal": 3,
   "margin": null,
   "earlyRedemptionFee": "1.00",
   "periods": [
    {
     "n": 1,
     "rate": "5.95",
     "source": "pko"
    }
   ]
  },
  "ROS1030": {
   "series": "ROS1030",
   "type": "ROS",
   "model": "CAPITALIZING",
   "firstSaleDay": "2024-10-01",
   "periodsTotal": 6,
   "margin": "2.00",
   "earlyRedemptionFee": "2.00",
   "periods": [
    {
     "n": 1,
     "rate": "6.50",
     "source": "pko"
    },
    {
     "n": 2,
     "rate": "4.90",
     "source": "derived"
    }
   ]
  },
  "ROD1036": {
   "series": "ROD1036",
   "type": "ROD",
   "model": "CAPITALIZING",
   "firstSaleDay": "2024-10-01",
   "periodsTotal": 12,
   "margin": "2.50",
   "earlyRedemptionFee": "3.00",
   "periods": [
    {
     "n": 1,
     "rate": "6.80",
     "source": "pko"
    },
    {
     "n": 2,
     "rate": "5.40",
     "source": "derived"
    }
   ]
  },
  "EDO1134": {
   "series": "EDO1134",
   "type": "EDO",
   "model": "CAPITALIZING",
   "firstSaleDay": "2024-11-01",
   "periodsTotal": 10,
   "margin": "2.00",
   "earlyRedemptionFee": "3.00",
   "periods": [
    {
     "n": 1,
     "rate": "6.55",
     "source": "pko"
    },
    {
     "n": 2,
     "rate": "4.90",
     "source": "derived"
    },
    {
     "n": 3,
     "rate": "6.10",
     "source": "derived"
    }
   ]
  },
  "COI1128": {
   "series": "COI1128",
   "type": "COI",
   "model": "ANNUAL_PAYOUT",
   "firstSaleDay": "2024-11-01",
   "periodsTotal": 4,
   "margin": "1.50",
   "earlyRedemptionFee": "2.00",
   "periods": [
    {
     "n": 1,
     "rate": "6.30",
     "source": "pko"
    },
    {
     "n": 2,
     "rate": "4.40",
     "source": "derived"
    },
    {
     "n": 3,
     "rate": "5.60",
     "source": "derived"
    }
   ]
  },
  "TOS1127": {
   "series": "TOS1127",
   "type": "TOS",
   "model": "CAPITALIZING",
   "firstSaleDay": "2024-11-01",
   "periodsTotal": 3,
   "margin": null,
   "earlyRedemptionFee": "1.00",
   "periods": [
    {
     "n": 1,
     "rate": "5.95",
     "source": "pko"
    }
   ]
  },
  "ROS1130": {
   "series": "ROS1130",
   "type": "ROS",
   "model": "CAPITALIZING",
   "firstSaleDay": "2024-11-01",
   "periodsTotal": 6,
   "margin": "2.00",
   "earlyRedemptionFee": "2.00",
   "periods": [
    {
     "n": 1,
     "rate": "6.50",
     "source": "pko"
    },
    {
     "n": 2,
     "rate": "4.90",
     "source": "derived"
    },
    {
     "n": 3,
     "rate": "6.10",
     "source": "derived"
    }
   ]
  },
  "ROD1136": {
   "series": "ROD1136",
   "type": "ROD",
   "model": "CAPITALIZING",
   "firstSaleDay": "2024-11-01",
   "periodsTotal": 12,
   "margin": "2.50",
   "earlyRedemptionFee": "3.00",
   "periods": [
    {
     "n": 1,
     "rate": "6.80",
     "source": "pko"
    },
    {
     "n": 2,
     "rate": "5.40",
     "source": "derived"
    },
    {
     "n": 3,
     "rate": "6.60",
     "source": "derived"
    }
   ]
  },
  "EDO0135": {
   "series": "EDO0135",
   "type": "EDO",
   "model": "CAPITALIZING",
   "firstSaleDay": "2025-01-01",
   "periodsTotal": 10,
   "margin": "2.00",
   "earlyRedemptionFee": "3.00",
   "periods": [
    {
     "n": 1,
     "rate": "6.55",
     "source": "pko"
    },
    {
     "n": 2,
     "rate": "4.50",
     "source": "derived"
    }
   ]
  },
  "COI0129": {
   "series": "COI0129",
   "type": "COI",
   "model": "ANNUAL_PAYOUT",
   "firstSaleDay": "2025-01-01",
   "periodsTotal": 4,
   "margin": "1.50",
   "earlyRedemptionFee": "2.00",
   "periods": [
    {
     "n": 1,
     "rate": "6.30",
     "source": "pko"
    },
    {
     "n": 2,
     "rate": "4.00",
     "source": "derived"
    }
   ]
  },
  "TOS0128": {
   "series": "TOS0128",
   "type": "TOS",
   "model": "CAPITALIZING",
   "firstSaleDay": "2025-01-01",
   "periodsTotal": 3,
   "margin": null,
   "earlyRedemptionFee": "1.00",
   "periods": [
    {
     "n": 1,
     "rate": "5.95",
     "source": "pko"
    }
   ]
  },
  "ROS0131": {
   "series": "ROS0131",
   "type": "ROS",
   "model": "CAPITALIZING",
   "firstSaleDay": "2025-01-01",
   "periodsTotal": 6,
   "margin": "2.00",
   "earlyRedemptionFee": "2.00",
   "periods": [
    {
     "n": 1,
     "rate": "6.50",
     "source": "pko"
    },
    {
     "n": 2,
     "rate": "4.50",
     "source": "derived"
    }
   ]
  },
  "ROD0137": {
   "series": "ROD0137",
   "type": "ROD",
   "model": "CAPITALIZING",
   "firstSaleDay": "2025-01-01",
   "periodsTotal": 12,
   "margin": "2.50",
   "earlyRedemptionFee": "3.00",
   "periods": [
    {
     "n": 1,
     "rate": "6.80",
     "source": "pko"
    },
    {
     "n": 2,
     "rate": "5.00",
     "source": "derived"
    }
   ]
  },
  "EDO0235": {
   "series": "EDO0235",
   "type": "EDO",
   "model": "CAPITALIZING",
   "firstSaleDay": "2025-02-01",
   "periodsTotal": 10,
   "margin": "2.00",
   "earlyRedemptionFee": "3.00",
   "periods": [
    {
     "n": 1,
     "rate": "6.55",
     "source": "pko"
    },
    {
     "n": 2,
     "rate": "4.40",
     "source": "derived"
    }
   ]
  },
  "COI0229": {
   "series": "COI0229",
   "type": "COI",
   "model": "ANNUAL_PAYOUT",
   "firstSaleDay": "2025-02-01",
   "periodsTotal": 4,
   "margin": "1.50",
   "earlyRedemptionFee": "2.00",
   "periods": [
    {
     "n": 1,
     "rate": "6.30",
     "source": "pko"
    },
    {
     "n": 2,
     "rate": "3.90",
     "source": "derived"
    }
   ]
  },
  "TOS0228": {
   "series": "TOS0228",
   "type": "TOS",
   "model": "CAPITALIZING",
   "firstSaleDay": "2025-02-01",
   "periodsTotal": 3,
   "margin": null,
   "earlyRedemptionFee": "1.00",
   "periods": [
    {
     "n": 1,
     "rate": "5.95",
     "source": "pko"
    }
   ]
  },
  "ROS0231": {
   "series": "ROS0231",
   "type": "ROS",
   "model": "CAPITALIZING",
   "firstSaleDay": "2025-02-01",
   "periodsTotal": 6,
   "margin": "2.00",
   "earlyRedemptionFee": "2.00",
   "periods": [
    {
     "n": 1,
     "rate": "6.50",
     "source": "pko"
    },
    {
     "n": 2,
     "rate": "4.40",
     "source": "derived"
    }
   ]
  },
  "ROD0237": {
   "series": "ROD0237",
   "type": "ROD",
   "model": "CAPITALIZING",
   "firstSaleDay": "2025-02-01",
   "periodsTotal": 12,
   "margin": "2.50",
   "earlyRedemptionFee": "3.00",
   "periods": [
    {
     "n": 1,
     "rate": "6.80",
     "source": "pko"
    },
    {
     "n": 2,
     "rate": "4.90",
     "source": "derived"
    }
   ]
  },
  "EDO0335": {
   "series": "EDO0335",
   "type": "EDO",
   "model": "CAPITALIZING",
   "firstSaleDay": "2025-03-01",
   "periodsTotal": 10,
   "margin": "2.00",
   "earlyRedemptionFee": "3.00",
   "periods": [
    {
     "n": 1,
     "rate": "6.55",
     "source": "pko"
    },
    {
     "n": 2,
     "rate": "4.20",
     "source": "derived"
    }
   ]
  },
  "COI0329": {
   "series": "COI0329",
   "type": "COI",
   "model": "ANNUAL_PAYOUT",
   "firstSaleDay": "2025-03-01",
   "periodsTotal": 4,
   "margin": "1.50",
   "earlyRedemptionFee": "2.00",
   "periods": [
    {
     "n": 1,
     "rate": "6.30",
     "source": "pko"
    },
    {
     "n": 2,
     "rate": "3.70",
     "source": "derived"
    }
   ]
  },
  "TOS0328": {
   "series": "TOS0328",
   "type": "TOS",
   "model": "CAPITALIZING",
   "firstSaleDay": "2025-03-01",
   "periodsTotal": 3,
   "margin": null,
   "earlyRedemptionFee": "1.00",
   "periods": [
    {
     "n": 1,
     "rate": "5.95",
     "source": "pko"
    }
   ]
  },
  "ROS0331": {
   "series": "ROS0331",
   "type": "ROS",
   "model": "CAPITALIZING",
   "firstSaleDay": "2025-03-01",
   "periodsTotal": 6,
   "margin": "2.00",
   "earlyRedemptionFee": "2.00",
   "periods": [
    {
     "n": 1,
     "rate": "6.50",
     "source": "pko"
    },
    {
     "n": 2,
     "rate": "4.20",
     "source": "derived"
    }
   ]
  },
  "ROD0337": {
   "series": "ROD0337",
   "type": "ROD",
   "model": "CAPITALIZING",
   "firstSaleDay": "2025-03-01",
   "periodsTotal": 12,
   "margin": "2.50",
   "earlyRedemptionFee": "3.00",
   "periods": [
    {
     "n": 1,
     "rate": "6.80",
     "source": "pko"
    },
    {
     "n": 2,
     "rate": "4.70",
     "source": "derived"
    }
   ]
  },
  "EDO0435": {
   "series": "EDO0435",
   "type": "EDO",
   "model": "CAPITALIZING",
   "firstSaleDay": "2025-04-01",
   "periodsTotal": 10,
   "margin": "2.00",
   "earlyRedemptionFee": "3.00",
   "periods": [
    {
     "n": 1,
     "rate": "6.55",
     "source": "pko"
    },
    {
     "n": 2,
     "rate": "4.10",
     "source": "derived"
    }
   ]
  },
  "COI0429": {
   "series": "COI0429",
   "type": "COI",
   "model": "ANNUAL_PAYOUT",
   "firstSaleDay": "2025-04-01",
   "periodsTotal": 4,
   "margin": "1.50",
   "earlyRedemptionFee": "2.00",
   "periods": [
    {
     "n": 1,
     "rate": "6.30",
     "source": "pko"
    },
    {
     "n": 2,
     "rate": "3.60",
     "source": "derived"
    }
   ]
  },
  "TOS0428": {
   "series": "TOS0428",
   "type": "TOS",
   "model": "CAPITALIZING",
   "firstSaleDay": "2025-04-01",
   "periodsTotal": 3,
   "margin": null,
   "earlyRedemptionFee": "1.00",
   "periods": [
    {
     "n": 1,
     "rate": "5.95",
     "source": "pko"
    }
   ]
  },
  "ROS0431": {
   "series": "ROS0431",
   "type": "ROS",
   "model": "CAPITALIZING",
   "firstSaleDay": "2025-04-01",
   "periodsTotal": 6,
   "margin": "2.00",
   "earlyRedemptionFee": "2.00",
   "periods": [
    {
     "n": 1,
     "rate": "6.50",
     "source": "pko"
    },
    {
     "n": 2,
     "rate": "4.10",
     "source": "derived"
    }
   ]
  },
  "ROD0437": {
   "series": "ROD0437",
   "type": "ROD",
   "model": "CAPITALIZING",
   "firstSaleDay": "2025-04-01",
   "periodsTotal": 12,
   "margin": "2.50",
   "earlyRedemptionFee": "3.00",
   "periods": [
    {
     "n": 1,
     "rate": "6.80",
     "source": "pko"
    },
    {
     "n": 2,
     "rate": "4.60",
     "source": "derived"
    }
   ]
  },
  "COI0529": {
   "series": "COI0529",
   "type": "COI",
   "model": "ANNUAL_PAYOUT",
   "firstSaleDay": "2025-05-01",
   "periodsTotal": 4,
   "margin": null,
   "earlyRedemptionFee": "2.00",
   "periods": [
    {
     "n": 1,
     "rate": "6.10",
     "source": "pko"
    }
   ]
  },
  "TOS0528": {
   "series": "TOS0528",
   "type": "TOS",
   "model": "CAPITALIZING",
   "firstSaleDay": "2025-05-01",
   "periodsTotal": 3,
   "margin": null,
   "earlyRedemptionFee": "1.00",
   "periods": [
    {
     "n": 1,
     "rate": "5.75",
     "source": "pko"
    }
   ]
  },
  "ROS0531": {
   "series": "ROS0531",
   "type": "ROS",
   "model": "CAPITALIZING",
   "firstSaleDay": "2025-05-01",
   "periodsTotal": 6,
   "margin": null,
   "earlyRedemptionFee": "2.00",
   "periods": [
    {
     "n": 1,
     "rate": "6.30",
     "source": "pko"
    }
   ]
  },
  "EDO0635": {
   "series": "EDO0635",
   "type": "EDO",
   "model": "CAPITALIZING",
   "firstSaleDay": "2025-06-01",
   "periodsTotal": 10,
   "margin": "2.00",
   "earlyRedemptionFee": "3.00",
   "periods": [
    {
     "n": 1,
     "rate": "6.25",
     "source": "pko"
    }
   ]
  },
  "COI0629": {
   "series": "COI0629",
   "type": "COI",
   "model": "ANNUAL_PAYOUT",
   "firstSaleDay": "2025-06-01",
   "periodsTotal": 4,
   "margin": "1.50",
   "earlyRedemptionFee": "2.00",
   "periods": [
    {
     "n": 1,
     "rate": "6.00",
     "source": "pko"
    }
   ]
  },
  "TOS0628": {
   "series": "TOS0628",
   "type": "TOS",
   "model": "CAPITALIZING",
   "firstSaleDay": "2025-06-01",
   "periodsTotal": 3,
   "margin": null,
   "earlyRedemptionFee": "1.00",
   "periods": [
    {
     "n": 1,
     "rate": "5.65",
     "source": "pko"
    }
   ]
  },
  "ROS0631": {
   "series": "ROS0631",
   "type": "ROS",
   "model": "CAPITALIZING",
   "firstSaleDay": "2025-06-01",
   "periodsTotal": 6,
   "margin": "2.00",
   "earlyRedemptionFee": "2.00",
   "periods": [
    {
     "n": 1,
     "rate": "6.20",
     "source": "pko"
    }
   ]
  },
  "EDO0735": {
   "series": "EDO0735",
   "type": "EDO",
   "model": "CAPITALIZING",
   "firstSaleDay": "2025-07-01",
   "periodsTotal": 10,
   "margin": "2.00",
   "earlyRedemptionFee": "3.00",
   "periods": [
    {
     "n": 1,
     "rate": "6.25",
     "source": "pko"
    }
   ]
  },
  "COI0729": {
   "series": "COI0729",
   "type": "COI",
   "model": "ANNUAL_PAYOUT",
   "firstSaleDay": "2025-07-01",
   "periodsTotal": 4,
   "margin": "1.50",
   "earlyRedemptionFee": "2.00",
   "periods": [
    {
     "n": 1,
     "rate": "6.00",
     "source": "pko"
    }
   ]
  },
  "TOS0728": {
   "series": "TOS0728",
   "type": "TOS",
   "model": "CAPITALIZING",
   "firstSaleDay": "2025-07-01",
   "periodsTotal": 3,
   "margin": null,
   "earlyRedemptionFee": "1.00",
   "periods": [
    {
     "n": 1,
     "rate": "5.65",
     "source": "pko"
    }
   ]
  },
  "ROS0731": {
   "series": "ROS0731",
   "type": "ROS",
   "model": "CAPITALIZING",
   "firstSaleDay": "2025-07-01",
   "periodsTotal": 6,
   "margin": "2.00",
   "earlyRedemptionFee": "2.00",
   "periods": [
    {
     "n": 1,
     "rate": "6.20",
     "source": "pko"
    }
   ]
  },
  "EDO0835": {
   "series": "EDO0835",
   "type": "EDO",
   "model": "CAPITALIZING",
   "firstSaleDay": "2025-08-01",
   "periodsTotal": 10,
   "margin": "2.00",
   "earlyRedemptionFee": "3.00",
   "periods": [
    {
     "n": 1,
     "rate": "6.00",
     "source": "pko"
    }
   ]
  },
  "COI0829": {
   "series": "COI0829",
   "type": "COI",
   "model": "ANNUAL_PAYOUT",
   "firstSaleDay": "2025-08-01",
   "periodsTotal": 4,
   "margin": "1.50",
   "earlyRedemptionFee": "2.00",
   "periods": [
    {
     "n": 1,
     "rate": "5.75",
     "source": "pko"
    }
   ]
  },
  "TOS0828": {
   "series": "TOS0828",
   "type": "TOS",
   "model": "CAPITALIZING",
   "firstSaleDay": "2025-08-01",
   "periodsTotal": 3,
   "margin": null,
   "earlyRedemptionFee": "1.00",
   "periods": [
    {
     "n": 1,
     "rate": "5.40",
     "source": "pko"
    }
   ]
  },
  "ROS0831": {
   "series": "ROS0831",
   "type": "ROS",
   "model": "CAPITALIZING",
   "firstSaleDay": "2025-08-01",
   "periodsTotal": 6,
   "margin": "2.00",
   "earlyRedemptionFee": "2.00",
   "periods": [
    {
     "n": 1,
     "rate": "5.95",
     "source": "pko"
    }
   ]
  },
  "ROD0837": {
   "series": "ROD0837",
   "type": "ROD",
   "model": "CAPITALIZING",
   "firstSaleDay": "2025-08-01",
   "periodsTotal": 12,
   "margin": "2.50",
   "earlyRedemptionFee": "3.00",
   "periods": [
    {
     "n": 1,
     "rate": "6.25",
     "source": "pko"
    }
   ]
  },
  "EDO0935": {
   "series": "EDO0935",
   "type": "EDO",
   "model": "CAPITALIZING",
   "firstSaleDay": "2025-09-01",
   "periodsTotal": 10,
   "margin": "2.00",
   "earlyRedemptionFee": "3.00",
   "periods": [
    {
     "n": 1,
     "rate": "6.00",
     "source": "pko"
    }
   ]
  },
  "COI0929": {
   "series": "COI0929",
   "type": "COI",
   "model": "ANNUAL_PAYOUT",
   "firstSaleDay": "2025-09-01",
   "periodsTotal": 4,
   "margin": "1.50",
   "earlyRedemptionFee": "2.00",
   "periods": [
    {
     "n": 1,
     "rate": "5.75",
     "source": "pko"
    }
   ]
  },
  "TOS0928": {
   "series": "TOS0928",
   "type": "TOS",
   "model": "CAPITALIZING",
   "firstSaleDay": "2025-09-01",
   "periodsTotal": 3,
   "margin": null,
   "earlyRedemptionFee": "1.00",
   "periods": [
    {
     "n": 1,
     "rate": "5.40",
     "source": "pko"
    }
   ]
  },
  "ROS0931": {
   "series": "ROS0931",
   "type": "ROS",
   "model": "CAPITALIZING",
   "firstSaleDay": "2025-09-01",
   "periodsTotal": 6,
   "margin": "2.00",
   "earlyRedemptionFee": "2.00",
   "periods": [
    {
     "n": 1,
     "rate": "5.95",
     "source": "pko"
    }
   ]
  },
  "ROD0937": {
   "series": "ROD0937",
   "type": "ROD",
   "model": "CAPITALIZING",
   "firstSaleDay": "2025-09-01",
   "periodsTotal": 12,
   "margin": "2.50",
   "earlyRedemptionFee": "3.00",
   "periods": [
    {
     "n": 1,
     "rate": "6.25",
     "source": "pko"
    }
   ]
  },
  "EDO1035": {
   "series": "EDO1035",
   "type": "EDO",
   "model": "CAPITALIZING",
   "firstSaleDay": "2025-10-01",
   "periodsTotal": 10,
   "margin": "2.00",
   "earlyRedemptionFee": "3.00",
   "periods": [
    {
     "n": 1,
     "rate": "6.00",
     "source": "pko"
    }
   ]
  },
  "COI1029": {
   "series": "COI1029",
   "type": "COI",
   "model": "ANNUAL_PAYOUT",
   "firstSaleDay": "2025-10-01",
   "periodsTotal": 4,
   "margin": "1.50",
   "earlyRedemptionFee": "2.00",
   "periods": [
    {
     "n": 1,
     "rate": "5.50",
     "source": "pko"
    }
   ]
  },
  "TOS1028": {
   "series": "TOS1028",
   "type": "TOS",
   "model": "CAPITALIZING",
   "firstSaleDay": "2025-10-01",
   "periodsTotal": 3,
   "margin": null,
   "earlyRedemptionFee": "1.00",
   "periods": [
    {
     "n": 1,
     "rate": "5.15",
     "source": "pko"
    }
   ]
  },
  "ROD1037": {
   "series": "ROD1037",
   "type": "ROD",
   "model": "CAPITALIZING",
   "firstSaleDay": "2025-10-01",
   "periodsTotal": 12,
   "margin": "2.50",
   "earlyRedemptionFee": "3.00",
   "periods": [
    {
     "n": 1,
     "rate": "6.25",
     "source": "pko"
    }
   ]
  },
  "EDO1135": {
   "series": "EDO1135",
   "type": "EDO",
   "model": "CAPITALIZING",
   "firstSaleDay": "2025-11-01",
   "periodsTotal": 10,
   "margin": "2.00",
   "earlyRedemptionFee": "3.00",
   "periods": [
    {
     "n": 1,
     "rate": "5.75",
     "source": "pko"
    },
    {
     "n": 2,
     "rate": "6.10",
     "source": "derived"
    }
   ]
  },
  "COI1129": {
   "series": "COI1129",
   "type": "COI",
   "model": "ANNUAL_PAYOUT",
   "firstSaleDay": "2025-11-01",
   "periodsTotal": 4,
   "margin": "1.50",
   "earlyRedemptionFee": "2.00",
   "periods": [
    {
     "n": 1,
     "rate": "5.25",
     "source": "pko"
    },
    {
     "n": 2,
     "rate": "5.60",
     "source": "derived"
    }
   ]
  },
  "TOS1128": {
   "series": "TOS1128",
   "type": "TOS",
   "model": "CAPITALIZING",
   "firstSaleDay": "2025-11-01",
   "periodsTotal": 3,
   "margin": null,
   "earlyRedemptionFee": "1.00",
   "periods": [
    {
     "n": 1,
     "rate": "4.90",
     "source": "pko"
    }
   ]
  },
  "ROS1131": {
   "series": "ROS1131",
   "type": "ROS",
   "model": "CAPITALIZING",
   "firstSaleDay": "2025-11-01",
   "periodsTotal": 6,
   "margin": "2.00",
   "earlyRedemptionFee": "2.00",
   "periods": [
    {
     "n": 1,
     "rate": "5.45",
     "source": "pko"
    },
    {
     "n": 2,
     "rate": "6.10",
     "source": "derived"
    }
   ]
  },
  "ROD1137": {
   "series": "ROD1137",
   "type": "ROD",
   "model": "CAPITALIZING",
   "firstSaleDay": "2025-11-01",
   "periodsTotal": 12,
   "margin": "2.50",
   "earlyRedemptionFee": "3.00",
   "periods": [
    {
     "n": 1,
     "rate": "6.00",
     "source": "pko"
    },
    {
     "n": 2,
     "rate": "6.60",
     "source": "derived"
    }
   ]
  },
  "EDO1235": {
   "series": "EDO1235",
   "type": "EDO",
   "model": "CAPITALIZING",
   "firstSaleDay": "2025-12-01",
   "periodsTotal": 10,
   "margin": "2.00",
   "earlyRedemptionFee": "3.00",
   "periods": [
    {
     "n": 1,
     "rate": "5.60",
     "source": "pko"
    }
   ]
  },
  "COI1229": {
   "series": "COI1229",
   "type": "COI",
   "model": "ANNUAL_PAYOUT",
   "firstSaleDay": "2025-12-01",
   "periodsTotal": 4,
   "margin": "1.50",
   "earlyRedemptionFee": "2.00",
   "periods": [
    {
     "n": 1,
     "rate": "5.00",
     "source": "pko"
    }
   ]
  },
  "TOS1228": {
   "series": "TOS1228",
   "type": "TOS",
   "model": "CAPITALIZING",
   "firstSaleDay": "2025-12-01",
   "periodsTotal": 3,
   "margin": null,
   "earlyRedemptionFee": "1.00",
   "periods": [
    {
     "n": 1,
     "rate": "4.65",
     "source": "pko"
    }
   ]
  },
  "ROS1231": {
   "series": "ROS1231",
   "type": "ROS",
   "model": "CAPITALIZING",
   "firstSaleDay": "2025-12-01",
   "periodsTotal": 6,
   "margin": "2.00",
   "earlyRedemptionFee": "2.00",
   "periods": [
    {
     "n": 1,
     "rate": "5.20",
     "source": "pko"
    }
   ]
  },
  "ROD1237": {
   "series": "ROD1237",
   "type": "ROD",
   "model": "CAPITALIZING",
   "firstSaleDay": "2025-12-01",
   "periodsTotal": 12,
   "margin": "2.50",
   "earlyRedemptionFee": "3.00",
   "periods": [
    {
     "n": 1,
     "rate": "5.85",
     "source": "pko"
    }
   ]
  },
  "EDO0136": {
   "series": "EDO0136",
   "type": "EDO",
   "model": "CAPITALIZING",
   "firstSaleDay": "2026-01-01",
   "periodsTotal": 10,
   "margin": "2.00",
   "earlyRedemptionFee": "3.00",
   "periods": [
    {
     "n": 1,
     "rate": "5.60",
     "source": "pekao"
    }
   ]
  },
  "COI0130": {
   "series": "COI0130",
   "type": "COI",
   "model": "ANNUAL_PAYOUT",
   "firstSaleDay": "2026-01-01",
   "periodsTotal": 4,
   "margin": "1.50",
   "earlyRedemptionFee": "2.00",
   "periods": [
    {
     "n": 1,
     "rate": "5.00",
     "source": "pko"
    }
   ]
  },
  "TOS0129": {
   "series": "TOS0129",
   "type": "TOS",
   "model": "CAPITALIZING",
   "firstSaleDay": "2026-01-01",
   "periodsTotal": 3,
   "margin": null,
   "earlyRedemptionFee": "1.00",
   "periods": [
    {
     "n": 1,
     "rate": "4.65",
     "source": "pko"
    }
   ]
  },
  "ROS0132": {
   "series": "ROS0132",
   "type": "ROS",
   "model": "CAPITALIZING",
   "firstSaleDay": "2026-01-01",
   "periodsTotal": 6,
   "margin": "2.00",
   "earlyRedemptionFee": "2.00",
   "periods": [
    {
     "n": 1,
     "rate": "5.20",
     "source": "pko"
    }
   ]
  },
  "ROD0138": {
   "series": "ROD0138",
   "type": "ROD",
   "model": "CAPITALIZING",
   "firstSaleDay": "2026-01-01",
   "periodsTotal": 12,
   "margin": "2.50",
   "earlyRedemptionFee": "3.00",
   "periods": [
    {
     "n": 1,
     "rate": "5.85",
     "source": "pko"
    }
   ]
  },
  "EDO0236": {
   "series": "EDO0236",
   "type": "EDO",
   "model": "CAPITALIZING",
   "firstSaleDay": "2026-02-01",
   "periodsTotal": 10,
   "margin": "2.00",
   "earlyRedemptionFee": "3.00",
   "periods": [
    {
     "n": 1,
     "rate": "5.60",
     "source": "pko"
    }
   ]
  },
  "COI0230": {
   "series": "COI0230",
   "type": "COI",
   "model": "ANNUAL_PAYOUT",
   "firstSaleDay": "2026-02-01",
   "periodsTotal": 4,
   "margin": "1.50",
   "earlyRedemptionFee": "2.00",
   "periods": [
    {
     "n": 1,
     "rate": "5.00",
     "source": "pko"
    }
   ]
  },
  "TOS0229": {
   "series": "TOS0229",
   "type": "TOS",
   "model": "CAPITALIZING",
   "firstSaleDay": "2026-02-01",
   "periodsTotal": 3,
   "margin": null,
   "earlyRedemptionFee": "1.00",
   "periods": [
    {
     "n": 1,
     "rate": "4.65",
     "source": "pko"
    }
   ]
  },
  "ROS0232": {
   "series": "ROS0232",
   "type": "ROS",
   "model": "CAPITALIZING",
   "firstSaleDay": "2026-02-01",
   "periodsTotal": 6,
   "margin": "2.00",
   "earlyRedemptionFee": "2.00",
   "periods": [
    {
     "n": 1,
     "rate": "5.20",
     "source": "pko"
    }
   ]
  },
  "ROD0238": {
   "series": "ROD0238",
   "type": "ROD",
   "model": "CAPITALIZING",
   "firstSaleDay": "2026-02-01",
   "periodsTotal": 12,
   "margin": "2.50",
   "earlyRedemptionFee": "3.00",
   "periods": [
    {
     "n": 1,
     "rate": "5.85",
     "source": "pko"
    }
   ]
  },
  "EDO0336": {
   "series": "EDO0336",
   "type": "EDO",
   "model": "CAPITALIZING",
   "firstSaleDay": "2026-03-01",
   "periodsTotal": 10,
   "margin": "2.00",
   "earlyRedemptionFee": "3.00",
   "periods": [
    {
     "n": 1,
     "rate": "5.60",
     "source": "pko"
    }
   ]
  },
  "COI0330": {
   "series": "COI0330",
   "type": "COI",
   "model": "ANNUAL_PAYOUT",
   "firstSaleDay": "2026-03-01",
   "periodsTotal": 4,
   "margin": "1.50",
   "earlyRedemptionFee": "2.00",
   "periods": [
    {
     "n": 1,
     "rate": "5.00",
     "source": "pko"
    }
   ]
  },
  "TOS0329": {
   "series": "TOS0329",
   "type": "TOS",
   "model": "CAPITALIZING",
   "firstSaleDay": "2026-03-01",
   "periodsTotal": 3,
   "margin": null,
   "earlyRedemptionFee": "1.00",
   "periods": [
    {
     "n": 1,
     "rate": "4.65",
     "source": "pko"
    }
   ]
  },
  "ROS0332": {
   "series": "ROS0332",
   "type": "ROS",
   "model": "CAPITALIZING",
   "firstSaleDay": "2026-03-01",
   "periodsTotal": 6,
   "margin": "2.00",
   "earlyRedemptionFee": "2.00",
   "periods": [
    {
     "n": 1,
     "rate": "5.20",
     "source": "pko"
    }
   ]
  },
  "ROD0338": {
   "series": "ROD0338",
   "type": "ROD",
   "model": "CAPITALIZING",
   "firstSaleDay": "2026-03-01",
   "periodsTotal": 12,
   "margin": "2.50",
   "earlyRedemptionFee": "3.00",
   "periods": [
    {
     "n": 1,
     "rate": "5.85",
     "source": "pko"
    }
   ]
  },
  "TOS1129": {
   "series": "TOS1129",
   "type": "TOS",
   "model": "CAPITALIZING",
   "firstSaleDay": "2026-11-01",
   "periodsTotal": 3,
   "margin": null,
   "earlyRedemptionFee": "1.00",
   "periods": [
    {
     "n": 1,
     "rate": "4.40",
     "source": "pko"
    }
   ]
  }
 }
})json";
}

}  // namespace kwintar::market

// The built-in bond and inflation data, written by core/tools/gen_bond_data.py.
#include "market/bond_data.h"

namespace kwintar::market {

std::string_view builtInBondDataText() {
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

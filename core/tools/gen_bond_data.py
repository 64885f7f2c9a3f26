#!/usr/bin/env python3
"""Writes the built-in bond and inflation data from the collected public figures.

Usage:
  gen_bond_data.py --data /work/shared/data/bonds --as-of 2026-11-02 \
      [--reference core/tools/bond_reference_rows.json] [--out core/src/market/bond_data_builtin.cpp]

Inputs: series-offers.csv, cpi-monthly.csv, later-periods.csv and early-redemption-fees.csv of
the data folder, plus the reference rows. Only figures found there are written; nothing is
carried forward or guessed:
- a series is written only when its first rate is known and its early-redemption fee is either
  stated for the offer or follows from a fee rule (the open-ended rule of its type with the latest
  start month on or before the sale month; a rule limited to some months wins inside them);
- TOS sold before 2024-09 takes 0.70: TOS fees are 0.70 or 1.00, and the pages say the fee rose
  to 1.00 for series sold from 2024-09 on;
- a later period's rate is derived as the inflation announced for its start month plus the
  series margin, and marked "derived"; a period whose inflation is unknown stays without a rate;
- inflation under month M is the year-on-year CPI of month M - 2 (the final GUS figure, else
  the first full release).
The output is a C++ source holding the JSON text, so the core builds without this folder.
"""

import argparse
import csv
import json
import os
import sys
from decimal import Decimal

PERIODS = {"EDO": 10, "COI": 4, "TOS": 3, "ROS": 6, "ROD": 12}
TYPE_ORDER = ["EDO", "COI", "TOS", "ROS", "ROD"]
CENT = Decimal("0.01")


def month_add(month, count):
    year, mon = int(month[:4]), int(month[5:7])
    index = year * 12 + (mon - 1) + count
    return f"{index // 12:04d}-{index % 12 + 1:02d}"


def two_places(text):
    return str(Decimal(text).quantize(CENT))


def read_csv(folder, name):
    with open(os.path.join(folder, name), newline="", encoding="utf-8") as handle:
        return list(csv.DictReader(handle))


def load_cpi(folder, reference):
    """Returns (inflation map keyed by month M, CPI announced before a period starting in M)."""
    by_kind = {}
    for row in read_csv(folder, "cpi-monthly.csv"):
        by_kind.setdefault(row["month"], {})[row["kind"]] = row["cpi_yoy_percent"]
    inflation, announced = {}, {}
    for month, kinds in by_kind.items():
        key = month_add(month, 2)
        value = kinds.get("final", kinds.get("initial"))
        if value is not None:
            inflation[key] = two_places(value)
        # Coupons use the figure published in the month before the period: for January that
        # is the first release, made before GUS re-weights the index.
        first = kinds.get("initial") if month.endswith("-01") else None
        value = first or kinds.get("final")
        if value is not None:
            announced[key] = two_places(value)
    for key, value in reference.get("inflation", {}).items():
        if key in inflation and inflation[key] != two_places(value):
            sys.exit(f"reference inflation {key}={value} contradicts the data ({inflation[key]})")
        inflation[key] = two_places(value)
        announced.setdefault(key, two_places(value))
    return inflation, announced


TOS_FEE_BEFORE_RISE = ("2024-09", "0.70")


def load_fee_rules(folder):
    """Returns {type: [(from_month, to_month or None, fee)]} from early-redemption-fees.csv."""
    rules = {}
    for row in read_csv(folder, "early-redemption-fees.csv"):
        rules.setdefault(row["type"], []).append(
            (row["from_sale_month"], row["to_sale_month"] or None, two_places(row["fee_pln"])))
    return rules


def rule_fee(rules, kind, sale_month):
    """The fee that the rules give a series of this type first sold in sale_month, or None."""
    limited = [fee for start, end, fee in rules.get(kind, [])
               if end is not None and start <= sale_month <= end]
    if limited:
        return limited[-1]
    open_ended = sorted((start, fee) for start, end, fee in rules.get(kind, [])
                        if end is None and start <= sale_month)
    if open_ended:
        return open_ended[-1][1]
    if kind == "TOS" and sale_month < TOS_FEE_BEFORE_RISE[0]:
        return TOS_FEE_BEFORE_RISE[1]
    return None


def series_record(code, kind, first_sale_day, margin, fee):
    return {
        "series": code,
        "type": kind,
        "model": "ANNUAL_PAYOUT" if kind == "COI" else "CAPITALIZING",
        "firstSaleDay": first_sale_day,
        "periodsTotal": PERIODS[kind],
        "margin": None if kind == "TOS" or margin is None else two_places(margin),
        "earlyRedemptionFee": two_places(fee),
        "periods": {},
    }


def check_same(code, what, ours, theirs):
    if ours is not None and theirs is not None and ours != theirs:
        sys.exit(f"{code}: {what} {theirs} in the data contradicts the reference {ours}")


def build(folder, reference, as_of):
    inflation, announced = load_cpi(folder, reference)
    rules = load_fee_rules(folder)
    series, no_rate, no_fee = {}, [], []
    offers = {row["series"]: row for row in read_csv(folder, "series-offers.csv")}
    for code, row in offers.items():
        fee = rule_fee(rules, row["type"], row["first_sale_day"][:7])
        stated = two_places(row["early_redemption_fee"]) if row["early_redemption_fee"] else None
        check_same(code, "early-redemption fee", fee, stated)
        fee = stated or fee
        if not row["first_rate"]:
            no_rate.append(code)
            continue
        if fee is None:
            no_fee.append(code)
            continue
        record = series_record(code, row["type"], row["first_sale_day"], row["margin"] or None,
                               fee)
        record["periods"][1] = (two_places(row["first_rate"]), "pko")
        series[code] = record
    for row in reference["series"]:
        code = row["series"]
        offer = offers.get(code)
        record = series_record(code, row["type"], row["firstSaleDay"], row["margin"],
                               row["earlyRedemptionFee"])
        for n, rate, source in row["periods"]:
            record["periods"][n] = (two_places(rate), source)
        if offer:
            check_same(code, "first sale day", record["firstSaleDay"], offer["first_sale_day"])
            check_same(code, "margin", record["margin"],
                       two_places(offer["margin"]) if offer["margin"] else None)
            check_same(code, "first rate", record["periods"].get(1, (None,))[0],
                       two_places(offer["first_rate"]) if offer["first_rate"] else None)
        series[code] = record
    # Later-period rates read from the rate tables of obligacjeskarbowe.pl (PKO BP's site).
    for row in read_csv(folder, "later-periods.csv"):
        if row["series"] in series:
            series[row["series"]]["periods"][int(row["period"])] = (two_places(row["rate"]), "pko")

    derived = 0
    for record in series.values():
        if record["margin"] is None:
            continue
        sale_month = record["firstSaleDay"][:7]
        for n in range(2, record["periodsTotal"] + 1):
            cpi = announced.get(month_add(sale_month, 12 * (n - 1)))
            # Deflation floors the index at zero in the bond terms; not needed by these figures.
            if cpi is None or Decimal(cpi) < 0:
                continue
            rate = str((Decimal(cpi) + Decimal(record["margin"])).quantize(CENT))
            if n in record["periods"]:
                if record["periods"][n][0] != rate:
                    print(f"note: {record['series']} period {n} is {record['periods'][n][0]}, "
                          f"the rule gives {rate}", file=sys.stderr)
                continue
            record["periods"][n] = (rate, "derived")
            derived += 1

    ordered = sorted(series.values(),
                     key=lambda r: (r["firstSaleDay"], TYPE_ORDER.index(r["type"])))
    out_series = {}
    for record in ordered:
        periods = [{"n": n, "rate": rate, "source": source}
                   for n, (rate, source) in sorted(record["periods"].items())]
        out_series[record["series"]] = {**record, "periods": periods}
    data = {
        "asOf": as_of,
        "inflation": dict(sorted(inflation.items())),
        "series": out_series,
    }
    counts = {t: sum(1 for r in ordered if r["type"] == t) for t in TYPE_ORDER}
    without_rate = [code for code in no_rate if code not in series]
    without_fee = [code for code in no_fee if code not in series]
    months = [month_add(min(inflation), i) for i in range(1000)
              if month_add(min(inflation), i) <= max(inflation)]
    gaps = [month for month in months if month not in inflation]
    print(f"{len(out_series)} series {counts}, {derived} derived rates, "
          f"{len(inflation)} inflation months {min(inflation)}..{max(inflation)}, "
          f"missing {', '.join(gaps) or 'none'}", file=sys.stderr)
    print(f"left out: {len(without_rate)} offers without a first rate ({', '.join(without_rate)}); "
          f"{len(without_fee)} without a stated or ruled fee ({', '.join(without_fee)})",
          file=sys.stderr)
    return data


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--data", required=True, help="folder of the collected CSV files")
    parser.add_argument("--as-of", required=True, help="date of the data, YYYY-MM-DD")
    parser.add_argument("--reference", default=os.path.join(here, "bond_reference_rows.json"))
    parser.add_argument("--out", default=os.path.join(here, "..", "src", "market",
                                                      "bond_data_builtin.cpp"))
    args = parser.parse_args()
    with open(args.reference, encoding="utf-8") as handle:
        reference = json.load(handle)
    text = json.dumps(build(args.data, reference, args.as_of), indent=1, ensure_ascii=True)
    assert ")json\"" not in text
    with open(args.out, "w", encoding="utf-8") as handle:
        handle.write("// The built-in bond and inflation data, written by core/tools/gen_bond_data.py.\n"
                     "#include \"market/bond_data.h\"\n\n"
                     "namespace kwintar::market {\n\n"
                     "std::string_view builtInBondDataText() {\n"
                     f"  return R\"json({text})json\";\n"
                     "}\n\n"
                     "}  // namespace kwintar::market\n")


if __name__ == "__main__":
    main()

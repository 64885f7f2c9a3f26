// Cost lots and the Belka estimate: every amount exact, every date a local calendar date.
#include "rebalancing/lots.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <stdexcept>

#include "domain/calendar.h"

namespace kwintar::rebalancing {

namespace {

std::string upper(std::string_view text) {
  std::string out(text);
  // Going through unsigned char matters: toupper is undefined for negative char values, which
  // non-ASCII bytes can be.
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return out;
}

std::string twoDigits(std::int64_t n) {
  const std::string s = std::to_string(n % 100);
  return s.size() == 1 ? "0" + s : s;
}

// Takes `units` from the oldest lots: slices of what was taken; the lots keep the rest.
FifoTake consume(std::vector<CostLot>& lots, const Decimal& units) {
  FifoTake out;
  Decimal left = units;
  // Counts the lots at the front that are finished. Only the last lot touched can keep a rest, so
  // the finished ones form an unbroken prefix that one erase removes. Taking 12 from lots of 10
  // and 5 gives slices of 10 and 2, one finished lot, and 3 left in the second.
  std::size_t used = 0;
  for (CostLot& lot : lots) {
    if (!left.isPositive()) break;
    if (!lot.quantity.isPositive()) {  // never divided by below, but never taken either
      ++used;
      continue;
    }
    CostLot slice = lot;
    slice.quantity = Decimal::min(left, lot.quantity);
    left = left - slice.quantity;
    lot.quantity = lot.quantity - slice.quantity;
    if (lot.quantity.isZero()) ++used;
    out.slices.push_back(std::move(slice));
  }
  lots.erase(lots.begin(), lots.begin() + static_cast<std::ptrdiff_t>(used));
  out.shortfall = left.isPositive() ? left : Decimal();
  return out;
}

}  // namespace

const std::map<std::string, int, std::less<>>& bondMaturityMonths() {
  static const std::map<std::string, int, std::less<>> months{
      {"OTS", 3},  {"ROR", 12}, {"DOR", 24},  {"TOS", 36},
      {"COI", 48}, {"ROS", 72}, {"EDO", 120}, {"ROD", 144}};
  return months;
}

bool isBondType(std::string_view text) {
  return text.size() == 3 && bondMaturityMonths().contains(upper(text));  // every type has three
}

std::string newBondSeries(std::string_view type, std::string_view date) {
  const std::string code = upper(type);
  const auto it = bondMaturityMonths().find(code);
  const std::optional<domain::CivilDate> day = domain::parseCalendarDate(date);
  if (it == bondMaturityMonths().end() || !day) {
    throw std::invalid_argument("Unknown bond type: " + std::string(type));
  }
  // Months are counted from year 0 with January as 0, so adding the term carries into the year by
  // itself. OTS bought in December 2026: 2026 * 12 + 11 + 3 = 24326, whose remainder by 12 is 2
  // (March) and quotient 2027, giving OTS0327.
  const std::int64_t months = day->year * 12 + (day->month - 1) + it->second;
  return code + twoDigits(months % 12 + 1) + twoDigits(months / 12);
}

bool maturesBefore(std::string_view a, std::string_view b) {
  // Swaps the month and year pairs so that plain text order is date order: EDO1235 becomes "3512"
  // and EDO0136 becomes "3601", so the first matures earlier. The min calls keep substr in range
  // for texts shorter than four characters.
  const auto key = [](std::string_view t) {
    const std::string_view last = t.size() >= 4 ? t.substr(t.size() - 4) : t;
    return std::string(last.substr(std::min<std::size_t>(2, last.size()))) +
           std::string(last.substr(0, std::min<std::size_t>(2, last.size())));
  };
  return key(a) < key(b);
}

namespace {

enum class LotMove : std::uint8_t { kBuy, kSell, kAdjustment, kNone };

LotMove lotMoveOf(const domain::TransactionRow& t) {
  const std::string_view type = t.type;
  if (type == "BUY") return LotMove::kBuy;
  if (type == "SELL") return LotMove::kSell;
  if (type == "PRICE_ADJUSTMENT") return LotMove::kAdjustment;
  return LotMove::kNone;
}

// A "YYYY-MM-DD" date as the number YYYYMMDD, which orders as the text does; -1 for another
// form (years beyond four digits), which is ordered by its text.
std::int32_t dayNumber(std::string_view date) {
  if (date.size() != 10 || date[4] != '-' || date[7] != '-') return -1;
  static constexpr std::array<std::size_t, 8> kDigits{0, 1, 2, 3, 5, 6, 8, 9};
  std::int32_t n = 0;
  for (const std::size_t i : kDigits) {
    if (date[i] < '0' || date[i] > '9') return -1;
    n = n * 10 + (date[i] - '0');
  }
  return n;
}

// The lots that the given rows of one holding leave open; rows of other types are skipped.
CostLots lotsOfRows(const std::vector<const domain::TransactionRow*>& rows,
                    domain::LocalDateOf localDate) {
  // The local date and its number are worked out once per row, so the sort does not convert dates
  // on each comparison.
  struct Step {
    const domain::TransactionRow* tx;
    LotMove move;
    std::string date;
    std::int32_t day;
    Decimal delta;
  };
  std::vector<Step> steps;
  steps.reserve(rows.size());
  std::size_t opening = 0;
  for (const domain::TransactionRow* row : rows) {
    const domain::TransactionRow& t = *row;
    const LotMove move = lotMoveOf(t);
    if (move == LotMove::kNone) continue;
    // Only a sell is negated. An adjustment keeps its own sign, so a negative one takes from the
    // oldest lots just as a sell does.
    const Decimal delta = move == LotMove::kSell ? t.quantity.negated() : t.quantity;
    // Zero must go because the unit cost divides by the delta. An adjustment dropped here does not
    // count as the last price adjustment either.
    if (delta.isZero() || !delta.isFinite()) continue;
    std::string date = localDate(t.date);
    const std::int32_t day = dayNumber(date);
    if (delta.isPositive()) ++opening;
    steps.push_back({&t, move, std::move(date), day, delta});
  }
  // Within a local day additions come before removals, whatever their times. With a sell of 10 at
  // 09:00 and a buy of 10 at 15:00, the sell closes the buy; in time order it would find no lot,
  // be ignored, and leave 10 units open. Ties then go by the stored date, then by the larger
  // delta.
  std::stable_sort(steps.begin(), steps.end(), [](const Step& a, const Step& b) {
    const int byDate =
        a.day >= 0 && b.day >= 0 ? (a.day > b.day) - (a.day < b.day) : a.date.compare(b.date);
    if (byDate != 0) return byDate < 0;
    if (a.delta.isPositive() != b.delta.isPositive()) return a.delta.isPositive();
    if (a.tx->date != b.tx->date) return a.tx->date < b.tx->date;
    return a.delta > b.delta;
  });

  CostLots out;
  out.lots.reserve(opening);
  for (const Step& step : steps) {
    const domain::TransactionRow& t = *step.tx;
    // Steps are in day order, so the last assignment holds the latest date. It comes before the
    // sign check so that adjustments removing units count too.
    if (step.move == LotMove::kAdjustment) out.lastPriceAdjustment = step.date;
    if (step.delta.isNegative()) {
      consume(out.lots, step.delta.negated());  // an uncovered rest is ignored
      continue;
    }
    CostLot lot;
    lot.quantity = step.delta;
    lot.date = step.date;
    // Holds the major code when the currency is a minor unit and nothing otherwise, so its
    // presence is also the test for a minor unit.
    const std::optional<std::string> minorOf = domain::majorCurrencyOf(t.currency);
    const bool minor = minorOf.has_value();
    const std::optional<std::string> majorCode = t.currency.empty() ? std::optional<std::string>()
                                                 : minor            ? minorOf
                                                                    : t.currency;
    const bool pln = majorCode == "PLN";
    // A PLN lot without a stored rate counts at 1; a foreign one without a usable rate has no
    // known cost: costing it at 0 would overstate the tax.
    std::optional<Decimal> rate = t.fxRate;
    if (rate && (!rate->isFinite() || rate->isZero())) rate.reset();
    if (!rate && pln) rate = Decimal(1);
    // The stored rate is per unit of the transaction's currency, while the lot wants it per major
    // unit: 0.05 PLN per minor unit becomes 5. Without a usable rate the field stays at its
    // default and the unit cost below stays empty.
    lot.fxRate = rate ? (minor ? *rate * Decimal(100) : *rate) : Decimal();
    // Units added by an adjustment get a lot with a date but no cost, as do buys with no currency,
    // no usable rate or a price that is not finite.
    if (step.move == LotMove::kBuy && majorCode && rate && t.price.isFinite()) {
      const Decimal fee = t.fee && t.fee->isFinite() ? *t.fee : Decimal();
      // The fee is spread over the units bought: 10 units at 50 with a fee of 5 cost 50.5 each.
      // Price and fee are added in the transaction's currency before the change to the major unit.
      const Decimal perUnit = (step.delta * t.price + fee) / step.delta;
      const domain::MajorAmount cost = domain::toMajorUnit(perUnit, t.currency);
      lot.unitCost = Money(cost.amount, cost.currency);
    }
    out.lots.push_back(std::move(lot));
  }
  return out;
}

}  // namespace

CostLots costLotsOf(const std::vector<domain::TransactionRow>& transactions,
                    std::string_view accountId, std::string_view assetId,
                    domain::LocalDateOf localDate) {
  std::vector<const domain::TransactionRow*> rows;
  for (const domain::TransactionRow& t : transactions) {
    if (t.accountId == accountId && t.assetId == assetId) rows.push_back(&t);
  }
  return lotsOfRows(rows, localDate);
}

HoldingRows::HoldingRows(const std::vector<domain::TransactionRow>& transactions,
                         domain::LocalDateOf localDate)
    : localDate_(localDate) {
  for (const domain::TransactionRow& t : transactions) {
    // Rows that lotsOfRows would skip are not stored, and the rest keep their input order, which
    // its stable sort relies on for full ties to come out as in the free costLotsOf.
    if (lotMoveOf(t) == LotMove::kNone) continue;
    auto account = rows_.find(t.accountId);
    if (account == rows_.end()) account = rows_.emplace(t.accountId, ByText<Rows>{}).first;
    auto asset = account->second.find(t.assetId);
    if (asset == account->second.end()) asset = account->second.emplace(t.assetId, Rows{}).first;
    // The address of the caller's element is stored, so adding to or reordering `transactions`
    // afterwards would break the lookup.
    asset->second.push_back(&t);
  }
}

// An account or asset without stored rows gives empty lots, not an error.
CostLots HoldingRows::costLotsOf(std::string_view accountId, std::string_view assetId) const {
  const auto account = rows_.find(accountId);
  if (account == rows_.end()) return {};
  const auto rows = account->second.find(assetId);
  return rows == account->second.end() ? CostLots{} : lotsOfRows(rows->second, localDate_);
}

FifoTake fifoTake(const std::vector<CostLot>& lots, const Decimal& units) {
  // What consume would take, without copying the lots it leaves.
  FifoTake out;
  Decimal left = units;
  for (const CostLot& lot : lots) {
    if (!left.isPositive()) break;
    if (!lot.quantity.isPositive()) continue;
    // The copy carries the lot's date, unit cost and rate; only the quantity is cut to what is
    // taken.
    CostLot slice = lot;
    slice.quantity = Decimal::min(left, lot.quantity);
    left = left - slice.quantity;
    out.slices.push_back(std::move(slice));
  }
  out.shortfall = left.isPositive() ? left : Decimal();
  return out;
}

BelkaResult belkaTax(const BelkaInput& input) {
  // The whole sell, covered or not: slices of 8 and a shortfall of 2 make 10 units. Only the
  // override below uses it.
  Decimal totalUnits = input.shortfall;
  for (const CostLot& slice : input.slices) totalUnits = totalUnits + slice.quantity;

  BelkaResult result;
  Money cost = Money::zero("PLN");
  bool ownRate = false;
  // An override prices every unit alike, so a shortfall, a missing unit cost or an adjustment does
  // not make the cost unknown on this path.
  if (input.avgPriceOverride) {
    cost = input.avgPriceOverride->multiply(totalUnits);
  } else {
    if (input.shortfall.isPositive()) return {.unknownCost = true};
    for (const CostLot& slice : input.slices) {
      if (!slice.unitCost) return {.unknownCost = true};
      // ISO dates compare as text. A slice from the adjustment's own day is refused too: after an
      // adjustment on 2026-03-01, a lot of that day has unknown cost and one of 2026-03-02 passes.
      if (input.lastPriceAdjustment && slice.date <= *input.lastPriceAdjustment) {
        return {.unknownCost = true};
      }
    }
    for (const CostLot& slice : input.slices) {
      const Money lotCost = slice.unitCost->multiply(slice.quantity);
      if (lotCost.getCurrency() == "PLN") {
        cost = cost.add(lotCost);
        continue;
      }
      // Looked up by the lot's date alone. An entry holding no rate, a zero or a value that is not
      // finite is treated like a missing one.
      const auto t1 = input.lotFxT1.find(slice.date);
      if (t1 != input.lotFxT1.end() && t1->second && t1->second->isFinite() &&
          !t1->second->isZero()) {
        cost = cost.add(lotCost.convertTo("PLN", *t1->second));
      } else {
        // The rate stored with the transaction stands in, and a single such slice marks the whole
        // result as approximate.
        cost = cost.add(lotCost.convertTo("PLN", slice.fxRate));
        ownRate = true;
      }
    }
  }
  result.gain = input.proceedsPln.subtract(cost);
  // A loss keeps its negative gain but has zero tax. Proceeds of 1500 against a cost of 1000 give
  // a gain of 500 and a tax of 95.
  result.tax = result.gain.isPositive() ? result.gain.multiply(kBelkaRate) : Money::zero("PLN");
  result.approximateFx = input.proceedsApproximate || ownRate;
  return result;
}

}  // namespace kwintar::rebalancing

// Dividend payments, totals and projection.
#include "dividends/dividend_report.h"

#include <algorithm>
#include <map>
#include <set>
#include <stdexcept>

#include "db/portfolio_rows.h"
#include "domain/calendar.h"
#include "domain/polish_collation.h"
#include "domain/value_parsing.h"

namespace kwintar::dividends {

namespace {

using domain::Decimal;
using domain::Money;

// Turns transactions into a list of received dividends, totals in PLN and a projection of yearly
// income per held asset. The scope decides which assets and transactions count; a single pass then
// splits them into payments and per-asset unit ledgers. Payments feed the totals first and are
// read again for the projection, where the ledgers give the units held on each payment day. Past
// payments are converted at their own day's rate, projections at today's. The rate index is loaded
// separately and passed in.
std::string utcDate(std::int64_t ms) {
  return domain::formatCalendarDate(domain::civilFromEpochMs(ms));
}

// PLN per unit of `currency` on or before the date: 1 for PLN, a minor unit's major rate / 100.
std::optional<Decimal> rateAt(const market::HistoryIndex& history, std::string_view currency,
                              std::string_view date) {
  if (currency == "PLN") return Decimal(1);
  // A minor unit borrows its major currency's rate: at 5.00 PLN for the major, one minor unit is
  // worth 0.05. A missing major rate leaves the minor one missing as well.
  if (const std::optional<std::string> major = domain::majorCurrencyOf(currency)) {
    const std::optional<Decimal> rate = rateAt(history, *major, date);
    if (!rate) return std::nullopt;
    return *rate / Decimal(100);
  }
  return history.fxMid(currency, date);
}

Money majorMoney(const Decimal& amount, std::string_view currency) {
  const domain::MajorAmount major = domain::toMajorUnit(amount, currency);
  return Money(major.amount, major.currency);
}

// The asset's dividend per share typed on it, when it reads as a finite, non-negative number.
std::optional<Decimal> manualDividendPerShare(const Json& metadata) {
  const auto it = metadata.find("dividendPerShare");
  if (it == metadata.end()) return std::nullopt;
  std::optional<Decimal> value;
  if (it->is_string()) {
    const std::string text = domain::normalizeAmountText(it->get_ref<const std::string&>());
    // Length is checked before parsing, so overlong text counts as no manual value instead of
    // reaching the parser.
    if (text.empty() || text.size() > Decimal::kMaxTextLength) return std::nullopt;
    value = Decimal::tryParse(text);
  } else if (it->is_number()) {
    value = Decimal::fromDouble(it->get<double>());
  }
  // Zero passes this test and counts as a manual value, which differs from having none.
  if (!value || !value->isFinite() || value->isNegative()) return std::nullopt;
  return value;
}

std::string listingCurrency(const Json& metadata) {
  const auto it = metadata.find("currency");
  // A missing, non-text or malformed currency code falls back to PLN.
  if (it != metadata.end() && it->is_string() &&
      domain::isCurrencyCode(it->get_ref<const std::string&>())) {
    return it->get<std::string>();
  }
  return "PLN";
}

// Unit changes of one asset by UTC day number; units held on a day sum the changes up to it.
class UnitLedger {
 public:
  // A day seen for the first time starts from zero, and further trades that day add to the same
  // entry.
  void add(std::int64_t day, const Decimal& change) { changes_[day] = changes_[day] + change; }
  Decimal heldOn(std::int64_t day) const {
    Decimal units;
    for (const auto& [changeDay, change] : changes_) {
      // The map is ordered by day, so later changes can be cut off here. With +10 on day 100 and
      // -4 on day 110, day 105 gives 10 and day 110 gives 6.
      if (changeDay > day) break;
      units = units + change;
    }
    return units;
  }

 private:
  std::map<std::int64_t, Decimal> changes_;
};

struct Payment {
  // Points into the caller's transaction list, which must stay unchanged while payments are in
  // use.
  const domain::TransactionRow* tx;
  std::int64_t day;  // UTC day number
  domain::CivilDate civil;
};

}  // namespace

Decimal dividendNetAmount(const domain::TransactionRow& t) {
  // The result is in the transaction's own currency, possibly a minor unit; a missing fee counts
  // as zero. 10 units at 1.50 with a fee of 2.85 give 12.15.
  return t.quantity * t.price - t.fee.value_or(Decimal());
}

DividendReport buildDividendReport(const std::vector<domain::AccountRow>& accounts,
                                   const std::vector<db::AssetRecord>& assets,
                                   const std::vector<domain::TransactionRow>& transactions,
                                   const std::optional<std::string>& subPortfolioId,
                                   std::string_view today, const market::HistoryIndex& history) {
  std::vector<domain::ScopeAsset> scopeAssets;
  // Holds pointers into the assets argument; if an id repeats, the first record wins.
  std::map<std::string, const db::AssetRecord*, std::less<>> assetById;
  for (const db::AssetRecord& asset : assets) {
    scopeAssets.push_back({asset.id, asset.type, asset.managementMode, asset.subPortfolioId});
    assetById.emplace(asset.id, &asset);
  }
  const domain::PortfolioScope scope =
      domain::resolveScope(accounts, scopeAssets, transactions, subPortfolioId);

  std::vector<const db::AssetRecord*> reportAssets;
  std::set<std::string, std::less<>> reportIds;
  for (const domain::ScopeAsset& asset : scope.inScopeAssets) {
    if (asset.type == "LIABILITY") continue;
    const auto it = assetById.find(asset.id);
    // An id enters reportIds only when its record exists, and a repeated one is dropped so that no
    // asset is projected twice.
    if (it == assetById.end() || !reportIds.insert(asset.id).second) continue;
    reportAssets.push_back(it->second);
  }

  const std::optional<domain::CivilDate> todayCivil = domain::parseCalendarDate(today);
  if (!todayCivil) throw std::invalid_argument("today must be a calendar date");
  const std::int64_t todayDay = domain::daysFromCivil(*todayCivil);
  // Later comparisons are strict, so the window covers 365 days with today included.
  const std::int64_t oneYearBack = todayDay - 365;
  const std::int64_t thisYear = todayCivil->year;

  std::vector<Payment> payments;
  std::map<std::string, UnitLedger, std::less<>> units;
  for (const domain::TransactionRow& t : transactions) {
    if (!reportIds.contains(t.assetId) || !scope.isAssetTxInScope(t)) continue;
    const std::int64_t day = domain::utcDayFromEpochMs(t.date);
    // Transactions dated after today affect neither payments nor units.
    if (day > todayDay) continue;
    if (t.type == "DIVIDEND") {
      // A bad currency code stops the whole report with an error naming the transaction.
      if (!domain::isCurrencyCode(t.currency)) {
        throw db::dataError("transactions", "currency", t.id);
      }
      payments.push_back({&t, day, domain::civilFromDays(day)});
    } else if (t.type == "BUY" || t.type == "PRICE_ADJUSTMENT") {
      // An adjustment's quantity is added with its own sign, so a negative one lowers the units.
      units[t.assetId].add(day, t.quantity);
    } else if (t.type == "SELL") {
      units[t.assetId].add(day, -t.quantity);
    }
  }
  // Newest payments come first; equal instants are ordered by id to keep the list stable between
  // runs.
  std::stable_sort(payments.begin(), payments.end(), [](const Payment& a, const Payment& b) {
    if (a.tx->date != b.tx->date) return a.tx->date > b.tx->date;
    return a.tx->id < b.tx->id;
  });

  std::map<std::string, const domain::AccountRow*, std::less<>> accountById;
  for (const domain::AccountRow& account : accounts) accountById.emplace(account.id, &account);

  DividendReport report;
  report.totals.year = thisYear;
  std::map<std::int64_t, Decimal> byYear;
  for (const Payment& p : payments) {
    const domain::TransactionRow& t = *p.tx;
    const Decimal net = dividendNetAmount(t);
    const std::string date = domain::formatCalendarDate(p.civil);
    DividendPayment out;
    out.txId = t.id;
    out.assetId = t.assetId;
    // This lookup cannot miss, because payments were taken only for ids in reportIds.
    out.assetName = assetById.at(t.assetId)->name;
    out.accountId = t.accountId;
    out.date = date;
    out.amount = majorMoney(net, t.currency);
    if (const auto it = accountById.find(t.accountId); it != accountById.end()) {
      out.accountName = it->second->name;
    }
    if (const std::optional<Decimal> rate = rateAt(history, t.currency, date)) {
      // The net amount is still in the transaction's currency, which suits rateAt: 500 minor units
      // at 0.05 make 25 PLN.
      out.amountPln = Money(net * *rate, "PLN");
    } else {
      // Without a history rate the rate stored on the transaction is used, or 1 if that is absent
      // or zero; the payment is then marked approximate.
      const Decimal stored = t.fxRate && !t.fxRate->isZero() ? *t.fxRate : Decimal(1);
      out.amountPln = Money(net * stored, "PLN");
      out.fxApproximate = true;
    }
    if (p.day > oneYearBack) report.totals.last12m = report.totals.last12m.add(out.amountPln);
    const std::int64_t year = p.civil.year;
    if (year == thisYear) report.totals.currentYear = report.totals.currentYear.add(out.amountPln);
    byYear[year] = byYear[year] + out.amountPln.getAmount();
    report.payments.push_back(std::move(out));
  }
  // Walks the years backwards so that the latest comes first.
  for (auto it = byYear.rbegin(); it != byYear.rend(); ++it) {
    report.totals.byYear.push_back({it->first, Money(it->second, "PLN")});
  }

  for (const db::AssetRecord* asset : reportAssets) {
    const auto ledger = units.find(asset->id);
    const Decimal held = ledger == units.end() ? Decimal() : ledger->second.heldOn(todayDay);
    // Past this check the ledger iterator is known to be valid, since an asset without one holds
    // zero. The per-share loop below relies on that.
    if (!held.isPositive()) continue;
    const std::optional<Decimal> manual = manualDividendPerShare(asset->metadata);
    // A payment of any age counts here, so a held asset that paid nothing in the last year still
    // appears with a zero projection.
    const bool hasPayment = std::any_of(payments.begin(), payments.end(), [&](const Payment& p) {
      return p.tx->assetId == asset->id;
    });
    if (!manual && !hasPayment) continue;

    std::vector<Money> perShare;
    for (const Payment& p : payments) {
      if (p.tx->assetId != asset->id || p.day <= oneYearBack) continue;
      // Divides by the units held on the payment day, that day's trades included, not by today's.
      // A net 97.20 on 120 units gives 0.81 per share; a payment with no units held then is left
      // out.
      const Decimal unitsThen = ledger->second.heldOn(p.day);
      if (!unitsThen.isPositive()) continue;
      perShare.push_back(majorMoney(dividendNetAmount(*p.tx) / unitsThen, p.tx->currency));
    }

    ProjectionItem item;
    item.assetId = asset->id;
    item.assetName = asset->name;
    item.ticker = asset->ticker;
    item.quantity = held;
    item.source = manual ? "manual" : "history";
    // Counts the usable payments of the last year even when the manual value takes precedence.
    item.paymentsCount = static_cast<int>(perShare.size());
    if (manual) {
      item.dps = majorMoney(*manual, listingCurrency(asset->metadata));
    } else {
      const bool oneCurrency = std::all_of(perShare.begin(), perShare.end(), [&](const Money& m) {
        return m.getCurrency() == perShare.front().getCurrency();
      });
      if (perShare.empty()) {
        item.dps = majorMoney(Decimal(), listingCurrency(asset->metadata));
      } else if (oneCurrency) {
        // The yearly figure is the sum of the payments, not their average: four payments of 0.25
        // give 1.00.
        Money sum = Money::zero(perShare.front().getCurrency());
        for (const Money& m : perShare) sum = sum.add(m);
        item.dps = sum;
      } else {
        // Amounts in several currencies can be summed only in PLN. If one rate is missing the
        // dividend per share stays empty, since a partial sum would understate it.
        Decimal sum;
        bool complete = true;
        for (const Money& m : perShare) {
          const std::optional<Decimal> rate = rateAt(history, m.getCurrency(), today);
          if (!rate) {
            complete = false;
            break;
          }
          sum = sum + m.getAmount() * *rate;
        }
        if (complete) item.dps = Money(sum, "PLN");
      }
    }
    if (item.dps) {
      // Zero income needs no rate, so a missing one does not mark the item as lacking exchange
      // data.
      if (item.dps->isZero()) {
        item.projectedPln = Money::zero("PLN");
      } else if (const std::optional<Decimal> rate =
                     rateAt(history, item.dps->getCurrency(), today)) {
        item.projectedPln = Money(item.dps->getAmount() * held * *rate, "PLN");
      }
    }
    // An item without a projection stays in the list with this flag set and is left out of the
    // total.
    item.missingFx = !item.projectedPln;
    if (item.projectedPln) {
      report.projectionTotalPln = report.projectionTotalPln.add(*item.projectedPln);
    }
    report.projection.push_back(std::move(item));
  }
  std::stable_sort(report.projection.begin(), report.projection.end(),
                   [](const ProjectionItem& a, const ProjectionItem& b) {
                     return domain::comparePolish(a.assetName, b.assetName) < 0;
                   });
  return report;
}

market::HistoryIndex loadRateIndex(db::Database& db, int utcOffsetMinutes) {
  std::map<std::string, std::vector<market::HistoryIndex::RateEntry>, std::less<>> byCurrency;
  for (db::RateRow& row : db::readFxHistoryRows(db)) {
    byCurrency[row.currency].push_back({std::move(row.date), row.mid});
  }
  // The index takes a list of pairs, so the grouped map is copied into one, ordered by currency.
  std::vector<std::pair<std::string, std::vector<market::HistoryIndex::RateEntry>>> rates(
      byCurrency.begin(), byCurrency.end());
  std::vector<market::CacheEntry> cache;
  for (const db::CurrentRateRow& row : db::readCachedRateRows(db)) {
    std::string date;
    if (row.asOfDate) {
      date = *row.asOfDate;
    } else {
      // A row without its own date gets the local date of its timestamp: 23:30 UTC with an offset
      // of 120 minutes falls on the next day.
      const std::int64_t local = row.timestamp + std::int64_t{utcOffsetMinutes} * 60'000;
      // A shifted instant outside the supported range has no usable date, so the row is skipped.
      if (!domain::isEpochMs(local)) continue;
      date = utcDate(local);
    }
    cache.push_back({row.ticker, row.rate.toDouble(), "PLN", std::move(date)});
  }
  return market::HistoryIndex::build({}, std::move(rates), cache, nullptr);
}

}  // namespace kwintar::dividends

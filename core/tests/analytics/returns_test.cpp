// The returns engine over small books: TWR and MWR scenarios, periods, rates, price ages,
// bonds, and the benchmark and contributions built on its records.
//
// Tolerance: TWR, values and comparisons are exact Decimal arithmetic checked to 1e-15;
// figures that come from XIRR are checked within 1e-9 (it converges to 1e-10).
#include "analytics/returns.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "analytics/contributions.h"
#include "analytics/cpi_index.h"
#include "analytics/periods.h"
#include "domain/calendar.h"
#include "memory_history.h"

namespace kwintar::analytics {
namespace {

using domain::AccountRow;
using domain::TransactionRow;
using testing::MemoryHistory;

Decimal d(const char* text) { return Decimal::fromString(text); }

void expectNear(const std::optional<Decimal>& actual, const char* expected,
                const char* tolerance = "1e-15") {
  ASSERT_TRUE(actual.has_value()) << "expected " << expected;
  EXPECT_LT((*actual - d(expected)).abs(), d(tolerance))
      << actual->toString() << " vs " << expected;
}

struct AssetOptions {
  bool ownSourced = true;
  std::string managementMode = "GLOBAL";
  std::optional<std::string> subPortfolioId = std::nullopt;
  std::string type = "STOCK";
  bool manual = false;
};

// A small book of accounts, assets and transactions; transactions keep their order within a day.
class Book {
 public:
  Book& account(const std::string& id, const std::string& currency = "PLN",
                const std::string& type = "REGULAR",
                std::optional<std::string> subPortfolioId = std::nullopt) {
    AccountRow a;
    a.id = id;
    a.name = id;
    a.type = type;
    a.currency = currency;
    a.subPortfolioId = std::move(subPortfolioId);
    accounts_.push_back(a);
    return *this;
  }
  Book& asset(const std::string& id, const std::string& ticker, AssetOptions o = {}) {
    assets_.push_back(
        {id, ticker, o.type, o.managementMode, o.subPortfolioId, o.manual, o.ownSourced});
    return *this;
  }
  Book& tx(const std::string& date, const std::string& type, const std::string& assetId,
           const std::string& accountId, const char* quantity, const char* price,
           const std::string& currency = "PLN", std::optional<const char*> fee = std::nullopt) {
    TransactionRow t;
    t.id = "t" + std::to_string(transactions_.size());
    t.assetId = assetId;
    t.accountId = accountId;
    t.type = type;
    t.date = dayNumber(date) * domain::kDayMs + 43'200'000 +
             static_cast<std::int64_t>(transactions_.size());
    t.quantity = d(quantity);
    t.price = d(price);
    t.currency = currency;
    if (fee) t.fee = d(*fee);
    transactions_.push_back(t);
    return *this;
  }

  std::optional<ReturnsRecord> run(const std::string& period, const std::string& today,
                                   const MemoryHistory& history,
                                   std::optional<std::string> sub = std::nullopt,
                                   const market::BondDataFile* bonds = nullptr) const {
    PerformanceInput input;
    input.accounts = accounts_;
    input.assets = assets_;
    input.transactions = transactions_;
    input.subPortfolioId = std::move(sub);
    input.period = period;
    input.today = today;
    input.history = &history;
    input.bondData = bonds;
    return computePerformance(input);
  }

 private:
  std::vector<AccountRow> accounts_;
  std::vector<ReturnsAsset> assets_;
  std::vector<TransactionRow> transactions_;
};

std::string flowsText(const std::vector<CashFlow>& flows) {
  std::string out;
  for (const CashFlow& f : flows) out += f.date + " " + f.amount.toString() + ";";
  return out;
}

TEST(Returns, LinksSubPeriodsAroundADepositIntoAHeldPortfolio) {
  // 1000 grows to 1100, 500 comes in (1600), and the whole grows to 1760: 1.1 * 1.1 - 1.
  MemoryHistory history;
  history.addClose("XYZ", "2024-01-02", d("100"), "PLN")
      .addClose("XYZ", "2024-03-01", d("110"), "PLN")
      .addClose("XYZ", "2024-06-03", d("126"), "PLN");
  Book book;
  book.account("acc").asset("x", "XYZ");
  book.tx("2024-01-02", "DEPOSIT", "", "acc", "1000", "1")
      .tx("2024-01-02", "BUY", "x", "acc", "10", "100")
      .tx("2024-03-01", "DEPOSIT", "", "acc", "500", "1");
  const auto r = book.run("ALL", "2024-06-03", history);
  ASSERT_TRUE(r);
  expectNear(r->twr, "0.21");
  EXPECT_FALSE(r->twrAnnualized);
  EXPECT_EQ(r->startValue.getAmount(), Decimal(0));
  EXPECT_EQ(r->endValue.getAmount(), d("1760"));
  EXPECT_EQ(flowsText(r->flows), "2024-01-02 1000;2024-03-01 500;");
  EXPECT_EQ(r->period.start, "2024-01-02");
  EXPECT_EQ(r->period.days, 153);
  EXPECT_FALSE(r->period.isShortened);  // never for the whole history
  EXPECT_EQ(r->quality, PriceAgeQuality::kExact);
  EXPECT_TRUE(r->fallbacks.empty());
  // The MWR's rate makes the flows' value zero.
  ASSERT_TRUE(r->mwr);
  const auto rate = computeXirr(
      {{"2024-01-02", d("-1000")}, {"2024-03-01", d("-500")}, {"2024-06-03", d("1760")}});
  expectNear(r->mwr, annualizeReturn(*rate, 153, false)->toString().c_str(), "1e-9");
  EXPECT_FALSE(r->mwrAnnualized);
  EXPECT_FALSE(r->twrMissing);
  EXPECT_FALSE(r->mwrMissing);

  // One year back from 2024-12-31 the book is younger: a shortened period from its first day.
  history.addClose("XYZ", "2024-12-31", d("126"), "PLN");
  const auto year = book.run("1Y", "2024-12-31", history);
  ASSERT_TRUE(year);
  EXPECT_TRUE(year->period.isShortened);
  EXPECT_EQ(year->period.start, "2024-01-02");
  expectNear(year->twr, "0.21");

  // A year later still, the period starts inside the history: the base is the day before.
  history.addClose("XYZ", "2025-06-03", d("138.6"), "PLN");
  const auto later = book.run("1Y", "2025-06-03", history);
  ASSERT_TRUE(later);
  EXPECT_FALSE(later->period.isShortened);
  EXPECT_EQ(later->period.start, "2024-06-04");
  EXPECT_EQ(later->period.days, 365);
  EXPECT_EQ(later->startValue.getAmount(), d("1760"));
  EXPECT_EQ(later->endValue.getAmount(), d("1886"));
  expectNear(later->twr, "0.071590909090909090909");
  expectNear(later->twrAnnualized, "0.071590909090909090909");
  expectNear(later->mwr, "0.071590909090909090909", "1e-9");
  EXPECT_TRUE(later->flows.empty());
}

TEST(Returns, CreditsMoneyLeavingAnEmptiedPortfolioAsReturn) {
  // Sub-portfolio S holds the asset; its cash sits on a cash account of T. Bought at 1000, sold
  // at 1200 (value 0), then a dividend of 60: 1.2 * 1260 / 1200 - 1.
  MemoryHistory history;
  history.addClose("XYZ", "2024-01-02", d("100"), "PLN")
      .addClose("XYZ", "2024-02-01", d("120"), "PLN");
  Book book;
  book.account("cash", "PLN", "CASH", "T").asset("x", "XYZ", {.subPortfolioId = "S"});
  book.tx("2024-01-02", "BUY", "x", "cash", "10", "100")
      .tx("2024-02-01", "SELL", "x", "cash", "10", "120")
      .tx("2024-03-01", "DIVIDEND", "x", "cash", "1", "60");
  const auto r = book.run("ALL", "2024-04-01", history, "S");
  ASSERT_TRUE(r);
  expectNear(r->twr, "0.26");
  EXPECT_EQ(flowsText(r->flows), "2024-01-02 1000;2024-02-01 -1200;2024-03-01 -60;");
  EXPECT_EQ(r->endValue.getAmount(), Decimal(0));
  // In T the same cash moves are the flows, and nothing is held.
  const auto t = book.run("ALL", "2024-04-01", history, "T");
  ASSERT_TRUE(t);
  EXPECT_EQ(flowsText(t->flows), "2024-01-02 -1000;2024-02-01 1200;2024-03-01 60;");
  EXPECT_EQ(t->endValue.getAmount(), d("260"));
}

TEST(Returns, StartsANewSubPeriodOnADepositIntoAnEmptyPortfolio) {
  MemoryHistory history;
  history.addClose("XYZ", "2024-03-01", d("104"), "PLN")
      .addClose("XYZ", "2024-05-02", d("110"), "PLN");
  Book book;
  book.account("acc").asset("x", "XYZ");
  book.tx("2024-01-02", "DEPOSIT", "", "acc", "1000", "1")
      .tx("2024-02-01", "WITHDRAWAL", "", "acc", "1000", "1")
      .tx("2024-03-01", "DEPOSIT", "", "acc", "500", "1")
      .tx("2024-03-01", "BUY", "x", "acc", "5", "100");
  const auto r = book.run("ALL", "2024-05-02", history);
  ASSERT_TRUE(r);
  // 1000/1000, then 520 on the 500 deposited, then 550 on 520.
  expectNear(r->twr, "0.1");
  EXPECT_EQ(r->endValue.getAmount(), d("550"));
}

TEST(Returns, ANegativeValueVoidsTheTwrButNotTheMwr) {
  MemoryHistory history;
  Book book;
  book.account("acc");
  book.tx("2024-01-02", "DEPOSIT", "", "acc", "100", "1")
      .tx("2024-02-01", "WITHDRAWAL", "", "acc", "300", "1")
      .tx("2024-03-01", "DEPOSIT", "", "acc", "400", "1");
  const auto r = book.run("ALL", "2024-04-01", history);
  ASSERT_TRUE(r);
  EXPECT_FALSE(r->twr);
  EXPECT_EQ(r->twrMissing, "negative-value");
  EXPECT_EQ(r->twrNegativeOn, "2024-02-01");
  EXPECT_EQ(r->endValue.getAmount(), d("200"));
  expectNear(r->mwr, "0", "1e-9");  // what went in came out
  EXPECT_FALSE(r->mwrMissing);
}

TEST(Returns, ReportsMissingReturnsByReason) {
  MemoryHistory history;
  // Money in and nothing else: both returns are 0.
  Book deposit;
  deposit.account("acc").tx("2024-01-02", "DEPOSIT", "", "acc", "100", "1");
  const auto r = deposit.run("ALL", "2024-04-01", history);
  ASSERT_TRUE(r);
  expectNear(r->twr, "0");
  expectNear(r->mwr, "0", "1e-9");
  // Only a deposit today: the flow and the end value share one date.
  Book today;
  today.account("acc").tx("2024-04-01", "DEPOSIT", "", "acc", "100", "1");
  EXPECT_EQ(today.run("ALL", "2024-04-01", history)->mwrMissing, "no-activity");
  // Nothing in scope, transactions after today and liabilities give no record.
  Book empty;
  empty.account("acc").asset("debt", "LOAN", {.type = "LIABILITY"});
  empty.tx("2024-05-02", "DEPOSIT", "", "acc", "100", "1")
      .tx("2024-01-02", "BUY", "debt", "liab", "1", "1000");
  EXPECT_FALSE(empty.run("ALL", "2024-04-01", history));
  EXPECT_FALSE(deposit.run("ALL", "2024-04-01", history, "other"));
  EXPECT_THROW(deposit.run("2W", "2024-04-01", history), std::invalid_argument);
  EXPECT_THROW(deposit.run("ALL", "2024-04-31", history), std::invalid_argument);
}

TEST(Returns, AppliesAZeroQuantityPriceAdjustmentBeforeTheDaysFlows) {
  // A manual asset priced by its trades: the price set on the deposit day counts before it.
  MemoryHistory history;
  Book book;
  book.account("acc").asset("m", "FLAT",
                            {.ownSourced = false, .type = "REAL_ESTATE", .manual = true});
  book.tx("2024-01-02", "DEPOSIT", "", "acc", "1000", "1")
      .tx("2024-01-02", "BUY", "m", "acc", "10", "100")
      .tx("2024-02-01", "DEPOSIT", "", "acc", "500", "1")
      .tx("2024-02-01", "PRICE_ADJUSTMENT", "m", "acc", "0", "110");
  const auto r = book.run("ALL", "2024-04-01", history);
  ASSERT_TRUE(r);
  expectNear(r->twr, "0.1");
  ASSERT_EQ(r->fallbacks.size(), 1u);
  EXPECT_EQ(r->fallbacks[0].assetId, "m");
  EXPECT_EQ(r->fallbacks[0].reason, "no-source");
  EXPECT_EQ(r->quality, PriceAgeQuality::kExact);  // no own source, no grade
}

TEST(Returns, ConvertsWithMinorUnitsAndBridgesMissingRates) {
  MemoryHistory history;
  history.addClose("VOD", "2024-01-02", d("250"), "GBp")
      .addMid("GBP", "2024-01-02", d("5"))
      .addMid("USD", "2024-03-01", d("4"));
  Book book;
  book.account("acc").account("usd", "USD").asset("v", "VOD");
  book.tx("2024-01-02", "DEPOSIT", "", "acc", "125", "1")
      .tx("2024-01-02", "BUY", "v", "acc", "10", "250", "GBp")
      .tx("2024-01-02", "DEPOSIT", "", "usd", "100", "1", "USD");
  const auto r = book.run("ALL", "2024-04-01", history);
  ASSERT_TRUE(r);
  // 10 at 250 pence at 5 PLN a pound: 125 PLN; the dollars before their first rate use it.
  EXPECT_EQ(r->endValue.getAmount(), d("525"));
  EXPECT_EQ(r->missingFx, std::vector<std::string>{"USD"});
  EXPECT_EQ(flowsText(r->flows), "2024-01-02 525;");
  expectNear(r->twr, "0");

  // No rate up to today at all: the record comes back without returns, not as a failure.
  MemoryHistory noUsd;
  noUsd.addClose("VOD", "2024-01-02", d("250"), "GBp").addMid("GBP", "2024-01-02", d("5"));
  const auto none = book.run("ALL", "2024-04-01", noUsd);
  ASSERT_TRUE(none);
  EXPECT_FALSE(none->twr);
  EXPECT_FALSE(none->mwr);
  EXPECT_EQ(none->twrMissing, "no-fx");
  EXPECT_EQ(none->mwrMissing, "no-fx");
  EXPECT_EQ(none->missingFx, std::vector<std::string>{"USD"});
  EXPECT_TRUE(none->flows.empty());
  EXPECT_EQ(none->endValue.getAmount(), Decimal(0));

  // A purchase in dollars on a dollar account with no dollar rate: still no division by zero.
  Book dollars;
  dollars.account("usd", "USD").asset("s", "SPY");
  dollars.tx("2024-01-02", "DEPOSIT", "", "usd", "100", "1", "USD")
      .tx("2024-01-02", "BUY", "s", "usd", "1", "50", "EUR");
  EXPECT_EQ(dollars.run("ALL", "2024-04-01", MemoryHistory())->twrMissing, "no-fx");
}

TEST(Returns, GradesAnOwnSourcedAssetPricedOnlyByItsLastTradeByThatTradesAge) {
  struct Case {
    const char* today;  // the trade is on 2024-01-01
    std::optional<PriceAgeQuality> gap;
  } cases[] = {{"2024-01-08", std::nullopt},
               {"2024-01-09", PriceAgeQuality::kApproximate},
               {"2024-02-05", PriceAgeQuality::kApproximate},
               {"2024-02-06", PriceAgeQuality::kHidden},
               {"2024-04-10", PriceAgeQuality::kHidden}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.today);
    Book book;
    book.account("acc").asset("x", "NOHIST");
    book.tx("2024-01-01", "DEPOSIT", "", "acc", "1000", "1")
        .tx("2024-01-01", "BUY", "x", "acc", "10", "100");
    const auto r = book.run("ALL", c.today, MemoryHistory());
    ASSERT_TRUE(r);
    EXPECT_EQ(r->endValue.getAmount(), d("1000"));
    if (!c.gap) {
      EXPECT_EQ(r->quality, PriceAgeQuality::kExact);
      EXPECT_TRUE(r->priceGaps.empty());
      continue;
    }
    EXPECT_EQ(r->quality, *c.gap);
    ASSERT_EQ(r->priceGaps.size(), 1u);
    EXPECT_EQ(r->priceGaps[0].maxAgeDays, dayCount("2024-01-01", c.today));
    EXPECT_FALSE(r->priceGaps[0].historyFrom);
  }
  // A stale close is graded by its own age and names where the history begins.
  MemoryHistory history;
  history.addClose("OLD", "2023-11-30", d("100"), "PLN");
  Book book;
  book.account("acc").asset("o", "OLD");
  book.tx("2024-01-01", "BUY", "o", "acc", "1", "100");
  const auto r = book.run("ALL", "2024-01-20", history);
  ASSERT_EQ(r->priceGaps.size(), 1u);
  EXPECT_EQ(r->priceGaps[0].maxAgeDays, 51);
  EXPECT_EQ(r->priceGaps[0].historyFrom, "2023-11-30");
  EXPECT_EQ(r->quality, PriceAgeQuality::kHidden);
}

market::BondDataFile bondData() {
  market::BondDataFile file;
  file.asOf = "2026-01-01";
  market::BondSeries edo;
  edo.series = "EDO0134";
  edo.type = "EDO";
  edo.model = "CAPITALIZING";
  edo.firstSaleDay = "2024-01-01";
  edo.periodsTotal = 10;
  edo.margin = "2.00";
  edo.earlyRedemptionFee = "2.00";
  edo.periods = {{1, "6.90", "pko"}, {2, "6.20", "derived"}, {3, "4.00", "derived"}};
  file.series.push_back(edo);
  return file;
}

TEST(Returns, ValuesBondsByLotsAndLeavesOutTheOthers) {
  const market::BondDataFile bonds = bondData();
  Book book;
  book.account("acc")
      .asset("edo", "edo0134", {.ownSourced = false, .type = "BOND"})
      .asset("dor", "DOR0125", {.ownSourced = false, .type = "BOND"})
      .asset("unknown", "EDO0999", {.ownSourced = false, .type = "BOND"});
  book.tx("2024-01-15", "DEPOSIT", "", "acc", "1000", "1")
      .tx("2024-01-15", "BUY", "edo", "acc", "10", "100");
  // 10 bonds on 2026-03-01: 114.09 a bond less the 2.00 fee.
  const auto r = book.run("ALL", "2026-03-01", MemoryHistory(), std::nullopt, &bonds);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->endValue.getAmount(), d("1120.9"));
  expectNear(r->twr, "0.1209");
  EXPECT_TRUE(r->excludedBonds.empty());
  EXPECT_TRUE(r->fallbacks.empty());

  // Without series data the same bond is left out, and so are DOR and unknown series; their
  // purchases from tracked cash are money taken out.
  Book others = book;
  others.tx("2024-02-01", "DEPOSIT", "", "acc", "500", "1")
      .tx("2024-02-01", "BUY", "dor", "acc", "3", "100")
      .tx("2024-02-01", "BUY", "unknown", "acc", "2", "100");
  const auto left = others.run("ALL", "2026-03-01", MemoryHistory(), std::nullopt, &bonds);
  ASSERT_TRUE(left);
  EXPECT_EQ(left->excludedBonds, (std::vector<std::string>{"DOR0125", "EDO0999"}));
  EXPECT_EQ(flowsText(left->flows), "2024-01-15 1000;");
  const auto noData = book.run("ALL", "2026-03-01", MemoryHistory());
  ASSERT_TRUE(noData);
  EXPECT_EQ(noData->excludedBonds, std::vector<std::string>{"edo0134"});
  EXPECT_EQ(noData->endValue.getAmount(), Decimal(0));

  // Only left-out bonds: a record without returns for the contributions card to explain.
  Book onlyDor;
  onlyDor.account("acc").asset("dor", "DOR0125", {.type = "BOND"});
  onlyDor.tx("2024-02-01", "BUY", "dor", "liability-free", "3", "100");
  const auto dor = onlyDor.run("1Y", "2024-06-01", MemoryHistory());
  ASSERT_TRUE(dor);
  EXPECT_EQ(dor->twrMissing, "no-activity");
  EXPECT_EQ(dor->period.start, "2024-02-01");
  EXPECT_TRUE(dor->period.isShortened);
}

TEST(Benchmark, ComparesTheBenchmarkInZlotyWithTheTwr) {
  MemoryHistory history;
  history.addClose("SPY", "2023-12-29", d("100"), "USD")
      .addClose("SPY", "2024-06-28", d("110"), "USD")
      .addMid("USD", "2023-12-29", d("4.0"))
      .addMid("USD", "2024-06-28", d("4.4"));
  ReturnsRecord record;
  record.period = {"YTD", "2024-01-01", "2024-06-30", 182, false};
  record.twr = d("0.25");
  const BenchmarkComparison c = compareBenchmark("SPY", record, history);
  EXPECT_EQ(c.status, "ok");
  EXPECT_EQ(c.baseDate, "2023-12-31");
  EXPECT_EQ(c.endDate, "2024-06-28");
  expectNear(c.cumulative, "0.21");
  EXPECT_FALSE(c.annualized);
  expectNear(c.diffCumulative, "0.04");
  expectNear(c.diff, "0.04");
  EXPECT_EQ(c.maxAgeDays, 2);
  EXPECT_EQ(c.quality, PriceAgeQuality::kExact);
  EXPECT_FALSE(c.since);

  // A year or more: annualised figures and their difference.
  record.period = {"ALL", "2023-01-01", "2024-06-30", 547, false};
  record.twrAnnualized = d("0.1");
  history.addClose("SPY", "2022-12-30", d("100"), "USD").addMid("USD", "2022-12-30", d("4.0"));
  const BenchmarkComparison year = compareBenchmark("SPY", record, history, "2022-12-30");
  expectNear(year.cumulative, "0.21");
  const auto annual = annualizeReturn(d("0.21"), 547, true);
  expectNear(year.annualized, annual->toString().c_str());
  expectNear(year.diff, (d("0.1") - *annual).toString().c_str());
  EXPECT_EQ(year.since, "2022-12-30");

  // No close on or before the base date; a close without a rate.
  record.period = {"ALL", "2020-01-01", "2024-06-30", 1643, false};
  const BenchmarkComparison early = compareBenchmark("SPY", record, history);
  EXPECT_EQ(early.status, "no-base-close");
  EXPECT_FALSE(early.cumulative);
  EXPECT_EQ(early.quality, PriceAgeQuality::kHidden);
  history.addClose("EWJ", "2023-12-29", d("50"), "JPY")
      .addClose("EWJ", "2024-06-28", d("60"), "JPY");
  record.period = {"YTD", "2024-01-01", "2024-06-30", 182, false};
  EXPECT_EQ(compareBenchmark("EWJ", record, history).status, "no-fx");
}

TEST(Contributions, GrowsEachContributionByInflationToTodaysMonth) {
  const CpiIndex cpi = buildCpiIndex(nullptr);  // 2 % a year from 2018 on
  ReturnsRecord record;
  record.period = {"ALL", "2024-01-15", "2025-03-20", 430, false};
  record.flows = {{"2024-01-15", d("1000")}, {"2024-06-10", d("500")}};
  record.endValue = domain::Money(d("1800"), "PLN");
  const auto c = computeContributions(record, cpi, "2025-03-20");
  ASSERT_TRUE(c);
  const Decimal real = d("1000") * cpi.growthSince("2024-01", "2025-03") +
                       d("500") * cpi.growthSince("2024-06", "2025-03");
  EXPECT_EQ(c->contributed.getAmount(), d("1500"));
  EXPECT_EQ(c->contributedReal.getAmount(), real);
  expectNear(cpi.growthSince("2024-01", "2025-03"), "1.0233720081311299");
  EXPECT_EQ(c->gain.getAmount(), d("300"));
  EXPECT_EQ(c->gainReal.getAmount(), d("1800") - real);
  expectNear(c->simpleReturn, "0.2");
  expectNear(c->simpleReturnAnnualized, annualizeReturn(d("0.2"), 430, true)->toString().c_str());
  expectNear(c->realReturn, ((d("1800") - real) / real).toString().c_str());
  EXPECT_FALSE(c->missing);
  EXPECT_EQ(c->since, "2024-01-15");
  EXPECT_FALSE(c->realApproximate);
  EXPECT_EQ(c->cpiThrough, "2017-12");
  EXPECT_TRUE(c->cpiEstimated);
  // A flow in the current month counts at face value.
  EXPECT_EQ(cpi.growthSince("2025-03", "2025-03"), Decimal(1));

  // Reasons: a missing rate outranks left-out bonds; money taken out on balance.
  ReturnsRecord fx = record;
  fx.missingFx = {"USD"};
  fx.excludedBonds = {"DOR0125"};
  const auto noFx = computeContributions(fx, cpi, "2025-03-20");
  EXPECT_EQ(noFx->missing, "no-fx");
  EXPECT_FALSE(noFx->simpleReturn);
  EXPECT_FALSE(noFx->realReturn);
  ReturnsRecord out = record;
  out.flows = {{"2010-01-15", d("1000")}, {"2024-06-10", d("-1200")}};
  const auto taken = computeContributions(out, cpi, "2025-03-20");
  EXPECT_EQ(taken->missing, "non-positive-contribution");
  EXPECT_FALSE(taken->simpleReturn);
  EXPECT_TRUE(taken->realReturn);  // 2010 money grown by inflation outweighs the withdrawal
  EXPECT_TRUE(taken->realApproximate);
  // No flows: nothing unless a reason explains it.
  ReturnsRecord empty = record;
  empty.flows.clear();
  EXPECT_FALSE(computeContributions(empty, cpi, "2025-03-20"));
  empty.excludedBonds = {"DOR0125"};
  const auto bonds = computeContributions(empty, cpi, "2025-03-20");
  ASSERT_TRUE(bonds);
  EXPECT_EQ(bonds->missing, "excluded-bonds");
  EXPECT_EQ(bonds->since, "2024-01-15");
}

}  // namespace
}  // namespace kwintar::analytics

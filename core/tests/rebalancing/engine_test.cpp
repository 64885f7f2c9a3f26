// The rebalancing plan: blockers, new money, bands, swaps, netting and the summary.
#include "rebalancing/engine.h"

#include <gtest/gtest.h>

namespace kwintar::rebalancing {
namespace {

// Amounts are parsed from text so that a value such as 433.33 is exact and not a binary
// approximation.
Money pln(const char* amount) { return Money(Decimal::fromString(amount), "PLN"); }

// A small plan input: targets with percents, accounts, prices and holdings.
struct Plan {
  // Left open so that a test can set what the chained helpers don't cover, such as retirement
  // limits, the minimum trade or cost lots.
  RebalancingInput in;

  // The fixed day decides which bond series is on sale. A zero minimum keeps small trades in the
  // plan; tests about suppression raise it.
  Plan() {
    in.today = "2026-11-15";
    in.tolerance.minTrade = pln("0");
  }
  // Returns the plan so that calls can be chained. The sum of the percents is not checked here,
  // which lets a test build targets that add up to 99.99.
  Plan& target(const char* ticker, const char* pct) {
    in.targets.push_back({ticker, Decimal::fromString(pct)});
    return *this;
  }
  // The last two fields start empty. Tests that need retirement or okiLimit set them by index in
  // in.accounts, so the order of these calls matters.
  Plan& account(const char* id, const char* name, const char* type) {
    in.accounts.push_back({id, name, type, std::nullopt, std::nullopt});
    return *this;
  }
  // This permits buying the ticker on the account. Selling needs no such entry: several plans
  // below sell an A that was never allowed.
  Plan& allow(const char* account, const char* ticker) {
    in.availability.insert(availabilityKey(account, ticker));
    return *this;
  }
  Plan& price(const char* ticker, const char* amount) {
    in.prices.insert_or_assign(ticker, pln(amount));
    return *this;
  }
  // The account id is not checked against the list, so a test can place a holding on an account
  // the plan does not know.
  Plan& hold(const char* account, const char* ticker, const char* units) {
    in.holdings.push_back({account, ticker, Decimal::fromString(units)});
    return *this;
  }
  Plan& doplata(const char* amount) {
    in.doplata = pln(amount);
    return *this;
  }
  // Plans afresh from the current input on each call, so a test can change the plan and run it
  // again.
  RebalancingOutput run() const { return planRebalancing(in); }
};

// Gives one line per trade, account first and amount last, as in "z SELL 5 A 500".
std::string describe(const PlannedTrade& t) {
  return t.accountId + " " + t.side + " " + t.units.toString() + " " + t.ticker + " " +
         t.amount.getAmount().toString();
}

// Keeps the engine's order, so comparing with a list also pins which trade comes first.
std::vector<std::string> trades(const RebalancingOutput& out) {
  std::vector<std::string> list;
  for (const PlannedTrade& t : out.trades) list.push_back(describe(t));
  return list;
}

bool hasReason(const PlannedTrade& t, const char* code) {
  return std::any_of(t.reasons.begin(), t.reasons.end(),
                     [&](const Reason& r) { return r.code == code; });
}

// Removing one blocker uncovers the next: the negative amount hides the missing targets, and these
// come before the check of their sum.
TEST(Blockers, EachOfTheFirstThreeComesAlone) {
  Plan p;
  p.account("r", "Konto", "REGULAR").allow("r", "A").allow("r", "B");
  p.in.doplata = Money(Decimal(-1), "PLN");
  EXPECT_EQ(p.run().blockers[0].code, "INVALID_DOPLATA");
  p.doplata("0");
  EXPECT_EQ(p.run().blockers[0].code, "NO_TARGETS");
  // 60 + 39.99 = 99.99, so a hundredth of a percent is enough to block. A and B have no prices
  // either, yet that is not reported while the sum is off.
  p.target("A", "60").target("B", "39.99");
  const RebalancingOutput out = p.run();
  ASSERT_EQ(out.blockers.size(), 1u);
  EXPECT_EQ(out.blockers[0].code, "TARGETS_SUM");
  EXPECT_EQ(out.blockers[0].total.toString(), "99.99");
  EXPECT_TRUE(out.blocked);
}

TEST(Blockers, MissingPricesOfHoldingsAndBuyableTargets) {
  Plan p;
  // The percents add up to 100, which lets the run reach the price check.
  p.target("A", "60").target("B", "40.00").target("EDO", "0");
  p.account("r", "Konto", "REGULAR").allow("r", "A").allow("r", "B").allow("r", "EDO");
  // B lacks a price both as a target and as a holding but is reported once. The held series
  // EDO0135 needs a price, while the bond type EDO with its 0 target causes no blocker.
  p.price("A", "10").hold("r", "EDO0135", "1").hold("r", "A", "1").hold("x", "B", "1");
  const RebalancingOutput out = p.run();
  ASSERT_EQ(out.blockers.size(), 2u);
  EXPECT_EQ(out.blockers[0].ticker, "B");
  EXPECT_EQ(out.blockers[1].ticker, "EDO0135");
}

TEST(NewMoney, ByPriorityThenPolishNameWithinLimits) {
  Plan p;
  p.target("A", "100").price("A", "100").doplata("3000");
  // The accounts are added in the reverse of the expected order, so the result shows the sorting:
  // IKE before REGULAR, then A before Ą by name.
  p.account("z", "Zwykłe", "REGULAR")
      .account("i2", "Ąkcje IKE", "IKE")
      .account("i1", "Akcje IKE", "IKE");
  // Index 1 is i2 and index 2 is i1, following the calls above.
  p.in.accounts[1].retirement = RetirementStatus{"ok", pln("1050")};
  p.in.accounts[2].retirement = RetirementStatus{"ok", pln("1000")};
  p.allow("z", "A").allow("i1", "A").allow("i2", "A");
  const RebalancingOutput out = p.run();
  // i1 takes its full 1000. i2 has room for 1050, but at 100 a unit that buys 10 units for 1000.
  // The 50 it could not use goes on to z, which gets 3000 − 1000 − 1000 = 1000.
  EXPECT_EQ(trades(out),
            (std::vector<std::string>{"i1 BUY 10 A 1000", "i2 BUY 10 A 1000", "z BUY 10 A 1000"}));
  EXPECT_TRUE(hasReason(out.trades[1], "CAPPED_BY_LIMIT"));
  EXPECT_TRUE(hasReason(out.trades[1], "ROUNDED"));
  EXPECT_TRUE(hasReason(out.trades[0], "TAX_FREE_ACCOUNT"));
  EXPECT_FALSE(hasReason(out.trades[2], "TAX_FREE_ACCOUNT"));
  ASSERT_EQ(out.summary.accountCash.size(), 3u);
  // The deposit counts what the units cost, 1000, not the 1050 of room.
  EXPECT_EQ(out.summary.accountCash[1].deposit.getAmount(), Decimal(1000));
  EXPECT_TRUE(out.summary.unallocatedDoplata.isZero());
}

TEST(NewMoney, StaleLimitGivesNothingAndWarns) {
  Plan p;
  p.target("A", "100").price("A", "100").doplata("1050");
  p.account("i", "IKE", "IKE").account("z", "Zwykłe", "REGULAR").allow("i", "A").allow("z", "A");
  // The 5000 of room must not be used, because its state is "stale" and not "ok".
  p.in.accounts[0].retirement = RetirementStatus{"stale", pln("5000")};
  const RebalancingOutput out = p.run();
  ASSERT_EQ(out.warnings.size(), 1u);
  EXPECT_EQ(out.warnings[0].code, "RETIREMENT_LIMIT");
  EXPECT_EQ(out.warnings[0].state, "stale");
  EXPECT_EQ(trades(out), (std::vector<std::string>{"z BUY 10 A 1000"}));
  // All the money falls to z, where 10 whole units cost 1000 and 50 stays over.
  EXPECT_EQ(out.summary.unallocatedDoplata.getAmount(), Decimal(50));
}

TEST(NewMoney, OkiWorthMoreThanItsLimitHasNoRoomAndNoWarning) {
  Plan p;
  p.target("A", "100").price("A", "100").doplata("1000");
  // 20 units at 100 are worth 2000, above the limit of 1500 set below. The room counts as zero and
  // not as minus 500, and as the limit itself is known there is nothing to warn about.
  p.account("o", "OKI", "OKI").allow("o", "A").hold("o", "A", "20");
  p.in.accounts[0].okiLimit = pln("1500");
  const RebalancingOutput out = p.run();
  EXPECT_TRUE(out.warnings.empty());
  EXPECT_TRUE(out.trades.empty());
}

TEST(NewMoney, BelowMinimumIsSuppressedAndReported) {
  // 12 units of A for 480 PLN stay below the 500 PLN minimum; so does the correction after it.
  Plan p;
  p.target("A", "50").target("B", "50").price("A", "40").price("B", "1").doplata("480");
  p.account("z", "Zwykłe", "REGULAR").allow("z", "A").hold("z", "B", "520");
  p.in.tolerance.minTrade = pln("500");
  const RebalancingOutput out = p.run();
  EXPECT_TRUE(out.trades.empty());
  // Suppressed trades vanish from the list, so these counters are the sign that the plan wanted to
  // trade.
  EXPECT_EQ(out.summary.suppressedDoplata, 1);
  EXPECT_EQ(out.summary.suppressedCorrection, 1);
  ASSERT_EQ(out.summary.outOfBand.size(), 2u);
  EXPECT_EQ(out.summary.outOfBand[0].cause, "BELOW_MIN");
  // A is at 0 percent against a target of 50, so it lies 50 points below and is given with the
  // reason it was left there.
  EXPECT_EQ(out.summary.outOfBand[0].deviation, Decimal(-50));
  // Nothing was bought, so the whole 480 is still unallocated.
  EXPECT_EQ(out.summary.unallocatedDoplata.getAmount(), Decimal(480));
  ASSERT_EQ(out.warnings.size(), 1u);
  EXPECT_EQ(out.warnings[0].code, "NOT_AVAILABLE");
  EXPECT_EQ(out.warnings[0].ticker, "B");
}

TEST(NewMoney, BondTypeBuysTodaysSeriesAtFaceValue) {
  Plan p;
  // The target names a bond type and no price is set. The engine picks the series from in.today
  // and counts 100 PLN a unit, so 1050 buys 10 units.
  p.target("EDO", "100").doplata("1050");
  p.account("z", "Zwykłe", "REGULAR").allow("z", "EDO");
  const RebalancingOutput out = p.run();
  EXPECT_EQ(trades(out), (std::vector<std::string>{"z BUY 10 EDO1136 1000"}));
  EXPECT_TRUE(hasReason(out.trades[0], "ROUNDED"));
}

TEST(Bands, AbsolutePointsAtTheEdge) {
  struct Case {
    const char* heldA;
    bool out;
  };
  // Both portfolios are worth 1000, so a unit is 0.1 percent. 250 of A is 25 percent, exactly 5
  // points under its target of 30, and stays in band; 249 is 5.1 points under and triggers trades.
  for (const Case c : {Case{"250", false}, Case{"249", true}}) {
    SCOPED_TRACE(c.heldA);
    Plan p;
    p.target("A", "30").target("B", "70").price("A", "1").price("B", "1");
    p.account("z", "Zwykłe", "REGULAR").allow("z", "A").allow("z", "B");
    p.hold("z", "A", c.heldA).hold("z", "B", c.out ? "751" : "750");
    const RebalancingOutput out = p.run();
    EXPECT_EQ(!out.trades.empty(), c.out);
  }
}

TEST(Swaps, SellOverweightBuyUnderweightOnOneAccount) {
  Plan p;
  p.target("A", "50").target("B", "50").price("A", "100").price("B", "30");
  // All 1000 PLN sits in A against a target of 500, so 500 has to move into B.
  p.account("z", "Zwykłe", "REGULAR").allow("z", "A").allow("z", "B").hold("z", "A", "10");
  const RebalancingOutput out = p.run();
  // s = 500: floor slices sell 5 A (500), buy 16 B (480); ceil slices for 480 sell 5 A too.
  EXPECT_EQ(trades(out), (std::vector<std::string>{"z SELL 5 A 500", "z BUY 16 B 480"}));
  // Reading reasons[0] also pins DRIFT as the first reason. The deviation is signed: 100 percent
  // held less 50 wanted is +50.
  EXPECT_EQ(out.trades[0].reasons[0].code, "DRIFT");
  EXPECT_EQ(out.trades[0].reasons[0].deviation, Decimal(50));
  EXPECT_TRUE(hasReason(out.trades[1], "ROUNDED"));
  EXPECT_EQ(out.summary.taxableSells, 1);
  // belka is optional, so the test must stop here if it is missing, before the next line reads
  // through it.
  ASSERT_TRUE(out.trades[0].belka);
  EXPECT_TRUE(out.trades[0].belka->unknownCost);  // no lots recorded
  // The sale brings 500 and 16 units of B cost 480.
  EXPECT_EQ(out.summary.accountCash[0].leftover.getAmount(), Decimal(20));
}

TEST(Swaps, KeepsTheCheaperSliceSet) {
  // s = 450: floor sells 4 A (400) and buys 2 B (300); selling 3 A (ceil of 300) covers it.
  Plan p;
  p.target("A", "55").target("B", "45").price("A", "100").price("B", "150");
  p.account("z", "Zwykłe", "REGULAR").allow("z", "B").hold("z", "A", "10");
  // Selling 4 A would leave 100 PLN idle after 2 B at 150. With 3 A the sale matches the purchase
  // exactly, so the smaller sale is kept.
  const RebalancingOutput out = p.run();
  EXPECT_EQ(trades(out), (std::vector<std::string>{"z SELL 3 A 300", "z BUY 2 B 300"}));
}

TEST(Swaps, ZeroTargetStillHeldIsSold) {
  Plan p;
  p.target("A", "100").target("C", "0").price("A", "10").price("C", "10");
  // C is held without being allowed for purchase. All 5 units go, and their 50 PLN buys 5 of A.
  p.account("z", "Zwykłe", "REGULAR").allow("z", "A").hold("z", "A", "50").hold("z", "C", "5");
  const RebalancingOutput out = p.run();
  EXPECT_EQ(trades(out), (std::vector<std::string>{"z SELL 5 C 50", "z BUY 5 A 50"}));
}

TEST(Netting, MergesThenNetsSamePricesOnly) {
  const auto trade = [](const char* side, const char* units, const char* amount,
                        const char* reason) {
    // The price is not a field here: it follows from amount over units, so a case sets it through
    // those two.
    return PlannedTrade{
        "z", "X", "X", side, Decimal::fromString(units), pln(amount), {{reason, "", {}, {}}},
        {},  {}};
  };
  // The two buys merge first into 10 for 100. The sell has the same price of 10, so its 4 units
  // are taken off and 6 for 60 remain.
  std::vector<PlannedTrade> netted =
      mergeAndNet({trade("BUY", "6", "60", "UNDERWEIGHT"), trade("BUY", "4", "40", "ROUNDED"),
                   trade("SELL", "4", "40", "DRIFT")});
  ASSERT_EQ(netted.size(), 1u);
  EXPECT_EQ(describe(netted[0]), "z BUY 6 X 60");
  EXPECT_EQ(netted[0].reasons.size(), 2u);

  // The prices differ here, 10 against 48 / 4 = 12, so both trades stay and the sell moves ahead
  // of the buy.
  netted =
      mergeAndNet({trade("BUY", "10", "100", "UNDERWEIGHT"), trade("SELL", "4", "48", "DRIFT")});
  EXPECT_EQ(describe(netted[0]), "z SELL 4 X 48");
  EXPECT_EQ(describe(netted[1]), "z BUY 10 X 100");

  // Equal trades in opposite directions cancel out, and no trade of zero units is left behind.
  EXPECT_TRUE(
      mergeAndNet({trade("BUY", "4", "40", "DRIFT"), trade("SELL", "4", "40", "DRIFT")}).empty());
}

TEST(Summary, TaxOfRegularSellsAddsKnownCostsOnly) {
  Plan p;
  p.target("A", "50").target("B", "50").price("A", "100").price("B", "100");
  p.account("z", "Zwykłe", "REGULAR").allow("z", "B").hold("z", "A", "10");
  // The key is account and ticker joined by a bar. The lot holds 10 units bought at 80 PLN, with
  // no later price adjustment.
  p.in.costLots["z|A"] = {{{Decimal(10), "2026-01-10", pln("80"), Decimal(1)}}, std::nullopt};
  const RebalancingOutput out = p.run();
  ASSERT_EQ(out.trades.size(), 2u);
  EXPECT_EQ(out.trades[0].belka->tax.getAmount(), Decimal(19));  // 5 × (100 − 80) × 0.19
  EXPECT_EQ(out.summary.totalBelka.getAmount(), Decimal(19));
  EXPECT_EQ(out.summary.taxableSells, 1);
  // The bands are judged after the planned trades: A starts 50 points over its target, and selling
  // 5 A for 5 B brings both to 50 percent.
  EXPECT_TRUE(out.summary.outOfBand.empty());
}

}  // namespace
}  // namespace kwintar::rebalancing

// Purchase funding through its commands: shortfalls, top-ups, external deposits, splits,
// backfilling, the funding mode and the tolerance for amounts read back from REAL columns.
#include "domain/funding.h"

#include <gtest/gtest.h>

#include "portfolio_fixture.h"

namespace kwintar {
namespace {

using domain::Decimal;
using testing::call;
using testing::kDay;
using testing::kJune15;
using testing::ok;

// Drives purchase funding through JSON commands on an account with one stock, then checks both the
// replies and the stored rows. funding.planAndApply takes a purchase and a funding choice and
// writes the purchase, together with a deposit where one is needed, linked to it by funded_tx_id.
// The other commands work on those linked rows: they detect the mode, split a deposit, backfill,
// move or delete. Replies carry amounts as decimal strings, which this helper builds, while SQL
// rows give them back as doubles.
Json amount(const std::string& value, const std::string& currency = "PLN") {
  return Json{{"amount", value}, {"currency", currency}};
}

class FundingTest : public testing::PortfolioFixture {
 protected:
  void SetUp() override {
    // The base set-up goes first, as the account and asset rows are added on top of what it
    // prepares.
    PortfolioFixture::SetUp();
    account("acc", "Konto", "REGULAR");
    asset("a1", "ABC", "STOCK");
  }

  // Numbers are passed as strings so that long decimals reach the core without being rounded to a
  // double. The cost is quantity times price plus fee, times the rate: 10, 60 and 5 at rate 1 make
  // 605.
  static Json purchase(const std::string& id, const std::string& quantity, const std::string& price,
                       const std::string& fee = "0", const std::string& currency = "PLN",
                       const std::string& fxRate = "1") {
    return Json{{"id", id},        {"assetId", "a1"},      {"accountId", "acc"},
                {"date", kJune15}, {"quantity", quantity}, {"price", price},
                {"fee", fee},      {"currency", currency}, {"fxRate", fxRate}};
  }

  // A shortfall is a status inside a successful reply, so it passes through ok as well; refused
  // purchases need call, which hands back the error record.
  Json apply(const Json& buy, const char* funding, bool topUp = false) {
    return ok(*core_, "funding.planAndApply",
              {{"purchase", buy},
               {"choice", {{"funding", funding}, {"topUp", topUp}}},
               {"now", kJune15}});
  }

  // [price, fx_rate, funded_tx_id] of every deposit, in stored order.
  Json deposits() {
    // The NULL test leaves out free deposits such as d0, and the rowid order lets the split test
    // compare its shares by position.
    return rows(
        "SELECT price, fx_rate, funded_tx_id FROM transactions WHERE type = 'DEPOSIT' "
        "AND funded_tx_id IS NOT NULL ORDER BY rowid");
  }
};

TEST_F(FundingTest, AccountCashShortfallTopUpAndExternalDeposit) {
  cash("d0", "acc", "DEPOSIT", kJune15 - kDay, "500");

  // The cost is 10 * 60 + 5 = 605 against 500 in cash, so 105 is missing.
  const Json shortfall = apply(purchase("p1", "10", "60", "5"), "ACCOUNT_CASH");
  EXPECT_EQ(
      shortfall,
      (Json{{"status", "shortfall"}, {"available", amount("500")}, {"shortfall", amount("105")}}));
  EXPECT_EQ(rows("SELECT COUNT(*) FROM transactions")[0][0], 1) << "a shortfall writes nothing";

  // The same purchase with topUp set gets a deposit for the missing 105 alone, not for the whole
  // cost, and its mode still reads as ACCOUNT_CASH.
  const Json topUp = apply(purchase("p1", "10", "60", "5"), "ACCOUNT_CASH", true);
  EXPECT_EQ(topUp["status"], "ready");
  EXPECT_EQ(topUp["deposit"]["notes"], "Dopłata do zakupu");
  EXPECT_EQ(deposits(), Json::parse(R"([[105.0, 1.0, "p1"]])"));
  EXPECT_EQ(ok(*core_, "funding.detectMode", {{"purchaseId", "p1"}}), "ACCOUNT_CASH");

  // Editing re-plans without counting the purchase or its earlier deposit.
  apply(purchase("p1", "10", "60", "5"), "EXTERNAL");
  // The new deposit of 605 replaces the earlier 105. It now equals the full cost, and the detected
  // mode changes with it.
  EXPECT_EQ(deposits(), Json::parse(R"([[605.0, 1.0, "p1"]])"));
  EXPECT_EQ(ok(*core_, "funding.detectMode", {{"purchaseId", "p1"}}), "EXTERNAL");
  // 5 * 60 = 300 fits into the 500 in cash, so no deposit is needed and the one from the previous
  // plan is removed.
  EXPECT_EQ(apply(purchase("p1", "5", "60"), "ACCOUNT_CASH")["deposit"], nullptr);
  EXPECT_EQ(deposits(), Json::array());
  // Repeated applies with one id edit the purchase in place, so one row remains.
  EXPECT_EQ(rows("SELECT COUNT(*) FROM transactions WHERE id = 'p1'")[0][0], 1);
}

TEST_F(FundingTest, AnOverdraftIsNotAddedToTheShortfall) {
  cash("w0", "acc", "WITHDRAWAL", kJune15 - kDay, "50");
  // The account stands at -50, yet the shortfall is the cost of 100 and not 150; availableCash
  // still reports the overdraft as it is.
  EXPECT_EQ(apply(purchase("p1", "1", "100"), "ACCOUNT_CASH")["shortfall"], amount("100"));
  EXPECT_EQ(ok(*core_, "funding.availableCash", {{"accountId", "acc"}, {"date", kJune15}}),
            amount("-50"));
}

TEST_F(FundingTest, LiabilityPurchasesAreNeverFunded) {
  asset("l1", "KREDYT", "LIABILITY");
  Json buy = purchase("p1", "1", "100000");
  buy["assetId"] = "l1";
  // Both modes are tried because each would act on an ordinary asset: the empty account would fall
  // short by 100000, and EXTERNAL would create a deposit of that size.
  for (const char* funding : {"ACCOUNT_CASH", "EXTERNAL"}) {
    const Json plan = apply(buy, funding);
    EXPECT_EQ(plan["status"], "ready");
    EXPECT_EQ(plan["deposit"], nullptr);
  }
}

TEST_F(FundingTest, AForeignPurchaseOnAPlnAccountIsFundedInPln) {
  apply(purchase("p1", "100", "10", "0", "USD", "4"), "EXTERNAL");
  // 100 * 10 USD at rate 4 is 4000 PLN, and the deposit is stored with rate 1 because its price is
  // already converted.
  EXPECT_EQ(deposits(), Json::parse(R"([[4000.0, 1.0, "p1"]])"));
}

TEST_F(FundingTest, MissingAccountOrAssetWritesNothing) {
  Json buy = purchase("p1", "1", "10");
  buy["accountId"] = "nope";
  Json response =
      call(*core_, "funding.planAndApply",
           {{"purchase", buy}, {"choice", {{"funding", "EXTERNAL"}}}, {"now", kJune15}});
  EXPECT_EQ(response["error"]["message"], "Nie znaleziono konta.");
  buy = purchase("p1", "1", "10");
  buy["assetId"] = "nope";
  response = call(*core_, "funding.planAndApply",
                  {{"purchase", buy}, {"choice", {{"funding", "EXTERNAL"}}}, {"now", kJune15}});
  EXPECT_EQ(response["error"]["message"], "Nie znaleziono aktywa.");
  // Counts all transactions, so neither refusal may leave a purchase behind without its deposit.
  EXPECT_EQ(rows("SELECT COUNT(*) FROM transactions")[0][0], 0);
}

TEST_F(FundingTest, ASplitSharesTheDepositByQuantityAndTheLastTakesTheRest) {
  apply(purchase("p1", "3", "33.33333333333333"), "EXTERNAL");
  // Sets the deposit to a round 100, whose third has no exact decimal form, so the shares must be
  // rounded.
  sql("UPDATE transactions SET price = 100 WHERE type = 'DEPOSIT'");
  ok(*core_, "funding.split",
     {{"purchaseId", "p1"},
      {"replacements",
       {{{"id", "r1"}, {"quantity", 1}},
        {{"id", "r2"}, {"quantity", 1}},
        {{"id", "r3"}, {"quantity", "1"}, {"assetId", "a1"}}}},
      {"now", kJune15}});
  // A share is rounded to ten decimals, 33.3333333333, and the last one is 100 minus the two
  // before it, 33.3333333334, so the shares add up to the original deposit.
  EXPECT_EQ(deposits(), Json::parse(R"([[33.3333333333, 1.0, "r1"], [33.3333333333, 1.0, "r2"],
                                        [33.3333333334, 1.0, "r3"]])"));
}

TEST_F(FundingTest, BackfillCoversPurchasesInListOrderWithTheDaysCash) {
  cash("d0", "acc", "DEPOSIT", kJune15, "400");
  tx({"p1", "a1", "acc", "BUY", kJune15 + 1000, "1", "300"});
  tx({"p2", "a1", "acc", "BUY", kJune15 + 2000, "1", "200"});
  EXPECT_EQ(ok(*core_, "funding.backfill",
               {{"accountId", "acc"}, {"purchaseIds", {"p1", "p2"}}, {"now", kJune15}}),
            (Json{{"created", 1}}));
  // p1 uses 300 of the 400, which leaves 100 for p2; its cost of 200 therefore needs a deposit of
  // 100.
  EXPECT_EQ(deposits(), Json::parse(R"([[100.0, 1.0, "p2"]])"));
  EXPECT_EQ(ok(*core_, "funding.backfill",
               {{"accountId", "acc"}, {"purchaseIds", {"p1", "p2"}}, {"now", kJune15}}),
            (Json{{"created", 0}}))
      << "a funded purchase is not funded twice";
}

TEST_F(FundingTest, DeleteAndMoveTakeTheLinkedDepositsAlong) {
  apply(purchase("p1", "1", "10"), "EXTERNAL");
  // The time is one step later than the one used at creation, so the check of updated_at shows
  // that the move wrote it.
  ok(*core_, "funding.moveDeposits",
     {{"purchaseIds", {"p1"}}, {"subPortfolioId", "sp"}, {"now", kJune15 + 1}});
  EXPECT_EQ(rows("SELECT sub_portfolio_id, updated_at FROM transactions WHERE type = 'DEPOSIT'"),
            Json::parse("[[\"sp\", " + std::to_string(kJune15 + 1) + "]]"));
  ok(*core_, "funding.deleteBuy", {{"purchaseId", "p1"}});
  EXPECT_EQ(rows("SELECT COUNT(*) FROM transactions")[0][0], 0);
}

// Costs with more digits than a double holds come back from the REAL column a little off.
TEST_F(FundingTest, AmountsReadBackFromRealColumnsCompareWithinTheTolerance) {
  // The exact product has 18 decimals and two digits before the point, 20 digits in all, while a
  // double keeps about 17. Detection must still see the deposit and the cost as equal.
  const Json buy = purchase("p1", "0.123456789", "123.456789123", "0.01");
  apply(buy, "EXTERNAL");
  EXPECT_EQ(ok(*core_, "funding.detectMode", {{"purchaseId", "p1"}}), "EXTERNAL");
  EXPECT_EQ(ok(*core_, "funding.availableCash", {{"accountId", "acc"}, {"date", kJune15}}),
            amount("0"))
      << "never a negative zero";

  // These two differ by about 2e-14 and count as equal, while 2e-7 below is a real difference; the
  // tolerance lies between them.
  EXPECT_EQ(domain::compareFundingAmounts(Decimal::fromString("15.241578750190521"),
                                          Decimal::fromString("15.2415787501905")),
            0);
  EXPECT_EQ(domain::compareFundingAmounts(Decimal::fromString("0.0000002"), Decimal()), 1);
  // A tiny negative remainder settles to a plain "0", without a minus sign.
  EXPECT_EQ(domain::settledAmount(Decimal::fromString("-3e-15")).toString(), "0");
}

}  // namespace
}  // namespace kwintar

// Retirement limit statuses: the state table, the year boundary, foreign deposits, progress.
#include "limits/limit_status.h"

#include <gtest/gtest.h>

#include "portfolio_fixture.h"

namespace kwintar::testing {
namespace {

using domain::Decimal;

// Milliseconds since the Unix epoch, in UTC. Subtracting 1 gives the last millisecond of 2024,
// which the boundary test below relies on.
constexpr std::int64_t kJan1_2025 = 1'735'689'600'000;  // 2025-01-01T00:00:00Z

// The id doubles as the name. The business flag matters for an IKZE account, whose limit kind it
// changes to IKZE_BUSINESS.
domain::AccountRow retirementAccount(const std::string& id, const std::string& type,
                                     bool business = false) {
  domain::AccountRow a;
  a.id = id;
  a.name = id;
  a.type = type;
  a.currency = "PLN";
  a.ikzeBusiness = business;
  return a;
}

// The id joins the account and the date, so two deposits on one account at the same instant share
// an id. The "exactly the limit" case makes such a pair, and both amounts still count.
domain::TransactionRow deposit(const std::string& accountId, std::int64_t date,
                               const std::string& amount, const std::string& currency = "PLN") {
  domain::TransactionRow t;
  t.id = accountId + std::to_string(date);
  t.accountId = accountId;
  t.type = "DEPOSIT";
  t.date = date;
  // A quantity of 1 makes quantity times price equal to the deposited amount.
  t.quantity = Decimal(1);
  t.price = Decimal::fromString(amount);
  t.currency = currency;
  return t;
}

TEST(RetirementLimitStatus, StatesFollowTheTable) {
  struct Case {
    const char* name;
    std::vector<domain::RetirementLimit> limits;
    std::vector<std::string> deposits;
    const char* state;
    // An empty string stands for an unset optional, which differs from "0", a limit that is fully
    // used.
    const char* remaining;  // "" for none
    const char* overBy;     // "" for none
    // A percentage with at most one decimal that stops at 100: 333.33 of 1000 is 33.333, shown as
    // 33.3.
    const char* progress;   // "" for none
  };
  // A sum equal to the limit is still ok: 20000 + 6019 = 26019 leaves 0. One grosz more turns the
  // state to exceeded, and the excess goes to overBy while remaining stays at 0 instead of going
  // negative. A row from 2024 still gives a remaining amount, 1000 - 10 = 990, but no progress. A
  // row for IKZE does nothing for an IKE account.
  const std::vector<Case> cases = {
      {"exactly the limit",
       {{"IKE", Decimal(26019), 2025}},
       {"20000", "6019"},
       "ok",
       "0",
       "",
       "100"},
      {"one grosz more",
       {{"IKE", Decimal(26019), 2025}},
       {"26019.01"},
       "exceeded",
       "0",
       "0.01",
       "100"},
      {"part used", {{"IKE", Decimal(1000), 2025}}, {"333.33"}, "ok", "666.67", "", "33.3"},
      {"last year's row", {{"IKE", Decimal(1000), 2024}}, {"10"}, "stale", "990", "", ""},
      {"no row", {}, {"10"}, "missing", "", "", ""},
      {"another kind only", {{"IKZE", Decimal(1000), 2025}}, {}, "missing", "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<domain::TransactionRow> rows;
    for (const std::string& amount : c.deposits) rows.push_back(deposit("ike", kJan1_2025, amount));
    const auto statuses = limits::computeRetirementLimitStatuses({retirementAccount("ike", "IKE")},
                                                                 rows, c.limits, "2025-06-15");
    // Stops this test if the count is wrong, since statuses[0] is read next.
    ASSERT_EQ(statuses.size(), 1u);
    const limits::RetirementLimitStatus& s = statuses[0];
    EXPECT_EQ(s.state, c.state);
    // The year comes from the passed date, 2025-06-15, so it is 2025 even where the limit row is
    // for 2024 or there is no row.
    EXPECT_EQ(s.year, 2025);
    EXPECT_EQ(s.remaining ? s.remaining->getAmount().toString() : "", c.remaining);
    EXPECT_EQ(s.overBy ? s.overBy->getAmount().toString() : "", c.overBy);
    const auto progress = limits::limitProgress(s);
    EXPECT_EQ(progress ? progress->toString() : "", c.progress);
  }
}

// Of the deposits on "ike" only the 100 counts. The year is cut at UTC midnight, the USD deposit
// is not converted, and the withdrawal of 40 does not lower the sum: the result is 100, not 60.
TEST(RetirementLimitStatus, CountsThisYearsPlnDepositsByUtcDate) {
  const std::vector<domain::TransactionRow> rows = {
      deposit("ike", kJan1_2025, "100"),               // 1 January at UTC midnight: this year
      deposit("ike", kJan1_2025 - 1, "1000"),          // a millisecond earlier: last year
      deposit("ike", kJan1_2025 + kDay, "50", "USD"),  // not counted, but reported
      [] {
        // Starts from a deposit and changes the type alone, so the type is what keeps this row out
        // of the sum.
        domain::TransactionRow w = deposit("ike", kJan1_2025, "40");
        w.type = "WITHDRAWAL";
        return w;
      }(),
      deposit("other", kJan1_2025, "7"),
  };
  const auto statuses = limits::computeRetirementLimitStatuses(
      {retirementAccount("broker", "BROKERAGE"), retirementAccount("ike", "IKE"),
       retirementAccount("ikze", "IKZE"), retirementAccount("firm", "IKZE", true)},
      rows, {{"IKE", Decimal(26019), 2025}}, "2025-12-31");
  // Four accounts go in and three statuses come out, in the order of the accounts: the brokerage
  // account has no retirement limit and is left out.
  ASSERT_EQ(statuses.size(), 3u);
  EXPECT_EQ(statuses[0].accountId, "ike");
  EXPECT_EQ(statuses[0].contributed.getAmount().toString(), "100");
  EXPECT_EQ(statuses[0].ignoredForeignDeposits, 1);
  EXPECT_EQ(statuses[1].kind, "IKZE");
  // Both accounts have the type IKZE; the business flag alone separates their kinds.
  EXPECT_EQ(statuses[2].kind, "IKZE_BUSINESS");
  // The deposit of 7 belongs to an account that is not in the list, so it must not end up in the
  // sum of another one.
  EXPECT_EQ(statuses[2].contributed.getAmount().toString(), "0");
}

// Adds nothing to the fixture; it gives the command test a suite name of its own.
class LimitStatusCommand : public PortfolioFixture {};

TEST_F(LimitStatusCommand, ReadsAccountsDepositsAndUsableRows) {
  account("ike", "Moje IKE", "IKE");
  account("ikze", "Moje IKZE", "IKZE");
  cash("d1", "ike", "DEPOSIT", kJune15, "1000");
  cash("d2", "ikze", "DEPOSIT", kJune15, "10");
  sql("INSERT INTO retirement_limits (kind, amount, year, updated_at) VALUES "
      "('IKE', '26019', 2025, 0), ('IKZE', 'dużo', 2025, 0)");
  const Json result = ok(*core_, "limits.statuses", {{"today", "2025-06-15"}});
  ASSERT_EQ(result["statuses"].size(), 2u);
  const Json& ike = result["statuses"][0];
  EXPECT_EQ(ike["state"], "ok");
  EXPECT_EQ(ike["contributed"], (Json{{"amount", "1000"}, {"currency", "PLN"}}));
  // The limit minus the deposits: 26019 - 1000 = 25019. Progress is 1000 / 26019 = 3.84 percent,
  // shown as 3.8.
  EXPECT_EQ(ike["remaining"]["amount"], "25019");
  EXPECT_EQ(ike["progress"], "3.8");
  EXPECT_EQ(ike["limitYear"], 2025);
  // The unreadable IKZE amount is skipped, so that account has no limit.
  EXPECT_EQ(result["statuses"][1]["state"], "missing");
  EXPECT_TRUE(result["statuses"][1]["limit"].is_null());
  // The answer lists just the limit rows that could be read, here the one for IKE.
  EXPECT_EQ(result["limits"].size(), 1u);

  // The text has the shape of a date, but month 13 does not exist, so the command answers with an
  // error instead of statuses.
  const Json bad = call(*core_, "limits.statuses", {{"today", "2025-13-01"}});
  EXPECT_EQ(bad["error"]["message"], "Argument \"today\" must be a date");
}

}  // namespace
}  // namespace kwintar::testing

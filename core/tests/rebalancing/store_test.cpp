// The strategy store through the commands, the number schemas, and one whole session.
#include <gtest/gtest.h>

#include "portfolio_fixture.h"
#include "rebalancing/schemas.h"

namespace kwintar::rebalancing {
namespace {

using testing::PortfolioFixture;

// One table drives four schemas. A row with a value expects that normalised text back, and a row
// with nullptr expects a refusal with the exact message. Precision and range are separate
// refusals: "100,01" has two decimals and fails only on the limit, while "12,345" is under the
// limit and fails on its decimals.
TEST(Schemas, NumbersAsTyped) {
  struct Case {
    const char* field;
    const char* text;
    const char* value;  // nullptr: refused
    // Compared on refused rows only, so the empty text in accepted rows is a filler.
    const char* error;
  };
  // Accepted text comes back trimmed, with a dot and without padding zeros: " 012.50 " gives
  // "12.5". Leading zeros don't hide the size, so "0001000" counts as 1000 and is over the limit.
  // The no-break space literal is split in two because a hex escape takes in every hex digit after
  // it, and the zeros of "000" would be read as part of \xA0. An empty amount means "0", but an
  // empty threshold is refused.
  const Case cases[] = {
      {"pct", "12,5", "12.5", ""},
      {"pct", " 012.50 ", "12.5", ""},
      {"pct", "100,00", "100", ""},
      {"pct", "100,01", nullptr, "Cel nie może przekraczać 100%"},
      {"pct", "12,345", nullptr, "Maksymalnie 2 miejsca po przecinku"},
      {"pct", "-5", nullptr, "Podaj liczbę od 0 do 100, np. 12,5"},
      {"pct", "abc", nullptr, "Podaj liczbę od 0 do 100, np. 12,5"},
      {"pct", "0001000", nullptr, "Cel nie może przekraczać 100%"},
      {"amount", "5 000,50", "5000.5", ""},
      {"amount",
       "5\xC2\xA0"
       "000",
       "5000", ""},
      {"amount", "", "0", ""},
      {"amount", "abc", nullptr, "Podaj liczbę, np. 5000 lub 5000,50"},
      {"threshold", "2,555", nullptr, "Maksymalnie 2 miejsca po przecinku"},
      {"threshold", "", nullptr, "Podaj liczbę, np. 5 lub 2,5"},
      {"price", "0", nullptr, "Wartość musi być większa od zera"},
      {"price", "1,123456", "1.123456", ""},
      {"price", "1,1234567", nullptr, "Maksymalnie 6 miejsc po przecinku"},
  };
  for (const Case& c : cases) {
    // The rows share the same assertions, so the trace is what tells which row failed.
    SCOPED_TRACE(std::string(c.field) + " " + c.text);
    const std::string field = c.field;
    // A field name other than the first three falls through to the price schema, so a misspelt
    // name in the table would be tested as a price.
    const FieldResult r = field == "pct"         ? targetPctSchema(c.text)
                          : field == "amount"    ? amountSchema(c.text)
                          : field == "threshold" ? thresholdSchema(c.text)
                                                 : priceOverrideSchema(c.text);
    if (c.value != nullptr) {
      EXPECT_EQ(r.value, std::optional<std::string>(c.value));
    } else {
      EXPECT_FALSE(r.ok());
      EXPECT_EQ(r.error, c.error);
    }
  }
}

class RebalancingStore : public PortfolioFixture {
 protected:
  // Reads the settings again through the command on each call, so a check made after a write sees
  // what was stored.
  Json settings() { return testing::ok(*core_, "rebalancing.settings"); }
  // Returns the whole response, which the refusal checks need to reach its "error" part;
  // testing::ok gives the result itself.
  Json run(const char* name, Json args) { return testing::call(*core_, name, args); }
  // Gives the tickers in the sequence the settings list them, so the move tests check the visible
  // order and not the displayOrder numbers.
  std::vector<std::string> order() {
    std::vector<std::string> out;
    // The object is kept in a local because s["targets"] is a reference into it. Looping over
    // settings()["targets"] directly would leave that reference dangling before C++23.
    const Json s = settings();
    for (const Json& t : s["targets"]) out.push_back(t["ticker"]);
    return out;
  }
};

// Covers the life of the first target: no strategy yet, creation by the first add, then percent
// changes that are refused or stored.
TEST_F(RebalancingStore, FirstTargetCreatesTheStrategy) {
  EXPECT_TRUE(settings()["strategy"].is_null());
  const Json refused = run("rebalancing.setTargetPct", {{"ticker", "A"}, {"pct", "5"}, {"now", 1}});
  EXPECT_EQ(refused["error"]["message"], "Brak strategii — dodaj najpierw instrument");

  // The ticker is trimmed before it is stored, so the second add names the same target. It must
  // neither add a row nor replace the first one, which is why one target is expected below and
  // createdAt is still 10 and not 11.
  testing::ok(*core_, "rebalancing.addTarget", {{"ticker", " VWCE "}, {"now", 10}});
  testing::ok(*core_, "rebalancing.addTarget", {{"ticker", "VWCE"}, {"now", 11}});
  const Json s = settings();
  EXPECT_EQ(s["strategy"]["name"], "Moja strategia");
  ASSERT_EQ(s["targets"].size(), 1u);
  EXPECT_EQ(s["targets"][0]["ticker"], "VWCE");
  EXPECT_EQ(s["targets"][0]["targetPct"], "0");
  EXPECT_EQ(s["targets"][0]["displayOrder"], 0);
  EXPECT_EQ(s["targets"][0]["createdAt"], 10);

  // A refused percent comes back as a ValidationError with the schema's own message. The accepted
  // "12,5" is stored in the normalised form "12.5", both in the answer and in the settings read
  // afterwards.
  const Json bad =
      run("rebalancing.setTargetPct", {{"ticker", "VWCE"}, {"pct", "12,345"}, {"now", 12}});
  EXPECT_EQ(bad["error"]["name"], "ValidationError");
  EXPECT_EQ(bad["error"]["message"], "Maksymalnie 2 miejsca po przecinku");
  const Json set = testing::ok(*core_, "rebalancing.setTargetPct",
                               {{"ticker", "VWCE"}, {"pct", "12,5"}, {"now", 12}});
  EXPECT_EQ(set["targetPct"], "12.5");
  EXPECT_EQ(settings()["targets"][0]["targetPct"], "12.5");
  // A ticker of spaces is empty once trimmed, so it gets the refusal for an empty one.
  EXPECT_EQ(run("rebalancing.addTarget", {{"ticker", "  "}, {"now", 1}})["error"]["message"],
            "Ticker nie może być pusty");
}

TEST_F(RebalancingStore, MovesAndRemovals) {
  for (const char* t : {"A", "B", "C"})
    testing::ok(*core_, "rebalancing.addTarget", {{"ticker", t}, {"now", 1}});
  // Moving the first target up or the last one down has no neighbour to swap with, and the order
  // stays as it was.
  testing::ok(*core_, "rebalancing.moveTarget", {{"ticker", "A"}, {"direction", "up"}, {"now", 2}});
  testing::ok(*core_, "rebalancing.moveTarget",
              {{"ticker", "C"}, {"direction", "down"}, {"now", 2}});
  EXPECT_EQ(order(), (std::vector<std::string>{"A", "B", "C"}));
  // A move swaps with the direct neighbour only: C changes places with B and A keeps the front.
  testing::ok(*core_, "rebalancing.moveTarget", {{"ticker", "C"}, {"direction", "up"}, {"now", 3}});
  EXPECT_EQ(order(), (std::vector<std::string>{"A", "C", "B"}));
  testing::ok(*core_, "rebalancing.removeTarget", {{"ticker", "A"}});
  EXPECT_EQ(order(), (std::vector<std::string>{"C", "B"}));
  // A stored percent the schema refuses reads as 0.
  sql("UPDATE rebalancing_targets SET target_pct = 'x' WHERE ticker = 'C'");
  // Index 0 is C here, since A was removed and C had moved ahead of B.
  EXPECT_EQ(settings()["targets"][0]["targetPct"], "0");
}

TEST_F(RebalancingStore, AvailabilityCopiesOnlyTheStrategyTickers) {
  // Flattens each availability row to "account|ticker" in the order the settings return them, so
  // one comparison covers content and order.
  const auto avail = [&] {
    std::vector<std::string> out;
    const Json s = settings();
    for (const Json& r : s["availability"]) {
      out.push_back(r["accountId"].get<std::string>() + "|" + r["ticker"].get<std::string>());
    }
    return out;
  };
  // Without targets a copy does nothing.
  testing::ok(*core_, "rebalancing.setAvailable",
              {{"accountId", "b"}, {"ticker", "A"}, {"on", true}});
  // Account a has no rows, so a copy that took A for a strategy ticker would clear b's row. That
  // b|A survives shows the copy did nothing.
  testing::ok(*core_, "rebalancing.copyAvailability",
              {{"fromAccountId", "a"}, {"toAccountId", "b"}});
  EXPECT_EQ(avail(), (std::vector<std::string>{"b|A"}));

  // From here A and B belong to the strategy while OLD, set below, does not; the copies treat the
  // two groups differently.
  for (const char* t : {"A", "B"})
    testing::ok(*core_, "rebalancing.addTarget", {{"ticker", t}, {"now", 1}});
  testing::ok(*core_, "rebalancing.setAvailable",
              {{"accountId", "a"}, {"ticker", "B"}, {"on", true}});
  // Switching on what is already on must leave a single a|B row.
  testing::ok(*core_, "rebalancing.setAvailable",
              {{"accountId", "a"}, {"ticker", "B"}, {"on", true}});
  testing::ok(*core_, "rebalancing.setAvailable",
              {{"accountId", "b"}, {"ticker", "OLD"}, {"on", true}});
  // Copying an account onto itself must keep its rows. Clearing the target's rows first and then
  // reading the source would lose a|B.
  testing::ok(*core_, "rebalancing.copyAvailability",
              {{"fromAccountId", "a"}, {"toAccountId", "a"}});
  testing::ok(*core_, "rebalancing.copyAvailability",
              {{"fromAccountId", "a"}, {"toAccountId", "b"}});
  // The copy makes b match a for strategy tickers: b|A goes because a lacks A, and b|B is added.
  // b|OLD stays, as OLD is no target.
  EXPECT_EQ(avail(), (std::vector<std::string>{"a|B", "b|B", "b|OLD"}));
  // From an account with no rows the target's strategy rows are cleared.
  testing::ok(*core_, "rebalancing.copyAvailability",
              {{"fromAccountId", "c"}, {"toAccountId", "b"}});
  EXPECT_EQ(avail(), (std::vector<std::string>{"a|B", "b|OLD"}));
  testing::ok(*core_, "rebalancing.setAvailable",
              {{"accountId", "a"}, {"ticker", "B"}, {"on", false}});
  EXPECT_EQ(avail(), (std::vector<std::string>{"b|OLD"}));
}

TEST_F(RebalancingStore, SessionPlansFromTheDatabase) {
  account("r", "Maklerskie", "REGULAR");
  asset("a1", "AAA", "STOCK", R"({"isManual":true,"currency":"PLN"})");
  asset("a2", "BBB", "STOCK", R"({"isManual":true,"currency":"PLN"})");
  // Ten AAA bought at 80 and priced at 100 below are worth 1000 PLN, with a gain of 20 on each
  // unit.
  tx({"t1", "a1", "r", "BUY", testing::kJune15, "10", "80"});
  sql("INSERT INTO price_history (ticker, date, close, currency, source) VALUES "
      "('AAA', '2025-06-15', 100, 'PLN', 'manual')");
  // BBB is not held: its price comes from the cache, fetched two days before.
  sql("INSERT INTO market_cache (ticker, price, currency, timestamp, as_of_date, source) VALUES "
      "('BBB', 5000, 'GBp', " +
      std::to_string(testing::kJune15 + 3 * testing::kDay) + ", '2025-06-18', 'x')");
  sql("INSERT INTO market_cache (ticker, price, currency, timestamp, as_of_date, source) VALUES "
      "('GBPPLN=X', 1, 'PLN', 0, '2025-06-18', 'x')");
  // Each ticker needs a target, a percent and availability on account r; the percents add up to
  // 100.
  for (const char* t : {"AAA", "BBB"}) {
    testing::ok(*core_, "rebalancing.addTarget", {{"ticker", t}, {"now", 1}});
    testing::ok(*core_, "rebalancing.setTargetPct", {{"ticker", t}, {"pct", "50"}, {"now", 1}});
    testing::ok(*core_, "rebalancing.setAvailable",
                {{"accountId", "r"}, {"ticker", t}, {"on", true}});
  }
  const Json args{{"today", "2025-06-20"},
                  {"now", testing::kJune15 + 5 * testing::kDay},
                  {"form", {{"doplata", "100"}}},
                  {"bondData", nullptr}};
  const Json session = testing::ok(*core_, "rebalancing.session", args);
  // Stops here when the plan is not ok, with the session printed, because the lines below index
  // into its trades.
  ASSERT_EQ(session["plan"]["status"], "ok") << session.dump();
  const Json& trades = session["plan"]["trades"];
  ASSERT_EQ(trades.size(), 2u) << trades.dump();
  EXPECT_EQ(trades[0]["side"], "SELL");
  EXPECT_EQ(trades[0]["ticker"], "AAA");
  // The 100 PLN of new money stays below the 500 PLN minimum; the correction sells 5 AAA.
  EXPECT_EQ(session["plan"]["summary"]["suppressed"]["bySource"]["DOPLATA"], 1);
  EXPECT_EQ(trades[0]["units"], "5");
  EXPECT_EQ(trades[0]["belka"]["tax"]["amount"], "19");  // 5 × (100 − 80) × 0.19
  // BBB is quoted in pence: 5000 GBp is 50 GBP, or 50 PLN at the rate of 1. Ten units cost 500
  // PLN, the same as the five AAA sold at 100.
  EXPECT_EQ(trades[1]["units"], "10");
  EXPECT_EQ(session["weights"]["targets"]["AAA"], nullptr);  // manual prices carry no weight
  EXPECT_TRUE(session["fingerprint"].is_string());
  EXPECT_EQ(session["outdated"], Json::array({"BBB"}));
  // This is the timestamp of BBB's cached price, not the 0 stored with the exchange rate.
  EXPECT_EQ(session["pricesAsOf"], testing::kJune15 + 3 * testing::kDay);

  Json blocked = args;
  // Only the form changes; the dates stay. The blank override for BBB counts as not given, so
  // there are two blockers and not three: the unreadable amount first, then the zero price for
  // AAA.
  blocked["form"] = {{"doplata", "abc"}, {"priceOverrides", {{"AAA", "0"}, {"BBB", " "}}}};
  const Json preview = testing::ok(*core_, "rebalancing.session", blocked)["preview"];
  ASSERT_EQ(preview["blockers"].size(), 2u);
  EXPECT_EQ(preview["blockers"][0]["code"], "INVALID_DOPLATA");
  EXPECT_EQ(preview["blockers"][1]["code"], "INVALID_OVERRIDE");
  EXPECT_EQ(preview["blockers"][1]["key"], "AAA");
}

}  // namespace
}  // namespace kwintar::rebalancing

// Start guide: the decision order, and the facts read from a database.
#include "guide/start_guide.h"

#include <gtest/gtest.h>

#include "portfolio_fixture.h"

namespace kwintar::testing {
namespace {

std::string itemIds(const guide::GuideCard& card) {
  std::string out;
  for (const guide::GuideItem& item : card.items) out += (out.empty() ? "" : ",") + item.id;
  return out;
}

TEST(DecideGuide, FollowsTheFixedOrder) {
  struct Case {
    const char* name;
    guide::GuideFacts facts;
    const char* card;
    const char* items;
  };
  // The base with nothing missing; hidden and onlyDates copy it and change one field, so their
  // result can be traced to that field.
  guide::GuideFacts complete;
  complete.hasData = true;
  complete.accountCount = 2;
  complete.hasDatedPurchases = true;
  complete.hasBenchmarkHistory = true;
  guide::GuideFacts hidden = complete;
  hidden.hidden = true;
  // Default facts mean no data, which gives the start card without any items.
  guide::GuideFacts empty;
  guide::GuideFacts everything;
  everything.hasData = true;
  // One account still asks for the accounts step; the two in the complete facts do not.
  everything.accountCount = 1;
  everything.assetsWithoutPrice = 3;
  guide::GuideFacts onlyDates = complete;
  onlyDates.hasDatedPurchases = false;
  const std::vector<Case> cases = {
      {"hidden", hidden, "", ""},
      {"no data", empty, "start", ""},
      {"all missing", everything, "next", "unpriced,accounts,purchaseDates,benchmarkHistory"},
      {"only dates", onlyDates, "next", "purchaseDates"},
      {"nothing missing", complete, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const guide::GuideCard card = guide::decideGuide(c.facts);
    EXPECT_EQ(card.card, c.card);
    EXPECT_EQ(itemIds(card), c.items);
  }
  // The unpriced item carries the number of assets, taken from assetsWithoutPrice.
  EXPECT_EQ(guide::decideGuide(everything).items[0].count, 3);
}

// Runs guide.decide against a fixed local day. kJune15 is noon UTC, 14:00 in Warsaw, so fourteen
// hours earlier is midnight there.
class GuideCommand : public PortfolioFixture {
 protected:
  // 2025-06-15 00:00 in Warsaw (summer time, UTC+2).
  static constexpr std::int64_t kWarsawMidnight = kJune15 - 14 * 3'600'000;
  Json decide() { return ok(*core_, "guide.decide", {{"localMidnight", kWarsawMidnight}}); }
};

TEST_F(GuideCommand, StartCardUntilTheFirstTransaction) {
  Json result = decide();
  // In the start card items is an object with two flags, while the next card has an array of
  // steps.
  EXPECT_EQ(
      result["decision"],
      (Json{{"card", "start"}, {"items", {{"sourceDone", false}, {"sourceSkipped", false}}}}));
  // Skipping is stored as a setting holding a time, and its presence turns the flag on; sourceDone
  // follows from a row in price_sources instead.
  ok(*core_, "guide.writeSetting", {{"key", "guide_source_skipped_at"}, {"value", kJune15}});
  EXPECT_EQ(decide()["decision"]["items"]["sourceSkipped"], true);
  sql("INSERT INTO price_sources (id, name, kind, url_template, mapping, position, asset_types, "
      "created_at, updated_at) VALUES ('src', 'Arkusz', 'sheet', 'x', '{}', 0, '[]', 0, 0)");
  EXPECT_EQ(decide()["decision"]["items"]["sourceDone"], true);

  // The command does not write just any setting: this key is refused, and the query below makes
  // sure that no row was stored.
  const Json refused =
      call(*core_, "guide.writeSetting", {{"key", "benchmark_ticker"}, {"value", kJune15}});
  EXPECT_FALSE(refused["ok"].get<bool>());
  EXPECT_TRUE(rows("SELECT 1 FROM app_settings WHERE key = 'benchmark_ticker'").empty());
}

TEST_F(GuideCommand, PurchaseDatedTodayKeepsTheDatesStepYesterdayRemovesIt) {
  account("a1", "Konto", "BROKERAGE");
  asset("s1", "VWCE.DE", "ETF");
  // The Quick Add stores a day as UTC midnight of the local date.
  const std::int64_t todayUtcMidnight = kJune15 - 12 * 3'600'000;
  // This date is 02:00 in Warsaw, two hours after the local midnight passed to decide, so it
  // counts as today and proves no real purchase date.
  tx({"b1", "s1", "a1", "BUY", todayUtcMidnight, "1", "100"});
  Json items = decide()["decision"]["items"];
  EXPECT_EQ(items[0], (Json{{"id", "unpriced"}, {"count", 1}}));
  EXPECT_EQ(items[1]["id"], "accounts");
  EXPECT_EQ(items[2]["id"], "purchaseDates");
  EXPECT_EQ(items[3]["id"], "benchmarkHistory");

  // One day back is 22 hours before local midnight, so the purchaseDates step goes; the second
  // account below removes the accounts step too.
  tx({"b2", "s1", "a1", "BUY", todayUtcMidnight - kDay, "1", "100"});
  account("a2", "Drugie", "IKE");
  sql("INSERT INTO price_history (ticker, date, close, currency, source) VALUES "
      "('VWCE.DE', '2025-06-13', 100, 'EUR', 'import')");
  items = decide()["decision"]["items"];
  // No source prices the ETF, so stored history does not make it priced.
  EXPECT_EQ(items[0], (Json{{"id", "unpriced"}, {"count", 1}}));
  EXPECT_EQ(items.size(), 2u);
  EXPECT_EQ(items[1]["id"], "benchmarkHistory");

  // Hiding wins over the steps that are still missing: there is no card, but the facts are still
  // reported.
  ok(*core_, "guide.writeSetting", {{"key", "guide_hidden_at"}, {"value", kJune15}});
  EXPECT_TRUE(decide()["decision"]["card"].is_null());
  EXPECT_TRUE(decide()["facts"]["hidden"].get<bool>());
}

TEST_F(GuideCommand, UnpricedCountsHeldPriceableAssetsWithoutARoute) {
  account("a1", "Konto", "BROKERAGE");
  asset("etf", "ETF1", "ETF");                            // no source: unpriced
  asset("sold", "SOLD", "STOCK");                         // not held
  asset("man", "MAN", "STOCK", R"({"isManual": true})");  // manual route
  asset("bond", "EDO0135", "BOND");                       // treasury bond route
  asset("cash", "GOT", "CASH");                           // not priceable
  asset("own", "OWN", "STOCK");                           // source, history: priced
  asset("own2", "OWN2", "STOCK");                         // source, nothing stored
  asset("adj", "ADJ", "ETF");                             // held through a correction only
  // A quantity of 4 with no purchase behind it still counts as held, so adj is left out of the
  // buying loop below.
  tx({"p-adj", "adj", "a1", "PRICE_ADJUSTMENT", kJune15 - 3 * kDay, "4", "0"});
  for (const char* id : {"etf", "sold", "man", "bond", "cash", "own", "own2"}) {
    tx({std::string("b-") + id, id, "a1", "BUY", kJune15 - 10 * kDay, "2", "10"});
  }
  // Sells the 2 bought earlier, which brings the holding to zero and takes the asset out of the
  // count.
  tx({"s-sold", "sold", "a1", "SELL", kJune15 - 5 * kDay, "2", "10"});
  // The source serves STOCK only, so neither ETF gets a route from it.
  sql("INSERT INTO price_sources (id, name, kind, url_template, mapping, position, asset_types, "
      "created_at, updated_at) VALUES ('src', 'Arkusz', 'sheet', 'x', '{}', 0, '[\"STOCK\"]', 0, "
      "0)");
  // Only OWN gets a stored price. Its timestamp of 0 does not matter here: having a price is
  // enough, while OWN2 has the source but no price and is counted.
  sql("INSERT INTO market_cache (ticker, price, currency, timestamp) VALUES "
      "('OWN', 1, 'PLN', 0)");
  const Json facts = decide()["facts"];
  EXPECT_EQ(facts["assetsWithoutPrice"], 3);  // ETF1, OWN2 and ADJ
  EXPECT_TRUE(facts["hasPriceSource"].get<bool>());
}

}  // namespace
}  // namespace kwintar::testing

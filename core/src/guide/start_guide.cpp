// Start guide facts and decision.
#include "guide/start_guide.h"

#include <algorithm>
#include <optional>
#include <set>

#include "db/accounts.h"
#include "db/app_settings.h"
#include "db/guide_rows.h"
#include "db/portfolio_rows.h"
#include "db/price_sources.h"
#include "db/schema.h"
#include "market/bond_ticker.h"
#include "market/price_status_report.h"
#include "settings/settings.h"

namespace kwintar::guide {

namespace {

// Turns the state of the database into the start guide's card in two steps. readGuideFacts does
// the reading and fills a GuideFacts; decideGuide then works from those facts alone and needs no
// database. The helpers serve one fact, the count of held assets without a price, which combines
// the holdings, the asset list, the price sources and the stored prices.
bool isPriceable(std::string_view type) {
  return std::find(db::kPriceableAssetTypes.begin(), db::kPriceableAssetTypes.end(), type) !=
         db::kPriceableAssetTypes.end();
}

// Whether some source prices the type (the first match is the route; any match is "own").
bool someSourcePrices(const std::vector<Json>& sources, std::string_view type) {
  for (const Json& source : sources) {
    // A source without an "assetTypes" array covers no type, so it is passed over.
    const auto types = source.find("assetTypes");
    if (types == source.end() || !types->is_array()) continue;
    for (const Json& t : *types) {
      if (t.is_string() && t.get_ref<const std::string&>() == type) return true;
    }
  }
  return false;
}

// Held, priceable assets whose route is "none" without sources (not manual, not a treasury
// bond), kept when no real source prices them either or when no price is stored for them.
std::int64_t countAssetsWithoutPrice(db::Database& db, const std::vector<Json>& sources) {
  const std::vector<std::string> heldIds = market::heldAssetIds(db);
  const std::set<std::string, std::less<>> held(heldIds.begin(), heldIds.end());
  std::int64_t count = 0;
  for (const domain::NetWorthAsset& asset : db::readNetWorthAssets(db)) {
    if (!held.contains(asset.valuation.id)) continue;
    if (!isPriceable(asset.valuation.type) || asset.isManual ||
        market::isTreasuryBondTicker(asset.valuation.ticker)) {
      continue;
    }
    // Either half is enough. An asset whose type no source covers counts even when an old price is
    // stored; one whose type is covered counts until its first price is stored.
    if (!someSourcePrices(sources, asset.valuation.type) ||
        !db::hasStoredPrice(db, asset.valuation.ticker)) {
      ++count;
    }
  }
  return count;
}

}  // namespace

GuideFacts readGuideFacts(db::Database& db, std::int64_t localMidnight) {
  GuideFacts facts;
  // Only the presence of the key matters, not its value. The other facts keep their defaults, so
  // hasData is false here even when there are transactions.
  if (db::readAppSetting(db, kGuideHiddenKey)) {
    facts.hidden = true;
    return facts;
  }
  const std::vector<Json> sources = db::listPriceSources(db);
  facts.hasData = db::countTransactions(db) > 0;
  facts.hasPriceSource = !sources.empty();
  facts.sourceSkipped = db::readAppSetting(db, kGuideSourceSkippedKey).has_value();
  facts.accountCount = db::countAccounts(db);
  facts.hasDatedPurchases = db::countBuysBefore(db, localMidnight) > 0;
  facts.assetsWithoutPrice = countAssetsWithoutPrice(db, sources);
  facts.hasBenchmarkHistory = db::countPriceHistoryRows(db, settings::getGlobalBenchmark(db)) > 0;
  return facts;
}

GuideCard decideGuide(const GuideFacts& facts) {
  GuideCard card;
  // Tested first: the facts of a hidden guide would otherwise look like an empty database and give
  // the "start" card.
  if (facts.hidden) return card;
  if (!facts.hasData) {
    card.card = "start";
    card.sourceDone = facts.hasPriceSource;
    card.sourceSkipped = facts.sourceSkipped;
    return card;
  }
  if (facts.assetsWithoutPrice > 0) card.items.push_back({"unpriced", facts.assetsWithoutPrice});
  // With no account or one the step is listed; the second account removes it.
  if (facts.accountCount < 2) card.items.push_back({"accounts", 0});
  if (!facts.hasDatedPurchases) card.items.push_back({"purchaseDates", 0});
  if (!facts.hasBenchmarkHistory) card.items.push_back({"benchmarkHistory", 0});
  if (!card.items.empty()) card.card = "next";
  return card;
}

bool isGuideSettingKey(std::string_view key) {
  return key == kGuideHiddenKey || key == kGuideSourceSkippedKey;
}

}  // namespace kwintar::guide

// The start guide: the facts read from the database and the card they call for.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "db/database.h"
#include "domain/accounts.h"

namespace kwintar::guide {

inline constexpr std::string_view kGuideHiddenKey = "guide_hidden_at";
inline constexpr std::string_view kGuideSourceSkippedKey = "guide_source_skipped_at";

struct GuideFacts {
  bool hidden = false;
  bool hasData = false;         // at least one transaction
  bool hasPriceSource = false;  // at least one price source
  bool sourceSkipped = false;
  std::int64_t accountCount = 0;
  bool hasDatedPurchases = false;  // a BUY dated before the start of today (local)
  std::int64_t assetsWithoutPrice = 0;
  bool hasBenchmarkHistory = false;
};

struct GuideItem {
  std::string id;          // "unpriced", "accounts", "purchaseDates" or "benchmarkHistory"
  std::int64_t count = 0;  // "unpriced" only
};

struct GuideCard {
  std::string card;  // "", "start" or "next"
  bool sourceDone = false;
  bool sourceSkipped = false;
  std::vector<GuideItem> items;
};

// Reads the facts. `localMidnight` is the instant (epoch ms) of the start of today in the
// page's time zone. With the hidden key set nothing else is read.
GuideFacts readGuideFacts(db::Database& db, std::int64_t localMidnight);

// The card for the facts: none when hidden, "start" before the first transaction, else "next"
// with the missing steps in their fixed order, or none when nothing is missing.
GuideCard decideGuide(const GuideFacts& facts);

// Whether the key is one of the two guide keys.
bool isGuideSettingKey(std::string_view key);

}  // namespace kwintar::guide

// Commands of the start guide: its decision and its two settings.
#include <string>

#include "db/app_settings.h"
#include "db/table_io.h"
#include "guide/start_guide.h"
#include "seam/command_table.h"

namespace kwintar::seam {

void registerGuideCommands(CommandTable& table) {
  // {localMidnight} -> {facts, card}: localMidnight is the instant that starts today in the
  // page's time zone (epoch ms).
  table.add("guide.decide", Access::Read, [](CommandContext& ctx, const Json& args) -> Json {
    const std::int64_t localMidnight = epochMsArg(args, "localMidnight");
    const guide::GuideFacts facts = guide::readGuideFacts(ctx.database(), localMidnight);
    const guide::GuideCard card = guide::decideGuide(facts);
    Json items = Json::array();
    for (const guide::GuideItem& item : card.items) {
      Json entry{{"id", item.id}};
      if (item.id == "unpriced") entry["count"] = item.count;
      items.push_back(std::move(entry));
    }
    Json cardJson = nullptr;
    if (card.card == "start") {
      cardJson =
          Json{{"card", "start"},
               {"items", {{"sourceDone", card.sourceDone}, {"sourceSkipped", card.sourceSkipped}}}};
    } else if (card.card == "next") {
      cardJson = Json{{"card", "next"}, {"items", std::move(items)}};
    } else {
      cardJson = Json{{"card", nullptr}, {"items", Json::array()}};
    }
    return Json{{"facts",
                 {{"hidden", facts.hidden},
                  {"hasData", facts.hasData},
                  {"hasPriceSource", facts.hasPriceSource},
                  {"sourceSkipped", facts.sourceSkipped},
                  {"accountCount", facts.accountCount},
                  {"hasDatedPurchases", facts.hasDatedPurchases},
                  {"assetsWithoutPrice", facts.assetsWithoutPrice},
                  {"hasBenchmarkHistory", facts.hasBenchmarkHistory}}},
                {"decision", std::move(cardJson)}};
  });

  // {key, value} -> null: stores one of the two guide keys (insert or replace). The value is
  // an instant (epoch ms) kept as decimal text; only its presence matters.
  table.add("guide.writeSetting", Access::Write, [](CommandContext& ctx, const Json& args) -> Json {
    const std::string& key = stringArg(args, "key");
    if (!guide::isGuideSettingKey(key)) {
      throw invalidArgument("Unknown guide settings key: " + key);
    }
    const std::int64_t value = epochMsArg(args, "value");
    db::Database& database = ctx.database();
    db::inWriteTransaction(database,
                           [&] { db::writeAppSetting(database, key, std::to_string(value)); });
    return nullptr;
  });
}

}  // namespace kwintar::seam

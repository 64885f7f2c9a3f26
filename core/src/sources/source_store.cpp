// Price source writes and the catalogue store.
#include "sources/source_store.h"

#include <algorithm>
#include <set>

#include "db/instrument_catalog.h"
#include "db/portfolio_rows.h"
#include "db/price_sources.h"
#include "db/price_status.h"
#include "db/schema.h"
#include "db/table_io.h"
#include "domain/text_fold.h"
#include "market/bond_ticker.h"
#include "sources/sheet_template.h"
#include "sources/source_errors.h"
#include "sources/source_record.h"

namespace kwintar::sources {

namespace {

// Stores price sources and the catalogue rows that belong to them. A save or a change of types
// cleans its input first, then opens one write transaction that reads the source list once and
// uses it for the refusals and for moving asset types. Both writes keep one rule: an asset type
// sits with one source at a time, so takeTypes strips it from the others before the caller stores
// it. The catalogue path runs requireSource, catalogTabOf and the parser before the replacing
// write, so unreadable text stops it early.
CoreError refusal(const std::string& message) { return CoreError("RefusedError", message); }

CoreError validationError(const SourceCheck& check) {
  return CoreError("ValidationError", check.firstMessage(),
                   Json{{"fieldErrors", check.fieldErrors()}});
}

// The reference points into the given Json, so it is valid no longer than that row. A missing or
// non-string id throws.
const std::string& idOf(const Json& source) {
  return source.at("id").get_ref<const std::string&>();
}

// A missing or non-array list reads as no types, and items that are not strings are skipped, so
// callers need no checks of their own.
std::vector<std::string> typesOf(const Json& source) {
  std::vector<std::string> out;
  const auto it = source.find("assetTypes");
  if (it == source.end() || !it->is_array()) return out;
  for (const Json& type : *it) {
    if (type.is_string()) out.push_back(type.get<std::string>());
  }
  return out;
}

std::string nameOf(const Json& source) {
  const auto it = source.find("name");
  return it != source.end() && it->is_string() ? it->get<std::string>() : "";
}

// Removes `types` from every source other than `keepId`, noting each type taken.
std::vector<MovedType> takeTypes(db::Database& db, const std::vector<Json>& sources,
                                 const std::optional<std::string>& keepId,
                                 const std::vector<std::string>& types, std::int64_t now) {
  // Runs inside the caller's transaction. Without a keepId, as for a new source, every row can
  // lose types. Example: `types` [ETF] against a source "B" holding [X, ETF] stores [X] there and
  // reports {ETF, "B"}.
  std::vector<MovedType> moved;
  for (const Json& source : sources) {
    if (keepId && idOf(source) == *keepId) continue;
    std::vector<std::string> kept;
    bool changed = false;
    for (const std::string& type : typesOf(source)) {
      if (std::find(types.begin(), types.end(), type) != types.end()) {
        moved.push_back({type, nameOf(source)});
        changed = true;
      } else {
        kept.push_back(type);
      }
    }
    // A source that lost nothing is not written, so its updatedAt stays as it was.
    if (changed) {
      db::updatePriceSource(db, idOf(source), Json{{"assetTypes", kept}, {"updatedAt", now}});
    }
  }
  return moved;
}

}  // namespace

Json requireSource(db::Database& db, std::string_view id) {
  for (Json& source : db::listPriceSources(db)) {
    if (idOf(source) == id) return std::move(source);
  }
  throw refusal("Nie znaleziono źródła");
}

SaveResult saveSource(db::Database& db, db::IdGenerator& ids, const Json& input,
                      const std::optional<std::string>& id, std::int64_t now) {
  const SourceCheck check = checkPriceSource(input);
  if (!check.ok) throw validationError(check);
  const Json& data = check.data;
  // The form is checked before this point, so a form error does not open a write.
  return db::inWriteTransaction(db, [&] {
    const std::vector<Json> sources = db::listPriceSources(db);
    const bool exists = id && std::any_of(sources.begin(), sources.end(),
                                          [&](const Json& source) { return idOf(source) == *id; });
    if (id && !exists) throw refusal("Nie znaleziono źródła");
    // The limit holds for new rows alone; with two sources stored, either can still be edited.
    if (!id && sources.size() >= kMaxSources) throw refusal("Najwyżej 2 własne źródła");

    std::vector<std::string> types;
    for (const Json& type : data["assetTypes"]) types.push_back(type.get<std::string>());
    SaveResult result;
    // Passing the id spares the row being edited, whose own types are replaced by the update
    // below.
    result.moved = takeTypes(db, sources, id, types, now);

    // The form's currency, factor and decimalSeparator have no entry here because storedMapping
    // puts them inside the mapping.
    Json values{{"name", data["name"]},
                {"kind", data["kind"]},
                {"urlTemplate", data["urlTemplate"]},
                {"apiKey", data["apiKey"]},
                {"headers", data["headers"]},
                {"mapping", storedMapping(data)},
                {"assetTypes", data["assetTypes"]},
                {"tickerMap", data["tickerMap"]},
                {"minRefreshMinutes", data["minRefreshMinutes"]}};
    // When the form left activeRows out, the key is left out too instead of being sent as null.
    if (data.contains("activeRows")) values["activeRows"] = data["activeRows"];
    values["updatedAt"] = now;
    if (id) {
      db::updatePriceSource(db, *id, values);
      result.id = *id;
    } else {
      // A position that is not an integer is ignored and so counts as free.
      std::set<std::int64_t> taken;
      for (const Json& source : sources) {
        if (source["position"].is_number_integer())
          taken.insert(source["position"].get<std::int64_t>());
      }
      // At most one source exists on this path, so 1 or 2 is free: taken {1} gives 2, taken {2} or
      // nothing gives 1.
      values["position"] = !taken.contains(1) ? 1 : !taken.contains(2) ? 2 : 1;
      values["createdAt"] = now;
      const Json row = db::insertPriceSource(db, values, {now, ids});
      result.id = row["id"].get<std::string>();
    }
    return result;
  });
}

void deleteSource(db::Database& db, std::string_view id) {
  db::inWriteTransaction(db, [&] {
    // The dependent rows go before the source row, and the shared transaction keeps a failure
    // midway from leaving a source without its catalogue or status.
    db::deleteCatalogOfSource(db, id);
    db::deletePriceStatusOfSource(db, id);
    db::deletePriceSource(db, id);
  });
}

std::vector<MovedType> setSourceTypes(db::Database& db, std::string_view id, const Json& types,
                                      std::int64_t now) {
  // Unknown types, repeats and non-strings are dropped silently, the first of each repeat being
  // kept. Anything but an array gives an empty list, which takes nothing from the others and
  // clears this source's types.
  std::vector<std::string> kept;
  if (types.is_array()) {
    for (const Json& type : types) {
      if (!type.is_string()) continue;
      const std::string& name = type.get_ref<const std::string&>();
      const bool priceable =
          std::find(db::kPriceableAssetTypes.begin(), db::kPriceableAssetTypes.end(), name) !=
          db::kPriceableAssetTypes.end();
      if (priceable && std::find(kept.begin(), kept.end(), name) == kept.end()) {
        kept.push_back(name);
      }
    }
  }
  return db::inWriteTransaction(db, [&] {
    const std::vector<Json> sources = db::listPriceSources(db);
    const bool exists = std::any_of(sources.begin(), sources.end(),
                                    [&](const Json& source) { return idOf(source) == id; });
    if (!exists) throw refusal("Nie znaleziono źródła");
    std::vector<MovedType> moved = takeTypes(db, sources, std::string(id), kept, now);
    db::updatePriceSource(db, id, Json{{"assetTypes", kept}, {"updatedAt", now}});
    return moved;
  });
}

// Works on the row alone, without the database. The katalog role is tested before the key, so a
// sheet lacking both is reported as a missing role.
CatalogTabRef catalogTabOf(const Json& source) {
  const auto mapping = source.find("mapping");
  if (mapping == source.end() || !mapping->is_object() || !mapping->contains("sheet") ||
      !(*mapping)["sheet"].is_object()) {
    throw CoreError("RefusedError", "Źródło nie jest arkuszem Kwintara");
  }
  const Json& sheet = (*mapping)["sheet"];
  const auto key = sheet.find("key");
  const auto roles = sheet.find("roles");
  if (roles == sheet.end() || !roles->is_object() || !roles->contains("katalog") ||
      !(*roles)["katalog"].is_string()) {
    throw missingRole("katalog");
  }
  if (key == sheet.end() || !key->is_string()) {
    throw CoreError("RefusedError", "Źródło nie jest arkuszem Kwintara");
  }
  const std::string gid = (*roles)["katalog"].get<std::string>();
  return {sheetCsvUrl(key->get<std::string>(), gid), gid};
}

CatalogTab storeCatalog(db::Database& db, std::string_view sourceId, std::string_view text,
                        std::int64_t now) {
  const Json source = requireSource(db, sourceId);
  const CatalogTabRef tab = catalogTabOf(source);
  // The const lookups of mapping and sheet need both keys to exist, which catalogTabOf has just
  // proved. Parsing also comes before the transaction, so a throw here leaves the stored rows
  // alone.
  CatalogTab parsed = parseCatalogTab(text, catalogHeaders(source["mapping"]["sheet"]), tab.gid);
  std::vector<Json> rows;
  rows.reserve(parsed.entries.size());
  for (const CatalogEntry& entry : parsed.entries) rows.push_back(catalogRow(entry));
  db::inWriteTransaction(db, [&] { db::replaceCatalog(db, sourceId, rows, now); });
  return parsed;
}

Json searchCatalogEntries(db::Database& db, std::string_view query) {
  const std::string_view trimmed = domain::trimWhiteSpace(query);
  Json out = Json::array();
  // A blank query returns an empty array without a search.
  if (trimmed.empty()) return out;
  std::set<std::string> seen;
  for (const Json& row : db::searchCatalog(db, trimmed, kCatalogSearchRows)) {
    const std::string ticker = row.value("ticker", "");
    // The first row found for a ticker wins. The limit below therefore counts distinct tickers,
    // not rows read.
    if (!seen.insert(ticker).second) continue;
    out.push_back(catalogEntryJson(row));
    if (out.size() >= static_cast<std::size_t>(CATALOG_SEARCH_LIMIT)) break;
  }
  return out;
}

std::vector<ClaimedAsset> claimedAssets(db::Database& db, const Json& source) {
  const std::vector<std::string> types = typesOf(source);
  const auto map = source.find("tickerMap");
  std::vector<ClaimedAsset> out;
  for (const domain::NetWorthAsset& asset : db::readNetWorthAssets(db)) {
    const std::string& ticker = asset.valuation.ticker;
    if (asset.isManual || market::isTreasuryBondTicker(ticker) ||
        std::find(types.begin(), types.end(), asset.valuation.type) == types.end()) {
      continue;
    }
    std::string sourceTicker = ticker;
    if (map != source.end() && map->is_object()) {
      // The map is looked up by the asset's exact ticker. With {"AAA": "AAA.X"} the asset AAA
      // gives {AAA, AAA.X}; an empty or non-string entry falls back to AAA.
      const auto entry = map->find(ticker);
      if (entry != map->end() && entry->is_string() &&
          !entry->get_ref<const std::string&>().empty()) {
        sourceTicker = entry->get<std::string>();
      }
    }
    out.push_back({ticker, std::move(sourceTicker)});
  }
  return out;
}

}  // namespace kwintar::sources

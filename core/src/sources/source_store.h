// The write operations on price sources (save, delete, set types), the catalogue store and its
// search. Each write runs in one transaction; refusals are RefusedError with a Polish message,
// form problems ValidationError with the first issue's message.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "db/database.h"
#include "db/errors.h"
#include "db/ids.h"
#include "sources/catalog.h"

namespace kwintar::sources {

struct MovedType {
  std::string type;
  std::string from;  // the name of the source it was taken from
};

struct SaveResult {
  std::string id;
  std::vector<MovedType> moved;
};

// Checks the form, then in one write: refuses an unknown id ("Nie znaleziono źródła") and a
// third source ("Najwyżej 2 własne źródła"), takes the new source's types from the other one,
// and updates or inserts the row (a new one at the first free position).
SaveResult saveSource(db::Database& db, db::IdGenerator& ids, const Json& input,
                      const std::optional<std::string>& id, std::int64_t now);

// Deletes the source with its catalogue and price status rows. Cached prices and history stay.
void deleteSource(db::Database& db, std::string_view id);

// Keeps the priceable types of `types`, takes them from the other source and sets them here.
std::vector<MovedType> setSourceTypes(db::Database& db, std::string_view id, const Json& types,
                                      std::int64_t now);

// The source row, or RefusedError "Nie znaleziono źródła".
Json requireSource(db::Database& db, std::string_view id);

// The katalog tab to fetch for a source: fails with "Źródło nie jest arkuszem Kwintara" or
// SheetTemplateError MissingRole before anything is fetched.
struct CatalogTabRef {
  std::string url;
  std::string gid;
};
CatalogTabRef catalogTabOf(const Json& source);

// Reads the fetched katalog tab of the source and replaces its catalogue in one transaction.
// A tab that cannot be read leaves the stored catalogue as it was.
CatalogTab storeCatalog(db::Database& db, std::string_view sourceId, std::string_view text,
                        std::int64_t now);

// An asset whose price route, resolved against this one source alone, is the source: not manual,
// not a treasury bond, of a type the source prices. sourceTicker is its ticker-map entry, else
// its own ticker.
struct ClaimedAsset {
  std::string ticker;
  std::string sourceTicker;
};
std::vector<ClaimedAsset> claimedAssets(db::Database& db, const Json& source);

// At most CATALOG_SEARCH_LIMIT entries whose ticker, name or ISIN contain the trimmed query,
// one per ticker.
Json searchCatalogEntries(db::Database& db, std::string_view query);

}  // namespace kwintar::sources

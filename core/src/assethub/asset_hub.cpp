// Writes of the Asset Hub that need no funding plan.
#include "assethub/asset_hub.h"

#include <algorithm>
#include <optional>

#include "db/accounts.h"
#include "db/asset_hub_rows.h"

namespace kwintar::assethub {

namespace {

// Only builds the error; the caller has to throw it.
CoreError refused(const std::string& message) { return CoreError("RefusedError", message); }

// A missing key, a null and a non-string value all come back as an empty string, so callers cannot
// tell them apart.
std::string textOf(const Json& row, const char* key) {
  const auto it = row.find(key);
  return it != row.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

// Both checks run before the first write, so a missing asset or a taken ticker leaves the rows as
// they were. A change of type alone ends after the row update; a new ticker also carries over the
// data keyed by the old one.
void changeAssetIdentity(db::Database& db, const std::string& assetId, const std::string& ticker,
                         const std::string& type, const std::vector<std::string>& benchmarkTickers,
                         std::int64_t now) {
  const std::optional<Json> asset = db::findAssetRow(db, assetId);
  if (!asset) throw CoreError("NotFoundError", "Nie znaleziono aktywa.");
  // Read before the update, since the later steps still need the old name to find their rows.
  const std::string oldTicker = textOf(*asset, "ticker");
  const bool renamed = oldTicker != ticker;
  if (renamed && db::tickerTakenByOther(db, ticker, assetId)) {
    throw CoreError("TickerTakenError", "Ticker " + ticker + " ma już inne aktywo",
                    Json{{"ticker", ticker}});
  }
  db::updateAssetRow(db, assetId, Json{{"ticker", ticker}, {"type", type}, {"updatedAt", now}});
  if (!renamed) return;
  // Runs on every rename, even when the old ticker is a benchmark and its history stays in place.
  db::deletePriceStatusOf(db, oldTicker);
  db::renameTickerReferences(db, oldTicker, ticker);
  // A benchmark's series is still wanted under its own name.
  if (std::find(benchmarkTickers.begin(), benchmarkTickers.end(), oldTicker) !=
      benchmarkTickers.end()) {
    return;
  }
  db::moveTickerHistory(db, oldTicker, ticker);
}

// Returns how many of the asset's transactions were on the source account, 0 when there was
// nothing to move. Every refusal comes before the write.
std::int64_t moveAssetToAccount(db::Database& db, const std::string& assetId,
                                const std::string& from, const std::string& to, std::int64_t now) {
  // Compares the ids before any lookup, so equal ids are refused even when no such account exists.
  if (from == to) throw refused("Konto docelowe musi być inne niż źródłowe.");
  const std::optional<Json> source = db::findAccount(db, from);
  const std::optional<Json> target = db::findAccount(db, to);
  if (!source || !target) throw CoreError("NotFoundError", "Nie znaleziono konta.");
  for (const Json* account : {&*source, &*target}) {
    const std::string type = textOf(*account, "type");
    if (type == "CASH" || type == "LIABILITY") {
      throw refused("Konta gotówkowe i zobowiązania nie mogą być źródłem ani celem przeniesienia.");
    }
  }
  // Amounts keep their currency: an account of another currency would misstate every cash
  // balance the moved rows and deposits feed.
  const std::string sourceCurrency = textOf(*source, "currency");
  const std::string targetCurrency = textOf(*target, "currency");
  if (sourceCurrency != targetCurrency) {
    throw CoreError("CurrencyMismatchError",
                    "Konto \"" + textOf(*source, "name") + "\" jest w " + sourceCurrency +
                        ", a konto \"" + textOf(*target, "name") + "\" w " + targetCurrency +
                        " — przeniesienie możliwe tylko między kontami w tej samej walucie.",
                    Json{{"sourceCurrency", sourceCurrency}, {"targetCurrency", targetCurrency}});
  }
  // Counted before the move, because afterwards the rows no longer belong to the source account.
  const std::int64_t count = db::countAssetTransactionsOnAccount(db, assetId, from);
  if (count > 0) db::moveAssetTransactions(db, assetId, from, to, now);
  return count;
}

}  // namespace kwintar::assethub

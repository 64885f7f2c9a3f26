// Commands of the market data service: instrument search, price routes, the latest-price
// decision, the virtual bond price, closes on a date, price status and the history import.
#include <map>

#include "db/dates.h"
#include "db/table_io.h"
#include "market/bond_ticker.h"
#include "market/history_import.h"
#include "market/price_routes.h"
#include "market/price_status_report.h"
#include "seam/command_table.h"

namespace kwintar::seam {

namespace {

// Exposes the market functions as commands: each handler reads and checks its arguments, calls one
// market function and returns its JSON. Those that write do so inside a write transaction, so a
// failure part way leaves nothing stored. Saving a found instrument and counting the assets are
// worked out here with SQL, and the two depend on the same marker text in the metadata. The status
// commands answer with an empty or unknown state when the database cannot be read, after logging
// the failure.
std::optional<market::RouteHint> hintArg(const Json& args) {
  const auto it = args.find("hint");
  if (it == args.end() || it->is_null()) return std::nullopt;
  if (!it->is_object()) throw invalidArgument("Argument \"hint\" must be an object");
  market::RouteHint hint;
  const auto type = it->find("type");
  if (type != it->end() && !type->is_null()) {
    if (!type->is_string()) throw invalidArgument("Argument \"hint.type\" must be a string");
    hint.type = type->get<std::string>();
  }
  const auto manual = it->find("isManual");
  hint.isManual = manual != it->end() && manual->is_boolean() && manual->get<bool>();
  return hint;
}

// Stricter than the isManual of a hint, which takes a value of the wrong type as false: here
// anything but a boolean, null or an absent key is refused.
bool flagArg(const Json& args, const char* key) {
  const auto it = args.find(key);
  if (it == args.end() || it->is_null()) return false;
  if (!it->is_boolean())
    throw invalidArgument(std::string("Argument \"") + key + "\" must be true or false");
  return it->get<bool>();
}

// Absent, null and empty all come back as "", so callers need a single test for "not given".
std::string hitText(const Json& hit, const char* key) {
  const auto it = hit.find(key);
  if (it == hit.end() || it->is_null()) return "";
  if (!it->is_string())
    throw invalidArgument(std::string("Hit field \"") + key + "\" must be a string");
  return it->get<std::string>();
}

}  // namespace

void registerPriceCommands(CommandTable& table) {
  // {query} -> at most 20 hits: stored assets, the catalogue, a treasury bond code.
  table.add("market.search", Access::Read, [](CommandContext& ctx, const Json& args) -> Json {
    return market::searchInstruments(ctx.database(), stringArg(args, "query"), ctx.log());
  });

  // {ticker, hint?} -> {kind, source?, sourceTicker?}
  table.add("market.route", Access::Read, [](CommandContext& ctx, const Json& args) -> Json {
    db::Database& database = ctx.database();
    return market::routeJson(market::routeFor(database, stringArg(args, "ticker"), hintArg(args),
                                              market::loadPriceSources(database)));
  });

  // {ticker, hint?, forceSources?, lastMissAt?, now, demo} -> the lookup's next step.
  table.add("market.latestPricePlan", Access::Read,
            [](CommandContext& ctx, const Json& args) -> Json {
              market::LatestPriceQuestion question;
              question.ticker = stringArg(args, "ticker");
              question.hint = hintArg(args);
              // Null is treated like an absent key, which arrayArg would not be asked to judge. In
              // both cases the set stays empty; duplicates in the list collapse in it.
              if (args.contains("forceSources") && !args["forceSources"].is_null()) {
                for (const Json& id : arrayArg(args, "forceSources")) {
                  if (!id.is_string()) throw invalidArgument("Source ids must be strings");
                  question.forceSources.insert(id.get<std::string>());
                }
              }
              // An absent or null time leaves the field at its default, so that "no miss known" is
              // not mixed up with a miss at time 0.
              if (args.contains("lastMissAt") && !args["lastMissAt"].is_null()) {
                question.lastMissAt = epochMsArg(args, "lastMissAt");
              }
              question.now = epochMsArg(args, "now");
              question.demo = flagArg(args, "demo");
              return market::planLatestPrice(ctx.database(), question);
            });

  // {ticker, now, localToday} -> the bond route's price; writes market_cache when it is due.
  table.add("market.virtualBondPrice", Access::Write,
            [](CommandContext& ctx, const Json& args) -> Json {
              db::Database& database = ctx.database();
              // The arguments are read inside the transaction too, so a refused one leaves it by
              // exception, before the price is worked out.
              return db::inWriteTransaction(database, [&] {
                return market::virtualBondPrice(database, stringArg(args, "ticker"),
                                                epochMsArg(args, "now"),
                                                stringArg(args, "localToday"), ctx.log());
              });
            });

  // {hit, now} -> the new assets row; refuses a ticker that is stored already.
  table.add(
      "market.saveExternalAsset", Access::Write, [](CommandContext& ctx, const Json& args) -> Json {
        const Json& hit = requireArg(args, "hit");
        if (!hit.is_object()) throw invalidArgument("Argument \"hit\" must be an object");
        // Used as it came, without trimming or a change of case, both in the search for an
        // existing asset and in the new row.
        const std::string ticker = hitText(hit, "ticker");
        if (ticker.empty()) throw invalidArgument("Hit needs a ticker");
        const std::int64_t now = epochMsArg(args, "now");
        db::Database& database = ctx.database();
        // The check for an existing ticker and the insert share one write transaction, so the
        // answer of the check still holds when the row goes in.
        return db::inWriteTransaction(database, [&]() -> Json {
          {
            // The inner block destroys this statement before the insert is prepared, so no open
            // read on the table is carried into the write.
            db::Statement stmt = database.prepare("SELECT 1 FROM assets WHERE ticker = ?");
            stmt.bindText(1, ticker);
            if (stmt.step()) {
              throw CoreError("TickerTakenError", "Asset " + ticker + " already exists in database",
                              Json{{"ticker", ticker}});
            }
          }
          Json metadata = Json::object();
          // Empty values are left out of the metadata. A hit with exchange "" and currency "USD"
          // gives {"currency": "USD"} before the marker is added.
          for (const char* key : {"exchange", "currency"}) {
            const std::string value = hitText(hit, key);
            if (!value.empty()) metadata[key] = value;
          }
          // The market.stats command finds external assets by searching the metadata for this very
          // text, so the two must change together.
          metadata["seed_source"] = "external_discovery";
          const auto dims = hit.find("dimensions");
          // Dimensions of another type than an object are dropped without an error; the asset is
          // saved without them.
          if (dims != hit.end() && dims->is_object()) metadata["dimensions"] = *dims;
          const Json row = db::insertRow(database, db::tables::assets,
                                         {{"ticker", ticker},
                                          {"name", hitText(hit, "name")},
                                          {"type", hitText(hit, "type")},
                                          {"metadata", metadata},
                                          {"createdAt", now},
                                          {"updatedAt", now}},
                                         {now, ctx.ids()});
          // The new row is read back by its generated id, so the answer has the columns and form
          // of a stored asset and not of the values handed in.
          db::Statement stmt = database.prepare("SELECT " + db::columnList(db::tables::assets) +
                                                " FROM assets WHERE id = ?");
          stmt.bindText(1, row["id"].get<std::string>());
          const auto rows = db::readRows(stmt, db::tables::assets);
          if (rows.empty()) {
            throw CoreError("NotFoundError", "Asset " + ticker + " was not found after saving");
          }
          return rows.front();
        });
      });

  // -> {totalAssets, localAssets, externalAssets, assetsByType}
  table.add("market.stats", Access::Read, [](CommandContext& ctx, const Json&) -> Json {
    db::Database& database = ctx.database();
    std::int64_t total = 0;
    std::int64_t external = 0;
    Json byType = Json::object();
    // Each comparison yields 0 or 1, so the sum counts the marked rows: three assets of which one
    // is marked give 0 + 1 + 0 = 1. Without coalesce a NULL metadata would give NULL, and a group
    // made up of such rows would have no sum at all.
    db::Statement stmt = database.prepare(
        "SELECT type, COUNT(*), SUM(instr(coalesce(metadata, ''), 'external_discovery') > 0) "
        "FROM assets GROUP BY type ORDER BY type");
    while (stmt.step()) {
      const std::int64_t count = stmt.columnInt(1);
      total += count;
      external += stmt.columnInt(2);
      // A NULL type cannot be a key, so its group is filed under the empty text.
      byType[stmt.isNull(0) ? "" : stmt.columnText(0)] = count;
    }
    // Local assets are what remains after the external ones, so both counts add up to the total:
    // 10 assets with 3 external give 7.
    return {{"totalAssets", total},
            {"localAssets", total - external},
            {"externalAssets", external},
            {"assetsByType", std::move(byType)}};
  });

  // {ticker, date, earlierToday} -> {answer: close|null} or {fetch: {source, sourceTicker, from,
  // to}}
  table.add("market.historicalClosePlan", Access::Read,
            [](CommandContext& ctx, const Json& args) -> Json {
              return market::planHistoricalClose(ctx.database(), stringArg(args, "ticker"),
                                                 stringArg(args, "date"),
                                                 stringArg(args, "earlierToday"));
            });

  // {ticker, date, closes: [{date, close, currency}]} -> the close on or before date, or null.
  table.add("market.storeFetchedCloses", Access::Write,
            [](CommandContext& ctx, const Json& args) -> Json {
              db::Database& database = ctx.database();
              return db::inWriteTransaction(database, [&] {
                return market::storeFetchedCloses(database, stringArg(args, "ticker"),
                                                  stringArg(args, "date"),
                                                  arrayArg(args, "closes"));
              });
            });

  table.add("market.hasPriceHistory", Access::Read,
            [](CommandContext& ctx, const Json& args) -> Json {
              return market::hasPriceHistory(ctx.database(), stringArg(args, "ticker"));
            });

  // {now} -> back-off of each price source.
  table.add("prices.backoff", Access::Read, [](CommandContext& ctx, const Json& args) -> Json {
    return market::sourceBackoff(ctx.database(), epochMsArg(args, "now"));
  });

  // {now} -> {summary, sourceNames}; a read failure is logged and gives the empty report.
  table.add("prices.status", Access::Read, [](CommandContext& ctx, const Json& args) -> Json {
    // Read before the try block, so a bad time is reported to the caller and not logged as a
    // failed read.
    const std::int64_t now = epochMsArg(args, "now");
    try {
      return market::readPriceStatus(ctx.database(), now);
    } catch (const CoreError& error) {
      // A wrong argument is the caller's mistake and must not be hidden behind an empty report.
      // Only CoreError is handled here; other exceptions pass on.
      if (error.name() == "InvalidArgumentError") throw;
      ctx.log().error(std::string("[PRICE-STATUS] Reading failed: ") + error.what());
      return market::emptyPriceStatus();
    }
  });

  // {input, now} -> the summary of a given input (the pure report).
  table.add("prices.report", Access::Read, [](CommandContext&, const Json& args) -> Json {
    // Takes everything from its arguments and does not touch the database, so the same input and
    // time can be reported on without any stored state.
    return market::priceStatusReport(requireArg(args, "input"), epochMsArg(args, "now"));
  });

  // {nbpHost} -> {nbp, fxSource}
  table.add("prices.nbpStatus", Access::Read, [](CommandContext& ctx, const Json& args) -> Json {
    const std::string& host = stringArg(args, "nbpHost");
    // Unlike prices.status, this turns every CoreError from the read into the fallback, an invalid
    // argument among them. The host is read beforehand, so its own error still reaches the caller.
    try {
      return market::readNbpStatus(ctx.database(), host);
    } catch (const CoreError& error) {
      ctx.log().error(std::string("[PRICE-STATUS] Reading NBP status failed: ") + error.what());
      // The fallback has the same keys as a real answer, so the page needs no separate case for
      // it; networkError is false because the failure was in reading the stored state.
      return {{"nbp", {{"state", "unknown"}, {"lastAt", nullptr}, {"networkError", false}}},
              {"fxSource", "direct"}};
    }
  });

  table.add("prices.sourcelessAssets", Access::Read, [](CommandContext& ctx, const Json&) -> Json {
    return market::listSourcelessAssets(ctx.database());
  });

  // {text} -> the preview of a history file; SheetTemplateError for a file it cannot read.
  table.add("historyImport.parse", Access::Read, [](CommandContext& ctx, const Json& args) -> Json {
    // Registered as a read: parsing stores nothing, and the preview is what historyImport.save
    // takes as its argument.
    return market::parseHistoryCsv(ctx.database(), stringArg(args, "text"));
  });

  // {preview} -> {stored}; one transaction.
  table.add("historyImport.save", Access::Write, [](CommandContext& ctx, const Json& args) -> Json {
    db::Database& database = ctx.database();
    // Only the count leaves the transaction, and the answer is built from it once the write is
    // done.
    const std::int64_t stored = db::inWriteTransaction(
        database, [&] { return market::saveHistoryImport(database, requireArg(args, "preview")); });
    return {{"stored", stored}};
  });
}

}  // namespace kwintar::seam

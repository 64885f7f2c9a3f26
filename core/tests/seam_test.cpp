// The seam: response records, the command table, arguments, logs, row ids and the C ABI.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "abi.h"
#include "test_support.h"

namespace kwintar {
namespace {

using testing::call;
using testing::makeCore;
using testing::migratedCore;

// Compares the whole record, so a field added to refusals shows up here. It has no "write" field,
// unlike a success record. The core has no open database, yet the answer is UnknownCommandError
// and not NotInitializedError: the name is looked up before the database is needed.
TEST(Seam, UnknownCommandIsANamedError) {
  auto core = makeCore();
  const Json response = call(*core, "db.nothing");
  EXPECT_EQ(response, Json::parse(R"({"ok":false,"error":{"name":"UnknownCommandError",
      "message":"Unknown command: db.nothing","detail":null},"logs":[]})"));
}

TEST(Seam, SuccessRecordSaysWhetherTheCommandWrites) {
  auto core = migratedCore();
  // Goes through core->call to pass an empty argument text, which counts as no arguments and not
  // as broken JSON.
  EXPECT_EQ(Json::parse(core->call("db.summary", "")),
            Json::parse(R"({"ok":true,"result":{"assets":0,"accounts":0},"write":false,
                "logs":[]})"));
  // The database is already migrated, so this also shows that migrating again succeeds. The
  // "write" flag follows the access the command was registered with, not whether rows changed.
  const Json migrate = call(*core, "db.migrate");
  EXPECT_EQ(migrate["write"], true);
  EXPECT_EQ(migrate["result"], nullptr);
  // Each call carries only its own log lines.
  EXPECT_EQ(migrate["logs"][0], Json::parse(R"({"level":"info",
      "message":"[DB] Running migrations..."})"));
  // The migration lines of the previous call must not turn up again in this answer.
  EXPECT_TRUE(call(*core, "db.summary")["logs"].empty());
}

// Pins the full list of commands with their access. Adding, renaming or removing a command, or
// changing its access, has to be repeated here.
TEST(Seam, EveryCommandIsInTheTableWithItsAccess) {
  auto core = makeCore();
  std::vector<std::string> rows;
  // The table is walked in its own order and not sorted here. The expected list is in byte order,
  // where the dot comes before letters: "history.upsertPrices" stands before
  // "historyImport.parse".
  for (const auto& [name, command] : core->commands().commands()) {
    // Anything that isn't Write is shown as read.
    rows.push_back(name + (command.access == seam::Access::Write ? " write" : " read"));
  }
  // The access can't be told from the name: "market.virtualBondPrice" is a write, while
  // "backup.build" and "rebalancing.session" are reads. A wrong entry would reach callers through
  // the "write" flag of the success record.
  EXPECT_EQ(rows, (std::vector<std::string>{
                      "accounts.clearAll write",
                      "accounts.create write",
                      "accounts.delete write",
                      "accounts.formSubmission read",
                      "accounts.limitFields read",
                      "accounts.list read",
                      "accounts.update write",
                      "accounts.updateSubPortfolio write",
                      "accounts.validate read",
                      "allocation.byAssetType read",
                      "allocation.byCurrency read",
                      "allocation.byDimension read",
                      "assetHub.addDividend write",
                      "assetHub.addTransaction write",
                      "assetHub.bondSaleProposal read",
                      "assetHub.closePrice read",
                      "assetHub.countOnAccount read",
                      "assetHub.deleteTransaction write",
                      "assetHub.details read",
                      "assetHub.dividendAccount read",
                      "assetHub.editTransaction write",
                      "assetHub.history read",
                      "assetHub.moveToAccount write",
                      "assetHub.saveSettings write",
                      "assetHub.sellLimit read",
                      "assetHub.splitTransaction write",
                      "assetHub.transfer write",
                      "assetHub.transferPools read",
                      "assets.findByTicker read",
                      "backup.build read",
                      "backup.check read",
                      "backup.recordExport write",
                      "backup.reminder read",
                      "backup.restore write",
                      "backup.snooze write",
                      "backup.startTracking write",
                      "bonds.acceptAnswer write",
                      "bonds.checkDue read",
                      "bonds.data read",
                      "bonds.readStored read",
                      "bonds.value read",
                      "cash.accountBalance read",
                      "cash.checkNegative read",
                      "cash.delete write",
                      "cash.insert write",
                      "cash.ledger read",
                      "cash.update write",
                      "catalog.counts read",
                      "catalog.search read",
                      "catalog.store write",
                      "catalog.tab read",
                      "date.addDays read",
                      "date.isoDateUtc read",
                      "date.parseIsoDate read",
                      "db.ensureDefaultAccount write",
                      "db.migrate write",
                      "db.summary read",
                      "demo.lastWeekdayOfMonth read",
                      "demo.purchasePlan read",
                      "demo.seed write",
                      "demo.shiftMonthEnd read",
                      "diagnostics.counts read",
                      "dividends.insert write",
                      "dividends.report read",
                      "funding.availableCash read",
                      "funding.backfill write",
                      "funding.deleteBuy write",
                      "funding.deleteDeposits write",
                      "funding.depositsOf read",
                      "funding.detectMode read",
                      "funding.moveDeposits write",
                      "funding.plan read",
                      "funding.planAndApply write",
                      "funding.split write",
                      "fx.currentRatePlan read",
                      "fx.finishCurrentRate read",
                      "fx.rateOnOrBefore read",
                      "fx.storeFetchedRates write",
                      "guide.decide read",
                      "guide.writeSetting write",
                      "history.benchmarkStatus read",
                      "history.dataQuality read",
                      "history.neededSeries read",
                      "history.recordFailure write",
                      "history.storeRateSeries write",
                      "history.upsertPrices write",
                      "historyImport.parse read",
                      "historyImport.save write",
                      "limits.read read",
                      "limits.statuses read",
                      "limits.upsert write",
                      "market.hasPriceHistory read",
                      "market.historicalClosePlan read",
                      "market.isTreasuryBondTicker read",
                      "market.latestPricePlan read",
                      "market.route read",
                      "market.saveExternalAsset write",
                      "market.search read",
                      "market.stats read",
                      "market.storeFetchedCloses write",
                      "market.virtualBondPrice write",
                      "nbp.cacheRate write",
                      "nbp.cacheStatus read",
                      "nbp.clearCache write",
                      "nbp.currentRatePlan read",
                      "nbp.rangePlan read",
                      "nbp.readDayRate read",
                      "nbp.readRange read",
                      "network.clear write",
                      "network.csv read",
                      "network.describeUrl read",
                      "network.isAllowedSourceHost read",
                      "network.prune write",
                      "network.purposeLabel read",
                      "network.read read",
                      "network.record write",
                      "networth.calculate read",
                      "networth.latestManualPrices read",
                      "networth.priceRequests read",
                      "networth.writeManualPrice write",
                      "performance.data read",
                      "portfolio.positions read",
                      "portfolio.structure read",
                      "portfolio.unpinAsset write",
                      "prices.backoff read",
                      "prices.nbpStatus read",
                      "prices.report read",
                      "prices.sourcelessAssets read",
                      "prices.status read",
                      "quickAdd.add write",
                      "quickAdd.check read",
                      "quickAdd.checkManualTicker read",
                      "quickAdd.tickerInfo read",
                      "rebalancing.addTarget write",
                      "rebalancing.copyAvailability write",
                      "rebalancing.moveTarget write",
                      "rebalancing.removeTarget write",
                      "rebalancing.session read",
                      "rebalancing.setAvailable write",
                      "rebalancing.setTargetPct write",
                      "rebalancing.settings read",
                      "seed.assets write",
                      "seed.check read",
                      "settings.allBenchmarkTickers read",
                      "settings.benchmarkFor read",
                      "settings.checkBenchmarkTicker read",
                      "settings.get read",
                      "settings.set write",
                      "settings.setSubPortfolioBenchmark write",
                      "sheets.csvUrl read",
                      "sheets.inspectCatalog read",
                      "sheets.inspectIndex read",
                      "sheets.inspectPrices read",
                      "sheets.parseHistoryTab read",
                      "sheets.parseIndex read",
                      "sheets.parsePublishedLink read",
                      "sources.buildRequest read",
                      "sources.check read",
                      "sources.checkBackup read",
                      "sources.claimedAssets read",
                      "sources.countSheetRows read",
                      "sources.delete write",
                      "sources.detectSeparator read",
                      "sources.historyTabs read",
                      "sources.hostNotAllowedMessage read",
                      "sources.isHostNotAllowedMessage read",
                      "sources.list read",
                      "sources.markHistoryRead write",
                      "sources.maskKey read",
                      "sources.needsApiKey read",
                      "sources.parseBody read",
                      "sources.persistCurrent write",
                      "sources.prepareTest read",
                      "sources.priceStatuses read",
                      "sources.recordAttempt write",
                      "sources.save write",
                      "sources.setDocumentHost read",
                      "sources.setTypes write",
                      "sources.shape read",
                      "sources.storePriceSeries write",
                      "sources.storeSheetHistory write",
                      "sources.tickerStatuses read",
                      "subPortfolios.clearAll write",
                      "subPortfolios.create write",
                      "subPortfolios.delete write",
                      "subPortfolios.list read",
                      "subPortfolios.update write",
                      "subPortfolios.validate read",
                      "transactionsCsv.export read",
                      "transactionsCsv.import write",
                      "transactionsCsv.localTimes read",
                      "transactionsCsv.parse read",
                      "transactionsCsv.priceRequests read",
                      "transactionsCsv.rateRequests read",
                      "usage.accept write",
                      "usage.answerPrompt write",
                      "usage.buildRequest read",
                      "usage.checkEvent read",
                      "usage.ensureNextPrompt write",
                      "usage.gate read",
                      "usage.pending read",
                      "usage.queue write",
                      "usage.setPending write",
                      "usage.state read",
                      "usage.writeState write",
                      "valuation.portfolio read",
                      "value.readTypedNumber read",
                  }));
}

// A second registration throws std::logic_error to the C++ caller instead of producing an error
// record, so a clash of names shows as soon as the table is built.
TEST(Seam, RegisteringANameTwiceIsRefused) {
  seam::CommandTable table;
  seam::registerDbCommands(table);
  EXPECT_THROW(seam::registerDbCommands(table), std::logic_error);
  // The name alone decides: other access and a null handler make no difference, and the handler is
  // never reached.
  EXPECT_THROW(table.add("db.migrate", seam::Access::Read, nullptr), std::logic_error);
}

// Each row sends one malformed argument text and expects an InvalidArgumentError with an exact
// message. The database is migrated, so a missing database can't be the reason for a refusal, and
// the counts at the end show that none of the calls left a row behind.
TEST(Seam, BadArgumentsAreRefusedBeforeAnythingIsWritten) {
  auto core = migratedCore();
  struct Case {
    const char* command;
    const char* args;
    const char* message;
  };
  // The rows go from the text as a whole to single values: not JSON, JSON but not an object, a
  // missing argument, then a wrong type. The seed row with a valid record but no "now" matters
  // most, since a command that wrote records before reading "now" would leave an asset. Whole
  // numbers are strict: 1.5 is refused as a time and 0.5 as a number of days.
  const Case cases[] = {
      {"db.summary", "{not json", "Arguments are not valid JSON"},
      {"db.summary", "[1]", "Arguments must be a JSON object"},
      {"seed.assets", R"({"now": 1})", "Missing argument \"records\""},
      {"seed.assets", R"({"records": {}, "now": 1})", "Argument \"records\" must be an array"},
      {"seed.assets", R"({"records": [{"ticker": "A", "name": "A", "type": "STOCK",
          "currency": "PLN", "exchange": "WSE"}]})",
       "Missing argument \"now\""},
      {"db.ensureDefaultAccount", R"({"now": "yesterday"})",
       "Argument \"now\" must be whole epoch milliseconds within the range of dates"},
      {"db.ensureDefaultAccount", R"({"now": 1.5})",
       "Argument \"now\" must be whole epoch milliseconds within the range of dates"},
      {"date.parseIsoDate", R"({"text": 20250101})", "Argument \"text\" must be a text"},
      {"date.addDays", R"({"date": "2025-01-01", "days": 0.5})",
       "Argument \"days\" must be an integer"},
      {"date.isoDateUtc", R"({"ms": "0"})", "Argument \"ms\" must be a number"},
      {"value.readTypedNumber", R"({"text": 2.5})", "Argument \"text\" must be a text"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.command) + " " + c.args);
    // Uses core->call because the call helper takes a Json value and so could not send text that
    // isn't JSON.
    const Json response = Json::parse(core->call(c.command, c.args));
    EXPECT_EQ(response["ok"], false);
    EXPECT_EQ(response["error"]["name"], "InvalidArgumentError");
    EXPECT_EQ(response["error"]["message"], c.message);
  }
  // Still empty after the refused seed.assets and db.ensureDefaultAccount calls, so nothing was
  // written before the arguments had been checked.
  EXPECT_EQ(testing::ok(*core, "db.summary"), (Json{{"assets", 0}, {"accounts", 0}}));
  // A space as the thousands separator and a decimal comma are understood, and the trailing zero
  // is dropped.
  EXPECT_EQ(testing::ok(*core, "value.readTypedNumber", {{"text", "20 000,50"}}), "20000.5");
  // A comma and a dot together can't be read as a typed number. That is a successful call with a
  // null result, whereas a JSON number in place of the text, as in the last row above, is a
  // refusal.
  EXPECT_EQ(testing::ok(*core, "value.readTypedNumber", {{"text", "20,000.50"}}), nullptr);
}

// makeCore gives a core without an open database, while migratedCore opens and migrates one.
// Commands that touch the database must answer with a named error in the first case, and this
// holds for db.migrate too, since migrating does not open anything.
TEST(Seam, CommandsNeedAnOpenDatabase) {
  auto core = makeCore();
  for (const char* command : {"db.migrate", "seed.check", "db.summary"}) {
    SCOPED_TRACE(command);
    // Called without arguments, so for these commands the missing database is what gets reported.
    const Json response = call(*core, command);
    EXPECT_EQ(response["error"]["name"], "NotInitializedError");
    EXPECT_EQ(response["error"]["message"], "Database not initialized");
  }
  // The date helpers need no database.
  EXPECT_EQ(testing::ok(*core, "date.addDays", {{"date", "2024-12-31"}, {"days", 1}}),
            "2025-01-01");
}

// Refusals that need rows first; the single-call ones are in the hostile-input table.
TEST(Seam, RefusalsAfterEarlierWritesKeepTheirClass) {
  auto core = migratedCore();
  // Shared by both calls, so the second differs from the first only in its time.
  const Json hit = {{"ticker", "VWCE.DE"}, {"name", "V"}, {"type", "ETF"}, {"currency", "EUR"}};
  testing::ok(*core, "market.saveExternalAsset", {{"hit", hit}, {"now", 1}});
  // The same ticker again is refused even with a later time; the existing asset is not updated.
  // The detail carries the ticker as data, so a caller need not cut it out of the message.
  const Json again = call(*core, "market.saveExternalAsset", {{"hit", hit}, {"now", 2}});
  EXPECT_EQ(again["error"], Json({{"name", "TickerTakenError"},
                                  {"message", "Asset VWCE.DE already exists in database"},
                                  {"detail", {{"ticker", "VWCE.DE"}}}}));

  // An ordinary JSON source: the mapping holds the paths to the rows and to the date and price in
  // them. It is valid enough to be saved, so the refusal that follows comes from its kind and not
  // from bad input.
  const Json source = {{"name", "Moje API"},
                       {"kind", "json"},
                       {"urlTemplate", "https://docs.google.com/q/{TICKER}"},
                       {"mapping", {{"rowsPath", "$"}, {"datePath", "$.d"}, {"pricePath", "$.p"}}},
                       {"currency", "PLN"},
                       {"decimalSeparator", "."},
                       {"assetTypes", {"CRYPTO"}}};
  // The id is generated on saving, so it has to be taken from the answer and can't be written into
  // the test.
  const Json saved = testing::ok(*core, "sources.save", {{"input", source}, {"now", 1}});
  // catalog.tab works on a Kwintar sheet only. The id exists here but belongs to a json source,
  // which gives a RefusedError with its own message and not an argument error.
  const Json tab = call(*core, "catalog.tab", {{"id", saved["id"]}});
  EXPECT_EQ(tab["error"]["name"], "RefusedError");
  EXPECT_EQ(tab["error"]["message"], "Źródło nie jest arkuszem Kwintara");
}

// The name of an unknown command is repeated in the message, so bytes from the caller end up in
// the response. They must be replaced or escaped on the way, or the text would no longer be valid
// JSON.
TEST(Seam, InvalidUtf8InAMessageStillGivesValidJson) {
  auto core = migratedCore();
  // The bytes 0xFF and 0xFE never occur in UTF-8, so this name can't be valid text.
  const std::string bad = "\xff\xfe";
  // The parse is itself a check, since it throws on invalid UTF-8. The message is not compared,
  // which leaves open how the bytes are replaced.
  const Json response = Json::parse(core->call(bad, ""));
  EXPECT_EQ(response["error"]["name"], "UnknownCommandError");
}

// Bytes given in order, for checking how the generator uses them.
class FixedBytes final : public db::RandomSource {
 public:
  // The list must not be empty, because fill takes the position modulo its size.
  explicit FixedBytes(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}
  // Starts over when the bytes run out. The position carries on from one call to the next, so the
  // generator may ask for one byte at a time or for many and still sees the same sequence.
  void fill(std::span<std::uint8_t> out) override {
    for (std::uint8_t& b : out) b = bytes_[next_++ % bytes_.size()];
  }

 private:
  std::vector<std::uint8_t> bytes_;
  // Counts the bytes handed out so far and is never reset; only its remainder picks the byte.
  std::size_t next_ = 0;
};

// The format of a row id: 24 characters, first a lower-case letter, then lower-case letters or
// digits.
bool isRowId(const std::string& id) {
  // The length is tested first, so id[0] is read only when it exists.
  if (id.size() != 24 || id[0] < 'a' || id[0] > 'z') return false;
  for (char c : id) {
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return false;
  }
  return true;
}

// Taking every byte modulo 26 would favour some letters: 256 is 9 × 26 + 22, so the first 22
// letters would each come from ten byte values and the last four from nine. The same happens with
// 36, as 256 is 7 × 36 + 4. The byte 234 shows that the two limits are separate: it is thrown away
// for the first letter, but used as 's' when the list starts over at the last character.
TEST(RowIds, BiasedBytesAreDrawnAgain) {
  // For the first letter bytes from 234 (26 * 9) up are drawn again, for the other
  // characters bytes from 252 (36 * 7) up. The bytes repeat once they run out.
  db::RandomIdGenerator ids(std::make_unique<FixedBytes>(
      std::vector<std::uint8_t>{234, 255, 25, 252, 35, 251, 26, 0,  1,  2,  3,  4,  5,
                                6,   7,   8,  9,   10, 11,  12, 13, 14, 15, 16, 17, 18}));
  // 25 -> 'z'; 35 -> '9'; 251 % 36 = 35 -> '9'; 26 -> '0'; 0..18 -> 'a'..'s'; 234 % 36 -> 's'.
  EXPECT_EQ(ids.next(), "z990abcdefghijklmnopqrss");
}

// Runs the real generator, whose output can't be predicted, so only the format and the absence of
// repeats are checked.
TEST(RowIds, SecureIdsHaveTheFormatAndDoNotRepeat) {
  auto ids = db::makeSecureIdGenerator();
  std::set<std::string> seen;
  // With 26 × 36^23 possible ids, a repeat among a thousand points to a faulty generator and not
  // to chance.
  for (int i = 0; i < 1000; ++i) {
    const std::string id = ids->next();
    EXPECT_TRUE(isRowId(id)) << id;
    seen.insert(id);
  }
  // The set drops duplicates, so a single repeated id would make it smaller than 1000.
  EXPECT_EQ(seen.size(), 1000u);
}

// The C functions take no handle: they share one open database and one export buffer, so each step
// here depends on the ones before it and their order can't be changed.
TEST(Abi, OpenMigrateExportReopen) {
  // Parses at once into its own Json value, so nothing below depends on how long the returned text
  // stays valid.
  const auto response = [](const char* text) { return Json::parse(text); };
  // No pointer and size 0 together ask for a new database; a null pointer with another size is
  // refused, as tested below.
  EXPECT_EQ(response(kw_open(nullptr, 0))["ok"], true);
  // Null arguments count as none, like the empty text.
  EXPECT_EQ(response(kw_call("db.migrate", nullptr))["ok"], true);
  // The database is new, so the default account does not exist yet and has to be created. This one
  // row is what the reopened image is recognised by.
  EXPECT_EQ(response(kw_call("db.ensureDefaultAccount", R"({"now":1})"))["result"]["created"],
            true);
  // The record gives only the size; the bytes themselves are fetched through kw_out_data and
  // kw_out_size.
  const Json exported = response(kw_export());
  // Stops before the buffer is read if the export failed.
  ASSERT_EQ(exported["ok"], true);
  // Copied before the next call, because that call releases the buffer and kw_out_data could no
  // longer be used for reopening.
  const std::vector<std::uint8_t> image(kw_out_data(), kw_out_data() + kw_out_size());
  EXPECT_EQ(exported["result"]["size"], image.size());

  // A call releases the exported bytes.
  response(kw_call("db.summary", ""));
  EXPECT_EQ(kw_out_size(), 0u);

  // Opens the copied image in place of the database used so far.
  EXPECT_EQ(response(kw_open(image.data(), static_cast<std::uint32_t>(image.size())))["ok"], true);
  const Json summary = response(kw_call("db.summary", "{}"));
  // No migration ran after reopening, so both the tables and the account came out of the image.
  EXPECT_EQ(summary["result"], (Json{{"assets", 0}, {"accounts", 1}}));

  // A size without bytes (an allocation the page did not get) is refused; the open database stays.
  const Json refused = response(kw_open(nullptr, 4096));
  EXPECT_EQ(refused["error"]["message"], "No bytes for an image of 4096 bytes");
  // The same counts as before the refused open: a failed kw_open must leave the current database
  // in use and not close it first.
  EXPECT_EQ(response(kw_call("db.summary", "{}"))["result"], summary["result"]);
  // A null name is handled like an unknown command, so the caller still gets a response record to
  // parse.
  EXPECT_EQ(response(kw_call(nullptr, nullptr))["error"]["name"], "UnknownCommandError");
}

}  // namespace
}  // namespace kwintar

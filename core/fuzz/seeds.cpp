// Writes the generated seed inputs of the harnesses into a folder, from the test fixtures and
// the built-in data: database images for the image harness, valuation arguments and the calls of
// the own-source, sheet, catalogue, NBP, rate and request-log commands for the seam harness,
// downloaded bodies for the bodies harness and the built-in bond data file for the text harness.
// It also writes commands.dict, every command name of the table as a libFuzzer dictionary entry,
// so that the dictionary cannot drift from the commands. Usage: kwintar_fuzz_seeds DIR
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "market/bond_data.h"
#include "seam/command_table.h"

namespace {

namespace fs = std::filesystem;
using kwintar::Json;

// Creates missing parent folders first, since an ofstream cannot open a file in a folder that does
// not exist. A file of the same name is replaced, so a second run into the same folder refreshes
// the seeds instead of appending to them.
void write(const fs::path& path, std::string_view bytes) {
  fs::create_directories(path.parent_path());
  // Binary mode keeps every byte as given. In text mode some platforms rewrite line breaks, which
  // would damage the database images and shift the lines the seam harness splits on.
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The result only points into the vector and copies nothing, so it is valid no longer than the
// bytes are. In main it is used up by write within the same statement, before a temporary vector
// could be destroyed.
std::string_view asText(const std::vector<std::uint8_t>& bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// One seam input: each call a line "name arguments".
std::string calls(std::initializer_list<std::pair<const char*, Json>> list) {
  // The result ends with a line break after the last call. The harness stops once its remaining
  // input is empty, so that break does not count as another call.
  std::string text;
  for (const auto& [name, args] : list) {
    // An indent of -1 keeps the JSON on one line, and dump escapes line breaks inside strings, so
    // a whole CSV file passed as an argument still takes one line. The harness splits name from
    // arguments at the first space only, so later spaces do no harm. The replace handler swaps
    // invalid UTF-8 for a replacement character, where the default handler would throw and end the
    // run. Empty arguments come out as "sources.list {}".
    text +=
        std::string(name) + " " + args.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n";
  }
  return text;
}

// Used twice: as the body argument of nbp.readDayRate, and as a raw body with its reader byte in
// front. The raw string pieces are joined by the compiler into one line of JSON.
constexpr const char* kNbpDay =
    R"({"table":"A","currency":"dolar amerykański","code":"USD","rates":[)"
    R"({"no":"102/A/NBP/2026","effectiveDate":"2026-05-27","mid":3.6512}]})";
// Three days in a row, so that the cut 2026-05-26 passed to nbp.readRange falls on the middle one
// and leaves one rate before it and one after it.
constexpr const char* kNbpRange =
    R"({"table":"A","currency":"funt szterling","code":"GBP","rates":[)"
    R"({"no":"100/A/NBP/2026","effectiveDate":"2026-05-25","mid":4.9876},)"
    R"({"no":"101/A/NBP/2026","effectiveDate":"2026-05-26","mid":4.99},)"
    R"({"no":"102/A/NBP/2026","effectiveDate":"2026-05-27","mid":5.0012}]})";

// The calls of the own-source, sheet, catalogue, NBP, rate and request-log commands for the seam
// harness, and the downloaded bodies for the bodies harness, from the source fixtures.
void writeSourceSeeds(const fs::path& dir, const std::string& fixtures) {
  namespace fuzz = kwintar::fuzz;
  // Captures fixtures by reference, which is enough because the lambda is used only inside this
  // function.
  const auto fixture = [&](const std::string& name) {
    return fuzz::readFile(fixtures + "/sources/" + name);
  };
  // Each fixture is read once and then serves both harnesses: as a string argument inside the seam
  // calls, and unchanged after a reader byte in the bodies folder.
  const std::string ceny = fixture("ceny.csv");
  const std::string spis = fixture("spis.csv");
  const std::string katalog = fixture("katalog.csv");
  const std::string months = fixture("historia_mies.csv");
  const std::string years = fixture("historia_rok.csv");
  const std::string pricesJson = fixture("prices.json");
  const std::string pricesCsv = fixture("prices.csv");
  const Json& sheet = fuzz::storedSource("sheet");
  const Json& json = fuzz::storedSource("json");
  const Json& csv = fuzz::storedSource("csv");
  // Refers into sheet instead of copying, so sheet has to stay in scope while the calls are built.
  // The const operator[] does not add a missing key, so the stored source must have an "id".
  const Json& sheetId = sheet["id"];
  const std::string today(fuzz::kToday);
  // Time comes from the fuzz constants and not from the clock, so the times written into the seeds
  // do not depend on the day the program runs.
  const std::int64_t now = fuzz::kNow;

  // The harness runs all lines of an input on one core, so each call sees what the earlier ones
  // stored, and the delete stands last to keep the source in place for the calls before it. A seed
  // is fixed text and cannot pass the result of one call to the next, which is why sheetId comes
  // from the stored source and not from the save at the top.
  write(
      dir / "seam" / "sources-store",
      calls({{"sources.save", {{"input", fuzz::sheetSourceForm()}, {"id", nullptr}, {"now", now}}},
             {"sources.save", {{"input", fuzz::jsonSourceForm()}, {"id", nullptr}, {"now", now}}},
             {"sources.list", Json::object()},
             {"sources.setTypes", {{"id", sheetId}, {"types", {"STOCK", "BOND"}}, {"now", now}}},
             {"sources.claimedAssets", {{"source", sheet}}},
             {"sources.recordAttempt",
              {{"sourceId", sheetId},
               {"error", "HTTP 500 tajny klucz"},
               {"activeRows", 3},
               {"tickers", {"CDR", "AAPL"}},
               {"now", now}}},
             {"sources.persistCurrent",
              {{"sourceId", sheetId},
               {"prices",
                {{{"ticker", "CDR"},
                  {"price", {{"amount", "123.45"}, {"currency", "PLN"}}},
                  {"asOfDate", "2026-05-27"}}}},
               {"history",
                {{{"ticker", "CDR"},
                  {"date", "2026-05-26"},
                  {"price", {{"amount", "120"}, {"currency", "PLN"}}}}}},
               {"benchmarks", nullptr},
               {"statuses",
                {{{"ticker", "CDR"}, {"status", "ok"}, {"detail", nullptr}},
                 {{"ticker", "SPL"}, {"status", "unreadable"}, {"detail", "wiersz 6: #N/A"}}}},
               {"now", now},
               {"lastCompleteDay", "2026-05-27"}}},
             {"sources.priceStatuses", {{"id", sheetId}}},
             {"sources.storePriceSeries",
              {{"seriesKey", "PX:CDR"},
               {"ticker", "CDR"},
               {"neededFrom", "2026-05-01"},
               {"neededTo", "2026-05-27"},
               {"rows",
                {{{"date", "2026-05-04"}, {"close", {{"amount", "118.5"}, {"currency", "PLN"}}}}}},
               {"now", now}}},
             {"sources.historyTabs", {{"source", sheet}, {"now", now}}},
             {"sources.storeSheetHistory",
              {{"id", sheetId},
               {"tabs",
                {{{"role", "historia_mies"}, {"gid", "222"}, {"text", months}},
                 {{"role", "historia_rok"}, {"gid", "333"}, {"text", years}}}},
               {"now", now}}},
             {"sources.markHistoryRead", {{"id", sheetId}, {"now", now}}},
             {"sources.delete", {{"id", sheetId}}}}));
  // These are sixteen calls, exactly the kMaxCalls of the seam harness. A seventeenth line would
  // be written but never run, so further calls need a seed file of their own. Some arguments are
  // awkward on purpose: a ticker with a space, a host with a port, and a text that holds the same
  // words both percent-encoded and plain.
  write(
      dir / "seam" / "sources-bodies",
      calls(
          {{"sources.parseBody",
            {{"source", sheet}, {"body", ceny}, {"today", "2026-12-16"}, {"collectDropped", true}}},
           {"sources.parseBody",
            {{"source", json},
             {"body", pricesJson},
             {"today", "2026-12-16"},
             {"sourceTicker", "CDR"},
             {"collectDropped", true}}},
           {"sources.parseBody",
            {{"source", csv},
             {"body", pricesCsv},
             {"today", "2026-12-16"},
             {"collectDropped", true}}},
           {"sources.tickerStatuses",
            {{"source", sheet},
             {"body", ceny},
             {"today", "2026-12-16"},
             {"tickers", {"CDR", "VWCE", "SPL", "PKO", "MSFT"}}}},
           {"sources.countSheetRows", {{"body", ceny}, {"mapping", sheet["mapping"]}}},
           {"sources.detectSeparator", {{"source", csv}, {"body", pricesCsv}}},
           {"sources.buildRequest",
            {{"source", json}, {"sourceTicker", "BRK B"}, {"from", "2026-05-01"}, {"to", today}}},
           {"sources.maskKey", {{"text", "key=tajny%20klucz tajny klucz"}, {"source", json}}},
           {"sources.needsApiKey", {{"source", json}}},
           {"sources.shape", {{"source", {{"urlTemplate", json["urlTemplate"]}}}}},
           {"sources.check", {{"input", fuzz::csvSourceForm()}}},
           {"sources.prepareTest", {{"input", fuzz::jsonSourceForm()}}},
           {"sources.checkBackup", {{"sources", fuzz::storedSources()}}},
           {"sources.hostNotAllowedMessage", {{"host", "example.com:8443"}}},
           {"sources.isHostNotAllowedMessage", {{"text", "HTTP 404"}}},
           {"sources.setDocumentHost", {{"host", "docs.google.com"}}}}));
  // A key with an apostrophe, which a browser escapes in the query, and a 500-ticker tab.
  write(dir / "seam" / "sources-apostrophe-key",
        "sources.buildRequest " + fixture("request-apostrophe-key.json"));
  // The fixture is appended as it stands, without being parsed and dumped again. Its JSON must
  // therefore sit on a single line, because the harness would take whatever follows an inner line
  // break as another command.
  write(dir / "seam" / "sources-500-tickers",
        "sources.tickerStatuses " + fixture("statuses-500-tickers.json"));
  write(dir / "seam" / "sheets",
        calls({{"sheets.parsePublishedLink",
                {{"link", "https://docs.google.com/spreadsheets/d/e/2PACX-1vT_key/pubhtml"}}},
               {"sheets.csvUrl", {{"key", "2PACX-1vT_key"}, {"gid", "111"}}},
               {"sheets.parseIndex", {{"text", spis}}},
               {"sheets.inspectIndex", {{"text", spis}}},
               {"sheets.parseHistoryTab",
                {{"text", months},
                 {"role", "historia_mies"},
                 {"gid", "222"},
                 {"decimalSeparator", ","}}},
               {"sheets.inspectPrices",
                {{"key", "2PACX-1vT_key"},
                 {"gid", "0"},
                 {"text", ceny},
                 {"today", "2026-12-16"},
                 {"columns", Json::object()},
                 {"heldTickers", {"IUSQ", "CDR"}}}},
               {"sheets.inspectCatalog",
                {{"text", katalog}, {"columns", Json::object()}, {"gid", "111"}}}}));
  // Order matters here: the store has to come before the search and the counts, so that they run
  // on a database the store has already been applied to.
  write(
      dir / "seam" / "catalog",
      calls({{"sources.save", {{"input", fuzz::sheetSourceForm()}, {"id", nullptr}, {"now", now}}},
             {"catalog.tab", {{"id", sheetId}}},
             {"catalog.store", {{"id", sheetId}, {"text", katalog}, {"now", now}}},
             {"catalog.search", {{"query", "cd"}}},
             {"catalog.counts", Json::object()}}));
  // The cache calls go from write to status to clear, so the status is asked before the clear. The
  // range from 2025-01-01 to 2026-05-27 covers 512 days, which gives the range plan more than a
  // year to deal with.
  write(
      dir / "seam" / "nbp",
      calls({{"nbp.currentRatePlan", {{"currency", "USD"}, {"now", now}}},
             {"nbp.readDayRate", {{"body", kNbpDay}}},
             {"nbp.cacheRate", {{"currency", "USD"}, {"rate", "3.6512"}, {"now", now}}},
             {"nbp.rangePlan", {{"currency", "GBP"}, {"from", "2025-01-01"}, {"to", "2026-05-27"}}},
             {"nbp.readRange", {{"body", kNbpRange}, {"cut", "2026-05-26"}}},
             {"nbp.cacheStatus", {{"now", now}}},
             {"nbp.clearCache", Json::object()}}));
  // GBp means pence and differs from GBP only in the case of its last letter, so code that folds
  // case would confuse the two. The stored mid of 4.9876 is the one kNbpRange gives for a whole
  // pound on the same date.
  write(dir / "seam" / "fx",
        calls({{"fx.rateOnOrBefore",
                {{"currency", "USD"}, {"date", "2026-05-26"}, {"earlierToday", "2026-06-01"}}},
               {"fx.storeFetchedRates",
                {{"currency", "GBp"},
                 {"date", "2026-05-26"},
                 {"rates", {{{"date", "2026-05-25"}, {"mid", "4.9876"}}}}}},
               {"fx.currentRatePlan", {{"currency", "GBp"}}},
               {"fx.finishCurrentRate",
                {{"currency", "USD"},
                 {"majorRate", nullptr},
                 {"utcOffsetMinutes", 60},
                 {"localToday", "2026-05-28"}}}}));
  // Every element is a pair that starts with a string, so the JSON library builds an object from
  // the list. The record is also the base of the copy with the huge response time below.
  const Json record = {{"url", "https://api.nbp.pl/api/exchangerates/rates/a/usd/?format=json"},
                       {"method", "GET"},
                       {"purpose", "nbp-current-rate"},
                       {"statusCode", 200},
                       {"responseTimeMs", 41},
                       {"error", nullptr},
                       {"at", now},
                       {"hasSecret", false}};
  // The braces around record make an array of one record. The quotes in the error text have to be
  // escaped both in this JSON and in a CSV cell. The prune runs 31 days later, which is
  // 2,678,400,000 ms and more than a 32-bit int can hold, so the LL suffix is needed to avoid
  // overflow. The clear comes last, after every call that could read the log.
  write(
      dir / "seam" / "network",
      calls({{"network.record", {{"records", {record}}, {"now", now}}},
             {"network.read", {{"now", now}}},
             {"network.csv",
              {{"rows",
                {{{"timestamp", now},
                  {"url", "/api/proxy?url=https%3A%2F%2Fapi.nbp.pl%2Fx"},
                  {"method", "GET"},
                  {"purpose", "own-source-price"},
                  {"statusCode", nullptr},
                  {"responseTime", 12},
                  {"error", "timeout \"x\""},
                  {"hasSecret", 1},
                  {"utcOffsetMinutes", 60}}}},
               {"nbpHost", "api.nbp.pl"}}},
             {"network.describeUrl",
              {{"url", "/api/proxy?url=https%3A%2F%2Fapi.nbp.pl%2Fx"}, {"nbpHost", "api.nbp.pl"}}},
             {"network.purposeLabel", {{"code", "own-source-test"}}},
             {"network.isAllowedSourceHost",
              {{"host", "docs.google.com"},
               {"documentHost", "docs.google.com"},
               {"allowTestHosts", false}}},
             {"network.prune", {{"now", now + 31LL * 86'400'000}}},
             {"network.clear", Json::object()}}));
  // A response time of 1e300: its range is checked before any cast.
  Json huge = record;
  // Changes only the copy, so record keeps its 41. The number is far above the int64 maximum of
  // about 9.2e18, and casting such a double to an integer is undefined behaviour in C++.
  huge["responseTimeMs"] = 1e300;
  write(dir / "seam" / "network-record-1e300",
        calls({{"network.record", {{"records", {huge}}, {"now", now}}}}));

  // Bodies: the first byte picks the reader (see bodies_fuzz.cpp).
  write(dir / "bodies" / "sheet-prices", "s" + ceny);
  write(dir / "bodies" / "json-prices", "j" + pricesJson);
  write(dir / "bodies" / "csv-prices", "c" + pricesCsv);
  write(dir / "bodies" / "sheet-index", "i" + spis);
  write(dir / "bodies" / "sheet-months", "h" + months);
  write(dir / "bodies" / "sheet-years", "y" + years);
  write(dir / "bodies" / "sheet-catalog", "k" + katalog);
  // Here both operands would be plain character pointers, which cannot be added, so the reader
  // byte is made a std::string first. The lines above need no such step because their bodies are
  // strings already.
  write(dir / "bodies" / "nbp-day", std::string("n") + kNbpDay);
  write(dir / "bodies" / "nbp-range", std::string("n") + kNbpRange);
  // The monthly and yearly tabs are written a second time under another reader byte, so the same
  // text reaches two readers.
  write(dir / "bodies" / "history-import", "m" + months);
  write(dir / "bodies" / "history-import-years", "m" + years);
}

}  // namespace

int main(int argc, char** argv) {
  // Exactly one argument is accepted, the output folder. Anything else prints the usage and
  // returns 2 before a single file is written.
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s DIR\n", argv[0]);
    return 2;
  }
  const fs::path dir = argv[1];
  namespace fuzz = kwintar::fuzz;

  // Images are stored as the raw bytes of a database, with no reader byte in front, unlike the
  // seeds for the bodies and text harnesses.
  write(dir / "image" / "seeded.db", asText(fuzz::seededImage()));
  write(dir / "image" / "migrated.db", asText(fuzz::migratedImage()));
  // The same rows on 512-byte pages: a short image leaves the mutations fewer bytes to miss.
  write(dir / "image" / "seeded-small.db", asText(fuzz::seededImageWithPageSize(512)));

  // The fixture folder is fixed when the program is compiled, so it does not have to be passed on
  // the command line.
  const std::string fixtures = KWINTAR_FUZZ_FIXTURES;
  // Parsing throws on malformed JSON and nothing here catches it, so a broken fixture ends the run
  // before the later seeds are written.
  const Json cases = Json::parse(fuzz::readFile(fixtures + "/valuation_cases.json"));
  // One file for each case, named by its position: the first becomes valuation-0. Inserting a case
  // in the middle of the fixture therefore renames the seeds after it.
  for (std::size_t i = 0; i < cases.size(); ++i) {
    write(dir / "seam" / ("valuation-" + std::to_string(i)),
          "valuation.portfolio " + cases[i]["args"].dump());
  }
  Json records = Json::parse(fuzz::readFile(fixtures + "/seed_assets.json"));
  // Keeps only the first three records, which makes for a short seed. The iterator begin() + 3 is
  // valid only if the fixture holds at least three.
  records.erase(records.begin() + 3, records.end());
  // Joined by hand because calls() writes arguments after every name, while seed.check is meant to
  // arrive with none. The harness finds no space in that line and passes empty arguments.
  write(dir / "seam" / "seed-assets",
        "seed.assets " + Json{{"records", records}, {"now", fuzz::kNow}}.dump() + "\nseed.check");

  // Lines starting with # are comments in a libFuzzer dictionary.
  std::string dictionary = "# Every command name of the table, written by kwintar_fuzz_seeds.\n";
  // Held in a named variable so that the table outlives the loop reading its commands.
  const kwintar::seam::CommandTable table = kwintar::seam::makeCommandTable();
  for (const auto& [name, command] : table.commands()) {
    // Dumping the name as a JSON string adds the double quotes that a dictionary entry needs, so
    // nbp.readRange is written as "nbp.readRange" with its quotes.
    dictionary += Json(name).dump() + "\n";
  }
  // Lies beside the harness folders and not inside one, so a harness pointed at its own folder
  // does not take the dictionary for an input.
  write(dir / "commands.dict", dictionary);
  writeSourceSeeds(dir, fixtures);

  const std::string bonds(kwintar::market::builtInBondDataText());
  // The leading b selects bondData in the text harness, which gets the file text directly.
  write(dir / "text" / "bond-data-builtin", "b" + bonds);
  // The same text goes to the seam as a string value, so it is a JSON document inside another one,
  // with its quotes and line breaks escaped to fit on one line.
  write(dir / "seam" / "bond-data-stored", "bonds.data " + Json{{"storedFileText", bonds}}.dump());
  return 0;
}

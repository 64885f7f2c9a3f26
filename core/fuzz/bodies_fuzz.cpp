// Fuzzes what the page downloads and hands to the core: own-source bodies, the tabs of the
// spreadsheet template, NBP answers and history imports, each through the commands the page calls
// with it, against the seeded database with a sheet and a JSON source saved. The first byte picks
// the reader, the rest is the body:
//   s  a sheet's prices tab (read, statuses, row count, separator, inspection)
//   j  a JSON source's answer          c  a CSV source's answer
//   i  the index tab (spis)            h  a monthly history tab    y  a yearly history tab
//   k  the catalogue tab (inspected, then stored for the sheet source)
//   n  an NBP answer (one day, and a range cut at a date)
//   m  a history import file (read, then saved when it reads)
// Every answer must be a classed record, and a refused write must leave the database as it was.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_support.h"

namespace {

using kwintar::Json;
namespace fuzz = kwintar::fuzz;
namespace seam = kwintar::seam;

constexpr std::string_view kToday = "2026-12-16";

// Bodies are text to the page: bytes that are not UTF-8 arrive replaced.
std::string argsText(const Json& args) {
  return args.dump(-1, ' ', false, Json::error_handler_t::replace);
}

Json call(seam::Core& core, std::string_view name, const Json& args) {
  return fuzz::checkResponse(name, core.call(name, argsText(args)));
}

// A write that is refused must change nothing.
Json write(seam::Core& core, std::string_view name, const Json& args) {
  fuzz::checkResponse("export", core.exportImage());
  const std::vector<std::uint8_t> before = core.exported();
  const Json response = call(core, name, args);
  if (!fuzz::succeeded(response)) {
    fuzz::checkResponse("export", core.exportImage());
    if (core.exported() != before) {
      fuzz::finding("refused " + std::string(name) + " changed the database");
    }
  }
  return response;
}

void sourceBody(seam::Core& core, const Json& source, const std::string& body) {
  const Json tickers = {"CDR", "cdr", "VWCE", "SPL", "PKO", "NEXT", "ETFW", "MSFT", ""};
  call(core, "sources.parseBody",
       {{"source", source}, {"body", body}, {"today", kToday}, {"collectDropped", true}});
  call(core, "sources.parseBody",
       {{"source", source}, {"body", body}, {"today", kToday}, {"sourceTicker", "CDR"}});
  call(core, "sources.tickerStatuses",
       {{"source", source}, {"body", body}, {"today", kToday}, {"tickers", tickers}});
  call(core, "sources.detectSeparator", {{"source", source}, {"body", body}});
}

void sheetPrices(seam::Core& core, const std::string& body) {
  const Json& sheet = fuzz::storedSource("sheet");
  sourceBody(core, sheet, body);
  call(core, "sources.countSheetRows", {{"body", body}, {"mapping", sheet["mapping"]}});
  call(core, "sheets.inspectPrices",
       {{"key", "2PACX-1vT_key"},
        {"gid", "0"},
        {"text", body},
        {"today", kToday},
        {"columns", Json::object()},
        {"heldTickers", {"IUSQ", "CDR"}}});
}

void historyTab(seam::Core& core, const std::string& body, const char* role, const char* gid) {
  for (const Json& separator : {Json(","), Json("."), Json(nullptr)}) {
    call(core, "sheets.parseHistoryTab",
         {{"text", body}, {"role", role}, {"gid", gid}, {"decimalSeparator", separator}});
  }
  write(core, "sources.storeSheetHistory",
        {{"id", fuzz::storedSource("sheet")["id"]},
         {"tabs", {{{"role", role}, {"gid", gid}, {"text", body}}}},
         {"now", fuzz::kNow}});
}

void catalog(seam::Core& core, const std::string& body) {
  call(core, "sheets.inspectCatalog",
       {{"text", body}, {"columns", Json::object()}, {"gid", "111"}});
  const Json stored =
      write(core, "catalog.store",
            {{"id", fuzz::storedSource("sheet")["id"]}, {"text", body}, {"now", fuzz::kNow}});
  if (fuzz::succeeded(stored)) {
    call(core, "catalog.search", {{"query", "a"}});
    call(core, "catalog.counts", Json::object());
  }
}

void nbp(seam::Core& core, const std::string& body) {
  const Json day = call(core, "nbp.readDayRate", {{"body", body}});
  if (fuzz::succeeded(day)) {
    write(core, "nbp.cacheRate",
          {{"currency", "USD"}, {"rate", day["result"]}, {"now", fuzz::kNow}});
  }
  const Json range = call(core, "nbp.readRange", {{"body", body}, {"cut", "2026-05-26"}});
  if (fuzz::succeeded(range)) {
    write(core, "fx.storeFetchedRates",
          {{"currency", "GBp"}, {"date", "2026-05-26"}, {"rates", range["result"]}});
  }
}

void historyImport(seam::Core& core, const std::string& body) {
  const Json read = call(core, "historyImport.parse", {{"text", body}});
  if (fuzz::succeeded(read)) write(core, "historyImport.save", {{"preview", read["result"]}});
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::sourcesImage();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string body(reinterpret_cast<const char*>(data) + 1, size - 1);
  seam::Core& core = fuzz::coreWithImage(fuzz::sourcesImage());
  switch (data[0]) {
    case 's':
      sheetPrices(core, body);
      break;
    case 'j':
      sourceBody(core, fuzz::storedSource("json"), body);
      break;
    case 'c':
      sourceBody(core, fuzz::storedSource("csv"), body);
      break;
    case 'i':
      call(core, "sheets.parseIndex", {{"text", body}});
      call(core, "sheets.inspectIndex", {{"text", body}});
      break;
    case 'h':
      historyTab(core, body, "historia_mies", "222");
      break;
    case 'y':
      historyTab(core, body, "historia_rok", "333");
      break;
    case 'k':
      catalog(core, body);
      break;
    case 'n':
      nbp(core, body);
      break;
    case 'm':
      historyImport(core, body);
      break;
    default:
      break;
  }
  return 0;
}

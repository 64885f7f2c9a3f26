// Fuzzes the backup reader and the transactions CSV reader through the seam, against a fresh
// copy of the seeded database. The first byte picks the reader, the rest is the file:
//   b  a JSON backup: checked, then restored; a refused restore must leave the data as it was,
//      and an accepted one must export a backup that is accepted again
//   c  a transactions CSV: read (with one fetched price and rate for quick-start lines), its
//      rows imported; the database's own export must then read back without a line error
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

// Arguments as the page sends them: JSON text, so bytes that are not UTF-8 arrive replaced.
std::string argsText(const Json& args) {
  return args.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// What a restore or an import writes, read back: the whole backup, the counters and the CSV.
// (The image's bytes are not compared: SQLite counts a rolled-back write in its header.)
std::string contentOf(seam::Core& core) {
  std::string content;
  for (const auto& [name, args] :
       {std::pair<const char*, Json>{"backup.build", {{"includeSecrets", true}, {"now", 1}}},
        {"backup.reminder", {{"now", fuzz::kNow}}},
        {"transactionsCsv.export", Json::object()}}) {
    content += fuzz::checkResponse(name, core.call(name, argsText(args))).dump() + "\n";
  }
  return content;
}

void backup(seam::Core& core, std::string_view text) {
  const std::string args = argsText(Json{{"text", std::string(text)}});
  const Json checked = fuzz::checkResponse("backup.check", core.call("backup.check", args));
  const std::string before = contentOf(core);
  const Json restored = fuzz::checkResponse("backup.restore", core.call("backup.restore", args));
  if (fuzz::succeeded(checked) != fuzz::succeeded(restored) && fuzz::succeeded(restored)) {
    fuzz::finding("a restore took a file that the check refused");
  }
  if (!fuzz::succeeded(restored)) {
    if (contentOf(core) != before) fuzz::finding("a refused restore changed the data");
    return;
  }
  const Json built = fuzz::checkResponse(
      "backup.build",
      core.call("backup.build", Json{{"includeSecrets", true}, {"now", fuzz::kNow}}.dump()));
  if (!fuzz::succeeded(built)) fuzz::finding("a restored database cannot be backed up");
  const Json again = fuzz::checkResponse(
      "backup.check", core.call("backup.check", Json{{"text", built["result"]}}.dump()));
  if (!fuzz::succeeded(again)) {
    fuzz::finding("a backup of a restored database is refused: " + again.dump().substr(0, 300));
  }
}

void transactionsCsv(seam::Core& core, std::string_view text) {
  const Json prices = Json::parse(
      R"({"AAPL":{"price":"190.5","currency":"USD","stale":false},"CDR":{"error":"x"}})");
  const std::string args = argsText(Json{{"text", std::string(text)},
                                         {"now", fuzz::kNow},
                                         {"prices", prices},
                                         {"rates", {{"USD", "3.9"}}}});
  const Json read =
      fuzz::checkResponse("transactionsCsv.parse", core.call("transactionsCsv.parse", args));
  if (!fuzz::succeeded(read)) return;
  const Json& rows = read["result"]["rows"];
  if (rows.empty()) return;
  const std::string before = contentOf(core);
  const Json imported = fuzz::checkResponse(
      "transactionsCsv.import",
      core.call("transactionsCsv.import",
                Json{{"rows", rows}, {"mode", "append"}, {"now", fuzz::kNow}}.dump()));
  if (!fuzz::succeeded(imported)) {
    if (contentOf(core) != before) fuzz::finding("a refused import changed the data");
    return;
  }
  const Json exported =
      fuzz::checkResponse("transactionsCsv.export", core.call("transactionsCsv.export", "{}"));
  if (!fuzz::succeeded(exported)) return;
  const Json back = fuzz::checkResponse(
      "transactionsCsv.parse",
      core.call("transactionsCsv.parse",
                Json{{"text", exported["result"]}, {"now", fuzz::kNow}}.dump()));
  if (!fuzz::succeeded(back) || !back["result"]["errors"].empty()) {
    fuzz::finding("the export does not read back: " + back.dump().substr(0, 400));
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::seededImage();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  seam::Core& core = fuzz::coreWithImage(fuzz::seededImage());
  if (data[0] == 'b') backup(core, text);
  if (data[0] == 'c') transactionsCsv(core, text);
  return 0;
}

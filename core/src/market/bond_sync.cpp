// The bond-data check: due time and acceptance of a published copy.
#include "market/bond_sync.h"

#include <charconv>

#include "db/app_settings.h"
#include "db/dates.h"
#include "db/table_io.h"
#include "domain/json_text.h"
#include "market/bond_data.h"
#include "market/nbp.h"

namespace kwintar::market {

namespace {

// A published file is a few hundred kilobytes; far larger answers are not read.
constexpr std::size_t kMaxBodyLength = 16 * 1024 * 1024;

// The result is a single line such as "a: x; b: y", so every problem of a refused file fits in one
// log entry.
std::string problemList(const BondDataValidation& validation) {
  std::string out;
  for (const BondDataProblem& problem : validation.problems) {
    if (!out.empty()) out += "; ";
    out += problem.path + ": " + problem.message;
  }
  return out;
}

// A status outside 200 to 299 returns nothing without a log line, while a body that fails parsing
// or validation leaves a warning.
std::optional<BondDataFile> readAnswer(int status, std::string_view body, db::Log& log) {
  if (status < 200 || status > 299) return std::nullopt;
  // Bond data files nest four levels deep; a far deeper body is not one.
  const Json json = body.size() <= kMaxBodyLength ? domain::parseJsonText(body).value
                                                  : Json(Json::value_t::discarded);
  // A body over the length limit was never parsed but replaced by a discarded value, so it ends
  // here like broken JSON.
  if (json.is_discarded()) {
    log.warn("[BONDS] The published bond data file is not JSON, ignored");
    return std::nullopt;
  }
  BondDataValidation validation = validateBondDataFile(json);
  if (!validation.file) {
    log.warn("[BONDS] The published bond data file is invalid, ignored: " +
             problemList(validation));
    return std::nullopt;
  }
  // The file is a member of a local, which a plain return would copy; the move avoids that.
  return std::move(validation.file);
}

}  // namespace

bool bondDataCheckDue(db::Database& db, std::int64_t nowMs) {
  const std::optional<std::string> stored = db::readAppSetting(db, kBondDataCheckedAtKey);
  if (!stored) return true;
  std::int64_t checkedAt = 0;
  const char* end = stored->data() + stored->size();
  const auto [ptr, ec] = std::from_chars(stored->data(), end, checkedAt);
  // Text with anything after the digits, such as "123abc", counts as no record, so the check is
  // due.
  if (ec != std::errc() || ptr != end) return true;
  const std::int64_t age = nowMs - checkedAt;
  // A negative age means the recorded time lies ahead of the clock; the check is then due instead
  // of waiting for that time to pass. An age of 86'399'999 is not due, 86'400'000 is.
  return !(age >= 0 && age < kBondDataDownloadIntervalMs);
}

std::optional<std::string> acceptBondDataAnswer(db::Database& db, int status, std::string_view body,
                                                std::int64_t nowMs, std::string_view localToday,
                                                const std::optional<std::string>& downloadedText,
                                                db::Log& log) {
  const std::string tomorrow = db::addDays(localToday, 1);
  std::optional<BondDataFile> file = readAnswer(status, body, log);
  if (file && file->asOf > tomorrow) {
    log.warn("[BONDS] The published bond data is dated " + file->asOf +
             ", after tomorrow: ignored");
    file.reset();
  }
  if (file) {
    const auto effective = getBondData(downloadedText, log);
    // An equal date is dropped too, so a copy republished under the same date is not taken.
    // Without effective data the file stays.
    if (effective && !(file->asOf > effective->asOf)) file.reset();
  }
  std::optional<std::string> accepted;
  if (file) accepted = bondDataFileToJson(*file).dump();
  // The time is written even when the answer failed or was dropped, so the next check still waits
  // the full interval.
  db::inWriteTransaction(db, [&] {
    db::writeAppSetting(db, kBondDataCheckedAtKey, std::to_string(nowMs));
    if (accepted) db::writeAppSetting(db, kBondDataFileKey, *accepted);
  });
  return accepted;
}

}  // namespace kwintar::market

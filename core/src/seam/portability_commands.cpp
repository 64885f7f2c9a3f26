// Commands of backups and the transactions CSV. The page reads and saves the files, fetches the
// prices of quick-start lines and announces the writes; the core builds, checks and writes.
#include <algorithm>
#include <string>

#include "db/table_io.h"
#include "domain/money.h"
#include "portability/backup.h"
#include "portability/transactions_csv.h"
#include "seam/command_table.h"
#include "seam/funding_backfill.h"

namespace kwintar::seam {

namespace {

Json optionalJson(const std::optional<std::int64_t>& value) {
  return value ? Json(*value) : Json(nullptr);
}

const Json& objectOrEmpty(const Json& args, const char* key) {
  static const Json kEmpty = Json::object();
  const auto it = args.find(key);
  if (it == args.end() || it->is_null()) return kEmpty;
  if (!it->is_object())
    throw invalidArgument(std::string("Argument ") + key + " must be an object");
  return *it;
}

bool boolArg(const Json& args, const char* key) {
  const Json& value = requireArg(args, key);
  if (!value.is_boolean())
    throw invalidArgument(std::string("Argument ") + key + " must be a boolean");
  return value.get<bool>();
}

}  // namespace

void registerPortabilityCommands(CommandTable& table) {
  // {includeSecrets, now} -> the backup text.
  table.add("backup.build", Access::Read, [](CommandContext& ctx, const Json& args) -> Json {
    return portability::buildBackup(ctx.database(), boolArg(args, "includeSecrets"),
                                    epochMsArg(args, "now"));
  });

  // {text}: RefusedError with the file's first problem, else null.
  table.add("backup.check", Access::Read, [](CommandContext&, const Json& args) -> Json {
    portability::parseBackupJson(stringArg(args, "text"));
    return nullptr;
  });

  // {text}: replaces the user's data with the backup's; the restored state counts as saved.
  table.add("backup.restore", Access::Write, [](CommandContext& ctx, const Json& args) -> Json {
    portability::restoreBackup(ctx.database(), stringArg(args, "text"), ctx.ids());
    return nullptr;
  });

  table.add("backup.recordExport", Access::Write,
            [](CommandContext& ctx, const Json& args) -> Json {
              portability::recordBackupExport(ctx.database(), epochMsArg(args, "now"));
              return nullptr;
            });

  table.add("backup.startTracking", Access::Write,
            [](CommandContext& ctx, const Json& args) -> Json {
              portability::startBackupTracking(ctx.database(), epochMsArg(args, "now"));
              return nullptr;
            });

  table.add("backup.snooze", Access::Write, [](CommandContext& ctx, const Json& args) -> Json {
    portability::snoozeBackupReminder(ctx.database(), epochMsArg(args, "now"));
    return nullptr;
  });

  // {now} -> {trackingStarted, showBar, hasUnbackedChanges, lastBackupAt, daysSinceBackup}.
  table.add("backup.reminder", Access::Read, [](CommandContext& ctx, const Json& args) -> Json {
    const portability::ReminderState state =
        portability::backupReminderState(ctx.database(), epochMsArg(args, "now"));
    return Json{{"trackingStarted", state.trackingStarted},
                {"showBar", state.showBar},
                {"hasUnbackedChanges", state.hasUnbackedChanges},
                {"lastBackupAt", optionalJson(state.lastBackupAt)},
                {"daysSinceBackup", optionalJson(state.daysSinceBackup)}};
  });

  // {} -> the CSV text of every asset transaction.
  table.add("transactionsCsv.export", Access::Read, [](CommandContext& ctx, const Json&) -> Json {
    db::Database& database = ctx.database();
    return portability::exportTransactionsCsv(db::selectAll(database, db::tables::transactions),
                                              db::selectAll(database, db::tables::assets),
                                              db::selectAll(database, db::tables::subPortfolios));
  });

  // {text} -> the quick-start tickers whose prices the page fetches.
  table.add("transactionsCsv.priceRequests", Access::Read,
            [](CommandContext&, const Json& args) -> Json {
              return portability::csvPriceRequests(stringArg(args, "text"));
            });

  // {text} -> the local times without a zone whose offsets the page gives back.
  table.add("transactionsCsv.localTimes", Access::Read,
            [](CommandContext&, const Json& args) -> Json {
              return portability::csvLocalTimes(stringArg(args, "text"));
            });

  // {prices} -> the major currencies other than PLN whose current rate the fetched prices need.
  table.add("transactionsCsv.rateRequests", Access::Read,
            [](CommandContext&, const Json& args) -> Json {
              Json currencies = Json::array();
              for (const auto& [ticker, answer] : objectOrEmpty(args, "prices").items()) {
                const auto currency = answer.is_object() ? answer.find("currency") : answer.end();
                if (!answer.is_object() || currency == answer.end() || !currency->is_string()) {
                  continue;
                }
                const std::string code = currency->get<std::string>();
                if (!domain::isCurrencyCode(code)) continue;
                const std::string major = domain::majorCurrencyOf(code).value_or(code);
                if (major != "PLN" &&
                    std::find(currencies.begin(), currencies.end(), major) == currencies.end()) {
                  currencies.push_back(major);
                }
              }
              return currencies;
            });

  // {text, now, prices?, rates?, localOffsets?} ->
  // {quickStart, rows, errors, newTickers, existingTickers}.
  table.add("transactionsCsv.parse", Access::Read,
            [](CommandContext& ctx, const Json& args) -> Json {
              portability::CsvServices services{objectOrEmpty(args, "prices"),
                                                objectOrEmpty(args, "rates"),
                                                objectOrEmpty(args, "localOffsets")};
              const portability::CsvReading reading = portability::parseTransactionsCsv(
                  ctx.database(), stringArg(args, "text"), services, epochMsArg(args, "now"));
              return Json{{"quickStart", reading.quickStart},
                          {"rows", reading.rows},
                          {"errors", reading.errors},
                          {"newTickers", reading.newTickers},
                          {"existingTickers", reading.existingTickers}};
            });

  // {rows, mode, now} -> {imported, fundingDeposits}: rows and the funding top-ups in one write.
  table.add("transactionsCsv.import", Access::Write,
            [](CommandContext& ctx, const Json& args) -> Json {
              const std::int64_t now = epochMsArg(args, "now");
              db::Database& database = ctx.database();
              return db::inWriteTransaction(database, [&]() -> Json {
                const portability::ImportResult result = portability::applyTransactionsImport(
                    database, ctx.ids(), arrayArg(args, "rows"), stringArg(args, "mode"), now);
                const std::size_t deposits =
                    result.purchaseIds.empty()
                        ? 0
                        : backfillFunding(ctx, result.accountId, result.purchaseIds, now);
                return Json{{"imported", result.count}, {"fundingDeposits", deposits}};
              });
            });
}

}  // namespace kwintar::seam

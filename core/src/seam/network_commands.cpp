// Commands of the request log, the recipients of logged addresses and the source-host allow-list.
#include "db/table_io.h"
#include "network/allow_list.h"
#include "network/request_log.h"
#include "network/url_recipient.h"
#include "seam/command_table.h"

namespace kwintar::seam {

namespace {

// Nothing is converted: 0, 1 or the text "true" is refused, so a flag cannot be switched on by a
// value that merely looks true.
bool boolArg(const Json& args, const char* key) {
  const Json& value = requireArg(args, key);
  if (!value.is_boolean())
    throw invalidArgument(std::string("Argument \"") + key + "\" must be a boolean");
  return value.get<bool>();
}

}  // namespace

void registerNetworkCommands(CommandTable& table) {
  // {records: [RequestRecord], now} -> {written}: one insert and the prune, in one transaction.
  table.add("network.record", Access::Write, [](CommandContext& ctx, const Json& args) -> Json {
    const Json& list = arrayArg(args, "records");
    // The size is tested before the records are converted, so an oversized batch costs no further
    // work and is refused whole, not shortened.
    if (list.size() > network::kRequestLogMaxBatch) {
      throw invalidArgument("Too many request records in one batch");
    }
    // Converting the full list first means that an error in one record leaves the log as it was.
    std::vector<network::RequestRecord> records;
    for (const Json& item : list) records.push_back(network::requestRecordFromJson(item));
    // This call brings its own transaction, so none is opened here, unlike in network.prune below.
    // The ids of the new rows come from the context.
    network::writeRequestRecords(ctx.database(), records, epochMsArg(args, "now"), ctx.ids());
    return {{"written", records.size()}};
  });

  table.add("network.prune", Access::Write, [](CommandContext& ctx, const Json& args) -> Json {
    db::Database& database = ctx.database();
    // The prune function is wrapped here because the command calls it on its own, outside the
    // write of new records.
    db::inWriteTransaction(database,
                           [&] { network::pruneRequestLog(database, epochMsArg(args, "now")); });
    return nullptr;
  });

  table.add("network.read", Access::Read, [](CommandContext& ctx, const Json& args) -> Json {
    return network::readRequestLog(ctx.database(), epochMsArg(args, "now"));
  });

  table.add("network.clear", Access::Write, [](CommandContext& ctx, const Json&) -> Json {
    network::clearRequestLog(ctx.database());
    return nullptr;
  });

  // {rows, nbpHost} -> the CSV text.
  table.add("network.csv", Access::Read, [](CommandContext&, const Json& args) -> Json {
    // The text is built from the rows the page sends, in their order, and not from a fresh read of
    // the log, so the file can match what the page shows.
    const Json& rows = arrayArg(args, "rows");
    return network::requestLogCsv(std::vector<Json>(rows.begin(), rows.end()),
                                  stringArg(args, "nbpHost"));
  });

  table.add("network.describeUrl", Access::Read, [](CommandContext&, const Json& args) -> Json {
    const auto description =
        network::describeRequestUrl(stringArg(args, "url"), stringArg(args, "nbpHost"));
    return {{"host", description.host},
            {"label", description.label},
            {"viaProxy", description.viaProxy}};
  });

  table.add("network.purposeLabel", Access::Read, [](CommandContext&, const Json& args) -> Json {
    return network::purposeLabel(stringArg(args, "code"));
  });

  table.add("network.isAllowedSourceHost", Access::Read,
            [](CommandContext&, const Json& args) -> Json {
              // The answer depends on the arguments alone. allowTestHosts has no default: a caller
              // has to state it, so test hosts are not let in by an omission.
              return network::isAllowedSourceHost(stringArg(args, "host"),
                                                  stringArg(args, "documentHost"),
                                                  boolArg(args, "allowTestHosts"));
            });
}

}  // namespace kwintar::seam

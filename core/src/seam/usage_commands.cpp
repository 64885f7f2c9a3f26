// Commands of the usage terms, the usage signal and feedback: the page draws the random number,
// reads the clock and posts; the core keeps the state and the pending list and builds requests.
#include "db/table_io.h"
#include "network/usage.h"
#include "seam/command_table.h"

namespace kwintar::seam {

namespace {

double randomArg(const Json& args) {
  const Json& value = requireArg(args, "random");
  if (!value.is_number()) throw invalidArgument("Argument \"random\" must be a number");
  return value.get<double>();
}

Json gateJson(const network::UsageState& state, std::int64_t now) {
  const network::GateState gate = network::gateState(state, now);
  return {{"needsTerms", gate.needsTerms},
          {"promptDue", gate.promptDue},
          {"nextOrdinal", gate.nextOrdinal}};
}

}  // namespace

void registerUsageCommands(CommandTable& table) {
  table.add("usage.state", Access::Read, [](CommandContext& ctx, const Json&) -> Json {
    return network::usageStateJson(network::readUsageState(ctx.database()));
  });

  // {state}: the backup restore's write; keys whose value is null are deleted.
  table.add("usage.writeState", Access::Write, [](CommandContext& ctx, const Json& args) -> Json {
    const network::UsageState state = network::usageStateFromJson(requireArg(args, "state"));
    db::Database& database = ctx.database();
    db::inWriteTransaction(database, [&] { network::writeUsageState(database, state); });
    return network::usageStateJson(state);
  });

  // {now} -> {needsTerms, promptDue, nextOrdinal}
  table.add("usage.gate", Access::Read, [](CommandContext& ctx, const Json& args) -> Json {
    return gateJson(network::readUsageState(ctx.database()), epochMsArg(args, "now"));
  });

  // {now, random}: accepted now, the first prompt 90 to 120 days later.
  table.add("usage.accept", Access::Write, [](CommandContext& ctx, const Json& args) -> Json {
    const std::int64_t now = epochMsArg(args, "now");
    const std::int64_t next = network::nextPromptTime(now, randomArg(args));
    db::Database& database = ctx.database();
    network::UsageState state = network::readUsageState(database);
    state.termsAcceptedAt = now;
    state.nextPromptAt = next;
    db::inWriteTransaction(database, [&] { network::writeUsageState(database, state); });
    return network::usageStateJson(state);
  });

  // {now, random} -> {written}: a prompt time for accepted terms that have none (a restore).
  table.add("usage.ensureNextPrompt", Access::Write,
            [](CommandContext& ctx, const Json& args) -> Json {
              const std::int64_t now = epochMsArg(args, "now");
              const std::int64_t next = network::nextPromptTime(now, randomArg(args));
              db::Database& database = ctx.database();
              network::UsageState state = network::readUsageState(database);
              if (!state.termsAcceptedAt || state.nextPromptAt) return {{"written", false}};
              state.nextPromptAt = next;
              db::inWriteTransaction(database, [&] { network::writeUsageState(database, state); });
              return {{"written", true}};
            });

  // {now, random, rating, text} -> the ping event to send. An invalid answer throws
  // ValidationError and stores nothing; a valid one moves the ordinal and the next prompt.
  table.add("usage.answerPrompt", Access::Write, [](CommandContext& ctx, const Json& args) -> Json {
    const std::int64_t now = epochMsArg(args, "now");
    const std::int64_t next = network::nextPromptTime(now, randomArg(args));
    db::Database& database = ctx.database();
    network::UsageState state = network::readUsageState(database);
    Json candidate = {{"event", "ping"}, {"ordinal", state.promptOrdinal + 1}};
    if (args.contains("rating") && !args["rating"].is_null()) candidate["rating"] = args["rating"];
    if (args.contains("text") && !args["text"].is_null()) candidate["text"] = args["text"];
    const network::UsageEvent event = network::usageEventFromJson(candidate);
    state.promptOrdinal += 1;
    state.nextPromptAt = next;
    db::inWriteTransaction(database, [&] { network::writeUsageState(database, state); });
    return network::usageEventJson(event);
  });

  // {event} -> the event as it will be sent; throws ValidationError for an invalid one.
  table.add("usage.checkEvent", Access::Read, [](CommandContext&, const Json& args) -> Json {
    return network::usageEventJson(network::usageEventFromJson(requireArg(args, "event")));
  });

  // {event, form, version} -> {url, method, body, purpose}
  table.add("usage.buildRequest", Access::Read, [](CommandContext&, const Json& args) -> Json {
    const network::UsageEvent event = network::usageEventFromJson(requireArg(args, "event"));
    const network::UsageForm form = network::usageFormFromJson(requireArg(args, "form"));
    const network::UsageRequest request =
        network::buildUsageRequest(event, form, stringArg(args, "version"));
    return {{"url", request.url},
            {"method", "POST"},
            {"body", request.body ? Json(*request.body) : Json(nullptr)},
            {"purpose", request.purpose}};
  });

  table.add("usage.pending", Access::Read, [](CommandContext& ctx, const Json&) -> Json {
    Json list = Json::array();
    for (const auto& event : network::readPendingUsage(ctx.database())) {
      list.push_back(network::usageEventJson(event));
    }
    return list;
  });

  // {event}: appended to the pending list, which keeps the newest 20.
  table.add("usage.queue", Access::Write, [](CommandContext& ctx, const Json& args) -> Json {
    const network::UsageEvent event = network::usageEventFromJson(requireArg(args, "event"));
    db::Database& database = ctx.database();
    db::inWriteTransaction(database, [&] { network::queuePendingUsage(database, event); });
    return nullptr;
  });

  // {events}: the list after a flush (those whose post failed); empty deletes the key.
  table.add("usage.setPending", Access::Write, [](CommandContext& ctx, const Json& args) -> Json {
    const Json& list = arrayArg(args, "events");
    if (list.size() > 1000) throw invalidArgument("Too many usage events");
    std::vector<network::UsageEvent> events;
    for (const Json& item : list) events.push_back(network::usageEventFromJson(item));
    db::Database& database = ctx.database();
    db::inWriteTransaction(database,
                           [&] { network::writePendingUsage(database, std::move(events)); });
    return nullptr;
  });
}

}  // namespace kwintar::seam

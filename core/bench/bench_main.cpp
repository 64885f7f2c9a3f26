// Times average-cost valuation and the three allocations of a generated portfolio, and the net
// worth of the same portfolio read from a database, natively.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "db/schema.h"
#include "db/table_io.h"
#include "portfolio_generator.h"
#include "seam/core.h"
#include "seam/test_only/test_command_table.h"

namespace {

using kwintar::Json;

constexpr int kRuns = 5;

Json resultOf(const std::string& response) {
  Json parsed = Json::parse(response);
  if (!parsed["ok"].get<bool>()) {
    std::fprintf(stderr, "bench: call failed: %s\n", response.c_str());
    std::exit(1);
  }
  return parsed["result"];
}

using Call = std::pair<const char*, const std::string*>;

// Best time of kRuns runs of the calls after one warm-up run; `reset`, when given, runs before
// each run outside the timing.
double bestOf(kwintar::seam::Core& core, const std::vector<Call>& calls,
              const Call* reset = nullptr) {
  double best = 1e300;
  for (int run = 0; run <= kRuns; ++run) {
    if (reset) resultOf(core.call(reset->first, *reset->second));
    const auto start = std::chrono::steady_clock::now();
    for (const auto& [name, args] : calls) resultOf(core.call(name, *args));
    const std::chrono::duration<double, std::milli> elapsed =
        std::chrono::steady_clock::now() - start;
    if (run > 0) best = std::min(best, elapsed.count());
  }
  return best;
}

// A core whose extra command stores the generated portfolio as table rows.
kwintar::seam::Core loadedCore(const Json& portfolio) {
  using kwintar::seam::CommandContext;
  kwintar::seam::CommandTable table = kwintar::seam::makeTestCommandTable();
  table.add("bench.load", kwintar::seam::Access::Write, [](CommandContext& ctx, const Json& args) {
    auto& database = ctx.database();
    const kwintar::db::RowDefaults defaults{0, ctx.ids()};
    kwintar::db::beginWrite(database);
    for (int i = 0; i < 3; ++i) {
      kwintar::db::insertRow(database, kwintar::db::tables::accounts,
                             {{"id", "account" + std::to_string(i)},
                              {"name", "Konto " + std::to_string(i)},
                              {"institution", "Bank"},
                              {"type", "REGULAR"},
                              {"currency", "PLN"}},
                             defaults);
    }
    for (const Json& asset : args["assets"]) {
      Json row = asset;
      row["metadata"] = asset["metadata"];
      kwintar::db::insertRow(database, kwintar::db::tables::assets, row, defaults);
    }
    for (const Json& tx : args["transactions"]) {
      Json row = tx;
      for (const char* key : {"quantity", "price", "fee"}) {
        row[key] = std::stod(tx[key].get<std::string>());
      }
      kwintar::db::insertRow(database, kwintar::db::tables::transactions, row, defaults);
    }
    for (const Json& rate : args["rates"]) {
      kwintar::db::insertRow(database, kwintar::db::tables::marketCache,
                             {{"ticker", rate["fromCurrency"].get<std::string>() + "PLN=X"},
                              {"price", rate["rate"]},
                              {"currency", "PLN"},
                              {"timestamp", args["now"]}},
                             defaults);
    }
    kwintar::db::commitWrite(database);
    return Json(nullptr);
  });
  kwintar::seam::Core core(nullptr, std::move(table));
  core.open({});
  resultOf(core.call("db.migrate", ""));
  resultOf(core.call("bench.load", portfolio.dump()));
  return core;
}

// The page's answers to the price questions: every generated price, dated the day before.
Json priceAnswers(const Json& portfolio, const Json& tickers) {
  Json answers = Json::object();
  for (const Json& ticker : tickers) {
    const std::string& name = ticker.get_ref<const std::string&>();
    if (!portfolio["prices"].contains(name)) {
      answers[name] = nullptr;
      continue;
    }
    const Json& price = portfolio["prices"][name];
    answers[name] = {{"price", price["amount"]},
                     {"currency", price["currency"]},
                     {"asOfDate", "2025-06-14"},
                     {"source", "sheet"},
                     {"stale", false}};
  }
  return answers;
}

}  // namespace

// Usage: kwintar_core_bench [--workload FILE [--image FILE]]; the files receive the calls and
// the database image for the module benchmark. kwintar_core_bench --profile-networth N runs only
// the net worth calls N times.
int main(int argc, char** argv) {
  const kwintar::bench::PortfolioShape shape;
  const Json portfolio = kwintar::bench::generatePortfolio(shape);
  kwintar::seam::Core core(nullptr, kwintar::seam::makeTestCommandTable());

  // The allocation arguments come from one valuation, outside the timing, as in the module run.
  const std::string valuationArgs = portfolio.dump();
  const Json valuation = resultOf(core.call("valuation.portfolio", valuationArgs));
  const std::string breakdownArgs = Json{
      {"breakdown", kwintar::bench::breakdownFor(valuation)},
      {"rates", portfolio["rates"]}}.dump();
  const std::string dimensionArgs =
      Json{{"positions", valuation["positions"]}, {"rates", portfolio["rates"]}}.dump();
  const std::pair<const char*, const std::string*> calls[] = {
      {"valuation.portfolio", &valuationArgs},
      {"allocation.byAssetType", &breakdownArgs},
      {"allocation.byDimension", &dimensionArgs},
      {"allocation.byCurrency", &breakdownArgs},
  };

  // The net worth reads its rows from the database: the question of which prices it needs,
  // then the breakdown from the answers.
  kwintar::seam::Core netWorthCore = loadedCore(portfolio);
  const std::string requestArgs = "{}";
  const Json tickers =
      resultOf(netWorthCore.call("networth.priceRequests", requestArgs))["tickers"];
  const std::string calculateArgs = Json{
      {"today", "2025-06-15"},
      {"now", portfolio["now"]},
      {"prices", priceAnswers(portfolio,
                              tickers)}}.dump();
  const std::vector<Call> netWorthCalls = {
      {"networth.priceRequests", &requestArgs},
      {"networth.calculate", &calculateArgs},
  };
  // A write before each run (a migration that finds nothing to do), so that every run reads
  // its rows as the first calculation after a change does, rather than the rows kept from the
  // run before.
  const std::string resetArgs = "{}";
  const Call netWorthReset{"db.migrate", &resetArgs};

  // --profile-networth N: only the net worth, N times, for a profiler (perf record).
  if (argc == 3 && std::strcmp(argv[1], "--profile-networth") == 0) {
    for (int run = std::atoi(argv[2]); run > 0; --run) {
      resultOf(netWorthCore.call(netWorthReset.first, *netWorthReset.second));
      for (const auto& [name, args] : netWorthCalls) resultOf(netWorthCore.call(name, *args));
    }
    return 0;
  }

  const double valuationMs = bestOf(core, {std::begin(calls), std::end(calls)});
  const double netWorthMs = bestOf(netWorthCore, netWorthCalls, &netWorthReset);

  if (argc >= 3 && std::strcmp(argv[1], "--workload") == 0) {
    Json valuationCalls = Json::array();
    for (const auto& [name, args] : calls)
      valuationCalls.push_back({{"name", name}, {"args", *args}});
    Json netWorth = Json::array();
    for (const auto& [name, args] : netWorthCalls)
      netWorth.push_back({{"name", name}, {"args", *args}});
    Json workload = Json::array();
    workload.push_back(
        {{"title", "valuation"}, {"nativeMs", valuationMs}, {"calls", valuationCalls}});
    Json group = {{"title", "networth"},
                  {"nativeMs", netWorthMs},
                  {"calls", netWorth},
                  {"reset", {{"name", netWorthReset.first}, {"args", *netWorthReset.second}}}};
    if (argc == 5 && std::strcmp(argv[3], "--image") == 0) {
      resultOf(netWorthCore.exportImage());
      const auto& bytes = netWorthCore.exported();
      std::ofstream(argv[4], std::ios::binary)
          .write(reinterpret_cast<const char*>(bytes.data()),
                 static_cast<std::streamsize>(bytes.size()));
      group["image"] = argv[4];
    }
    workload.push_back(std::move(group));
    std::ofstream(argv[2]) << workload.dump();
  }

  std::printf("valuation and allocation of %d assets and %d transactions (best of %d)\n",
              shape.assets, shape.transactions, kRuns);
  std::printf("native: %.2f ms\n", valuationMs);
  std::printf("net worth of %d assets and %d transactions from the database (best of %d)\n",
              shape.assets, shape.transactions, kRuns);
  std::printf("networth native: %.2f ms\n", netWorthMs);
  return 0;
}

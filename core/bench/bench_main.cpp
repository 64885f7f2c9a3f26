// Times average-cost valuation and the three allocations of a generated portfolio natively.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "portfolio_generator.h"
#include "seam/core.h"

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

}  // namespace

// Usage: kwintar_core_bench [--workload FILE]; FILE receives the calls for the module benchmark.
int main(int argc, char** argv) {
  const kwintar::bench::PortfolioShape shape;
  const Json portfolio = kwintar::bench::generatePortfolio(shape);
  kwintar::seam::Core core;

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

  if (argc == 3 && std::strcmp(argv[1], "--workload") == 0) {
    Json workload = Json::array();
    for (const auto& [name, args] : calls) workload.push_back({{"name", name}, {"args", *args}});
    std::ofstream(argv[2]) << workload.dump();
  }

  double best = 1e300;
  for (int run = 0; run <= kRuns; ++run) {  // run 0 warms up
    const auto start = std::chrono::steady_clock::now();
    for (const auto& [name, args] : calls) resultOf(core.call(name, *args));
    const std::chrono::duration<double, std::milli> elapsed =
        std::chrono::steady_clock::now() - start;
    if (run > 0) best = std::min(best, elapsed.count());
  }
  std::printf("valuation and allocation of %d assets and %d transactions (best of %d)\n",
              shape.assets, shape.transactions, kRuns);
  std::printf("native: %.2f ms\n", best);
  return 0;
}

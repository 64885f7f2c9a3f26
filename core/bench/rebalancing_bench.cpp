// Times one rebalancing plan natively (and, built with Emscripten, as WebAssembly under Node):
// 200 instruments on 10 accounts, cost lots from 10,000 transactions, new money and drift.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "domain/calendar.h"
#include "rebalancing/engine.h"
#include "seam/local_zone.h"

namespace {

using kwintar::domain::Decimal;
using kwintar::domain::Money;
namespace rb = kwintar::rebalancing;

constexpr int kInstruments = 200;
constexpr int kAccounts = 10;
constexpr int kTransactions = 10'000;
constexpr int kRuns = 5;
// Untimed plans first, on both sides: V8 runs a module's functions in its baseline compiler until
// they have run a while, and a plan is now short enough to end before its optimised code is in.
constexpr int kWarmups = 20;

// A fixed linear congruential generator: the same book on every platform.
struct Random {
  std::uint64_t state = 20261115;
  std::uint64_t next() {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    return state >> 33;
  }
  int below(int n) { return static_cast<int>(next() % static_cast<std::uint64_t>(n)); }
};

std::string tickerOf(int i) { return "T" + std::to_string(1000 + i); }

struct Book {
  rb::RebalancingInput input;
  std::vector<kwintar::domain::TransactionRow> transactions;
};

Book makeBook() {
  Random random;
  Book book;
  rb::RebalancingInput& in = book.input;
  in.today = "2026-11-15";
  in.doplata = Money(Decimal(50'000), "PLN");
  in.tolerance.preset = "RELATIVE";  // most targets out of band: many swaps
  in.tolerance.threshold = Decimal(25);
  in.tolerance.minTrade = Money(Decimal(100), "PLN");
  const char* types[] = {"REGULAR", "REGULAR", "REGULAR", "REGULAR", "IKE",
                         "IKZE",    "OKI",     "REGULAR", "REGULAR", "REGULAR"};
  for (int a = 0; a < kAccounts; ++a) {
    rb::RebalancingAccount account{"acc" + std::to_string(a), "Konto " + std::to_string(a),
                                   types[a], std::nullopt, std::nullopt};
    if (account.type == "IKE" || account.type == "IKZE") {
      account.retirement = rb::RetirementStatus{"ok", Money(Decimal(20'000), "PLN")};
    }
    if (account.type == "OKI") account.okiLimit = Money(Decimal(100'000), "PLN");
    in.accounts.push_back(account);
  }
  for (int i = 0; i < kInstruments; ++i) {
    const std::string ticker = tickerOf(i);
    in.targets.push_back({ticker, Decimal::fromString("0.5")});  // 200 × 0.5 % = 100 %
    in.prices.insert_or_assign(ticker, Money(Decimal(20 + random.below(500)), "PLN"));
    for (int a = 0; a < kAccounts; ++a) {
      if (random.below(3) == 0)
        in.availability.insert(rb::availabilityKey("acc" + std::to_string(a), ticker));
    }
  }
  // Buys and a few sells spread over five years, per account and instrument.
  std::vector<std::vector<Decimal>> held(kAccounts, std::vector<Decimal>(kInstruments));
  const std::int64_t start = kwintar::domain::daysFromCivil({2021, 1, 4}) * kwintar::domain::kDayMs;
  for (int n = 0; n < kTransactions; ++n) {
    const int a = random.below(kAccounts);
    const int i = random.below(kInstruments);
    kwintar::domain::TransactionRow t;
    t.id = "t" + std::to_string(n);
    t.assetId = "asset" + std::to_string(i);
    t.accountId = "acc" + std::to_string(a);
    const bool sell = held[a][i] > Decimal(5) && random.below(5) == 0;
    t.type = sell ? "SELL" : "BUY";
    t.date = start + static_cast<std::int64_t>(n) * 15'000'000;
    t.quantity = Decimal(1 + random.below(sell ? 5 : 20));
    t.price = Decimal(15 + random.below(500));
    t.currency = random.below(4) == 0 ? "USD" : "PLN";
    t.fxRate = t.currency == "USD" ? Decimal::fromString("3.9") : Decimal(1);
    t.fee = Decimal(1);
    held[a][i] = sell ? held[a][i] - t.quantity : held[a][i] + t.quantity;
    book.transactions.push_back(std::move(t));
  }
  for (int a = 0; a < kAccounts; ++a) {
    for (int i = 0; i < kInstruments; ++i) {
      if (held[a][i].isPositive())
        in.holdings.push_back({"acc" + std::to_string(a), tickerOf(i), held[a][i]});
    }
  }
  return book;
}

}  // namespace

int main() {
  Book book = makeBook();
  // Made before the clock: the session reads these names from its rows, and std::to_string is
  // printf in the module, which would be timed in place of the plan.
  std::vector<std::string> tickers;
  std::vector<std::string> assets;
  for (int i = 0; i < kInstruments; ++i) {
    tickers.push_back(tickerOf(i));
    assets.push_back("asset" + std::to_string(i));
  }
  std::vector<double> runs;
  std::size_t trades = 0;
  for (int run = 0; run < kWarmups + kRuns; ++run) {
    const auto begin = std::chrono::steady_clock::now();
    rb::RebalancingInput input = book.input;
    // As the session builds them: the rows grouped once, then each holding's lots.
    const rb::HoldingRows rows(book.transactions, kwintar::seam::localDateOfInstant);
    for (const rb::RebalancingAccount& account : input.accounts) {
      if (account.type != "REGULAR") continue;
      for (std::size_t i = 0; i < tickers.size(); ++i) {
        input.costLots.insert_or_assign(rb::availabilityKey(account.id, tickers[i]),
                                        rows.costLotsOf(account.id, assets[i]));
      }
    }
    const rb::RebalancingOutput output = rb::planRebalancing(input);
    if (output.blocked) {
      std::fprintf(stderr, "rebalancing bench: the plan is blocked\n");
      return 1;
    }
    trades = output.trades.size();
    if (run < kWarmups) continue;
    runs.push_back(
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin)
            .count());
  }
  std::sort(runs.begin(), runs.end());
  std::printf("rebalancing: %d instruments, %d accounts, %d transactions, %zu trades\n",
              kInstruments, kAccounts, kTransactions, trades);
  std::printf("rebalancing: plan with cost lots (median of %d after %d untimed): %.1f ms\n", kRuns,
              kWarmups, runs[kRuns / 2]);
  return 0;
}

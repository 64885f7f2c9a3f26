// Times the returns engine natively over ten years of daily history for 200 instruments, next
// to one pass over the same history rows (turning each close into a Decimal, as the history
// index must).
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "analytics/contributions.h"
#include "analytics/cpi_index.h"
#include "analytics/periods.h"
#include "analytics/returns.h"
#include "db/database.h"
#include "db/table_io.h"
#include "domain/calendar.h"
#include "memory_history.h"
#include "seam/command_table.h"
#include "seam/core.h"
#include "seam/test_only/test_command_table.h"

namespace {

using kwintar::Json;
using kwintar::analytics::dateText;
using kwintar::analytics::dayNumber;
using kwintar::domain::Decimal;

constexpr int kInstruments = 200;
constexpr int kYears = 10;
// Timed runs; the loops in main count from 0 to kRuns inclusive, which adds one untimed run before
// them.
constexpr int kRuns = 3;

// A fixed linear congruential generator: the same book on every platform.
struct Random {
  // The multiplication is meant to wrap, which unsigned arithmetic defines as modulo 2^64. The
  // shift keeps the upper 31 bits, because the low bits of such a generator repeat after short
  // periods.
  std::uint64_t state = 20250101;
  std::uint64_t next() {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    return state >> 33;
  }
  // A 31-bit value modulo n fits an int and is never negative; n must be above zero.
  int below(int n) { return static_cast<int>(next() % static_cast<std::uint64_t>(n)); }
};

// One daily close, kept as a double and a date text so that indexRows still has the conversion to
// Decimal to do.
struct Row {
  std::string ticker;
  std::string date;
  double close;
  std::string currency;
};

// The same book feeds both measurements: main hands its parts straight to the engine, and
// storedBook writes them to a database.
struct Book {
  std::vector<Row> rows;
  std::vector<std::pair<std::string, double>> usd;
  std::vector<kwintar::domain::AccountRow> accounts;
  std::vector<kwintar::analytics::ReturnsAsset> assets;
  std::vector<kwintar::domain::TransactionRow> transactions;
  std::string today;
};

// Builds the days first, then the closes and exchange rates on those days, and last the
// transactions, whose prices are looked up among the closes. The draws share one generator, so
// changing an earlier step shifts the later ones.
Book generate() {
  Book book;
  Random random;
  const std::int64_t first = dayNumber("2015-01-01");
  // Ten times 365 plus 2 is 3652 days after 2015-01-01, which is 2024-12-31; the two extra days
  // come from three leap days less one, as the last day is included.
  const std::int64_t last = first + kYears * 365 + 2;
  book.today = dateText(last);
  std::vector<std::int64_t> days;
  for (std::int64_t day = first; day <= last; ++day) {
    if ((day + 4) % 7 < 5) days.push_back(day);  // Monday to Friday (1970-01-01 was a Thursday)
  }
  // closes[i][k] is the close of instrument i on days[k]; the trades below rely on both lists
  // having the same positions.
  std::vector<std::vector<double>> closes(kInstruments);
  for (int i = 0; i < kInstruments; ++i) {
    const std::string ticker = "T" + std::to_string(1000 + i);
    const std::string currency = i % 4 == 0 ? "USD" : "PLN";
    book.assets.push_back(
        {"a" + std::to_string(i), ticker, "STOCK", "GLOBAL", std::nullopt, false, true});
    double close = 50 + random.below(100);
    for (const std::int64_t day : days) {
      // A draw of 0 to 2000 becomes a move of at most 2 % either way: 1500 gives 500 / 50000, so
      // 100 rises to 101. The floor of 1 keeps a falling price from reaching zero.
      close = std::max(1.0, close * (1 + (random.below(2001) - 1000) / 50000.0));
      // Cuts the close to two decimals, so 101.237 becomes 101.23. The next day continues from the
      // cut value.
      close = static_cast<double>(static_cast<std::int64_t>(close * 100)) / 100;
      book.rows.push_back({ticker, dateText(day), close, currency});
      closes[i].push_back(close);
    }
  }
  double mid = 3.8;
  for (const std::int64_t day : days) {
    // The rate moves by at most 0.01 a day and stays between 3.0 and 4.8. Only the stored copy is
    // cut to four decimals; the walk goes on from the full value.
    mid = std::max(3.0, std::min(4.8, mid + (random.below(201) - 100) / 10000.0));
    book.usd.emplace_back(dateText(day),
                          static_cast<double>(static_cast<std::int64_t>(mid * 1e4)) / 1e4);
  }
  kwintar::domain::AccountRow pln;
  pln.id = "pln";
  pln.type = "REGULAR";
  pln.currency = "PLN";
  book.accounts.push_back(pln);
  std::int64_t sequence = 0;
  // Appends one transaction to the single account. The storing command writes 'pln' and an fx_rate
  // of 1 as literals, so a change to either value here must be made there too.
  const auto add = [&](std::int64_t day, const char* type, const std::string& asset,
                       const std::string& quantity, const std::string& price,
                       const std::string& currency) {
    kwintar::domain::TransactionRow t;
    t.id = "t" + std::to_string(sequence);
    t.type = type;
    t.assetId = asset;
    t.accountId = "pln";
    // Ten hours into the day, plus one millisecond for each transaction added before, so that no
    // two share an instant. The increment comes last because the id uses the same number.
    t.date = day * kwintar::domain::kDayMs + 36'000'000 + sequence++;
    t.quantity = Decimal::fromString(quantity);
    t.price = Decimal::fromString(price);
    t.currency = currency;
    t.fxRate = Decimal(1);
    book.transactions.push_back(std::move(t));
  };
  // A deposit every week, and each instrument bought about every five months and sometimes sold.
  for (std::size_t k = 0; k < days.size(); k += 5) add(days[k], "DEPOSIT", "", "20000", "1", "PLN");
  for (int i = 0; i < kInstruments; ++i) {
    const std::string currency = i % 4 == 0 ? "USD" : "PLN";
    // Starts within the first 100 days and then moves on by 100 to 119, so the purchases of
    // different instruments do not fall on the same days throughout.
    for (std::size_t k = static_cast<std::size_t>(random.below(100)); k < days.size();
         k += 100 + static_cast<std::size_t>(random.below(20))) {
      const std::string price = Decimal::fromDouble(closes[i][k]).toString();
      add(days[k], "BUY", book.assets[i].id, std::to_string(1 + random.below(20)), price, currency);
      // About one purchase in four is followed by a sale ten entries later, if the history reaches
      // that far. It sells one unit and each purchase has at least one, so a sale never exceeds
      // the holding.
      if (random.below(4) == 0 && k + 10 < days.size()) {
        add(days[k + 10], "SELL", book.assets[i].id, "1",
            Decimal::fromDouble(closes[i][k + 10]).toString(), currency);
      }
    }
  }
  // Transactions were added instrument by instrument and must be merged by date. Deposits were
  // added first and carry the lowest sequence numbers, so on a shared day the cash arrives before
  // the purchase.
  std::stable_sort(book.transactions.begin(), book.transactions.end(),
                   [](const auto& a, const auto& b) { return a.date < b.date; });
  return book;
}

double millisecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
      .count();
}

// One pass over the history rows: each close becomes an entry of the in-memory history.
kwintar::testing::MemoryHistory indexRows(const Book& book) {
  // Starts from an empty history on each call, so every timed pass does the same work. The result
  // is also the history the engine reads in that run.
  kwintar::testing::MemoryHistory history;
  for (const Row& row : book.rows) {
    history.addClose(row.ticker, row.date, Decimal::fromDouble(row.close), row.currency);
  }
  for (const auto& [date, mid] : book.usd) history.addMid("USD", date, Decimal::fromDouble(mid));
  return history;
}

// The book as stored rows, in a core of its own: the database the page's performance data reads.
kwintar::seam::Core storedBook(const Book& book) {
  using kwintar::seam::CommandContext;
  kwintar::seam::CommandTable table = kwintar::seam::makeTestCommandTable();
  // The lambda holds the book by reference and stays in the table moved into the core, so the book
  // must outlive any call of this command.
  table.add("bench.load", kwintar::seam::Access::Write, [&book](CommandContext& ctx, const Json&) {
    kwintar::db::Database& db = ctx.database();
    // All the inserts share one transaction, closed by commitWrite at the end; with several
    // hundred thousand history rows, a commit for each would dominate the loading.
    kwintar::db::beginWrite(db);
    db.exec(
        "INSERT INTO accounts (id, name, institution, type, currency, created_at, updated_at) "
        "VALUES ('pln', 'Konto', 'Bank', 'REGULAR', 'PLN', 0, 0)");
    // T1000 is the first generated instrument and the same benchmark main gives to
    // compareBenchmark. The upsert also covers a settings row that already exists.
    db.exec(
        "INSERT INTO app_settings (key, value) VALUES ('benchmark_ticker', 'T1000') "
        "ON CONFLICT (key) DO UPDATE SET value = excluded.value");
    kwintar::db::Statement asset = db.prepare(
        "INSERT INTO assets (id, ticker, name, type, metadata, created_at, updated_at, "
        "management_mode) VALUES (?, ?, ?, 'STOCK', ?, 0, 0, 'GLOBAL')");
    for (const auto& a : book.assets) {
      asset.bindText(1, a.id);
      asset.bindText(2, a.ticker);
      asset.bindText(3, a.ticker);
      asset.bindText(4, "{}");
      asset.step();
      // A stepped statement has to be reset before it can be bound and run for the next row.
      asset.reset();
    }
    // The account is a literal and takes no placeholder, so the type is parameter 3 and the date
    // parameter 4.
    kwintar::db::Statement tx = db.prepare(
        "INSERT INTO transactions (id, asset_id, account_id, type, date, quantity, price, "
        "currency, fx_rate, fee, created_at, updated_at) VALUES (?, ?, 'pln', ?, ?, ?, ?, ?, 1, "
        "0, 0, 0)");
    for (const auto& t : book.transactions) {
      tx.bindText(1, t.id);
      tx.bindText(2, t.assetId);
      tx.bindText(3, t.type);
      tx.bindInt(4, t.date);
      tx.bindReal(5, t.quantity.toDouble());
      tx.bindReal(6, t.price.toDouble());
      tx.bindText(7, t.currency);
      tx.step();
      tx.reset();
    }
    kwintar::db::Statement close = db.prepare(
        "INSERT INTO price_history (ticker, date, close, currency, source) VALUES (?, ?, ?, ?, "
        "'sync')");
    for (const Row& row : book.rows) {
      close.bindText(1, row.ticker);
      close.bindText(2, row.date);
      close.bindReal(3, row.close);
      close.bindText(4, row.currency);
      close.step();
      close.reset();
    }
    kwintar::db::Statement mid =
        db.prepare("INSERT INTO fx_history (currency, date, mid) VALUES ('USD', ?, ?)");
    for (const auto& [date, value] : book.usd) {
      mid.bindText(1, date);
      mid.bindReal(2, value);
      mid.step();
      mid.reset();
    }
    kwintar::db::commitWrite(db);
    return Json(nullptr);
  });
  kwintar::seam::Core core(nullptr, std::move(table));
  core.open({});
  // The migration has to come before the load, which inserts into existing tables. The load gets
  // empty arguments because its data comes through the captured book.
  core.call("db.migrate", "");
  const Json loaded = Json::parse(core.call("bench.load", "{}"));
  if (!loaded.value("ok", false)) {
    std::fprintf(stderr, "returns bench: %s\n", loaded.dump().c_str());
    std::exit(1);
  }
  return core;
}

}  // namespace

// Usage: kwintar_returns_bench [--image FILE ARGS]: also stores the book in a database image and
// writes the performance.data arguments the page bench runs against it.
int main(int argc, char** argv) {
  const Book book = generate();
  // Larger than any real time, so the first timed run replaces it.
  double passMs = 1e300;
  double engineMs = 1e300;
  kwintar::testing::MemoryHistory history = indexRows(book);
  std::size_t flows = 0;
  for (int run = 0; run <= kRuns; ++run) {  // run 0 warms up
    auto start = std::chrono::steady_clock::now();
    // The history is rebuilt in each run, and the time includes replacing the one from the run
    // before.
    history = indexRows(book);
    if (run > 0) passMs = std::min(passMs, millisecondsSince(start));

    start = std::chrono::steady_clock::now();
    // Filling the input lies inside the engine's time, copies of the transactions included. The
    // history is passed by pointer and has to stay alive through both computations.
    kwintar::analytics::PerformanceInput input;
    input.accounts = book.accounts;
    input.assets = book.assets;
    input.transactions = book.transactions;
    input.today = book.today;
    input.history = &history;
    input.period = "1Y";
    const auto year = kwintar::analytics::computePerformance(input);
    input.period = "ALL";
    const auto all = kwintar::analytics::computePerformance(input);
    const auto cpi = kwintar::analytics::buildCpiIndex(nullptr);
    const auto contributions = kwintar::analytics::computeContributions(*all, cpi, book.today);
    const auto benchmark = kwintar::analytics::compareBenchmark("T1000", *year, history);
    if (run > 0) engineMs = std::min(engineMs, millisecondsSince(start));
    // A missing part would mean that less work was timed, so the bench stops with an error, in the
    // warm-up run as well.
    if (!year || !all || !all->twr || !all->mwr || !contributions || benchmark.status != "ok") {
      std::fprintf(stderr, "returns bench: incomplete result\n");
      return 1;
    }
    flows = all->flows.size();
  }
  std::printf(
      "returns of %d instruments over %d years: %zu history rows, %zu transactions, "
      "%zu flow dates (best of %d)\n",
      kInstruments, kYears, book.rows.size(), book.transactions.size(), flows, kRuns);
  std::printf("returns: one pass over the history rows: %.1f ms\n", passMs);
  std::printf("returns: engine (1Y and ALL, contributions, benchmark): %.1f ms\n", engineMs);
  // The target is only printed: a pass of 50 ms and an engine time of 200 ms show 4.00x, and a
  // ratio above 10 does not change the exit code.
  std::printf("returns: engine/pass: %.2fx (target: within 10x)\n", engineMs / passMs);

  // The dashboard's whole read from the database through the seam: rows, history index, both
  // runs, contributions, lamp and benchmark.
  kwintar::seam::Core core = storedBook(book);
  // Midnight at the end of the book's last day, which is later than every transaction, as those
  // fall shortly after ten o'clock.
  const std::int64_t now = (dayNumber(book.today) + 1) * kwintar::domain::kDayMs;
  const Json args = {{"subPortfolioId", nullptr},
                     {"period", "1Y"},
                     {"today", book.today},
                     {"now", now},
                     {"storedFileText", nullptr}};
  // Serialised once before the clock starts; parsing the response, however, is part of the
  // measured time.
  const std::string argsText = args.dump();
  double dataMs = 1e300;
  for (int run = 0; run <= kRuns; ++run) {
    const auto start = std::chrono::steady_clock::now();
    const Json response = Json::parse(core.call("performance.data", argsText));
    if (run > 0) dataMs = std::min(dataMs, millisecondsSince(start));
    // The outer result belongs to the seam's response and the inner one to the command's answer,
    // which can be null even when the call itself succeeded.
    if (!response.value("ok", false) || response["result"]["result"].is_null()) {
      std::fprintf(stderr, "returns bench: performance.data failed: %.300s\n",
                   response.dump().c_str());
      return 1;
    }
  }
  std::printf("returns: performance.data through the seam (native): %.1f ms\n", dataMs);
  if (argc == 4 && std::strcmp(argv[1], "--image") == 0) {
    // The export has to run first, since exported() hands out the bytes it produced.
    core.exportImage();
    const auto& bytes = core.exported();
    // Binary mode keeps the stream from translating bytes that look like line ends.
    std::ofstream(argv[2], std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    // Stores the very arguments timed above with the native time, so the page's run can be
    // compared with it.
    std::ofstream(argv[3]) << Json{{"args", args}, {"nativeMs", dataMs}}.dump();
  }
  return 0;
}

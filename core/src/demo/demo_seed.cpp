// The demo seed, read from the demo tabs with the sheet readers and written in one transaction.
#include "demo/demo_seed.h"

#include <algorithm>
#include <map>
#include <optional>

#include "db/accounts.h"
#include "db/funding.h"
#include "db/instrument_catalog.h"
#include "db/market_cache.h"
#include "db/price_sources.h"
#include "db/retirement_limits.h"
#include "db/schema.h"
#include "db/sub_portfolios.h"
#include "db/table_io.h"
#include "db/transaction_rows.h"
#include "demo/demo_data.h"
#include "domain/calendar.h"
#include "domain/decimal.h"
#include "domain/value_parsing.h"
#include "market/price_history.h"
#include "settings/settings.h"
#include "sources/catalog.h"
#include "sources/sheet_template.h"
#include "sources/source_attempts.h"

namespace kwintar::demo {

namespace {

using domain::Decimal;

// Parses the demo tabs, moves their history so it ends in the month before today's, and writes a
// complete demo portfolio. Parsing and date shifting finish before the write begins, so a
// malformed tab fails without touching the database. Inside the write, accounts and sub-portfolios
// come first because later rows need their ids, then the source, assets, prices and purchases.
// Purchases find their price by ticker and shifted date, so both sides must go through the same
// month arithmetic.
constexpr std::int64_t kNoonMs = 12LL * 3'600'000;
constexpr std::int64_t kDayMs = 86'400'000;

struct YearMonth {
  std::int64_t year;
  int month;
};

// Reads the first seven characters, so both "2026-11" and "2026-11-06" give November 2026. Callers
// that need the bare month form must check the length themselves.
YearMonth parseMonth(std::string_view text) {
  const auto date = domain::parseCalendarDate(std::string(text.substr(0, 7)) + "-01");
  if (text.size() < 7 || !date) throw invalidArgument("Not a month: " + std::string(text));
  return {date->year, date->month};
}

// Puts months on one running count so that offsets are plain subtraction: 2026-10 is 2026 * 12 + 9
// = 24321.
std::int64_t monthNumber(const YearMonth& month) { return month.year * 12 + (month.month - 1); }

YearMonth fromMonthNumber(std::int64_t number) {
  // Rounds the year down for negative counts too, since integer division truncates toward zero: -1
  // becomes December of year -1, not a month below 1.
  const std::int64_t year = number >= 0 ? number / 12 : (number - 11) / 12;
  return {year, static_cast<int>(number - year * 12) + 1};
}

std::string formatMonth(const YearMonth& month) {
  return domain::formatCalendarDate({month.year, month.month, 1}).substr(0, 7);
}

// The same descriptor gives the catalogue reader its headers and is stored in the price source's
// mapping, so the two cannot disagree about columns or tab ids.
Json sheetDescriptor() {
  Json columns = Json::object();
  for (const sources::NamedHeader& header : sources::CATALOG_COLUMN_HEADERS) {
    columns[std::string(header.field)] = header.header;
  }
  return {{"key", DEMO_SHEET_KEY},
          {"roles",
           {{"ceny", DEMO_PRICES_GID},
            {"katalog", DEMO_CATALOG_GID},
            {"historia_mies", DEMO_HISTORY_GID}}},
          {"version", 1},
          {"catalogColumns", std::move(columns)}};
}

struct DemoPrice {
  std::string ticker;
  Decimal price;
  std::string currency;
};

std::vector<DemoPrice> readPrices() {
  const std::string_view body =
      sources::sheetBodyAfterMarker(demoPricesTab(), "ceny", DEMO_PRICES_GID);
  const auto rows = domain::parseCsv(body, ",");
  if (rows.empty()) throw invalidArgument("Demo prices have no header");
  // Finds columns by header text, so their order in the tab does not matter; a missing one stops
  // the seed.
  const auto column = [&](std::string_view name) {
    const auto& header = rows.front();
    const auto it = std::find(header.begin(), header.end(), name);
    if (it == header.end()) throw invalidArgument("Demo prices lack " + std::string(name));
    return static_cast<std::size_t>(it - header.begin());
  };
  const std::size_t ticker = column("Ticker");
  const std::size_t price = column("Cena");
  const std::size_t currency = column("Waluta");
  std::vector<DemoPrice> prices;
  for (std::size_t i = 1; i < rows.size(); ++i) {
    const auto& row = rows[i];
    // A row too short to hold the three needed fields is skipped, whereas a full row with an
    // unreadable price throws.
    if (row.size() <= std::max({ticker, price, currency})) continue;
    const auto value = domain::parseDecimalText(row[price], '.');
    if (!value.ok()) throw invalidArgument("Demo price of " + row[ticker] + " is not a number");
    prices.push_back({row[ticker], value.value(), row[currency]});
  }
  return prices;
}

Decimal floorOf(const Decimal& value) {
  // Rounding to places may go up, so one is taken off when it did: 20.6 rounds to 21 and comes
  // back as 20.
  Decimal rounded = value.roundToPlaces(0);
  if (rounded > value) rounded = rounded.minus(Decimal::fromString("1"));
  return rounded;
}

bool isSatellite(std::string_view ticker) {
  return std::find(DEMO_SATELLITE_TICKERS.begin(), DEMO_SATELLITE_TICKERS.end(), ticker) !=
         DEMO_SATELLITE_TICKERS.end();
}

}  // namespace

std::string lastWeekdayOfMonth(std::string_view month) {
  const YearMonth ym = parseMonth(month);
  // parseMonth accepts longer text, so the exact "YYYY-MM" length is enforced here.
  if (month.size() != 7) throw invalidArgument("Not a month: " + std::string(month));
  int day = domain::daysInMonth(ym.year, ym.month);
  const std::int64_t days = domain::daysFromCivil({ym.year, ym.month, day});
  // 1970-01-01 was a Thursday, so (days + 4) mod 7 is 0 on a Sunday.
  const std::int64_t weekday = ((days + 4) % 7 + 7) % 7;
  // For May 2026 the 31st is a Sunday, so the result is 2026-05-29.
  if (weekday == 0) day -= 2;
  if (weekday == 6) day -= 1;
  return domain::formatCalendarDate({ym.year, ym.month, day});
}

std::string shiftMonthEnd(std::string_view date, std::string_view lastHistoryMonth,
                          std::string_view today) {
  // With today 2027-03-15 the target is February 2027. A last history month of 2026-10 gives an
  // offset of 4, so 2024-10-31 becomes 2025-02-28.
  const std::int64_t target = monthNumber(parseMonth(today)) - 1;
  const std::int64_t offset = target - monthNumber(parseMonth(lastHistoryMonth));
  return lastWeekdayOfMonth(formatMonth(fromMonthNumber(monthNumber(parseMonth(date)) + offset)));
}

std::vector<DemoPurchase> demoPurchasePlan(int months) {
  // Months here may lie beyond a short history; the seed skips a purchase for which it finds no
  // close. The plan is not sorted by month.
  std::vector<DemoPurchase> plan = {
      {DemoAccount::Brokerage, "DEMOUSA", 1, 3000},
      {DemoAccount::Brokerage, "DEMOEUROPA", 1, 1500},
      {DemoAccount::Brokerage, "DEMOEM", 2, 1500},
      {DemoAccount::Brokerage, "DEMOPOLSKA", 6, 1200},
      {DemoAccount::Brokerage, "DEMOZLOTO", 9, 1000},
      {DemoAccount::General, "DEMOTECH", 12, 800},
  };
  // The rules overlap: month 1 brings two IKE buys, and month 22 an IKE and a brokerage buy. For
  // 25 months they add 12, 8 and 6 purchases to the six fixed ones.
  for (int n = 1; n < months; ++n) {
    if (n % 2 == 1) plan.push_back({DemoAccount::Ike, "DEMOSWIAT", n, 1000});
    if (n % 3 == 1) plan.push_back({DemoAccount::Ike, "DEMOOBLIG", n, 600});
    if (n % 4 == 2) plan.push_back({DemoAccount::Brokerage, "DEMOUSA", n, 800});
  }
  return plan;
}

DemoSeedCounts seedDemoData(db::Database& db, db::IdGenerator& ids, std::int64_t now,
                            std::string_view today) {
  // The length check accompanies the parse because the text is also stored as the date of the
  // current prices.
  if (!domain::parseCalendarDate(today) || today.size() != 10) {
    throw invalidArgument("Argument \"today\" must be a calendar date");
  }
  const Json descriptor = sheetDescriptor();
  // 1. The tabs, read as a real sheet would be.
  const sources::CatalogTab catalog = sources::parseCatalogTab(
      demoCatalogTab(), sources::catalogHeaders(descriptor), DEMO_CATALOG_GID);
  const sources::HistoryTab history =
      sources::parseHistoryTab(demoHistoryTab(), "historia_mies", DEMO_HISTORY_GID, '.');
  const std::vector<DemoPrice> prices = readPrices();
  if (history.rows.empty()) throw invalidArgument("Demo history is empty");

  // 2. The first and last history months and their count.
  std::string firstDate = history.rows.front().date;
  std::string lastDate = firstDate;
  // Rows are grouped by ticker, so the ends are searched over the whole tab. ISO dates sort as
  // text in calendar order.
  for (const auto& row : history.rows) {
    firstDate = std::min(firstDate, row.date);
    lastDate = std::max(lastDate, row.date);
  }
  const std::string lastMonth = lastDate.substr(0, 7);
  const YearMonth firstMonth = parseMonth(firstDate);
  // Both end months count, hence the added one: 2024-10 to 2026-10 is 24 months apart and gives
  // 25.
  const int months =
      static_cast<int>(monthNumber(parseMonth(lastMonth)) - monthNumber(firstMonth)) + 1;

  // 3. Every close moved so that the last lands in the month before today's.
  std::vector<market::PriceHistoryRow> shifted;
  // Keeps the closes as decimals under their shifted dates. The history rows take doubles, but
  // purchase quantities and costs are worked out from these exact values.
  std::map<std::pair<std::string, std::string>, Decimal> closes;
  for (const auto& row : history.rows) {
    const std::string date = shiftMonthEnd(row.date, lastMonth, today);
    shifted.push_back({row.ticker, date, row.close.toDouble(), row.currency.value_or("PLN"),
                       std::nullopt, std::nullopt});
    closes.insert_or_assign({row.ticker, date}, row.close);
  }

  DemoSeedCounts counts;
  // The counts are filled inside the write and returned after it, so a failure that throws gives
  // the caller no partial counts.
  db::inWriteTransaction(db, [&] {
    const db::RowDefaults defaults{now, ids};
    // 5.1 The default account becomes "DEMO Ogólne".
    std::optional<std::string> generalId;
    for (const Json& account : db::listAccounts(db)) {
      // Matched by name, stopping at the first hit; its id is kept for the purchases booked on the
      // general account.
      if (account.value("name", Json()) == "Ogólne") {
        generalId = account["id"].get<std::string>();
        db::updateAccount(db, *generalId, {{"name", "DEMO Ogólne"}, {"updatedAt", now}});
        break;
      }
    }
    // 5.2 Sub-portfolios.
    const std::string retirement = db::insertSubPortfolio(
        db, {{"name", "DEMO Emerytura"}, {"color", nullptr}}, defaults)["id"];
    const std::string satellite = db::insertSubPortfolio(
        db, {{"name", "DEMO Satelita"}, {"color", "#d97706"}}, defaults)["id"];
    counts.subPortfolios = 2;
    // 5.3 Accounts.
    const auto account = [&](const char* name, const char* type) {
      return db::insertAccount(db,
                               {{"name", name},
                                {"institution", "DEMO Dom Maklerski"},
                                {"type", type},
                                {"currency", "PLN"}},
                               defaults)["id"]
          .get<std::string>();
    };
    const std::string brokerage = account("DEMO Makler", "REGULAR");
    const std::string ike = account("DEMO IKE", "IKE");
    // Without a default account to rename, the general purchases go to the brokerage account, so
    // generalId is set from here on.
    if (!generalId) generalId = brokerage;
    counts.accounts = 3;
    // 5.4 The price source.
    const Json source = db::insertPriceSource(
        db,
        {{"name", DEMO_SOURCE_NAME},
         {"kind", "sheet"},
         {"urlTemplate", sources::sheetCsvUrl(DEMO_SHEET_KEY, DEMO_PRICES_GID)},
         {"apiKey", nullptr},
         {"headers", nullptr},
         {"mapping",
          {{"tickerColumn", "Ticker"},
           {"priceColumn", "Cena"},
           {"dateColumn", "Data"},
           {"currencyColumn", "Waluta"},
           {"delimiter", ","},
           {"hasHeader", true},
           {"sheet", descriptor},
           {"factor", "1"},
           {"decimalSeparator", "."}}},
         {"assetTypes", Json::array({"ETF", "STOCK", "COMMODITY"})},
         {"tickerMap", Json::object()},
         {"position", 1},
         {"lastAttemptAt", now},
         {"lastError", nullptr},
         {"activeRows", static_cast<std::int64_t>(prices.size())},
         {"historyReadAt", now}},
        defaults);
    // This id ties the catalogue rows and the cached prices below to the demo source.
    const std::string sourceId = source["id"].get<std::string>();
    // 5.5 Catalogue rows and one asset per entry.
    std::vector<Json> catalogRows;
    // Purchases need both values: the asset id for the buy and the sub-portfolio for its top-up.
    std::map<std::string, std::pair<std::string, std::string>> assetOf;  // id, sub-portfolio
    for (const sources::CatalogEntry& entry : catalog.entries) {
      catalogRows.push_back(sources::catalogRow(entry));
      // An asset goes to the satellite sub-portfolio when its ticker is on the satellite list and
      // to the retirement one otherwise.
      const std::string subPortfolio = isSatellite(entry.ticker) ? satellite : retirement;
      Json metadata = {{"currency", entry.listingCurrency.value_or("PLN")},
                       {"exchange", "DEMO"},
                       {"dimensions", entry.dimensions}};
      const Json asset = db::insertRow(db, db::tables::assets,
                                       {{"ticker", entry.ticker},
                                        {"name", entry.name},
                                        {"type", entry.type.value_or("STOCK")},
                                        {"subPortfolioId", subPortfolio},
                                        {"metadata", std::move(metadata)}},
                                       defaults);
      assetOf[entry.ticker] = {asset["id"].get<std::string>(), subPortfolio};
    }
    db::replaceCatalog(db, sourceId, catalogRows, now);
    counts.instruments = static_cast<int>(catalog.entries.size());
    // 5.6 History, the benchmark's with it.
    market::upsertPriceHistory(db, shifted, "sheet");
    counts.historyRows = static_cast<int>(shifted.size());
    // 5.7 Current prices.
    const std::string tag = sources::ownSourceTag(sourceId);
    for (const DemoPrice& price : prices) {
      // Current prices are dated today instead of carrying the tab's own date, which keeps them
      // later than the shifted history.
      db::putMarketCache(db,
                         {price.ticker, price.price.toDouble(), price.currency, now, today, tag});
    }
    counts.cacheRows = static_cast<int>(prices.size());
    // 5.8-5.9 Purchases, each with its linked top-up.
    for (const DemoPurchase& purchase : demoPurchasePlan(months)) {
      const auto asset = assetOf.find(std::string(purchase.ticker));
      // A planned ticker that the catalogue lacks is passed over instead of failing the seed.
      if (asset == assetOf.end()) continue;
      // Rebuilds the purchase date in the original calendar first, then shifts it just as the
      // closes were shifted. The lookup key must match a stored date exactly, so changing one path
      // alone would silently drop purchases.
      const std::string date = lastWeekdayOfMonth(
          formatMonth(fromMonthNumber(monthNumber(firstMonth) + purchase.month)));
      const std::string shiftedDate = shiftMonthEnd(date, lastMonth, today);
      const auto close = closes.find({std::string(purchase.ticker), shiftedDate});
      if (close == closes.end()) continue;
      // Buys whole units within the planned amount. For DEMOUSA in month 1 the close is 207.62, so
      // 3000 / 207.62 = 14.44… gives 14 units and a cost of 2906.68.
      const Decimal quantity =
          floorOf(Decimal::fromString(std::to_string(purchase.amount)).dividedBy(close->second));
      // An amount below the price of one unit would make an empty buy, so the pair is left out.
      if (quantity < Decimal::fromString("1")) continue;
      const Decimal cost = close->second.times(quantity);
      // Noon UTC keeps the same calendar date in time zones less than twelve hours from UTC.
      const std::int64_t at =
          domain::daysFromCivil(*domain::parseCalendarDate(shiftedDate)) * kDayMs + kNoonMs;
      const std::string accountId = purchase.account == DemoAccount::Brokerage ? brokerage
                                    : purchase.account == DemoAccount::Ike     ? ike
                                                                               : *generalId;
      // Currency, rate and fee keep the row's defaults of PLN, 1 and 0, and the sub-portfolio
      // stays unset.
      db::TransactionRow buy;
      buy.id = ids.next();
      buy.assetId = asset->second.first;
      buy.accountId = accountId;
      buy.type = "BUY";
      buy.date = at;
      buy.quantity = quantity.toDouble();
      buy.price = close->second.toDouble();
      buy.createdAt = now;
      buy.updatedAt = now;
      db::insertTransaction(db, buy);
      // The top-up matches the cost of the units, not the planned amount, and shares the buy's
      // account and instant, so the pair leaves no cash over.
      db::TransactionRow deposit;
      deposit.id = ids.next();
      deposit.accountId = accountId;
      deposit.type = "DEPOSIT";
      deposit.date = at;
      // One unit priced at the full cost makes quantity times price equal the deposited amount.
      deposit.quantity = 1;
      deposit.price = cost.toDouble();
      deposit.notes = "Dopłata do zakupu";
      // A deposit names no asset, so it carries the sub-portfolio itself.
      deposit.subPortfolioId = asset->second.second;
      // Links the deposit to the buy, whose id was drawn and whose row was inserted first.
      deposit.fundedTxId = buy.id;
      deposit.createdAt = now;
      deposit.updatedAt = now;
      db::insertTransaction(db, deposit);
      counts.transactions += 2;
    }
    // 5.10 The strategy, its targets and availability on both demo investment accounts.
    const std::string strategy =
        db::insertRow(db, db::tables::rebalancingStrategies,
                      {{"name", "DEMO strategia"}, {"isActive", 1}}, defaults)["id"];
    // Numbers the targets from 0 in the order of DEMO_TARGETS.
    std::int64_t order = 0;
    for (const DemoTarget& target : DEMO_TARGETS) {
      db::insertRow(db, db::tables::rebalancingTargets,
                    {{"strategyId", strategy},
                     {"ticker", target.ticker},
                     {"targetPct", target.percent},
                     {"displayOrder", order++}},
                    defaults);
    }
    // Covers the brokerage and IKE accounts but not the general one: two accounts times seven
    // targets make 14 rows.
    for (const std::string& accountId : {brokerage, ike}) {
      for (const DemoTarget& target : DEMO_TARGETS) {
        db::insertRow(db, db::tables::rebalancingAvailability,
                      {{"accountId", accountId}, {"ticker", target.ticker}}, defaults);
        ++counts.availabilityRows;
      }
    }
    // 5.11-5.12 The IKE limit of the local year and the benchmark.
    db::upsertRetirementLimit(db, "IKE", DEMO_IKE_LIMIT, parseMonth(today).year, now);
    // The benchmark has history rows but no asset, so this setting refers to it by ticker.
    settings::writeSetting(db, "benchmark_ticker", Json(std::string(DEMO_BENCHMARK)));
  });
  return counts;
}

}  // namespace kwintar::demo

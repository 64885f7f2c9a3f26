// Commands of the dividends area: the report and the booking of one dividend row.
#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "db/accounts.h"
#include "db/dates.h"
#include "db/funding.h"
#include "db/portfolio_rows.h"
#include "db/report_rows.h"
#include "db/table_io.h"
#include "db/transaction_rows.h"
#include "dividends/dividend_report.h"
#include "domain/calendar.h"
#include "seam/command_table.h"
#include "seam/money_json.h"

namespace kwintar::seam {

namespace {

// An absent amount becomes null rather than zero, so the page can tell "not known" from "nothing".
Json optionalMoney(const std::optional<domain::Money>& money) {
  return money ? moneyJson(*money) : Json(nullptr);
}

// Builds the three lists first, then moves them into the nested result, which avoids copying them.
// Quantities leave as decimal text, not as JSON numbers, so no digits are lost to a double on the
// way.
Json reportJson(const dividends::DividendReport& report) {
  Json payments = Json::array();
  for (const dividends::DividendPayment& p : report.payments) {
    payments.push_back(Json{{"txId", p.txId},
                            {"assetId", p.assetId},
                            {"assetName", p.assetName},
                            {"accountId", p.accountId},
                            {"accountName", p.accountName},
                            {"date", p.date},
                            {"amount", moneyJson(p.amount)},
                            {"amountPln", moneyJson(p.amountPln)},
                            {"fxApproximate", p.fxApproximate}});
  }
  Json byYear = Json::array();
  for (const dividends::YearTotal& y : report.totals.byYear) {
    byYear.push_back(Json{{"year", y.year}, {"total", moneyJson(y.total)}});
  }
  Json items = Json::array();
  for (const dividends::ProjectionItem& item : report.projection) {
    items.push_back(Json{{"assetId", item.assetId},
                         {"assetName", item.assetName},
                         {"ticker", item.ticker},
                         {"quantity", item.quantity.toString()},
                         {"dps", optionalMoney(item.dps)},
                         {"source", item.source},
                         {"paymentsCount", item.paymentsCount},
                         {"projectedPln", optionalMoney(item.projectedPln)},
                         {"missingFx", item.missingFx}});
  }
  return Json{{"payments", std::move(payments)},
              {"totals",
               {{"last12m", moneyJson(report.totals.last12m)},
                {"year", report.totals.year},
                {"currentYear", moneyJson(report.totals.currentYear)},
                {"byYear", std::move(byYear)}}},
              {"projection",
               {{"totalPln", moneyJson(report.projectionTotalPln)}, {"items", std::move(items)}}}};
}

// A missing key and an explicit null both give nullopt; an empty text is kept as a value, and a
// number or any other kind is refused with the argument's name. The result is a copy, so it does
// not depend on the JSON it came from.
std::optional<std::string> optionalText(const Json& args, const char* key) {
  const auto it = args.find(key);
  if (it == args.end() || it->is_null()) return std::nullopt;
  if (!it->is_string())
    throw invalidArgument(std::string("Argument \"") + key + "\" must be a text or null");
  return it->get<std::string>();
}

}  // namespace

// The handlers hold references into args, such as the texts from stringArg. That works because
// Core::call keeps the parsed arguments alive until the handler returns.
void registerDividendCommands(CommandTable& table) {
  // {subPortfolioId|null, today, utcOffsetMinutes} -> the dividend report. today is the local
  // calendar date; the offset dates cached rates that carry no as-of date.
  table.add("dividends.report", Access::Read, [](CommandContext& ctx, const Json& args) -> Json {
    const std::optional<std::string> subPortfolioId = optionalText(args, "subPortfolioId");
    const std::string& today = stringArg(args, "today");
    // stringArg has checked just the kind; parsing proves that the text is a date before the
    // report relies on it.
    if (!db::parseIsoDate(today)) throw invalidArgument("Argument \"today\" must be a date");
    const std::int64_t offset = integerArg(args, "utcOffsetMinutes");
    // Both ends are accepted, so -1440 and 1440 pass and 1441 is refused. The bound also keeps the
    // cast to int below lossless.
    if (offset < -24 * 60 || offset > 24 * 60) {
      throw invalidArgument("Argument \"utcOffsetMinutes\" is out of range");
    }
    db::Database& database = ctx.database();
    // The report works on typed accounts, so the JSON rows of listAccounts are converted first.
    std::vector<domain::AccountRow> accounts;
    for (const Json& row : db::listAccounts(database))
      accounts.push_back(domain::accountFromRow(row));
    const market::HistoryIndex history =
        dividends::loadRateIndex(database, static_cast<int>(offset));
    return reportJson(dividends::buildDividendReport(accounts, db::readAssetRecords(database),
                                                     db::readTransactionsNewestFirst(database),
                                                     subPortfolioId, today, history));
  });

  // {ticker} -> the first stored asset with exactly that ticker {id, ticker, name, type,
  // metadata}, or null.
  table.add("assets.findByTicker", Access::Read, [](CommandContext& ctx, const Json& args) -> Json {
    const std::string& ticker = stringArg(args, "ticker");
    for (db::AssetRecord& asset : db::readAssetRecords(ctx.database())) {
      // An exact comparison: "abc" does not find "ABC". When several assets share a ticker, the
      // one that readAssetRecords lists first is returned.
      if (asset.ticker != ticker) continue;
      return Json{{"id", asset.id},
                  {"ticker", asset.ticker},
                  {"name", asset.name},
                  {"type", asset.type},
                  {"metadata", std::move(asset.metadata)}};
    }
    return nullptr;
  });

  // {dividend: {assetId, accountId, date, amount, currency, fxRate, subPortfolioId?}, now} ->
  // {id}: books one net dividend as a DIVIDEND row (quantity 1, price = the net amount, fee 0).
  table.add("dividends.insert", Access::Write, [](CommandContext& ctx, const Json& args) -> Json {
    // Runs in three stages: read and check all fields, confirm that the account and the asset
    // exist, then write. A refusal in the first two leaves the database unchanged, and no row id
    // has been drawn yet.
    const Json& value = requireArg(args, "dividend");
    if (!value.is_object()) throw invalidArgument("Argument \"dividend\" must be an object");
    const std::int64_t now = epochMsArg(args, "now");
    const std::string& assetId = stringArg(value, "assetId");
    const std::string& accountId = stringArg(value, "accountId");
    const std::int64_t date = epochMsArg(value, "date");
    const domain::Decimal amount = decimalValue(requireArg(value, "amount"), "Field \"amount\"");
    const std::string currency = currencyValue(requireArg(value, "currency"), "Field \"currency\"");
    const domain::Decimal fxRate = decimalValue(requireArg(value, "fxRate"), "Field \"fxRate\"");
    // The row stores doubles, so finiteness is checked on the converted values, while the sign is
    // checked on the exact decimals. An amount of "12.50" with a rate of "4" gives price 12.5 and
    // rate 4.0; an amount of -5 is refused.
    const double price = amount.toDouble();
    const double rate = fxRate.toDouble();
    if (!std::isfinite(price) || !amount.isPositive()) {
      throw invalidArgument("Field \"amount\" must be a positive number");
    }
    if (!std::isfinite(rate) || !fxRate.isPositive()) {
      throw invalidArgument("Field \"fxRate\" must be a positive number");
    }
    const std::optional<std::string> subPortfolioId = optionalText(value, "subPortfolioId");
    db::Database& database = ctx.database();
    // The account is looked up first, so when both the account and the asset are missing, the
    // error names the account.
    if (!db::findAccount(database, accountId)) {
      throw CoreError("NotFoundError", "Nie znaleziono konta");
    }
    const std::vector<db::AssetRecord> assets = db::readAssetRecords(database);
    // Loads the stored assets and scans them for the id; an empty list also ends in the error
    // below.
    if (std::none_of(assets.begin(), assets.end(),
                     [&](const db::AssetRecord& a) { return a.id == assetId; })) {
      throw CoreError("NotFoundError", "Nie znaleziono aktywa");
    }
    // Drawn outside the transaction lambda so that it can also be returned once the write is done.
    const std::string id = ctx.ids().next();
    db::inWriteTransaction(database, [&] {
      db::TransactionRow row;
      row.id = id;
      row.assetId = assetId;
      row.accountId = accountId;
      row.type = "DIVIDEND";
      row.date = date;
      // With quantity 1 the row's quantity times price equals the net amount itself, and a zero
      // fee takes nothing further off it. Changing one of the three would change the value booked.
      row.quantity = 1.0;
      row.price = price;
      row.currency = currency;
      row.fxRate = rate;
      row.fee = 0.0;
      row.subPortfolioId = subPortfolioId;
      // now stamps the row's creation and update; the day of the dividend is in date, which may
      // lie well before it.
      row.createdAt = now;
      row.updatedAt = now;
      db::insertTransaction(database, row);
    });
    return Json{{"id", id}};
  });
}

}  // namespace kwintar::seam

// Commands of NBP rates, rates on or before a day, the price history and its sync, and the
// bond-data check. The page fetches; these decide what to fetch and store what came back.
#include "db/app_settings.h"
#include "db/dates.h"
#include "db/table_io.h"
#include "market/bond_data.h"
#include "market/bond_sync.h"
#include "market/fx_rates.h"
#include "market/history_sync.h"
#include "market/nbp.h"
#include "market/price_history.h"
#include "seam/command_table.h"
#include "settings/settings.h"
#include "sources/source_history.h"

namespace kwintar::seam {

namespace {

using market::NbpRate;

// A missing key and an explicit null both mean "not given". The contains test has to come first,
// because operator[] on a const object is undefined for a key that is not there.
std::optional<std::string> optionalStringArg(const Json& args, const char* key) {
  if (!args.contains(key) || args[key].is_null()) return std::nullopt;
  return stringArg(args, key);
}

// A whole-number argument within [low, high], checked before it is narrowed to an int.
int smallIntArg(const Json& args, const char* key, int low, int high) {
  const std::int64_t value = integerArg(args, key);
  // The comparison is made on the 64-bit value. With the range 0 to 999, 4294967496 is refused
  // here; narrowed first, it would have wrapped to 200 and passed.
  if (value < low || value > high) {
    throw invalidArgument(std::string("Argument \"") + key + "\" is out of range");
  }
  return static_cast<int>(value);
}

// The mid stays the text it was parsed as, so no digits are lost through a double. The order of
// the rates is kept, and no rates give an empty array, not null.
Json ratesJson(const std::vector<NbpRate>& rates) {
  Json out = Json::array();
  for (const NbpRate& rate : rates) out.push_back({{"date", rate.date}, {"mid", rate.mid}});
  return out;
}

// Reads back the shape that ratesJson writes. One item of the wrong shape refuses the whole list,
// so a caller does not store part of an answer. The check covers the shape; the texts themselves
// are passed on as they came.
std::vector<NbpRate> ratesArg(const Json& args, const char* key) {
  std::vector<NbpRate> rates;
  for (const Json& item : arrayArg(args, key)) {
    // The order of the tests matters: the item must be an object before its keys are looked up,
    // and a key must exist before it is read.
    if (!item.is_object() || !item.contains("date") || !item["date"].is_string() ||
        !item.contains("mid") || !item["mid"].is_string()) {
      throw invalidArgument(std::string("Argument \"") + key + "\" needs {date, mid} texts");
    }
    rates.push_back({item["date"].get<std::string>(), item["mid"].get<std::string>()});
  }
  return rates;
}

std::optional<double> optionalNumber(const Json& item, const char* key) {
  const auto it = item.find(key);
  if (it == item.end() || it->is_null()) return std::nullopt;
  if (!it->is_number())
    throw invalidArgument(std::string("Price rows need a number \"") + key + "\"");
  return it->get<double>();
}

// Rebuilds a needed series from the page's arguments. The sync row is read from the database and
// not accepted from the page, so the store works from the recorded state of the series.
market::NeededSeries seriesArg(db::Database& database, const Json& args) {
  market::NeededSeries series;
  series.seriesKey = stringArg(args, "seriesKey");
  series.currency = stringArg(args, "currency");
  market::requireCurrencyCode(series.currency);
  // Key and currency are sent separately and must agree: "FX:EUR" with "EUR" passes, while
  // "FX:USD" with "EUR" is refused, as it would file the rates of one currency under the key of
  // another.
  if (series.seriesKey != "FX:" + series.currency) {
    throw invalidArgument("Series key does not name the currency");
  }
  series.neededFrom = stringArg(args, "neededFrom");
  series.neededTo = stringArg(args, "neededTo");
  if (!db::parseIsoDate(series.neededFrom) || !db::parseIsoDate(series.neededTo)) {
    throw invalidArgument("Invalid needed range");
  }
  // Read last, so that arguments refused above cost no database access.
  series.row = market::readSyncRow(database, series.seriesKey);
  return series;
}

}  // namespace

// No handler here makes a request, so a fetch is split over commands. A plan command names the
// paths or ranges, the page fetches them, and a second command takes the answer:
// nbp.currentRatePlan goes with nbp.readDayRate and nbp.cacheRate, fx.rateOnOrBefore with
// fx.storeFetchedRates, and history.neededSeries with history.storeRateSeries or
// history.recordFailure.
void registerMarketDataCommands(CommandTable& table) {
  // {currency, now} -> {key, cached: rate|null, attempts: [{date, path}]}
  table.add("nbp.currentRatePlan", Access::Read, [](CommandContext& ctx, const Json& args) -> Json {
    const std::string& code = stringArg(args, "currency");
    const std::int64_t now = epochMsArg(args, "now");
    const std::string key = market::nbpCacheKey(code);
    const auto cached = market::getCachedRate(ctx.database(), key, now, ctx.log());
    Json attempts = Json::array();
    // The attempts are listed even when a cached rate was found, so the page can still ask for a
    // fresh one. They keep the order in which nbpLookBackDates gives the days.
    for (const std::string& date : market::nbpLookBackDates(now)) {
      attempts.push_back({{"date", date}, {"path", market::nbpDayPath(code, date)}});
    }
    return {{"key", key},
            {"cached", cached ? Json(*cached) : Json(nullptr)},
            {"attempts", std::move(attempts)}};
  });

  // {body} -> the mid of the first rate of a one-day answer.
  table.add("nbp.readDayRate", Access::Read, [](CommandContext&, const Json& args) -> Json {
    const auto rates = market::parseNbpRates(stringArg(args, "body"));
    // An answer can parse and still hold no rate; front() on an empty vector would be undefined
    // behaviour.
    if (rates.empty()) throw invalidArgument("Invalid NBP response: no rate");
    return rates.front().mid;
  });

  // The key is derived with nbpCacheKey from the currency, exactly as in nbp.currentRatePlan, so
  // that a later plan finds the rate stored here.
  table.add("nbp.cacheRate", Access::Write, [](CommandContext& ctx, const Json& args) -> Json {
    market::cacheRate(ctx.database(), market::nbpCacheKey(stringArg(args, "currency")),
                      stringArg(args, "rate"), epochMsArg(args, "now"));
    return nullptr;
  });

  // {currency, from, to} -> [{from, to, path}]
  table.add("nbp.rangePlan", Access::Read, [](CommandContext&, const Json& args) -> Json {
    const std::string& code = stringArg(args, "currency");
    // Checked before the loop because the code becomes part of the request path of each slice.
    market::requireCurrencyCode(code);
    Json slices = Json::array();
    for (const auto& slice :
         market::nbpRangeSlices(stringArg(args, "from"), stringArg(args, "to"))) {
      slices.push_back({{"from", slice.from},
                        {"to", slice.to},
                        {"path", market::nbpRangePath(code, slice.from, slice.to)}});
    }
    return slices;
  });

  // {body, cut} -> [{date, mid}] of the completed days (dates before cut).
  table.add("nbp.readRange", Access::Read, [](CommandContext&, const Json& args) -> Json {
    const std::string& cut = stringArg(args, "cut");
    std::vector<NbpRate> kept;
    for (NbpRate& rate : market::parseNbpRates(stringArg(args, "body"))) {
      // ISO dates are zero-padded, so comparing them as text gives calendar order. With the cut
      // "2024-03-10", a rate of "2024-03-09" is kept and one of "2024-03-10" is dropped.
      if (rate.date < cut) kept.push_back(std::move(rate));
    }
    return ratesJson(kept);
  });

  table.add("nbp.clearCache", Access::Write, [](CommandContext& ctx, const Json&) -> Json {
    market::clearRateCache(ctx.database());
    return nullptr;
  });

  table.add("nbp.cacheStatus", Access::Read, [](CommandContext& ctx, const Json& args) -> Json {
    return market::rateCacheStatus(ctx.database(), epochMsArg(args, "now"));
  });

  // {currency, date, earlierToday} -> {answer: {rate, date}} or {fetch: {currency, from, to}}
  table.add("fx.rateOnOrBefore", Access::Read, [](CommandContext& ctx, const Json& args) -> Json {
    const auto plan =
        market::planRateOnOrBefore(ctx.database(), stringArg(args, "currency"),
                                   stringArg(args, "date"), stringArg(args, "earlierToday"));
    // An answer from the stored rates needs no request. Otherwise the page fetches the range named
    // by the plan, using the plan's currency and not the one it asked about, and hands the result
    // to fx.storeFetchedRates.
    if (plan.answer)
      return {{"answer", {{"rate", plan.answer->rate}, {"date", plan.answer->date}}}};
    return {{"fetch",
             {{"currency", plan.fetchCurrency}, {"from", plan.fetchFrom}, {"to", plan.fetchTo}}}};
  });

  // {currency, date, rates: [{date, mid}]} -> {rate, date}
  table.add("fx.storeFetchedRates", Access::Write,
            [](CommandContext& ctx, const Json& args) -> Json {
              // Storing also returns the rate for the asked date, so the page does not have to
              // repeat fx.rateOnOrBefore after its fetch.
              const auto answer =
                  market::storeFetchedRates(ctx.database(), stringArg(args, "currency"),
                                            stringArg(args, "date"), ratesArg(args, "rates"));
              return {{"rate", answer.rate}, {"date", answer.date}};
            });

  // {currency} -> {rate: "1"} for PLN, else {fetchCurrency, minorUnit}
  table.add("fx.currentRatePlan", Access::Read, [](CommandContext&, const Json& args) -> Json {
    const std::string& currency = stringArg(args, "currency");
    // The rates are quoted in PLN, so PLN itself is worth 1 and is answered before a currency to
    // fetch is looked up.
    if (currency == "PLN") return {{"rate", "1"}};
    const auto code = market::rateCurrencyOf(currency);
    return {{"fetchCurrency", code.code}, {"minorUnit", code.minorUnit}};
  });

  // {currency, majorRate|null, utcOffsetMinutes, localToday} -> the current rate of currency,
  // from the fetched major rate or else the stored rates of the last 7 days.
  table.add(
      "fx.finishCurrentRate", Access::Read, [](CommandContext& ctx, const Json& args) -> Json {
        const std::string& currency = stringArg(args, "currency");
        const auto code = market::rateCurrencyOf(currency);
        std::optional<std::string> rate = optionalStringArg(args, "majorRate");
        if (rate) {
          const auto fetched = domain::Decimal::tryParse(*rate);
          // A rate that was sent but is unusable (not a number, infinite, zero or negative) is an
          // error. It does not fall back to the stored rates, which are for a null or missing
          // majorRate.
          if (!fetched || !fetched->isFinite() || !fetched->isPositive()) {
            throw invalidArgument("Argument \"majorRate\" must be a positive decimal");
          }
        } else {
          // The offset and the local date are read in this branch alone, so a call that brings a
          // majorRate may leave them out. The offset may be at most one day, 1440 minutes, either
          // way.
          rate = market::storedRecentRate(ctx.database(), code.code,
                                          smallIntArg(args, "utcOffsetMinutes", -24 * 60, 24 * 60),
                                          stringArg(args, "localToday"));
        }
        if (!rate) throw CoreError("NotFoundError", "Brak kursu NBP " + code.code);
        // Both sources give the rate of the major currency, so the conversion to a minor unit
        // comes last and covers the fetched and the stored rate alike.
        return code.minorUnit ? market::minorUnitRate(*rate) : *rate;
      });

  // {now, earlierToday} -> the needed series with their rows, gaps and whether they are due:
  // the own-sourced price series first, then the rate series.
  table.add("history.neededSeries", Access::Read,
            [](CommandContext& ctx, const Json& args) -> Json {
              db::Database& database = ctx.database();
              const std::string& earlierToday = stringArg(args, "earlierToday");
              const std::int64_t now = epochMsArg(args, "now");
              const std::vector<std::string> benchmarks = settings::allBenchmarkTickers(database);
              // The price series must be worked out before the rate series: their rateNeeds are an
              // input of neededRateSeries below. Both get the same list of benchmarks, read once.
              const sources::PriceNeeds prices =
                  sources::neededPriceSeries(database, earlierToday, benchmarks);
              Json out = Json::array();
              for (const auto& item : prices.series)
                out.push_back(sources::priceSeriesStateJson(item, now));
              const auto series =
                  market::neededRateSeries(database, earlierToday, benchmarks, prices.rateNeeds);
              for (const auto& item : series) out.push_back(market::seriesStateJson(item, now));
              return out;
            });

  // {seriesKey, currency, neededFrom, neededTo, rates, now} -> {stored}
  table.add(
      "history.storeRateSeries", Access::Write, [](CommandContext& ctx, const Json& args) -> Json {
        const auto series = seriesArg(ctx.database(), args);
        return {{"stored", market::storeRateSeries(ctx.database(), series, ratesArg(args, "rates"),
                                                   epochMsArg(args, "now"))}};
      });

  table.add("history.recordFailure", Access::Write,
            [](CommandContext& ctx, const Json& args) -> Json {
              const std::string& key = stringArg(args, "seriesKey");
              // The prefix test keeps a failure from being recorded under a key that belongs to
              // neither family of series.
              if (!key.starts_with("FX:") && !key.starts_with("PX:"))
                throw invalidArgument("Invalid series key");
              // Long messages are cut, at a character boundary so the stored text stays UTF-8.
              std::string error = stringArg(args, "error");
              if (error.size() > 2000) {
                // In UTF-8 the bytes after the first of a character have the form 10xxxxxx. While
                // the first byte to be cut is one of those, the end moves back. For a three-byte
                // character at 1999 to 2001, it moves from 2000 to 1999 and the whole character
                // goes.
                std::size_t end = 2000;
                while (end > 0 && (static_cast<unsigned char>(error[end]) & 0xC0) == 0x80) --end;
                error.resize(end);
              }
              market::recordSeriesFailure(ctx.database(), key, error, epochMsArg(args, "now"));
              return nullptr;
            });

  // {rows: [{ticker, date, close, currency, low?, high?}], source}
  table.add("history.upsertPrices", Access::Write,
            [](CommandContext& ctx, const Json& args) -> Json {
              // The rows are all converted before the transaction opens, so a malformed row ends
              // the command with nothing written.
              std::vector<market::PriceHistoryRow> rows;
              for (const Json& item : arrayArg(args, "rows")) {
                if (!item.is_object()) throw invalidArgument("Price rows must be objects");
                const auto close = optionalNumber(item, "close");
                if (!close) throw invalidArgument("Price rows need a number \"close\"");
                // A ticker, date or currency that is absent becomes empty text here, while the
                // numbers low and high stay absent.
                rows.push_back({item.value("ticker", ""), item.value("date", ""), *close,
                                item.value("currency", ""), optionalNumber(item, "low"),
                                optionalNumber(item, "high")});
              }
              db::Database& database = ctx.database();
              db::inWriteTransaction(database, [&] {
                market::upsertPriceHistory(database, rows, stringArg(args, "source"));
              });
              // Counts the rows that were sent, not the rows that changed: the same ticker and
              // date given twice counts as two.
              return {{"written", rows.size()}};
            });

  table.add("history.dataQuality", Access::Read, [](CommandContext&, const Json& args) -> Json {
    // The performance result is optional; without it the assessment gets a JSON null. The states
    // come from the page, so this command does not touch the database.
    return market::assessDataQuality(arrayArg(args, "states"),
                                     args.contains("performance") ? args["performance"] : Json());
  });

  table.add("history.benchmarkStatus", Access::Read, [](CommandContext&, const Json& args) -> Json {
    return market::benchmarkStatus(requireArg(args, "result"), arrayArg(args, "states"),
                                   optionalStringArg(args, "priceCurrency"),
                                   optionalStringArg(args, "firstCloseDate"));
  });

  table.add("bonds.checkDue", Access::Read, [](CommandContext& ctx, const Json& args) -> Json {
    return market::bondDataCheckDue(ctx.database(), epochMsArg(args, "now"));
  });

  // {status, body, now, localToday, downloadedText?} -> {accepted: file text|null}
  table.add("bonds.acceptAnswer", Access::Write, [](CommandContext& ctx, const Json& args) -> Json {
    // A null "accepted" tells the page that the answer was not taken. The range for the status has
    // room for any three-digit HTTP code and for 0.
    const auto accepted = market::acceptBondDataAnswer(
        ctx.database(), smallIntArg(args, "status", 0, 999), stringArg(args, "body"),
        epochMsArg(args, "now"), stringArg(args, "localToday"),
        optionalStringArg(args, "downloadedText"), ctx.log());
    return {{"accepted", accepted ? Json(*accepted) : Json(nullptr)}};
  });

  // The stored download's text when it is valid, else null (invalid is logged).
  table.add("bonds.readStored", Access::Read, [](CommandContext& ctx, const Json&) -> Json {
    const auto text = db::readAppSetting(ctx.database(), market::kBondDataFileKey);
    // A setting that was never stored returns before the validation. The caller gets null for both
    // cases and cannot tell them apart; a valid file is returned as the stored text, not in parsed
    // form.
    if (!text || !market::readStoredBondData(text, ctx.log())) return nullptr;
    return *text;
  });
}

}  // namespace kwintar::seam

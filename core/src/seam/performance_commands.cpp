// The dashboard's performance data: one read that runs the returns engine for a scope and
// period, with the benchmark, the contributions and the data-status lamp.
#include <stdexcept>

#include "analytics/performance_data.h"
#include "seam/command_table.h"
#include "seam/local_zone.h"
#include "seam/money_json.h"
#include "seam/networth_args.h"

namespace kwintar::seam {

namespace {

using analytics::PriceAgeQuality;

// Decimals travel as text, which keeps their digits out of binary floating point; a missing value
// is null.
Json decimalJson(const std::optional<domain::Decimal>& value) {
  return value ? Json(value->toString()) : Json(nullptr);
}

// For types that Json can take directly, such as texts and numbers. Optional decimals go through
// decimalJson instead, so that they are sent as text.
template <typename T>
Json optionalJson(const std::optional<T>& value) {
  return value ? Json(*value) : Json(nullptr);
}

Json qualityJson(PriceAgeQuality quality) {
  return std::string(analytics::priceAgeQualityName(quality));
}

// Used for the price gaps of a returns record and for those of the contributions, so a change of
// shape here reaches both places in the answer.
Json gapsJson(const std::vector<analytics::PriceGap>& gaps) {
  Json out = Json::array();
  for (const analytics::PriceGap& gap : gaps) {
    out.push_back({{"assetId", gap.assetId},
                   {"ticker", gap.ticker},
                   {"maxAgeDays", optionalJson(gap.maxAgeDays)},
                   {"historyFrom", optionalJson(gap.historyFrom)}});
  }
  return out;
}

// The record as the cards read it; the per-date flows stay in the core (no card shows them).
Json recordJson(const analytics::ReturnsRecord& r) {
  // Begins as an array so that a record without fallbacks sends [] and not null.
  Json fallbacks = Json::array();
  for (const analytics::PriceFallback& f : r.fallbacks) {
    fallbacks.push_back({{"assetId", f.assetId}, {"ticker", f.ticker}, {"reason", f.reason}});
  }
  // A braced list becomes a JSON object only while each element is a pair that starts with a text.
  // An element of another form would turn the whole list into an array.
  return {{"period",
           {{"id", r.period.id},
            {"start", r.period.start},
            {"end", r.period.end},
            {"days", r.period.days},
            {"isShortened", r.period.isShortened}}},
          {"twr", decimalJson(r.twr)},
          {"twrAnnualized", decimalJson(r.twrAnnualized)},
          {"mwr", decimalJson(r.mwr)},
          {"mwrAnnualized", decimalJson(r.mwrAnnualized)},
          {"startValue", moneyJson(r.startValue)},
          {"endValue", moneyJson(r.endValue)},
          {"fallbacks", std::move(fallbacks)},
          {"quality", qualityJson(r.quality)},
          {"priceGaps", gapsJson(r.priceGaps)},
          {"missingFx", r.missingFx},
          {"excludedBonds", r.excludedBonds},
          {"twrNegativeOn", optionalJson(r.twrNegativeOn)},
          {"twrMissing", optionalJson(r.twrMissing)},
          {"mwrMissing", optionalJson(r.mwrMissing)}};
}

// Each optional field becomes null on its own, so the keys are the same for every comparison and
// the page can read them without testing whether they exist.
Json comparisonJson(const analytics::BenchmarkComparison& c) {
  return {{"ticker", c.ticker},
          {"baseDate", c.baseDate},
          {"endDate", optionalJson(c.endDate)},
          {"cumulative", decimalJson(c.cumulative)},
          {"annualized", decimalJson(c.annualized)},
          {"diff", decimalJson(c.diff)},
          {"diffCumulative", decimalJson(c.diffCumulative)},
          {"quality", qualityJson(c.quality)},
          {"maxAgeDays", optionalJson(c.maxAgeDays)},
          {"since", optionalJson(c.since)},
          {"status", c.status}};
}

// Amounts go through moneyJson and returns through decimalJson, so an amount carries its currency
// while a return is bare text or null.
Json contributionsJson(const analytics::ContributionsRecord& c) {
  return {{"contributed", moneyJson(c.contributed)},
          {"contributedReal", moneyJson(c.contributedReal)},
          {"realApproximate", c.realApproximate},
          {"cpiThrough", c.cpiThrough},
          {"cpiEstimated", c.cpiEstimated},
          {"gain", moneyJson(c.gain)},
          {"gainReal", moneyJson(c.gainReal)},
          {"simpleReturn", decimalJson(c.simpleReturn)},
          {"simpleReturnAnnualized", decimalJson(c.simpleReturnAnnualized)},
          {"realReturn", decimalJson(c.realReturn)},
          {"realReturnAnnualized", decimalJson(c.realReturnAnnualized)},
          {"missing", optionalJson(c.missing)},
          {"since", c.since}};
}

// Result, benchmark and contributions are optional independently of one another: one can be null
// while the others are filled. The keys themselves are sent every time.
Json performanceJson(const analytics::PerformanceData& data) {
  Json benchmark = nullptr;
  if (data.benchmark) {
    // Two statuses are sent: b.status at this level and the comparison's own inside "result".
    // "portfolio" is a second returns record, separate from the top-level "result" though written
    // by the same recordJson.
    const analytics::BenchmarkData& b = *data.benchmark;
    benchmark = {{"ticker", b.ticker},
                 {"inherited", b.inherited},
                 {"globalTicker", b.globalTicker},
                 {"result", comparisonJson(b.result)},
                 {"status", b.status},
                 {"firstClose", optionalJson(b.firstClose)},
                 {"portfolio", recordJson(b.portfolio)}};
  }
  // Both sides of each conditional must have one type, hence Json(nullptr) in place of a bare
  // nullptr.
  return {{"result", data.result ? recordJson(*data.result) : Json(nullptr)},
          {"status", data.status},
          {"benchmark", std::move(benchmark)},
          {"sourceless", data.sourceless},
          {"contributions",
           data.contributions ? contributionsJson(*data.contributions) : Json(nullptr)},
          {"contributionsQuality",
           data.contributionsQuality ? qualityJson(*data.contributionsQuality) : Json(nullptr)},
          {"contributionsGaps", gapsJson(data.contributionsGaps)}};
}

}  // namespace

// Adds a single read command: it fills a request from the arguments, runs performanceData and
// turns the answer into JSON.
void registerPerformanceCommands(CommandTable& table) {
  // {subPortfolioId|null, period, today (local date), now, storedFileText?} -> {result, status,
  // benchmark, sourceless, contributions, contributionsQuality, contributionsGaps}.
  // storedFileText is the downloaded bond data copy the page holds (null: built-in data only).
  table.add("performance.data", Access::Read, [](CommandContext& ctx, const Json& args) -> Json {
    analytics::PerformanceDataRequest request;
    request.subPortfolioId = subPortfolioArg(args);
    request.period = stringArg(args, "period");
    // Checked here so that an unknown period is reported as a bad argument; inside the engine call
    // an std::invalid_argument would be reported as unreadable stored data.
    if (!analytics::isReturnsPeriod(request.period)) {
      throw invalidArgument("Argument \"period\" is not a returns period");
    }
    request.today = dateArg(args, "today");
    request.now = epochMsArg(args, "now");
    // Passed as a function, not called here, so the engine can convert the instants it meets
    // itself.
    request.localDate = localDateOfInstant;
    // Absent and null both leave the request's field as it was constructed. An empty text is not
    // treated as absent: it is passed on.
    if (const auto it = args.find("storedFileText"); it != args.end() && !it->is_null()) {
      request.storedBondDataText = stringArg(args, "storedFileText");
    }
    // The try covers only the engine call and its conversion to JSON. The argument checks stay
    // outside, so their errors keep their own kind and do not become a DataError.
    try {
      return performanceJson(analytics::performanceData(ctx.database(), request, ctx.log()));
    } catch (const std::invalid_argument& e) {
      // The arguments were checked above: what the engine still refuses is a stored value (a
      // close or rate dated with something that is not a calendar date).
      throw CoreError("DataError", std::string("Stored history cannot be read: ") + e.what());
    }
  });
}

}  // namespace kwintar::seam

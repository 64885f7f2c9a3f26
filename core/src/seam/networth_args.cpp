// Arguments that every command computing a net worth reads the same way.
#include "seam/networth_args.h"

#include <algorithm>
#include <cctype>

#include "domain/calendar.h"
#include "market/bond_data.h"

namespace kwintar::seam {

namespace {

std::optional<std::string> optionalTextField(const Json& row, const char* key,
                                             const std::string& what) {
  const auto it = row.find(key);
  if (it == row.end() || it->is_null()) return std::nullopt;
  if (!it->is_string()) throw invalidArgument(what + " \"" + key + "\" must be a text");
  return it->get<std::string>();
}

domain::BondDataView bondView(const market::BondDataFile& file) {
  domain::BondDataView view;
  view.asOf = file.asOf;
  for (const market::BondSeries& series : file.series) {
    std::string code = series.series;
    std::transform(code.begin(), code.end(), code.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    view.series.insert_or_assign(code, series.terms());
  }
  return view;
}

}  // namespace

// The sub-portfolio argument: absent, null or "" mean the whole portfolio.
std::optional<std::string> subPortfolioArg(const Json& args) {
  const auto it = args.find("subPortfolioId");
  if (it == args.end() || it->is_null()) return std::nullopt;
  if (!it->is_string()) throw invalidArgument("Argument \"subPortfolioId\" must be a text or null");
  if (it->get_ref<const std::string&>().empty()) return std::nullopt;
  return it->get<std::string>();
}

std::string dateArg(const Json& args, const char* key) {
  const std::string& date = stringArg(args, key);
  if (!domain::parseCalendarDate(date)) {
    throw invalidArgument(std::string("Argument \"") + key + "\" must be a date YYYY-MM-DD");
  }
  return date;
}

// {ticker: null | {error} | {price, currency, asOfDate?, source?, stale?}}
domain::PriceAnswers priceAnswersArg(const Json& args) {
  domain::PriceAnswers answers;
  const auto it = args.find("prices");
  if (it == args.end() || it->is_null()) return answers;
  if (!it->is_object()) throw invalidArgument("Argument \"prices\" must be an object");
  for (const auto& [ticker, value] : it->items()) {
    const std::string what = "Price of \"" + ticker + "\"";
    domain::PriceAnswer answer;
    if (value.is_null()) {
      answer.kind = domain::PriceAnswer::Kind::kNone;
    } else if (!value.is_object()) {
      throw invalidArgument(what + " must be an object or null");
    } else if (value.contains("error")) {
      answer.kind = domain::PriceAnswer::Kind::kFailed;
      answer.error = optionalTextField(value, "error", what).value_or("");
    } else {
      answer.kind = domain::PriceAnswer::Kind::kPrice;
      const auto price = value.find("price");
      if (price != value.end() && !price->is_null()) {
        answer.price = decimalValue(*price, what + " \"price\"");
      }
      const auto currency = value.find("currency");
      if (currency != value.end() && !currency->is_null()) {
        answer.currency = currencyValue(*currency, what + " \"currency\"");
      }
      answer.asOfDate = optionalTextField(value, "asOfDate", what);
      answer.source = optionalTextField(value, "source", what);
      const auto stale = value.find("stale");
      answer.stale = stale != value.end() && stale->is_boolean() && stale->get<bool>();
    }
    answers.insert_or_assign(ticker, std::move(answer));
  }
  return answers;
}

// "bondData" given (null included) is used as it is; otherwise the effective data from the
// built-in copy and the stored download text.
std::optional<domain::BondDataView> bondDataArg(CommandContext& ctx, const Json& args) {
  if (const auto it = args.find("bondData"); it != args.end()) {
    if (it->is_null()) return std::nullopt;
    const market::BondDataValidation checked = market::validateBondDataFile(*it);
    if (!checked.file) {
      throw invalidArgument(
          "Argument \"bondData\" is not a valid bond data file: " + checked.problems.front().path +
          ": " + checked.problems.front().message);
    }
    return bondView(*checked.file);
  }
  std::optional<std::string> stored;
  if (args.contains("storedFileText") && !args["storedFileText"].is_null()) {
    stored = stringArg(args, "storedFileText");
  }
  // The same stored text comes with every calculation until the next download: its effective
  // data (parse, checks, series terms) is kept. Only an outcome that logged nothing is kept, so
  // that a refused text is reported on every call as before.
  struct Effective {
    std::optional<std::string> stored;
    std::optional<domain::BondDataView> view;
  };
  thread_local std::optional<Effective> last;
  if (last && last->stored == stored) return last->view;
  const std::size_t logged = ctx.log().lines().size();
  const auto data = market::getBondData(stored, ctx.log());
  std::optional<domain::BondDataView> view;
  if (data) view = bondView(*data);
  if (ctx.log().lines().size() == logged) last = Effective{std::move(stored), view};
  return view;
}

}  // namespace kwintar::seam

// Commands of the treasury bond data and valuation: the effective data file and series values.
#include <algorithm>
#include <cctype>

#include "domain/bonds.h"
#include "market/bond_data.h"
#include "seam/bond_json.h"
#include "seam/command_table.h"
#include "seam/money_json.h"

namespace kwintar::seam {

namespace {

using domain::Decimal;

// The stored download text: absent or null means none was kept.
std::optional<std::string> storedFileArg(const Json& args) {
  if (!args.contains("storedFileText") || args["storedFileText"].is_null()) return std::nullopt;
  return stringArg(args, "storedFileText");
}

Decimal decimalField(const Json& item, const char* arg, const char* key) {
  const auto it = item.find(key);
  if (it != item.end() && it->is_string()) {
    const auto value = Decimal::tryParse(it->get_ref<const std::string&>());
    if (value && value->isFinite()) return *value;
  }
  throw invalidArgument(std::string("Argument \"") + arg + "\" needs a decimal text \"" + key +
                        "\" in every item");
}

std::string textField(const Json& item, const char* arg, const char* key) {
  const auto it = item.find(key);
  if (it == item.end() || !it->is_string()) {
    throw invalidArgument(std::string("Argument \"") + arg + "\" needs a text \"" + key +
                          "\" in every item");
  }
  return it->get<std::string>();
}

// Lots given directly ("lots") or built first-in first-out from transactions ("entries").
std::vector<domain::BondLot> lotsArg(const Json& args) {
  std::vector<domain::BondLot> lots;
  if (args.contains("lots")) {
    for (const Json& item : arrayArg(args, "lots")) {
      if (!item.is_object()) throw invalidArgument("Argument \"lots\" must hold objects");
      lots.push_back(
          {decimalField(item, "lots", "quantity"), textField(item, "lots", "purchaseDate")});
    }
    return lots;
  }
  std::vector<domain::BondEntry> entries;
  for (const Json& item : arrayArg(args, "entries")) {
    if (!item.is_object()) throw invalidArgument("Argument \"entries\" must hold objects");
    entries.push_back({textField(item, "entries", "type"), textField(item, "entries", "date"),
                       decimalField(item, "entries", "quantity")});
  }
  return domain::bondLotsFromTransactions(entries);
}

}  // namespace

void registerBondCommands(CommandTable& table) {
  // {storedFileText?} -> the effective bond data file, or null when none is usable.
  table.add("bonds.data", Access::Read, [](CommandContext& context, const Json& args) -> Json {
    const auto data = market::getBondData(storedFileArg(args), context.log());
    return data ? market::bondDataFileToJson(*data) : Json(nullptr);
  });

  // {series, date, lots: [{quantity, purchaseDate}] | entries: [{type, date, quantity}],
  //  storedFileText?} -> the series value on that date from the effective data.
  table.add("bonds.value", Access::Read, [](CommandContext& context, const Json& args) -> Json {
    std::string code = stringArg(args, "series");
    std::transform(code.begin(), code.end(), code.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    const std::string& date = stringArg(args, "date");
    std::vector<domain::BondLot> lots = lotsArg(args);
    const auto data = market::getBondData(storedFileArg(args), context.log());
    const market::BondSeries* series = data ? data->find(code) : nullptr;
    std::optional<domain::BondTerms> terms;
    if (series) terms = series->terms();
    try {
      return seriesValueJson(domain::valueBondSeries(terms, std::move(lots), date));
    } catch (const std::invalid_argument& e) {
      throw invalidArgument(e.what());
    }
  });
}

}  // namespace kwintar::seam

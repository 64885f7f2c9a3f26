// The breakdown's text, key for key what dump() of the seam's tree gives.
#include "networth/breakdown_text.h"

#include <algorithm>
#include <optional>
#include <set>
#include <string_view>
#include <vector>

#include "db/errors.h"
#include "domain/bonds.h"
#include "domain/valuation.h"

namespace kwintar::networth {

namespace {

using domain::Decimal;
using domain::Money;
using domain::NetWorthResult;

// Writes a net worth breakdown as JSON text in one pass, without building a tree of the whole
// result. breakdownText walks the result from top to bottom and hands assets, accounts, valuations
// and bond series to the write helpers, which share one JsonWriter that places the commas. Just
// the totals by dimension are still built as a small tree and dumped into the text. Callers need
// writableAsText to hold first, because the writer does not notice repeated keys. The order of the
// calls is the order of the keys in the output.
Json moneyJson(const Money& amount) {
  return Json{{"amount", amount.getAmount().toString()}, {"currency", amount.getCurrency()}};
}

Json recordJson(const domain::MoneyRecord& record) {
  Json out = Json::object();
  for (const auto& [key, amount] : record) out[key] = moneyJson(amount);
  return out;
}

// The same breakdown written straight as text: the tree above costs more to build, write and
// free than the calculation itself for a large portfolio. The text is what dump() of that tree
// gives, key for key.
class JsonWriter {
 public:
  // Moves the text out, so it must be the last call on a writer, after the outermost container is
  // closed.
  std::string take() { return std::move(out_); }

  void beginObject() { open('{'); }
  void endObject() { close('}'); }
  void beginArray() { open('['); }
  void endArray() { close(']'); }
  // Writes any comma before the name and sets afterKey_, so the value that follows adds none.
  // Exactly one value must follow; returning the writer lets it be chained.
  JsonWriter& key(std::string_view name) {
    separate();
    string(name);
    out_ += ':';
    afterKey_ = true;
    return *this;
  }
  void text(std::string_view value) {
    separate();
    string(value);
  }
  void optionalText(const std::optional<std::string>& value) {
    if (value) {
      text(*value);
    } else {
      // The key is already written at this point, so an absent value has to become null.
      json(nullptr);
    }
  }
  void number(std::int64_t value) {
    separate();
    out_ += std::to_string(value);
  }
  void boolean(bool value) {
    separate();
    out_ += value ? "true" : "false";
  }
  // Must keep the keys and order of moneyJson. The amount is written as text, which keeps the
  // decimal digits exact.
  void money(const Money& amount) {
    beginObject();
    key("amount").text(amount.getAmount().toString());
    key("currency").text(amount.getCurrency());
    endObject();
  }
  void json(const Json& value) {
    separate();
    // Compact output without indentation. Invalid UTF-8 is replaced, where the default handler of
    // dump would throw.
    out_ += value.dump(-1, ' ', false, Json::error_handler_t::replace);
  }

 private:
  void open(char bracket) {
    // Comes before the push, so that the comma is decided by the enclosing container and not by
    // the new one.
    separate();
    out_ += bracket;
    first_.push_back(true);
  }
  // Needs no separate() call, since commas are written before a value and never after one. Each
  // close must pair with an open, because pop_back on an empty vector is undefined.
  void close(char bracket) {
    out_ += bracket;
    first_.pop_back();
  }
  // For {"a":1,"b":2} the key a finds first_ true, writes no comma and clears it. The value 1 uses
  // up afterKey_, and the key b then finds false and writes the comma.
  void separate() {
    if (afterKey_) {
      afterKey_ = false;
      return;
    }
    // The outermost value has no container around it and so no comma.
    if (first_.empty()) return;
    if (!first_.back()) out_ += ',';
    first_.back() = false;
  }
  // Printable ASCII without quote or backslash is written as it is; anything else goes through
  // the library's own escaping (control characters, invalid UTF-8 replaced).
  void string(std::string_view value) {
    const bool plain = std::all_of(value.begin(), value.end(), [](char c) {
      // Bytes above 0x7f fail this test whether char is signed (negative) or unsigned (above
      // 0x7e), so Polish letters take the library path below.
      return c >= 0x20 && c <= 0x7e && c != '"' && c != '\\';
    });
    if (!plain) {
      // The dumped string brings its own quotes, so none are added here.
      out_ += Json(std::string(value)).dump(-1, ' ', false, Json::error_handler_t::replace);
      return;
    }
    out_ += '"';
    out_ += value;
    out_ += '"';
  }

  std::string out_;
  // One entry for each open container, true until its first key or element is written.
  std::vector<bool> first_;
  // True between a key and its value.
  bool afterKey_ = false;
};

// Writes a complete object as one value. Inside an object the caller must have written the key
// just before, as for the other write helpers that open their own object.
void writeAsset(JsonWriter& w, const domain::ValuationAsset& asset) {
  w.beginObject();
  w.key("id").text(asset.id);
  w.key("ticker").text(asset.ticker);
  w.key("type").text(asset.type);
  w.endObject();
}

void writeAccount(JsonWriter& w, const domain::AccountRow& account) {
  w.beginObject();
  w.key("id").text(account.id);
  w.key("name").text(account.name);
  w.key("institution").text(account.institution);
  w.key("type").text(account.type);
  w.key("currency").text(account.currency);
  // Written as null when absent, unlike the optional fields of a position, which are left out.
  w.key("subPortfolioId").optionalText(account.subPortfolioId);
  w.endObject();
}

// Used for the whole portfolio and for each account, with the same price origins. The optional
// fields of a position are omitted when unset, so a reader must test whether the key is there.
void writeValuation(JsonWriter& w, const domain::PortfolioValuation& valuation,
                    const domain::PriceOrigins& origins) {
  w.beginObject();
  w.key("positions").beginArray();
  for (const domain::ValuedPosition& p : valuation.positions) {
    w.beginObject();
    w.key("asset");
    writeAsset(w, p.asset);
    w.key("quantity").text(p.quantity.toString());
    w.key("averagePrice").money(p.averagePrice);
    if (p.currentPrice) {
      w.key("currentPrice").money(*p.currentPrice);
      // Origins are looked up by ticker, and only for a position that has a price. Without an
      // entry all three origin keys are left out; with one, priceAsOf can still be null.
      if (const auto origin = origins.find(p.asset.ticker); origin != origins.end()) {
        w.key("priceAsOf").optionalText(origin->second.asOf);
        w.key("priceSource").text(origin->second.source);
        w.key("priceStale").boolean(origin->second.stale);
      }
    }
    if (p.currentTotalValue) w.key("currentTotalValue").money(*p.currentTotalValue);
    if (p.valueMissing) w.key("valueMissing").text(domain::valueMissingName(*p.valueMissing));
    if (p.unrealizedPnL) w.key("unrealizedPnL").money(*p.unrealizedPnL);
    if (p.unrealizedPnLPercentage) {
      w.key("unrealizedPnLPercentage").text(p.unrealizedPnLPercentage->toString());
    }
    w.endObject();
  }
  w.endArray();
  w.key("totalValue").money(valuation.totalValue);
  w.key("totalCost").money(valuation.totalCost);
  w.key("totalPnL").money(valuation.totalPnL);
  w.key("totalPnLPercentage").text(valuation.totalPnLPercentage.toString());
  w.key("incomplete").boolean(valuation.incomplete);
  w.key("currency").text(valuation.currency);
  w.key("timestamp").number(valuation.timestamp);
  w.endObject();
}

// Called after the key has been written, so it must produce a value in both cases, here null for a
// missing rate.
void writeOptionalRate(JsonWriter& w, const std::optional<Decimal>& rate) {
  if (rate) {
    w.text(rate->toString());
  } else {
    w.json(nullptr);
  }
}

void writeOptionalPeriod(JsonWriter& w, const std::optional<int>& period) {
  if (period) {
    w.number(*period);
  } else {
    w.json(nullptr);
  }
}

// The valuation a series and each of its lots both carry, in seriesValueJson's order.
template <typename Valued>
void writeValuationFields(JsonWriter& w, const Valued& value) {
  // The template works on a series and on a lot alike, so both types need members with these
  // names. A field added here shows up in both places.
  w.key("status").text(domain::bondLotStatusName(value.status));
  w.key("period").number(value.period);
  w.key("rate");
  writeOptionalRate(w, value.rate);
  w.key("missingPeriod");
  writeOptionalPeriod(w, value.missingPeriod);
  w.key("accruedPerBond").text(value.accruedPerBond.toString());
  w.key("grossValue").money(value.grossValue);
  w.key("fee").money(value.fee);
  w.key("netValue").money(value.netValue);
}

// The fields of seriesValueJson, in its order, inside an object the caller opens and closes.
void writeSeriesFields(JsonWriter& w, const domain::BondSeriesValue& value) {
  writeValuationFields(w, value);
  w.key("lots").beginArray();
  for (const domain::BondLotValue& lot : value.lots) {
    w.beginObject();
    // The holding's own quantity and date come first, followed by the same valuation fields as the
    // series.
    w.key("quantity").text(lot.lot.quantity.toString());
    w.key("purchaseDate").text(lot.lot.purchaseDate);
    writeValuationFields(w, lot);
    w.endObject();
  }
  w.endArray();
  // Amounts here are plain decimals per bond, without a currency.
  w.key("payouts").beginArray();
  for (const domain::BondPayout& payout : value.payouts) {
    w.beginObject();
    w.key("date").text(payout.date);
    w.key("amountPerBond").text(payout.amountPerBond.toString());
    w.key("quantity").text(payout.quantity.toString());
    w.endObject();
  }
  w.endArray();
}

template <typename Items, typename Id>
bool uniqueIds(const Items& items, Id id) {
  // The set holds views and copies no ids, so the id function must return a view into the item
  // itself; a view of a temporary would dangle. An empty list counts as unique.
  std::set<std::string_view> seen;
  for (const auto& item : items) {
    if (!seen.insert(id(item)).second) return false;
  }
  return true;
}

}  // namespace

// Keys written once each, as the tree's objects hold them: a breakdown with a repeated id (only
// a damaged database has one) is left to the tree, which keeps the first place and last value.
bool writableAsText(const NetWorthResult& r) {
  // These are the three lists written as objects keyed by id, where a repeat would put the same
  // key in the text twice. Lists written as arrays may hold repeats without harm.
  return uniqueIds(r.accountValuations,
                   [](const auto& a) -> std::string_view { return a.first; }) &&
         uniqueIds(r.inventory, [](const auto& e) -> std::string_view { return e.assetId; }) &&
         uniqueIds(r.bondDetails, [](const auto& b) -> std::string_view { return b.first; });
}

// Does not check the ids itself; call it only when writableAsText returned true for the same
// result.
std::string breakdownText(const NetWorthResult& r) {
  JsonWriter w;
  w.beginObject();
  w.key("totalAssets").money(r.totalAssets);
  w.key("totalLiabilities").money(r.totalLiabilities);
  w.key("totalNetWorth").money(r.totalNetWorth);
  w.key("totalCash").money(r.totalCash);
  w.key("assetValuation");
  writeValuation(w, r.assetValuation, r.priceOrigins);
  w.key("accountValuations").beginObject();
  for (const auto& [id, valuation] : r.accountValuations) {
    // The account id is the key, so the valuation inside does not repeat it.
    w.key(id);
    writeValuation(w, valuation, r.priceOrigins);
  }
  w.endObject();
  // Only the ids of these accounts are listed, in an array of texts.
  w.key("failedAccountValuations").beginArray();
  for (const std::string& id : r.failedAccountValuations) w.text(id);
  w.endArray();
  w.key("liabilityBreakdown").beginArray();
  for (const auto& l : r.liabilityBreakdown) {
    w.beginObject();
    w.key("account");
    writeAccount(w, l.account);
    w.key("currentBalance").money(l.currentBalance);
    w.key("currency").text(l.currency);
    w.endObject();
  }
  w.endArray();
  w.key("manualLiabilityPositions").beginArray();
  for (const auto& l : r.manualLiabilityPositions) {
    w.beginObject();
    w.key("asset");
    // Writes just the id, ticker and type out of the larger asset record.
    writeAsset(w, l.asset.valuation);
    w.key("currentValue").money(l.currentValue);
    w.endObject();
  }
  w.endArray();
  w.key("cashBreakdown").beginArray();
  for (const auto& c : r.cashBreakdown) {
    w.beginObject();
    w.key("account");
    writeAccount(w, c.account);
    w.key("balance").money(c.balance);
    w.key("currency").text(c.currency);
    w.key("balanceInBase");
    // The key is always present, and null marks a balance for which there is no amount in the base
    // currency.
    if (c.balanceInBase) {
      w.money(*c.balanceInBase);
    } else {
      w.json(nullptr);
    }
    w.key("lastMovementDate").optionalText(c.lastMovementDate);
    w.endObject();
  }
  w.endArray();
  Json dimensions = Json::object();
  // Assignment by key lets a repeated key overwrite the earlier value, so writableAsText has no
  // need to check the dimensions.
  for (const auto& [key, record] : r.assetsByDimension) dimensions[key] = recordJson(record);
  w.key("assetsByDimension").json(dimensions);
  w.key("inventory").beginObject();
  for (const auto& entry : r.inventory) {
    // The asset id is the key and is written again as a field, so an entry stays complete when
    // taken out of the map.
    w.key(entry.assetId).beginObject();
    w.key("assetId").text(entry.assetId);
    w.key("ticker").text(entry.ticker);
    w.key("totalQuantity").text(entry.totalQuantity.toString());
    w.key("breakdown").beginArray();
    for (const auto& row : entry.breakdown) {
      w.beginObject();
      w.key("accountId").text(row.accountId);
      w.key("accountName").text(row.accountName);
      w.key("quantity").text(row.quantity.toString());
      w.key("currentValue").money(row.currentValue);
      // Rows without a bond get no "bond" key at all. Where bond is set, netPerBond must be set
      // too, because it is read here without a test of its own.
      if (row.bond) {
        w.key("bond").beginObject();
        // Adds its fields to the object opened above and leaves it open, so netPerBond lands
        // beside them as the last key.
        writeSeriesFields(w, *row.bond);
        w.key("netPerBond").money(*row.netPerBond);
        w.endObject();
      }
      w.endObject();
    }
    w.endArray();
    w.endObject();
  }
  w.endObject();
  w.key("bondDetails").beginObject();
  for (const auto& [assetId, b] : r.bondDetails) {
    w.key(assetId).beginObject();
    // The same series fields as in the inventory rows, here followed by the details kept for the
    // asset as a whole.
    writeSeriesFields(w, b.value);
    w.key("accrued").money(b.accrued);
    w.key("dataAsOf").optionalText(b.dataAsOf);
    w.key("periodsTotal");
    writeOptionalPeriod(w, b.periodsTotal);
    // Unlike the payouts of the series, these carry a money amount with its currency instead of an
    // amount per bond and a quantity.
    w.key("unrecordedPayouts").beginArray();
    for (const auto& p : b.unrecordedPayouts) {
      w.beginObject();
      w.key("date").text(p.date);
      w.key("amount").money(p.amount);
      w.endObject();
    }
    w.endArray();
    w.endObject();
  }
  w.endObject();
  w.key("timestamp").number(r.timestamp);
  // Null when the result belongs to no sub-portfolio.
  w.key("subPortfolioId").optionalText(r.subPortfolioId);
  w.endObject();
  return w.take();
}

}  // namespace kwintar::networth

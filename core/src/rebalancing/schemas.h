// The number fields of the rebalancing screens: a target's percent and the session form's amounts.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kwintar::rebalancing {

// A checked field: the canonical decimal text, or the Polish message that refuses the input.
struct FieldResult {
  std::optional<std::string> value;
  std::string error;

  bool ok() const { return value.has_value(); }
};

// A target percent: "12,5" gives "12.5"; at most 2 decimals and at most 100.
FieldResult targetPctSchema(std::string_view text);

struct DecimalFieldOptions {
  int maxDecimals = 2;
  bool positive = false;
  std::optional<std::string> emptyAs;  // what an empty text reads as; nothing: refused
  std::string example;
};
FieldResult decimalField(const DecimalFieldOptions& options, std::string_view text);

// The three fields of the session form.
FieldResult amountSchema(std::string_view text);         // new money and the minimum trade
FieldResult thresholdSchema(std::string_view text);      // the tolerance threshold
FieldResult priceOverrideSchema(std::string_view text);  // unit and average prices

// A ticker or an account id: trimmed and not empty.
FieldResult tickerSchema(std::string_view text);
FieldResult accountIdSchema(std::string_view text);

}  // namespace kwintar::rebalancing

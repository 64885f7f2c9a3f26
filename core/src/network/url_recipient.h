// Who a logged address went to: its host, the label shown for it and whether it went through
// the application server's proxy; and the CSV export of the request log built on it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "db/errors.h"

namespace kwintar::network {

struct RecipientDescription {
  std::string host;   // empty when none could be read
  std::string label;  // shown as the recipient
  bool viaProxy = false;
};

// nbpHost is the configured NBP web API host, labelled "NBP"; every other host is its own label.
RecipientDescription describeRequestUrl(std::string_view url, std::string_view nbpHost);

// The CSV text of request-log rows as readRequestLog gives them; each row may carry
// "utcOffsetMinutes" (the page's zone offset at that instant, east positive) for the local time.
// Rows that are not objects or lack a numeric timestamp are refused with InvalidArgumentError.
std::string requestLogCsv(const std::vector<Json>& rows, std::string_view nbpHost);

}  // namespace kwintar::network

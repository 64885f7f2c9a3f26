// Price source records: the form check with its field and whole-record rules, the stored
// mapping, the check of the sources inside a backup, and the template placeholders.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "db/errors.h"

namespace kwintar::sources {

inline constexpr std::array<std::string_view, 4> PLACEHOLDER_NAMES = {"TICKER", "FROM", "TO",
                                                                      "KEY"};
inline constexpr std::array<int, 3> REFRESH_INTERVAL_OPTIONS = {15, 60, 1440};
inline constexpr std::size_t kMaxSources = 2;
inline constexpr std::string_view kNewSheetSourceName = "Arkusz Kwintara";

struct Issue {
  std::string path;  // "name", "mapping.priceColumn", "urlTemplate", ...
  std::string message;
};

struct SourceCheck {
  bool ok = false;
  std::vector<Issue> issues;
  Json data;  // the parsed form value (trimmed, defaults applied) when ok

  // The first issue's message, or "Nieprawidłowe dane" when there is none.
  std::string firstMessage() const;
  // {path: first message} per path.
  Json fieldErrors() const;
};

struct CheckOptions {
  // A plain backup holds no keys: a restored source may use {KEY} without one.
  bool requireKey = true;
};

// The form check of one source (name, kind, urlTemplate, apiKey, headers, mapping, currency,
// factor, decimalSeparator, assetTypes, tickerMap, minRefreshMinutes, activeRows).
SourceCheck checkPriceSource(const Json& input, CheckOptions options = {});

// The stored mapping of a checked form value: currency (only when given), factor and
// decimalSeparator put into the mapping.
Json storedMapping(const Json& data);

// The sources of a backup, each in stored form: the same field and record rules as a saved
// source (without the key requirement), position 1 or 2, and the list rules.
SourceCheck checkBackupSources(const Json& list);

// The placeholder names of a text in order, repeats included.
std::vector<std::string> templatePlaceholders(std::string_view text);
// True when the URL template or a header value of the source uses {name}.
bool templateUses(const Json& source, std::string_view name);
// True when the source uses {KEY} and holds no key.
bool needsApiKey(const Json& source);
bool isWholeDocumentSource(const Json& source);
bool isRangedSource(const Json& source);

// The address host rule: no explicit port, and the network allow-list (the document host, no
// test names) takes the host.
bool isAllowedSourceAddressHost(std::string_view host, bool hasPort);

}  // namespace kwintar::sources

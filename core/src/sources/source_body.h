// Requests of a price source and the reading of its response bodies (JSON, CSV and the
// spreadsheet's prices tab) into normalised price rows. No I/O: "today" and bodies are given.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "db/errors.h"
#include "domain/money.h"

namespace kwintar::sources {

struct RequestParams {
  std::optional<std::string> sourceTicker;
  std::optional<std::string> from;
  std::optional<std::string> to;
};

struct SourceRequest {
  std::string url;
  Json headers;  // object, or null when the source has none
  std::optional<std::string> secret;
};

// `source` is a PriceSource in program form (urlTemplate, apiKey, headers, ...).
SourceRequest buildSourceRequest(const Json& source, const RequestParams& params);

// Throws OwnSourceError HostNotAllowed (naming the host with its port) unless the built address
// is https on the document host without a port.
void checkRequestHost(std::string_view url);

// Every occurrence of the source's key, raw and URL-encoded, replaced by "***".
std::string maskSourceKey(std::string_view text, const Json& source);

struct PriceRow {
  std::string date;
  domain::Money price;
  std::optional<std::string> ticker;
};

struct DroppedRow {
  std::string ticker;
  std::int64_t row = 0;
  std::string value;
  std::string reason;
};

struct BodyOptions {
  std::string today;  // "YYYY-MM-DD"
  std::optional<std::string> sourceTicker;
  // When given, row problems of rows with a ticker are collected here instead of thrown.
  std::vector<DroppedRow>* dropped = nullptr;
};

// `source` needs kind and mapping.
std::vector<PriceRow> parseSourceBody(std::string_view body, const Json& source,
                                      const BodyOptions& options);

struct TickerStatus {
  std::string status;  // ok, inactive-row, not-in-sheet, sheet-loading, unreadable
  std::optional<std::string> detail;
  std::vector<PriceRow> rows;
};
TickerStatus tickerPriceStatus(std::string_view body, const Json& source, std::string_view today,
                               std::string_view sourceTicker, std::vector<DroppedRow>& dropped);

// A whole-document body read once for the statuses of many tickers: the body's structural
// problems are thrown by the constructor, and statusOf answers as tickerPriceStatus would.
class DocumentRows {
 public:
  DocumentRows(std::string_view body, const Json& source, std::string_view today);
  ~DocumentRows();
  DocumentRows(const DocumentRows&) = delete;
  DocumentRows& operator=(const DocumentRows&) = delete;

  TickerStatus statusOf(std::string_view sourceTicker, std::vector<DroppedRow>& dropped) const;

 private:
  struct Rows;
  std::unique_ptr<Rows> rows_;
};

struct SheetRowCount {
  std::int64_t active = 0;
  std::vector<std::string> inactive;  // tickers of rows switched off (a ticker, no price)
};
// Throws TooManyActiveRows above the limit, like every read of a prices tab.
SheetRowCount countSheetRows(std::string_view body, const Json& mapping);

// The decimal separator the body's text prices agree on, or nothing.
std::optional<char> detectSourceSeparator(std::string_view body, const Json& source);

bool isLoadingText(std::string_view text);

// The body read as JSON with a nesting limit far above real data; BadResponse otherwise.
Json parseJsonBody(std::string_view body);

}  // namespace kwintar::sources

// Building source requests and reading response bodies into price rows.
#include "sources/source_body.h"

#include <algorithm>
#include <map>
#include <memory>
#include <regex>
#include <unordered_map>

#include "domain/text_fold.h"
#include "domain/value_parsing.h"
#include "sources/json_path.h"
#include "sources/sheet_template.h"
#include "sources/source_errors.h"
#include "sources/source_record.h"
#include "sources/url.h"

namespace kwintar::sources {

namespace {

using domain::trimWhiteSpace;

// Fills in the address and headers of a source request and turns response bodies into prices.
// Reading has two stages: readBodyRows chooses the JSON, sheet or CSV reader by the source's kind
// and returns raw rows, then normalizePriceRows checks and converts them with settings from the
// mapping. parseSourceBody runs both stages for one read, while DocumentRows keeps the raw rows so
// that several tickers can be asked of one body. A body of the wrong structure throws; a bad row
// throws or is collected, depending on the caller.
constexpr int kMaxJsonDepth = 128;

// Holds the cells as read, before any check. An absent ticker means the mapping names no ticker
// column or path, while an empty one means the row's cell was empty; rowsForTicker and
// DocumentRows depend on that difference.
struct RawPriceRow {
  std::int64_t row = 0;
  Json price;  // null, text or number
  Json date;   // null (also when absent), text or number
  std::optional<std::string> ticker;
  std::optional<std::string> currency;
};

// Returns a pointer into `object`, which must outlive it, and null when the field is missing or is
// not text.
const std::string* textField(const Json& object, const char* key) {
  if (!object.is_object()) return nullptr;
  const auto it = object.find(key);
  if (it == object.end() || !it->is_string()) return nullptr;
  return &it->get_ref<const std::string&>();
}

// JavaScript's String(value) for the values a body may hold.
std::string toText(const Json& value) {
  if (value.is_string()) return value.get<std::string>();
  if (value.is_null()) return "null";
  if (value.is_number_float()) return domain::Decimal::fromDouble(value.get<double>()).toString();
  return value.dump();
}

// The position moves past each replacement, so inserted text is not searched again. `from` must
// not be empty, because an empty text is found at every position and the loop would not end.
void replaceAll(std::string& text, std::string_view from, std::string_view to) {
  std::size_t pos = 0;
  while ((pos = text.find(from, pos)) != std::string::npos) {
    text.replace(pos, from.size(), to);
    pos += to.size();
  }
}

// Checks the shape only: a month of 13 passes.
bool isIsoDateShape(std::string_view text) {
  static const std::regex kDate("^[0-9]{4}-[0-9]{2}-[0-9]{2}$");
  return std::regex_match(text.begin(), text.end(), kDate);
}

std::string cellText(const Json& value) {
  if (value.is_null()) return "";
  return toText(value);
}

// A path the JSON shape requires; a stored mapping without it is not a JSON mapping.
const std::string& requiredPath(const Json& mapping, const char* key) {
  const std::string* path = textField(mapping, key);
  if (path == nullptr) throw invalidArgument(std::string("JSON mapping lacks ") + key);
  return *path;
}

std::vector<RawPriceRow> readJsonRows(const Json& body, const Json& mapping) {
  const std::string& rowsPath = requiredPath(mapping, "rowsPath");
  const std::string& pricePath = requiredPath(mapping, "pricePath");
  const std::string& datePath = requiredPath(mapping, "datePath");
  std::vector<const Json*> selected = evaluateJsonPath(body, rowsPath);
  std::vector<const Json*> rows;
  // A path may name the array or its items, so $.data and $.data[*] give the same rows for an
  // array of objects. A single selected value that is itself an array is opened too: $[*] on
  // [[1,2]] gives the rows 1 and 2.
  if (selected.size() == 1 && selected.front()->is_array()) {
    for (const Json& item : *selected.front()) rows.push_back(&item);
  } else {
    rows = std::move(selected);
  }
  if (rows.empty()) throw pathNotFound(rowsPath);

  // Takes the first match and ignores further ones. A path that finds nothing in a row fails the
  // whole read, even if the other rows have it. The reference points into the body.
  auto first = [](const Json& root, const std::string& path) -> const Json& {
    const std::vector<const Json*> values = evaluateJsonPath(root, path);
    if (values.empty()) throw pathNotFound(path);
    return *values.front();
  };
  // Objects, arrays and booleans become text, so that the later checks meet only null, text and
  // numbers.
  auto plain = [](const Json& value) -> Json {
    if (value.is_null() || value.is_string() || value.is_number()) return value;
    return toText(value);
  };
  const std::string* tickerPath = textField(mapping, "tickerPath");
  const std::string* currencyPath = textField(mapping, "currencyPath");
  std::vector<RawPriceRow> out;
  out.reserve(rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    RawPriceRow row;
    row.row = static_cast<std::int64_t>(i) + 1;
    row.price = plain(first(*rows[i], pricePath));
    row.date = plain(first(*rows[i], datePath));
    if (tickerPath) row.ticker = std::string(trimWhiteSpace(toText(first(*rows[i], *tickerPath))));
    if (currencyPath) row.currency = toText(first(*rows[i], *currencyPath));
    out.push_back(std::move(row));
  }
  return out;
}

std::vector<RawPriceRow> readCsvRows(std::string_view body, const Json& mapping) {
  const std::string* delimiter = textField(mapping, "delimiter");
  const std::vector<domain::CsvRow> rows =
      domain::parseCsv(body, delimiter ? std::string_view(*delimiter) : "auto");
  if (rows.empty()) throw badResponse("pusty plik CSV");
  std::map<std::string, std::size_t> header;
  for (std::size_t i = 0; i < rows.front().size(); ++i) {
    // When two headers fold to the same key, emplace keeps the first column.
    header.emplace(headerKey(rows.front()[i]), i);
  }
  auto column = [&](const char* key, bool required) -> std::optional<std::size_t> {
    const std::string* name = textField(mapping, key);
    // A column the mapping does not name may be left out if it is optional, but one that is named
    // must be in the header, optional or not.
    if (name == nullptr) {
      if (required) throw columnNotFound("");
      return std::nullopt;
    }
    const auto it = header.find(headerKey(*name));
    if (it == header.end()) throw columnNotFound(*name);
    return it->second;
  };
  const auto price = column("priceColumn", true);
  const auto date = column("dateColumn", false);
  const auto ticker = column("tickerColumn", false);
  const auto currency = column("currencyColumn", false);

  // Nothing here means the row is too short to reach the column, which is kept apart from an empty
  // cell.
  auto cell = [](const domain::CsvRow& fields, std::size_t index) -> std::optional<std::string> {
    if (index >= fields.size()) return std::nullopt;
    return std::string(trimWhiteSpace(fields[index]));
  };
  std::vector<RawPriceRow> out;
  out.reserve(rows.size() - 1);
  for (std::size_t i = 1; i < rows.size(); ++i) {
    RawPriceRow row;
    // The header is row 1, so the first data row, at i = 1, gets number 2.
    row.row = static_cast<std::int64_t>(i) + 1;
    if (auto value = cell(rows[i], *price)) row.price = std::move(*value);
    if (date) {
      if (auto value = cell(rows[i], *date)) row.date = std::move(*value);
    }
    // A short row gets an empty ticker instead of none, so it still counts as a row of a file with
    // a ticker column.
    if (ticker) row.ticker = cell(rows[i], *ticker).value_or("");
    if (currency) row.currency = cell(rows[i], *currency).value_or("");
    out.push_back(std::move(row));
  }
  return out;
}

// The gid only goes into the marker errors, so a mapping without it gives an empty text instead of
// failing.
std::string cenyGid(const Json& mapping) {
  if (!mapping.is_object()) return "";
  const auto sheet = mapping.find("sheet");
  if (sheet == mapping.end() || !sheet->is_object()) return "";
  const auto roles = sheet->find("roles");
  if (roles == sheet->end() || !roles->is_object()) return "";
  const std::string* gid = textField(*roles, "ceny");
  return gid ? *gid : "";
}

// Only tells whether the cell is filled: a price of 0 counts as present here and is skipped later
// by normalizePriceRows.
bool hasPrice(const RawPriceRow& row) {
  return !(
      row.price.is_null() ||
      (row.price.is_string() && trimWhiteSpace(row.price.get_ref<const std::string&>()).empty()));
}

std::vector<RawPriceRow> readBodyRows(std::string_view body, const Json& source) {
  const std::string* kind = textField(source, "kind");
  const Json& mapping = source.at("mapping");
  if (kind && *kind == "json") return readJsonRows(parseJsonBody(body), mapping);
  if (kind && *kind == "sheet") {
    std::vector<RawPriceRow> rows =
        readCsvRows(sheetBodyAfterMarker(body, "ceny", cenyGid(mapping)), mapping);
    std::int64_t active = 0;
    for (RawPriceRow& row : rows) {
      // The marker line was cut off before parsing, so the numbers are one short. The first data
      // row was read as 2 and becomes 3, its row in the sheet.
      ++row.row;
      if (hasPrice(row)) ++active;
    }
    // Rows without a price do not count towards the limit, and a count equal to the limit still
    // passes.
    if (active > kActiveRowLimit) throw tooManyActiveRows(active);
    return rows;
  }
  return readCsvRows(body, mapping);
}

std::string upperTrimmed(std::string_view text) {
  return domain::toUpperText(trimWhiteSpace(text));
}

// Matches tickers trimmed and in upper case. If no row has a ticker, the body is taken to be about
// the one asked for and all its rows are returned.
std::vector<RawPriceRow> rowsForTicker(std::vector<RawPriceRow> rows, std::string_view ticker) {
  const bool anyTicker = std::any_of(rows.begin(), rows.end(),
                                     [](const RawPriceRow& row) { return row.ticker.has_value(); });
  if (!anyTicker) return rows;
  const std::string wanted = upperTrimmed(ticker);
  std::vector<RawPriceRow> out;
  for (RawPriceRow& row : rows) {
    if (row.ticker && upperTrimmed(*row.ticker) == wanted) out.push_back(std::move(row));
  }
  if (out.empty()) throw noRowsForTicker(ticker, std::nullopt);
  return out;
}

bool isLetters3(std::string_view text) {
  return text.size() == 3 && std::all_of(text.begin(), text.end(), [](char c) {
           return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
         });
}

// The settings of one mapping, read once and applied to each row. `currency` is the fallback for
// rows without their own, and `today` is both the default date and the latest one accepted.
struct Normalization {
  domain::Decimal factor;
  std::optional<std::string> currency;
  char separator = '.';
  std::string today;
};

Normalization normalizationOf(const Json& mapping, std::string_view today) {
  Normalization n;
  const std::string* factor = textField(mapping, "factor");
  const auto parsed = domain::Decimal::tryParse(factor ? std::string_view(*factor) : "1");
  // The sign of a price is tested before it is multiplied, so a factor of zero or less would let
  // amounts through that are not positive. Without a factor the price is multiplied by 1.
  if (!parsed || !parsed->isFinite() || !parsed->isPositive()) {
    throw badResponse("nieprawidłowy mnożnik w ustawieniach źródła");
  }
  n.factor = *parsed;
  if (const std::string* currency = textField(mapping, "currency")) n.currency = *currency;
  if (const std::string* separator = textField(mapping, "decimalSeparator");
      separator && *separator == ",") {
    n.separator = ',';
  }
  n.today = std::string(today);
  return n;
}

// Takes each row through price, date and currency in that order and stops at the first obstacle.
// Rows with no price, a price of zero or less, or a future date are passed over silently;
// unreadable cells and a missing or malformed currency go to `fail`.
std::vector<PriceRow> normalizePriceRows(const std::vector<RawPriceRow>& rows,
                                         const Normalization& n, std::vector<DroppedRow>* dropped) {
  // The map sorts the result by date and then ticker, and holds one price for each pair.
  std::map<std::pair<std::string, std::string>, PriceRow> byKey;  // (date, ticker)
  for (const RawPriceRow& raw : rows) {
    // Records the row only when there is a list and the row has a ticker to file it under;
    // otherwise it throws. As it can return, each call must be followed by continue.
    auto fail = [&](const CoreError& error, std::string value) -> bool {
      if (dropped && raw.ticker) {
        dropped->push_back({*raw.ticker, raw.row, std::move(value), error.what()});
        return true;
      }
      throw error;
    };
    // Comes first so that a bad date or currency in a row without a price does no harm.
    if (!hasPrice(raw)) continue;

    domain::Decimal price;
    if (raw.price.is_number()) {
      price = raw.price.is_number_integer() && !raw.price.is_number_unsigned()
                  ? domain::Decimal(raw.price.get<std::int64_t>())
                  : domain::Decimal::fromDouble(raw.price.get<double>());
      if (!price.isFinite()) {  // A JSON number too large for a double.
        fail(badNumber(raw.row, toText(raw.price)), toText(raw.price));
        continue;
      }
    } else {
      const std::string text = cellText(raw.price);
      const auto parsed = domain::parseDecimalText(text, n.separator);
      if (!parsed.ok() || !parsed.value().isFinite()) {
        fail(badNumber(raw.row, text), text);
        continue;
      }
      price = parsed.value();
    }
    // Zero and negative prices are not reported as dropped. A ticker with no other rows therefore
    // ends up as "inactive-row" in statusOf, not as "unreadable".
    if (!price.isPositive()) continue;

    std::string date = n.today;
    // A missing date column, a null and an empty cell all give empty text here, and the row then
    // keeps today's date.
    const std::string dateText = cellText(raw.date);
    if (!dateText.empty()) {
      const auto parsed = domain::parseDateCell(dateText);
      if (!parsed.ok()) {
        fail(badDate(raw.row, dateText), dateText);
        continue;
      }
      date = parsed.value();
    }
    if (date > n.today) continue;

    std::string currency;
    if (raw.currency) currency = std::string(trimWhiteSpace(*raw.currency));
    // The row's own currency goes before the one set in the mapping.
    if (currency.empty() && n.currency) currency = *n.currency;
    if (currency.empty()) {
      fail(badResponse("brak waluty w wierszu " + std::to_string(raw.row)), "");
      continue;
    }
    if (!isLetters3(currency)) {
      fail(badResponse("nieprawidłowa waluta w wierszu " + std::to_string(raw.row) + ": „" +
                       currency + "”"),
           currency);
      continue;
    }
    // The factor is applied before the change to the major unit: 250 with a factor of 0.01 goes in
    // as 2.5. Amount and currency must both be taken from the result, since they belong together.
    const domain::MajorAmount major = domain::toMajorUnit(price * n.factor, currency);
    PriceRow row{date, domain::Money(major.amount, major.currency), raw.ticker};
    const std::pair<std::string, std::string> key{date, raw.ticker.value_or("")};
    // The last row of a date and ticker wins. Rows without a ticker share the empty key, so they
    // leave one price per date.
    byKey.insert_or_assign(key, std::move(row));
  }
  std::vector<PriceRow> out;
  out.reserve(byKey.size());
  for (auto& [key, row] : byKey) out.push_back(std::move(row));
  return out;
}

// The key as the address carries it: URL-encoded, and with "'" escaped too. A browser escapes
// an apostrophe in the query of an https address when it reads the address, so only this form
// is what is sent, and what the request log must find to hide.
std::string addressKey(std::string_view key) {
  std::string encoded = encodeUriComponent(key);
  replaceAll(encoded, "'", "%27");
  return encoded;
}

}  // namespace

Json parseJsonBody(std::string_view body) {
  bool tooDeep = false;
  Json::parser_callback_t limit = [&tooDeep](int depth, Json::parse_event_t, Json&) {
    // Once set, the flag stays set and the callback refuses whatever follows. It is tested again
    // after parsing, because refusing an inner value need not discard the whole result.
    if (depth > kMaxJsonDepth) tooDeep = true;
    return !tooDeep;
  };
  // The last argument turns exceptions off, so a syntax error gives a discarded value, which is
  // reported as the same bad response as a body nested too deep.
  Json parsed = Json::parse(body.begin(), body.end(), limit, false);
  if (parsed.is_discarded() || tooDeep) {
    throw badResponse("odpowiedź nie jest poprawnym JSON-em");
  }
  return parsed;
}

SourceRequest buildSourceRequest(const Json& source, const RequestParams& params) {
  if (needsApiKey(source)) throw missingApiKey();
  const std::string* apiKey = textField(source, "apiKey");
  const std::string key = apiKey ? *apiKey : "";
  const std::string encodedKey = addressKey(key);
  const std::string* urlTemplate = textField(source, "urlTemplate");
  std::string url = urlTemplate ? *urlTemplate : "";

  if (url.find("{TICKER}") != std::string::npos) {
    if (!params.sourceTicker) {
      throw invalidArgument("Template needs {TICKER} but no ticker was given");
    }
    // Encoding turns braces into %7B and %7D, so a ticker that reads {KEY} is not taken for a
    // placeholder in the steps below.
    replaceAll(url, "{TICKER}", encodeUriComponent(*params.sourceTicker));
  }
  for (const auto& [name, value] : {std::pair{"FROM", &params.from}, std::pair{"TO", &params.to}}) {
    const std::string placeholder = "{" + std::string(name) + "}";
    // A date is required only when the template mentions it, so a request for current prices can
    // leave both out.
    if (url.find(placeholder) == std::string::npos) continue;
    // The dates go into the address without encoding; the shape check ensures that they hold
    // nothing but digits and hyphens.
    if (!*value || !isIsoDateShape(**value)) {
      throw invalidArgument("Template needs " + placeholder + " as YYYY-MM-DD");
    }
    replaceAll(url, placeholder, **value);
  }
  // Must be read before the replacement, after which the placeholder is gone.
  const bool urlUsesKey = url.find("{KEY}") != std::string::npos;
  replaceAll(url, "{KEY}", encodedKey);

  SourceRequest request;
  request.url = std::move(url);
  const auto headers = source.find("headers");
  if (headers != source.end() && headers->is_object()) {
    request.headers = Json::object();
    for (const auto& [name, value] : headers->items()) {
      std::string text = value.is_string() ? value.get<std::string>() : "";
      // A header carries the key as typed, unlike the address, where it has to be encoded.
      replaceAll(text, "{KEY}", key);
      request.headers[name] = text;
    }
  }
  // The secret is the encoded form because that is the text found in the address. A key used only
  // in headers leaves it unset.
  if (urlUsesKey && !encodedKey.empty()) request.secret = encodedKey;
  return request;
}

// Throws unless the address can be parsed, uses https, carries no credentials and has an allowed
// host. The host check is also told whether a port is given, and the error shows the host with
// that port.
void checkRequestHost(std::string_view url) {
  const std::optional<UrlParts> parts = parseUrl(url);
  if (!parts) throw hostNotAllowed("");
  const std::string host = parts->port ? parts->host + ":" + *parts->port : parts->host;
  if (parts->scheme != "https" || parts->hasCredentials ||
      !isAllowedSourceAddressHost(parts->host, parts->port.has_value())) {
    throw hostNotAllowed(host);
  }
}

std::string maskSourceKey(std::string_view text, const Json& source) {
  std::string out(text);
  const std::string* key = textField(source, "apiKey");
  // An empty key has to leave here, since replaceAll does not end with an empty search text.
  if (key == nullptr || key->empty()) return out;
  // Every form the key may take in a message: as typed, encoded for a component, as the address
  // carries it. The longer forms first, so that a key that is part of its own encoding is masked
  // whole.
  std::vector<std::string> forms{*key, encodeUriComponent(*key), addressKey(*key)};
  // With the key a%, whose encoded form is a%25, masking the short form first would turn a%25 into
  // ***25. The longer form first gives a plain ***.
  std::stable_sort(forms.begin(), forms.end(),
                   [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
  for (const std::string& form : forms) replaceAll(out, form, "***");
  return out;
}

std::vector<PriceRow> parseSourceBody(std::string_view body, const Json& source,
                                      const BodyOptions& options) {
  std::vector<RawPriceRow> rows = readBodyRows(body, source);
  // Other tickers' rows are removed before any cell is checked, so a bad cell in one of them
  // cannot fail this read.
  if (options.sourceTicker) rows = rowsForTicker(std::move(rows), *options.sourceTicker);
  const Normalization n = normalizationOf(source.at("mapping"), options.today);
  // Without a list for dropped rows the first bad row throws and the whole read fails.
  if (!options.dropped) return normalizePriceRows(rows, n, nullptr);
  // A separate list keeps this read's rows apart from those the caller's list may already hold,
  // which would otherwise be blamed in the error below.
  std::vector<DroppedRow> fresh;
  std::vector<PriceRow> out = normalizePriceRows(rows, n, &fresh);
  options.dropped->insert(options.dropped->end(), fresh.begin(), fresh.end());
  // Throws only if nothing usable is left and a bad cell is the reason; the first such cell is
  // named. An empty result caused by skipped rows is returned as it is.
  if (options.sourceTicker && out.empty() && !fresh.empty()) {
    throw noRowsForTicker(*options.sourceTicker,
                          DroppedCell{fresh.front().row, fresh.front().value});
  }
  return out;
}

// Accepts the word alone or followed by optional spaces and either an ellipsis or one to three
// dots, in upper or lower case. "Loading..." passes; "loading data" and "loading...." do not.
bool isLoadingText(std::string_view text) {
  std::u32string chars = domain::decodeUtf8(trimWhiteSpace(text));
  for (char32_t& c : chars) c = domain::toLowerChar(c);
  static const std::u32string kWords[] = {U"ładuję", U"loading"};
  for (const std::u32string& word : kWords) {
    if (!chars.starts_with(word)) continue;
    std::u32string_view rest = std::u32string_view(chars).substr(word.size());
    if (rest.empty()) return true;
    while (!rest.empty() && domain::isWhiteSpace(rest.front())) rest.remove_prefix(1);
    if (rest == U"…") return true;
    return !rest.empty() && rest.size() <= 3 &&
           std::all_of(rest.begin(), rest.end(), [](char32_t c) { return c == U'.'; });
  }
  return false;
}

// `byTicker` holds positions in `rows`, so the rows must not be reordered or removed once the
// constructor has filled both.
struct DocumentRows::Rows {
  std::vector<RawPriceRow> rows;
  bool anyTicker = false;
  // Row positions by trimmed upper-case ticker, in body order.
  std::unordered_map<std::string, std::vector<std::size_t>> byTicker;
  Json mapping;
  std::string today;
  // Read on the first ticker that has rows, as a read of that ticker alone would.
  mutable std::optional<Normalization> normalization;
};

// Parses the body once and indexes its rows. Errors of structure, such as a missing marker or
// column, are thrown here and not by statusOf.
DocumentRows::DocumentRows(std::string_view body, const Json& source, std::string_view today)
    : rows_(std::make_unique<Rows>()) {
  rows_->rows = readBodyRows(body, source);
  rows_->mapping = source.at("mapping");
  rows_->today = std::string(today);
  for (std::size_t i = 0; i < rows_->rows.size(); ++i) {
    const RawPriceRow& row = rows_->rows[i];
    if (!row.ticker) continue;
    rows_->anyTicker = true;
    rows_->byTicker[upperTrimmed(*row.ticker)].push_back(i);
  }
}

// Defined here because destroying the unique_ptr needs the full definition of Rows.
DocumentRows::~DocumentRows() = default;

// Settles the status in a fixed order: no row for the ticker, then rows that were all unusable
// with at least one bad cell, then rows that were merely skipped, and otherwise "ok" with the
// prices.
TickerStatus DocumentRows::statusOf(std::string_view sourceTicker,
                                    std::vector<DroppedRow>& dropped) const {
  // Without a ticker column every row belongs to the one ticker asked for.
  std::vector<RawPriceRow> own;
  if (rows_->anyTicker) {
    const auto it = rows_->byTicker.find(upperTrimmed(sourceTicker));
    if (it == rows_->byTicker.end()) return {"not-in-sheet", std::nullopt, {}};
    own.reserve(it->second.size());
    // The rows are copied, so the same ticker can be asked for again.
    for (const std::size_t i : it->second) own.push_back(rows_->rows[i]);
  } else {
    own = rows_->rows;
  }
  // A bad factor in the mapping is thrown here, not by the constructor. The field is filled from a
  // const method without a lock, so calls on one object have to run one at a time.
  if (!rows_->normalization) {
    rows_->normalization = normalizationOf(rows_->mapping, rows_->today);
  }
  std::vector<DroppedRow> fresh;
  std::vector<PriceRow> rows = normalizePriceRows(own, *rows_->normalization, &fresh);
  dropped.insert(dropped.end(), fresh.begin(), fresh.end());
  // One good row is enough for "ok"; the bad ones are then known only from `dropped`. The status
  // detail comes from the first bad row in body order.
  if (rows.empty() && !fresh.empty()) {
    const DroppedRow& blocking = fresh.front();
    const std::string detail = "wiersz " + std::to_string(blocking.row) + ": " +
                               std::string(trimWhiteSpace(blocking.value));
    return {isLoadingText(blocking.value) ? "sheet-loading" : "unreadable", detail, {}};
  }
  if (rows.empty()) return {"inactive-row", std::nullopt, {}};
  return {"ok", std::nullopt, std::move(rows)};
}

// Reads the whole body for a single answer. For several tickers of one body, build one
// DocumentRows and ask it repeatedly.
TickerStatus tickerPriceStatus(std::string_view body, const Json& source, std::string_view today,
                               std::string_view sourceTicker, std::vector<DroppedRow>& dropped) {
  return DocumentRows(body, source, today).statusOf(sourceTicker, dropped);
}

SheetRowCount countSheetRows(std::string_view body, const Json& mapping) {
  // readBodyRows needs only the kind and the mapping. Reading as a sheet also means that the
  // marker and the limit on active rows are checked here.
  const Json source{{"kind", "sheet"}, {"mapping", mapping}};
  SheetRowCount count;
  for (const RawPriceRow& row : readBodyRows(body, source)) {
    if (hasPrice(row)) {
      ++count.active;
    } else if (row.ticker && !row.ticker->empty()) {
      count.inactive.push_back(*row.ticker);
    }
  }
  return count;
}

std::optional<char> detectSourceSeparator(std::string_view body, const Json& source) {
  std::vector<std::string> samples;
  for (const RawPriceRow& row : readBodyRows(body, source)) {
    // Only prices held as text can show a separator; JSON numbers are left out of the samples.
    if (row.price.is_string()) samples.push_back(row.price.get<std::string>());
  }
  return domain::detectDecimalSeparator(samples);
}

}  // namespace kwintar::sources

// A small reader of the addresses the page logs: scheme, host, path and query, as far as the
// recipient label needs them; and the request-log CSV.
#include "network/url_recipient.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <optional>

#include "domain/calendar.h"
#include "network/request_log.h"

namespace kwintar::network {

namespace {

// Reads logged addresses far enough to name their recipient, and turns log rows into CSV text.
// readUrl cuts an address into UrlParts. describeRequestUrl then takes the host from them or, for
// a proxied request, decodes the target out of the query and reads that address in turn.
// requestLogCsv runs this for each row and adds the local time and the quoted fields. No state is
// kept between calls. An address that cannot be read is shown as it stands, while a malformed row
// throws and ends the export.
struct UrlParts {
  bool absolute = false;  // false: relative to the page's own origin
  std::string host;
  std::string path;
  std::optional<std::string> query;
};

// Expects a lower-case scheme, which readUrl provides. For these schemes a backslash counts as a
// slash and, except for file, a host is required.
bool isSpecialScheme(std::string_view scheme) {
  return scheme == "http" || scheme == "https" || scheme == "ws" || scheme == "wss" ||
         scheme == "ftp" || scheme == "file";
}

std::string lower(std::string_view text) {
  std::string out(text);
  // The cast to unsigned char is needed because tolower is undefined for negative char values,
  // which bytes above 0x7f can be.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Characters a host name may not hold (the forbidden host code points, plus controls).
bool validHost(std::string_view host) {
  for (const char c : host) {
    const auto u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u == 0x7f) return false;
    if (std::string_view("#/:<>?@[\\]^|%").find(c) != std::string_view::npos) return false;
  }
  return true;
}

// Splits an address; nothing when it cannot be read. A relative address keeps its path.
std::optional<UrlParts> readUrl(std::string_view url) {
  // Leading and trailing spaces and controls are ignored, as browsers do.
  while (!url.empty() && static_cast<unsigned char>(url.front()) <= 0x20) url.remove_prefix(1);
  while (!url.empty() && static_cast<unsigned char>(url.back()) <= 0x20) url.remove_suffix(1);
  UrlParts parts;
  std::string_view rest = url;
  std::string scheme;
  std::size_t colon = rest.find(':');
  // A scheme starts with a letter and holds only letters, digits, "+", "-" and "." up to the first
  // colon. "/a:b" and "a/b:c" therefore stay relative, although both contain a colon.
  if (colon != std::string_view::npos && colon > 0 &&
      std::isalpha(static_cast<unsigned char>(rest[0]))) {
    bool schemeChars = true;
    for (std::size_t i = 1; i < colon; ++i) {
      const char c = rest[i];
      if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') {
        schemeChars = false;
        break;
      }
    }
    if (schemeChars) {
      scheme = lower(rest.substr(0, colon));
      rest.remove_prefix(colon + 1);
      parts.absolute = true;
    }
  }
  // A relative address takes the scheme of the page, so it follows the special rules and "/\host"
  // names another host just as "//host" does.
  const bool special = parts.absolute ? isSpecialScheme(scheme) : true;
  bool hasAuthority = false;
  if (parts.absolute && special) {
    while (!rest.empty() && (rest.front() == '/' || rest.front() == '\\')) rest.remove_prefix(1);
    // After file: the rest is kept as a path and the host stays empty.
    hasAuthority = scheme != "file";
  } else if (rest.size() >= 2 && rest[0] == '/' &&
             (rest[1] == '/' || (special && rest[1] == '\\'))) {
    rest.remove_prefix(2);
    hasAuthority = true;
    parts.absolute = true;  // protocol-relative: another host than the page's
  }
  if (hasAuthority) {
    const std::size_t end = rest.find_first_of(special ? "/?#\\" : "/?#");
    std::string_view authority = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end);
    // The last "@" ends the user information, so a name or password holding "@" cannot be taken
    // for the host.
    const std::size_t at = authority.rfind('@');
    if (at != std::string_view::npos) authority.remove_prefix(at + 1);
    std::string_view host = authority;
    // A bracketed IPv6 address contains colons, so it is cut at "]" before any port search:
    // "[::1]:8080" gives "[::1]". It also skips validHost, which would refuse the brackets and
    // colons.
    if (!host.empty() && host.front() == '[') {
      const std::size_t close = host.find(']');
      if (close == std::string_view::npos) return std::nullopt;
      host = host.substr(0, close + 1);
    } else {
      const std::size_t portColon = host.find(':');
      if (portColon != std::string_view::npos) {
        const std::string_view port = host.substr(portColon + 1);
        // An empty port passes and a port with any non-digit makes the address unreadable. The
        // port is then dropped, so "example.com:8080" and "example.com" get the same label.
        for (const char c : port) {
          if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
        }
        host = host.substr(0, portColon);
      }
      if (!validHost(host)) return std::nullopt;
    }
    if (special && host.empty()) return std::nullopt;
    parts.host = lower(host);
  }
  // The fragment goes first, because a "?" after "#" belongs to the fragment: "/a#b?c" has the
  // path "/a" and no query.
  const std::size_t hash = rest.find('#');
  if (hash != std::string_view::npos) rest = rest.substr(0, hash);
  const std::size_t question = rest.find('?');
  if (question != std::string_view::npos) {
    parts.query = std::string(rest.substr(question + 1));
    rest = rest.substr(0, question);
  }
  parts.path = std::string(rest);
  return parts;
}

// Returns -1 for a character that is not a hex digit, since 0 is a valid digit value.
int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Form decoding of one query key or value: "+" is a space, valid %XX escapes are bytes.
std::string formDecode(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '+') {
      out += ' ';
    } else if (c == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 &&
               hexValue(text[i + 2]) >= 0) {
      // Both digits make one byte: "%2F" is 2 * 16 + 15 = 47, a slash. An incomplete or invalid
      // escape such as "%zz" or a final "%" is copied unchanged by the last branch.
      out += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
      i += 2;
    } else {
      out += c;
    }
  }
  return out;
}

// The first value of a query key, decoded; nothing when the key is absent.
std::optional<std::string> queryValue(std::string_view query, std::string_view key) {
  while (!query.empty()) {
    const std::size_t amp = query.find('&');
    // With no "&" left, amp is npos and substr takes the whole rest; the next line then empties
    // the query, which ends the loop.
    const std::string_view pair = query.substr(0, amp);
    query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
    if (pair.empty()) continue;
    const std::size_t eq = pair.find('=');
    // The key is decoded before the comparison, so an escaped spelling of it matches too. A pair
    // without "=" is all name and yields an empty value, which differs from an absent key.
    const std::string name = formDecode(pair.substr(0, eq));
    if (name == key) {
      return eq == std::string_view::npos ? std::string() : formDecode(pair.substr(eq + 1));
    }
  }
  return std::nullopt;
}

std::string hostLabel(const std::string& host, std::string_view nbpHost) {
  // The host arrives in lower case from readUrl, so only the configured one is lowered here. The
  // empty check keeps an address without a host from matching an empty configuration.
  return !host.empty() && host == lower(nbpHost) ? "NBP" : host;
}

// Every field is quoted, so semicolons and line breaks inside it do not split the row. An inner
// quote is doubled: a"b becomes "a""b".
std::string quotedField(std::string_view field) {
  std::string out = "\"";
  for (const char c : field) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

// A missing or null field gives an empty cell, as for a request that got no status code. Booleans,
// arrays and objects are refused.
std::string textOrEmpty(const Json& row, const char* key) {
  const auto it = row.find(key);
  if (it == row.end() || it->is_null()) return "";
  if (it->is_string()) return it->get<std::string>();
  if (it->is_number_integer()) return std::to_string(it->get<std::int64_t>());
  if (it->is_number()) return it->dump();
  throw invalidArgument(std::string("Request-log row field \"") + key + "\" has a wrong type");
}

std::string localTime(const Json& row) {
  const auto ts = row.find("timestamp");
  // The limit on the size keeps the later cast to int64 and the added offset from overflowing.
  if (ts == row.end() || !ts->is_number() || !std::isfinite(ts->get<double>()) ||
      std::fabs(ts->get<double>()) > 8.64e15) {
    throw invalidArgument("Request-log row needs a numeric \"timestamp\"");
  }
  std::int64_t offset = 0;
  const auto off = row.find("utcOffsetMinutes");
  if (off != row.end() && off->is_number_integer()) offset = off->get<std::int64_t>();
  if (offset < -24 * 60 || offset > 24 * 60) {
    throw invalidArgument("Request-log row has an impossible \"utcOffsetMinutes\"");
  }
  // The offset is added before the split into date and time, so the date also moves when local
  // time crosses midnight.
  const auto ms = static_cast<std::int64_t>(std::floor(ts->get<double>())) + offset * 60'000;
  const domain::CivilDate date = domain::civilFromEpochMs(ms);
  std::int64_t secondOfDay = ms % domain::kDayMs;
  // The remainder of a negative number is negative in C++. For ms = -1 it becomes the last
  // millisecond of the day, which prints as 23:59:59.
  if (secondOfDay < 0) secondOfDay += domain::kDayMs;
  secondOfDay /= 1000;
  char clock[16];
  std::snprintf(clock, sizeof(clock), " %02d:%02d:%02d", static_cast<int>(secondOfDay / 3600),
                static_cast<int>(secondOfDay / 60 % 60), static_cast<int>(secondOfDay % 60));
  return domain::formatCalendarDate(date) + clock;
}

}  // namespace

RecipientDescription describeRequestUrl(std::string_view url, std::string_view nbpHost) {
  const std::optional<UrlParts> parts = readUrl(url);
  if (!parts) return {"", std::string(url), false};
  // Tested before the relative case, because a proxy call may be relative to the page or carry a
  // host. Without a usable "url" value the address is described like any other.
  if (parts->path.find("/api/proxy") != std::string::npos && parts->query) {
    const std::optional<std::string> target = queryValue(*parts->query, "url");
    if (target && !target->empty()) {
      const std::optional<UrlParts> inner = readUrl(*target);
      if (inner && inner->absolute) {
        return {inner->host, hostLabel(inner->host, nbpHost), true};
      }
      // The target has no host of its own to show, so its decoded text becomes the label and the
      // proxy mark stays.
      return {"", *target, true};
    }
  }
  if (!parts->absolute) return {"", std::string(url), false};
  return {parts->host, hostLabel(parts->host, nbpHost), false};
}

std::string requestLogCsv(const std::vector<Json>& rows, std::string_view nbpHost) {
  static constexpr std::string_view kHeader[] = {
      "Czas", "Odbiorca", "Przez proxy Kwintar", "Cel", "Metoda", "Status", "Czas odpowiedzi (ms)",
      "Błąd", "URL"};
  // The UTF-8 byte order mark, by which spreadsheet programs recognise the encoding of the Polish
  // letters.
  std::string out = "\xEF\xBB\xBF";
  auto line = [&out](const std::vector<std::string>& fields) {
    for (std::size_t i = 0; i < fields.size(); ++i) {
      if (i) out += ';';
      out += quotedField(fields[i]);
    }
    out += "\r\n";
  };
  line(std::vector<std::string>(std::begin(kHeader), std::end(kHeader)));
  for (const Json& row : rows) {
    if (!row.is_object()) throw invalidArgument("Request-log rows must be objects");
    const std::string url = textOrEmpty(row, "url");
    const RecipientDescription recipient = describeRequestUrl(url, nbpHost);
    line({localTime(row), recipient.label, recipient.viaProxy ? "tak" : "nie",
          purposeLabel(textOrEmpty(row, "purpose")), textOrEmpty(row, "method"),
          textOrEmpty(row, "statusCode"), textOrEmpty(row, "responseTime"),
          textOrEmpty(row, "error"), url});
  }
  return out;
}

}  // namespace kwintar::network

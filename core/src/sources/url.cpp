// Address reading and percent-encoding for price source addresses.
#include "sources/url.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace kwintar::sources {

namespace {

// Splits an address into scheme, credentials flag, host and port, and percent-encodes text for use
// in one. parseUrl works left to right on a cleaned copy, and the first part that does not fit
// ends it with no result. It reports what it read and leaves judging the scheme, port or host to
// the caller. encodeUriComponent stands apart and shares just the letter and digit tests.
constexpr std::array<std::string_view, 6> kSpecialSchemes = {"ftp",   "file", "http",
                                                             "https", "ws",   "wss"};

// Plain range tests do not depend on the locale and give false for bytes of non-ASCII letters,
// even where char is signed.
bool isAsciiAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Code points a browser refuses inside a host of a special scheme. "%" is let through: a browser
// decodes escapes first, and an escaped host never equals the allowed one, so it is refused later.
bool isForbiddenHostChar(unsigned char c) {
  // The parameter must be unsigned: 0xC5 is 197 here, but as a negative char it would fall under
  // 0x20 and be refused.
  if (c <= 0x20 || c == 0x7F) return true;
  switch (c) {
    case '#':
    case '/':
    case ':':
    case '<':
    case '>':
    case '?':
    case '@':
    case '[':
    case '\\':
    case ']':
    case '^':
    case '|':
      return true;
    default:
      return false;
  }
}

}  // namespace

std::optional<UrlParts> parseUrl(std::string_view raw) {
  // Leading and trailing C0 controls and spaces go; tabs and line ends anywhere go.
  std::size_t begin = 0;
  std::size_t end = raw.size();
  while (begin < end && static_cast<unsigned char>(raw[begin]) <= 0x20) ++begin;
  while (end > begin && static_cast<unsigned char>(raw[end - 1]) <= 0x20) --end;
  // Dropping tabs and line ends before any splitting lets a scheme broken by a tab still read as
  // one word.
  std::string text;
  for (std::size_t i = begin; i < end; ++i) {
    if (raw[i] != '\t' && raw[i] != '\n' && raw[i] != '\r') text.push_back(raw[i]);
  }

  if (text.empty() || !isAsciiAlpha(text[0])) return std::nullopt;
  std::size_t pos = 1;
  while (pos < text.size() && (isAsciiAlpha(text[pos]) || isDigit(text[pos]) || text[pos] == '+' ||
                               text[pos] == '-' || text[pos] == '.')) {
    ++pos;
  }
  // Text without a scheme stops here. "example.com:443" passes, with "example.com" as its scheme,
  // and returns below with an empty host.
  if (pos >= text.size() || text[pos] != ':') return std::nullopt;
  UrlParts parts;
  parts.scheme = text.substr(0, pos);
  std::transform(parts.scheme.begin(), parts.scheme.end(), parts.scheme.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  ++pos;

  const bool special = std::find(kSpecialSchemes.begin(), kSpecialSchemes.end(), parts.scheme) !=
                       kSpecialSchemes.end();
  if (!special) return parts;  // Other schemes parse; the scheme rule refuses them.

  while (pos < text.size() && (text[pos] == '/' || text[pos] == '\\')) ++pos;
  std::size_t authorityEnd = pos;
  while (authorityEnd < text.size() && text[authorityEnd] != '/' && text[authorityEnd] != '\\' &&
         text[authorityEnd] != '?' && text[authorityEnd] != '#') {
    ++authorityEnd;
  }
  std::string_view authority = std::string_view(text).substr(pos, authorityEnd - pos);
  // The last "@" ends the credentials, so "a@b@host" has the host "host". A bare "@" in front sets
  // the flag too.
  const std::size_t at = authority.rfind('@');
  if (at != std::string_view::npos) {
    parts.hasCredentials = true;
    authority.remove_prefix(at + 1);
  }
  std::string_view host = authority;
  // An address in brackets holds colons itself, so the port is sought after "]": "[::1]:80" gives
  // the host "[::1]" and port "80".
  if (!host.empty() && host.front() == '[') {
    const std::size_t close = host.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    const std::string_view rest = host.substr(close + 1);
    if (!rest.empty()) {
      if (rest.front() != ':') return std::nullopt;
      parts.port = std::string(rest.substr(1));
    }
    host = host.substr(0, close + 1);
  } else {
    // Cutting at the first colon turns "host:1:2" into port "1:2", which the digit test below
    // refuses.
    const std::size_t colon = host.find(':');
    if (colon != std::string_view::npos) {
      parts.port = std::string(host.substr(colon + 1));
      host = host.substr(0, colon);
    }
    for (const char c : host) {
      if (isForbiddenHostChar(static_cast<unsigned char>(c))) return std::nullopt;
    }
  }
  if (host.empty() && parts.scheme != "file") return std::nullopt;
  if (parts.port) {
    if (!std::all_of(parts.port->begin(), parts.port->end(), isDigit)) return std::nullopt;
    std::string_view digits = *parts.port;
    while (digits.size() > 1 && digits.front() == '0') digits.remove_prefix(1);
    // The length test comes first so that stol gets five digits at most, and an empty port skips
    // it, since stol throws on empty text. "00443" counts as 443 but stays "00443" in the result;
    // 65536 is refused.
    if (digits.size() > 5 || (!digits.empty() && std::stol(std::string(digits)) > 65535)) {
      return std::nullopt;
    }
  }
  parts.host.assign(host);
  std::transform(parts.host.begin(), parts.host.end(), parts.host.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return parts;
}

std::string encodeUriComponent(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (const char ch : text) {
    // Without the unsigned cast, a byte above 0x7F could shift to a negative index into kHex. The
    // byte 0x20 splits into 2 and 0, giving "%20"; "%" itself becomes "%25", so encoding twice
    // changes the text.
    const auto c = static_cast<unsigned char>(ch);
    if (isAsciiAlpha(ch) || isDigit(ch) || c == '-' || c == '_' || c == '.' || c == '!' ||
        c == '~' || c == '*' || c == '\'' || c == '(' || c == ')') {
      out.push_back(ch);
    } else {
      out.push_back('%');
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 0x0F]);
    }
  }
  return out;
}

}  // namespace kwintar::sources

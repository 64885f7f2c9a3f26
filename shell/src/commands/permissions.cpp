// The permission checks and the navigation filter: pure functions of their texts.
#include "commands/permissions.h"

#include <algorithm>
#include <cctype>

namespace kwintar::commands {
namespace {

std::string lowerCase(std::string_view text) {
  std::string out(text);
  // std::tolower is undefined for negative values, which a plain char above 0x7F may have; hence
  // the cast to unsigned char.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::string_view defaultPort(std::string_view scheme) {
  if (scheme == "http" || scheme == "ws") return "80";
  if (scheme == "https" || scheme == "wss") return "443";
  if (scheme == "ftp") return "21";
  return {};
}

// An empty list matches nothing, so an empty allow list grants no command and an empty scope
// admits no address.
bool anyMatches(std::span<const std::string_view> patterns, std::string_view text) {
  return std::any_of(patterns.begin(), patterns.end(),
                     [text](std::string_view pattern) { return matchesPattern(pattern, text); });
}

// Compares whole segments between slashes, so "..." and "a..b" pass. Each dot may also be written
// as %2e, and lowering the case first covers %2E.
bool hasDotSegment(std::string_view path) {
  const std::string lower = lowerCase(path);
  std::size_t start = 0;
  while (start <= lower.size()) {
    std::size_t end = lower.find('/', start);
    if (end == std::string::npos) end = lower.size();
    const std::string_view segment = std::string_view(lower).substr(start, end - start);
    if (segment == "." || segment == ".." || segment == "%2e" || segment == "%2e%2e" ||
        segment == ".%2e" || segment == "%2e.") {
      return true;
    }
    start = end + 1;
  }
  return false;
}

}  // namespace

bool matchesPattern(std::string_view pattern, std::string_view text) {
  if (pattern.ends_with('*')) return text.starts_with(pattern.substr(0, pattern.size() - 1));
  return text == pattern;
}

bool commandPermitted(const PermissionSet& set, std::string_view command, std::string_view window) {
  // The empty name is refused here because a lone "*" pattern would match it.
  if (window != set.window || command.empty()) return false;
  if (anyMatches(set.deny, command)) return false;
  return anyMatches(set.allow, command);
}

bool urlInScope(const PermissionSet& set, std::string_view url) {
  for (const char c : url) {
    // The cast keeps bytes above 0x7F from counting as control characters where char is signed.
    if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f || c == '\\') return false;
  }
  // A text without "://" is checked as a whole. Otherwise the path begins at the first slash after
  // the authority, and without such a slash it is empty.
  std::string_view path = url;
  if (const std::size_t scheme = url.find("://"); scheme != std::string_view::npos) {
    path = url.substr(scheme + 3);
    const std::size_t slash = path.find('/');
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash);
  }
  path = path.substr(0, path.find_first_of("?#"));
  if (hasDotSegment(path)) return false;
  return anyMatches(set.urlScope, url);
}

std::optional<std::string> normalisedOrigin(std::string_view url) {
  const std::size_t colon = url.find(':');
  if (colon == std::string_view::npos || colon == 0) return std::nullopt;
  const std::string scheme = lowerCase(url.substr(0, colon));
  for (const char c : scheme) {
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') {
      return std::nullopt;
    }
  }
  std::string_view rest = url.substr(colon + 1);
  std::string host;
  std::string_view port;
  if (rest.starts_with("//")) {
    // When no separator follows, npos minus 2 is still far beyond the end, and substr stops at the
    // end of the text.
    std::string_view authority = rest.substr(2, rest.find_first_of("/?#", 2) - 2);
    if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos) {
      authority.remove_prefix(at + 1);
    }
    const std::size_t portStart = authority.rfind(':');
    // A "]" after the last colon means that the colon lies inside an IPv6 address: "[::1]" has no
    // port, "[::1]:8080" has port 8080.
    if (portStart != std::string_view::npos &&
        authority.find(']', portStart) == std::string_view::npos) {
      port = authority.substr(portStart + 1);
      authority = authority.substr(0, portStart);
    }
    host = lowerCase(authority);
  }
  std::string origin = scheme + "://" + host;
  if (!port.empty() && port != defaultPort(scheme)) origin += ":" + std::string(port);
  return origin;
}

// `pageOrigin` is compared as it stands, so it must already have the form that normalisedOrigin
// produces: lower case and no default port. Otherwise no navigation would match.
bool isAllowedNavigation(std::string_view url, std::string_view pageOrigin) {
  const std::optional<std::string> origin = normalisedOrigin(url);
  return origin && !pageOrigin.empty() && *origin == pageOrigin;
}

}  // namespace kwintar::commands

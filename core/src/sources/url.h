// A careful reading of absolute https addresses for the price source rules, and the
// percent-encoding that addresses are built with.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kwintar::sources {

struct UrlParts {
  std::string scheme;  // lower case, without ":"
  bool hasCredentials = false;
  std::string host;                 // lower case; empty for schemes without an authority
  std::optional<std::string> port;  // as written, when the address names one (even empty)
};

// Reads an absolute address the way a browser's URL parser would for the parts the rules look
// at: leading and trailing controls and blanks dropped, tabs and line ends removed, "\" read as
// "/" in special schemes, any number of slashes before the authority. Nothing when a browser
// would refuse the address (no scheme, empty or forbidden host, bad port). Hosts with
// percent escapes or non-ASCII letters are kept as written: the host rule refuses them.
std::optional<UrlParts> parseUrl(std::string_view text);

// JavaScript's encodeURIComponent over UTF-8 bytes: all but A-Z a-z 0-9 - _ . ! ~ * ' ( ) are
// written as %XX with upper-case hex digits.
std::string encodeUriComponent(std::string_view text);

}  // namespace kwintar::sources

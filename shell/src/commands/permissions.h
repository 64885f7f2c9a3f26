// The permission set of window "main" and the pure checks made on it: which platform commands the
// page may call, which addresses it may open in the system browser, and where it may navigate.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace kwintar::commands {

// Compiled into the shell with the configuration. A pattern ending in "*" admits every text that
// begins with what comes before the "*"; any other pattern admits only itself.
struct PermissionSet {
  std::string_view window;                     // the label of the window the set is for
  std::span<const std::string_view> allow;     // command patterns the page may call
  std::span<const std::string_view> deny;      // command patterns refused even when allowed
  std::span<const std::string_view> urlScope;  // addresses the system browser may be asked to open
};

bool matchesPattern(std::string_view pattern, std::string_view text);

// Whether a platform or plugin `command` may run for the page in `window`: denials are checked
// before allows, and anything not allowed is refused.
bool commandPermitted(const PermissionSet& set, std::string_view command, std::string_view window);

// Whether `url` may be handed to the system browser. Besides the scope's patterns, an address is
// refused when it holds blanks, control characters, backslashes or dot segments in its path: the
// browser would read such an address as another one than the pattern saw.
bool urlInScope(const PermissionSet& set, std::string_view url);

// The origin of `url` as "scheme://host" plus ":port" only for a port that is not the scheme's
// default; scheme and host in lower case. Nothing for a text without a scheme.
std::optional<std::string> normalisedOrigin(std::string_view url);

// Whether the web view may navigate to `url`: only the page's own origin (`pageOrigin`, e.g.
// "kwintar://localhost"), with any path, query or fragment.
bool isAllowedNavigation(std::string_view url, std::string_view pageOrigin);

}  // namespace kwintar::commands

// The source-host allow-list: one configured host, and the reserved ".test" names for tests.
#include "network/allow_list.h"

#include <cctype>
#include <string>

namespace kwintar::network {

namespace {

// Decides whether a source host may be read: isAllowedSourceHost lowers the host, compares it
// whole with the configured one, and tries the test-name check only when the caller permits it.
std::string lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

bool isTestName(std::string_view host) {
  constexpr std::string_view kSuffix = ".test";
  if (host.size() <= kSuffix.size() || !host.ends_with(kSuffix)) return false;
  std::size_t labelLength = 0;
  for (const char c : host) {
    if (c == '.') {
      // Refuses empty labels, so "a..test" and ".a.test" both fail.
      if (labelLength == 0) return false;
      labelLength = 0;
    } else if (std::isalnum(static_cast<unsigned char>(c)) || c == '-') {
      ++labelLength;
    } else {
      return false;
    }
  }
  return labelLength > 0;
}

}  // namespace

bool isAllowedSourceHost(std::string_view host, std::string_view documentHost,
                         bool allowTestHosts) {
  const std::string name = lower(host);
  // Without the emptiness check, an empty host would match an unset document host.
  if (!documentHost.empty() && name == lower(documentHost)) return true;
  return allowTestHosts && isTestName(name);
}

}  // namespace kwintar::network

// Semantic version parsing.
#include "config/version.h"

#include <algorithm>
#include <cctype>

namespace kwintar::config {
namespace {

std::optional<std::uint64_t> number(std::string_view text) {
  // A single "0" is a valid number, while "01" is not.
  if (text.empty() || (text.size() > 1 && text.front() == '0')) return std::nullopt;
  std::uint64_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    const std::uint64_t digit = static_cast<std::uint64_t>(c - '0');
    // Tests before multiplying, so that the value cannot wrap. At 1844674407370955161 a further
    // digit 5 gives exactly UINT64_MAX and passes; a 6 lowers the limit to 1844674407370955160 and
    // is refused.
    if (value > (UINT64_MAX - digit) / 10) return std::nullopt;
    value = value * 10 + digit;
  }
  return value;
}

// Dot-separated identifiers of [0-9A-Za-z-]; numeric ones of a pre-release have no leading zero.
bool identifiers(std::string_view text, bool numericWithoutLeadingZero) {
  if (text.empty()) return false;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = std::min(text.find('.', start), text.size());
    const std::string_view part = text.substr(start, end - start);
    // Catches a leading, doubled or trailing dot: after "a." the next part starts at the end of
    // the text and is empty.
    if (part.empty()) return false;
    bool numeric = true;
    for (const char c : part) {
      if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-') return false;
      if (!std::isdigit(static_cast<unsigned char>(c))) numeric = false;
    }
    if (numeric && numericWithoutLeadingZero && part.size() > 1 && part.front() == '0') {
      return false;
    }
    if (end == text.size()) return true;
    start = end + 1;
  }
}

}  // namespace

// Takes the text apart from the back: build, then pre-release, then the three numbers. For
// "1.2.3-rc.1+a-b" the build is "a-b", the pre-release "rc.1" and the rest "1.2.3".
std::optional<Version> parseVersion(std::string_view text) {
  Version version;
  // The build goes first because it may contain "-", which would otherwise be taken for the start
  // of a pre-release.
  if (const std::size_t plus = text.find('+'); plus != std::string_view::npos) {
    version.build = std::string(text.substr(plus + 1));
    if (!identifiers(version.build, false)) return std::nullopt;
    text = text.substr(0, plus);
  }
  if (const std::size_t minus = text.find('-'); minus != std::string_view::npos) {
    version.preRelease = std::string(text.substr(minus + 1));
    if (!identifiers(version.preRelease, true)) return std::nullopt;
    text = text.substr(0, minus);
  }
  const std::size_t first = text.find('.');
  // When the first dot is missing, second becomes npos as well, so one test covers both.
  const std::size_t second = first == std::string_view::npos ? first : text.find('.', first + 1);
  if (second == std::string_view::npos) return std::nullopt;
  const auto major = number(text.substr(0, first));
  const auto minor = number(text.substr(first + 1, second - first - 1));
  const auto patch = number(text.substr(second + 1));
  if (!major || !minor || !patch) return std::nullopt;
  version.major = *major;
  version.minor = *minor;
  version.patch = *patch;
  return version;
}

}  // namespace kwintar::config

// The product version read as a semantic version ("major.minor.patch", optional "-pre" and
// "+build"), as the package information carries it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kwintar::config {

struct Version {
  std::uint64_t major = 0;
  std::uint64_t minor = 0;
  std::uint64_t patch = 0;
  std::string preRelease;  // without its "-"
  std::string build;       // without its "+"
};

// Nothing when `text` is not a semantic version: numbers with leading zeros, empty parts,
// identifiers with characters other than [0-9A-Za-z-], or numbers beyond 64 bits.
std::optional<Version> parseVersion(std::string_view text);

}  // namespace kwintar::config

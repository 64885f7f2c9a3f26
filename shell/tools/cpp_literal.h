// Writes text as a C++ string literal for the generators.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace kwintar::tools {

// A quoted literal; bytes outside printable ASCII and the characters that would end or escape the
// literal are written as three-digit octal escapes.
inline std::string cppLiteral(std::string_view text) {
  std::string out = "\"";
  for (unsigned char c : text) {
    if (c >= 0x20 && c < 0x7f && c != '"' && c != '\\' && c != '?') {
      out += static_cast<char>(c);
    } else {
      char escape[5];
      std::snprintf(escape, sizeof escape, "\\%03o", c);
      out += escape;
    }
  }
  out += '"';
  return out;
}

}  // namespace kwintar::tools

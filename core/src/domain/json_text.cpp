// Limits on JSON from outside the core.
#include "domain/json_text.h"

#include <cmath>
#include <limits>

namespace kwintar::domain {
namespace {

// Whether brackets outside strings nest deeper than the limit anywhere in the text. Malformed
// text is left to the parser; this only has to be right for text that would parse.
bool nestsTooDeep(std::string_view text) {
  int depth = 0;
  bool inString = false;
  bool escaped = false;
  for (const char c : text) {
    if (inString) {
      if (escaped) {
        escaped = false;
      } else if (c == '\\') {
        escaped = true;
      } else if (c == '"') {
        inString = false;
      }
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > kMaxJsonDepth) return true;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return false;
}

}  // namespace

ParsedJsonText parseJsonText(std::string_view text) {
  ParsedJsonText out;
  if (nestsTooDeep(text)) {
    out.value = JsonValue(JsonValue::value_t::discarded);
    out.problem = JsonTextProblem::kTooDeep;
    return out;
  }
  out.value = JsonValue::parse(text, nullptr, false);
  if (out.value.is_discarded()) out.problem = JsonTextProblem::kSyntax;
  return out;
}

std::optional<std::int64_t> wholeNumber(const JsonValue& value) {
  if (value.is_number_unsigned()) {
    const auto n = value.get<std::uint64_t>();
    if (n > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
      return std::nullopt;
    }
    return static_cast<std::int64_t>(n);
  }
  if (value.is_number_integer()) return value.get<std::int64_t>();
  if (value.is_number_float()) {
    const double d = value.get<double>();
    // 2^63 is exactly representable; every double below it in magnitude fits an int64.
    constexpr double kLimit = 9223372036854775808.0;
    if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < kLimit) {
      return static_cast<std::int64_t>(d);
    }
  }
  return std::nullopt;
}

std::string typeMessage(std::string_view expected, const JsonValue* value) {
  const char* received = value == nullptr      ? "undefined"
                         : value->is_null()    ? "null"
                         : value->is_boolean() ? "boolean"
                         : value->is_number()  ? "number"
                         : value->is_string()  ? "string"
                         : value->is_array()   ? "array"
                                               : "object";
  return "Invalid input: expected " + std::string(expected) + ", received " + received;
}

}  // namespace kwintar::domain

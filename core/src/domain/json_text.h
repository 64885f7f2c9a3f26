// JSON that comes from outside the core (command arguments, stored texts, downloaded files):
// reading it within a nesting limit, and its numbers as whole numbers within range.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace kwintar::domain {

using JsonValue = nlohmann::ordered_json;

// Far deeper than any document of the program (arguments, settings, bond files nest fewer than
// ten levels), and shallow enough that copying, comparing and writing a value, which recurse,
// stay well inside the stack of the WebAssembly module.
inline constexpr int kMaxJsonDepth = 64;

enum class JsonTextProblem : std::uint8_t { kNone, kSyntax, kTooDeep };

struct ParsedJsonText {
  JsonValue value;  // Discarded unless problem is kNone.
  JsonTextProblem problem = JsonTextProblem::kNone;
};

// Parses JSON text. Nesting deeper than kMaxJsonDepth is refused before any value is built;
// malformed text gives kSyntax. Never throws for any text.
ParsedJsonText parseJsonText(std::string_view text);

// The JSON number as a whole 64-bit number: an integer within range, or a finite double with no
// fraction whose magnitude is below 2^63. Nothing for anything else (other types included), so
// that no out-of-range double is ever cast.
std::optional<std::int64_t> wholeNumber(const JsonValue& value);

// The page's validator message for a value of the wrong kind, with the JavaScript type name of
// what was received: "Invalid input: expected string, received undefined" (null: absent).
std::string typeMessage(std::string_view expected, const JsonValue* value);

}  // namespace kwintar::domain

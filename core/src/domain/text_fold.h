// Unicode text helpers for UTF-8 strings: white space, trimming, case and mark folding.
#pragma once

#include <string>
#include <string_view>

namespace kwintar::domain {

// Decodes UTF-8; each invalid byte becomes U+FFFD.
std::u32string decodeUtf8(std::string_view text);
std::string encodeUtf8(std::u32string_view text);

// The white space of JavaScript's \s and trim(): ASCII spaces, tabs and line ends, U+00A0,
// U+1680, U+2000..U+200A, U+2028, U+2029, U+202F, U+205F, U+3000 and U+FEFF.
bool isWhiteSpace(char32_t c);
// `text` without leading and trailing white space.
std::string_view trimWhiteSpace(std::string_view text);
// `text` with every white-space character removed.
std::string removeWhiteSpace(std::string_view text);

bool isCombiningMark(char32_t c);  // U+0300..U+036F.
// The canonical decomposition of `c` without combining marks (Latin, Greek and Cyrillic
// letters; other characters map to themselves, combining marks to nothing).
std::u32string stripMarks(char32_t c);
// The combining marks of the canonical decomposition of `c` (empty for most characters).
std::u32string_view marksOf(char32_t c);
// Simple case mapping over ASCII, Latin, Greek and Cyrillic; other characters are unchanged.
char32_t toLowerChar(char32_t c);
char32_t toUpperChar(char32_t c);
std::string toUpperText(std::string_view text);

}  // namespace kwintar::domain

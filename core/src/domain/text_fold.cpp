// Unicode text helpers for UTF-8 strings: white space, trimming, case and mark folding.
#include "domain/text_fold.h"

#include <algorithm>
#include <unordered_map>

#include "domain/text_fold_data.h"

namespace kwintar::domain {
namespace {

// Converts between UTF-8 and code points and builds trimming, mark stripping and case mapping on
// top of that. decodeOne is the single reader of UTF-8: it moves the index forward by at least one
// byte, so the loops over it end even on damaged input. Mark and lower-case lookups go through a
// binary search in the shared fold table, which therefore must stay sorted by code point.
// Upper-casing uses a reverse map built from the same table on first use.
const detail::FoldEntry* findFold(char32_t c) {
  const detail::FoldEntry* begin = detail::kFoldTable;
  const detail::FoldEntry* end = begin + detail::kFoldTableSize;
  auto it = std::lower_bound(begin, end, c, [](const detail::FoldEntry& entry, char32_t value) {
    return entry.codePoint < value;
  });
  // lower_bound gives the first entry not below `c`, which may belong to a later character, hence
  // the equality check.
  return it != end && it->codePoint == c ? it : nullptr;
}

// Decodes one UTF-8 sequence at `text[i]`, advancing `i`.
char32_t decodeOne(std::string_view text, std::size_t& i) {
  auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  unsigned char first = byte(i);
  int length = first < 0x80           ? 1
               : (first >> 5) == 0x6  ? 2
               : (first >> 4) == 0xE  ? 3
               : (first >> 3) == 0x1E ? 4
                                      : 0;
  if (length == 1) {
    ++i;
    return first;
  }
  // A stray continuation byte or a sequence cut off by the end consumes one byte only, so E2 82 at
  // the end of the text gives two U+FFFD.
  if (length == 0 || i + length > text.size()) {
    ++i;
    return 0xFFFD;
  }
  // The mask keeps the payload bits of the lead byte, 0x0F for length 3. E2 82 AC then builds 0x2,
  // 0x82 and finally 0x20AC.
  char32_t c = first & (0x7F >> length);
  for (int k = 1; k < length; ++k) {
    unsigned char next = byte(i + k);
    // Skipping just the lead byte keeps the byte that broke the sequence: C3 41 decodes to U+FFFD
    // followed by "A".
    if ((next & 0xC0) != 0x80) {
      ++i;
      return 0xFFFD;
    }
    c = (c << 6) | (next & 0x3F);
  }
  // Overlong forms, surrogates and values beyond U+10FFFF are not characters.
  static constexpr char32_t kMinimum[] = {0, 0, 0x80, 0x800, 0x10000};
  if (c < kMinimum[length] || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) {
    ++i;
    return 0xFFFD;
  }
  i += length;
  return c;
}

}  // namespace

std::u32string decodeUtf8(std::string_view text) {
  std::u32string out;
  // A character takes at least one byte, so this reservation is enough.
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) out.push_back(decodeOne(text, i));
  return out;
}

std::string encodeUtf8(std::u32string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char32_t c : text) {
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      // For example, U+017C splits into 5 and 0x3C, giving the bytes C5 BC.
      out.push_back(static_cast<char>(0xC0 | (c >> 6)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (c >> 12)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (c >> 18)));
      out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return out;
}

bool isWhiteSpace(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x3000 || c == 0xFEFF;
}

// The result borrows from `text`, so the caller must keep the underlying storage alive.
std::string_view trimWhiteSpace(std::string_view text) {
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end) {
    std::size_t next = begin;
    if (!isWhiteSpace(decodeOne(text, next))) break;
    begin = next;
  }
  while (end > begin) {
    // Step back to the start of the last character.
    std::size_t start = end - 1;
    while (start > begin && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
    std::size_t next = start;
    char32_t c = decodeOne(text, next);
    // If decoding stops short of `end`, the tail is damaged and trimming ends. In 20 80 the space
    // stays, because an invalid byte follows it.
    if (next != end || !isWhiteSpace(c)) break;
    end = start;
  }
  return text.substr(begin, end - begin);
}

std::string removeWhiteSpace(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    std::size_t start = i;
    // Copies the original bytes instead of re-encoding, so invalid bytes pass through unchanged
    // and do not become U+FFFD.
    if (!isWhiteSpace(decodeOne(text, i))) out.append(text.substr(start, i - start));
  }
  return out;
}

bool isCombiningMark(char32_t c) { return c >= 0x300 && c <= 0x36F; }

std::u32string stripMarks(char32_t c) {
  // Marks are answered before the lookup, so they vanish whatever the table holds for them.
  if (isCombiningMark(c)) return {};
  if (const auto* entry = findFold(c); entry != nullptr && entry->stripped != nullptr) {
    return entry->stripped;
  }
  return std::u32string(1, c);
}

// The view points into the static table and needs no owner.
std::u32string_view marksOf(char32_t c) {
  if (const auto* entry = findFold(c); entry != nullptr && entry->marks != nullptr) {
    return entry->marks;
  }
  return {};
}

char32_t toLowerChar(char32_t c) {
  if (c < 0x80) return c >= 'A' && c <= 'Z' ? c + 32 : c;
  if (const auto* entry = findFold(c); entry != nullptr && entry->lower != 0) return entry->lower;
  return c;
}

char32_t toUpperChar(char32_t c) {
  if (c < 0x80) return c >= 'a' && c <= 'z' ? c - 32 : c;
  // Built once, by inverting the lower-case column; initialization of a local static is
  // thread-safe. A character that is no entry's lower-case form is returned unchanged.
  static const std::unordered_map<char32_t, char32_t> upper = [] {
    std::unordered_map<char32_t, char32_t> map;
    for (std::size_t i = 0; i < detail::kFoldTableSize; ++i) {
      const auto& entry = detail::kFoldTable[i];
      // The first upper-case form of a letter wins (U+212A KELVIN SIGN comes after K).
      if (entry.lower != 0) map.emplace(entry.lower, entry.codePoint);
    }
    return map;
  }();
  auto it = upper.find(c);
  return it != upper.end() ? it->second : c;
}

std::string toUpperText(std::string_view text) {
  // ASCII text (currency codes, tickers) upper-cases byte by byte, without the decoding and
  // the buffer it needs.
  if (std::all_of(text.begin(), text.end(), [](char c) { return (c & 0x80) == 0; })) {
    std::string out(text);
    for (char& c : out) {
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return out;
  }
  // Mapping is one character to one, so the character count is kept, but invalid bytes come back
  // as encoded U+FFFD.
  std::u32string chars = decodeUtf8(text);
  for (char32_t& c : chars) c = toUpperChar(c);
  return encodeUtf8(chars);
}

}  // namespace kwintar::domain

// Polish collation keys: primary letter order with the Polish letters, then accents, then case.
#include "domain/polish_collation.h"

#include <array>
#include <cstdint>
#include <vector>

#include "domain/text_fold.h"

namespace kwintar::domain {
namespace {

struct Element {
  std::uint32_t primary;    // 0: ignorable at this level.
  std::uint32_t secondary;  // 0: ignorable at this level.
  std::uint32_t tertiary;
};

constexpr std::uint32_t kCommonSecondary = 1;
constexpr std::uint32_t kLower = 1;
constexpr std::uint32_t kUpper = 2;
constexpr std::uint32_t kExpanded = 3;

// Groups in collation order: white space, punctuation and symbols, digits, letters.
constexpr std::uint32_t kSpaceBase = 0x0100;
constexpr std::uint32_t kAsciiSymbolBase = 0x0200;
constexpr std::uint32_t kOtherSymbolBase = 0x0300;  // Plus the code point.
constexpr std::uint32_t kDigitBase = 0x200000;
constexpr std::uint32_t kLatinBase = 0x200100;
constexpr std::uint32_t kOtherLetterBase = 0x300000;  // Plus the lower-case code point.

// ASCII punctuation and symbols in the order of the common collation tables.
constexpr std::string_view kAsciiSymbols = "_-,;:!?.'\"()[]{}@*/\\&#%`^+<=>|~$";

// The Polish alphabet; the other Latin letters sort as their base letter.
constexpr std::array<std::u32string_view, 35> kPolishAlphabet{
    U"a", U"ą", U"b", U"c", U"ć", U"d", U"e", U"ę", U"f", U"g", U"h", U"i",
    U"j", U"k", U"l", U"ł", U"m", U"n", U"ń", U"o", U"ó", U"p", U"q", U"r",
    U"s", U"ś", U"t", U"u", U"v", U"w", U"x", U"y", U"z", U"ź", U"ż"};

std::uint32_t polishLetterRank(char32_t lower) {
  for (std::size_t i = 0; i < kPolishAlphabet.size(); ++i) {
    if (kPolishAlphabet[i][0] == lower) return static_cast<std::uint32_t>(i);
  }
  return UINT32_MAX;
}

// A Polish letter written as a base letter and a combining mark, or 0.
char32_t composePolish(char32_t base, char32_t mark) {
  struct Pair {
    char32_t base;
    char32_t mark;
    char32_t letter;
  };
  static constexpr Pair kPairs[] = {
      {U'a', 0x328, U'ą'}, {U'A', 0x328, U'Ą'}, {U'c', 0x301, U'ć'}, {U'C', 0x301, U'Ć'},
      {U'e', 0x328, U'ę'}, {U'E', 0x328, U'Ę'}, {U'n', 0x301, U'ń'}, {U'N', 0x301, U'Ń'},
      {U'o', 0x301, U'ó'}, {U'O', 0x301, U'Ó'}, {U's', 0x301, U'ś'}, {U'S', 0x301, U'Ś'},
      {U'z', 0x301, U'ź'}, {U'Z', 0x301, U'Ź'}, {U'z', 0x307, U'ż'}, {U'Z', 0x307, U'Ż'},
  };
  for (const auto& pair : kPairs) {
    if (pair.base == base && pair.mark == mark) return pair.letter;
  }
  return 0;
}

// A combining mark weighs only at the accent level, after the plain letter.
Element markElement(char32_t mark) { return {0, 0x100 + static_cast<std::uint32_t>(mark), kLower}; }

bool isIgnorableControl(char32_t c) {
  return c < 0x20 ? !isWhiteSpace(c) : (c >= 0x7F && c < 0xA0);
}

// Elements of one character that has no marks to strip (or whose marks are already gone).
void appendBase(char32_t c, std::uint32_t tertiary, std::vector<Element>& out) {
  char32_t lower = toLowerChar(c);
  if (lower != c) tertiary = tertiary == kExpanded ? kExpanded : kUpper;
  if (isWhiteSpace(c)) {
    out.push_back({kSpaceBase + (c < 0x100 ? c : 0xFF), kCommonSecondary, tertiary});
    return;
  }
  if (c >= U'0' && c <= U'9') {
    out.push_back({kDigitBase + (c - U'0'), kCommonSecondary, tertiary});
    return;
  }
  if (std::uint32_t rank = polishLetterRank(lower); rank != UINT32_MAX) {
    out.push_back({kLatinBase + rank, kCommonSecondary, tertiary});
    return;
  }
  // Letters that the common tables spell as two letters, or as a letter with a stroke.
  switch (lower) {
    case U'ß':
      appendBase(U's', kExpanded, out);
      appendBase(U's', kExpanded, out);
      return;
    case U'æ':
      appendBase(c == lower ? U'a' : U'A', kExpanded, out);
      appendBase(c == lower ? U'e' : U'E', kExpanded, out);
      return;
    case U'œ':
      appendBase(c == lower ? U'o' : U'O', kExpanded, out);
      appendBase(c == lower ? U'e' : U'E', kExpanded, out);
      return;
    case U'ø':
    case U'đ':
    case U'ħ': {
      char32_t base = lower == U'ø' ? U'o' : lower == U'đ' ? U'd' : U'h';
      out.push_back({kLatinBase + polishLetterRank(base), kCommonSecondary, tertiary});
      out.push_back({0, 0x10000 + lower, kLower});
      return;
    }
    default:
      break;
  }
  if (c < 0x80) {
    auto index = kAsciiSymbols.find(static_cast<char>(c));
    if (index != std::string_view::npos) {
      out.push_back(
          {kAsciiSymbolBase + static_cast<std::uint32_t>(index), kCommonSecondary, tertiary});
      return;
    }
  }
  bool isLetter = lower != c || toUpperChar(c) != c;
  out.push_back(
      {(isLetter ? kOtherLetterBase + lower : kOtherSymbolBase + c), kCommonSecondary, tertiary});
}

std::vector<Element> elementsOf(std::string_view text) {
  std::u32string chars = decodeUtf8(text);
  std::vector<Element> out;
  out.reserve(chars.size());
  for (std::size_t i = 0; i < chars.size(); ++i) {
    char32_t c = chars[i];
    if (isIgnorableControl(c)) continue;
    if (i + 1 < chars.size()) {
      if (char32_t letter = composePolish(c, chars[i + 1]); letter != 0) {
        c = letter;
        ++i;
      }
    }
    if (isCombiningMark(c)) {
      out.push_back(markElement(c));
      continue;
    }
    char32_t lower = toLowerChar(c);
    std::uint32_t tertiary = lower != c ? kUpper : kLower;
    // Polish letters are letters of their own, not accented variants.
    if (polishLetterRank(lower) != UINT32_MAX) {
      appendBase(c, tertiary, out);
      continue;
    }
    std::u32string base = stripMarks(c);
    if (base.size() == 1 && base[0] == c) {
      appendBase(c, tertiary, out);
      continue;
    }
    // Accented letters sort as their base letter followed by their marks, as when written
    // decomposed.
    for (char32_t b : base) appendBase(b, tertiary, out);
    for (char32_t mark : marksOf(c)) out.push_back(markElement(mark));
  }
  return out;
}

void appendWeight(std::string& key, std::uint32_t weight) {
  for (int shift = 24; shift >= 0; shift -= 8) {
    key.push_back(static_cast<char>((weight >> shift) & 0xFF));
  }
}

}  // namespace

std::string polishCollationKey(std::string_view text) {
  std::vector<Element> elements = elementsOf(text);
  std::string key;
  key.reserve(elements.size() * 12 + 8);
  for (const auto& e : elements) {
    if (e.primary != 0) appendWeight(key, e.primary);
  }
  appendWeight(key, 0);
  for (const auto& e : elements) {
    if (e.secondary != 0) appendWeight(key, e.secondary);
  }
  appendWeight(key, 0);
  for (const auto& e : elements) appendWeight(key, e.tertiary);
  return key;
}

int comparePolish(std::string_view a, std::string_view b) {
  int order = polishCollationKey(a).compare(polishCollationKey(b));
  return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

}  // namespace kwintar::domain

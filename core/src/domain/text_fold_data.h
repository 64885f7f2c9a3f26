// Layout of the per-character folding table shared by label matching and name collation.
#pragma once

#include <cstddef>

namespace kwintar::domain::detail {

struct FoldEntry {
  char32_t codePoint;
  // The canonical decomposition without combining marks, or nullptr when that is the
  // character itself.
  const char32_t* stripped;
  // The combining marks of that decomposition, in canonical order, or nullptr.
  const char32_t* marks;
  // The simple lower-case character, or 0 when it is the character itself.
  char32_t lower;
};

// Sorted by code point.
extern const FoldEntry kFoldTable[];
extern const std::size_t kFoldTableSize;

}  // namespace kwintar::domain::detail

// Ordering of names as Polish readers expect (the order of the "pl" collation).
#pragma once

#include <string>
#include <string_view>

namespace kwintar::domain {

// A byte string whose plain comparison orders names like the Polish collation: first by
// letters, where ą, ć, ę, ł, ń, ó, ś follow a, c, e, l, n, o, s and ź, ż follow z (ź first),
// with white space, then punctuation and symbols, then digits before letters; then by other
// accents (e before é); then by case (lower case first). Names that differ only in ignored
// characters (control characters) get equal keys.
std::string polishCollationKey(std::string_view text);

// -1, 0 or 1 by the Polish collation of `a` and `b`.
int comparePolish(std::string_view a, std::string_view b);

}  // namespace kwintar::domain

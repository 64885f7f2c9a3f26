// The local calendar date of an instant, as rules that need one receive it.
#pragma once

#include <cstdint>
#include <string>

namespace kwintar::domain {

// The local calendar date ("YYYY-MM-DD") of an instant in epoch milliseconds, in the time zone
// of the person using the program. Rules that need one take it from their caller (the seam
// reads the zone); it throws InvalidTimeValue outside the JavaScript range.
using LocalDateOf = std::string (*)(std::int64_t epochMs);

}  // namespace kwintar::domain

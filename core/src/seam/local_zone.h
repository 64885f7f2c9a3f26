// The one place the core reads a time zone: the page's, through a JavaScript Date in the module,
// and the process's (TZ) natively. Commands pass it to the rules that need a local date.
#pragma once

#include <cstdint>
#include <string>

namespace kwintar::seam {

// The local calendar date "YYYY-MM-DD" of an instant; throws domain::InvalidTimeValue outside
// the range of JavaScript dates. Fits domain::LocalDateOf.
std::string localDateOfInstant(std::int64_t epochMs);

}  // namespace kwintar::seam

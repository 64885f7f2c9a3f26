// The table that tests, benchmarks and fuzzers drive: the shipped commands and those that only
// they call (pure rules the page computes elsewhere, writes no screen makes).
#pragma once

#include "seam/command_table.h"

namespace kwintar::seam {

CommandTable makeTestCommandTable();

}  // namespace kwintar::seam

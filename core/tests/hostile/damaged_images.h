// Database images holding rows that no command writes, as a damaged or hand-edited file may.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace kwintar::testing {

// The names of the damaged images, as the hostile-input table names them.
const std::vector<std::string_view>& damagedImageNames();

// A migrated database with a default account "a00000000000000000000001" and the named damage;
// throws std::invalid_argument for an unknown name.
std::vector<std::uint8_t> damagedImage(std::string_view name);

}  // namespace kwintar::testing

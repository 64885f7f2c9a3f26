// The JSON path subset of price source mappings: $, .name, ['name'], [n] and [*].
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "db/errors.h"

namespace kwintar::sources {

struct PathSegment {
  enum class Kind { kMember, kIndex, kAll };
  Kind kind = Kind::kMember;
  std::string name;       // kMember
  std::size_t index = 0;  // kIndex
};

// The segments of a trimmed path, or nothing when it is not in the subset.
std::optional<std::vector<PathSegment>> parseJsonPath(std::string_view path);
bool isValidJsonPath(std::string_view path);

// Every value the path selects from `root`, in order (pointers into `root`). A path outside
// the subset throws Error "Unsupported path: <path>".
std::vector<const Json*> evaluateJsonPath(const Json& root, std::string_view path);

}  // namespace kwintar::sources

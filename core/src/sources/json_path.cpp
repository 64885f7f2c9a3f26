// Parsing and evaluating the JSON path subset.
#include "sources/json_path.h"

#include "domain/text_fold.h"

namespace kwintar::sources {

namespace {

// Parses a path string into segments and walks a JSON value with them. parseJsonPath scans from
// left to right with one position and gives nothing at the first character it cannot place.
// evaluateJsonPath parses the path again on each call, then starts from the root and replaces its
// set of selected values segment by segment. The results are pointers, so they hold only while the
// root lives unchanged. A path that cannot be parsed throws, while one that matches nothing gives
// an empty list.
bool isNameStart(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '$';
}
bool isNamePart(char c) { return isNameStart(c) || (c >= '0' && c <= '9') || c == '-'; }

// An index above this selects nothing in any real body; longer digit runs are refused rather
// than overflowing.
constexpr std::size_t kMaxIndexDigits = 9;

}  // namespace

std::optional<std::vector<PathSegment>> parseJsonPath(std::string_view raw) {
  const std::string_view path = domain::trimWhiteSpace(raw);
  if (path.empty() || path[0] != '$') return std::nullopt;
  // A bare $ leaves this list empty, which is a valid path that selects the root itself.
  std::vector<PathSegment> segments;
  std::size_t pos = 1;
  while (pos < path.size()) {
    if (path[pos] == '.') {
      ++pos;
      // Refuses $., $..a and $.1a; a name that starts with a digit has to be written as ['1a'].
      if (pos >= path.size() || !isNameStart(path[pos])) return std::nullopt;
      const std::size_t start = pos;
      while (pos < path.size() && isNamePart(path[pos])) ++pos;
      segments.push_back(
          {PathSegment::Kind::kMember, std::string(path.substr(start, pos - start))});
    } else if (path.substr(pos).starts_with("[*]")) {
      segments.push_back({PathSegment::Kind::kAll, {}, 0});
      pos += 3;
    } else if (path.substr(pos).starts_with("['")) {
      pos += 2;
      std::string name;
      bool closed = false;
      while (pos < path.size()) {
        if (path[pos] == '\\') {
          if (pos + 1 >= path.size()) return std::nullopt;
          // The character after a backslash is taken as it is, so \' gives an apostrophe and \n
          // gives the letter n.
          name.push_back(path[pos + 1]);
          pos += 2;
        } else if (path[pos] == '\'') {
          closed = true;
          ++pos;
          break;
        } else {
          name.push_back(path[pos++]);
        }
      }
      if (!closed || pos >= path.size() || path[pos] != ']') return std::nullopt;
      ++pos;
      segments.push_back({PathSegment::Kind::kMember, std::move(name), 0});
    } else if (path[pos] == '[') {
      ++pos;
      const std::size_t start = pos;
      while (pos < path.size() && path[pos] >= '0' && path[pos] <= '9') ++pos;
      // Refuses [], [-1] and [1:2], since only a run of digits may stand between the brackets.
      if (pos == start || pos >= path.size() || path[pos] != ']') return std::nullopt;
      const std::string_view digits = path.substr(start, pos - start);
      ++pos;
      PathSegment segment{PathSegment::Kind::kIndex, {}, 0};
      if (digits.size() > kMaxIndexDigits) {
        segment.index = static_cast<std::size_t>(-1);  // Beyond any array: selects nothing.
      } else {
        // At most nine digits reach this call, so the value is at most 999999999 and cannot
        // overflow.
        segment.index = std::stoul(std::string(digits));
      }
      segments.push_back(std::move(segment));
    } else {
      return std::nullopt;
    }
  }
  return segments;
}

bool isValidJsonPath(std::string_view path) { return parseJsonPath(path).has_value(); }

std::vector<const Json*> evaluateJsonPath(const Json& root, std::string_view path) {
  const auto segments = parseJsonPath(path);
  if (!segments) throw invalidArgument("Unsupported path: " + std::string(path));
  std::vector<const Json*> current{&root};
  for (const PathSegment& segment : *segments) {
    std::vector<const Json*> next;
    for (const Json* value : current) {
      switch (segment.kind) {
        case PathSegment::Kind::kMember:
          // A value of another type drops out instead of failing: $[*].a on [{"a":1},5] selects
          // just the 1.
          if (value->is_object()) {
            const auto it = value->find(segment.name);
            if (it != value->end()) next.push_back(&*it);
          }
          break;
        case PathSegment::Kind::kIndex:
          if (value->is_array() && segment.index < value->size()) {
            next.push_back(&(*value)[segment.index]);
          }
          break;
        case PathSegment::Kind::kAll:
          if (value->is_array() || value->is_object()) {
            for (const Json& item : *value) next.push_back(&item);
          }
          break;
      }
    }
    current = std::move(next);
  }
  return current;
}

}  // namespace kwintar::sources

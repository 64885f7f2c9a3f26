// The table of hostile inputs through the seam: each is answered by a record of its class.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>

#include "hostile/damaged_images.h"
#include "test_support.h"

namespace kwintar::testing {
namespace {

// Runs each case of hostile_inputs.json on a core of its own and compares the reply with what the
// case expects. A case starts from a damaged image or an empty migrated database, sends its
// arguments as raw text, and expects either an exact error name and message or a success with an
// optional partial result and log line.
Json fixture(const std::string& name) {
  std::ifstream in(KWINTAR_TEST_FIXTURES "/" + name);
  std::stringstream text;
  text << in.rdbuf();
  return Json::parse(text.str());
}

Json hostileCases() { return fixture("hostile_inputs.json")["cases"]; }

// A piece is literal text or a pair of unit and count, so ["[", 3] adds "[[[". This keeps huge
// inputs short in the fixture.
std::string argumentText(const Json& pieces) {
  std::string out;
  for (const Json& piece : pieces) {
    if (piece.is_string()) {
      out += piece.get<std::string>();
      continue;
    }
    const std::string unit = piece[0].get<std::string>();
    const auto count = piece[1].get<std::size_t>();
    out.reserve(out.size() + unit.size() * count);
    for (std::size_t i = 0; i < count; ++i) out += unit;
  }
  return out;
}

// Whether every member of `expected` stands in `actual` with the same value, recursively.
bool contains(const Json& actual, const Json& expected) {
  // Arrays are compared whole, so extra members are tolerated in nested objects but not inside
  // array elements.
  if (!expected.is_object()) return actual == expected;
  if (!actual.is_object()) return false;
  for (const auto& [key, value] : expected.items()) {
    if (!actual.contains(key) || !contains(actual[key], value)) return false;
  }
  return true;
}

TEST(HostileInput, EachCaseIsAnsweredByARecordOfItsClass) {
  const Json classes = fixture("error_classes.json")["classes"];
  for (const Json& c : hostileCases()) {
    SCOPED_TRACE(c["name"].get<std::string>());
    // Catches a case whose error name is not among the known classes.
    if (c.contains("error")) {
      EXPECT_NE(std::find(classes.begin(), classes.end(), c["error"]), classes.end());
    }
    auto core = makeCore();
    if (c.contains("database")) {
      // The damage must not stop the opening; it has to show in the command's reply. The image is
      // already migrated.
      expectOk(core->open(damagedImage(c["database"].get<std::string>())));
    } else {
      expectOk(core->open({}));
      ok(*core, "db.migrate");
    }
    const Json response =
        Json::parse(core->call(c["command"].get<std::string>(), argumentText(c["args"])));
    if (c.contains("error")) {
      ASSERT_FALSE(response["ok"].get<bool>()) << response.dump().substr(0, 400);
      EXPECT_EQ(response["error"]["name"], c["error"]);
      EXPECT_EQ(response["error"]["message"], c["message"]);
      continue;
    }
    ASSERT_TRUE(response["ok"].get<bool>()) << response.dump().substr(0, 400);
    if (c.contains("result")) {
      EXPECT_TRUE(contains(response["result"], c["result"]));
    }
    if (c.contains("log")) {
      const auto lines = messages(response);
      EXPECT_NE(std::find(lines.begin(), lines.end(), c["log"].get<std::string>()), lines.end());
    }
  }
}

}  // namespace
}  // namespace kwintar::testing

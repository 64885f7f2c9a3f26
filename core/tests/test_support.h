// Helpers shared by the core tests: a predictable id generator and seam call shortcuts.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "db/errors.h"
#include "db/ids.h"
#include "seam/core.h"
#include "sequential_ids.h"

namespace kwintar::testing {

inline std::unique_ptr<seam::Core> makeCore() {
  return std::make_unique<seam::Core>(std::make_unique<SequentialIds>());
}

// Calls a command and returns the parsed response.
inline Json call(seam::Core& core, std::string_view name, const Json& args = Json::object()) {
  return Json::parse(core.call(name, args.dump()));
}

// Calls a command that must succeed and returns its result.
inline Json ok(seam::Core& core, std::string_view name, const Json& args = Json::object()) {
  const Json response = call(core, name, args);
  EXPECT_TRUE(response["ok"].get<bool>()) << name << ": " << response.dump();
  return response["result"];
}

// Checks that a response reports success.
inline void expectOk(const std::string& response) {
  EXPECT_TRUE(Json::parse(response)["ok"].get<bool>()) << response;
}

// The messages of a response's log lines.
inline std::vector<std::string> messages(const Json& response) {
  std::vector<std::string> out;
  for (const Json& line : response["logs"]) out.push_back(line["message"].get<std::string>());
  return out;
}

// A core with an open, migrated, empty database.
inline std::unique_ptr<seam::Core> migratedCore() {
  auto core = makeCore();
  expectOk(core->open({}));
  ok(*core, "db.migrate");
  return core;
}

// The text of a file under tests/fixtures/.
inline std::string fixtureText(const std::string& path) {
  std::ifstream in(std::string(KWINTAR_TEST_FIXTURES "/") + path, std::ios::binary);
  EXPECT_TRUE(in.good()) << path;
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

inline Json seedFixture() { return Json::parse(fixtureText("seed_assets.json")); }

}  // namespace kwintar::testing

// A predictable id generator for tests and test fixtures.
#pragma once

#include <cstdio>
#include <string>

#include "db/ids.h"

namespace kwintar::testing {

// Ids "a00000000000000000000001", "a00000000000000000000002", ...
class SequentialIds final : public db::IdGenerator {
 public:
  std::string next() override {
    char id[32];
    std::snprintf(id, sizeof(id), "a%023d", ++count_);
    return id;
  }

 private:
  int count_ = 0;
};

}  // namespace kwintar::testing

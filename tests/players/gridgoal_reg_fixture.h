#pragma once

// gridgoal-reg run as the user runs it, on a store of its own.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "players/registry.h"
#include "store_test_support.h"

namespace gridgoal {

class GridgoalRegTest : public testing::Test {
 protected:
  test::TTempDir Dir;
  TRegistry Reg{Dir.File("registry.db")};

  test::TRunResult Run(const std::vector<std::string>& args) {
    return test::RunProgram(GRIDGOAL_REG, args, {{"GRIDGOAL_REGISTRY", Reg.File()}});
  }
};

}  // namespace gridgoal

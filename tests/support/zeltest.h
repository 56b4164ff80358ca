// Shared fixture of the unit tests: every test starts from the built-in
// defaults, zeroed layers, idle incremental layers, no-op graphics hooks and
// captured log output (log file text in logText, standard output in outText).
#pragma once
#include <gtest/gtest.h>

#include <string>

class ZelTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  std::string logText;  // what went to "zolv.log"
  std::string outText;  // what went to standard output
};

// Puts a flat regular grid of spacing 1 at height 0, with (0,0,1) normals,
// without any log line.
void zelTestFlatGrid();

// Fixture of the key and mouse tests: the shared unit-test fixture on a flat
// grid with the graphics recorder installed, run inside a scratch copy of
// data/ so keys that run the shipped scripts or write "terrain.db" find and
// leave their files there.
#pragma once
#include <string>

#include "support/zeltest.h"

class KeysTest : public ZelTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  std::string scratch;  // working directory of the test
 private:
  std::string oldDir;
};

// Whether `text` holds `needle`.
bool zelHas(const std::string& text, const std::string& needle);

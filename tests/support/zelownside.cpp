// The own side the test cases stand for (see zelownside.h).
#include "support/zelownside.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "terrain/zeldef.h"

// ZEL_TEST_SIDE when it names an own side; a run at any other side stops at
// once, so a mistyped run cannot pass at a side no program has.
static int zelSideFromEnvironment() {
  const char* text = std::getenv("ZEL_TEST_SIDE");
  if (!text || !*text) return ZEL_SIDE_ZELMORA;
  for (int side : {ZEL_SIDE_ZELMORA, ZEL_SIDE_MEDIUM, ZEL_SIDE_SMALL})
    if (std::to_string(side) == text) return side;
  std::fprintf(stderr, "ZEL_TEST_SIDE must be %d, %d or %d, not '%s'\n", ZEL_SIDE_ZELMORA, ZEL_SIDE_MEDIUM,
               ZEL_SIDE_SMALL, text);
  std::exit(2);
}

int zelTestSide() {
  static const int side = zelSideFromEnvironment();
  return side;
}

// The core's own side from the start, as a program's entry sets it, so that
// cases without the fixture see it too (the fixture sets it again).
static const bool zelTestOwnSideSet = (zelSetOwnSide(zelTestSide()), true);

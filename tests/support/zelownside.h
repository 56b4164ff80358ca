// The own side of the program a test case stands for: 400, 200 or 100 (the
// sides of zelmora, zelmora-medium and zelmora-small). The fixture makes it
// the core's own side and starts every case on a grid of that side
// (support/zeltest.h). It comes from the environment, ZEL_TEST_SIDE, read
// once, so that objects made before main see it too: CTest runs every unit
// case at the three sides (unit400.*, unit200.*, unit100.*); without it, and in
// the other test programs, it is zelmora's. Forced into every test source,
// where MAXTERR names it.
#pragma once

int zelTestSide();
#define MAXTERR zelTestSide()

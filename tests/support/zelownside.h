// Forced into the unit-case sources that are built once for all three
// programs: there MAXTERR is the side of the core the program links (400, 200
// or 100), known at run time. Written as a call, so that a use that needs a
// constant (an array bound, a constexpr) fails to compile, and so does `#if
// MAXTERR ...`, which would otherwise read it as 0: such a source goes into
// ZEL_UNIT_TESTS_PER_SIZE (tests/CMakeLists.txt) instead.
#pragma once

int zelOwnSide();  // support/zelownside_size.cpp, built for each program
#define MAXTERR zelOwnSide()

// The side of the core this unit-test program links: MAXTERR as the program
// is built, for the unit cases built once (support/zelownside.h).
#include "terrain/zeldef.h"

int zelOwnSide() { return MAXTERR; }

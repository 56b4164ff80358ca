// main: the entry point of one of the three programs, which share everything
// but the grid side they start with; the build names it (ZEL_PROGRAM_SIDE, one
// of the own sides of terrain/zeldef.h).
#include "app/zelviewer_gl.h"
#include "terrain/zeldef.h"

int main(int argc, char** argv) { return zelViewerMain(argc, argv, ZEL_PROGRAM_SIDE); }

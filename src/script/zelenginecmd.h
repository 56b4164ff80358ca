// zelenginecmd: Generation commands for engine work.
//   IMPORT_HEIGHTMAP file   the heights of a 16-bit PNG, a raw 16-bit map with
//                           its side file, or an EXR, resampled to the grid
//   GROW_VEGETATION         grows every shown plant kind, as F2 does
// The file name is one token directly after the command, like every text value.
#pragma once
#include <cstdio>

// Runs cmd when it is one of these commands (true); false when it is none.
bool zelGenEngineCommand(FILE* fp, const char* cmd);

// Imports a height map, logging the result or one "ERROR : ..." line; the
// land stays as it was on failure. After an import the layers made from the
// heights follow the new land: normals, height bounds, weights, colours and
// shadows are computed again, the rain's and rivers' layers cleared. Shared
// by the command and --import.
bool zelImportHeightMapLogged(const char* path);

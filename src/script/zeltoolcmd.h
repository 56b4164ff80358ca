// zeltoolcmd: the Generation commands of the window's tools.
//   SCREENSHOT file     a PNG picture of the window, saved at the first frame
//                       the viewer draws after the script (export/zelshot.h);
//                       the batch mode has no window: an error line
//   CREATE_FOLDER path  makes the folder, and the ones above it, below the
//                       working directory, for exports into it; an absolute
//                       path or one with a ".." part is refused
// Names are read as the export commands read theirs (script/zelexpcmd.h).
#pragma once
#include <cstdio>

// Runs cmd when it is one of these commands (true); false when it is none.
bool zelGenToolCommand(FILE* fp, const char* cmd);

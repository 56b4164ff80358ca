// zelviewer_gl: the whole run of a program, the viewer's or the batch mode's.
#pragma once

// Parses the command line, makes ownSide the program's own side and gives the
// grid the --size side or else that one, then answers --help, --version or --check, runs the
// batch mode, or opens the window and runs the viewer until it closes.
// Returns the exit status.
int zelViewerMain(int argc, char** argv, int ownSide);

// One GLUT window for a drawing benchmark: GLUT is started once per process
// (several benchmarks share it), each benchmark keeps a window of its own.
#pragma once

// Makes *window current, creating it (w x h, double-buffered RGBA with depth)
// on the first call. Returns false when there is no X display.
bool zelBenchWindow(int* window, int w, int h);

// The viewer's start-up in `window` at `side`, as the program makes it: the
// graphics hooks, the display callback `show` and the 800 x 600 projection,
// the shipped start-up scripts and zelInit. The frame loop is the caller's.
void zelBenchViewerStartUp(int window, int side, void (*show)());

// One GLUT window for a drawing benchmark: GLUT is started once per process
// (several benchmarks share it), each benchmark keeps a window of its own.
#pragma once

// Makes *window current, creating it (w x h, double-buffered RGBA with depth)
// on the first call. Returns false when there is no X display.
bool zelBenchWindow(int* window, int w, int h);

// zelloop_gl: the timer tick, display and reshape. Unattended runs hook into
// the end of each tick and into each frame before its swap.
#pragma once

extern int wMainID;          // GLUT id of the main window
extern char wTitle[128];     // base window title
extern char strFrameRate[128];
extern char working[128];    // layer progress text

// Called at the end of every tick, and by display() after drawing and before
// the swap; null: nothing. The start-up wires the unattended-run rules in.
struct zelLoopHooks {
  void (*tickEnd)();
  void (*beforeSwap)();
};
extern zelLoopHooks zelLoop;

void zelUpdate(int value);
void CalculateFrameRate();
void display();
void reshape(int w, int h);

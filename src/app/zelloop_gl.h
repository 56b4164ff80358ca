// zelloop_gl: the timer tick, display and reshape. Unattended runs hook into
// the end of each tick and into each frame before its swap.
#pragma once

// The main window and its title texts: wMainID and wTitle are written once
// at start-up, strFrameRate by CalculateFrameRate, working by each tick; the
// title, the information overlay and every redisplay request read them.
struct zelWindowState {
  int wMainID;             // GLUT id of the main window
  char wTitle[128];        // base window title
  char strFrameRate[128];  // "FPS: %.1f"; empty until the first second has passed
  char working[128];       // layer progress text; empty before the first tick
};
extern zelWindowState zelWindow;

// Called at the end of every tick, and by display() after drawing and before
// the swap; null: nothing. The start-up wires the unattended-run rules in.
struct zelLoopHooks {
  void (*tickEnd)();
  void (*beforeSwap)();
};
extern zelLoopHooks zelLoop;

void zelUpdate(int value);
// Lets scripts run off the frame loop (ui/zeljob.h): GLUT's idle time goes
// to a running job in slices. Until called, scripts run at once.
void zelLoopInstallJobs();
void CalculateFrameRate();
void display();
void reshape(int w, int h);

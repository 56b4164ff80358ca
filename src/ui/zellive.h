// zellive: the input handlers GLUT calls, in front of the key, mouse and menu
// handlers. Without a job they pass every event straight on. While a job
// runs (ui/zeljob.h) the camera keys (arrows, PAGE UP, PAGE DOWN), the mouse
// motion, ESC, the help key and the stop key act at once; every other key,
// click and menu entry waits in a queue, in order, and acts once the job has
// ended: they would edit the land the job replaces, or write lines into the
// middle of the job's messages. The help key ('?') and the stop key (Ctrl+C)
// are handled here, with or without a job.
#pragma once

constexpr int ZEL_LIVE_QUEUE_MAX = 256;  // events held while a job runs; more are dropped

void zelLiveKeyboard(unsigned char k, int x, int y);
void zelLiveSpecial(int k, int x, int y);
void zelLiveMouse(int button, int state, int x, int y);
// A menu entry for the callback of its menu.
void zelLiveMenu(void (*callback)(int entry), int entry);

// Runs the waiting events, oldest first, while no job runs; returns the
// count run. One that starts a job leaves the rest waiting for its end. The
// frame loop calls it every tick.
int zelLiveReplay();
// Events waiting.
int zelLiveWaiting();

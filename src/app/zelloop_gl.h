// zelloop_gl: start-up initialisation, the timer tick, display and reshape.
#pragma once

extern int wMainID;          // GLUT id of the main window
extern char wTitle[128];     // base window title
extern char strFrameRate[128];
extern char working[128];    // layer progress text

void zelInit();
void zelUpdate(int value);
void CalculateFrameRate();
void display();
void reshape(int w, int h);

// Placeholder bodies: replaced by the real implementation.
#include "app/zelloop_gl.h"

int wMainID;
char wTitle[128];
char strFrameRate[128];
char working[128];
int zelWinW, zelWinH;

void zelInit() {}
void zelUpdate(int value) {}
void CalculateFrameRate() {}
void display() {}
void reshape(int w, int h) {}

// zelinit_gl: one-time set-up of the rendering state and the derived terrain
// data after the start-up scripts (the GL-free part is zelInitWorld,
// app/zelstartup.h).
#pragma once

// Runs after the start-up scripts, so what it sets overrides them.
void zelInit();

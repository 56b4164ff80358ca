// Records every graphics hook call of the core as a readable event, so tests
// can check which GL side effects a script, a command or a generator caused.
#pragma once
#include <string>
#include <vector>

#include "core/zelgfx.h"

struct zelGfxEvent {
  std::string op;           // hook name, e.g. "setCap", "solidSphere"
  std::vector<float> args;  // numeric arguments in call order
};

// Installs the recorder into zelGfx and clears earlier events.
void zelGfxRecordStart();
// Restores the no-op hooks.
void zelGfxRecordStop();
const std::vector<zelGfxEvent>& zelGfxEvents();
// Number of recorded events with this op.
int zelGfxCount(const std::string& op);
// Enabled state of a capability as the recorded setCap calls left it (all off at start).
bool zelGfxRecordEnabled(zelCap cap);
// What the recorded elapsedMs() hook answers from now on (0 at start).
void zelGfxRecordSetElapsed(int ms);
// What the recorded windowSize() hook answers from now on (800 x 600 at start).
void zelGfxRecordSetWindow(int w, int h);

// Records every graphics hook call of the core as a readable event, so tests
// can check which GL side effects a script, a command or a generator caused.
#pragma once
#include <string>
#include <vector>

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

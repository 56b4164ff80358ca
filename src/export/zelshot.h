// zelshot: pictures of the window that scripts ask for (SCREENSHOT). The
// core cannot read the window: a request waits here until the viewer draws
// its next frame after the script has ended, which saves the picture as PNG
// (without the help or progress boxes) and records the file with the
// exports. The batch mode has no window: a request there is an error line.
#pragma once
#include <string>

// Whether a viewer takes the pictures (set by the viewer at start-up), and
// the file of the picture asked for ("" when none); the request is written
// by the command, cleared by the viewer once it has saved the picture.
struct zelShotState {
  bool viewer = false;
  std::string pending;
};
extern zelShotState zelShot;

// Asks for a picture of the window into path; false (one error line, the
// file recorded as not written) without a viewer. A later request before
// the picture is taken replaces an earlier one.
bool zelShotRequest(const char* path);

// zelshot_gl: the window's back buffer saved as a PNG picture, for the
// unattended runs' --screenshot and the scripts' SCREENSHOT (export/zelshot.h).
#pragma once

// Saves what the back buffer holds; a failure is an error line. Either way
// the file is recorded with the exports. True when it was written.
bool zelSaveWindowPNG(const char* path);
// The picture a script asked for, if one waits and no script is running:
// taken from the frame just drawn, before the help and progress boxes.
void zelTakeAskedShot();

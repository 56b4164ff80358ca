// zeloverlay_gl: the boxes drawn over the view after the scene: the progress
// of a running script (ui/zeljob.h) and the help (ui/zelhelp.h). White text
// on a dark, half-transparent box in window pixels, so it reads over any land
// and in both views.
#pragma once

// Draws the boxes that are due (none: nothing is drawn).
void zelShowOverlays();

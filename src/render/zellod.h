// zellod: the level of detail of the terrain drawing. While the user moves the
// view the terrain is drawn every finaltprec-th vertex; once idle, the step
// refines by one per tick down to 1 (the full grid). The step never drops
// below 1, whatever finaltprec holds.
#pragma once

// BzelActive := the last view-moving action is at most zelInactivityT seconds old.
void zelCheckUserActivity();
// Records a user action now and switches the drawing to the active step.
void zelUpdateActivity();
// Timer steps 8-10: activity check, idle refinement, and the extra start-up
// refinement during the even seconds of the first 7 seconds.
void zelRefineDrawingStep();
// finaltprec raised to 1: the step used while the user acts.
int zelActiveStep();
// zelRefreshTime limited to 1 ms .. ZEL_MAX_REFRESH_MS: a script period of 0
// or less would make the timer fire in a busy loop, or (taken as unsigned)
// never again, and a huge one would stop the frame loop for days.
int zelTimerPeriod();

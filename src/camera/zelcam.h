// zelcam: camera motions, the closed flight path and the view matrix.
// The camera globals themselves live in zeldef.h.
#pragma once
#include "core/zelvect.h"

// Puts the camera zelCameraHeight above the first control point (vertex
// (0, 0) without a path), the target at the origin; saves both for the view
// animation and resets camstep.
void zelInitCamera();
// One tick: the flight step when BzelAutoCam is on, then the look-at
// through the graphics hooks.
void zelUpdateCamera();
// Grows camstep while movement keys follow each other within zelAccelDT.
void zelCameraAccel();
// Moves the camera by M x camstep, never ending below the walking height
// over the ground while inside the terrain's bounds.
void zelMoveCamera(zelv3 M);
// Moves the target by T x camstep; never clamped.
void zelMoveTarget(zelv3 T);
// Turns the target about the camera in the horizontal plane (degrees,
// counter-clockwise seen from above).
void zelRotateCamera(float ang);
// Orbits the camera about the target by a degrees and raises it by 50 x b
// (b in degrees, taken in radians); a camera below zelHmin is put back on it.
void zelCameraTumble(float a, float b);
// One of the ten camera actions CAM_MOVE_FORWARD .. CAM_LOOK_RIGHT.
void zelCamera(int action);

// zelcam: camera motions, the closed flight path and the view matrix.
// The camera globals themselves live in zeldef.h.
#pragma once
#include "core/zelvect.h"

void zelInitCamera();
void zelUpdateCamera();  // flight step, then the look-at through the graphics hooks
void zelCameraAccel();
void zelMoveCamera(zelv3 M);
void zelMoveTarget(zelv3 T);
void zelRotateCamera(float ang);
void zelCameraTumble(float a, float b);
void zelCamera(int action);

// Placeholder bodies: replaced by the real implementation.
#include "camera/zelcam.h"

void zelInitCamera() {}
void zelUpdateCamera() {}
void zelCameraAccel() {}
void zelMoveCamera(zelv3 M) {}
void zelMoveTarget(zelv3 T) {}
void zelRotateCamera(float ang) {}
void zelCameraTumble(float a, float b) {}
void zelCamera(int action) {}

// Placeholder bodies: replaced by the real implementation.
#include "terrain/zeltexcoord.h"

void zelInitTexCoords() {}
void zelAdaptTexCoords(float p) {}
void zelRotex(float ang) {}

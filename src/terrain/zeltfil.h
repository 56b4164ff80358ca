// zeltfil: whole-terrain filters (erosion, deposition, quake, ridging,
// smoothing, canyons) and the magnetic vertex adaption.
#pragma once

void zelApplyTerrainFilter(int filter, float* par);  // par: ZEL_MAX_TFPAR floats
void zelVertexAdapt();

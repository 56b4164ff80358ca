// zelrays: the picture behind the shadow-ray switch BzelRays. For a coarse
// lattice of vertices it marches the same ray towards the sun as the shadow
// computation does, and records where each ray ends: at the occluder that
// shadows the vertex, or where it leaves the terrain's box or runs out of
// length. Free of OpenGL; zelscene_gl.cpp compiles the rays into display
// list ZELLIST_SHADOW_RAYS.
#pragma once
#include <cstdint>

#include "core/zelvect.h"

constexpr int ZEL_RAY_LATTICE = 20;  // sampled vertices per grid side
constexpr int ZEL_MAX_SHADOW_RAYS = ZEL_RAY_LATTICE * ZEL_RAY_LATTICE;

struct zelShadowRay {
  zelv3 from;    // the vertex
  zelv3 to;      // last sample of the march
  float amount;  // shadow amount of the vertex, 0 lit (the value zelIsVertexCov gives)
  bool hit;      // the march met an occluder within zelShadowMaxDist
};

// The rays of the last zelComputeShadowRays, the only writer; the drawing of
// the shadow-ray switch reads them.
struct zelRayState {
  zelShadowRay rays[ZEL_MAX_SHADOW_RAYS];
  int count;            // rays in use
  bool traced;          // rays holds a traced set
  uint64_t tracedFrom;  // zelShadowRaysInputs() of that set
};
extern zelRayState zelRays;

// Marches from vertex [i][j] towards the sun in steps of SunLightPos /
// zelShadowsPrec, inside the terrain's box with its top raised by the
// tallest plant, as the shadow computation does. Settings that cannot advance a ray (no positive precision
// or distance, a zero sun) give a lit ray of length 0.
zelShadowRay zelTraceShadowRay(int i, int j);
// Grid index of lattice sample k (0 .. ZEL_RAY_LATTICE-1) along either side.
int zelRayLatticeIndex(int k);
// Traces the rays of every lattice vertex into zelRays and remembers
// the inputs they were traced from.
void zelComputeShadowRays();
// Hash of everything a ray depends on: sun vector, ray settings, height
// bounds, grid spacing, and every vertex position and plant height.
uint64_t zelShadowRaysInputs();
// True when the rays were never traced or their inputs changed since.
bool zelShadowRaysStale();

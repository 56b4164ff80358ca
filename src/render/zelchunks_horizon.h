// zelchunks_horizon: chunks hidden behind nearer land. From an eye low over
// a hilly land most of what lies in view is behind the nearest hills; those
// chunks cost the renderer their vertices and triangles and then fail the
// depth test everywhere. This module leaves out, frame by frame, the chunks
// in view whose every point is hidden, so the picture stays the same.
//
// How it decides, in the vertical half-planes around the eye (azimuths):
// walking the chunks from the nearest outwards, each one drawn raises a
// horizon per azimuth bin: a slope below which every ray of that bin has gone
// under the drawn land before a known distance (from a lower bound of the
// drawn surface over the chunk or over its 16 x 16-quad cells). A chunk whose
// box lies below the horizon in every bin it spans, and beyond that distance,
// is hidden: every ray that reaches it started above the land (checked near
// the eye) and so met the upward face of nearer land first, a fragment the
// depth test keeps in front of the chunk's. Only with the eye above the drawn
// land and no land within the near clipping distance of it; the GL side
// turns it off where drawn land does not hide what is behind it (blending,
// lines or points, no depth test).
//
// GL-free: the eye and the near distance come from the caller.
#pragma once
#include <vector>

#include "render/zelchunks.h"

inline constexpr int ZEL_HORIZON_BINS = 16384;  // azimuth bins around the eye

// Working storage of one pass, kept by the caller between frames.
struct zelHorizon {
  std::vector<double> slope;     // per bin: rays below it are under the land ...
  std::vector<double> distance;  // ... before this horizontal distance
  std::vector<int> order;        // chunks in view, nearest first
};

// The largest distance from the eye at which the near clipping face can cut
// a ray of the view: land nearer than that may be clipped away. HUGE_VAL when
// the view has no clip matrix or is not a perspective one.
double zelNearClipDistance(const zelLodView& view);
// Whether the eye lies over the land and more than nearDistance above the
// surface the chosen steps draw around it.
bool zelEyeClearOfLand(const zelChunkSet& set, zelv3 eye, double nearDistance);
// Marks hidden (visible false) the chunks in view that nearer drawn land
// hides from the eye; steps and skirts stay as chosen. Returns how many.
int zelHideChunksBehindLand(zelChunkSet* set, zelHorizon* h, zelv3 eye, double nearDistance);

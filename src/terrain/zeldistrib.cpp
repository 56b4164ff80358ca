// zeldistrib: control records of the incremental layers (see zeldistrib.h).
// Depends only on the log, for the start-up line; the pass operations are
// registered by the layer modules.
#include "terrain/zeldistrib.h"

#include <algorithm>  // max, min

#include "core/zellog.h"
#include "terrain/zeldef.h"  // zelGridSide

zelLayerControl DL_control[ZEL_LAYERS];

// Written by zelRegisterLayer at start-up; null until then.
static zelLayerPass zelLayerPasses[ZEL_LAYERS];

void zelRegisterLayer(int L, zelLayerPass pass) {
  if (L >= 0 && L < ZEL_LAYERS) zelLayerPasses[L] = pass;
}

void zelInitDistribModule() {
  for (int L = 0; L < ZEL_LAYERS; L++) zelInitLayer(L);
  zelLogOut("Distributed Layer Control Module initialized.\n");
}

// Above the program's own side a pass never covers more vertices than the
// same setting gives a pass at that side: a whole grid of it (one pass), or
// for a percentage, which already gives side / own side times the passes there,
// that grid over the passes it gives there. A tick's work stays the same at
// any side (1 % of 4097 would otherwise be ten times that of 400).
int zelLayerStride(int L) {
  int passes = DL_control[L].maxPass >= 1 ? DL_control[L].maxPass : 1;
  const long long n = zelGridSide(), side = zelOwnSide(), own = side * side;
  if (n > side) {
    const long long wholeGrid = (n * n + own - 1) / own, sameShare = (passes * n + side - 1) / side;
    passes = (int)std::max<long long>(passes, std::min(n, std::max(wholeGrid, sameShare)));
  }
  return passes;
}

void zelInitLayer(int L) {
  DL_control[L].completed = true;
  DL_control[L].currPass = zelLayerStride(L);
}

void zelSetLayerPassages(int L, int p) { DL_control[L].maxPass = p; }

void zelStartComputation(int L) {
  DL_control[L].completed = false;
  DL_control[L].currPass = zelLayerStride(L);
}

bool zelIsCompleted(int L) {
  if (DL_control[L].currPass > 0) return false;
  zelInitLayer(L);
  return true;
}

void zelProcessLayer(int L) {
  if (DL_control[L].completed) return;
  if (zelLayerPasses[L]) zelLayerPasses[L]();
  DL_control[L].currPass--;
}

void zelPendingLayerProcesses() {
  for (int L = 0; L < ZEL_LAYERS; L++)
    if (!DL_control[L].completed) zelProcessLayer(L);
}

static bool zelAnyLayerPending() {
  for (const zelLayerControl& c : DL_control)
    if (!c.completed) return true;
  return false;
}

bool zelCompletePendingLayers() {
  // Each layer needs at most its stride plus one passes; a completed shadow
  // layer restarts the colours once: twice the sum of all strides is ample.
  long long bound = 4;
  for (int L = 0; L < ZEL_LAYERS; L++) bound += 2LL * (zelLayerStride(L) + 1);
  for (long long i = 0; i < bound && zelAnyLayerPending(); i++) zelPendingLayerProcesses();
  return !zelAnyLayerPending();
}

// (P - currPass - 1) / P during a computation; 0 while idle or before the first tick.
float zelGetLayerProgress(int L) {
  const zelLayerControl& c = DL_control[L];
  int passes = zelLayerStride(L);
  if (c.completed || c.currPass == passes) return 0.0f;
  return (float)((double)(passes - c.currPass - 1) / passes);
}

// passes(p) = trunc(f * zelGridSide()) + 1 with f = p/100 rounded to float and clamped
// to 0..1; the product is formed in double so 1 % gives 4 passes at side 400.
int zelPassesFromPercent(float p) {
  float f = (float)(p / 100.0);
  if (!(f >= 0.0f)) f = 0.0f;  // also catches NaN
  if (f > 1.0f) f = 1.0f;
  return (int)((double)f * zelGridSide()) + 1;
}

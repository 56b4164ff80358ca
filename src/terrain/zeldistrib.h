// zeldistrib: spreads colour and shadow recomputation over timer ticks.
// A request computes one pass at once; each tick advances every pending layer
// by one pass; a layer is idle (completed) once its counter has reached 0.
#pragma once

enum { L_COLOR = 0, L_SHADOW = 1, L_NORMAL = 2, ZEL_LAYERS = 5 };

struct zelLayerControl {
  int currPass;    // pass computed next, counts down to 0
  int maxPass;     // number of passes, also the stride of the interleaving
  bool completed;  // true: idle
};

extern zelLayerControl DL_control[ZEL_LAYERS];  // all zero until zelInitDistribModule

void zelInitDistribModule();
void zelInitLayer(int L);
void zelSetLayerPassages(int L, int p);
void zelStartComputation(int L);
bool zelIsCompleted(int L);
void zelProcessLayer(int L);
void zelPendingLayerProcesses();
float zelGetLayerProgress(int L);
// Runs the pending layers pass by pass, as the timer would, until every one is
// idle (a completed shadow layer starting the colours again included); false
// when they are still pending after a bound of passes.
bool zelCompletePendingLayers();
int zelLayerStride(int L);  // maxPass, or 1 when never set (a stride of 0 would never advance)
int zelPassesFromPercent(float p);  // "DistributedComputation" percentage to a pass count

// zeldistrib: spreads colour and shadow recomputation over timer ticks.
// A request computes one pass at once; each tick advances every pending layer
// by one pass; a layer is idle (completed) once its counter has reached 0.
// Each layer computation is registered here with its pass operation (the
// colour and shadow passes by zelRegisterTerrainLayers, zellayers, at
// start-up), so this module calls them without depending on them.
#pragma once

enum { L_COLOR = 0, L_SHADOW = 1, L_NORMAL = 2, ZEL_LAYERS = 5 };

struct zelLayerControl {
  int currPass;    // pass computed next, counts down to 0
  int maxPass;     // number of passes, also the stride of the interleaving
  bool completed;  // true: idle
};

extern zelLayerControl DL_control[ZEL_LAYERS];  // all zero until zelInitDistribModule

// One pass of a layer: starts it when idle, computes the subset of its
// counter, and does the completion work when zelIsCompleted says so.
using zelLayerPass = void (*)();
// Makes `pass` the pass operation of layer L (null: the layer computes
// nothing). L outside the table is ignored.
void zelRegisterLayer(int L, zelLayerPass pass);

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
// maxPass, or 1 when never set (a stride of 0 would never advance); above the
// program's own side S at least side^2 / S^2 and maxPass x side / S
// (at most side), so no pass does more work than a pass of the same setting
// at the program's own side.
int zelLayerStride(int L);
int zelPassesFromPercent(float p);  // "DistributedComputation" percentage to a pass count

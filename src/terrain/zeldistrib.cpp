// Placeholder bodies: replaced by the real implementation.
#include "terrain/zeldistrib.h"


zelLayerControl DL_control[ZEL_LAYERS];

void zelInitDistribModule() {}
void zelInitLayer(int L) {}
void zelSetLayerPassages(int L, int p) {}
void zelStartComputation(int L) {}
bool zelIsCompleted(int L) { return {}; }
void zelProcessLayer(int L) {}
void zelPendingLayerProcesses() {}
float zelGetLayerProgress(int L) { return {}; }
int zelLayerStride(int L) { return {}; }
int zelPassesFromPercent(float p) { return {}; }

// Placeholder bodies: replaced by the real implementation.
#include "vegetation/zelveg.h"

void zelGenPines(int IT, float rad, float h) {}
void zelGenTrees(int IT, float h, float r, int rec) {}
void zelGenWLilies(int IT, float h, float hvar, float r, float rvar) {}
void zelGenConifers(int IT, float h, float hvar) {}
void zelGenPine(int u, int v, float rad, float h) {}
void zelGenStalk(zelv3 p, float h, float r, int reclev) {}
void zelGenWaterLily(zelv3 p, float h, float r) {}
void zelGenConifer(zelv3 p, float h) {}
bool zelSeedSurvived(int type, int u, int v) { return {}; }
bool zelSeedUnderWater(int u, int v) { return {}; }

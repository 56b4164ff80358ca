// zelveg: the four plant generators. Each throws seeds onto grid vertices,
// keeps those whose height suits the kind, and compiles the plants into the
// kind's display list through the graphics hooks.
#pragma once
#include "core/zelvect.h"

// Generators: IT seeds each; rebuild list ZELLIST_PINES, _TREES, _WLILIES,
// _CONIFERS; record plant heights in terrainVeg (lilies record nothing); log
// the share of seeds that died.
void zelGenPines(int IT, float rad, float h);
void zelGenTrees(int IT, float h, float r, int rec);  // rec is capped at 20
void zelGenWLilies(int IT, float h, float hvar, float r, float rvar);
void zelGenConifers(int IT, float h, float hvar);
// One plant each, emitted into the list being compiled.
void zelGenPine(int u, int v, float rad, float h);        // also sets terrainVeg[u][v]
void zelGenStalk(zelv3 p, float h, float r, int reclev);  // recursive; reclev <= 0 is a leaf
void zelGenWaterLily(zelv3 p, float h, float r);
void zelGenConifer(zelv3 p, float h);
// Grows every shown kind (vegeLayers) after clearing the plant heights, as F2 does.
void zelGrowShownVegetation();
// Seed tests on the height of terrain[u][v], both bounds inclusive.
bool zelSeedSurvived(int type, int u, int v);  // within vegetationGrowth[type]
bool zelSeedUnderWater(int u, int v);          // at or below zwater

// zelveg: the four plant generators. Each throws seeds onto grid vertices,
// keeps those whose height suits the kind, and compiles the plants into the
// kind's display list through the graphics hooks.
#pragma once
#include "core/zelvect.h"

void zelGenPines(int IT, float rad, float h);
void zelGenTrees(int IT, float h, float r, int rec);
void zelGenWLilies(int IT, float h, float hvar, float r, float rvar);
void zelGenConifers(int IT, float h, float hvar);
void zelGenPine(int u, int v, float rad, float h);
void zelGenStalk(zelv3 p, float h, float r, int reclev);
void zelGenWaterLily(zelv3 p, float h, float r);
void zelGenConifer(zelv3 p, float h);
bool zelSeedSurvived(int type, int u, int v);
bool zelSeedUnderWater(int u, int v);

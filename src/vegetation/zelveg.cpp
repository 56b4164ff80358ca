// zelveg: the four plant generators. Each throws a fixed number of random
// seeds onto grid vertices, keeps those whose height suits the kind and
// compiles the plants into the kind's display list through the graphics
// hooks. The order of random draws is fixed: a seed always yields the same
// plants, and the draws advance seedTerr for the terrain commands that follow.
#include "vegetation/zelveg.h"

#include "core/zelgfx.h"     // display lists and plant primitives
#include "core/zellog.h"     // progress and result lines
#include "core/zelrng.h"     // rnd, xrndf
#include "terrain/zeldef.h"  // terrain, terrainVeg, vegetation settings
#include "terrain/zelgrid.h"  // zelInitTerrainVeg
#include "vegetation/zelplants.h"

// Deepest tree recursion compiled: each level adds Fibonacci-many branches,
// so a larger script value would exhaust memory in the display list.
static constexpr int ZEL_MAX_TREE_REC = 20;

// Foliage materials for front faces, then the foliage colour.
static void zelFoliage() {
  zelGfx.material(ZEL_MAT_DIFFUSE, vegeDMat.data());
  zelGfx.material(ZEL_MAT_SPECULAR, vegeSMat.data());
  zelGfx.material(ZEL_MAT_AMBIENT, TerrainAMat.data());
  zelGfx.color3f(vegeMat[0], vegeMat[1], vegeMat[2]);
}

// Share of died seeds in percent of the kind's count setting (0 for none).
static float zelDiedPercent(int died, int count) {
  if (count <= 0) return 0.0f;
  return (float)(died * 100.0 / count);
}

static void zelReportDied(const char* kind, int died, int count) {
  float pct = zelDiedPercent(died, count);
  zelLog("%s (Re)Generated. %.2f%% seeds died.\n", kind, pct);
  zelOut("Done. %.2f%% seeds died.\n", pct);
}

// One seed: a vertex anywhere in the grid capacity, u drawn before v.
static void zelDrawSeed(int& u, int& v) {
  u = rnd(&seedTerr, zelGridSide());
  v = rnd(&seedTerr, zelGridSide());
}

bool zelSeedSurvived(int type, int u, int v) {
  if (type < 0 || type >= ZEL_VEG_KINDS) return false;
  float z = terrain[u][v].z;
  return vegetationGrowth[type].loZ <= z && z <= vegetationGrowth[type].hiZ;
}

bool zelSeedUnderWater(int u, int v) { return terrain[u][v].z <= zwater; }

void zelGenPine(int u, int v, float rad, float h) {
  float H = xrndf(&seedTerr, h, (float)(h / 5.0));
  zelv3 p = terrain[u][v];
  zelGfx.pushMatrix();
  zelGfx.translate(p.x, p.y, p.z);
  zelGfx.color3f(0.2f, 0.1f, 0.1f);
  zelGfx.solidSphere(rad, prec, prec);
  float trunk = (float)(0.3 * H);
  zelGfx.cylinder(rad, rad, trunk, prec, 1);
  zelGfx.translate(0, 0, trunk);
  zelFoliage();
  zelGfx.solidCone((float)(3.0 * rad), (float)(0.7 * H), prec, 1);
  zelGfx.popMatrix();
  terrainVeg[u][v] = H;
  zelRecordPlant(ZELLIST_PINES, u, v, p.z, H, (float)(3.0 * rad));
}

// A leaf: a randomly turned, randomly squashed sphere of radius r at p.
static void zelGenLeaf(zelv3 p, float r) {
  zelGfx.lineWidth(1);
  zelGfx.pushMatrix();
  zelFoliage();
  zelGfx.translate(p.x, p.y, p.z);
  float ax = (float)rnd(&seedTerr, 180);
  zelGfx.rotate(ax, 1, 0, 0);
  float ay = (float)rnd(&seedTerr, 180);
  zelGfx.rotate(ay, 0, 1, 0);
  float az = (float)rnd(&seedTerr, 180);
  zelGfx.rotate(az, 0, 0, 1);
  float sz = xrndf(&seedTerr, 0.4f, 0.3f);
  float sy = xrndf(&seedTerr, 0.7f, 0.3f);
  float sx = xrndf(&seedTerr, 0.7f, 0.3f);
  zelGfx.scale(sx, sy, sz);
  zelGfx.solidSphere(r, prec, prec);
  zelGfx.popMatrix();
}

void zelGenStalk(zelv3 p, float h, float r, int reclev) {
  if (reclev <= 0) {
    zelGenLeaf(p, r);
    return;
  }
  float qx = xrndf(&seedTerr, p.x, r);
  float qy = xrndf(&seedTerr, p.y, r);
  zelv3 q = {qx, qy, (float)((double)p.z + h)};
  zelGfx.color3f(0.3f, 0.2f, 0.0f);
  zelGfx.lineWidth((float)reclev);
  zelGfx.line(p, q);
  float childH = (float)(h + 0.1);
  zelGenStalk(q, childH, (float)(r - 0.1), reclev - 1);
  zelGenStalk(q, childH, (float)(r + 0.1), reclev - 2);
}

void zelGenWaterLily(zelv3 p, float h, float r) {
  float top = (float)((double)p.z + h);
  zelGfx.line(p, {p.x, p.y, top});
  zelGfx.pushMatrix();
  zelFoliage();
  zelGfx.translate(p.x, p.y, top);
  zelGfx.scale(0.8f, 0.8f, 0.2f);
  zelGfx.solidSphere(r, prec, prec);
  zelGfx.popMatrix();
}

void zelGenConifer(zelv3 p, float h) {
  zelGfx.pushMatrix();
  zelFoliage();
  zelGfx.translate(p.x, p.y, (float)(p.z + h / 2.0));
  zelGfx.scale(0.3f, 0.3f, 0.8f);
  zelGfx.solidSphere(h, prec, prec);
  zelGfx.popMatrix();
}

void zelGenPines(int IT, float rad, float h) {
  zelOut("Vegetation : Replacing Pines... ");
  zelGfx.beginList(ZELLIST_PINES);
  zelClearPlants(ZELLIST_PINES);
  int died = 0;
  for (int i = 0; i < IT; i++) {
    int u, v;
    zelDrawSeed(u, v);
    // The water test comes first: the band is not tested for a drowned seed.
    if (!zelSeedUnderWater(u, v) && zelSeedSurvived(ZELLIST_PINES, u, v))
      zelGenPine(u, v, rad, h);
    else
      died++;
  }
  zelGfx.endList();
  zelReportDied("Pines", died, vegMaxPines);
}

void zelGenTrees(int IT, float h, float r, int rec) {
  if (rec > ZEL_MAX_TREE_REC) {
    zelError(ZEL_TO_LOG, "Tree recursion level %d is above %d; trees use level %d.\n", rec,
           ZEL_MAX_TREE_REC, ZEL_MAX_TREE_REC);
    rec = ZEL_MAX_TREE_REC;
  }
  zelOut("Vegetation : Replacing Trees (recursive stalk level = %d)... ", rec);
  zelGfx.beginList(ZELLIST_TREES);
  zelClearPlants(ZELLIST_TREES);
  int died = 0;
  for (int i = 0; i < IT; i++) {
    int u, v;
    zelDrawSeed(u, v);
    if (zelSeedSurvived(ZELLIST_TREES, u, v)) {
      zelGenStalk(terrain[u][v], h, r, rec);
      terrainVeg[u][v] = (float)((double)rec * h);
      zelRecordPlant(ZELLIST_TREES, u, v, terrain[u][v].z, terrainVeg[u][v], (float)((double)rec * r));
    } else {
      died++;
    }
  }
  zelGfx.endList();
  zelReportDied("Trees", died, vegMaxTrees);
}

// Lilies grow in the shallows and, independently, float over submerged
// vertices with a stem as long as the water is deep; a vertex exactly at the
// water level gets both.
static bool zelLilySeed(int u, int v, float h, float hvar, float r, float rvar) {
  zelv3 p = terrain[u][v];
  if (zwater <= p.z && p.z <= zshallows) {
    float H = xrndf(&seedTerr, h, hvar);
    float R = xrndf(&seedTerr, r, rvar);
    zelGenWaterLily(p, H, R);
    zelRecordPlant(ZELLIST_WLILIES, u, v, p.z, H, R);
  }
  if (p.z <= zwater) {
    float H = xrndf(&seedTerr, (float)((double)zwater - p.z), hvar);
    float R = xrndf(&seedTerr, r, rvar);
    zelGenWaterLily(p, H, R);
    zelRecordPlant(ZELLIST_WLILIES, u, v, p.z, H, R);
  }
  return p.z <= zshallows;
}

void zelGenWLilies(int IT, float h, float hvar, float r, float rvar) {
  zelOut("Vegetation : Replacing Water-Lilies... ");
  zelGfx.beginList(ZELLIST_WLILIES);
  zelClearPlants(ZELLIST_WLILIES);
  int died = 0;
  for (int i = 0; i < IT; i++) {
    int u, v;
    zelDrawSeed(u, v);
    if (!zelLilySeed(u, v, h, hvar, r, rvar)) died++;
  }
  zelGfx.endList();
  zelReportDied("Water Lilies", died, vegMaxLilies);
}

void zelGenConifers(int IT, float h, float hvar) {
  zelOut("Vegetation : Replacing Conifers... ");
  zelGfx.beginList(ZELLIST_CONIFERS);
  zelClearPlants(ZELLIST_CONIFERS);
  int died = 0;
  for (int i = 0; i < IT; i++) {
    int u, v;
    zelDrawSeed(u, v);
    if (zelSeedSurvived(ZELLIST_CONIFERS, u, v)) {
      float H = xrndf(&seedTerr, h, hvar);
      zelGenConifer(terrain[u][v], H);
      terrainVeg[u][v] = H;
      zelRecordPlant(ZELLIST_CONIFERS, u, v, terrain[u][v].z, H, 0.3f * H);
    } else {
      died++;
    }
  }
  zelGfx.endList();
  zelReportDied("Conifers", died, vegMaxConifers);
}

void zelGrowShownVegetation() {
  zelInitTerrainVeg();
  if (vegeLayers[ZELLIST_PINES]) zelGenPines(vegMaxPines, vegPineR, vegPineH);
  if (vegeLayers[ZELLIST_TREES]) zelGenTrees(vegMaxTrees, vegTreeH, vegTreeR, vegTreeRec);
  if (vegeLayers[ZELLIST_WLILIES]) zelGenWLilies(vegMaxLilies, vegLilyH, vegLilyH / 5, vegLilyR, vegLilyR / 2);
  if (vegeLayers[ZELLIST_CONIFERS]) zelGenConifers(vegMaxConifers, vegConifH, vegConifHvar);
  zelOut("Vegetation : Rebuilt all visible.\n");
}

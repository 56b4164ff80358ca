// zeldef: definitions of the grid layers and of every default (see zeldef.h).
#include "terrain/zeldef.h"

#include "core/zellog.h"  // zelError

// Defines the grid layers and settings and handles both through the header's lists. One walk over
// the layers serves sizing, measuring and clearing; the settings list is expanded once to define
// the globals and again to reset them. A new setting needs only its list entry, a new layer also
// its definition here.
int zelSide = 0;
static int zelOwnGridSide = ZEL_SIDE_ZELMORA;

int zelOwnSide() { return zelOwnGridSide; }
void zelSetOwnSide(int side) { zelOwnGridSide = side; }

zelLayer<zelv3> terrain;
zelLayer<zelv3> terrainUndo;
zelLayer<zelv3> terrainNorm;
zelLayer<grgba> terrainCol;
zelLayer<float> terrainShdw;
zelLayer<float> terrainVeg;
zelLayer<bool> terrainAdapt;
zelLayer<zelTX> terrainTexCoord;
zelLayer<uint8_t> terrainWeight;
zelLayer<float> terrainFlow;
zelLayer<float> terrainSediment;
zelLayer<float> terrainDrainage;
zelLayer<float> terrainLakeDepth;
zelLayer<float> terrainScratch;
zelLayer<float> terrainScratch2;

// Applies f to every grid layer, in declaration order.
template <class F>
static bool zelEachLayer(F f) {
// The && chain stops at the first false, so callbacks that must reach every layer return true.
#define ZEL_EACH(layer) f(layer) &&
  return ZEL_LAND_LAYERS(ZEL_EACH) f(terrainScratch) && f(terrainScratch2);
#undef ZEL_EACH
}

bool zelSetGridSide(int n) {
  if (n < ZEL_MIN_SIDE || n > ZEL_MAX_SIDE) {
    zelError(ZEL_TO_BOTH, "Grid side %d outside %d..%d.\n", n, ZEL_MIN_SIDE, ZEL_MAX_SIDE);
    return false;
  }
  // Release first, so a change of side never holds two grids at once.
  zelEachLayer([](auto& l) { return l.allocate(ZEL_MIN_SIDE); });
  if (!zelEachLayer([n](auto& l) { return l.allocate(n); })) {
    zelError(ZEL_TO_BOTH, "No memory for a grid of %d x %d vertices.\n", n, n);
    // zelSide still holds the previous side, being assigned only after every allocation succeeded.
    zelEachLayer([](auto& l) { return l.allocate(zelSide); });
    return false;
  }
  zelSide = n;
  return true;
}

size_t zelLayerBytesPerVertex() {
  size_t bytes = 0;
  zelEachLayer([&bytes](auto& l) { return (bytes += sizeof l[0][0]), true; });
  return bytes;
}

// The preprocessor splits {0.3f, 0.6f, 0.0f, 1.0f} at its commas; __VA_ARGS__ joins the pieces
// again.
#define ZEL_DEFINE(type, name, ...) type name = type __VA_ARGS__;
ZEL_STATE(ZEL_DEFINE)
#undef ZEL_DEFINE

void zelResetState() {
#define ZEL_RESET(type, name, ...) name = type __VA_ARGS__;
  ZEL_STATE(ZEL_RESET)
#undef ZEL_RESET
}

void zelResetStrata() {
#define ZEL_RESET(type, name, ...) name = type __VA_ARGS__;
  // ZEL_STATE contains this list, so zelResetState restores these too.
  ZEL_STRATA_STATE(ZEL_RESET)
#undef ZEL_RESET
}

void zelClearLayers() {
  zelEachLayer([](auto& l) { return l.clear(), true; });
}

// zeldef: definitions of the grid layers and of every default (see zeldef.h).
#include "terrain/zeldef.h"

#include <cstring>  // memset

zelv3 terrain[MAXTERR][MAXTERR];
zelv3 terrainUndo[MAXTERR][MAXTERR];
zelv3 terrainNorm[MAXTERR][MAXTERR];
grgba terrainCol[MAXTERR][MAXTERR];
float terrainShdw[MAXTERR][MAXTERR];
float terrainVeg[MAXTERR][MAXTERR];
bool terrainAdapt[MAXTERR][MAXTERR];
zelTX terrainTexCoord[MAXTERR][MAXTERR];
uint8_t terrainWeight[MAXTERR][MAXTERR];
float terrainFlow[MAXTERR][MAXTERR];
float terrainSediment[MAXTERR][MAXTERR];

#define ZEL_DEFINE(type, name, ...) type name = type __VA_ARGS__;
ZEL_STATE(ZEL_DEFINE)
#undef ZEL_DEFINE

void zelResetState() {
#define ZEL_RESET(type, name, ...) name = type __VA_ARGS__;
  ZEL_STATE(ZEL_RESET)
#undef ZEL_RESET
}

void zelClearLayers() {
  std::memset(terrain, 0, sizeof terrain);
  std::memset(terrainUndo, 0, sizeof terrainUndo);
  std::memset(terrainNorm, 0, sizeof terrainNorm);
  std::memset(terrainCol, 0, sizeof terrainCol);
  std::memset(terrainShdw, 0, sizeof terrainShdw);
  std::memset(terrainVeg, 0, sizeof terrainVeg);
  std::memset(terrainAdapt, 0, sizeof terrainAdapt);
  std::memset(terrainTexCoord, 0, sizeof terrainTexCoord);
  std::memset(terrainWeight, 0, sizeof terrainWeight);
  std::memset(terrainFlow, 0, sizeof terrainFlow);
  std::memset(terrainSediment, 0, sizeof terrainSediment);
}

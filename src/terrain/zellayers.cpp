// zellayers: the pass operations of the incremental layers (see zellayers.h).
// Sits above zeldistrib, which calls the passes without depending on their modules.
#include "terrain/zellayers.h"

#include "terrain/zelcolor.h"
#include "terrain/zeldistrib.h"
#include "terrain/zelshadw.h"

void zelRegisterTerrainLayers() {
  zelRegisterLayer(L_COLOR, zelTerrainUpdateCol);
  zelRegisterLayer(L_SHADOW, zelTerrainUpdShadows);
}

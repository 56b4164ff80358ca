// zellayers: binds the incremental layers of the terrain to their pass
// operations in zeldistrib: the colour pass (zelcolor) and the shadow pass
// (zelshadw). The program calls it once at start-up, before the first layer
// request; tests, benchmarks and fuzz targets call it in their set-up.
#pragma once

void zelRegisterTerrainLayers();

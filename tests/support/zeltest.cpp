// Shared unit-test fixture (see zeltest.h).
#include "support/zeltest.h"

#include "core/zelgfx.h"
#include "core/zellog.h"
#include "core/zelpool.h"
#include "render/zeltga.h"
#include "script/zelin.h"
#include "terrain/zeldef.h"
#include "terrain/zeldistrib.h"
#include "terrain/zellayers.h"

void ZelTest::SetUp() {
  zelResetState();
  zelSetOwnSide(MAXTERR);
  if (zelGridSide() != MAXTERR) zelSetGridSide(MAXTERR);  // a test may have chosen another side
  zelClearLayers();
  zelGfxReset();
  zelResetScriptState();
  zelLoadTexture = loadTGA;
  zelRegisterTerrainLayers();
  zelPoolSetThreads(0);
  for (auto& c : DL_control) c = {0, 0, true};
  // The log keeps pointers to this fixture's own strings, so TearDown must detach them before the
  // fixture is destroyed.
  zelLogCapture(&logText, &outText);
  // Comes last, so that errors logged by the resets above do not count against the test.
  zelLogResetErrors();
}

void ZelTest::TearDown() {
  zelLogCapture(nullptr, nullptr);
  zelGfxReset();
}

void zelTestFlatGrid() {
  const int n = zelGridSide();
  for (int u = 0; u < n; u++)
    for (int v = 0; v < n; v++) {
      // Integer halving puts vertex n / 2 at the origin: side 513 spans -256 to 256, an even side
      // of 512 spans -256 to 255.
      terrain[u][v] = {(float)(u - n / 2), (float)(v - n / 2), 0.0f};
      terrainNorm[u][v] = {0, 0, 1};
      terrainCol[u][v] = {0, 0, 0, 1};
    }
}

// Shared set-up of the fuzz targets (see fuzz_support.h).
#include "fuzz/fuzz_support.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "core/zelgfx.h"
#include "core/zellog.h"
#include "script/zelin.h"
#include "script/zellimits.h"
#include "terrain/zeldef.h"
#include "terrain/zeldistrib.h"
#include "terrain/zellayers.h"
#if __has_include("export/zelexports.h")
#include "export/zelexports.h"  // script exports: a fuzzed script must not write files
#define ZEL_FUZZ_NO_EXPORTS 1
#endif

static std::string logText, outText;

// The work of one input is bounded, so that thousands of inputs run in a
// minute: a grid of 33 x 33 vertices (every whole-grid step still runs, on a
// ninth of the 100 grid) and commands limited to milliseconds each. A command
// past its limit takes its usual cut path, so no code goes unreached.
constexpr int ZEL_FUZZ_SIDE = 33;
constexpr zelCommandLimits ZEL_FUZZ_LIMITS = {
    2e7,  // droplet work: the shipped scripts' rains fit, the largest counts are cut
    20,   // scree iterations
    8 * 33 * 33,  // stream-power work: 8 steps of the 33 grid
    0,    // no droplet work per vertex beyond the fixed amount
};

static bool zelFuzzSetUp() {
  zelLimits = ZEL_FUZZ_LIMITS;
  return zelSetGridSide(ZEL_FUZZ_SIDE);
}

void zelFuzzBegin() {
  static const bool ready = zelFuzzSetUp();  // once, so no input sees the grid allocated
  if (!ready) std::abort();
  zelResetState();
  zelClearLayers();
  zelGfxReset();
  zelResetScriptState();
  logText.clear();
  outText.clear();
  zelLogCapture(&logText, &outText);
  zelRegisterTerrainLayers();
  zelInitDistribModule();
#ifdef ZEL_FUZZ_NO_EXPORTS
  zelExports.enabled = false;
#endif
}

void zelFuzzEnd() {
  static const bool show = std::getenv("ZEL_FUZZ_LOG") != nullptr;
  if (show) std::fprintf(stderr, "---- log\n%s---- output\n%s----\n", logText.c_str(), outText.c_str());
}

// This process's scratch file, in TMPDIR (or /tmp).
static const std::string& zelFuzzPath() {
  static std::string path;
  if (path.empty()) {
    const char* dir = std::getenv("TMPDIR");
    path = std::string(dir && *dir ? dir : "/tmp") + "/zelfuzz-" + std::to_string(getpid()) + ".in";
  }
  return path;
}

static void zelFuzzWriteFile(const std::string& path, const uint8_t* data, size_t size) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) std::abort();  // the scratch folder must be writable
  if (size) std::fwrite(data, 1, size, f);
  std::fclose(f);
}

const char* zelFuzzWrite(const uint8_t* data, size_t size) {
  zelFuzzWriteFile(zelFuzzPath(), data, size);
  return zelFuzzPath().c_str();
}

void zelFuzzWriteBeside(const char* suffix, const uint8_t* data, size_t size) {
  const std::string path = zelFuzzPath() + suffix;
  if (data)
    zelFuzzWriteFile(path, data, size);
  else
    std::remove(path.c_str());
}

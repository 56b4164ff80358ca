// Shared set-up of the fuzz targets (see fuzz_support.h).
#include "fuzz/fuzz_support.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "core/zelgfx.h"
#include "core/zellog.h"
#include "script/zelin.h"
#include "terrain/zeldef.h"
#include "terrain/zeldistrib.h"
#include "terrain/zellayers.h"
#if __has_include("export/zelexports.h")
#include "export/zelexports.h"  // script exports: a fuzzed script must not write files
#define ZEL_FUZZ_NO_EXPORTS 1
#endif

static std::string logText, outText;

void zelFuzzBegin() {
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

const char* zelFuzzWrite(const uint8_t* data, size_t size) {
  static std::string path;
  if (path.empty()) {
    const char* dir = std::getenv("TMPDIR");
    path = std::string(dir && *dir ? dir : "/tmp") + "/zelfuzz-" + std::to_string(getpid()) + ".in";
  }
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) std::abort();  // the scratch folder must be writable
  if (size) std::fwrite(data, 1, size, f);
  std::fclose(f);
  return path.c_str();
}

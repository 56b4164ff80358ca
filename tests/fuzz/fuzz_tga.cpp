// Fuzz target of the TGA decoder: the input is a texture file.
#include "fuzz/fuzz_support.h"
#include "render/zeltga.h"
#include "terrain/zeldef.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  zelFuzzBegin();
  loadTGA(zelFuzzWrite(data, size), TX_TERRAIN);
  return 0;
}

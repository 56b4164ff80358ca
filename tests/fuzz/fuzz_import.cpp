// Fuzz target of the import-menu reader: the input is an "importree.txt".
#include "fuzz/fuzz_support.h"
#include "ui/zelimport.h"
#include "ui/zelmenuapi.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  zelFuzzBegin();
  zelMenuApiReset();
  zelInitImportMenu();
  zelScanImportMenu(zelFuzzWrite(data, size));
  return 0;
}

// Fuzz target of the master parser and every section reader. The input is a
// script file; its first token names the script to run, so a seed is a
// shipped file from the line that names one of its scripts.
#include <cstring>

#include "fuzz/fuzz_support.h"
#include "script/zelin.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  char name[ZEL_TOKEN_LEN] = "INIT";
  size_t n = 0;
  while (n < size && n < ZEL_TOKEN_LEN - 1 && data[n] > ' ') n++;
  if (n > 0) {
    std::memcpy(name, data, n);
    name[n] = '\0';
  }
  zelFuzzBegin();
  zelReadInFile(zelFuzzWrite(data, size), name);
  zelFuzzEnd();
  return 0;
}

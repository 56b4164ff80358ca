// Shared set-up of the fuzz targets: every input starts from the built-in
// defaults with no-op graphics hooks and captured log output, and reaches the
// readers as a regular file (they open files by name).
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// Resets the program state and the log capture before one input.
void zelFuzzBegin();
// After one input: with ZEL_FUZZ_LOG set, prints what the input wrote to the
// log and to standard output (for a look at a crash or a slow input).
void zelFuzzEnd();
// Writes the input to this process's scratch file and returns its path.
const char* zelFuzzWrite(const uint8_t* data, size_t size);
// Writes the input to the scratch file path + suffix (suffix ".json": the
// side file of the scratch file); a null `data` removes that file instead.
void zelFuzzWriteBeside(const char* suffix, const uint8_t* data, size_t size);

// Fuzz target of the script checker (`zelmora --check FILE [SCRIPT]`): the
// input is a script file; when its first line is "@NAME", only the script
// NAME of the rest is checked, else the whole text.
#include <string>

#include "fuzz/fuzz_support.h"
#include "script/zelcheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text((const char*)data, size), script;
  if (text.rfind("@", 0) == 0) {
    const size_t nl = text.find('\n');
    script = text.substr(1, nl == std::string::npos ? std::string::npos : nl - 1);
    text.erase(0, nl == std::string::npos ? text.size() : nl + 1);
  }
  zelFuzzBegin();
  zelCheckScriptText(text, script);
  zelFuzzEnd();
  return 0;
}

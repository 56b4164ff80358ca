// The fixtures' scratch folders and the export shortcut of the export tests.
#include "support/zelscratch.h"

#include <unistd.h>

#include <iterator>

#include "export/zelexports.h"

namespace fs = std::filesystem;

ZelScratchDir::ZelScratchDir(const std::string& tag)
    : dir(fs::temp_directory_path() / (tag + "-" + std::to_string(getpid()))) {
  emptyDir();
}

ZelScratchDir::~ZelScratchDir() {
  // The error_code overload reports a failed removal instead of throwing, since an exception
  // leaving a destructor would end the test process.
  std::error_code ignored;
  fs::remove_all(dir, ignored);
}

// Counts direct entries only: a subfolder counts as one, whatever it holds.
int ZelScratchDir::files() const { return (int)std::distance(fs::directory_iterator(dir), fs::directory_iterator()); }

void ZelScratchDir::emptyDir() {
  // remove_all accepts a folder that does not exist yet, so the constructor can use this too.
  fs::remove_all(dir);
  fs::create_directories(dir);
}

bool zelTestExportAs(const char* format, const std::string& file) {
  return zelExportTerrain(*zelFindExportFormat(format), file.c_str());
}

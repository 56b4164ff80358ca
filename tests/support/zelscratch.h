// A fixture's own folder for the files a case writes: made empty when the
// fixture is built, removed with it. Named after a tag and the process, so the
// three unit programs never share one, even when run by hand in one /tmp.
#pragma once
#include <filesystem>
#include <string>

class ZelScratchDir {
 protected:
  explicit ZelScratchDir(const std::string& tag);
  ~ZelScratchDir();
  std::string path(const std::string& name) const { return (dir / name).string(); }
  int files() const;  // entries in the folder
  void emptyDir();    // removes everything in it, for cases that write in rounds
  std::filesystem::path dir;
};

// Writes FILE in the export table's FORMAT; false when the export failed.
bool zelTestExportAs(const char* format, const std::string& file);

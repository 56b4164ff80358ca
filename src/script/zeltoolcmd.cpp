// zeltoolcmd: SCREENSHOT and CREATE_FOLDER (see zeltoolcmd.h).
#include "script/zeltoolcmd.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "core/zellog.h"
#include "export/zelexports.h"  // zelExports.enabled
#include "export/zelshot.h"
#include "script/zelexpcmd.h"  // zelScanFileName
#include "script/zelin.h"

// A relative path of plain parts: not absolute, no "." or ".." part.
static bool zelPlainRelativePath(const std::string& path) {
  if (path.empty() || path[0] == '/') return false;
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    const std::string part = path.substr(start, end - start);
    if (part == "." || part == "..") return false;
    start = end + 1;
  }
  return true;
}

// Makes every folder of the path that is missing, from the top down.
static void zelCreateFolder(const char* path) {
  const std::string p = path;
  if (!zelExports.enabled) {  // a harness running arbitrary scripts: nothing named by them is made
    zelError(ZEL_TO_LOG, "CREATE_FOLDER '%s': writing files is switched off in this run.\n", path);
    return;
  }
  if (!zelPlainRelativePath(p)) {
    zelError(ZEL_TO_LOG, "CREATE_FOLDER '%s': only a path below the working folder, without '..', is made.\n", path);
    return;
  }
  for (size_t end = 0; end != std::string::npos;) {
    end = p.find('/', end + 1);
    const std::string part = p.substr(0, end);
    if (part.empty() || part.back() == '/') continue;
    if (mkdir(part.c_str(), 0777) != 0 && errno != EEXIST) {
      zelError(ZEL_TO_LOG, "CREATE_FOLDER '%s': cannot make '%s': %s.\n", path, part.c_str(), std::strerror(errno));
      return;
    }
    struct stat st;
    if (stat(part.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
      zelError(ZEL_TO_LOG, "CREATE_FOLDER '%s': '%s' is not a folder.\n", path, part.c_str());
      return;
    }
  }
  zelLog("Folder '%s' ready.\n", path);
}

bool zelGenToolCommand(FILE* fp, const char* cmd) {
  char name[ZEL_TOKEN_LEN];
  if (std::strcmp(cmd, "SCREENSHOT") == 0) {
    if (zelScanFileName(fp, cmd, name)) zelShotRequest(name);
  } else if (std::strcmp(cmd, "CREATE_FOLDER") == 0) {
    if (zelScanFileName(fp, cmd, name)) zelCreateFolder(name);
  } else {
    return false;
  }
  return true;
}

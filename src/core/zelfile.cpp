// zelfile: regular-file reading and write-then-rename writing (see zelfile.h).
#include "core/zelfile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>     // open flags
#include <sys/stat.h>  // fstat, fchmod, umask
#include <unistd.h>    // close, unlink

static std::string lastError;
static std::string dataDir;  // fallback folder of relative read paths; "" for none

static void zelFileFail(const char* reason) { lastError = reason; }

const char* zelFileError() { return lastError.c_str(); }

void zelSetDataDir(const char* dir) { dataDir = dir; }

// O_NONBLOCK: opening a FIFO with no writer would otherwise wait for one.
static int zelOpenNonBlocking(const char* path) {
  int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd >= 0 || errno != ENOENT || dataDir.empty() || path[0] == '/' || path[0] == '\0') return fd;
  return open((dataDir + "/" + path).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
}

FILE* zelOpenRead(const char* path, const char* mode) {
  int fd = zelOpenNonBlocking(path);
  if (fd < 0) {
    zelFileFail(std::strerror(errno));
    return nullptr;
  }
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    zelFileFail("not a regular file");
    close(fd);
    return nullptr;
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  FILE* fp = fdopen(fd, mode);
  if (!fp) {
    zelFileFail(std::strerror(errno));
    close(fd);
  }
  return fp;
}

// The permissions a new file gets from fopen: 0666 less the process umask.
static mode_t zelNewFileMode() {
  mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

bool zelSafeBegin(zelSafeFile* sf, const char* path) {
  sf->fp = nullptr;
  sf->path = path;
  sf->tmpPath.clear();
  struct stat st;
  if (path[0] == '\0') {
    zelFileFail("empty file name");
    return false;
  }
  if (stat(path, &st) == 0 && !S_ISREG(st.st_mode)) {
    zelFileFail("not a regular file");
    return false;
  }
  std::string tmpl = sf->path + ".tmp-XXXXXX";
  int fd = mkstemp(tmpl.data());
  if (fd < 0) {
    zelFileFail(std::strerror(errno));
    return false;
  }
  fchmod(fd, zelNewFileMode());
  sf->tmpPath = tmpl;
  sf->fp = fdopen(fd, "wb");
  if (!sf->fp) {
    zelFileFail(std::strerror(errno));
    close(fd);
    unlink(sf->tmpPath.c_str());
    sf->tmpPath.clear();
    return false;
  }
  return true;
}

bool zelSafeCommit(zelSafeFile* sf) {
  if (sf->tmpPath.empty()) {
    zelFileFail("no file being written");
    return false;
  }
  bool ok = true;
  if (sf->fp) {
    errno = 0;
    ok = std::fflush(sf->fp) == 0 && !std::ferror(sf->fp) && fsync(fileno(sf->fp)) == 0;
    if (!ok) zelFileFail(errno ? std::strerror(errno) : "write error");
    if (std::fclose(sf->fp) != 0 && ok) {
      zelFileFail(std::strerror(errno));
      ok = false;
    }
    sf->fp = nullptr;
  }
  if (ok && std::rename(sf->tmpPath.c_str(), sf->path.c_str()) != 0) {
    zelFileFail(std::strerror(errno));
    ok = false;
  }
  if (!ok) unlink(sf->tmpPath.c_str());
  sf->tmpPath.clear();
  return ok;
}

void zelSafeAbort(zelSafeFile* sf) {
  if (sf->fp) std::fclose(sf->fp);
  sf->fp = nullptr;
  if (!sf->tmpPath.empty()) unlink(sf->tmpPath.c_str());
  sf->tmpPath.clear();
}

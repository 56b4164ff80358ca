// zelfile: regular-file reading and write-then-rename writing (see zelfile.h).
#include "core/zelfile.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>     // open flags
#include <sys/file.h>  // flock: the folder lock of a set of files
#include <sys/stat.h>  // fstat, fchmod, umask
#include <unistd.h>    // close, unlink

// The module's state: the data folder, set at start-up (--data), and the
// reason of the last failure, written by every reader and writer here.
struct zelFileModule {
  std::string dataDir;  // fallback folder of relative read paths; "" for none
  std::string lastError;
};
static zelFileModule zelFiles;

static void zelFileFail(const char* reason) { zelFiles.lastError = reason; }

const char* zelFileError() { return zelFiles.lastError.c_str(); }

void zelSetDataDir(const char* dir) { zelFiles.dataDir = dir; }

// Whether a path that failed with this errno is looked for in the data directory.
static bool zelFallsBackToData(const char* path, int err) {
  return err == ENOENT && !zelFiles.dataDir.empty() && path[0] != '/' && path[0] != '\0';
}

// O_NONBLOCK: opening a FIFO with no writer would otherwise wait for one.
static int zelOpenNonBlocking(const char* path) {
  int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd >= 0 || !zelFallsBackToData(path, errno)) return fd;
  return open((zelFiles.dataDir + "/" + path).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
}

std::string zelReadPath(const char* path) {
  struct stat st;
  if (stat(path, &st) == 0 || !zelFallsBackToData(path, errno)) return path;
  return zelFiles.dataDir + "/" + path;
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

// ---- temporary files removed on a stopping signal ----

// At most a set of files is being written at once (a map and its side file):
// a few slots are plenty. A temporary file past them is only not cleaned up.
constexpr int ZEL_TEMP_SLOTS = 8;
constexpr size_t ZEL_TEMP_PATH_MAX = 4096;
// Filled by zelSafeBegin, emptied by the commit or the abort, read by the
// handler of the stop signals.
struct zelTempTable {
  char path[ZEL_TEMP_SLOTS][ZEL_TEMP_PATH_MAX];
  volatile sig_atomic_t used[ZEL_TEMP_SLOTS];  // set once the slot's path is complete
};
static zelTempTable zelTemps;

static void zelTrackTemp(const std::string& tmp) {
  if (tmp.size() >= ZEL_TEMP_PATH_MAX) return;
  for (int i = 0; i < ZEL_TEMP_SLOTS; i++)
    if (!zelTemps.used[i]) {
      std::memcpy(zelTemps.path[i], tmp.c_str(), tmp.size() + 1);
      zelTemps.used[i] = 1;  // set last: the handler sees the slot only once it is complete
      return;
    }
}

static void zelUntrackTemp(const std::string& tmp) {
  for (int i = 0; i < ZEL_TEMP_SLOTS; i++)
    if (zelTemps.used[i] && tmp == zelTemps.path[i]) {
      zelTemps.used[i] = 0;
      return;
    }
}

// Async-signal-safe: unlink, signal and raise only.
static void zelRemoveTempsAndDie(int sig) {
  for (int i = 0; i < ZEL_TEMP_SLOTS; i++)
    if (zelTemps.used[i]) unlink(zelTemps.path[i]);
  signal(sig, SIG_DFL);
  raise(sig);
}

void zelFileInstallSignals() {
  signal(SIGXFSZ, SIG_IGN);
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
    struct sigaction sa;
    std::memset(&sa, 0, sizeof sa);
    sa.sa_handler = zelRemoveTempsAndDie;
    sigemptyset(&sa.sa_mask);
    sigaction(sig, &sa, nullptr);
  }
}

// ---- write, then rename ----

constexpr size_t ZEL_NAME_MAX = 255;  // longest name in a folder (Linux file systems)

static size_t zelLastNameLength(const std::string& path) {
  const size_t slash = path.rfind('/');
  return path.size() - (slash == std::string::npos ? 0 : slash + 1);
}

// "PATH.tmp-XXXXXX", with the last name of PATH cut so that the temporary
// name still fits in one file name.
static std::string zelTempTemplate(const std::string& path) {
  const std::string suffix = ".tmp-XXXXXX";
  std::string t = path;
  const size_t name = zelLastNameLength(path);
  if (name + suffix.size() > ZEL_NAME_MAX) t.resize(path.size() - name + ZEL_NAME_MAX - suffix.size());
  return t + suffix;
}

static void zelDropTemp(zelSafeFile* sf) {
  if (sf->tmpPath.empty()) return;
  unlink(sf->tmpPath.c_str());
  zelUntrackTemp(sf->tmpPath);
  sf->tmpPath.clear();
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
  // Refused now rather than by the rename, after the other files of a set were renamed.
  if (zelLastNameLength(sf->path) > ZEL_NAME_MAX) {
    zelFileFail(std::strerror(ENAMETOOLONG));
    return false;
  }
  std::string tmpl = zelTempTemplate(sf->path);
  int fd = mkstemp(tmpl.data());
  if (fd < 0) {
    zelFileFail(std::strerror(errno));
    return false;
  }
  sf->tmpPath = tmpl;
  zelTrackTemp(sf->tmpPath);
  fchmod(fd, zelNewFileMode());
  sf->fp = fdopen(fd, "wb");
  if (!sf->fp) {
    zelFileFail(std::strerror(errno));
    close(fd);
    zelDropTemp(sf);
    return false;
  }
  return true;
}

bool zelSafeFinish(zelSafeFile* sf) {
  if (sf->tmpPath.empty()) {
    zelFileFail("no file being written");
    return false;
  }
  if (!sf->fp) return true;
  errno = 0;
  bool ok = std::fflush(sf->fp) == 0 && !std::ferror(sf->fp) && fsync(fileno(sf->fp)) == 0;
  if (!ok) zelFileFail(errno ? std::strerror(errno) : "write error");
  if (std::fclose(sf->fp) != 0 && ok) {
    zelFileFail(std::strerror(errno));
    ok = false;
  }
  sf->fp = nullptr;
  if (!ok) zelDropTemp(sf);
  return ok;
}

bool zelSafeCommit(zelSafeFile* sf) {
  if (!zelSafeFinish(sf)) return false;
  if (std::rename(sf->tmpPath.c_str(), sf->path.c_str()) != 0) {
    zelFileFail(std::strerror(errno));
    zelDropTemp(sf);
    return false;
  }
  zelUntrackTemp(sf->tmpPath);
  sf->tmpPath.clear();
  return true;
}

void zelSafeAbort(zelSafeFile* sf) {
  if (sf->fp) std::fclose(sf->fp);
  sf->fp = nullptr;
  zelDropTemp(sf);
}

static void zelAbortAll(std::vector<zelSafeFile>* files) {
  for (zelSafeFile& f : *files) zelSafeAbort(&f);
}

static bool zelJobFailed(const zelFileJob& job, const std::string& reason, std::string* why) {
  *why = job.label.empty() ? reason : job.label + ": " + reason;
  return false;
}

zelFolderLock::zelFolderLock(const std::string& path, bool exclusive) {
  const size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  fd_ = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd_ >= 0 && flock(fd_, exclusive ? LOCK_EX : LOCK_SH) != 0) {
    close(fd_);
    fd_ = -1;
  }
}

zelFolderLock::~zelFolderLock() {
  if (fd_ >= 0) close(fd_);  // closing releases the lock
}

bool zelWriteFilesTogether(const std::vector<zelFileJob>& jobs, std::string* why) {
  std::vector<zelSafeFile> files(jobs.size());
  for (size_t i = 0; i < jobs.size(); i++) {
    if (!zelSafeBegin(&files[i], jobs[i].path.c_str())) {
      zelAbortAll(&files);
      return zelJobFailed(jobs[i], zelFileError(), why);
    }
    std::string reason;
    errno = 0;
    if (!jobs[i].write(files[i].fp, &reason)) {
      if (reason.empty()) reason = errno ? std::strerror(errno) : "write error";
      zelAbortAll(&files);
      return zelJobFailed(jobs[i], reason, why);
    }
    if (!zelSafeFinish(&files[i])) {
      zelAbortAll(&files);
      return zelJobFailed(jobs[i], zelFileError(), why);
    }
  }
  // The renames of the set, one writer at a time in its folder.
  const zelFolderLock lock(jobs.empty() ? "" : jobs[0].path, true);
  for (size_t i = 0; i < jobs.size(); i++)
    if (!zelSafeCommit(&files[i])) {
      zelAbortAll(&files);
      return zelJobFailed(jobs[i], zelFileError(), why);
    }
  return true;
}

bool zelWriteFileSafely(const char* path, const std::function<bool(FILE*, std::string*)>& write,
                        std::string* why) {
  return zelWriteFilesTogether({{path, write, ""}}, why);
}

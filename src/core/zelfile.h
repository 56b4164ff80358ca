// zelfile: safe file access for every reader and writer of the program.
// Readers open only regular files, so a FIFO, a device or a directory named as
// a script or texture fails at once instead of blocking or reading garbage.
// Writers go to a temporary file beside the target and rename it into place
// only when everything was written: a failed write never touches the file (or
// whatever else) that stood at the target path. Temporary files still open
// when the program is stopped by SIGTERM, SIGINT or SIGHUP are removed.
#pragma once
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

// Opens a regular file for reading (fopen mode "r" or "rb"); nullptr when the
// path is missing, unreadable or not a regular file. Never blocks on a FIFO.
// A relative path missing from the working directory is looked for in the
// data directory, when one is set.
FILE* zelOpenRead(const char* path, const char* mode);

// The folder of the shipped scripts and textures (--data); "" for none.
void zelSetDataDir(const char* dir);
// The path zelOpenRead opens for this name: the name itself, or its file in
// the data directory when the name is relative and missing here.
std::string zelReadPath(const char* path);

// A file being written: the temporary file and the path it will replace.
struct zelSafeFile {
  FILE* fp = nullptr;   // open on the temporary file until finish, commit or abort
  std::string tmpPath;  // the temporary file, in the target's folder
  std::string path;     // the target
};

// Creates the temporary file beside path and opens it for binary writing.
// Its name is the target's with ".tmp-XXXXXX" added, the target's name cut
// where the whole would not fit in one file name. False when it cannot be
// created, or when path exists and is not a regular file; the reason is then
// in zelFileError().
bool zelSafeBegin(zelSafeFile* sf, const char* path);
// Flushes, syncs and closes the temporary file, which stays in place for a
// later commit; on failure it is removed (false, the reason in zelFileError()).
bool zelSafeFinish(zelSafeFile* sf);
// Finishes the temporary file (unless done) and renames it onto the target. A
// writer that writes by name may close fp itself (set it to nullptr) and write
// to tmpPath instead. On any failure the temporary file is removed, the target
// is left as it was, and false is returned.
bool zelSafeCommit(zelSafeFile* sf);
// Removes the temporary file; the target is left as it was.
void zelSafeAbort(zelSafeFile* sf);

// One file of a set written together: its path, the writer of its content
// (false on failure, a reason in *why or errno set) and how a failure names it
// ("" for the first file of a set, whose path the caller's message holds).
struct zelFileJob {
  std::string path;
  std::function<bool(FILE*, std::string*)> write;
  std::string label;
};
// Writes every job to its temporary file, then renames them all: a failure
// before the renames leaves every target as it was. False with the reason in
// *why, prefixed by the failing job's label when it has one.
bool zelWriteFilesTogether(const std::vector<zelFileJob>& jobs, std::string* why);
// The same for one file.
bool zelWriteFileSafely(const char* path, const std::function<bool(FILE*, std::string*)>& write,
                        std::string* why);

// A lock on the folder of a path, held while the object lives (flock on the
// folder itself, so no lock file is left behind). Writers of a set of files
// rename them under the exclusive lock; a reader of a map and its side file
// opens both under the shared one, so it never pairs the files of two
// writers. A folder that cannot be opened is simply not locked.
class zelFolderLock {
 public:
  zelFolderLock(const std::string& path, bool exclusive);
  ~zelFolderLock();
  zelFolderLock(const zelFolderLock&) = delete;
  zelFolderLock& operator=(const zelFolderLock&) = delete;

 private:
  int fd_ = -1;
};

// Ignores SIGXFSZ, so a write past the file-size limit fails like any other
// (EFBIG) instead of killing the program, and removes open temporary files on
// SIGTERM, SIGINT and SIGHUP before the signal ends the program as usual.
void zelFileInstallSignals();

// The reason for the last failure of this module, e.g. "No space left on device".
const char* zelFileError();

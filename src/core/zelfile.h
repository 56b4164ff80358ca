// zelfile: safe file access for every reader and writer of the program.
// Readers open only regular files, so a FIFO, a device or a directory named as
// a script or texture fails at once instead of blocking or reading garbage.
// Writers go to a temporary file beside the target and rename it into place
// only when everything was written: a failed write never touches the file (or
// whatever else) that stood at the target path.
#pragma once
#include <cstdio>
#include <string>

// Opens a regular file for reading (fopen mode "r" or "rb"); nullptr when the
// path is missing, unreadable or not a regular file. Never blocks on a FIFO.
// A relative path missing from the working directory is looked for in the
// data directory, when one is set.
FILE* zelOpenRead(const char* path, const char* mode);

// The folder of the shipped scripts and textures (--data); "" for none.
void zelSetDataDir(const char* dir);

// A file being written: the temporary file and the path it will replace.
struct zelSafeFile {
  FILE* fp = nullptr;   // open on the temporary file until commit or abort
  std::string tmpPath;  // the temporary file, in the target's folder
  std::string path;     // the target
};

// Creates the temporary file beside path and opens it for binary writing.
// False when it cannot be created, or when path exists and is not a regular
// file; the reason is then in zelFileError().
bool zelSafeBegin(zelSafeFile* sf, const char* path);
// Flushes, closes and renames the temporary file onto the target. A writer
// that writes by name may close fp itself (set it to nullptr) and write to
// tmpPath instead. On any failure the temporary file is removed, the target
// is left as it was, and false is returned.
bool zelSafeCommit(zelSafeFile* sf);
// Removes the temporary file; the target is left as it was.
void zelSafeAbort(zelSafeFile* sf);

// The reason for the last failure of this module, e.g. "No space left on device".
const char* zelFileError();

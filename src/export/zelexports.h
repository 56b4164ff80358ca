// zelexports: the one entry to every terrain export, shared by the script
// commands, the command-line options of the viewer and the batch mode.
// Each format has a command-line name ("heightmap") and a script command
// ("EXPORT_HEIGHTMAP"). An export first completes every pending incremental
// layer, so the file shows the terrain as it looks once the colours and
// shadows are done, wherever and whenever the export is asked for. An export
// of layers holding a non-finite value is refused.
#pragma once
#include <string>

struct zelExportFormat {
  const char* name;     // command-line name
  const char* command;  // script command
  const char* what;     // what the file holds, for the messages
  unsigned reads;       // the layers it reads (zelExportData of zelmaps)
  bool (*write)(const char* path, std::string* why);
  // For the list of formats in --help: the words that open a group of
  // formats before the name ("the engine maps"), a note after it in
  // parentheses ("16-bit PNG"); null for none.
  const char* helpGroup = nullptr;
  const char* helpNote = nullptr;
};

extern const zelExportFormat zelExportFormats[];
extern const int zelExportFormatCount;

// nullptr when no format has that name or command.
const zelExportFormat* zelFindExportFormat(const char* name);
const zelExportFormat* zelFindExportCommand(const char* command);
// The command-line names, separated by ", ".
std::string zelExportFormatNames();
// The formats as --help lists them, in table order, each with its group and
// note, the last after "and ": "heightmap (16-bit PNG), ..., and nurbs (...)".
std::string zelExportFormatHelp();

// Completes the pending layers and writes the file; logs "... saved in '...'."
// or one "ERROR : ..." line with the reason, and says whether it was written.
// Every call is recorded, written or not.
bool zelExportTerrain(const zelExportFormat& format, const char* path);

// What the exports of this run wrote and did not write (a screenshot can be
// added by its caller). `held` counts those held back after an error line.
struct zelExportRecord {
  int written = 0, notWritten = 0, held = 0;
  std::string writtenNames, notWrittenNames;  // the first few paths, ", " between
};

// The exports of this run: whether they may write, and what they wrote.
// `enabled` and `heldAfterErrors` are set at start-up (by the program's
// options, or by harnesses); `done` is written by every export and by the
// screenshot, and reset by zelExportRecordReset.
struct zelExportsRun {
  // False: every export is refused with an error line. For harnesses that run
  // arbitrary scripts (fuzzing), which must not write files named by their input.
  bool enabled = true;
  // True in strict unattended runs: once an "ERROR : " line was written,
  // exports are held back (not written, listed as such in `done`).
  bool heldAfterErrors = false;
  zelExportRecord done;
};
extern zelExportsRun zelExports;
void zelExportRecordFile(const char* path, bool written);
void zelExportRecordReset();
// "written: a.png, b.glb; not written: c.obj", "nothing written", ...: one
// part for the files written, one for those not written, if any.
std::string zelExportRecordSummary();

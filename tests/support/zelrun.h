// End-to-end support: runs a program binary in a fresh temporary copy of the
// shipped data/ folder with a time limit, and gathers what it left behind.
#pragma once
#include <map>
#include <string>
#include <vector>

struct zelRunResult {
  int status = -1;        // exit status; -1 when killed or not started
  bool timedOut = false;
  std::string out, err;   // standard output and standard error
  std::string log;        // "zolv.log" after the run ("" when missing)
  std::string dir;        // the working directory of the run
};

struct zelRunRequest {
  std::string binary;
  std::vector<std::string> args;
  std::map<std::string, std::string> files;  // extra files written into the run folder
  int timeoutSec = 60;
  bool withDisplay = true;  // false: DISPLAY is removed from the environment
  bool copyData = true;     // false: the run folder starts empty but for `files`
  long fileSizeLimit = 0;   // > 0: RLIMIT_FSIZE in bytes for the program, SIGXFSZ at its default
  long long addressSpaceLimit = 0;  // > 0: RLIMIT_AS in bytes for the program
  std::map<std::string, std::string> env;  // set in the program's environment
  // Called once while the program runs, after waitSec seconds (if still running).
  double waitSec = 0;
  void (*whileRunning)(int pid, void* ctx) = nullptr;
  void* ctx = nullptr;
};

// Makes the run folder, runs the program there and waits for it.
zelRunResult zelRun(const zelRunRequest& req);

// Asynchronous form, for tests that drive the program while it runs.
struct zelRunHandle {
  int pid = -1;     // -1: not started (or already waited for)
  std::string dir;  // the working directory of the run
};
// Makes the run folder and starts the program there (whileRunning is not used).
zelRunHandle zelRunStart(const zelRunRequest& req);
// Waits until the program ends, killing it after timeoutSec; then gathers
// its outputs. The handle is spent afterwards.
zelRunResult zelRunFinish(zelRunHandle* run, double timeoutSec);

// Reads a whole file; "" when it cannot be opened.
std::string zelReadFile(const std::string& path);

// Position of `needle` in `text` at or after `from`; npos when absent.
size_t zelFind(const std::string& text, const std::string& needle, size_t from = 0);

// Deletes the run folder of a finished run (kept when ZEL_KEEP_RUNS is set).
void zelRunRemove(const zelRunResult& result);

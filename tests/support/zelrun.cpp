// End-to-end support (see zelrun.h).
#include "support/zelrun.h"

#include "support/zelshipped.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;

std::string zelReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return "";
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// A `from` of npos gives npos, so the result of a failed search can be passed on as the start of
// the next one.
size_t zelFind(const std::string& text, const std::string& needle, size_t from) {
  return from == std::string::npos ? std::string::npos : text.find(needle, from);
}

static std::string makeRunDir(const zelRunRequest& req) {
  // mkdtemp fills in the X's inside this buffer, so it must be a writable array. dir points into
  // it and is copied into the returned string before the array goes out of scope.
  char pattern[] = "/tmp/zelrun.XXXXXX";
  const char* dir = mkdtemp(pattern);
  if (!dir) return "";
  std::string why;
  if (req.copyData && !zelCopyShippedData(dir, &why)) {
    fprintf(stderr, "zelRun: %s\n", why.c_str());
    return "";
  }
  // Written after the data copy, so a file named like a shipped one replaces it. Names may hold
  // subfolders, which are made first.
  for (const auto& [name, text] : req.files) {
    std::error_code made;
    fs::create_directories((fs::path(dir) / name).parent_path(), made);
    std::ofstream(fs::path(dir) / name, std::ios::binary) << text;
  }
  return dir;
}

// In the child: working directory, output files, environment, then the program.
[[noreturn]] static void execChild(const zelRunRequest& req, const std::string& dir) {
  // chdir comes first so that the relative names below land in the run folder. Failures leave
  // through _exit, which neither runs the parent's exit handlers nor flushes its copied stdio
  // buffers.
  if (chdir(dir.c_str()) != 0) _exit(127);
  int out = open("stdout.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
  int err = open("stderr.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
  int in = open("/dev/null", O_RDONLY);
  if (out < 0 || err < 0 || in < 0) _exit(127);
  dup2(in, 0);
  dup2(out, 1);
  dup2(err, 2);
  if (!req.withDisplay) unsetenv("DISPLAY");
  if (req.fileSizeLimit > 0) {
    signal(SIGXFSZ, SIG_DFL);  // as from a shell: the program itself must turn the signal into EFBIG
    struct rlimit limit = {(rlim_t)req.fileSizeLimit, (rlim_t)req.fileSizeLimit};
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  if (req.addressSpaceLimit > 0) {
    struct rlimit limit = {(rlim_t)req.addressSpaceLimit, (rlim_t)req.addressSpaceLimit};
    setrlimit(RLIMIT_AS, &limit);
  }
  // Set after DISPLAY is dropped, so a DISPLAY given in req.env still reaches the program.
  for (const auto& [name, value] : req.env) setenv(name.c_str(), value.c_str(), 1);
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(req.binary.c_str()));
  for (const std::string& a : req.args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  // A relative binary is resolved from the run folder, since chdir has already happened. execv
  // returns only on failure, which the parent then sees as exit status 127.
  execv(req.binary.c_str(), argv.data());
  _exit(127);
}

// Polls the child until it ends or the deadline passes (then kills it).
static void waitChild(pid_t pid, const zelRunRequest& req, zelRunResult* result) {
  using clock = std::chrono::steady_clock;
  const auto start = clock::now();
  bool probed = req.whileRunning == nullptr;
  for (;;) {
    int status = 0;
    // WNOHANG leaves the loop free to watch the clock. A program ended by a signal gets status -1
    // with timedOut still false, which tells a crash from a timeout.
    if (waitpid(pid, &status, WNOHANG) == pid) {
      result->status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      return;
    }
    const double elapsed = std::chrono::duration<double>(clock::now() - start).count();
    // Runs at the first poll at or after waitSec; with waitSec 0 that is the first poll that finds
    // the child running.
    if (!probed && elapsed >= req.waitSec) {
      req.whileRunning(pid, req.ctx);
      probed = true;
    }
    if (elapsed > req.timeoutSec) {
      kill(pid, SIGKILL);
      // Reaps the killed child so that no zombie stays behind; result->status keeps its -1.
      waitpid(pid, &status, 0);
      result->timedOut = true;
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

static void gatherOutputs(zelRunResult* result) {
  result->out = zelReadFile(result->dir + "/stdout.txt");
  result->err = zelReadFile(result->dir + "/stderr.txt");
  result->log = zelReadFile(result->dir + "/zolv.log");
}

// An empty dir in the handle means the folder could not be prepared; a dir with pid -1 means fork
// failed.
zelRunHandle zelRunStart(const zelRunRequest& req) {
  zelRunHandle run;
  run.dir = makeRunDir(req);
  if (run.dir.empty()) return run;
  pid_t pid = fork();
  if (pid < 0) return run;
  if (pid == 0) execChild(req, run.dir);
  run.pid = pid;
  return run;
}

zelRunResult zelRunFinish(zelRunHandle* run, double timeoutSec) {
  zelRunResult result;
  result.dir = run->dir;
  if (run->pid > 0) {
    zelRunRequest wait;
    // Rounded up because the request holds whole seconds: 0.5 becomes 1, where a plain cast would
    // give 0.
    wait.timeoutSec = static_cast<int>(std::ceil(timeoutSec));
    waitChild(run->pid, wait, &result);
    run->pid = -1;
  }
  if (!result.dir.empty()) gatherOutputs(&result);
  return result;
}

zelRunResult zelRun(const zelRunRequest& req) {
  zelRunHandle run = zelRunStart(req);
  zelRunResult result;
  result.dir = run.dir;
  if (run.pid > 0) waitChild(run.pid, req, &result);
  if (!result.dir.empty()) gatherOutputs(&result);
  return result;
}

void zelRunRemove(const zelRunResult& result) {
  if (std::getenv("ZEL_KEEP_RUNS")) return;  // kept for a look after a failure
  std::error_code ec;
  if (!result.dir.empty()) fs::remove_all(result.dir, ec);
}

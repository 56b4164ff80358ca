// zelwatch: inotify watch of the --run script files (see zelwatch.h).
#include "app/zelwatch.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "app/zelcli.h"
#include "core/zelfile.h"  // the path a run opened
#include "core/zelgfx.h"
#include "core/zellog.h"
#include "ui/zeljob.h"  // the scripts run again off the frame loop

namespace {

// A default-constructed value is the stopped state: fd of -1 and both lists empty. zelWatchStop
// relies on this to reset everything with one assignment.
struct zelWatchState {
  int fd = -1;
  std::vector<zelRunItem> runs;
  std::vector<std::string> names;  // base names of the watched files
};
zelWatchState zelWatch;

std::string zelFolderOf(const std::string& path) {
  // "presets/a.txt" gives "presets", "a.txt" gives "." and "/a.txt" gives "/", since cutting at
  // slash 0 would leave an empty path.
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
}

std::string zelBaseOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

bool zelWatchStart(const std::vector<zelRunItem>& runs) {
  zelWatchStop();
  zelWatch.fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (zelWatch.fd < 0) {
    zelError(ZEL_TO_BOTH, "--watch: cannot watch files: %s.\n", std::strerror(errno));
    return false;
  }
  zelWatch.runs = runs;
  for (const zelRunItem& r : runs) {
    const std::string file = zelReadPath(r.file.c_str());  // the file the run opened, --data included
    const std::string folder = zelFolderOf(file);
    if (inotify_add_watch(zelWatch.fd, folder.c_str(), IN_CLOSE_WRITE | IN_MOVED_TO | IN_CREATE) < 0) {
      zelError(ZEL_TO_BOTH, "--watch: cannot watch '%s': %s.\n", folder.c_str(), std::strerror(errno));
      continue;
    }
    zelWatch.names.push_back(zelBaseOf(file));
  }
  zelLogOut("Watching %zu script file(s) for changes.\n", zelWatch.names.size());
  return true;
}

bool zelWatchChanged() {
  if (zelWatch.fd < 0) return false;
  bool changed = false;
  alignas(inotify_event) char buf[8192];
  // Reads until the non-blocking descriptor has nothing left, so several queued saves collapse
  // into one true result and the next call starts from an empty queue.
  for (ssize_t n; (n = read(zelWatch.fd, buf, sizeof buf)) > 0;)
    for (char* p = buf; p < buf + n;) {
      const inotify_event* e = reinterpret_cast<const inotify_event*>(p);
      if (e->len > 0)
        for (const std::string& name : zelWatch.names) changed = changed || name == e->name;
      // Events vary in size: len counts the name with its null padding, so this lands on the next
      // header.
      p += sizeof(inotify_event) + e->len;
    }
  return changed;
}

// The saves seen while a rerun is under way wait until it has ended.
void zelWatchTick() {
  if (zelJobRunning() || !zelWatchChanged()) return;
  zelLogOut("A watched script changed: running the scripts again.\n");
  std::vector<zelScriptRun> runs;
  for (const zelRunItem& run : zelWatch.runs) runs.push_back({run.file, run.script});
  zelJobRunScripts(runs, true, [](bool) { zelGfx.postRedisplay(); });
}

void zelWatchStop() {
  // Closing the inotify descriptor also drops its folder watches.
  if (zelWatch.fd >= 0) close(zelWatch.fd);
  zelWatch = zelWatchState();
}

// zelinstall: the installed data folder (see zelinstall.h).
#include "app/zelinstall.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>

// Derives the data folder from the executable's own path, and returns it only when the start-up
// script is there as a regular file.
std::string zelInstalledDataDir() {
  char exe[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (n <= 0) return "";
  // readlink writes no terminating zero, so the length must be given.
  std::string path(exe, (size_t)n);
  size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return "";
  std::string dir = path.substr(0, slash) + "/../share/zelmora";
  struct stat st;
  if (stat((dir + "/zm_main.txt").c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return "";
  return dir;
}

// End-to-end driver (see zeldrive.h).
#include "support/zeldrive.h"

#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <regex>
#include <sstream>
#include <thread>

#include "app/zelpng.h"

namespace {

using Clock = std::chrono::steady_clock;

// The steady clock keeps time limits right when the system time is changed. Fractions of a second
// count down to the millisecond, so 0.3 becomes 300 ms.
Clock::time_point deadline(double sec) {
  return Clock::now() + std::chrono::milliseconds(static_cast<long>(sec * 1000));
}

void pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// Whether process `pid` has ended (a zombie not yet waited for counts as ended).
bool ended(int pid) {
  // The line reads "pid (name) state ...". The name may itself hold blanks or brackets, so the
  // search starts from the last ")", and the state letter stands two characters after it. An empty
  // read means the process is gone.
  std::string stat = zelReadFile("/proc/" + std::to_string(pid) + "/stat");
  if (stat.empty()) return true;
  size_t close = stat.rfind(')');
  return close != std::string::npos && close + 2 < stat.size() && stat[close + 2] == 'Z';
}

// Reads a number from KEY=value text and gives 0 when the key is missing. The key matches
// anywhere, so it must not be the tail of an earlier key. With "X=12" and "Y=7" on two lines, "Y"
// gives 7.
int field(const std::string& text, const std::string& key) {
  size_t at = text.find(key + "=");
  return at == std::string::npos ? 0 : std::atoi(text.c_str() + at + key.size() + 1);
}

}  // namespace

// The time limit applies to the first command of the string only, so pass one simple command, not
// a list or pipeline. Error output is dropped. The status is -1 when the shell cannot be started
// or does not exit normally; when the limit strikes, timeout itself exits with a nonzero status.
std::string zelShell(const std::string& command, int* status) {
  std::string text;
  FILE* p = popen(("timeout 15 " + command + " 2>/dev/null").c_str(), "r");
  if (!p) {
    if (status) *status = -1;
    return text;
  }
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) text.append(buf, n);
  int rc = pclose(p);
  if (status) *status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  return text;
}

// The bounds must lie inside the picture, because at() does not check them. The comparison is
// strict: a pixel of 10, 10, 10 does not count at threshold 30.
int zelPicture::countBrighter(int x0, int y0, int x1, int y1, int threshold) const {
  int n = 0;
  for (int y = y0; y < y1; y++)
    for (int x = x0; x < x1; x++) {
      const unsigned char* p = at(x, y);
      n += p[0] + p[1] + p[2] > threshold;
    }
  return n;
}

double zelPicture::meanBrightness(int x0, int y0, int x1, int y1) const {
  double sum = 0;
  long n = 0;
  for (int y = y0; y < y1; y++)
    for (int x = x0; x < x1; x++, n++) {
      const unsigned char* p = at(x, y);
      sum += p[0] + p[1] + p[2];
    }
  // An empty rectangle has no pixels and gives 0 instead of a division by zero.
  return n ? sum / n : 0.0;
}

int zelPicture::countDifferent(const zelPicture& other, int threshold) const {
  if (w != other.w || h != other.h) return w * h;
  int n = 0;
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++) {
      const unsigned char *p = at(x, y), *q = other.at(x, y);
      // Only the sums are compared, so a change of hue at equal brightness, such as (90, 0, 0) to
      // (0, 90, 0), counts as no difference.
      n += std::abs((p[0] + p[1] + p[2]) - (q[0] + q[1] + q[2])) > threshold;
    }
  return n;
}

// Returns the first id that was not there before the start, or an empty string while there is
// none, which makes waitReady() look again. The blanks around each id keep 12 from matching inside
// 123.
std::string zelDriver::findWindow() const {
  // freeglut does not always name its process on the window: fall back on
  // the title, skipping windows of earlier runs that may not be gone yet.
  std::string ids = zelShell("xdotool search --pid " + std::to_string(run_.pid));
  if (ids.empty()) ids = zelShell("xdotool search --name '^Zelmora v2[.]0'");
  std::istringstream list(ids);
  for (std::string id; list >> id;)
    if (zelFind(earlier_, " " + id + " ") == std::string::npos) return id;
  return "";
}

// The windows must be listed before the program starts; otherwise its own window could land in
// earlier_ and findWindow() would skip it.
zelDriver::zelDriver(const zelRunRequest& req) {
  std::istringstream list(zelShell("xdotool search --name '^Zelmora v2[.]0'"));
  for (std::string id; list >> id;) earlier_ += " " + id + " ";
  run_ = zelRunStart(req);
}

zelDriver::~zelDriver() {
  // The test matters: kill() with -1, the pid after finish(), would signal every process the user
  // may signal. Waiting after the kill makes sure the program is gone before its folder is
  // removed.
  if (run_.pid > 0) {
    kill(run_.pid, SIGKILL);
    int status;
    waitpid(run_.pid, &status, 0);
  }
  zelRunResult gone;
  gone.dir = run_.dir;
  zelRunRemove(gone);
}

bool zelDriver::waitReady(double sec) {
  if (!started()) return false;
  const auto end = deadline(sec);
  // Gives up early when the program dies, so a crash at start does not use up the whole time
  // limit.
  while (Clock::now() < end && !ended(run_.pid)) {
    if (window_.empty()) window_ = findWindow();
    if (!window_.empty() && zelFind(zelShell("xdotool getwindowname " + window_), "Cam: (") != std::string::npos) {
      const std::string geo = zelShell("xdotool getwindowgeometry --shell " + window_);
      // moveTo() adds this offset, so it must be stored before the pointer is parked. An 800 x 600
      // window is parked at (400, 300).
      winX_ = field(geo, "X");
      winY_ = field(geo, "Y");
      return moveTo(field(geo, "WIDTH") / 2, field(geo, "HEIGHT") / 2);
    }
    pause(50);
  }
  return false;
}

// The file is read before the clock is checked, so even a limit of 0 gets one look. `from` is a
// byte offset, and text that begins before it is not found. After finish() the pid is no longer
// positive and only the time limit ends the wait.
bool zelDriver::waitFile(const std::string& name, const std::string& text, size_t from, double sec) {
  const auto end = deadline(sec);
  for (;;) {
    if (zelFind(zelReadFile(run_.dir + "/" + name), text, from) != std::string::npos) return true;
    if (Clock::now() >= end || (run_.pid > 0 && ended(run_.pid))) break;
    pause(50);
  }
  // A program that has just left may have written the text on its way out.
  return zelFind(zelReadFile(run_.dir + "/" + name), text, from) != std::string::npos;
}

bool zelDriver::waitOut(const std::string& text, double sec) { return waitFile("stdout.txt", text, outMark_, sec); }
bool zelDriver::waitLog(const std::string& text, double sec) { return waitFile("zolv.log", text, logMark_, sec); }

void zelDriver::mark() {
  outMark_ = out().size();
  logMark_ = log().size();
}

std::string zelDriver::out() const { return zelReadFile(run_.dir + "/stdout.txt"); }
std::string zelDriver::log() const { return zelReadFile(run_.dir + "/zolv.log"); }

// The names reach the shell unquoted, so blanks separate them into several key presses, 30 ms
// apart.
bool zelDriver::keys(const std::string& names) {
  int status = -1;
  zelShell("xdotool key --delay 30 " + names, &status);
  return status == 0;
}

// xdotool takes screen positions, so the window's corner is added. The corner is read once, in
// waitReady(), which must have run, and the window must not move afterwards.
bool zelDriver::moveTo(int x, int y) {
  int status = -1;
  zelShell("xdotool mousemove " + std::to_string(winX_ + x) + " " + std::to_string(winY_ + y), &status);
  return status == 0;
}

bool zelDriver::click(int button, int x, int y) {
  // xdotool clicks wherever the pointer is, so a failed move must stop the click.
  if (!moveTo(x, y)) return false;
  int status = -1;
  zelShell("xdotool click " + std::to_string(button), &status);
  return status == 0;
}

// Viewable top-level windows other than the main one: the open menus.
std::vector<zelMenuWindow> zelDriver::menuWindows() const {
  std::vector<zelMenuWindow> found;
  std::istringstream lines(zelShell("xwininfo -root -children"));
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    std::string id;
    words >> id;
    // Only the lines of the window list start with a hexadecimal id; headings and blank lines are
    // passed over.
    if (id.rfind("0x", 0) != 0) continue;
    // xwininfo prints ids in hexadecimal and xdotool in decimal, so they are compared as numbers:
    // 0x400001 is 4194305.
    if (std::strtoul(id.c_str(), nullptr, 16) == std::strtoul(window_.c_str(), nullptr, 10)) continue;
    zelMenuWindow m;
    m.id = id;
    // Matches a size and position such as "120x90+300+200". A negative position is written
    // "+-1+-1", hence the optional minus after each plus.
    static const std::regex geometry(R"(\s(\d+)x(\d+)\+(-?\d+)\+(-?\d+)\s)");
    std::smatch g;
    if (!std::regex_search(line, g, geometry)) continue;
    m.w = std::stoi(g[1]), m.h = std::stoi(g[2]), m.x = std::stoi(g[3]), m.y = std::stoi(g[4]);
    // This check starts another process for each window, so it comes after the cheaper ones.
    if (zelFind(zelShell("xwininfo -id " + id), "IsViewable") == std::string::npos) continue;
    found.push_back(m);
  }
  return found;
}

// GLUT maps a menu window and then places it: a new menu counts once it is
// off its creation corner (-1, -1) and stays put between two looks.
bool zelDriver::waitNewMenu(const std::vector<zelMenuWindow>& before, zelMenuWindow* menu, double sec) {
  const auto end = deadline(sec);
  // Its id starts empty, so a menu can never count as settled on the first look.
  zelMenuWindow seen;
  while (Clock::now() < end) {
    for (const zelMenuWindow& m : menuWindows()) {
      bool known = m.x < 0 || m.y < 0;
      for (const zelMenuWindow& b : before) known = known || b.id == m.id;
      if (known) continue;
      if (m.id == seen.id && m.x == seen.x && m.y == seen.y && m.w == seen.w && m.h == seen.h) {
        *menu = m;
        return true;
      }
      // Remembers one candidate for the next look; if it has moved or changed size by then, the
      // comparison starts afresh. `menu` is written only on success.
      seen = m;
      break;
    }
    pause(50);
  }
  return false;
}

bool zelDriver::openMenu(int button, int x, int y, zelMenuWindow* menu, double sec) {
  // The list must be taken before the click, or the new menu would be among the known ones and
  // never be found.
  const std::vector<zelMenuWindow> before = menuWindows();
  if (!click(button, x, y)) return false;
  return waitNewMenu(before, menu, sec);
}

bool zelDriver::openSubMenu(const zelMenuWindow& menu, int index, int count, zelMenuWindow* sub, double sec) {
  const std::vector<zelMenuWindow> before = menuWindows();
  const int x = menu.x + menu.w / 2;
  // The middle of the entry, taking all entries as equally high. Entry 1 of 4 in a menu 80 high
  // gives 3 * 80 / 8 = 30, the middle of 20 to 40. Multiplying before dividing keeps the rounding
  // error under a pixel.
  const int y = menu.y + (2 * index + 1) * menu.h / (2 * count);
  const auto end = deadline(sec);
  // GLUT opens a sub-menu while the pointer moves over its entry: nudge it.
  for (int nudge = 0; Clock::now() < end; nudge = 1 - nudge) {
    zelShell("xdotool mousemove " + std::to_string(x + nudge) + " " + std::to_string(y));
    // The wait is short so that the pointer keeps moving between x and x + 1 until the menu opens
    // or the outer limit runs out.
    if (waitNewMenu(before, sub, 0.3)) return true;
  }
  return false;
}

bool zelDriver::pickEntry(const zelMenuWindow& menu, int index, int count) {
  const int x = menu.x + menu.w / 2;
  const int y = menu.y + (2 * index + 1) * menu.h / (2 * count);
  // Two moves let GLUT see the pointer over the entry before the click.
  zelShell("xdotool mousemove " + std::to_string(x - 1) + " " + std::to_string(y));
  pause(100);
  int status = -1;
  zelShell("xdotool mousemove " + std::to_string(x) + " " + std::to_string(y), &status);
  pause(100);
  zelShell("xdotool click 1", &status);
  return status == 0;
}

// Needs the window id found by waitReady(). Each capture overwrites the same file in the run
// folder, and it is read only if the import succeeded.
bool zelDriver::capture(zelPicture* pic) {
  const std::string path = run_.dir + "/capture.png";
  int status = -1;
  zelShell("import -window " + window_ + " png:" + path, &status);
  return status == 0 && zelReadPNG(path.c_str(), &pic->w, &pic->h, &pic->rgb);
}

bool zelDriver::waitPicture(const std::function<bool(const zelPicture&)>& ok, zelPicture* last, double sec) {
  const auto end = deadline(sec);
  // At least one picture is taken even with a limit of 0. A failed capture is simply tried again,
  // and after a timeout `last` lets the caller examine what was captured.
  do {
    if (capture(last) && ok(*last)) return true;
    pause(100);
  } while (Clock::now() < end);
  return false;
}

zelRunResult zelDriver::finish(double sec) {
  return zelRunFinish(&run_, sec);
}

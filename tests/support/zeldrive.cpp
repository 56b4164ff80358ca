// End-to-end driver (see zeldrive.h).
#include "support/zeldrive.h"

#include <X11/Xlib.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <thread>

#include "app/zelpng.h"

namespace {

using Clock = std::chrono::steady_clock;

Clock::time_point deadline(double sec) {
  return Clock::now() + std::chrono::milliseconds(static_cast<long>(sec * 1000));
}

void pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// With ZEL_DRIVE_TRACE set, the driver says on standard error what it sees.
void trace(const std::string& what) {
  static const bool on = std::getenv("ZEL_DRIVE_TRACE") != nullptr;
  static const Clock::time_point start = Clock::now();
  if (!on) return;
  const double t = std::chrono::duration<double>(Clock::now() - start).count();
  std::fprintf(stderr, "[drive %8.3f] %s\n", t, what.c_str());
}

std::string describe(const std::vector<zelMenuWindow>& menus) {
  std::string text;
  for (const zelMenuWindow& m : menus)
    text += " " + m.id + " " + std::to_string(m.w) + "x" + std::to_string(m.h) + "+" + std::to_string(m.x) + "+" +
            std::to_string(m.y);
  return text;
}

// Whether process `pid` has ended (a zombie not yet waited for counts as ended).
bool ended(int pid) {
  std::string stat = zelReadFile("/proc/" + std::to_string(pid) + "/stat");
  if (stat.empty()) return true;
  size_t close = stat.rfind(')');
  return close != std::string::npos && close + 2 < stat.size() && stat[close + 2] == 'Z';
}

// The test's own connection to the X server, for looking at windows: one
// round trip per look, where a forked xwininfo per window takes half a
// second on a loaded machine. A window that vanishes between two requests
// is no error.
int ignoreXError(Display*, XErrorEvent*) { return 0; }

Display* screen() {
  static Display* display = [] {
    XSetErrorHandler(ignoreXError);
    return XOpenDisplay(nullptr);
  }();
  return display;
}

bool sameGeometry(const zelMenuWindow& a, const zelMenuWindow& b) {
  return a.id == b.id && a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

bool listed(const std::vector<zelMenuWindow>& menus, const std::string& id) {
  for (const zelMenuWindow& m : menus)
    if (m.id == id) return true;
  return false;
}

// Window position of the middle of entry `index` of a menu of `count` entries.
int entryY(const zelMenuWindow& menu, int index, int count) {
  return menu.y + (2 * index + 1) * menu.h / (2 * count);
}

int field(const std::string& text, const std::string& key) {
  size_t at = text.find(key + "=");
  return at == std::string::npos ? 0 : std::atoi(text.c_str() + at + key.size() + 1);
}

}  // namespace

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
  return n ? sum / n : 0.0;
}

int zelPicture::countDifferent(const zelPicture& other, int threshold) const {
  if (w != other.w || h != other.h) return w * h;
  int n = 0;
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++) {
      const unsigned char *p = at(x, y), *q = other.at(x, y);
      n += std::abs((p[0] + p[1] + p[2]) - (q[0] + q[1] + q[2])) > threshold;
    }
  return n;
}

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

zelDriver::zelDriver(const zelRunRequest& req) {
  std::istringstream list(zelShell("xdotool search --name '^Zelmora v2[.]0'"));
  for (std::string id; list >> id;) earlier_ += " " + id + " ";
  run_ = zelRunStart(req);
}

zelDriver::~zelDriver() {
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
  bool ticked = false;
  zelPicture pic;
  while (Clock::now() < end && !ended(run_.pid)) {
    if (window_.empty()) window_ = findWindow();
    // The tick names the camera in the title before the first frame is
    // drawn: a loaded machine can show the window black a while longer.
    if (!ticked && !window_.empty())
      ticked = zelFind(zelShell("xdotool getwindowname " + window_), "Cam: (") != std::string::npos;
    if (ticked && capture(&pic)) {
      if (pic.countBrighter(0, 0, pic.w, pic.h, 30) > 0) {
        const std::string geo = zelShell("xdotool getwindowgeometry --shell " + window_);
        winX_ = field(geo, "X");
        winY_ = field(geo, "Y");
        return moveTo(field(geo, "WIDTH") / 2, field(geo, "HEIGHT") / 2);
      }
      trace("ticked, the window still black");
    }
    pause(50);
  }
  trace(ticked ? "the window stays black" : "no tick in the title");
  return false;
}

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

bool zelDriver::keys(const std::string& names) {
  int status = -1;
  zelShell("xdotool key --delay 30 " + names, &status);
  return status == 0;
}

bool zelDriver::moveTo(int x, int y) {
  int status = -1;
  zelShell("xdotool mousemove " + std::to_string(winX_ + x) + " " + std::to_string(winY_ + y), &status);
  return status == 0;
}

bool zelDriver::click(int button, int x, int y) {
  if (!moveTo(x, y)) return false;
  int status = -1;
  zelShell("xdotool click " + std::to_string(button), &status);
  return status == 0;
}

// Viewable top-level windows other than the main one: the open menus.
std::vector<zelMenuWindow> zelDriver::menuWindows() const {
  std::vector<zelMenuWindow> found;
  Display* display = screen();
  if (!display) return found;
  const unsigned long mainId = std::strtoul(window_.c_str(), nullptr, 10);
  Window root, parent, *children = nullptr;
  unsigned int n = 0;
  if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &n)) return found;
  for (unsigned int i = 0; i < n; i++) {
    XWindowAttributes a;
    if (children[i] == mainId || !XGetWindowAttributes(display, children[i], &a)) continue;
    if (a.map_state != IsViewable) continue;
    char id[32];
    std::snprintf(id, sizeof id, "0x%lx", children[i]);
    found.push_back({id, a.x, a.y, a.width, a.height});
  }
  if (children) XFree(children);
  return found;
}

// GLUT maps a menu window and then places it: a new menu counts once it is
// off its creation corner (-1, -1) and has kept its place since the last
// look. `seen` carries the candidate from one look to the next.
bool zelDriver::settledNewMenu(const std::vector<zelMenuWindow>& before, zelMenuWindow* seen, zelMenuWindow* menu) const {
  const std::vector<zelMenuWindow> now = menuWindows();
  trace("look:" + describe(now));
  for (const zelMenuWindow& m : now) {
    if (m.x < 0 || m.y < 0 || listed(before, m.id)) continue;
    if (sameGeometry(m, *seen)) {
      *menu = m;
      return true;
    }
    *seen = m;
    return false;
  }
  *seen = zelMenuWindow();
  return false;
}

bool zelDriver::waitNewMenu(const std::vector<zelMenuWindow>& before, zelMenuWindow* menu, double sec) {
  const auto end = deadline(sec);
  zelMenuWindow seen;
  while (Clock::now() < end && !ended(run_.pid)) {
    if (settledNewMenu(before, &seen, menu)) return true;
    pause(100);
  }
  return false;
}

bool zelDriver::openMenu(int button, int x, int y, zelMenuWindow* menu, double sec) {
  const std::vector<zelMenuWindow> before = menuWindows();
  if (!click(button, x, y)) return false;
  return waitNewMenu(before, menu, sec);
}

bool zelDriver::openSubMenu(const zelMenuWindow& menu, int index, int count, zelMenuWindow* sub, double sec) {
  const std::vector<zelMenuWindow> before = menuWindows();
  if (!listed(before, menu.id)) return false;  // the menu has closed: nothing to hover
  const int x = menu.x + menu.w / 2, y = entryY(menu, index, count);
  const auto end = deadline(sec);
  // GLUT opens a sub-menu when it handles a pointer motion over its entry.
  // While no new window shows, move again (1 pixel aside, same entry) every
  // second, in case a motion was handled before the menu was ready for it.
  auto nextMove = Clock::now();
  zelMenuWindow seen;
  for (int nudge = 0; Clock::now() < end && !ended(run_.pid);) {
    if (seen.id.empty() && Clock::now() >= nextMove) {
      zelShell("xdotool mousemove " + std::to_string(x + nudge) + " " + std::to_string(y));
      trace("sub-menu hover at " + std::to_string(x + nudge) + "," + std::to_string(y));
      nudge = 1 - nudge;
      nextMove = Clock::now() + std::chrono::seconds(1);
    }
    if (settledNewMenu(before, &seen, sub)) return true;
    pause(100);
  }
  return false;
}

bool zelDriver::pickEntry(const zelMenuWindow& menu, int index, int count, double sec) {
  const std::vector<zelMenuWindow> open = menuWindows();
  if (!listed(open, menu.id)) return false;  // closed already: a click would land elsewhere
  const int x = menu.x + menu.w / 2, y = entryY(menu, index, count);
  // Two moves let GLUT see the pointer over the entry before the click;
  // X delivers them in order, so a slow program still handles them first.
  zelShell("xdotool mousemove " + std::to_string(x - 1) + " " + std::to_string(y));
  pause(100);
  int status = -1;
  zelShell("xdotool mousemove " + std::to_string(x) + " " + std::to_string(y), &status);
  pause(100);
  zelShell("xdotool click 1", &status);
  if (status != 0) return false;
  // A chosen entry closes the menu and the ones it hangs from; until then a
  // new menu could not be told from them. The click is not repeated: a
  // second one would reach whatever lies under the pointer once they close.
  const auto end = deadline(sec);
  while (Clock::now() < end && !ended(run_.pid)) {
    const std::vector<zelMenuWindow> now = menuWindows();
    bool closed = true;
    for (const zelMenuWindow& m : open) closed = closed && !listed(now, m.id);
    if (closed) return true;
    trace("menus still open:" + describe(now));
    pause(100);
  }
  return ended(run_.pid);
}

bool zelDriver::capture(zelPicture* pic) {
  const std::string path = run_.dir + "/capture.png";
  int status = -1;
  zelShell("import -window " + window_ + " png:" + path, &status);
  return status == 0 && zelReadPNG(path.c_str(), &pic->w, &pic->h, &pic->rgb);
}

bool zelDriver::waitPicture(const std::function<bool(const zelPicture&)>& ok, zelPicture* last, double sec) {
  const auto end = deadline(sec);
  do {
    if (capture(last) && ok(*last)) return true;
    pause(100);
  } while (Clock::now() < end);
  return false;
}

zelRunResult zelDriver::finish(double sec) {
  return zelRunFinish(&run_, sec);
}

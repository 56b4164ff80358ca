// End-to-end driver: starts the real program in a fresh copy of data/ (see
// zelrun.h) on the X display of the test, and steers it like a user with
// xdotool: keys, clicks, pop-up menus. It waits on what the program writes
// (standard output is flushed every tick, "zolv.log" too) or on what its
// window shows, never for a fixed time; every wait has a time limit.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "support/zelrun.h"

// A window picture, rows top-down, RGB.
struct zelPicture {
  int w = 0, h = 0;
  std::vector<unsigned char> rgb;
  const unsigned char* at(int x, int y) const { return &rgb[(static_cast<size_t>(y) * w + x) * 3]; }
  // Pixels of [x0, x1) x [y0, y1) whose r + g + b exceeds `threshold`.
  int countBrighter(int x0, int y0, int x1, int y1, int threshold) const;
  // Mean r + g + b over [x0, x1) x [y0, y1).
  double meanBrightness(int x0, int y0, int x1, int y1) const;
  // Pixels whose r + g + b differ from `other`'s by more than `threshold`
  // (every pixel when the sizes differ).
  int countDifferent(const zelPicture& other, int threshold) const;
};

// A pop-up menu window on the screen: its top-left corner and size.
struct zelMenuWindow {
  std::string id;
  int x = 0, y = 0, w = 0, h = 0;
};

class zelDriver {
 public:
  // Starts the program; check started() before driving it.
  explicit zelDriver(const zelRunRequest& req);
  // Kills the program if it still runs and removes its folder.
  ~zelDriver();
  zelDriver(const zelDriver&) = delete;
  zelDriver& operator=(const zelDriver&) = delete;

  // Waits until the window is mapped, the frame loop has run a tick (the
  // title shows the camera) and a frame is on the screen (the window is not
  // all black), then parks the pointer at the window centre, where it does
  // not turn the camera.
  bool waitReady(double sec = 30);
  // Waits until standard output (or the log) holds `text` after the mark.
  bool waitOut(const std::string& text, double sec = 20);
  bool waitLog(const std::string& text, double sec = 20);
  // Later waits look only at what is written from now on.
  void mark();

  // xdotool key names separated by blanks ("F2", "i", "3", "Escape").
  bool keys(const std::string& names);
  // Moves the pointer to window position (x, y).
  bool moveTo(int x, int y);
  // Clicks button 1 (left) or 3 (right) at window position (x, y).
  bool click(int button, int x, int y);

  // Opens a pop-up menu with `button` at window position (x, y) and finds its window.
  bool openMenu(int button, int x, int y, zelMenuWindow* menu, double sec = 30);
  // Hovers entry `index` of an open menu of `count` entries until a sub-menu
  // opens beside it.
  bool openSubMenu(const zelMenuWindow& menu, int index, int count, zelMenuWindow* sub, double sec = 30);
  // Clicks entry `index` of an open menu of `count` entries and waits until
  // every menu open then has closed (false when one stays open).
  bool pickEntry(const zelMenuWindow& menu, int index, int count, double sec = 30);

  // Reads the window as it is shown now.
  bool capture(zelPicture* pic);
  // Captures until `ok` holds for the picture or the time runs out.
  bool waitPicture(const std::function<bool(const zelPicture&)>& ok, zelPicture* last, double sec = 20);

  // Waits for the program to end by itself (killed after `sec`).
  zelRunResult finish(double sec = 20);

  bool started() const { return run_.pid > 0; }
  int pid() const { return run_.pid; }  // -1 once finished
  const std::string& dir() const { return run_.dir; }
  std::string out() const;  // standard output so far
  std::string log() const;  // "zolv.log" so far
  const std::string& window() const { return window_; }

 private:
  std::string findWindow() const;
  bool waitFile(const std::string& name, const std::string& text, size_t from, double sec);
  std::vector<zelMenuWindow> menuWindows() const;
  bool settledNewMenu(const std::vector<zelMenuWindow>& before, zelMenuWindow* seen, zelMenuWindow* menu) const;
  bool waitNewMenu(const std::vector<zelMenuWindow>& before, zelMenuWindow* menu, double sec);

  zelRunHandle run_;
  std::string earlier_;  // " id " of every program window there before the start
  std::string window_;   // X window id of the main window
  int winX_ = 0, winY_ = 0;  // its position on the screen
  size_t outMark_ = 0, logMark_ = 0;
};

// Runs a shell command with a time limit and returns its standard output.
std::string zelShell(const std::string& command, int* status = nullptr);

// zellive: live and queued input while a job runs (see zellive.h).
#include "ui/zellive.h"

#include <deque>

#include "core/zelgfx.h"
#include "core/zellog.h"
#include "ui/zelhelp.h"
#include "ui/zelinput.h"
#include "ui/zeljob.h"
#include "ui/zelperipherals.h"

namespace {

enum zelLiveKind { ZEL_LIVE_KEY, ZEL_LIVE_SPECIAL, ZEL_LIVE_MOUSE, ZEL_LIVE_MENU };

struct zelLiveEvent {
  zelLiveKind kind;
  int a, b, c, d;               // key, x, y / button, state, x, y / entry
  void (*menu)(int);            // the menu's callback
};

// The events waiting for the job's end, and how many did not fit (told in
// one line once the job has ended, not in the middle of its messages).
// Written by the handlers and the replay, on the frame loop.
struct zelLiveState {
  std::deque<zelLiveEvent> waiting;
  int dropped = 0;
};
zelLiveState zelLive;

void zelLiveHold(const zelLiveEvent& e) {
  if ((int)zelLive.waiting.size() >= ZEL_LIVE_QUEUE_MAX) {
    zelLive.dropped++;
    return;
  }
  zelLive.waiting.push_back(e);
}

void zelLiveRun(const zelLiveEvent& e) {
  switch (e.kind) {
    case ZEL_LIVE_KEY: keyboard((unsigned char)e.a, e.b, e.c); break;
    case ZEL_LIVE_SPECIAL: specialKey(e.a, e.b, e.c); break;
    case ZEL_LIVE_MOUSE: mouse(e.a, e.b, e.c, e.d); break;
    case ZEL_LIVE_MENU: e.menu(e.a); break;
  }
}

bool zelLiveCameraKey(int k) {
  return k == ZEL_KEY_LEFT || k == ZEL_KEY_RIGHT || k == ZEL_KEY_UP || k == ZEL_KEY_DOWN || k == ZEL_KEY_PAGE_UP ||
         k == ZEL_KEY_PAGE_DOWN;
}

}  // namespace

void zelLiveKeyboard(unsigned char k, int x, int y) {
  if (k == ZEL_HELP_KEY) {
    zelHelpToggle();
    zelGfx.postRedisplay();
  } else if (k == ZEL_STOP_KEY) {
    zelJobStop();
  } else if (!zelJobRunning() || k == 27) {
    keyboard(k, x, y);
  } else {
    zelLiveHold({ZEL_LIVE_KEY, k, x, y, 0, nullptr});
  }
}

void zelLiveSpecial(int k, int x, int y) {
  if (!zelJobRunning() || zelLiveCameraKey(k))
    specialKey(k, x, y);
  else
    zelLiveHold({ZEL_LIVE_SPECIAL, k, x, y, 0, nullptr});
}

void zelLiveMouse(int button, int state, int x, int y) {
  if (!zelJobRunning())
    mouse(button, state, x, y);
  else
    zelLiveHold({ZEL_LIVE_MOUSE, button, state, x, y, nullptr});
}

void zelLiveMenu(void (*callback)(int entry), int entry) {
  if (!zelJobRunning())
    callback(entry);
  else
    zelLiveHold({ZEL_LIVE_MENU, entry, 0, 0, 0, callback});
}

int zelLiveReplay() {
  if (zelJobRunning()) return 0;
  if (zelLive.dropped > 0) {
    zelError(ZEL_TO_BOTH, "%d keys or menu picks made while a script ran did not fit in the queue of %d and were dropped.\n",
             zelLive.dropped, ZEL_LIVE_QUEUE_MAX);
    zelLive.dropped = 0;
  }
  int run = 0;
  while (!zelLive.waiting.empty() && !zelJobRunning()) {
    const zelLiveEvent e = zelLive.waiting.front();
    zelLive.waiting.pop_front();
    zelLiveRun(e);
    run++;
  }
  return run;
}

int zelLiveWaiting() { return (int)zelLive.waiting.size(); }

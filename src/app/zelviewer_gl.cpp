// zelviewer_gl: the start-up sequence of the viewer, then the GLUT main loop (see zelviewer_gl.h).
#include "app/zelviewer_gl.h"

#include <GL/freeglut.h>
#include <X11/Xlib.h>  // display check before GLUT, which would exit on its own

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/zelbatch_gl.h"
#include "app/zelcli.h"
#include "app/zelcliengine.h"  // the engine options before the --run scripts
#include "app/zelgfx_gl.h"
#include "app/zelheadless.h"
#include "app/zelinit_gl.h"
#include "app/zelloop_gl.h"
#include "app/zelstartup.h"
#include "app/zelwatch.h"
#include "core/zelfile.h"
#include "core/zellog.h"
#include "export/zelshot.h"
#include "render/zelenv.h"
#include "script/zelcheck.h"
#include "script/zelin.h"
#include "terrain/zeldef.h"
#include "terrain/zeldistrib.h"
#include "terrain/zelgrid.h"
#include "ui/zelimport.h"
#include "ui/zeljob.h"
#include "ui/zellive.h"
#include "ui/zelmenu.h"
#include "ui/zelmenu_gl.h"
#include "ui/zelperipherals.h"

static const char* const zelBaseTitle = "Zelmora v2.0 - By K.Drummel (Click for Menu)";

// Opens the X display to see that there is one; otherwise says so on stderr
// and returns null. The caller keeps it open until GLUT has its own
// connection, so a server that resets when its last client leaves stays up.
static Display* zelOpenDisplay() {
  Display* dpy = XOpenDisplay(nullptr);
  if (dpy) return dpy;
  const char* name = std::getenv("DISPLAY");
  std::fprintf(stderr, "zelmora: cannot open the X display '%s'; the viewer needs a display (try xvfb-run)\n",
               name ? name : "");
  return nullptr;
}

// The key, click and menu handlers go through ui/zellive, which holds back
// the ones that must wait while a script runs off the frame loop.
static void zelRegisterCallbacks() {
  glutDisplayFunc(display);
  glutReshapeFunc(reshape);
  glutKeyboardFunc(zelLiveKeyboard);
  glutMouseFunc(zelLiveMouse);
  glutPassiveMotionFunc(zelMotion);
  glutSpecialFunc(zelLiveSpecial);
}

// The --run scripts and the exports after them. An unattended run (a tick
// count or a screenshot) runs them at once, before the first frame, as the
// rest of its rules expect; a viewer run starts them off the frame loop, with
// the exports once they are done.
static void zelStartCliRuns(const zelCliOptions& opts) {
  if (zelCliBatch(opts) || opts.runs.empty()) {
    zelRunCliScripts(opts);
    zelWriteCliExports(opts);  // held back after an error line in strict runs
    return;
  }
  zelApplyEngineOptions(opts);
  std::vector<zelScriptRun> runs;
  for (const zelRunItem& run : opts.runs) runs.push_back({run.file, run.script});
  zelJobRunScripts(runs, true, [opts](bool stopped) {
    if (!stopped) zelWriteCliExports(opts);
  });
}

// The end of every timer tick: the unattended-run rules, then the --watch poll.
static void zelTickEnd() {
  zelBatchTick();
  zelWatchTick();
}

int zelViewerMain(int argc, char** argv, int ownSide) {
  zelFileInstallSignals();  // a file-size limit fails a write; a stop removes temporary files
  zelCliOptions opts;
  std::string error;
  if (!zelParseCli(argc, argv, &opts, &error)) {
    std::fprintf(stderr, "zelmora: %s; %s\n", error.c_str(), zelUsage);
    return 2;
  }
  zelSetOwnSide(ownSide);
  if (!zelSetGridSide(opts.size > 0 ? opts.size : ownSide)) {
    std::fprintf(stderr, "%s\n", zelRunSummary().c_str());
    return 1;
  }
  if (opts.help || opts.version) {
    std::printf("%s%s", opts.help ? zelHelpText().c_str() : zelVersionText().c_str(), opts.help ? "" : "\n");
    return 0;
  }
  if (!opts.checkFile.empty()) return zelCheckScriptFile(opts.checkFile, opts.checkScript);
  if (opts.batch) return zelRunBatch(opts);  // before anything that needs a display
  Display* probe = zelOpenDisplay();
  if (!probe) return 1;

  glutInit(&argc, argv);
  glutInitDisplayMode(GLUT_RGBA | GLUT_DOUBLE | GLUT_DEPTH);
  glutTimerFunc(zelRefreshTime, zelUpdate, 0);
  glutInitWindowSize(800, 600);
  glutInitWindowPosition(100, 100);
  zelWindow.wMainID = glutCreateWindow(zelBaseTitle);
  std::snprintf(zelWindow.wTitle, sizeof zelWindow.wTitle, "%s", zelBaseTitle);
  XCloseDisplay(probe);
  zelGfxInstallGL();
  zelMenuInstallGL();
  zelShot.viewer = true;  // SCREENSHOT commands are taken by the frame loop
  glutSetOption(GLUT_ACTION_ON_WINDOW_CLOSE, GLUT_ACTION_GLUTMAINLOOP_RETURNS);

  const bool enough = zelRunGuardingMemory([&] {
    zelStartUpScripts(opts);
    zelInit();
    zelStoreRegion(0, 0, zelGridSide() - 1, zelGridSide() - 1);
    zelAddMainMenu();
    if (BzelScanImportMenu) zelAddImportMenu();
    zelRegisterCallbacks();

    if (!zelCliBatch(opts)) zelLoopInstallJobs();
    zelStartCliRuns(opts);
  });
  if (!enough) {
    zelLogFlush();
    std::fprintf(stderr, "%s\n", zelRunSummary().c_str());
    return 1;
  }
  zelLogFlush();
  zelBatchStart(opts);
  if (opts.watch) zelWatchStart(opts.runs);
  zelLoop = {zelTickEnd, zelBatchCapture};
  glutMainLoop();
  return zelBatchExitStatus();
}

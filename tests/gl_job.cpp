// Guards the viewer's frames while a script runs off the frame loop: a
// 30-step STREAM_POWER picked from the script library at a large side leaves
// no gap of more than 100 ms between two drawn frames, the arrow keys move
// the camera while it runs, the progress names the command and its share,
// and the land after it is byte for byte the land of the same script run at
// once (as the batch mode runs it). The stop key during the run keeps the land
// as it was, with one line saying so, and the keys that edit the land wait
// for the run's end. The side is ZEL_JOB_TEST_SIDE (default 513: a 2049 run
// takes minutes on two cores; run it by hand for the large figure).
#include <GL/freeglut.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "app/zelgfx_gl.h"
#include "app/zelloop_gl.h"
#include "core/zelfile.h"
#include "core/zellog.h"
#include "render/zellod.h"
#include "script/zelin.h"
#include "support/zelglctx.h"
#include "support/zelscratch.h"
#include "terrain/zeldef.h"
#include "terrain/zelgrid.h"
#include "ui/zelhelp.h"
#include "ui/zelimport.h"
#include "ui/zelinput.h"
#include "ui/zeljob.h"
#include "ui/zellive.h"
#include "ui/zelmenuapi.h"

namespace {

using Clock = std::chrono::steady_clock;

const char* const kScript =
    "RIVERS30\n"
    "Landform\nRiverUplift 2.5\nRiverUpliftShape 1\nRiverTimeStep 2\nEND\n"
    "Generation\nINIT\nSETSEED 1801\nGRADIENT_NOISE RIDGED 8 0.55 14\nSTREAM_POWER 30\nEND\n"
    "ENDSCRIPT\n";
const char* const kLibrary = "CREATE_MENU 0\nENTRY Rivers zm_job_test.txt RIVERS30\n";
constexpr int kLibraryEntry = 100;  // the first entry's value

// What one run of the loop saw, written by the wrapped callbacks.
struct LoopFigures {
  std::vector<double> frameMs;    // when each frame was drawn while the job ran
  bool jobSeen = false, jobEnded = false;
  int ticksAfter = 0;
  float camyAtStart = 0, camyMidway = 0;
  std::string progress;           // a progress line seen during STREAM_POWER
  bool stopSent = false;
  int heldKeys = 0;               // keys sent that must wait
  std::vector<char> landAtEnd;    // the land at the first tick after the run
};
LoopFigures loop;
bool stopDuringRun = false;
bool timerArmed = false;

double nowMs() { return std::chrono::duration<double, std::milli>(Clock::now().time_since_epoch()).count(); }

std::vector<char> landBytes() {
  std::vector<char> bytes(terrain.bytes() + terrainDrainage.bytes());
  std::memcpy(bytes.data(), terrain.data(), terrain.bytes());
  std::memcpy(bytes.data() + terrain.bytes(), terrainDrainage.data(), terrainDrainage.bytes());
  return bytes;
}

void timedDisplay() {
  display();
  if (zelJobRunning()) loop.frameMs.push_back(nowMs());
}

// Every tick: the first picks the library entry; while the job runs an arrow
// key each tick; the stop key once STREAM_POWER has begun, if asked.
void tickEnd() {
  if (!loop.jobSeen) {
    loop.camyAtStart = camy;
    zelLiveMenu(zelImportMenu, kLibraryEntry);
    loop.jobSeen = zelJobRunning();
    if (!stopDuringRun) zelLiveKeyboard('h', 0, 0);  // a hill: waits for the run's end
    loop.heldKeys = zelLiveWaiting();
    return;
  }
  if (zelJobRunning()) {
    zelLiveSpecial(ZEL_KEY_UP, 0, 0);
    const zelJobView v = zelJobNow();
    if (std::strcmp(v.now.command, "STREAM_POWER") == 0 && v.now.share > 0.0) {
      if (loop.progress.empty()) loop.progress = zelJobProgressLine();
      if (loop.camyMidway == 0) loop.camyMidway = camy;
      if (stopDuringRun && !loop.stopSent) {
        zelLiveKeyboard(ZEL_STOP_KEY, 0, 0);
        loop.stopSent = true;
      }
    }
    return;
  }
  if (!loop.jobEnded) loop.landAtEnd = landBytes();  // before the held keys act
  loop.jobEnded = true;
  if (++loop.ticksAfter >= 2) glutLeaveMainLoop();
}

int side() {
  const char* s = std::getenv("ZEL_JOB_TEST_SIDE");
  return s ? std::atoi(s) : 513;
}

class JobFrames : public ::testing::Test, public ZelScratchDir {
 protected:
  JobFrames() : ZelScratchDir("gljob") {}
  void SetUp() override {
    ASSERT_TRUE(zelGlTestInit());
    home = std::filesystem::current_path();
    std::filesystem::current_path(dir);
    std::ofstream(path("zm_job_test.txt")) << kScript;
    std::ofstream(path("importree.txt")) << kLibrary;
    zelLogCapture(&logText, &outText);
    zelResetState();
    ASSERT_TRUE(zelSetGridSide(side()));
    zelGfxInstallGL();
    zelMenuApiReset();
    zelInitTerrain(Ustretch, Vstretch);
    zelAddImportMenu();
  }
  void TearDown() override {
    zelLoop = {nullptr, nullptr};
    zelJobOnRunning = nullptr;  // GLUT is gone once its loop has returned: no GLUT call here
    zelLogCapture(nullptr, nullptr);
    zelSetGridSide(MAXTERR);
    zelResetState();
    std::filesystem::current_path(home);
  }
  // Runs GLUT's loop from the pick to two ticks after the job's end.
  void runLoop(bool stop) {
    loop = LoopFigures();
    stopDuringRun = stop;
    zelLoopInstallJobs();
    zelWindow.wMainID = glutGetWindow();
    glutDisplayFunc(timedDisplay);
    glutReshapeFunc(reshape);
    reshape(800, 600);
    camx = 0, camy = -(float)side() / 2, camz = 30;
    zelLoop = {tickEnd, nullptr};
    glutSetOption(GLUT_ACTION_ON_WINDOW_CLOSE, GLUT_ACTION_GLUTMAINLOOP_RETURNS);
    if (!timerArmed) glutTimerFunc(zelTimerPeriod(), zelUpdate, 0);
    timerArmed = true;  // the tick re-arms itself, also across main loops
    glutMainLoop();
  }
  double longestGapMs() const {
    double gap = 0;
    for (size_t i = 1; i < loop.frameMs.size(); i++) gap = std::max(gap, loop.frameMs[i] - loop.frameMs[i - 1]);
    return gap;
  }
  std::filesystem::path home;
  std::string logText, outText;
};

TEST_F(JobFrames, FramesGoOnAndTheLandIsTheOneOfARunAtOnce) {
  // The land of the script run at once, as the batch mode runs it.
  const std::vector<char> before = landBytes();
  zelReadInFile("zm_job_test.txt", "RIVERS30");
  const std::vector<char> atOnce = landBytes();
  ASSERT_NE(atOnce, before);
  std::memcpy(terrain.data(), before.data(), terrain.bytes());
  std::memcpy(terrainDrainage.data(), before.data() + terrain.bytes(), terrainDrainage.bytes());
  zelResetState();
  const std::string logAtOnce = logText;
  logText.clear();

  runLoop(false);
  ASSERT_TRUE(loop.jobSeen && loop.jobEnded);
  EXPECT_GE(loop.frameMs.size(), 10u) << "frames drawn during the run";
  RecordProperty("longest_gap_ms", std::to_string(longestGapMs()));
  std::printf("side %d: longest gap between frames %.1f ms over %zu frames\n", side(), longestGapMs(), loop.frameMs.size());
  EXPECT_LE(longestGapMs(), 100.0) << "side " << side() << ", " << loop.frameMs.size() << " frames";
  EXPECT_NE(loop.camyMidway, loop.camyAtStart) << "the arrow keys did not move the camera during the run";
  EXPECT_NE(loop.progress.find("Running STREAM_POWER"), std::string::npos) << loop.progress;
  EXPECT_NE(loop.progress.find(" %, "), std::string::npos) << loop.progress;
  EXPECT_NE(loop.progress.find(" s left"), std::string::npos) << loop.progress;
  EXPECT_TRUE(loop.landAtEnd == atOnce) << "the land after the run is not the land of the run at once";
  // The script's messages are those of the run at once, in the same order.
  EXPECT_NE(logText.find(logAtOnce.substr(logAtOnce.find("MASTER PARSER"))), std::string::npos);
  // The hill key waited for the run, then made its hill.
  EXPECT_EQ(loop.heldKeys, 1);
  EXPECT_EQ(zelLiveWaiting(), 0);
  EXPECT_FALSE(landBytes() == atOnce) << "the held key made no hill";
}

TEST_F(JobFrames, TheStopKeyKeepsTheLandAsItWas) {
  const std::vector<char> before = landBytes();
  const uint32_t seed = seedTerr;
  runLoop(true);
  ASSERT_TRUE(loop.stopSent);
  EXPECT_TRUE(landBytes() == before) << "the stopped run's land was kept";
  EXPECT_EQ(seedTerr, seed) << "the stopped script's seed was kept";
  size_t first = logText.find("Stopped: 'RIVERS30 of zm_job_test.txt' ended early");
  EXPECT_NE(first, std::string::npos) << logText.substr(logText.size() > 2000 ? logText.size() - 2000 : 0);
  EXPECT_EQ(logText.find("Stopped:", first + 1), std::string::npos);
  EXPECT_EQ(logText.find("Stream Power:"), std::string::npos) << "the stream power ran to its end";
}

}  // namespace

// Guards the real program under Xvfb: start-up order in "zolv.log", the window
// title after the first second, the screenshot of the flat grid and water, the
// --run scripts, and the failures (no display, bad command line).
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "app/zelpng.h"
#include "support/zeldrive.h"
#include "support/zelrun.h"

namespace {

// Wide view and a flat grid: quick to bring up at every size.
const char* const kFlatStartup =
    "INIT\n"
    "Camera\nCameraFieldOfView 160\nEND\n"
    "Generation\nINIT\nEND\n"
    "ENDSCRIPT\n";
// Replaces the shipped default environment: black sky, sun on, no textures.
const char* const kPlainEnvironment =
    "DEFAULT_ENVIRONMENT\n"
    "WorldEnvironment\nSkyColor 0 0 0\nSkyTextureAlpha 0\nENABLESunLight\nEND\n"
    "ENDSCRIPT\n";

zelRunRequest flatRun(const char* binary, std::vector<std::string> args) {
  zelRunRequest req;
  req.binary = binary;
  req.files["flat.txt"] = kFlatStartup;
  req.files["zm_env.txt"] = kPlainEnvironment;
  args.insert(args.begin(), "flat.txt");
  req.args = args;
  return req;
}

// Whether the lines appear in `text` in this order.
::testing::AssertionResult inOrder(const std::string& text, const std::vector<std::string>& lines) {
  size_t at = 0;
  for (const std::string& line : lines) {
    size_t found = zelFind(text, line, at);
    if (found == std::string::npos)
      return ::testing::AssertionFailure() << "'" << line << "' missing or out of order in:\n" << text;
    at = found + line.size();
  }
  return ::testing::AssertionSuccess();
}

int countLines(const std::string& text) {
  int n = 0;
  for (char c : text) n += c == '\n';
  return n;
}

}  // namespace

TEST(E2eApp, StartUpLogInOrder) {
  zelRunResult run = zelRun(flatRun(ZEL_BIN_400, {"--frames", "3"}));
  ASSERT_FALSE(run.timedOut);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(inOrder(run.log, {"Distributed Layer Control Module initialized.\n",
                                "MASTER PARSER : Reading Inputs...\n", "[] Loading Camera settings...\n",
                                "[] Reading Terrain Generation code...\n", "Terrain Initialized.\n",
                                "MASTER PARSER : Reading Inputs...\n", "[] Loading Environment...\n",
                                "Zelmora INIT...\n",
                                "Lights Initialized.\n", "Environment Updated.\n", "Physics Initialized.\n",
                                "Terrain Vertex-Weights initialized.\n"}));
  zelRunRemove(run);
}

TEST(E2eApp, ScreenshotShowsGridAndWaterAtEverySize) {
  for (const char* binary : {ZEL_BIN_400, ZEL_BIN_200, ZEL_BIN_100}) {
    zelRunResult run = zelRun(flatRun(binary, {"--screenshot", "shot.png"}));
    ASSERT_FALSE(run.timedOut) << binary;
    ASSERT_EQ(run.status, 0) << binary << ": " << run.err;
    int w = 0, h = 0;
    std::vector<unsigned char> rgb;
    ASSERT_TRUE(zelReadPNG((run.dir + "/shot.png").c_str(), &w, &h, &rgb)) << binary;
    EXPECT_EQ(w, 800);
    EXPECT_EQ(h, 600);
    // The eye stands 0.5 above the flat grid, the water 0.2 above it; the near
    // plane lies 1 unit ahead. Top half: the black sky. Just below the horizon:
    // blue-green water over the grid. Lower: the water is nearer than the near
    // plane, so the lit grid itself shows (green above blue).
    auto pixel = [&](int x, int y) { return &rgb[(static_cast<size_t>(y) * w + x) * 3]; };
    auto band = [&](int y0, int y1, int channel) {
      long sum = 0;
      for (int x = 0; x < w; x += 10)
        for (int y = y0; y < y1; y += 5) sum += pixel(x, y)[channel];
      return sum;
    };
    EXPECT_EQ(band(0, 280, 0) + band(0, 280, 1) + band(0, 280, 2), 0) << binary;
    EXPECT_GT(band(320, 400, 2), band(320, 400, 0)) << binary << ": no water below the horizon";
    EXPECT_GT(band(480, 540, 1), band(480, 540, 2)) << binary << ": no grid near the eye";
    EXPECT_GT(band(480, 540, 1), band(320, 400, 1)) << binary << ": the grid is not brighter than the water";
    zelRunRemove(run);
  }
}

namespace {
// The main window's title now; "" while there is no window.
std::string currentTitle() {
  std::string title;
  FILE* p = popen("xdotool search --name Zelmora getwindowname 2>/dev/null", "r");
  if (!p) return title;
  char line[512];
  while (std::fgets(line, sizeof line, p)) title = line;
  pclose(p);
  if (!title.empty() && title.back() == '\n') title.pop_back();
  return title;
}

// Whether the child has ended, leaving it to be waited for.
bool ended(int pid) {
  siginfo_t info{};
  return waitid(P_PID, pid, &info, WEXITED | WNOHANG | WNOWAIT) != 0 || info.si_pid != 0;
}
}  // namespace

// The title shows the frame rate once the first second has passed: polled from
// the start, on a machine of any speed or load, until a rate shows. The rate
// counts timer ticks of at least 40 ms over a little more than a second, so it
// lies between 1 and 27 however slow the ticks come.
TEST(E2eApp, TitleAfterTheFirstSecond) {
  using clock = std::chrono::steady_clock;
  const auto start = clock::now();
  zelDriver drive(flatRun(ZEL_BIN_400, {"--frames", "100"}));
  ASSERT_TRUE(drive.started());
  std::string title;
  double shownAfter = 0;
  for (;;) {
    title = currentTitle();
    shownAfter = std::chrono::duration<double>(clock::now() - start).count();
    if (title.find("FPS:") != std::string::npos || shownAfter > 90 || ended(drive.pid())) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  // Leave at once (Escape) rather than after the 100 ticks.
  if (!ended(drive.pid()) && drive.waitReady()) drive.keys("Escape");
  zelRunResult run = drive.finish(60);
  EXPECT_EQ(run.status, 0) << run.err;
  std::smatch m;
  const std::regex format(
      R"(Zelmora v2\.0 - By K\.Drummel \(Click for Menu\) - FPS: (\d+)\.\d - Cam: \(-?\d+\.\d\d,-?\d+\.\d\d,-?\d+\.\d\d\) - Shadow:\d+\.\d\d % Color:\d+\.\d\d %)");
  ASSERT_TRUE(std::regex_match(title, m, format)) << "no frame rate in the title: '" << title << "'";
  const int fps = std::stoi(m[1]);
  EXPECT_GE(fps, 1);
  EXPECT_LE(fps, 27);
  EXPECT_GE(shownAfter, 1.0) << "a rate showed before the program's first second";
}

TEST(E2eApp, RunScriptsAfterStartUpInOrder) {
  zelRunRequest req = flatRun(ZEL_BIN_100, {"--run", "extra.txt", "FIRST", "--run", "extra.txt", "SECOND",
                                          "--frames", "1"});
  req.files["extra.txt"] = "FIRST\nGeneral\nEND\nENDSCRIPT\nSECOND\nPhysics\nEND\nENDSCRIPT\n";
  zelRunResult run = zelRun(req);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(inOrder(run.log, {"Zelmora INIT...\n", "[] Loading General...\n", "Environment Updated.\n",
                                "[] Loading Physics...\n", "Environment Updated.\n"}));
  zelRunRemove(run);
}

TEST(E2eApp, FailuresSayOneLine) {
  struct Case {
    std::vector<std::string> args;
    bool display;
    int status;  // expected; 0 means "any non-zero"
    const char* mentions;
  } cases[] = {
      {{"--screenshot", "x.png"}, false, 0, "display"},
      {{"--bogus"}, true, 2, "usage"},
      {{"--frames"}, true, 2, "usage"},
      {{"--run", "only.txt"}, false, 2, "usage"},
  };
  for (const Case& c : cases) {
    zelRunRequest req;
    req.binary = ZEL_BIN_400;
    req.args = c.args;
    req.withDisplay = c.display;
    req.timeoutSec = 20;
    zelRunResult run = zelRun(req);
    ASSERT_FALSE(run.timedOut) << c.args[0];
    if (c.status)
      EXPECT_EQ(run.status, c.status) << c.args[0];
    else
      EXPECT_GT(run.status, 0) << c.args[0];  // an exit status, not a crash
    EXPECT_EQ(countLines(run.err), 1) << run.err;
    EXPECT_NE(run.err.find(c.mentions), std::string::npos) << run.err;
    zelRunRemove(run);
  }
}

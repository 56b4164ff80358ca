// Guards the real program under Xvfb: start-up order in "zolv.log", the window
// title after the first second, the screenshot of the flat grid and water, the
// --run scripts, and the failures (no display, bad command line).
#include <gtest/gtest.h>

#include <cstdio>
#include <regex>
#include <string>
#include <vector>

#include "app/zelpng.h"
#include "support/zelrun.h"

namespace {

// Wide view, sun on, a flat grid: quick to bring up at every size.
const char* const kFlatStartup =
    "INIT\n"
    "Camera\nCameraFieldOfView 160\nEND\n"
    "WorldEnvironment\nENABLESunLight\nEND\n"
    "Generation\nINIT\nEND\n"
    "ENDSCRIPT\n";

zelRunSpec flatRun(const char* binary, std::vector<std::string> args) {
  zelRunSpec spec;
  spec.binary = binary;
  spec.files["flat.txt"] = kFlatStartup;
  args.insert(args.begin(), "flat.txt");
  spec.args = args;
  return spec;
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
                                "[] Loading Environment...\n", "[] Reading Terrain Generation code...\n",
                                "Terrain Initialized.\n", "MASTER PARSER : Reading Inputs...\n", "Zelmora INIT...\n",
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
    // Upper part: the sky's black clear colour. Lower part: the lit grid under the
    // blue-green water, so blue outweighs red there.
    auto pixel = [&](int x, int y) { return &rgb[(static_cast<size_t>(y) * w + x) * 3]; };
    long lowR = 0, lowB = 0, topSum = 0;
    for (int x = 0; x < w; x += 10) {
      for (int y = 0; y < 60; y += 10) topSum += pixel(x, y)[0] + pixel(x, y)[1] + pixel(x, y)[2];
      for (int y = h - 60; y < h; y += 10) {
        lowR += pixel(x, y)[0];
        lowB += pixel(x, y)[2];
      }
    }
    EXPECT_EQ(topSum, 0) << binary;
    EXPECT_GT(lowB, lowR) << binary;
    EXPECT_GT(lowB, 0) << binary;
    zelRunRemove(run);
  }
}

namespace {
std::string windowTitle;
void readTitle(int, void*) {
  FILE* p = popen("xdotool search --name Zelmora getwindowname 2>/dev/null", "r");
  if (!p) return;
  char line[512];
  while (std::fgets(line, sizeof line, p)) windowTitle = line;
  pclose(p);
}
}  // namespace

TEST(E2eApp, TitleAfterTheFirstSecond) {
  zelRunSpec spec = flatRun(ZEL_BIN_400, {"--frames", "100"});
  spec.waitSec = 2.5;
  spec.whileRunning = readTitle;
  windowTitle.clear();
  zelRunResult run = zelRun(spec);
  EXPECT_EQ(run.status, 0) << run.err;
  std::smatch m;
  const std::regex title(
      R"(Zelmora v2\.0 - By K\.Drummel \(Click for Menu\) - FPS: (\d+)\.\d - Cam: \(-?\d+\.\d\d,-?\d+\.\d\d,-?\d+\.\d\d\) - Shadow:\d+\.\d\d % Color:\d+\.\d\d %\n?)");
  ASSERT_TRUE(std::regex_match(windowTitle, m, title)) << "title: '" << windowTitle << "'";
  const int fps = std::stoi(m[1]);
  EXPECT_GE(fps, 10);  // 25 or 26 at 40 ms per tick on an idle machine
  EXPECT_LE(fps, 27);
  zelRunRemove(run);
}

TEST(E2eApp, RunScriptsAfterStartUpInOrder) {
  zelRunSpec spec = flatRun(ZEL_BIN_100, {"--run", "extra.txt", "FIRST", "--run", "extra.txt", "SECOND",
                                          "--frames", "1"});
  spec.files["extra.txt"] = "FIRST\nGeneral\nEND\nENDSCRIPT\nSECOND\nPhysics\nEND\nENDSCRIPT\n";
  zelRunResult run = zelRun(spec);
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
    zelRunSpec spec;
    spec.binary = ZEL_BIN_400;
    spec.args = c.args;
    spec.withDisplay = c.display;
    spec.timeoutSec = 20;
    zelRunResult run = zelRun(spec);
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

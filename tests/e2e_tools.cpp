// Guards the window as a workbench, driven like a user: '?' shows the help
// box over the land and hides it again; every entry of the library's Tools
// sub-menu writes what it says (the engine export folder with its side files,
// the screenshot) or says what it switched; and while a script runs off the
// frame loop the title shows its progress, Ctrl+C stops it with one line and
// ESC still ends the program at once.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "support/zeldrive.h"

namespace {

namespace fs = std::filesystem;

// The left button's root: 13 entries, Tools last; the Tools menu's entries.
constexpr int kImportRootEntries = 13, kImportTools = 12;
constexpr int kToolsEntries = 5, kToolsExport = 0, kToolsScreenshot = 1, kToolsRiversOn = 2, kToolsRiversOff = 3,
              kToolsRegrow = 4;

zelRunRequest shippedRun() {
  zelRunRequest req;
  req.binary = ZEL_BIN_400;
  return req;
}

// Picks entry `index` of the Tools sub-menu on the left button.
bool pickTool(zelDriver& drive, int index) {
  zelMenuWindow root, tools;
  return drive.openMenu(1, 200, 150, &root) && drive.openSubMenu(root, kImportTools, kImportRootEntries, &tools) &&
         drive.pickEntry(tools, index, kToolsEntries);
}

// White text pixels in the help box's corner of the window.
int whitePixels(const zelPicture& pic) { return pic.countBrighter(10, 10, 420, 200, 740); }

bool waitTitle(zelDriver& drive, const std::string& text, double sec) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(sec);
  while (std::chrono::steady_clock::now() < end) {
    if (zelShell("xdotool getwindowname " + drive.window()).find(text) != std::string::npos) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

bool nonEmptyFile(const std::string& path) { return fs::is_regular_file(path) && fs::file_size(path) > 0; }

}  // namespace

TEST(E2eTools, HelpShowsOverTheLandAndHidesAgain) {
  zelDriver drive(shippedRun());
  ASSERT_TRUE(drive.waitReady()) << drive.out();
  zelPicture plain, help;
  ASSERT_TRUE(drive.capture(&plain));
  ASSERT_TRUE(drive.keys("question"));
  ASSERT_TRUE(drive.waitPicture([&](const zelPicture& p) { return whitePixels(p) > whitePixels(plain) + 500; },
                                &help))
      << "no help text appeared";
  // Dark box behind the text: the corner is darker than the land there.
  EXPECT_LT(help.meanBrightness(10, 10, 420, 200), plain.meanBrightness(10, 10, 420, 200) + 60);
  ASSERT_TRUE(drive.keys("question"));
  zelPicture hidden;
  EXPECT_TRUE(drive.waitPicture([&](const zelPicture& p) { return whitePixels(p) < whitePixels(plain) + 100; },
                                &hidden))
      << "the help stayed";
  ASSERT_TRUE(drive.keys("Escape"));
  zelRunResult run = drive.finish(20);
  EXPECT_EQ(run.status, 0) << run.err;
}

TEST(E2eTools, EveryToolWritesWhatItSays) {
  zelDriver drive(shippedRun());
  ASSERT_TRUE(drive.waitReady()) << drive.out();
  ASSERT_TRUE(drive.waitOut("Scripts loaded.\n"));

  drive.mark();
  ASSERT_TRUE(pickTool(drive, kToolsExport));
  ASSERT_TRUE(drive.waitLog("Folder 'engine_export' ready.\n", 60)) << drive.log();
  const std::string folder = drive.dir() + "/engine_export/";
  ASSERT_TRUE(drive.waitLog("land.glb", 90)) << drive.log();
  for (const char* name : {"height.png", "height.r16", "splat.png", "slope.png", "flow.png", "sediment.png",
                           "drainage.png", "depth.png", "shadow.png", "ao.png"}) {
    EXPECT_TRUE(nonEmptyFile(folder + name)) << name;
    EXPECT_TRUE(nonEmptyFile(folder + name + ".json")) << name << ".json";
  }
  EXPECT_TRUE(nonEmptyFile(folder + "land.glb"));
  EXPECT_EQ(drive.log().find("ERROR"), std::string::npos) << drive.log();

  drive.mark();
  ASSERT_TRUE(pickTool(drive, kToolsScreenshot));
  ASSERT_TRUE(drive.waitOut("Screenshot saved as 'screenshot.png'.\n", 30)) << drive.out();
  const std::string png = zelReadFile(drive.dir() + "/screenshot.png");
  ASSERT_GT(png.size(), 8u);
  EXPECT_EQ(png.substr(1, 3), "PNG");

  for (auto [entry, line] : {std::pair{kToolsRiversOn, "Height Map Rivers on.\n"},
                             std::pair{kToolsRiversOff, "Height Map Rivers off.\n"}}) {
    drive.mark();
    ASSERT_TRUE(pickTool(drive, entry));
    EXPECT_TRUE(drive.waitLog(line, 30)) << line;
  }
  drive.mark();
  ASSERT_TRUE(pickTool(drive, kToolsRegrow));
  EXPECT_TRUE(drive.waitOut("Vegetation : Rebuilt all visible.\n", 30));
  ASSERT_TRUE(drive.keys("Escape"));
  zelRunResult run = drive.finish(20);
  EXPECT_EQ(run.status, 0) << run.err;
}

// A script long enough to be caught running: 1000 river steps at 257.
const char* const kLongRun = "LONG\nGeneration\nINIT\nSTREAM_POWER 1000\nEND\nENDSCRIPT\n";

zelRunRequest longRun() {
  zelRunRequest req = shippedRun();
  req.files["long.txt"] = kLongRun;
  req.args = {"--size", "257", "--run", "long.txt", "LONG"};
  return req;
}

TEST(E2eTools, CtrlCStopsTheRunningScriptAndEscStillEnds) {
  {
    zelDriver drive(longRun());
    ASSERT_TRUE(drive.waitReady()) << drive.out();
    ASSERT_TRUE(waitTitle(drive, " - STREAM_POWER: ", 30)) << "no progress in the title";
    ASSERT_TRUE(drive.keys("ctrl+c"));
    EXPECT_TRUE(drive.waitLog("Stopped: 'LONG of long.txt' ended early; the land is as it was before it.\n", 30))
        << drive.log();
    EXPECT_EQ(drive.log().find("Stream Power:"), std::string::npos);
    ASSERT_TRUE(drive.keys("Escape"));
    zelRunResult run = drive.finish(20);
    EXPECT_EQ(run.status, 0) << run.err;
  }
  zelDriver drive(longRun());
  ASSERT_TRUE(drive.waitReady()) << drive.out();
  ASSERT_TRUE(waitTitle(drive, " - STREAM_POWER: ", 30));
  ASSERT_TRUE(drive.keys("Escape"));
  zelRunResult run = drive.finish(10);
  EXPECT_FALSE(run.timedOut) << "ESC did not end the program while the script ran";
  EXPECT_EQ(run.status, 0) << run.err;
}

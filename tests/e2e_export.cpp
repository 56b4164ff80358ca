// Guards the exports of the real viewer under Xvfb: the viewer running a
// script that exports (and --export options) writes files identical, byte for
// byte, to those of the batch mode with the same scripts; screenshot runs fail
// loudly on an error line and --lenient keeps the old behaviour.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/zelrun.h"

namespace fs = std::filesystem;

namespace {

const char* const kExported[] = {"island_height.png", "island_height.png.json", "island_height.r16",
                                 "island_height.r16.json", "island_height.exr", "island_color.png",
                                 "island_normal.png", "island.glb", "island.obj", "cli.exr", "cli.glb"};

zelRunRequest viewerRun(const char* binary, std::vector<std::string> args) {
  zelRunRequest req;
  req.binary = binary;
  req.args = args;
  req.timeoutSec = 120;
  return req;
}

int countLines(const std::string& text) {
  int n = 0;
  for (char c : text) n += c == '\n';
  return n;
}

}  // namespace

TEST(E2eExport, ViewerAndBatchWriteTheSameFiles) {
  for (const char* binary : {ZEL_BIN_100, ZEL_BIN_400}) {
    const std::vector<std::string> common = {"--run", "zm_island.txt", "ISLAND", "--export", "heightexr",
                                             "cli.exr", "--export-lod", "5", "--export", "gltf", "cli.glb"};
    std::vector<std::string> viewerArgs = common, batchArgs = common;
    viewerArgs.insert(viewerArgs.end(), {"--frames", "2"});
    batchArgs.insert(batchArgs.begin(), "--batch");
    zelRunResult viewer = zelRun(viewerRun(binary, viewerArgs));
    zelRunRequest batchReq = viewerRun(binary, batchArgs);
    batchReq.withDisplay = false;
    zelRunResult batch = zelRun(batchReq);
    ASSERT_FALSE(viewer.timedOut || batch.timedOut) << binary;
    ASSERT_EQ(viewer.status, 0) << binary << ": " << viewer.err;
    ASSERT_EQ(batch.status, 0) << binary << ": " << batch.err;
    for (const char* f : kExported) {
      const std::string v = zelReadFile(viewer.dir + "/" + f), b = zelReadFile(batch.dir + "/" + f);
      EXPECT_FALSE(v.empty()) << binary << " " << f;
      EXPECT_TRUE(v == b) << binary << ": " << f << " differs (" << v.size() << " and " << b.size() << " bytes)";
    }
    zelRunRemove(viewer);
    zelRunRemove(batch);
  }
}

TEST(E2eExport, ScreenshotRunsFailOnErrorLinesUnlessLenient) {
  struct Case {
    std::vector<std::string> args;
    int status;
    bool picture;
    const char* mentions;  // in the one line on standard error; null: nothing there
    const char* absent;    // a file the run must not write, or null
  } cases[] = {
      {{"nothere.txt", "--screenshot", "s.png", "--frames", "1"}, 1, false, "'nothere.txt' not found", nullptr},
      {{"--run", "zm_env.txt", "NO_SUCH_ENV", "--screenshot", "s.png", "--frames", "1"}, 1, false, "NO_SUCH_ENV",
       nullptr},
      {{"--lenient", "nothere.txt", "--screenshot", "s.png", "--frames", "1"}, 0, true, nullptr, nullptr},
      {{"--export", "obj", "no/dir/t.obj", "--frames", "1"}, 1, false, "no/dir/t.obj", nullptr},
      // After an error line a screenshot run writes neither --export files nor the script's own exports.
      {{"nothere.txt", "--export", "obj", "t.obj", "--screenshot", "s.png", "--frames", "1"}, 1, false,
       "; nothing written; not written: t.obj, s.png", "t.obj"},
      {{"--run", "mid.txt", "MID", "--screenshot", "s.png", "--frames", "1"}, 1, false,
       "; written: before.exr; not written: after.exr, s.png", "after.exr"},
  };
  for (const Case& c : cases) {
    zelRunRequest req = viewerRun(ZEL_BIN_100, c.args);
    req.files["mid.txt"] = "MID\nGeneration\nEXPORT_HEIGHTEXR before.exr\nEXPORT tiff x.tif\n"
                           "EXPORT_HEIGHTEXR after.exr\nEND\nENDSCRIPT\n";
    zelRunResult run = zelRun(req);
    ASSERT_FALSE(run.timedOut) << c.args[0];
    EXPECT_EQ(run.status, c.status) << c.args[0] << ": " << run.err;
    EXPECT_EQ(fs::exists(run.dir + "/s.png"), c.picture) << c.args[0];
    if (c.absent) {
      EXPECT_FALSE(fs::exists(run.dir + "/" + c.absent)) << c.args[0] << ": " << c.absent;
    }
    if (c.mentions) {
      EXPECT_EQ(countLines(run.err), 1) << run.err;
      EXPECT_NE(run.err.find(c.mentions), std::string::npos) << run.err;
    } else {
      EXPECT_EQ(run.err, "");
    }
    zelRunRemove(run);
  }
}

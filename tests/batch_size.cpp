// Guards --size in the real program: a batch run at 1025 writes maps of 1025 x
// 1025 pixels and a side file that names that side; --version names the side;
// a side out of range is a command-line error (status 2) and runs nothing; a
// program given its own side with --size makes the land it makes without,
// droplets and scree included.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "app/zelpng.h"
#include "support/zelrun.h"
#include "support/zelshipped.h"

namespace {

// Runs get no display, so a pass also shows that batch export and --version work without one.
zelRunRequest sizedRun(const char* binary, std::vector<std::string> args) {
  zelRunRequest req;
  req.binary = binary;
  req.withDisplay = false;
  req.timeoutSec = 300;
  req.args = args;
  return req;
}

// Reads the stream unformatted, so whitespace and raw sample bytes all count towards the size; a
// file that cannot be opened gives an empty string, which fails the caller's checks.
std::string fileText(const std::string& path) {
  std::ifstream in(path);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

}  // namespace

TEST(BatchSize, ExportsAt1025HaveThatSize) {
  // This binary's own grid is 100 x 100, so a side of 1025 can only come from --size.
  zelRunResult run = zelRun(sizedRun(ZEL_BIN_100, {"--size", "1025", "--batch", "--export", "heightmap", "h.png",
                                                   "--export", "colormap", "c.png", "--export", "heightraw", "h.r16"}));
  ASSERT_FALSE(run.timedOut);
  ASSERT_EQ(run.status, 0) << run.err;
  for (const char* f : {"h.png", "c.png"}) {
    int w = 0, h = 0;
    std::vector<unsigned char> rgb;
    ASSERT_TRUE(zelReadPNG((run.dir + "/" + f).c_str(), &w, &h, &rgb)) << f;
    EXPECT_EQ(w, 1025) << f;
    EXPECT_EQ(h, 1025) << f;
  }
  // Two bytes a sample and no header: 2 * 1025 * 1025 = 2101250 bytes.
  EXPECT_EQ(fileText(run.dir + "/h.r16").size(), 2u * 1025 * 1025);
  const std::string side = fileText(run.dir + "/h.r16.json");
  // The trailing comma keeps a longer number such as 10250 from matching.
  EXPECT_NE(side.find("\"width\": 1025,"), std::string::npos) << side;
  // Rows count from 0, so the last of 1025 is 1024.
  EXPECT_NE(side.find("v = 1024 (largest y)"), std::string::npos) << side;
  zelRunRemove(run);
}

namespace {

// The eroded range (droplets, then scree), with or without --size: its
// heights and its colour map, decoded.
struct ErodedLand {
  std::string heights;
  std::vector<unsigned char> colours;
};

ErodedLand erodedLand(const char* binary, std::vector<std::string> side) {
  std::vector<std::string> args = side;
  for (const char* a : {"--batch", "--run", "zm_generation.txt", "ERODED_RANGE", "--export", "heightraw", "h.r16",
                        "--export", "colormap", "c.png"})
    args.push_back(a);
  zelRunResult run = zelRun(sizedRun(binary, args));
  EXPECT_EQ(run.status, 0) << run.err;
  ErodedLand land{fileText(run.dir + "/h.r16"), {}};
  int w = 0, h = 0;
  EXPECT_TRUE(zelReadPNG((run.dir + "/c.png").c_str(), &w, &h, &land.colours));
  zelRunRemove(run);
  return land;
}

}  // namespace

TEST(BatchSize, ItsOwnSideGivenWithSizeMakesTheProgramsOwnLand) {
  struct Case {
    const char* binary;
    const char* size;
  } cases[] = {{ZEL_BIN_400, "400"}, {ZEL_BIN_200, "200"}, {ZEL_BIN_100, "100"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.binary) + " --size " + c.size);
    const ErodedLand chosen = erodedLand(c.binary, {"--size", c.size}), own = erodedLand(c.binary, {});
    const size_t side = std::stoul(c.size);
    ASSERT_EQ(chosen.heights.size(), 2 * side * side);
    EXPECT_TRUE(chosen.heights == own.heights) << "the heights differ";
    ASSERT_EQ(chosen.colours.size(), 3 * side * side);
    EXPECT_TRUE(chosen.colours == own.colours) << "the colour maps differ";
  }
}

TEST(BatchSize, VersionNamesTheSideAndBadSidesAreRefused) {
  // The bad sides lie just outside 2 to 8193, and a bad side wins over --version. `out` must equal
  // the whole output; `err` need only occur within it.
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* out;
    const char* err;
  } cases[] = {
      {{"--size", "513", "--version"}, 0, "zelmora 2.0 (grid 513 x 513)\n", ""},
      {{"--version"}, 0, "zelmora 2.0 (grid 100 x 100)\n", ""},
      {{"--size", "8194", "--batch"}, 2, "", "--size needs a grid side of 2 to 8193, not '8194'"},
      {{"--size", "1", "--version"}, 2, "", "--size needs a grid side of 2 to 8193, not '1'"},
  };
  for (const Case& c : cases) {
    zelRunResult run = zelRun(sizedRun(ZEL_BIN_100, c.args));
    EXPECT_EQ(run.status, c.status) << c.args[0] << " " << c.args[1];
    EXPECT_EQ(run.out, c.out);
    EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
    EXPECT_EQ(run.log, "") << "the start-up ran";
    zelRunRemove(run);
  }
}

// Guards the smallest documented sides: the shipped scripts ask for more hills
// and smoothings than a land of 2 to 8 vertices a side has vertices, which used
// to be ERROR lines that failed every batch run and wrote nothing. Every
// shipped script runs clean there, the cut said in a note line.
TEST(BatchSize, ShippedScriptsRunCleanAtSidesTwoToEight) {
  for (int side = 2; side <= 8; side++) {
    std::vector<std::string> args = {"--size", std::to_string(side), "--batch"};
    for (const auto& script : kZelShippedScripts) args.insert(args.end(), {"--run", script[0], script[1]});
    args.insert(args.end(), {"--run", "zm_island.txt", "ISLAND", "--export", "heightmap", "h.png"});
    zelRunResult run = zelRun(sizedRun(ZEL_BIN_100, args));
    ASSERT_FALSE(run.timedOut) << side;
    EXPECT_EQ(run.status, 0) << "side " << side << ": " << run.err;
    EXPECT_EQ(zelFind(run.log, "ERROR"), std::string::npos) << "side " << side << ":\n" << run.log;
    EXPECT_NE(zelReadFile(run.dir + "/h.png"), "") << side;
    EXPECT_NE(zelReadFile(run.dir + "/island_height.png"), "") << side;
    if (side == 2) {
      EXPECT_NE(zelFind(run.out, "Note : HILL 10 cut to 4, one per vertex of this 2 x 2 land."), std::string::npos);
    }
    zelRunRemove(run);
  }
}

// Guards the engine outputs of `zelmora --batch` as foreign readers see them:
// every glTF form (vertex colours or embedded textures, 16- and 32-bit
// indices) passes the Khronos glTF validator (installed by tools/setup.sh),
// and every splat and mask export of a shipped land lands with its side file.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "support/zelrun.h"

namespace fs = std::filesystem;

namespace {

zelRunRequest batchRun(const char* binary, std::vector<std::string> args) {
  zelRunRequest req;
  req.binary = binary;
  req.withDisplay = false;
  req.timeoutSec = 120;
  args.insert(args.begin(), "--batch");
  req.args = args;
  return req;
}

// Runs a command line, gathering standard output and error; returns its exit status.
int runCommand(const std::string& command, std::string* output) {
  FILE* p = popen((command + " 2>&1").c_str(), "r");
  if (!p) return -1;
  char buf[4096];
  for (size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) output->append(buf, n);
  int status = pclose(p);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

const std::string kValidator = std::string(ZEL_TEST_DATA) + "/../tools/gltf_validate.js";

}  // namespace

TEST(BatchEngine, EveryGltfFormPassesTheKhronosValidator) {
  ASSERT_TRUE(fs::exists(fs::path(ZEL_TEST_DATA) / "../tools/node/node_modules/gltf-validator/package.json"))
      << "the glTF validator is missing: run tools/setup.sh";
  struct Case {
    const char* binary;
    const char* lod;  // 400 at step 1 needs 32-bit indices; the others fit 16 bits
  } cases[] = {{ZEL_BIN_400, "1"}, {ZEL_BIN_400, "3"}, {ZEL_BIN_100, "1"}};
  for (const Case& c : cases) {
    zelRunResult run = zelRun(batchRun(c.binary, {"--run", "zm_generation.txt", "ERODED_RANGE", "--export-lod", c.lod,
                                                  "--export", "gltf", "plain.glb", "--export", "gltftextured",
                                                  "textured.glb"}));
    ASSERT_FALSE(run.timedOut);
    ASSERT_EQ(run.status, 0) << run.err;
    std::string report;
    int status = runCommand("node '" + kValidator + "' '" + run.dir + "/plain.glb' '" + run.dir + "/textured.glb'",
                            &report);
    EXPECT_EQ(status, 0) << c.binary << " step " << c.lod << ":\n" << report;
    EXPECT_NE(report.find("plain.glb: 0 errors"), std::string::npos) << report;
    EXPECT_NE(report.find("textured.glb: 0 errors"), std::string::npos) << report;
    zelRunRemove(run);
  }
}

TEST(BatchEngine, ValidatorRejectsABrokenFile) {
  // The validator check above must be able to fail: a cut glTF is an error.
  zelRunResult run = zelRun(batchRun(ZEL_BIN_100, {"--export", "gltf", "whole.glb"}));
  ASSERT_EQ(run.status, 0) << run.err;
  fs::resize_file(run.dir + "/whole.glb", fs::file_size(run.dir + "/whole.glb") / 2);
  std::string report;
  EXPECT_EQ(runCommand("node '" + kValidator + "' '" + run.dir + "/whole.glb'", &report), 1) << report;
  zelRunRemove(run);
}

TEST(BatchEngine, SplatAndMaskExportsLandWithTheirSideFiles) {
  const char* formats[] = {"splatmap", "slopemask", "flowmask", "sedimentmask", "depthmask", "shadowmask", "aomask"};
  std::vector<std::string> args = {"--run", "zm_generation.txt", "ERODED_RANGE"};
  for (const char* f : formats) args.insert(args.end(), {"--export", f, std::string(f) + ".png"});
  zelRunResult run = zelRun(batchRun(ZEL_BIN_100, args));
  ASSERT_FALSE(run.timedOut);
  ASSERT_EQ(run.status, 0) << run.err;
  for (const char* f : formats) {
    EXPECT_TRUE(fs::is_regular_file(run.dir + "/" + f + ".png")) << f;
    EXPECT_TRUE(fs::is_regular_file(run.dir + "/" + f + ".png.json")) << f;
  }
  // The eroded range paints six height layers, both erosion rules and a deposition map: 12 rules, 3 files.
  EXPECT_TRUE(fs::is_regular_file(run.dir + "/splatmap_2.png"));
  EXPECT_FALSE(fs::exists(run.dir + "/splatmap_3.png"));
  zelRunRemove(run);
}

// Guards the engine outputs of `zelmora --batch` as foreign readers see them:
// every glTF form (vertex colours or embedded textures, 16- and 32-bit
// indices) passes the Khronos glTF validator (installed by tools/setup.sh),
// and every splat and mask export of a shipped land lands with its side file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/zelrun.h"

namespace fs = std::filesystem;

namespace {

// The request starts from a copy of args, so putting --batch in front leaves the caller's list
// alone. Callers may still add files or arguments to the result, or replace args altogether, as
// the --check test does.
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
  // popen hands back standard output alone, so 2>&1 joins the error text to it and a failed
  // expectation can print both.
  FILE* p = popen((command + " 2>&1").c_str(), "r");
  // -1 stands for a command that could not be started or was ended by a signal. No exit status has
  // that value, so it matches neither the 0 nor the 1 the tests expect.
  if (!p) return -1;
  char buf[4096];
  // Reads to the end of the output before pclose waits, so the child can't stall on a full pipe.
  // The buffer has no terminating zero, hence the append by length.
  for (size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) output->append(buf, n);
  int status = pclose(p);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

const std::string kValidator = std::string(ZEL_TEST_DATA) + "/../tools/gltf_validate.js";

}  // namespace

TEST(BatchEngine, EveryGltfFormPassesTheKhronosValidator) {
  // Tested first so that a machine without the validator gets this message rather than a failure
  // that looks like a bad glTF file.
  ASSERT_TRUE(fs::exists(fs::path(ZEL_TEST_DATA) / "../tools/node/node_modules/gltf-validator/package.json"))
      << "the glTF validator is missing: run tools/setup.sh";
  struct Case {
    const char* binary;
    // A 400 x 400 grid has 160000 points, above the 65536 that 16-bit indices can tell apart. Step
    // 3 leaves about 134 x 134 = 17956, and the 100 grid has 10000.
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
    // The exit status covers both files at once. These two lines make sure that each file was
    // really reported on, and the colon before the 0 keeps "10 errors" from matching.
    EXPECT_NE(report.find("plain.glb: 0 errors"), std::string::npos) << report;
    EXPECT_NE(report.find("textured.glb: 0 errors"), std::string::npos) << report;
    zelRunRemove(run);
  }
}

TEST(BatchEngine, ValidatorRejectsABrokenFile) {
  // The validator check above must be able to fail: a cut glTF is an error.
  zelRunResult run = zelRun(batchRun(ZEL_BIN_100, {"--export", "gltf", "whole.glb"}));
  ASSERT_EQ(run.status, 0) << run.err;
  // Half the file keeps the GLB header, but the length declared there no longer agrees with the
  // bytes that follow.
  fs::resize_file(run.dir + "/whole.glb", fs::file_size(run.dir + "/whole.glb") / 2);
  std::string report;
  // Exactly 1, not just non-zero: a shell that can't find node returns 127 and runCommand itself
  // may return -1, and neither shows that the validator rejected the file.
  EXPECT_EQ(runCommand("node '" + kValidator + "' '" + run.dir + "/whole.glb'", &report), 1) << report;
  zelRunRemove(run);
}

TEST(BatchEngine, SplatAndMaskExportsLandWithTheirSideFiles) {
  // Each entry is both the format name given to --export and the stem of the file it writes.
  const char* formats[] = {"splatmap", "slopemask", "flowmask", "sedimentmask", "drainagemask", "depthmask", "shadowmask",
                           "aomask"};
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
  // With four rules to a file, 12 rules fill splatmap.png, _1 and _2 exactly, so a file _3 would
  // mean a wrong count.
  EXPECT_FALSE(fs::exists(run.dir + "/splatmap_3.png"));
  zelRunRemove(run);
}

namespace {

std::string fileBytes(const std::string& path) { return zelReadFile(path); }

// Skips the key, its two quotes and the colon (key.size() + 3), and atof passes over any blanks.
// An absent key gives NAN, which fails every EXPECT_NEAR instead of passing as 0.
double sideNumber(const std::string& text, const std::string& key) {
  size_t at = text.find("\"" + key + "\":");
  return at == std::string::npos ? NAN : std::atof(text.c_str() + at + key.size() + 3);
}

}  // namespace

TEST(BatchEngine, SeedSetsTheSeedAfterStartUp) {
  // Both scripts draw one RANDOM terrain; S sets its seed itself, while R depends on the seed it
  // finds.
  const std::string scripts = "R\nGeneration\nRANDOM\nEND\nENDSCRIPT\nS\nGeneration\nSETSEED 11\nRANDOM\nEND\nENDSCRIPT\n";
  // Returns the bytes of the exported heights, so terrains are compared exactly. It uses EXPECT
  // because ASSERT can't be used in a function that returns a value.
  auto heights = [&](std::vector<std::string> args) {
    zelRunRequest req = batchRun(ZEL_BIN_100, args);
    req.files["r.txt"] = scripts;
    req.args.insert(req.args.end(), {"--export", "heightexr", "h.exr"});
    zelRunResult run = zelRun(req);
    EXPECT_EQ(run.status, 0) << run.err;
    std::string bytes = fileBytes(run.dir + "/h.exr");
    zelRunRemove(run);
    return bytes;
  };
  const std::string seeded = heights({"--seed", "11", "--run", "r.txt", "R"});
  // Two empty results would compare equal below and prove nothing.
  ASSERT_FALSE(seeded.empty());
  EXPECT_EQ(seeded, heights({"--run", "r.txt", "S"}));  // as SETSEED 11 at the start of the run
  // Without this line the test would also pass if --seed had no effect.
  EXPECT_NE(seeded, heights({"--seed", "12", "--run", "r.txt", "R"}));
  // 4294967307 is 2^32 + 11, so its low 32 bits are 11.
  EXPECT_EQ(heights({"--seed", "4294967307", "--run", "r.txt", "R"}), seeded);  // low 32 bits, as SETSEED
}

// A land whose script sets its own seed (as the shipped ones do after INIT)
// follows --seed: the same N gives the same land, another N another, and no
// --seed (or --seed 0) the land of the script's own seed. Every side file
// names the program, the side, the seed given and the runs.
TEST(BatchEngine, SeedReachesTheScriptsOwnSeedsAndSideFilesNameTheMakers) {
  auto land = [&](std::vector<std::string> seed, zelRunResult* keep = nullptr) {
    std::vector<std::string> args = seed;
    args.insert(args.end(), {"--run", "zm_natural.txt", "NATURAL_ISLAND", "--export", "heightraw", "h.r16"});
    if (keep) args.insert(args.end(), {"--export", "slopemask", "s.png", "--export", "splatmap", "p.png"});
    zelRunResult run = zelRun(batchRun(ZEL_BIN_100, args));
    EXPECT_EQ(run.status, 0) << run.err;
    std::string bytes = fileBytes(run.dir + "/h.r16");
    if (keep)
      *keep = run;
    else
      zelRunRemove(run);
    return bytes;
  };
  zelRunResult kept;
  const std::string own = land({}), five = land({"--seed", "5"}, &kept);
  ASSERT_FALSE(own.empty());
  EXPECT_NE(five, own);
  EXPECT_EQ(five, land({"--seed", "5"}));
  EXPECT_NE(land({"--seed", "6"}), five);
  EXPECT_EQ(land({"--seed", "0"}), own);
  const std::string madeBy =
      "\"made_by\": {\"program\": \"zelmora 2.0\", \"side\": 100, \"seed_given\": 5, \"startup_script\": "
      "\"zm_main.txt\", \"settings\": [], \"import\": null, \"runs\": [{\"script_file\": \"zm_natural.txt\", "
      "\"script\": \"NATURAL_ISLAND\"}]}\n}\n";
  for (const char* side : {"h.r16.json", "s.png.json", "p.png.json"}) {
    const std::string text = fileBytes(kept.dir + "/" + side);
    EXPECT_EQ(text.size() >= madeBy.size() ? text.substr(text.size() - madeBy.size()) : text, madeBy) << side;
  }
  zelRunRemove(kept);
}

TEST(BatchEngine, SetChangesAnySettingBeforeTheRuns) {
  auto deepest = [&](const char* water) {
    zelRunRequest req = batchRun(ZEL_BIN_100, {"--set", "WorldEnvironment", "WaterHeight", water, "--set", "Erosion",
                                              "TalusAngle", "20", "--export", "depthmask", "d.png"});
    zelRunResult run = zelRun(req);
    EXPECT_EQ(run.status, 0) << run.err;
    // The second --set is checked through the log, as the depth mask is used for the water height
    // only.
    EXPECT_NE(run.log.find("Talus Angle set to 20.000."), std::string::npos) << run.log;
    double d = sideNumber(fileBytes(run.dir + "/d.png.json"), "value_at_65535");
    zelRunRemove(run);
    return d;
  };
  // The greatest depth is the water height less the lowest ground. Both runs have the same ground,
  // so it cancels out and 5 - 1 = 4 remains.
  EXPECT_NEAR(deepest("5") - deepest("1"), 4.0, 1e-4);
}

TEST(BatchEngine, ImportTakesTheHeightsOfAnExportBack) {
  // Both files come from one run and hold the same land, so land.png can serve as the reference
  // for either import.
  zelRunResult first = zelRun(batchRun(ZEL_BIN_100, {"--run", "zm_generation.txt", "ERODED_RANGE", "--export",
                                                     "heightexr", "land.exr", "--export", "heightmap", "land.png"}));
  ASSERT_EQ(first.status, 0) << first.err;
  for (const char* file : {"land.exr", "land.png"}) {
    zelRunRequest req = batchRun(ZEL_BIN_100, {"--import", file, "--export", "heightmap", "back.png"});
    req.files[file] = fileBytes(first.dir + "/" + file);
    // PNG samples are whole numbers without a height scale; the range is in the side file, which
    // must go along. The EXR is imported without one.
    if (std::string(file) == "land.png") req.files["land.png.json"] = fileBytes(first.dir + "/land.png.json");
    zelRunResult again = zelRun(req);
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_NE(again.log.find(std::string("Height map '") + file + "' imported."), std::string::npos) << again.log;
    // The same 16-bit map: the same samples, and a side file of the same range.
    EXPECT_EQ(fileBytes(again.dir + "/back.png"), fileBytes(first.dir + "/land.png")) << file;
    // Equal samples don't prove equal heights, since the same picture can stand for another range.
    EXPECT_NEAR(sideNumber(fileBytes(again.dir + "/back.png.json"), "max_height"),
                sideNumber(fileBytes(first.dir + "/land.png.json"), "max_height"), 1e-4) << file;
    zelRunRemove(again);
  }
  zelRunRemove(first);
  zelRunRequest bad = batchRun(ZEL_BIN_100, {"--import", "notes.txt", "--export", "heightmap", "h.png"});
  bad.files["notes.txt"] = "not a height map\n";
  zelRunResult refused = zelRun(bad);
  // An import that fails while running ends with 1, unlike the status 2 of a malformed command
  // line, and the export after it is not carried out.
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.err.find("Height map 'notes.txt' not imported"), std::string::npos) << refused.err;
  EXPECT_FALSE(fs::exists(refused.dir + "/h.png"));
  zelRunRemove(refused);
}

TEST(BatchEngine, BadEngineOptionsAreUsageErrors) {
  // Covers bad numbers, missing values, an unknown section, and an option standing where a value
  // belongs. The --batch inside a case is a second one, after the one batchRun puts first.
  const std::vector<std::vector<std::string>> cases = {
      {"--seed", "-3"}, {"--seed", "ten"}, {"--seed"}, {"--set", "Nowhere", "Key", "1"},
      {"--set", "Erosion"}, {"--set", "Erosion", "--batch"}, {"--import"}, {"--import", "--batch"}};
  for (const std::vector<std::string>& args : cases) {
    zelRunResult run = zelRun(batchRun(ZEL_BIN_100, args));
    EXPECT_EQ(run.status, 2) << args[0] << ": " << run.err;
    zelRunRemove(run);
  }
}

TEST(BatchEngine, CheckListsMistakesAndSetsTheExitStatus) {
  zelRunRequest bad = batchRun(ZEL_BIN_100, {});
  // Replaces the whole list, which drops --batch and keeps the time limit and the run without
  // display.
  bad.args = {"--check", "my.txt"};
  bad.files["my.txt"] = "MY\nTerrain\nWaterHeight 2\nEND\nENDSCRIPT\n";
  zelRunResult found = zelRun(bad);
  EXPECT_EQ(found.status, 1) << found.err;
  EXPECT_EQ(found.out, "my.txt:3:1: 'WaterHeight' is a keyword of WorldEnvironment, not of Terrain\n");
  EXPECT_FALSE(fs::exists(found.dir + "/zolv.log"));  // a check runs no script
  zelRunRequest clean = batchRun(ZEL_BIN_100, {});
  clean.args = {"--check", "zm_generation.txt", "ERODED_RANGE"};
  zelRunResult ok = zelRun(clean);
  EXPECT_EQ(ok.status, 0) << ok.out;
  zelRunRequest missing = batchRun(ZEL_BIN_100, {});
  missing.args = {"--check", "absent.txt"};
  // A file that can't be found gives 2, which keeps it apart from the 1 for mistakes found in a
  // script.
  EXPECT_EQ(zelRun(missing).status, 2);
  for (zelRunResult* r : {&found, &ok}) zelRunRemove(*r);
}

// A check of a huge file prints a bounded list: the first 1000 findings and
// one line counting the rest.
TEST(BatchEngine, CheckOutputIsBounded) {
  zelRunRequest req = batchRun(ZEL_BIN_100, {});
  req.args = {"--check", "my.txt"};
  std::string text = "MY\nTerrain\n";
  for (int k = 0; k < 3000; k++) text += "WaterHeight 2\n";
  req.files["my.txt"] = text + "END\nENDSCRIPT\n";
  zelRunResult run = zelRun(req);
  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 1001);
  const std::string last = "my.txt: ... and 2000 more likely mistakes not shown.\n";
  EXPECT_EQ(run.out.size() >= last.size() ? run.out.substr(run.out.size() - last.size()) : run.out, last);
  zelRunRemove(run);
}

// An error a script meets names its file and line: after the error line in
// the log, and in the summary line on standard error.
TEST(BatchEngine, ScriptErrorsNameTheirPlace) {
  zelRunRequest req = batchRun(ZEL_BIN_100, {"--run", "my.txt", "MY"});
  req.files["my.txt"] = "MY\nGeneration\nINIT\nFEATURE VALEY 0.5 0.5 0.1 1\nEND\nENDSCRIPT\n";
  zelRunResult run = zelRun(req);
  EXPECT_EQ(run.status, 1) << run.err;
  const std::string error = "ERROR : FEATURE: unknown name 'VALEY' (known: HILL, VALLEY, PLATEAU, CRATER).";
  EXPECT_NE(run.log.find(error + "\n  at my.txt:4 (script MY)\n"), std::string::npos) << run.log;
  EXPECT_NE(run.err.find("zelmora: 1 error (first: " + error + " at my.txt:4 (script MY)); nothing written"),
            std::string::npos)
      << run.err;
  zelRunRemove(run);
}

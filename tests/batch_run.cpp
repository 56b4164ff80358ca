// Guards `zelmora --batch` on a machine without any display: it writes every
// export of the shipped island script, reads and writes relative to the folder
// it was started in while --data finds the shipped files, and ends every
// failure (missing script, unknown script name, unwritable path, full disk,
// unknown format) with its exit status, one line on standard error, and no
// damaged or half-written file.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/zelpng.h"
#include "support/zelrun.h"

namespace fs = std::filesystem;

namespace {

const char* const kIslandFiles[] = {"island_height.png", "island_height.png.json", "island_height.r16",
                                    "island_height.r16.json", "island_height.exr", "island_color.png",
                                    "island_normal.png", "island.glb", "island.obj"};

int countLines(const std::string& text) {
  int n = 0;
  for (char c : text) n += c == '\n';
  return n;
}

zelRunRequest batchRun(const char* binary, std::vector<std::string> args) {
  zelRunRequest req;
  req.binary = binary;
  req.withDisplay = false;
  req.timeoutSec = 120;
  args.insert(args.begin(), "--batch");
  req.args = args;
  return req;
}

// Files of the run folder whose names contain ".tmp-": left-over temporaries.
int temporaries(const std::string& dir) {
  int n = 0;
  for (const auto& e : fs::directory_iterator(dir))
    n += e.path().filename().string().find(".tmp-") != std::string::npos;
  return n;
}

}  // namespace

TEST(Batch, ShippedIslandFromAnotherFolderWithoutDisplay) {
  ASSERT_EQ(std::getenv("DISPLAY"), nullptr) << "the batch tests must run with no display";
  zelRunRequest req = batchRun(ZEL_BIN_400, {"--data", ZEL_TEST_DATA, "--run", "zm_island.txt", "ISLAND",
                                             "--export", "heightmap", "out/cli.png"});
  req.copyData = false;  // an empty folder: the scripts come from --data
  req.files["out/.keep"] = "";
  zelRunResult run = zelRun(req);
  ASSERT_FALSE(run.timedOut);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(countLines(run.err), 1) << run.err;
  EXPECT_EQ(run.err.rfind("zelmora: no errors; written: island_height.png, ", 0), 0u) << run.err;
  for (const char* f : kIslandFiles) EXPECT_TRUE(fs::is_regular_file(run.dir + "/" + f)) << f;
  int w = 0, h = 0;
  std::vector<unsigned char> rgb;
  EXPECT_TRUE(zelReadPNG((run.dir + "/island_color.png").c_str(), &w, &h, &rgb));
  EXPECT_EQ(w, 400);
  EXPECT_TRUE(fs::is_regular_file(run.dir + "/out/cli.png"));
  EXPECT_FALSE(fs::exists(run.dir + "/zm_main.txt"));  // read from --data, not copied
  EXPECT_NE(run.log.find("Terrain binary glTF mesh saved in 'island.glb'."), std::string::npos);
  EXPECT_EQ(run.log.find("ERROR"), std::string::npos) << run.log;
  zelRunRemove(run);
}

// Textures named by a script are found through --data too (a missing one is an error line).
TEST(Batch, TexturesComeFromTheDataFolder) {
  zelRunRequest req = batchRun(ZEL_BIN_100, {"--data", ZEL_TEST_DATA, "--run", "zm_env.txt", "SNOW_ENVIRONMENT"});
  req.copyData = false;
  zelRunResult run = zelRun(req);
  ASSERT_FALSE(run.timedOut);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.log.find("ERROR"), std::string::npos) << run.log;
  zelRunResult without = zelRun([] {
    zelRunRequest r = batchRun(ZEL_BIN_100, {"--run", "tex.txt", "NEEDS_TEXTURE"});
    r.files["tex.txt"] = "NEEDS_TEXTURE\nTerrain\nTerrainTextureTGA absent.tga\nEND\nENDSCRIPT\n";
    return r;
  }());
  EXPECT_EQ(without.status, 1);
  EXPECT_NE(without.err.find("Texture file 'absent.tga' not loaded"), std::string::npos) << without.err;
  zelRunRemove(run);
  zelRunRemove(without);
}

TEST(Batch, FailuresEndWithTheirStatusAndOneLine) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    int status;
    const char* mentions;      // in the one line on standard error
    const char* absent;        // a file that must not be written, or null
    long fileSizeLimit;
  } cases[] = {
      {"missing start-up file", {"nothere.txt", "--export", "heightmap", "h.png"}, 1, "'nothere.txt' not found",
       "h.png", 0},
      {"missing --run file", {"--run", "gone.txt", "ISLAND", "--export", "heightexr", "h.exr"}, 1, "'gone.txt'",
       "h.exr", 0},
      {"script name not found", {"--run", "zm_edit.txt", "NO_SUCH", "--export", "obj", "t.obj"}, 1, "NO_SUCH",
       "t.obj", 0},
      {"unwritable path", {"--export", "colormap", "no/such/dir/c.png"}, 1, "no/such/dir/c.png", nullptr, 0},
      {"full disk", {"--export", "obj", "big.obj"}, 1, "File too large", nullptr, 100000},
      {"unknown format", {"--export", "tiff", "t.tif"}, 2, "unknown export format 'tiff'", "t.tif", 0},
      {"empty screenshot name", {"--screenshot", ""}, 2, "--screenshot needs a file name", nullptr, 0},
      {"frames in a batch run", {"--frames", "0"}, 2, "--batch opens no window", nullptr, 0},
      {"a value that is an option", {"--export", "gltf", "--run", "zm_island.txt", "ISLAND"}, 2,
       "not the option '--run'", "--run", 0},
      {"a file name that is an option", {"--export", "heightmap", "--lenient"}, 2, "not the option '--lenient'",
       "--lenient", 0},
      {"lenient, export not written", {"--lenient", "--export", "colormap", "no/such/dir/c.png"}, 1,
       "not written: no/such/dir/c.png", nullptr, 0},
      // What the script wrote before its error line stays; nothing after it is written.
      {"error line amid the exports", {"--run", "mid.txt", "MID", "--export", "heightexr", "cli.exr"}, 1,
       "; written: before.exr; not written: after.exr, cli.exr", "after.exr", 0},
  };
  for (const Case& c : cases) {
    zelRunRequest req = batchRun(ZEL_BIN_100, c.args);
    req.fileSizeLimit = c.fileSizeLimit;
    req.files["big.obj"] = "GOOD";
    req.files["mid.txt"] = "MID\nGeneration\nEXPORT_HEIGHTEXR before.exr\nEXPORT tiff x.tif\n"
                           "EXPORT_HEIGHTEXR after.exr\nEND\nENDSCRIPT\n";
    zelRunResult run = zelRun(req);
    ASSERT_FALSE(run.timedOut) << c.name;
    EXPECT_EQ(run.status, c.status) << c.name << ": " << run.err;
    EXPECT_EQ(countLines(run.err), 1) << c.name << ": " << run.err;
    EXPECT_NE(run.err.find(c.mentions), std::string::npos) << c.name << ": " << run.err;
    if (c.absent) {
      EXPECT_FALSE(fs::exists(run.dir + "/" + c.absent)) << c.name;
      EXPECT_FALSE(fs::exists(run.dir + "/cli.exr")) << c.name;
    }
    EXPECT_EQ(zelReadFile(run.dir + "/big.obj"), "GOOD") << c.name;
    EXPECT_EQ(temporaries(run.dir), 0) << c.name;
    zelRunRemove(run);
  }
}

// The NURBS surface is a format of --export like the others, with the
// settings of the Export section.
TEST(Batch, NurbsIsAnExportFormat) {
  zelRunResult run = zelRun(batchRun(ZEL_BIN_100, {"--export", "nurbs", "t.db"}));
  ASSERT_FALSE(run.timedOut);
  EXPECT_EQ(run.status, 0) << run.err;
  const std::string db = zelReadFile(run.dir + "/t.db");
  EXPECT_EQ(db.rfind("FILENAME : t.db\nDEGREE_U_V\n", 0), 0u) << db.substr(0, 100);
  EXPECT_NE(db.find("\nKNOTS_V\n"), std::string::npos);
  EXPECT_NE(run.log.find("Terrain XCmodel NURBS surface saved in 't.db'."), std::string::npos) << run.log;
  zelRunRemove(run);
}

namespace {

struct StopProbe {
  int sig;
  bool sawTemporary = false;
};

// Waits (at most 60 s) until the program has a temporary file open in its
// folder, then sends the signal: it lands while an export is being written.
void stopDuringAnExport(int pid, void* ctx) {
  StopProbe* probe = static_cast<StopProbe*>(ctx);
  const std::string proc = "/proc/" + std::to_string(pid) + "/cwd";
  for (int i = 0; i < 6000 && !probe->sawTemporary; i++) {
    std::error_code ec;
    const fs::path cwd = fs::read_symlink(proc, ec);  // read again: the child may not have moved there yet
    for (fs::directory_iterator it(cwd, ec), end; !ec && it != end; it.increment(ec))
      probe->sawTemporary |= it->path().filename().string().find(".tmp-") != std::string::npos;
    if (!probe->sawTemporary) usleep(2000);
  }
  kill(pid, probe->sig);
}

// A 400 run of twelve OBJ exports, sent the probe's signal while one is being written.
zelRunResult runStoppedDuringAnExport(StopProbe& probe) {
  std::vector<std::string> args = {"--export-lod", "1"};
  for (int i = 0; i < 12; i++) args.insert(args.end(), {"--export", "obj", "t.obj"});
  zelRunRequest req = batchRun(ZEL_BIN_400, args);
  req.whileRunning = stopDuringAnExport;
  req.ctx = &probe;
  return zelRun(req);
}

}  // namespace

// A stop during an export leaves no temporary file beside its target.
TEST(Batch, StopSignalsLeaveNoTemporaryFile) {
  for (int sig : {SIGTERM, SIGINT}) {
    StopProbe probe{sig};
    zelRunResult run = runStoppedDuringAnExport(probe);
    ASSERT_TRUE(probe.sawTemporary) << strsignal(sig) << ": no export seen in progress";
    EXPECT_EQ(run.status, -1) << strsignal(sig) << ": the signal did not end the program";
    EXPECT_EQ(temporaries(run.dir), 0) << strsignal(sig);
    zelRunRemove(run);
  }
}

// A batch run ends with one line on standard error whether it failed or not:
// what it wrote, the side and the time, so a script driving many runs can
// tell each one's outcome without reading the log.
TEST(Batch, EveryRunEndsWithOneSummaryLine) {
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* summary;  // the line up to its time
  } cases[] = {
      {{"--export", "heightraw", "h.r16", "--export", "obj", "t.obj"}, 0,
       "zelmora: no errors; written: h.r16, t.obj; 100 x 100 vertices; "},
      {{"--size", "33", "--export", "colormap", "c.png"}, 0,
       "zelmora: no errors; written: c.png; 33 x 33 vertices; "},
      {{"--export", "colormap", "no/such/dir/c.png"}, 1, "; nothing written; not written: no/such/dir/c.png; "
                                                         "100 x 100 vertices; "},
  };
  for (const Case& c : cases) {
    zelRunResult run = zelRun(batchRun(ZEL_BIN_100, c.args));
    ASSERT_FALSE(run.timedOut);
    EXPECT_EQ(run.status, c.status) << run.err;
    ASSERT_EQ(countLines(run.err), 1) << run.err;
    size_t at = run.err.find(c.summary);
    ASSERT_NE(at, std::string::npos) << run.err;
    double seconds = -1;
    char unit = 0;
    EXPECT_EQ(std::sscanf(run.err.c_str() + at + std::strlen(c.summary), "%lf %c", &seconds, &unit), 2) << run.err;
    EXPECT_GE(seconds, 0.0) << run.err;
    EXPECT_EQ(unit, 's') << run.err;
    zelRunRemove(run);
  }
}

// Standard output is written line by line, not held until the program ends:
// a long batch run piped into another program shows how far it is. The run
// is killed while it writes its exports, so only what already left the
// program is seen.
TEST(Batch, LinesLeaveTheProgramAsTheyAreWritten) {
  StopProbe probe{SIGKILL};
  zelRunResult run = runStoppedDuringAnExport(probe);
  ASSERT_TRUE(probe.sawTemporary) << "no export seen in progress";
  EXPECT_EQ(run.status, -1) << "the program ended before the kill";
  EXPECT_NE(run.out.find("Zelmora INIT...\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("MASTER PARSER : Done.\n"), std::string::npos) << run.out;
  zelRunRemove(run);
}

TEST(Batch, LenientRunsGoOnAsBefore) {
  zelRunResult run = zelRun(batchRun(ZEL_BIN_100, {"--lenient", "--run", "gone.txt", "ISLAND", "--export",
                                                   "heightexr", "h.exr"}));
  ASSERT_FALSE(run.timedOut);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(countLines(run.err), 1) << run.err;  // the summary names the error it went on after
  EXPECT_NE(run.err.find("zelmora: 1 error (first: ERROR : Input File 'gone.txt' not found.); written: h.exr; "),
            std::string::npos) << run.err;
  EXPECT_TRUE(fs::is_regular_file(run.dir + "/h.exr"));
  EXPECT_NE(run.log.find("ERROR : Input File 'gone.txt' not found.\n"), std::string::npos);
  zelRunRemove(run);
}

TEST(Batch, HelpAndVersionNeedNoDisplay) {
  struct Case {
    const char* arg;
    const char* shows;
  } cases[] = {{"--help", "--export FORMAT FILE"}, {"--version", "zelmora 2.0 (grid 100 x 100)\n"}};
  for (const Case& c : cases) {
    zelRunRequest req;
    req.binary = ZEL_BIN_100;
    req.args = {c.arg, "zm_main.txt"};
    req.withDisplay = false;
    req.timeoutSec = 20;
    zelRunResult run = zelRun(req);
    EXPECT_EQ(run.status, 0) << c.arg;
    EXPECT_NE(run.out.find(c.shows), std::string::npos) << run.out;
    EXPECT_EQ(run.log, "") << c.arg << " ran the start-up";
    zelRunRemove(run);
  }
}

// A few script lines must not fill the disk: 27 000 hill reports and a
// valley per steep vertex, twice, come out as a thousand lines of each kind
// and one line counting the rest, on standard output and in the log.
TEST(Batch, RepeatedReportLinesAreCountedNotWritten) {
  zelRunRequest req = batchRun(ZEL_BIN_100, {"--run", "spam.txt", "SPAM"});
  req.files["spam.txt"] =
      "SPAM\nGeneration\nHILL > 1 1 0 0 9000\nHILL > 1 1 0 0 9000\nHILL > 1 1 0 0 9000\n"
      "APPLYTERRAINFILTER CANYONIZE\nAPPLYTERRAINFILTER CANYONIZE\nEND\nENDSCRIPT\n";
  zelRunResult run = zelRun(req);
  ASSERT_FALSE(run.timedOut);
  EXPECT_EQ(run.status, 0) << run.err;
  for (const std::string* text : {&run.out, &run.log}) {
    EXPECT_LT(countLines(*text), 3000);
    EXPECT_NE(text->find(" more lines like the one above.\n"), std::string::npos);
  }
  EXPECT_NE(run.log.find("... and 26000 more lines like the one above.\n"), std::string::npos);
  zelRunRemove(run);
}

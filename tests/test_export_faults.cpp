// Guards the exports against what can go wrong around them: the table of
// formats holds every documented format; a map and its side file replace the
// older pair together or not at all; names up to the longest file name the
// system takes can be exported; layers holding a non-finite value are refused
// with an error line, whatever format reads them; the NURBS surface written
// through the table is the file the key writes.
#include <sys/resource.h>

#include <cmath>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/zellog.h"
#include "export/zelexport.h"
#include "export/zelexports.h"
#include "export/zelgltf.h"
#include "export/zelmesh.h"
#include "support/zelformats.h"
#include "support/zelscratch.h"
#include "support/zeltest.h"
#include "terrain/zeldef.h"

namespace fs = std::filesystem;

namespace {

class ExportFaults : public ZelTest, public ZelScratchDir {
 protected:
  ExportFaults() : ZelScratchDir("zelexpfault") {}
  void SetUp() override {
    ZelTest::SetUp();
    zelTestFlatGrid();
    for (int u = 0; u < MAXTERR; u++)
      for (int v = 0; v < MAXTERR; v++) {
        terrain[u][v].z = (float)((u * 3 + v) % 17) * 0.25f;
        terrainCol[u][v] = {0.4f, 0.5f, 0.3f, 1.0f};
      }
    XCpar.lod = 10;
    XCpar.u_deg = XCpar.v_deg = 3;
    XCpar.scale = 1.0f;
    XCpar.max_w = 1.0f;
    XCpar.min_w = 0.5f;
  }
};

std::string readAll(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

// The program's table holds exactly the documented formats, each with its
// script command; names that are no format are not found.
TEST_F(ExportFaults, TableHoldsEveryDocumentedFormat) {
  EXPECT_EQ(zelExportFormatCount, (int)std::size(kZelExportFormats));
  for (const zelNamedFormat& f : kZelExportFormats) {
    const zelExportFormat* byName = zelFindExportFormat(f.name);
    ASSERT_NE(byName, nullptr) << f.name;
    EXPECT_EQ(zelFindExportCommand(f.command), byName) << f.command;
    EXPECT_NE(zelExportFormatNames().find(f.name), std::string::npos) << f.name;
  }
  for (const char* none : {"", "tiff", "HEIGHTMAP", "EXPORT", "EXPORT_LOD"}) {
    EXPECT_EQ(zelFindExportFormat(none), nullptr) << none;
    EXPECT_EQ(zelFindExportCommand(none), nullptr) << none;
  }
}

// A map whose side file cannot be written replaces nothing: the old map and
// the old side file stay a pair, and the message names the side file.
TEST_F(ExportFaults, MapAndSideFileAreReplacedTogetherOrNotAtAll) {
  struct Case {
    const char* format;
    const char* fault;
  } cases[] = {{"heightmap", "folder at the side file's path"}, {"heightraw", "folder at the side file's path"},
               {"heightmap", "side file name too long"},        {"heightraw", "side file name too long"}};
  for (const Case& c : cases) {
    emptyDir();
    // 252 characters: the map's name fits, its side file's 257 do not.
    const std::string map = std::string(c.fault)[0] == 'f' ? path("h.map") : path(std::string(252, 'm'));
    const std::string side = map + ".json";
    std::ofstream(map) << "OLD MAP";
    if (std::string(c.fault)[0] == 'f') fs::create_directory(side);
    logText.clear();
    EXPECT_FALSE(zelTestExportAs(c.format, map)) << c.format << ", " << c.fault;
    EXPECT_TRUE(readAll(map) == "OLD MAP") << c.format << ", " << c.fault;
    EXPECT_NE(logText.find("its side file '" + side + "'"), std::string::npos) << logText;
    EXPECT_EQ(files(), std::string(c.fault)[0] == 'f' ? 2 : 1) << c.format << ", " << c.fault;
  }
  // Without the fault both files are replaced.
  emptyDir();
  std::ofstream(path("h.map")) << "OLD MAP";
  std::ofstream(path("h.map.json")) << "OLD SIDE";
  ASSERT_TRUE(zelTestExportAs("heightmap", path("h.map")));
  EXPECT_TRUE(readAll(path("h.map")) != "OLD MAP");
  EXPECT_NE(readAll(path("h.map.json")).find("\"format\": \"png-gray16\""), std::string::npos);
}

// The temporary name beside the target must fit where the target's name fits.
TEST_F(ExportFaults, NamesUpToTheLongestFileNameAreExported) {
  struct Case {
    const char* format;
    size_t length;
  } cases[] = {{"heightexr", 245}, {"heightexr", 255}, {"obj", 250}, {"colormap", 255},
               {"nurbs", 255},     {"heightmap", 250}, {"heightraw", 250}};  // 250 + ".json": 255
  for (const Case& c : cases) {
    const std::string file = path(std::string(c.length, 'n'));
    logText.clear();
    EXPECT_TRUE(zelTestExportAs(c.format, file)) << c.format << " " << c.length << ": " << logText;
    EXPECT_TRUE(fs::is_regular_file(file)) << c.format << " " << c.length;
    emptyDir();
  }
}

// Each format refuses the layers it reads when one value is not finite, and
// leaves the file at its path; a format that does not read that layer writes.
TEST_F(ExportFaults, NonFiniteLayersAreRefusedByTheFormatsThatReadThem) {
  static const char* const kReadHeights =
      "heightmap heightraw heightexr gltf obj gltftextured splatmap slopemask depthmask aomask plantscsv plantsjson "
      "nurbs";
  struct Case {
    const char* poison;
    void (*apply)();
    const char* refusedBy;  // the formats that read the poisoned layer, blank-separated
    const char* says;
  } cases[] = {
      {"infinite height", [] { terrain[3][5].z = INFINITY; }, kReadHeights, "a non-finite height at vertex (3, 5)"},
      {"NaN height", [] { terrain[7][1].z = NAN; }, kReadHeights, "a non-finite height at vertex (7, 1)"},
      {"NaN normal", [] { terrainNorm[2][9].y = NAN; }, "normalmap gltf obj gltftextured splatmap",
       "a non-finite normal at vertex (2, 9)"},
      {"infinite colour", [] { terrainCol[4][4].g = -INFINITY; }, "colormap gltf obj gltftextured",
       "a non-finite colour at vertex (4, 4)"},
      {"NaN shadow", [] { terrainShdw[6][0] = NAN; }, "colormap gltf obj gltftextured shadowmask",
       "at vertex (6, 0)"},
      {"NaN flow", [] { terrainFlow[1][2] = NAN; }, "splatmap flowmask sedimentmask",
       "a non-finite erosion value at vertex (1, 2)"},
  };
  for (const Case& c : cases) {
    zelClearLayers();
    zelTestFlatGrid();
    c.apply();
    const std::string refused = std::string(" ") + c.refusedBy + " ";
    for (const zelNamedFormat& f : kZelExportFormats) {
      const bool refuse = refused.find(std::string(" ") + f.name + " ") != std::string::npos;
      const std::string file = path(std::string("out.") + f.name);
      std::ofstream(file) << "OLD";
      zelLogResetErrors();
      logText.clear();
      EXPECT_EQ(zelTestExportAs(f.name, file), !refuse) << c.poison << ", " << f.name << ": " << logText;
      if (!refuse) continue;
      EXPECT_TRUE(readAll(file) == "OLD") << c.poison << ", " << f.name;
      EXPECT_EQ(zelLogErrorCount(), 1) << c.poison << ", " << f.name;
      const std::string line = zelLogFirstError();
      const std::string tail = std::string(c.says) + ": the " + zelFindExportFormat(f.name)->what + " '" + file +
                               "' is not written.";
      EXPECT_EQ(line.rfind("ERROR : The terrain holds a non-finite ", 0), 0u) << line;
      EXPECT_TRUE(line.size() >= tail.size() && line.compare(line.size() - tail.size(), tail.size(), tail) == 0)
          << c.poison << ", " << f.name;
    }
  }
}

// The key's NURBS export and the table's write the same file, with the
// settings of the Export section; a bad degree is refused by both.
TEST_F(ExportFaults, NurbsThroughTheTableIsTheFileTheKeyWrites) {
  const std::string file = path("terrain.db");
  ASSERT_TRUE(zelExportXCModel(file.c_str(), XCpar));
  const std::string byKey = readAll(file);
  fs::remove(file);
  ASSERT_TRUE(zelTestExportAs("nurbs", file));
  EXPECT_EQ(readAll(file), byKey);
  EXPECT_EQ(byKey.rfind("FILENAME : " + file + "\nDEGREE_U_V\n    3      3\n", 0), 0u) << byKey.substr(0, 200);
  XCpar.u_deg = 5000;
  logText.clear();
  EXPECT_FALSE(zelTestExportAs("nurbs", file));
  EXPECT_NE(logText.find("ERROR : Cannot write the XCmodel NURBS surface '" + file + "': NURBS degree 5000 along u"),
            std::string::npos)
      << logText;
  EXPECT_EQ(readAll(file), byKey);
}

// What the summary of an unattended run says: every file by its path, the
// written ones first, a long list cut with a count.
TEST_F(ExportFaults, RecordSaysWhatWasAndWasNotWritten) {
  zelExportRecordReset();
  EXPECT_EQ(zelExportRecordSummary(), "nothing written");
  ASSERT_TRUE(zelTestExportAs("heightexr", path("a.exr")));
  EXPECT_FALSE(zelTestExportAs("heightexr", path("no/b.exr")));
  EXPECT_EQ(zelExportRecordSummary(), "written: " + path("a.exr") + "; not written: " + path("no/b.exr"));
  zelExportRecordReset();
  for (int i = 0; i < 11; i++) zelExportRecordFile(("f" + std::to_string(i)).c_str(), false);
  EXPECT_EQ(zelExportRecordSummary(), "nothing written; not written: f0, f1, f2, f3, f4, f5, f6, f7 and 3 more");
  zelExportRecordReset();
}

// The glTF files are streamed: a write that fails anywhere in the file (the
// head, the vertex data, either embedded texture, the final padding) must
// still leave the old file and no temporary one, and say why.
TEST_F(ExportFaults, GlbWriteFailingAnywhereLeavesTheOldFile) {
  zelExportLod = 1;
  for (const char* format : {"gltf", "gltftextured"}) {
    const std::string full = path(std::string("full.") + format);
    ASSERT_TRUE(zelTestExportAs(format, full)) << format;
    const size_t size = readAll(full).size();
    fs::remove(full);
    for (double share : {0.001, 0.3, 0.9, 0.999}) {
      const std::string good = path("good.glb");
      std::ofstream(good) << "GOOD";
      struct rlimit old;
      getrlimit(RLIMIT_FSIZE, &old);
      auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
      struct rlimit small = {(rlim_t)((double)size * share), old.rlim_max};
      setrlimit(RLIMIT_FSIZE, &small);
      logText.clear();
      const bool written = zelTestExportAs(format, good);
      setrlimit(RLIMIT_FSIZE, &old);
      std::signal(SIGXFSZ, oldHandler);
      EXPECT_FALSE(written) << format << " " << share;
      EXPECT_NE(logText.find("ERROR : Cannot write the "), std::string::npos) << logText;
      EXPECT_NE(logText.find("File too large"), std::string::npos) << format << " " << share << ": " << logText;
      EXPECT_EQ(readAll(good), "GOOD") << format << " " << share;
      EXPECT_EQ(files(), 1) << format << " " << share;
      fs::remove(good);
    }
  }
}

// The layout the writer plans before it writes is the file it writes (but
// for the digits of the bounds), at every step, so its refusal of meshes past the 4 GiB a GLB can hold is
// right; the full mesh of the largest side is past it, a step of 2 is not.
TEST_F(ExportFaults, GlbSizeIsKnownBeforeWritingAndHeldTo4GiB) {
  for (int step : {1, 2, 7, 1000}) {
    zelExportLod = step;
    ASSERT_TRUE(zelTestExportAs("gltf", path("s.glb"))) << step;
    const uint64_t planned = zelGlbBytes(zelMeshLines(step).size(), false), size = readAll(path("s.glb")).size();
    EXPECT_LE(size, planned) << step;
    EXPECT_GE(size + ZEL_GLB_BOUNDS_SLACK, planned) << step;
  }
  EXPECT_GT(zelGlbBytes(8193, false), ZEL_GLB_MAX_BYTES);
  EXPECT_GT(zelGlbBytes(8193, true), ZEL_GLB_MAX_BYTES);
  EXPECT_LE(zelGlbBytes(4097, false), ZEL_GLB_MAX_BYTES);
  EXPECT_LE(zelGlbBytes(4097, true), ZEL_GLB_MAX_BYTES);
}

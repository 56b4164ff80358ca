// Guards IMPORT_HEIGHTMAP: each height export reads back as the same heights
// (within half a 16-bit step, exactly for EXR) in the same orientation; maps
// of another size are resampled corner to corner; every bad file is one
// ERROR line naming the file and leaves the land as it was.
#include <png.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "core/zellog.h"
#include "export/zelexports.h"
#include "export/zelheightin.h"
#include "script/zelenginecmd.h"
#include "script/zelin.h"
#include "support/zelscratch.h"
#include "support/zeltest.h"
#include "terrain/zeldef.h"

namespace fs = std::filesystem;

namespace {

int S = 0;  // the grid side, taken by the fixture when it starts

// No flip or transpose of the grid gives the same heights.
float fixtureHeight(int u, int v) { return (float)(0.37 * u - 0.11 * v + ((u * 7 + v * 3) % 11) * 0.05 - 4.0); }

// A 16-bit PNG of the given samples and type, written by libpng's simplified writer.
void writePNG(const std::string& file, int w, int h, png_uint_32 format, const std::vector<uint16_t>& q) {
  png_image image;
  // The simplified libpng interface requires a zeroed structure with its version set before any
  // call.
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = w, image.height = h, image.format = format;
  // The first 0 keeps the samples at 16 bits instead of converting them to 8, and the second means
  // rows packed without padding. A failed ASSERT leaves only this helper, so the calling test goes
  // on.
  ASSERT_TRUE(png_image_write_to_file(&image, file.c_str(), 0, q.data(), 0, nullptr));
}

// A 4 x 4 greyscale PNG of 8-bit samples.
void writeGray8(const std::string& file) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = image.height = 4, image.format = PNG_FORMAT_GRAY;
  // One byte per sample here, 4 x 4 = 16 of them; with PNG_FORMAT_GRAY libpng writes an 8-bit
  // file.
  std::vector<unsigned char> px(16, 7);
  ASSERT_TRUE(png_image_write_to_file(&image, file.c_str(), 0, px.data(), 0, nullptr));
}

// Each test starts with fixtureHeight on the whole grid and a scratch folder for its files. The
// usual course is to export that land, overwrite or keep the grid, import, and compare with
// fixtureHeight again.
class ImportTest : public ZelTest, public ZelScratchDir {
 protected:
  ImportTest() : ZelScratchDir("zelimport") {}
  void SetUp() override {
    ZelTest::SetUp();
    // The loops here and in the tests run to S, so it must be set before the first of them.
    S = zelGridSide();
    zelTestFlatGrid();
    for (int u = 0; u < S; u++)
      for (int v = 0; v < S; v++) terrain[u][v].z = fixtureHeight(u, v);
  }
  void exportAs(const char* format, const std::string& file) { ASSERT_TRUE(zelTestExportAs(format, file)) << logText; }
  // Wipes the fixture heights, so that an import which reports success but writes nothing cannot
  // pass.
  void flatten(float z) {
    for (int u = 0; u < S; u++)
      for (int v = 0; v < S; v++) terrain[u][v].z = z;
  }
};

TEST_F(ImportTest, EveryHeightExportReadsBackAsItsHeights) {
  float lo = fixtureHeight(0, 0), hi = lo;
  for (int u = 0; u < S; u++)
    for (int v = 0; v < S; v++) lo = std::min(lo, fixtureHeight(u, v)), hi = std::max(hi, fixtureHeight(u, v));
  // The 16-bit formats spread lo..hi over 65535 steps, so rounding moves a height by at most half
  // a step. A range of 131.07 has steps of 0.002 and allows 0.001, plus 0.00001 for float
  // arithmetic.
  const double halfStep = (hi - lo) / 65535.0 / 2 + 1e-5;
  struct Case {
    const char* format;
    const char* file;
    double tol;
  } cases[] = {{"heightmap", "h.png", halfStep}, {"heightraw", "h.r16", halfStep}, {"heightexr", "h.exr", 0.0}};
  for (const Case& c : cases) {
    exportAs(c.format, path(c.file));
    flatten(100.0f);
    logText.clear();
    std::string why;
    ASSERT_TRUE(zelImportHeightMap(path(c.file).c_str(), &why)) << c.file << ": " << why;
    // Counts every vertex out of tolerance, but only the first three are reported one by one, as a
    // wrong orientation would otherwise print nearly the whole grid.
    int bad = 0;
    for (int u = 0; u < S; u++)
      for (int v = 0; v < S; v++)
        if (std::fabs(terrain[u][v].z - fixtureHeight(u, v)) > c.tol && bad++ < 3)
          ADD_FAILURE() << c.file << " at " << u << "," << v << ": " << terrain[u][v].z << " for "
                        << fixtureHeight(u, v);
    EXPECT_EQ(bad, 0) << c.file;
    // The next format exports from this same grid. Left with heights rounded to 16 bits, the EXR
    // case and its tolerance of 0 would fail through no fault of its own.
    for (int u = 0; u < S; u++)
      for (int v = 0; v < S; v++) terrain[u][v].z = fixtureHeight(u, v);
  }
}

TEST_F(ImportTest, APngWithoutItsSideFileSpansTheDefaultRange) {
  exportAs("heightmap", path("h.png"));
  // The side file holds the true height range; without it the samples 0 and 65535 can only be
  // mapped to the default one.
  fs::remove(path("h.png.json"));
  std::string why;
  ASSERT_TRUE(zelImportHeightMap(path("h.png").c_str(), &why)) << why;
  float lo = terrain[0][0].z, hi = lo;
  for (int u = 0; u < S; u++)
    for (int v = 0; v < S; v++) lo = std::min(lo, terrain[u][v].z), hi = std::max(hi, terrain[u][v].z);
  // The export gives the lowest height sample 0 and the highest 65535, so the imported land must
  // touch both ends of the range.
  EXPECT_FLOAT_EQ(lo, 0.0f);
  EXPECT_FLOAT_EQ(hi, (float)ZEL_IMPORT_DEFAULT_RANGE);
}

TEST_F(ImportTest, OtherSizesAreResampledCornerToCorner) {
  // An odd side, so that the middle vertex and the middles of the edges lie
  // halfway between the pixels' centres.
  ASSERT_TRUE(zelSetGridSide(S + 1 - S % 2));
  S = zelGridSide();
  // 2 x 2: top-left 0, top-right 65535, bottom-left 13107, bottom-right 52428.
  writePNG(path("small.png"), 2, 2, PNG_FORMAT_LINEAR_Y, {0, 65535, 13107, 52428});
  std::string why;
  ASSERT_TRUE(zelImportHeightMap(path("small.png").c_str(), &why)) << why;
  const double k = ZEL_IMPORT_DEFAULT_RANGE / 65535;
  EXPECT_NEAR(terrain[0][0].z, 13107 * k, 1e-4);          // bottom-left pixel: vertex (0, 0)
  EXPECT_NEAR(terrain[S - 1][0].z, 52428 * k, 1e-4);      // bottom-right: east
  EXPECT_NEAR(terrain[0][S - 1].z, 0.0, 1e-4);            // top-left: north
  EXPECT_NEAR(terrain[S - 1][S - 1].z, 65535 * k, 1e-4);  // top-right
  EXPECT_NEAR(terrain[S / 2][S / 2].z, (13107 + 52428 + 0 + 65535) / 4.0 * k, 1e-3);
  EXPECT_NEAR(terrain[S / 2][0].z, (13107 + 52428) / 2.0 * k, 1e-3);  // the south edge's middle
  EXPECT_NEAR(terrain[0][S / 2].z, (13107 + 0) / 2.0 * k, 1e-3);      // the west edge's middle
  EXPECT_NEAR(terrain[S / 4][S / 2].z, (13107 * 3 + 52428 + 0 * 3 + 65535) / 8.0 * k, 1e-3);  // a quarter east
}

// A flat land's map has a height step of 0 in its side file: it reads back
// as the same flat land, not as a refused file or the default range.
TEST_F(ImportTest, AFlatLandsMapReadsBackFlat) {
  for (const char* format : {"heightmap", "heightraw"}) {
    SCOPED_TRACE(format);
    flatten(37.25f);
    const std::string file = path(std::string("flat.") + (std::string(format) == "heightmap" ? "png" : "r16"));
    exportAs(format, file);
    flatten(100.0f);
    std::string why;
    ASSERT_TRUE(zelImportHeightMap(file.c_str(), &why)) << why;
    int bad = 0;
    for (int u = 0; u < S; u++)
      for (int v = 0; v < S; v++)
        if (terrain[u][v].z != 37.25f && bad++ < 3) ADD_FAILURE() << u << "," << v << ": " << terrain[u][v].z;
    EXPECT_EQ(bad, 0);
  }
}

TEST_F(ImportTest, BadFilesAreOneErrorLineAndLeaveTheLand) {
  exportAs("heightmap", path("good.png"));
  exportAs("heightraw", path("good.r16"));
  exportAs("heightexr", path("good.exr"));
  auto bytesOf = [](const std::string& f) {
    std::ifstream in(f, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  auto put = [](const std::string& f, const std::string& bytes) { std::ofstream(f, std::ios::binary) << bytes; };
  struct Case {
    const char* name;
    std::function<void(const std::string&)> make;  // writes the file at the path
    const char* reason;
  } cases[] = {
      {"missing", [](const std::string&) {}, "no such readable file"},
      {"folder", [](const std::string& f) { fs::create_directories(f); }, "not a regular file"},
      {"not an image", [&](const std::string& f) { put(f, "hello, terrain\n"); }, "no PNG or EXR"},
      {"8-bit PNG", [](const std::string& f) { writeGray8(f); }, "8-bit PNG"},
      {"colour PNG", [&](const std::string& f) { writePNG(f, 2, 2, PNG_FORMAT_LINEAR_RGB, std::vector<uint16_t>(12, 9)); },
       "colour PNG"},
      {"truncated PNG", [&](const std::string& f) { std::string b = bytesOf(path("good.png")); put(f, b.substr(0, b.size() / 2)); },
       "no valid PNG"},
      {"PNG larger than its side file", [&](const std::string& f) {
         writePNG(f, 3, 3, PNG_FORMAT_LINEAR_Y, std::vector<uint16_t>(9, 1));
         put(f + ".json", bytesOf(path("good.png.json"))); }, "but its side file says"},
      {"raw of the wrong length", [&](const std::string& f) {
         put(f, bytesOf(path("good.r16")) + "xx"); put(f + ".json", bytesOf(path("good.r16.json"))); }, "bytes, not the"},
      {"raw without side file", [&](const std::string& f) { put(f, bytesOf(path("good.r16"))); }, "needs its side file"},
      {"truncated EXR", [&](const std::string& f) { std::string b = bytesOf(path("good.exr")); put(f, b.substr(0, b.size() / 2)); },
       "no valid EXR"},
  };
  int n = 0;
  for (const Case& c : cases) {
    const std::string file = path("bad" + std::to_string(n++));
    c.make(file);
    logText.clear();
    zelLogResetErrors();
    EXPECT_FALSE(zelImportHeightMapLogged(file.c_str())) << c.name;
    EXPECT_EQ(zelLogErrorCount(), 1) << c.name << ": " << logText;
    EXPECT_NE(logText.find("ERROR : Height map '" + file + "' not imported: "), std::string::npos) << c.name << ": " << logText;
    EXPECT_NE(logText.find(c.reason), std::string::npos) << c.name << ": " << logText;
    int moved = 0;
    for (int u = 0; u < S; u++)
      for (int v = 0; v < S; v++) moved += terrain[u][v].z != fixtureHeight(u, v);
    EXPECT_EQ(moved, 0) << c.name;
  }
}

TEST_F(ImportTest, TheScriptCommandImportsAndNeedsAFileName) {
  exportAs("heightexr", path("h.exr"));
  // fixtureHeight(3, 5) is 1.11 - 0.55 + 0.15 - 4 = -3.29, so a grid still at 0 shows that the
  // command did not import.
  flatten(0.0f);
  const std::string script = path("imp.txt");
  // The section name IMP on the first line is the one passed to zelReadInFile below.
  std::ofstream(script) << "IMP\nGeneration\nIMPORT_HEIGHTMAP " << path("h.exr") << "\nEND\nENDSCRIPT\n";
  zelReadInFile(script.c_str(), "IMP");
  // Equality is right here because the EXR export keeps the heights exactly; a 16-bit file would
  // need a tolerance.
  EXPECT_EQ(terrain[3][5].z, fixtureHeight(3, 5));
  EXPECT_NE(logText.find("Height map '" + path("h.exr") + "' imported."), std::string::npos) << logText;
  EXPECT_EQ(zelLogErrorCount(), 0) << logText;
}

}  // namespace

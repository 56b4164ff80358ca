// Guards what an import may cost and trust. Imports used to read the whole
// file and allocate the whole map first: a small PNG declaring 16384 x 16384
// samples cost 2.6 GB even for a small grid, a large file that is no map was
// read whole before it was refused, an EXR declaring 16384 x 16384 allocated
// 1 GB before its missing data was seen. Each runs here in a child process
// under an address-space limit of a few dozen MB above what it holds already.
// A side file's numbers are checked before use (a missing width was a NaN
// cast to an integer), and every refusal names what it saw.
#include <png.h>
#include <OpenEXR/ImfChannelList.h>
#include <OpenEXR/ImfFrameBuffer.h>
#include <OpenEXR/ImfHeader.h>
#include <OpenEXR/ImfOutputFile.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "core/zellog.h"
#include "export/zelheightin.h"
#include "script/zelenginecmd.h"
#include "script/zelin.h"
#include "support/zelscratch.h"
#include "support/zeltest.h"
#include "terrain/zeldef.h"
#include "terrain/zelmask.h"
#include "terrain/zelnormals.h"

namespace fs = std::filesystem;

namespace {

constexpr long long kMiB = 1 << 20;

// The address space this process holds now.
long long addressSpace() {
  long long pages = 0;
  std::ifstream("/proc/self/statm") >> pages;
  return pages * sysconf(_SC_PAGESIZE);
}

// AddressSanitizer reserves terabytes of address space: under it the child
// runs without the limit (the cases still run, for the sanitizer's checks).
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressLimit = false;
#else
constexpr bool kAddressLimit = true;
#endif

// Runs fn in a child process allowed `extra` bytes of address space beyond
// what it holds; the child's exit status, or 128 + the signal that ended it.
int inLimitedChild(long long extra, const std::function<int()>& fn) {
  std::fflush(nullptr);
  pid_t pid = fork();
  if (pid == 0) {
    alarm(60);
    const rlim_t cap = (rlim_t)(addressSpace() + extra);
    struct rlimit limit = {cap, cap};
    if (kAddressLimit) setrlimit(RLIMIT_AS, &limit);
    _exit(fn());
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::string slurp(const std::string& f) {
  std::ifstream in(f, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A 16-bit grey PNG of w x h samples sample(c, r), written a row at a time;
// with rows < h the writer stops after that many rows, every row flushed, so
// the file declares w x h but holds only those.
void writeRowsPNG(const std::string& file, int w, int h, int rows, const std::function<uint16_t(int, int)>& sample) {
  FILE* fp = std::fopen(file.c_str(), "wb");
  ASSERT_NE(fp, nullptr);
  png_structp p = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(p);
  ASSERT_EQ(setjmp(png_jmpbuf(p)), 0);
  png_init_io(p, fp);
  png_set_IHDR(p, info, w, h, 16, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  if (rows < h) png_set_flush(p, 1);
  png_write_info(p, info);
  std::vector<unsigned char> row((size_t)w * 2);
  for (int r = 0; r < rows; r++) {
    for (int c = 0; c < w; c++) {
      const uint16_t s = sample(c, r);
      row[(size_t)c * 2] = (unsigned char)(s >> 8), row[(size_t)c * 2 + 1] = (unsigned char)s;
    }
    png_write_row(p, row.data());
  }
  if (rows == h) png_write_end(p, nullptr);
  png_destroy_write_struct(&p, &info);
  std::fclose(fp);
}

// An EXR declaring w x h float heights of which only the first `rows` lines
// were written before the writer was dropped.
void writeCutEXR(const std::string& file, int w, int h, int rows) {
  Imf::Header header(w, h);
  header.channels().insert("Y", Imf::Channel(Imf::FLOAT));
  header.compression() = Imf::ZIP_COMPRESSION;
  std::vector<float> line((size_t)w, 1.5f);
  Imf::OutputFile out(file.c_str(), header);
  Imf::FrameBuffer frame;
  frame.insert("Y", Imf::Slice(Imf::FLOAT, (char*)line.data(), sizeof(float), 0));
  out.setFrameBuffer(frame);
  out.writePixels(rows);
}

class ImportLimitsTest : public ZelTest, public ZelScratchDir {
 protected:
  ImportLimitsTest() : ZelScratchDir("zelimportlim") {}
  void SetUp() override {
    ZelTest::SetUp();
    zelTestFlatGrid();
    for (int u = 0; u < zelGridSide(); u++)
      for (int v = 0; v < zelGridSide(); v++) terrain[u][v].z = 0.25f * u - 0.5f * v;
  }
  bool landKept() const {
    for (int u = 0; u < zelGridSide(); u++)
      for (int v = 0; v < zelGridSide(); v++)
        if (terrain[u][v].z != 0.25f * u - 0.5f * v) return false;
    return true;
  }
  // Imports in a limited child: 0 when the import said `ok` and its reason
  // holds `reason` (the reason is kept in *why for the message).
  int importLimited(const std::string& file, bool ok, const std::string& reason, std::string* why) {
    const std::string said = path("said.txt");
    const int status = inLimitedChild(48 * kMiB, [&] {
      std::string w;
      const bool done = zelImportHeightMap(file.c_str(), &w);
      std::ofstream(said) << w;
      return done == ok && w.find(reason) != std::string::npos ? 0 : 1;
    });
    *why = slurp(said);
    return status;
  }
};

TEST_F(ImportLimitsTest, HugeDeclaredMapsCostWhatTheGridNeeds) {
  // A few hundred bytes declaring 16384 x 16384 samples.
  writeRowsPNG(path("declared.png"), 16384, 16384, 3, [](int c, int r) { return (uint16_t)(c + r); });
  // A whole 4096 x 4096 map (32 MB of samples) that must be read by rows.
  writeRowsPNG(path("large.png"), 4096, 4096, 4096, [](int c, int r) { return (uint16_t)(8 * c + 4 * r); });
  // 3 GB of nothing that is no map (a sparse file).
  { std::ofstream(path("big.bin")) << "not a map"; }
  fs::resize_file(path("big.bin"), 3LL << 30);
  // A raw map whose side file claims 16384 x 16384 samples.
  { std::ofstream(path("claim.r16")) << "0123456789"; }
  std::ofstream(path("claim.r16.json")) << "{\"format\": \"raw-uint16-le\", \"width\": 16384, \"height\": 16384, "
                                           "\"min_height\": 0, \"height_step\": 0.001}";
  writeCutEXR(path("declared.exr"), 16384, 16384, 16);
  EXPECT_LT(fs::file_size(path("declared.png")), 2000u);
  EXPECT_LT(fs::file_size(path("declared.exr")), 200000u);
  const struct {
    const char* file;
    bool ok;
    const char* reason;
  } cases[] = {
      {"declared.png", false, "it is no valid PNG"},
      {"large.png", true, ""},
      {"big.bin", false, "needs its side file"},
      {"claim.r16", false, "it holds 10 bytes, not the 536870912 of 16384 x 16384 samples"},
      {"declared.exr", false, "it is no valid EXR"},
  };
  for (const auto& c : cases) {
    std::string why;
    EXPECT_EQ(importLimited(path(c.file), c.ok, c.reason, &why), 0) << c.file << ": " << why;
    EXPECT_EQ(why.find("alloc"), std::string::npos) << c.file << " ran out of memory: " << why;
  }
  // The large map lands on the grid as it reads in this process too: a plane
  // of samples 8 c + 4 r resamples to the same plane.
  std::string why;
  ASSERT_TRUE(zelImportHeightMap(path("large.png").c_str(), &why)) << why;
  const int S = zelGridSide();
  const double k = ZEL_IMPORT_DEFAULT_RANGE / 65535, px = 4095.0 / (S - 1);
  int bad = 0;
  for (int u = 0; u < S; u++)
    for (int v = 0; v < S; v++) bad += std::fabs(terrain[u][v].z - (8 * u * px + 4 * (S - 1 - v) * px) * k) > 1e-3;
  EXPECT_EQ(bad, 0);
}

// An IMAGE_MASK picture was decoded whole (6 bytes a pixel, up to 8192 x
// 8192): a large plain grey one is read by rows, keeping the rows the grid
// samples, and samples as the whole picture did.
TEST_F(ImportLimitsTest, LargeMaskImagesAreReadByRows) {
  writeRowsPNG(path("mask.png"), 4096, 4096, 4096, [](int c, int r) { return (uint16_t)(8 * c + 4 * r); });
  const std::string file = path("mask.png");
  const int status = inLimitedChild(48 * kMiB, [&] {
    zelMaskImage img;
    std::string why;
    if (!zelLoadMaskImage(file.c_str(), img, why)) return 1;
    const int S = zelGridSide();
    const double step = 1.0 / (S - 1);  // the vertices' places, as the mask is applied
    for (int u = 0; u < S; u++)
      for (int v = 0; v < S; v++) {
        const double x = u * step, y = v * step;
        const double want = (8 * x * 4095 + 4 * (1 - y) * 4095) / 65535;
        if (std::fabs(zelMaskImageAt(img, x, y) - want) > 1e-5) return 2;
      }
    return 0;
  });
  EXPECT_EQ(status, 0) << "1: not read, 2: another mask, else the signal + 128";
}

// Side files whose numbers cannot be used: each is one refusal naming them,
// never a NaN or infinity cast to an integer, and the land stays.
TEST_F(ImportLimitsTest, SideFileNumbersAreCheckedBeforeUse) {
  ASSERT_TRUE(zelTestExportAs("heightraw", path("h.r16")));
  ASSERT_TRUE(zelTestExportAs("heightmap", path("h.png")));
  const std::string raw = slurp(path("h.r16.json")), png = slurp(path("h.png.json"));
  const std::string side = std::to_string(zelGridSide());
  auto with = [](std::string text, const std::string& key, const std::string& value) {
    const size_t at = text.find("\"" + key + "\": ");
    const size_t from = at + key.size() + 4, to = text.find_first_of(",\n}", from);
    return text.replace(from, to - from, value);
  };
  const struct {
    const char* map;
    std::string sideText;
    const char* reason;
  } cases[] = {
      {"h.r16", with(raw, "width", "nan"), "no usable width and height"},
      {"h.r16", with(raw, "height", "1e400"), "no usable width and height"},
      {"h.r16", with(raw, "width", "2.5"), "no usable width and height"},
      {"h.r16", with(raw, "width", "-" + side), "no usable width and height"},
      {"h.r16", with(raw, "width", "99999999999"), "no usable width and height"},
      {"h.r16", with(raw, "min_height", "nan"), "no usable min_height and height_step"},
      {"h.r16", with(raw, "height_step", "-1"), "no usable min_height and height_step"},
      {"h.r16", with(raw, "height_step", "1e308"), "no usable min_height and height_step"},
      {"h.png", with(png, "width", "\"wide\""), "no usable width and height"},
      {"h.png", with(png, "height_step", "inf"), "no usable min_height and height_step"},
      {"h.png", "not a side file at all", "no usable min_height and height_step"},
  };
  for (const auto& c : cases) {
    std::ofstream(path(c.map) + ".json", std::ios::trunc) << c.sideText;
    std::string why;
    EXPECT_FALSE(zelImportHeightMap(path(c.map).c_str(), &why)) << c.sideText;
    EXPECT_NE(why.find(c.reason), std::string::npos) << why << "\n" << c.sideText;
    EXPECT_EQ(why.find("-9223372036854775808"), std::string::npos) << why;
    EXPECT_TRUE(landKept()) << c.sideText;
  }
}

// A script can make such a side file itself: an EXR exported over the PNG's
// side file, then the PNG imported.
TEST_F(ImportLimitsTest, AScriptThatWritesAnExrOverTheSideFileIsRefused) {
  const std::string script = path("exr_over.txt");
  std::ofstream(script) << "OVER\nGeneration\nEXPORT_HEIGHTMAP " << path("h.png") << "\nEXPORT_HEIGHTEXR "
                        << path("h.png.json") << "\nIMPORT_HEIGHTMAP " << path("h.png") << "\nEND\nENDSCRIPT\n";
  zelReadInFile(script.c_str(), "OVER");
  EXPECT_EQ(zelLogErrorCount(), 1) << logText;
  EXPECT_NE(logText.find("ERROR : Height map '" + path("h.png") +
                         "' not imported: its side file gives no usable min_height and height_step"),
            std::string::npos)
      << logText;
  EXPECT_TRUE(landKept());
}

// The import's refusals say what they saw: the PNG's kind with its article,
// a folder as no regular file (not as missing), for the map and its side file;
// and a script's error line starts its own line on standard output.
TEST_F(ImportLimitsTest, RefusalsNameWhatTheySaw) {
  writeRowsPNG(path("ok.png"), 4, 4, 4, [](int c, int r) { return (uint16_t)(c * r); });
  auto pngOf = [&](const std::string& f, png_uint_32 format, int channels, int bytes) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = image.height = 2, image.format = format;
    std::vector<unsigned char> px((size_t)4 * channels * bytes, 7);
    ASSERT_TRUE(png_image_write_to_file(&image, path(f).c_str(), 0, px.data(), 0, nullptr));
  };
  pngOf("grey8.png", PNG_FORMAT_GRAY, 1, 1);
  pngOf("greyalpha16.png", PNG_FORMAT_LINEAR_Y_ALPHA, 2, 2);
  pngOf("rgb16.png", PNG_FORMAT_LINEAR_RGB, 3, 2);
  fs::create_directories(path("folder.png"));
  std::ofstream(path("side_folder.png"), std::ios::binary) << slurp(path("ok.png"));
  fs::create_directories(path("side_folder.png.json"));
  ASSERT_TRUE(zelTestExportAs("heightraw", path("h.r16")));
  fs::remove(path("h.r16.json"));
  fs::create_directories(path("h.r16.json"));
  const struct {
    const char* file;
    std::string reason;
  } cases[] = {
      {"grey8.png", "it is an 8-bit PNG; a height map needs 16-bit grey samples"},
      {"greyalpha16.png", "it is a grey-and-alpha PNG; a height map needs 16-bit grey samples"},
      {"rgb16.png", "it is a colour PNG; a height map needs 16-bit grey samples"},
      {"folder.png", "not a regular file"},
      {"side_folder.png", "its side file '" + path("side_folder.png.json") + "' cannot be read (not a regular file)"},
      {"h.r16", "its side file '" + path("h.r16.json") + "' cannot be read (not a regular file)"},
  };
  for (const auto& c : cases) {
    std::string why;
    EXPECT_FALSE(zelImportHeightMap(path(c.file).c_str(), &why)) << c.file;
    EXPECT_EQ(why, c.reason) << c.file;
  }
  const std::string script = path("imp.txt");
  std::ofstream(script) << "IMP\nGeneration\nIMPORT_HEIGHTMAP " << path("grey8.png") << "\nEND\nENDSCRIPT\n";
  outText.clear();
  zelReadInFile(script.c_str(), "IMP");
  EXPECT_NE(outText.find("MASTER PARSER : Reading Inputs... \nERROR : Height map '"), std::string::npos) << outText;
}

// After an import the layers made from the heights follow the new land: an
// export without UPDATENORMALS used to carry the previous land's normals.
TEST_F(ImportLimitsTest, TheImportBringsTheDerivedLayersUpToDate) {
  zelComputeTerrainNormals();
  std::vector<zelv3> wanted(terrainNorm.cells().begin(), terrainNorm.cells().end());
  ASSERT_TRUE(zelTestExportAs("heightexr", path("h.exr")));
  for (int u = 0; u < zelGridSide(); u++)
    for (int v = 0; v < zelGridSide(); v++) terrain[u][v].z = 3.0f, terrainFlow[u][v] = 7.0f, terrainDrainage[u][v] = 0.5f;
  zelComputeTerrainNormals();
  ASSERT_TRUE(zelImportHeightMapLogged(path("h.exr").c_str())) << logText;
  int stale = 0;
  for (size_t i = 0; i < wanted.size(); i++) {
    const zelv3 n = terrainNorm.cells()[i];
    stale += std::fabs(n.x - wanted[i].x) + std::fabs(n.y - wanted[i].y) + std::fabs(n.z - wanted[i].z) > 1e-6f;
  }
  EXPECT_EQ(stale, 0) << "normals of the previous land";
  EXPECT_EQ(terrainFlow[1][1], 0.0f) << "the previous land's rain";
  EXPECT_EQ(terrainDrainage[1][1], 0.0f) << "the previous land's rivers";
  EXPECT_FLOAT_EQ(zelHmax, terrain[zelGridSide() - 1][0].z) << "height bounds";
}

}  // namespace

// Guards the documentation against what the program makes today, with no
// display: the side-file figures shown for the island are those of a fresh
// run of its script, the three map pictures of the island are its maps, every
// picture the pages show exists, the measures table of the natural lands is
// what zelmeasure prints, and the list of shipped files names exactly the
// files of data/ under version control.
#include <gtest/gtest.h>
#include <png.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/zelpicture.h"
#include "support/zelrun.h"
#include "support/zelshipped.h"

namespace fs = std::filesystem;

namespace {

const std::string kSource = std::string(ZEL_TEST_DATA) + "/..";

// README.md and every page of docs/, with their names.
std::vector<std::pair<std::string, std::string>> docPages() {
  std::vector<std::pair<std::string, std::string>> pages = {{"README.md", zelReadFile(kSource + "/README.md")}};
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(kSource + "/docs", ec))
    if (e.path().extension() == ".md") pages.push_back({"docs/" + e.path().filename().string(), zelReadFile(e.path().string())});
  return pages;
}

// A number of a JSON text: the value after "key": (NAN when absent).
double jsonNumber(const std::string& text, const std::string& key) {
  std::smatch m;
  if (!std::regex_search(text, m, std::regex("\"" + key + "\": *(-?[0-9.eE+-]+)"))) return NAN;
  return std::atof(m[1].str().c_str());
}

// Reads a greyscale PNG of `depth` bits from f into *samples as they stand in
// the file, whatever gamma it declares (left empty when it is no such PNG).
void readGrayFrom(FILE* f, int depth, int* w, int* h, std::vector<unsigned>* samples) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    samples->clear();
    return;
  }
  png_init_io(png, f);
  png_read_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
  if (png_get_bit_depth(png, info) == depth && png_get_color_type(png, info) == PNG_COLOR_TYPE_GRAY) {
    *w = (int)png_get_image_width(png, info);
    *h = (int)png_get_image_height(png, info);
    png_bytepp rows = png_get_rows(png, info);
    for (int r = 0; r < *h; r++)
      for (int c = 0; c < *w; c++)
        samples->push_back(depth == 16 ? rows[r][2 * c] << 8 | rows[r][2 * c + 1] : rows[r][c]);
  }
  png_destroy_read_struct(&png, &info, nullptr);
}

// A greyscale PNG of `depth` bits as its samples, top row first; empty when it is not one.
std::vector<unsigned> readGray(const std::string& path, int depth, int* w, int* h) {
  std::vector<unsigned> samples;
  if (FILE* f = fopen(path.c_str(), "rb")) {
    readGrayFrom(f, depth, w, h, &samples);
    fclose(f);
  }
  return samples;
}

// One batch run of the shipped island script, shared by the tests below.
class IslandDocs : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    zelRunRequest req;
    req.binary = ZEL_BIN_400;
    req.withDisplay = false;
    req.timeoutSec = 120;
    req.args = {"--batch", "--data", ZEL_TEST_DATA, "--run", "zm_island.txt", "ISLAND"};
    req.copyData = false;
    run = new zelRunResult(zelRun(req));
  }
  static void TearDownTestSuite() {
    zelRunRemove(*run);
    delete run;
  }
  void SetUp() override {
    ASSERT_FALSE(run->timedOut);
    ASSERT_EQ(run->status, 0) << run->err;
  }
  static zelRunResult* run;
};
zelRunResult* IslandDocs::run = nullptr;

// The side-file example of the island: its height range as the run writes it.
TEST_F(IslandDocs, SideFileFiguresAreTheRunsOwn) {
  const std::string side = zelReadFile(run->dir + "/island_height.png.json");
  const std::regex example("\"min_height\": *(-?[0-9.eE+-]+), *\"max_height\": *(-?[0-9.eE+-]+), *"
                           "\"height_step\": *(-?[0-9.eE+-]+)");
  int found = 0;
  for (const auto& [page, text] : docPages()) {
    for (std::sregex_iterator m(text.begin(), text.end(), example), end; m != end; ++m, ++found) {
      const char* keys[] = {"min_height", "max_height", "height_step"};
      for (int i = 0; i < 3; i++) {
        const double shown = std::atof((*m)[i + 1].str().c_str()), made = jsonNumber(side, keys[i]);
        EXPECT_NEAR(shown, made, 1e-6 * std::fabs(made))
            << page << " shows " << keys[i] << " " << (*m)[i + 1] << ", the island's side file says " << made
            << kZelRemakeDocs;
      }
    }
  }
  EXPECT_GT(found, 0) << "no side-file example (\"min_height\": ..., \"max_height\": ..., \"height_step\": ...) in "
                         "README.md or docs/*.md";
}

// The colour and normal map pictures are the maps themselves; the height map
// picture is the 16-bit map stretched to 8 bits (lowest 0, highest 255).
TEST_F(IslandDocs, MapPicturesAreTheIslandsMaps) {
  std::string why;
  EXPECT_TRUE(zelFileMatchesDocPicture("export_color", run->dir + "/island_color.png", kZelExactData, &why))
      << why << kZelRemakeDocs;
  EXPECT_TRUE(zelFileMatchesDocPicture("export_normal", run->dir + "/island_normal.png", kZelExactData, &why))
      << why << kZelRemakeDocs;
  int w = 0, h = 0, cw = 0, ch = 0;
  const std::vector<unsigned> heights = readGray(run->dir + "/island_height.png", 16, &w, &h);
  const std::vector<unsigned> shown = readGray(zelDocPicturePath("export_height"), 8, &cw, &ch);
  ASSERT_FALSE(heights.empty());
  ASSERT_EQ(shown.size(), heights.size()) << "export_height.png is no 8-bit grey picture of the map's size";
  unsigned lo = 65535, hi = 0;
  for (unsigned s : heights) lo = std::min(lo, s), hi = std::max(hi, s);
  std::vector<unsigned char> stretched, committed;
  for (size_t i = 0; i < heights.size(); i++) {
    const unsigned char g = (unsigned char)std::lround(255.0 * (heights[i] - lo) / std::max(1u, hi - lo));
    stretched.insert(stretched.end(), {g, g, g});
    committed.insert(committed.end(), 3, (unsigned char)shown[i]);
  }
  EXPECT_TRUE(zelPicturesAgree("export_height", w, h, committed, stretched, kZelExactData, &why))
      << why << kZelRemakeDocs;
}

// Every picture a page shows is in docs/images.
TEST(DocPictures, EveryPictureShownExists) {
  const std::regex shown(R"(docs/images/([A-Za-z0-9_.-]+\.png))");
  int found = 0;
  for (const auto& [page, text] : docPages())
    for (std::sregex_iterator m(text.begin(), text.end(), shown), end; m != end; ++m, ++found)
      EXPECT_TRUE(fs::is_regular_file(kSource + "/docs/images/" + (*m)[1].str())) << page << " shows " << (*m)[0];
  EXPECT_GT(found, 0);
}

// zelmeasure run on `args` in a copy of the shipped data/ (plus `files`).
zelRunResult measure(const std::vector<std::string>& args, const std::map<std::string, std::string>& files = {}) {
  zelRunRequest req;
  req.binary = ZEL_MEASURE_BIN;
  req.withDisplay = false;
  req.timeoutSec = 110;
  req.args = args;
  req.files = files;
  zelRunResult run = zelRun(req);
  zelRunRemove(run);
  return run;
}

// The measures table of docs/natural-land.md holds the rows zelmeasure prints
// today for the lands its opening marker names ("FILE SCRIPT...; FILE SCRIPT...").
TEST(DocMeasures, TableIsWhatZelmeasurePrints) {
  const std::string page = zelReadFile(kSource + "/docs/natural-land.md");
  std::smatch m;
  ASSERT_TRUE(std::regex_search(page, m, std::regex("\n<!-- measures: ([^\n]*) -->\n([\\s\\S]*?)"
                                                    "<!-- end of measures -->\n")))
      << "docs/natural-land.md has no measures table between its markers";
  std::string made = "| Script | axis | tau | spectrum | hypsometric |\n|---|---|---|---|---|\n";
  std::stringstream groups(m[1].str());
  for (std::string group; std::getline(groups, group, ';');) {
    std::stringstream words(group);
    std::vector<std::string> args = {"--markdown", ""};
    for (std::string w; words >> w;) args.push_back(w);
    ASSERT_GE(args.size(), 4u) << "a group of the measures marker names no script: " << group;
    if (made.find("| `") != std::string::npos) args[1] = "(" + args[2] + ")";
    const zelRunResult run = measure(args);
    ASSERT_FALSE(run.timedOut);
    EXPECT_EQ(run.status, 0) << run.err;
    made += run.out;
  }
  EXPECT_EQ(m[2].str(), made) << "the measures table of docs/natural-land.md is stale: run tools/make_measures.sh";
}

// The plain table holds its header and one row per script: nothing the run
// of a script prints reaches it.
TEST(DocMeasures, PlainTableHoldsOnlyItsRows) {
  const zelRunResult run =
      measure({"hills.txt", "HILLS", "HILLS"},
              {{"hills.txt", "HILLS\nGeneration\nINIT\nSETSEED 1\nSETMAG 5\nHILL % 20 20 5 5 6\n"
                             "UPDATEHEIGHTBOUNDS\nEND\nENDSCRIPT\n"}});
  ASSERT_EQ(run.status, 0) << run.err;
  std::stringstream lines(run.out);
  int rows = 0;
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("script ", 0) == 0) continue;
    EXPECT_TRUE(std::regex_match(line, std::regex("HILLS( +[-0-9.]+){5} +0"))) << "not a row of the table: " << line;
    rows++;
  }
  EXPECT_EQ(rows, 2) << run.out;
}

// tools/data-files.txt names exactly the files of data/ that git tracks (when
// the sources are a git checkout), so no shipped file is left out of the tests.
TEST(ShippedFiles, ListNamesEveryTrackedDataFile) {
  FILE* git = popen(("git -C '" + kSource + "' ls-files data 2>/dev/null").c_str(), "r");
  ASSERT_NE(git, nullptr);
  std::set<std::string> tracked;
  char line[4096];
  while (fgets(line, sizeof line, git)) {
    std::string name = line;
    while (!name.empty() && (name.back() == '\n' || name.back() == '\r')) name.pop_back();
    if (name.rfind("data/", 0) == 0) tracked.insert(name.substr(5));
  }
  if (pclose(git) != 0 || tracked.empty()) GTEST_SKIP() << "the sources are no git checkout";
  const std::vector<std::string> listed = zelShippedFiles();
  EXPECT_EQ(std::set<std::string>(listed.begin(), listed.end()), tracked);
}

}  // namespace

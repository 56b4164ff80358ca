// Guards a map and its side file written by several processes at once: each
// writer renamed its two files one after the other, so six runs writing the
// same height map left a map of one run beside the side file of another (102
// of 1,540 rounds). Writers of the same folder now rename their pair under
// one lock, and the import opens a map and its side file under it too.
#include <png.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "export/zelexports.h"
#include "export/zelheightin.h"
#include "support/zelscratch.h"
#include "support/zeltest.h"
#include "terrain/zeldef.h"

namespace {

constexpr int kWriters = 6;

class ExportPairsTest : public ZelTest, public ZelScratchDir {
 protected:
  ExportPairsTest() : ZelScratchDir("zelpairs") {}
  void SetUp() override {
    ZelTest::SetUp();
    zelTestFlatGrid();
  }
};

// Writer k's land: flat but for column u = k + 1 at height 1, under water
// level k, so the map's bright column and the side file's water level both
// name the writer.
void writerLand(int k) {
  for (int u = 0; u < zelGridSide(); u++)
    for (int v = 0; v < zelGridSide(); v++) terrain[u][v].z = u == k + 1 ? 1.0f : 0.0f;
  zwater = (float)k;
}

// The writer whose map this is: the column of the bright bottom-row pixel.
int mapWriter(const std::string& file) {
  png_image im{};
  im.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&im, file.c_str())) return -1;
  im.format = PNG_FORMAT_LINEAR_Y;
  std::vector<png_uint_16> px((size_t)im.width * im.height);
  if (!png_image_finish_read(&im, nullptr, px.data(), 0, nullptr)) return -1;
  for (int c = 0; c < (int)im.width; c++)
    if (px[(size_t)(im.height - 1) * im.width + c] > 32768) return c - 1;
  return -1;
}

// The writer whose side file this is: its water level.
int sideWriter(const std::string& file) {
  std::ifstream in(file);
  const std::string text((std::istreambuf_iterator<char>(in)), {});
  const size_t at = text.find("\"water_level\": ");
  return at == std::string::npos ? -1 : (int)std::lround(std::atof(text.c_str() + at + 15));
}

TEST_F(ExportPairsTest, WritersAtOnceLeaveAMatchingMapAndSideFile) {
  const std::string map = path("h.png");
  int mismatched = 0;
  for (int round = 0; round < 20; round++) {
    int gate[2];
    ASSERT_EQ(pipe(gate), 0);
    std::vector<pid_t> pids;
    for (int k = 0; k < kWriters; k++) {
      std::fflush(nullptr);
      pid_t pid = fork();
      if (pid == 0) {
        close(gate[1]);
        writerLand(k);
        char c;
        (void)!read(gate[0], &c, 1);  // every writer starts when the gate closes
        _exit(zelExportTerrain(*zelFindExportFormat("heightmap"), map.c_str()) ? 0 : 1);
      }
      pids.push_back(pid);
    }
    close(gate[0]);
    close(gate[1]);
    for (pid_t pid : pids) {
      int status = 0;
      waitpid(pid, &status, 0);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "round " << round;
    }
    const int m = mapWriter(map), s = sideWriter(map + ".json");
    ASSERT_GE(m, 0) << "round " << round;
    mismatched += m != s;
  }
  EXPECT_EQ(mismatched, 0) << "rounds that left a map and a side file of different writers";
}

}  // namespace

// Guards one world at every side in the real program: `zelmora --size 400`
// and `--size 200` run the same script (noise, droplets, scree) and give the
// same land, the 400 one read at the 200 one's places; --extent sets the
// world's width in the side file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "support/zelrun.h"

namespace {

const char* const kScript =
    "WORLD\n"
    "Landform\nNoiseWarp 0.05 0.5\nEND\n"
    "Erosion\nTalusAngle 30\nEND\n"
    "Generation\nINIT\nSETSEED 21\nGRADIENT_NOISE RIDGED 6 0.4 18\nHYDRAULIC_EROSION % 100\n"
    "THERMAL_EROSION 40\nEND\nENDSCRIPT\n";

// A 16-bit height map decoded with its side file: side x side heights, [u][v].
struct Land {
  int side = 0;
  std::vector<double> z;
  double at(double u, double v) const {  // bilinear, inside the grid
    int i = std::min((int)u, side - 2), j = std::min((int)v, side - 2);
    double fu = u - i, fv = v - j;
    auto h = [&](int a, int b) { return z[(size_t)a * side + b]; };
    return (h(i, j) * (1 - fu) + h(i + 1, j) * fu) * (1 - fv) + (h(i, j + 1) * (1 - fu) + h(i + 1, j + 1) * fu) * fv;
  }
};

double field(const std::string& json, const std::string& name) {
  size_t at = json.find("\"" + name + "\": ");
  return at == std::string::npos ? NAN : std::atof(json.c_str() + at + name.size() + 4);
}

// The raw map's rows run from the north edge (largest v) down, u along a row.
Land readRaw(const std::string& path, int side) {
  const std::string bytes = zelReadFile(path), json = zelReadFile(path + ".json");
  Land l;
  l.side = side;
  l.z.resize((size_t)side * side);
  const double lo = field(json, "min_height"), step = field(json, "height_step");
  if (bytes.size() != 2u * side * side) return l;
  for (int r = 0; r < side; r++)
    for (int u = 0; u < side; u++) {
      size_t k = 2 * ((size_t)r * side + u);
      uint16_t s = (uint16_t)((unsigned char)bytes[k] | (unsigned char)bytes[k + 1] << 8);
      l.z[(size_t)u * side + (side - 1 - r)] = lo + s * step;
    }
  return l;
}

zelRunResult runAt(int side, std::vector<std::string> extra = {}) {
  zelRunRequest req;
  req.binary = ZEL_BIN_400;
  req.withDisplay = false;
  req.timeoutSec = 120;
  req.files["world.txt"] = kScript;
  req.args = {"--size", std::to_string(side), "--batch", "--run", "world.txt", "WORLD", "--export", "heightraw", "h.r16"};
  req.args.insert(req.args.end(), extra.begin(), extra.end());
  return zelRun(req);
}

}  // namespace

TEST(BatchWorld, Sides400And200MakeOneLand) {
  zelRunResult big = runAt(400), small = runAt(200);
  ASSERT_EQ(big.status, 0) << big.err;
  ASSERT_EQ(small.status, 0) << small.err;
  const Land a = readRaw(small.dir + "/h.r16", 200), b = readRaw(big.dir + "/h.r16", 400);
  double sa = 0, sb = 0, saa = 0, sbb = 0, sab = 0, n = 200.0 * 200;
  for (int u = 0; u < 200; u++)
    for (int v = 0; v < 200; v++) {
      double x = a.z[(size_t)u * 200 + v], y = b.at(u * 399.0 / 199, v * 399.0 / 199);
      sa += x, sb += y, saa += x * x, sbb += y * y, sab += x * y;
    }
  const double r = (sab / n - sa / n * sb / n) / std::sqrt((saa / n - sa / n * sa / n) * (sbb / n - sb / n * sb / n));
  EXPECT_GE(r, 0.97);
  auto range = [](const Land& l) { return *std::max_element(l.z.begin(), l.z.end()) - *std::min_element(l.z.begin(), l.z.end()); };
  EXPECT_NEAR(range(b) / range(a), 1.0, 0.10);
  // Both side files give the same world: 399 units across.
  EXPECT_NEAR(field(zelReadFile(small.dir + "/h.r16.json"), "spacing_x") * 199, 399, 1e-3);
  EXPECT_NEAR(field(zelReadFile(big.dir + "/h.r16.json"), "spacing_x") * 399, 399, 1e-3);
  zelRunRemove(big);
  zelRunRemove(small);
}

TEST(BatchWorld, ExtentOptionSetsTheWorldsWidth) {
  zelRunResult run = runAt(101, {"--extent", "250", "--export-scale", "2"});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string json = zelReadFile(run.dir + "/h.r16.json");
  EXPECT_DOUBLE_EQ(field(json, "spacing_x"), 2.5) << json;
  EXPECT_DOUBLE_EQ(field(json, "metres_per_unit"), 2.0) << json;
  EXPECT_DOUBLE_EQ(field(json, "cell_size"), 5.0) << json;
  zelRunRemove(run);
}

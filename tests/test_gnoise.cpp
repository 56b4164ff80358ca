// Guards the gradient noise, the masks and the placed features: slope
// directions with no preferred axis, the same land at every grid side, tiles
// of one world that meet without a seam, the value ranges of the fractal
// forms, round footprints, 16-bit image masks the right way up, and the script
// commands with their random draws and error lines.
#include <png.h>
#include <sys/stat.h>  // mkfifo

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "core/zellog.h"
#include "core/zelrng.h"
#include "script/zelin.h"
#include "support/zeltest.h"
#include "terrain/zeldef.h"
#include "terrain/zelgnoise.h"
#include "terrain/zellandstats.h"
#include "terrain/zelmask.h"
#include "terrain/zelrivers.h"

namespace {

// Tests index the grid with this constant, so a test that changes the grid side must set it back
// to MAXTERR before it ends.
const int M = MAXTERR;

// Gives each test a flat grid and a fresh drainage layer, and offers two ways to make land: run
// sends commands through the script reader, and fill calls the noise directly on a field of any
// side.
class NoiseTest : public ZelTest {
 protected:
  void SetUp() override {
    ZelTest::SetUp();
    zelTestFlatGrid();
    zelInitDrainageLayer();
  }
  void run(const std::string& sections) {
    std::string path = ::testing::TempDir() + "gnoise.txt";
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the reader opens it.
    std::ofstream(path, std::ios::binary) << "NAT\n" << sections << "\nENDSCRIPT\n";
    zelReadInFile(path.c_str(), "NAT");
  }
  // Returns the heights of one tile, one land side long each way, whose first vertex lies at (x0,
  // y0) in land sides. Vertex (u, v) is at index u * side + v.
  static std::vector<float> fill(int side, const zelNoiseParams& p, uint32_t seed, double x0 = 0, double y0 = 0) {
    std::vector<float> z((size_t)side * side);
    zelNoiseFill(z.data(), side, x0, y0, 1.0, 1.0, p, seed);
    return z;
  }
};

// The longest wavelength is a quarter of a side. Five halvings take the sixth octave to 1/128 of a
// side.
const zelNoiseParams kFbm = {ZEL_NOISE_FBM, 6, 0.25, 2.0, 0.5, 0.0, 1.0};
// Many features across a large field, the finest octave still 5 vertices long.
const zelNoiseParams kFine = {ZEL_NOISE_FBM, 4, 0.04, 2.0, 0.5, 0.0, 1.0};

TEST_F(NoiseTest, SlopeDirectionsHaveNoPreferredAxis) {
  const int side = 1024;
  for (int form : {ZEL_NOISE_FBM, ZEL_NOISE_RIDGED, ZEL_NOISE_BILLOW}) {
    zelNoiseParams p = kFine;
    p.form = form;
    std::vector<float> z = fill(side, p, 12345);
    for (float& h : z) h *= 200;  // slopes of a few degrees to tens of degrees
    // 36 bins of 10 degrees hold shares of the slope directions. An even spread puts 1/36, about
    // 0.028, in each, and none may exceed that by more than a tenth.
    std::vector<double> bins = zelSlopeDirections(z.data(), side, -INFINITY, 36);
    double mean = 1.0 / bins.size();
    for (size_t b = 0; b < bins.size(); b++)
      EXPECT_LE(bins[b], 1.10 * mean) << "form " << form << ", directions " << b * 10 << " to " << b * 10 + 10;
    // The bins could each pass while the grid axes together still drew too many slopes, so their
    // combined share has its own limit.
    EXPECT_LE(zelAxisShare(z.data(), side, -INFINITY), 0.125) << "form " << form;
  }
}

TEST_F(NoiseTest, WarpedNoiseStaysIsotropic) {
  zelNoiseParams p = kFine;
  // The displacement is larger than the 0.04 wavelength of the noise it bends, so a directional
  // bias in the warp would show in the slopes.
  p.warp = 0.05;
  p.warpWavelength = 0.2;
  std::vector<float> z = fill(1024, p, 777);
  EXPECT_LE(zelAxisShare(z.data(), 1024, -INFINITY), 0.125);
}

// The seed a command draws after SETSEED s: two draws of 16 bits.
uint32_t drawnSeed(uint32_t s) {
  // The first draw has its own statement because C++ does not fix the order in which the two sides
  // of | are evaluated. Each draw is below 65536, so the halves do not overlap. The seed is passed
  // by value, so the caller's copy stays as it was.
  uint32_t hi = (uint32_t)rnd(&s, 65536);
  return hi << 16 | (uint32_t)rnd(&s, 65536);
}

// Bilinear value of a side x side field at (x, y) in land sides.
double sample(const std::vector<float>& z, int side, double x, double y) {
  double px = x * (side - 1), py = y * (side - 1);
  // The cell index stops at side - 2 so that x = 1 still has a right-hand neighbour. With side
  // 100, px is 99, the cell is 98 and fx is 1, which returns the last vertex exactly.
  int a = std::min((int)px, side - 2), b = std::min((int)py, side - 2);
  double fx = px - a, fy = py - b;
  auto at = [&](int u, int v) { return (double)z[(size_t)u * side + v]; };
  return (at(a, b) * (1 - fx) + at(a + 1, b) * fx) * (1 - fy) + (at(a, b + 1) * (1 - fx) + at(a + 1, b + 1) * fx) * fy;
}

TEST_F(NoiseTest, TheSameScriptGivesTheSameLandAtEveryGridSide) {
  run("Landform\nNoiseWarp 0.05 0.5\nEND\nGeneration\nSETSEED 99\nGRADIENT_NOISE FBM 7 0.5 30\nEND\n");
  // The same settings as the script above, with lacunarity 2 and gain 0.5, which the script leaves
  // at their defaults. The script's 30 is an amplitude, applied later when the fields are
  // compared.
  zelNoiseParams p = {ZEL_NOISE_FBM, 7, 0.5, 2.0, 0.5, 0.05, 0.5};
  const uint32_t seed = drawnSeed(99);
  double lo = INFINITY, hi = -INFINITY;
  for (const zelv3& t : terrain.cells()) lo = std::fmin(lo, t.z), hi = std::fmax(hi, t.z);
  // The tolerances below are fractions of the relief, so the land must have some; two flat fields
  // would agree trivially.
  ASSERT_GT(hi - lo, 10);
  for (int side : {100, 200, 400}) {
    std::vector<float> big = fill(side, p, seed);
    double worst = 0, sum = 0;
    for (int u = 0; u < M; u++)
      for (int v = 0; v < M; v++) {
        // Vertices are matched by position, not by index: vertex u lies at u / (M - 1) of the
        // land, and the other field is interpolated there.
        double d = std::fabs(terrain[u][v].z - 30 * sample(big, side, u / (M - 1.0), v / (M - 1.0)));
        worst = std::fmax(worst, d), sum += d;
      }
    // Octaves finer than the coarser grid cannot agree vertex by vertex; the land does.
    EXPECT_LT(sum / (M * M), 0.01 * (hi - lo)) << "side " << side;
    EXPECT_LT(worst, 0.06 * (hi - lo)) << "side " << side;
    // At the same side the sample points fall on vertices, so interpolation adds no error and only
    // rounding may differ.
    if (side == M) {
      EXPECT_LT(worst, 1e-5) << "the build's own side must give the same heights";
    }
  }
}

struct OctaveCase {
  const char* name;
  int octaves;
  double wavelength, lacunarity;
  int side, own;
  double stop;
  int expected;
};

TEST_F(NoiseTest, LargerSidesAddTheOctavesTheyHaveRoomFor) {
  // At 400 the 0.55 sum has room for 7 octaves of two spacings; 9 at 1025, 10 at 2049.
  const OctaveCase cases[] = {
      {"the own side keeps the count", 8, 0.55, 2.0, 400, 400, 0, 8},
      {"a smaller side keeps it", 8, 0.55, 2.0, 100, 400, 0, 8},
      {"1025 adds two", 8, 0.55, 2.0, 1025, 400, 0, 10},
      {"2049 adds three", 8, 0.55, 2.0, 2049, 400, 0, 11},
      {"a sum one octave short of the own grid's detail goes on", 6, 0.55, 2.0, 2049, 400, 0, 9},
      {"a sum that stops earlier keeps its count", 5, 0.55, 2.0, 2049, 400, 0, 5},
      {"so does a single wave", 1, 0.03, 2.0, 799, 400, 0, 1},
      {"the small program's own side doubled", 6, 0.5, 2.0, 199, 100, 0, 7},
      {"the stop wavelength ends the added ones", 8, 0.55, 2.0, 2049, 400, 0.002, 9},
      {"a stop above the last octave adds none", 8, 0.55, 2.0, 2049, 400, 0.5, 8},
      {"lacunarity 3 adds fewer", 8, 0.55, 3.0, 2049, 400, 0, 9},
      {"lacunarity 1 adds none", 8, 0.55, 1.0, 2049, 400, 0, 8},
      {"never past the most octaves", 15, 0.55, 2.0, 8193, 400, 0, ZEL_MAX_NOISE_OCTAVES},
  };
  for (const OctaveCase& c : cases) {
    zelNoiseParams p = {ZEL_NOISE_FBM, c.octaves, c.wavelength, c.lacunarity, 0.5, 0.0, 1.0};
    EXPECT_EQ(zelNoiseOctavesAtSide(p, c.side, c.own, c.stop), c.expected) << c.name;
  }
}

// A side twice the program's own (less one) adds an octave, as the log says;
// NoiseStopWavelength keeps the command's count.
TEST_F(NoiseTest, AGridLargerThanTheOwnSideTakesMoreOctaves) {
  const int side = 2 * zelOwnSide() - 1;
  ASSERT_TRUE(zelSetGridSide(side));
  zelTestFlatGrid();
  run("Generation\nSETSEED 3\nGRADIENT_NOISE FBM 6 0.5 10\nEND\n");
  EXPECT_NE(logText.find("Gradient Noise FBM added: 7 octaves"), std::string::npos) << logText;
  // The added octave goes on top: the command's six keep their weights.
  std::vector<float> seven = fill(side, {ZEL_NOISE_FBM, 7, 0.5, 2.0, 0.5, 0.0, 1.0, 6}, drawnSeed(3));
  for (int k = 1; k < 8; k++) {
    const int u = side * k / 8, v = side * (8 - k) / 9;
    EXPECT_NEAR(terrain[u][v].z, 10 * seven[(size_t)u * side + v], 1e-4) << u << " " << v;
  }
  logText.clear();
  zelTestFlatGrid();
  run("Landform\nNoiseStopWavelength 0.05\nEND\nGeneration\nGRADIENT_NOISE FBM 6 0.5 10\nEND\n");
  EXPECT_NE(logText.find("Gradient Noise FBM added: 6 octaves"), std::string::npos) << logText;
}

TEST_F(NoiseTest, NeighbouringTilesMeetWithoutASeam) {
  for (int form : {ZEL_NOISE_FBM, ZEL_NOISE_RIDGED}) {
    zelNoiseParams p = kFbm;
    p.form = form;
    // The warp has to depend on world position too. If it were computed per tile, the shared edges
    // would be bent differently and would part.
    p.warp = 0.05;
    std::vector<float> west = fill(M, p, 4242, 0, 0), east = fill(M, p, 4242, 1, 0);
    std::vector<float> south = fill(M, p, 4242, 0, -1);
    for (int k = 0; k < M; k++) {
      // The last row of the west tile and the first row of the east tile are the same world
      // points. Equality is exact because a difference of one rounding step would already leave a
      // crack in the mesh.
      ASSERT_EQ(west[(size_t)(M - 1) * M + k], east[k]) << "u edge, vertex " << k;
      ASSERT_EQ(west[(size_t)k * M], south[(size_t)k * M + M - 1]) << "v edge, vertex " << k;
    }
    // Ties the bulk fill to the single-point function, so code that uses either one sees the same
    // land.
    EXPECT_EQ(west[5 * M + 7], (float)zelFractalNoise(5 / (M - 1.0), 7 / (M - 1.0), p, 4242));
  }
}

TEST_F(NoiseTest, EveryFormStaysInItsRange) {
  // Plain fractal noise is signed and centred near zero, while the ridged and billow forms lie in
  // 0..1. The mean limits are wide and only catch a form pushed towards one end.
  struct Case {
    int form;
    double lo, hi, meanLo, meanHi;
  } cases[] = {{ZEL_NOISE_FBM, -1, 1, -0.1, 0.1}, {ZEL_NOISE_RIDGED, 0, 1, 0.2, 0.9}, {ZEL_NOISE_BILLOW, 0, 1, 0.1, 0.6}};
  for (const Case& c : cases) {
    zelNoiseParams p = kFbm;
    p.form = c.form;
    std::vector<float> z = fill(256, p, 31337);
    double sum = 0, lo = INFINITY, hi = -INFINITY;
    for (float h : z) sum += h, lo = std::fmin(lo, h), hi = std::fmax(hi, h);
    EXPECT_GE(lo, c.lo) << c.form;
    EXPECT_LE(hi, c.hi) << c.form;
    // A constant field would pass the range checks, so the heights must also span more than 30
    // percent of the range, which is 0.6 for the signed form.
    EXPECT_GT(hi - lo, 0.3 * (c.hi - c.lo)) << "form " << c.form << " barely varies";
    EXPECT_GE(sum / z.size(), c.meanLo) << c.form;
    EXPECT_LE(sum / z.size(), c.meanHi) << c.form;
  }
}

// Each form's shape from the plain octaves: billow sums the octaves' folds
// |o| (creases where the plain noise crosses 0), ridged the squares of
// 1 - |o| (sharp crests there), each octave after the first weighed by twice
// the one before it, at most 1. The octaves come out of plain sums of 1, 2,
// 3 ... octaves (octave i weighs gain^i).
TEST_F(NoiseTest, RidgedAndBillowAreTheirShapesOfThePlainOctaves) {
  zelNoiseParams p = kFbm;
  p.octaves = 4;
  const uint32_t seed = 424242;
  auto octave = [&](int i, double x, double y) {
    zelNoiseParams q = p;
    double total = 0, before = 0;
    for (int k = 0; k <= i; k++) total += std::pow(p.gain, k);
    q.octaves = i + 1;
    const double upTo = zelFractalNoise(x, y, q, seed) * total;
    if (i > 0) q.octaves = i, before = zelFractalNoise(x, y, q, seed) * (total - std::pow(p.gain, i));
    return (upTo - before) / std::pow(p.gain, i);
  };
  int creases = 0;
  for (int k = 0; k < 400; k++) {
    const double x = 0.013 * k + 0.1, y = 0.7 - 0.0071 * k;
    double total = 0, billow = 0, ridged = 0, prev = 1;
    for (int i = 0; i < p.octaves; i++) {
      const double o = octave(i, x, y), w = std::pow(p.gain, i);
      total += w;
      billow += w * std::fabs(o);
      const double r = std::pow(std::fmax(0.0, 1 - std::fabs(o)), 2);
      ridged += w * (i == 0 ? 1.0 : std::fmin(1.0, 2 * prev)) * r;
      prev = r;
    }
    zelNoiseParams f = p;
    f.form = ZEL_NOISE_BILLOW;
    ASSERT_NEAR(zelFractalNoise(x, y, f, seed), billow / total, 1e-9) << "billow at " << x << "," << y;
    f.form = ZEL_NOISE_RIDGED;
    ASSERT_NEAR(zelFractalNoise(x, y, f, seed), ridged / total, 1e-9) << "ridged at " << x << "," << y;
    creases += std::fabs(octave(0, x, y)) < 0.05;
  }
  EXPECT_GT(creases, 5) << "the path crosses the first octave's zero lines";
  // One octave: the fold is the plain noise's absolute value, the crest its complement squared.
  p.octaves = 1;
  for (const double x : {0.05, 0.31, 0.77}) {
    const double o = zelFractalNoise(x, 0.4, p, seed);
    zelNoiseParams f = p;
    f.form = ZEL_NOISE_BILLOW;
    EXPECT_NEAR(zelFractalNoise(x, 0.4, f, seed), std::fabs(o), 1e-12);
    f.form = ZEL_NOISE_RIDGED;
    EXPECT_NEAR(zelFractalNoise(x, 0.4, f, seed), (1 - std::fabs(o)) * (1 - std::fabs(o)), 1e-12);
  }
}

TEST_F(NoiseTest, DifferentSeedsGiveDifferentLand) {
  std::vector<float> a = fill(64, kFbm, 1), b = fill(64, kFbm, 2);
  int same = 0;
  for (size_t i = 0; i < a.size(); i++) same += a[i] == b[i];
  // Of the 4096 vertices a few may match by chance. More would suggest that the seed does not
  // reach all of the noise.
  EXPECT_LT(same, 10);
}

TEST_F(NoiseTest, FeaturesHaveRoundFootprintsAndTheirShapes) {
  struct Case {
    int kind;
    double centre;  // profile at the centre
  } cases[] = {{ZEL_FEATURE_HILL, 1}, {ZEL_FEATURE_VALLEY, -1}, {ZEL_FEATURE_PLATEAU, 1}, {ZEL_FEATURE_CRATER, -1}};
  for (const Case& c : cases) {
    EXPECT_NEAR(zelFeatureProfile(c.kind, 0), c.centre, 1e-9) << c.kind;
    EXPECT_EQ(zelFeatureProfile(c.kind, 1.4), 0) << "feature " << c.kind << " reaches past its footprint";
    // An odd side puts a vertex, number 100, exactly on the centre at 0.5, so distances can be
    // counted in whole vertices.
    const int side = 201;
    std::vector<float> z((size_t)side * side, 0.0f);
    zelAddFeature(z.data(), side, c.kind, 0.5, 0.5, 0.3, 10);
    // (50, 0) and (30, 40) vertices from the centre lie at the same distance
    double axis = z[(size_t)(100 + 50) * side + 100], slant = z[(size_t)(100 + 30) * side + 100 + 40];
    EXPECT_NEAR(axis, slant, 1e-5) << "feature " << c.kind << " is not round";
  }
  EXPECT_NEAR(zelFeatureProfile(ZEL_FEATURE_PLATEAU, 0.5), 1, 1e-12) << "the plateau top is flat";
  EXPECT_GT(zelFeatureProfile(ZEL_FEATURE_CRATER, 0.85), 0.2) << "the crater has a rim";
}

TEST_F(NoiseTest, IslandMaskSinksTheBorderAndKeepsTheCentre) {
  for (int shape : {ZEL_MASK_ROUND, ZEL_MASK_BORDER}) {
    // Roughness is zero here, so the coast follows the plain shape and the expected heights do not
    // depend on the seed.
    zelIslandShape s = {shape, 0.3, 0.1, 0.0, 5};
    const int side = 101;
    std::vector<float> z((size_t)side * side, 20.0f);
    zelApplyIslandMask(z.data(), side, s, -4);
    // Exact equality means the mask is fully 0 at the border and fully 1 at the centre: the land
    // reaches the given floor of -4 and the middle keeps its 20.
    EXPECT_EQ(z[0], -4) << "corner, shape " << shape;
    EXPECT_EQ(z[(size_t)50 * side + 50], 20) << "centre, shape " << shape;
    EXPECT_EQ(z[(size_t)50 * side], -4) << "edge, shape " << shape;
  }
  zelIslandShape round = {ZEL_MASK_ROUND, 0.3, 0.1, 0.0, 5};
  // Both points lie 0.35 from the centre, one along an axis and one on the diagonal, so a round
  // mask must give them the same value.
  EXPECT_NEAR(zelIslandMask(0.5 + 0.35, 0.5, round), zelIslandMask(0.5 + 0.35 / std::sqrt(2), 0.5 + 0.35 / std::sqrt(2), round),
              1e-12);
  zelIslandShape rough = round;
  rough.roughness = 0.05;
  double spread = 0, first = zelIslandMask(0.85, 0.5, rough);
  for (int k = 1; k < 16; k++) {
    // Walks the same circle in steps of 22.5 degrees. A smooth round mask is constant along it, so
    // the differences found come from the roughness.
    double a = k * 3.14159265 / 8;
    spread = std::fmax(spread, std::fabs(zelIslandMask(0.5 + 0.35 * std::cos(a), 0.5 + 0.35 * std::sin(a), rough) - first));
  }
  EXPECT_GT(spread, 0.1) << "a rough coast must wander";
}

// The border mask used to ignore its radius (the same land at 0.3 and 0.05):
// the sea reaches `radius` in from the nearest edge and the land rises over
// `width` beyond, as the round mask's land reaches `radius` from the centre.
TEST_F(NoiseTest, BorderMaskTakesItsRadiusFromTheEdges) {
  const struct {
    double radius, x, mask;
  } cases[] = {
      {0.0, 0.2, 1.0}, {0.3, 0.2, 0.0}, {0.05, 0.1, 0.5}, {0.3, 0.35, 0.5}, {0.3, 0.45, 1.0}, {0.3, 0.55, 1.0},
  };
  for (const auto& c : cases) {
    zelIslandShape s = {ZEL_MASK_BORDER, c.radius, 0.1, 0.0, 5};
    EXPECT_NEAR(zelIslandMask(c.x, 0.5, s), c.mask, 1e-12) << "radius " << c.radius << " at x " << c.x;
    EXPECT_NEAR(zelIslandMask(0.5, 1 - c.x, s), c.mask, 1e-12) << "the same from the north edge";
  }
}

// The same border distance from each of the four edges gives the same mask:
// the far edges (x and y near 1) sink as deep as the near ones.
TEST_F(NoiseTest, BorderMaskSinksEveryEdgeAlike) {
  const zelIslandShape s = {ZEL_MASK_BORDER, 0.2, 0.1, 0.0, 5};
  const struct {
    double in, mask;  // distance in from the edge
  } cases[] = {{0.0, 0.0}, {0.1, 0.0}, {0.25, 0.5}, {0.4, 1.0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_NEAR(zelIslandMask(c.in, 0.5, s), c.mask, 1e-12) << "west";
    EXPECT_NEAR(zelIslandMask(1 - c.in, 0.5, s), c.mask, 1e-12) << "east";
    EXPECT_NEAR(zelIslandMask(0.5, c.in, s), c.mask, 1e-12) << "south";
    EXPECT_NEAR(zelIslandMask(0.5, 1 - c.in, s), c.mask, 1e-12) << "north";
  }
  const int side = 101;
  std::vector<float> z((size_t)side * side, 20.0f);
  zelApplyIslandMask(z.data(), side, s, -4);
  for (const size_t corner : {(size_t)0, (size_t)side - 1, (size_t)(side - 1) * side, (size_t)side * side - 1})
    EXPECT_EQ(z[corner], -4) << "vertex " << corner;
  EXPECT_EQ(z[(size_t)(side - 1) * side + side / 2], -4) << "the middle of the east edge";
  EXPECT_EQ(z[(size_t)(side / 2) * side + side - 1], -4) << "the middle of the north edge";
}

// At the corners and along the last row and column the sampling must stay
// inside the image: a guard value just past the pixels would show.
TEST_F(NoiseTest, ImageMaskCornersReadOnlyTheImage) {
  const struct {
    int w, h;
  } sizes[] = {{1, 1}, {3, 1}, {1, 3}, {3, 2}, {2, 3}};
  for (const auto& c : sizes) {
    SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h));
    zelMaskImage img;
    img.width = c.w, img.height = c.h;
    for (int i = 0; i < c.w * c.h; i++) img.value.push_back(0.1f * (i + 1));
    img.value.push_back(std::nanf(""));  // past the last pixel
    auto pixel = [&](int col, int row) { return img.value[(size_t)row * c.w + col]; };  // row 0 is north
    EXPECT_FLOAT_EQ(zelMaskImageAt(img, 0, 1), pixel(0, 0)) << "north-west";
    EXPECT_FLOAT_EQ(zelMaskImageAt(img, 1, 1), pixel(c.w - 1, 0)) << "north-east";
    EXPECT_FLOAT_EQ(zelMaskImageAt(img, 0, 0), pixel(0, c.h - 1)) << "south-west";
    EXPECT_FLOAT_EQ(zelMaskImageAt(img, 1, 0), pixel(c.w - 1, c.h - 1)) << "south-east";
    EXPECT_FALSE(std::isnan(zelMaskImageAt(img, 1, 0.5))) << "the east edge";
    EXPECT_FALSE(std::isnan(zelMaskImageAt(img, 0.5, 0))) << "the south edge";
  }
}

// A feature of no radius, a negative one or none at all leaves the land as
// it was (no NaN heights, no feature of radius |r|), also from a script.
TEST_F(NoiseTest, AFeatureWithoutAPositiveRadiusChangesNothing) {
  const int side = 51;
  for (const double r : {0.0, -0.2, -1e-9, (double)NAN}) {
    SCOPED_TRACE(r);
    for (int kind : {ZEL_FEATURE_HILL, ZEL_FEATURE_VALLEY, ZEL_FEATURE_PLATEAU, ZEL_FEATURE_CRATER}) {
      std::vector<float> z((size_t)side * side, 3.0f);
      zelAddFeature(z.data(), side, kind, 0.5, 0.5, r, 10);
      EXPECT_EQ(std::count(z.begin(), z.end(), 3.0f), (long)z.size()) << "kind " << kind;
    }
  }
  for (const char* command : {"FEATURE HILL 0.5 0.5 -0.2 5", "FEATURE CRATER 0.5 0.5 0 5"}) {
    for (zelv3& t : terrain.cells()) t.z = 3;
    run(std::string("Generation\n") + command + "\nEND\n");
    int changed = 0;
    for (const zelv3& t : terrain.cells()) changed += t.z != 3.0f;
    EXPECT_EQ(changed, 0) << command;
  }
}

// Writes a 16-bit grey PNG of w x h values.
void writePng16(const std::string& path, int w, int h, const std::vector<uint16_t>& px) {
  png_image im;
  std::memset(&im, 0, sizeof im);
  im.version = PNG_IMAGE_VERSION;
  im.width = w;
  im.height = h;
  im.format = PNG_FORMAT_LINEAR_Y;
  // The first 0 tells libpng not to convert to 8 bits, and the second asks for tightly packed
  // rows. px must hold w * h values, top row first.
  ASSERT_TRUE(png_image_write_to_file(&im, path.c_str(), 0, px.data(), 0, nullptr));
}

TEST_F(NoiseTest, ImageMaskKeepsSixteenBitsAndItsOrientation) {
  std::string path = ::testing::TempDir() + "mask16.png";
  // 2 x 2: north-west 12345, north-east 65535, south-west 0, south-east 1
  writePng16(path, 2, 2, {12345, 65535, 0, 1});
  zelMaskImage img;
  std::string why;
  ASSERT_TRUE(zelLoadMaskImage(path.c_str(), img, why)) << why;
  EXPECT_FLOAT_EQ(zelMaskImageAt(img, 0, 1), 12345 / 65535.0f) << "u 0, v 1 is the north-west pixel";
  EXPECT_FLOAT_EQ(zelMaskImageAt(img, 1, 1), 1.0f);
  EXPECT_FLOAT_EQ(zelMaskImageAt(img, 0, 0), 0.0f);
  EXPECT_FLOAT_EQ(zelMaskImageAt(img, 1, 0), 1 / 65535.0f);

  for (zelv3& t : terrain.cells()) t.z = 10;
  run("Generation\nIMAGE_MASK " + path + " -2\nEND\n");
  // White keeps the height of 10 and black lowers it to the floor of -2. These corners are the
  // image's north-east and south-west pixels, so orientation is also tested through the script
  // command.
  EXPECT_FLOAT_EQ(terrain[M - 1][M - 1].z, 10);
  EXPECT_FLOAT_EQ(terrain[0][0].z, -2);
  EXPECT_EQ(zelLogErrorCount(), 0) << logText;
}

TEST_F(NoiseTest, ImageMaskThatCannotBeReadChangesNothing) {
  std::string notPng = ::testing::TempDir() + "notpng.png";
  std::ofstream(notPng) << "plain text\n";
  std::string fifo = ::testing::TempDir() + "mask_fifo.png";
  // A pipe left behind by an interrupted run would make mkfifo fail.
  std::remove(fifo.c_str());
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);  // opening it for reading would wait for a writer
  // Four ways to fail: a missing file, a file that is not a PNG, a pipe without a writer and a
  // directory. Each must give one error line and leave the heights alone, and the pipe must not
  // hang the run.
  for (const std::string& file : {std::string("no_such_mask.png"), notPng, fifo, ::testing::TempDir()}) {
    zelLogResetErrors();
    terrain[3][4].z = 7;
    run("Generation\nIMAGE_MASK " + file + " -2\nEND\n");
    EXPECT_EQ(terrain[3][4].z, 7);
    EXPECT_EQ(zelLogErrorCount(), 1) << file;
    EXPECT_NE(logText.find("ERROR : IMAGE_MASK: '" + file + "' not read"), std::string::npos) << logText;
  }
  std::remove(fifo.c_str());
}

TEST_F(NoiseTest, CommandsDrawTwoNumbersAndReportBadNames) {
  struct Case {
    const char* command;
    int draws;
    const char* error;  // null: none
  } cases[] = {
      {"GRADIENT_NOISE FBM 4 0.5 3", 2, nullptr},
      {"GRADIENT_NOISE RIDGED 4 0.5 3", 2, nullptr},
      {"GRADIENT_NOISE BILLOW 4 0.5 3", 2, nullptr},
      {"GRADIENT_NOISE WAVY 4 0.5 3", 0, "ERROR : GRADIENT_NOISE: unknown name 'WAVY'"},
      {"GRADIENT_NOISE FBM 40 0.5 3", 2, "ERROR : GRADIENT_NOISE octaves 40 outside 1 .. 16: 16 used."},
      {"ISLAND_MASK ROUND 0.3 0.1 -2", 2, nullptr},
      {"ISLAND_MASK OVAL 0.3 0.1 -2", 0, "ERROR : ISLAND_MASK: unknown name 'OVAL'"},
      {"FEATURE CRATER 0.5 0.5 0.2 5", 0, nullptr},
      {"FEATURE CAVE 0.5 0.5 0.2 5", 0, "ERROR : FEATURE: unknown name 'CAVE'"},
      {"STREAM_POWER 2", 2, nullptr},
      {"UPDATEDRAINAGE", 0, nullptr},
  };
  for (const Case& c : cases) {
    zelTestFlatGrid();
    logText.clear();
    zelLogResetErrors();
    run(std::string("Generation\nSETSEED 5\n") + c.command + "\nEND\n");
    uint32_t expect = 5;
    for (int k = 0; k < c.draws; k++) rnd(&expect, 65536);
    EXPECT_EQ(seedTerr, expect) << c.command;
    EXPECT_EQ(zelLogErrorCount(), c.error ? 1 : 0) << c.command << "\n" << logText;
    if (c.error) {
      EXPECT_NE(logText.find(c.error), std::string::npos) << logText;
    }
  }
  run("Generation\nSTREAM_POWER -3\nEND\n");
  EXPECT_NE(logText.find("ERROR : STREAM_POWER steps -3 outside 0 .. 1000: 0 used."), std::string::npos) << logText;
  // Past the limit the count is cut: on a 9 x 9 grid, where 1000 steps are quick.
  ASSERT_TRUE(zelSetGridSide(9));
  run("Generation\nINIT\nGRADIENT_NOISE FBM 3 0.5 5\nSTREAM_POWER 5000\nEND\n");
  EXPECT_NE(logText.find("ERROR : STREAM_POWER steps 5000 outside 0 .. 1000: 1000 used."), std::string::npos) << logText;
  EXPECT_NE(logText.find("Stream Power: 1000 steps;"), std::string::npos) << logText;
  ASSERT_TRUE(zelSetGridSide(MAXTERR));
}

TEST_F(NoiseTest, LandformKeywordsSetTheirValues) {
  // The values differ from one another within each keyword, so swapped arguments in NoiseWarp or
  // NoiseOrigin would be noticed.
  run("Landform\nNoiseLacunarity 2.5\nNoiseGain 0.45\nNoiseWarp 0.1 0.3\nNoiseOrigin 2 -1\nCoastRoughness 0.02\n"
      "RiverErodibility 3\nRiverAreaExponent 0.4\nRiverSlopeExponent 1.5\nRiverUplift 0.7\nRiverUpliftShape 0.5\n"
      "RiverDiffusion 0.0001\nRiverTimeStep 2\nRiverJitter 0.25\nRiverSeaLevel 1.5\n"
      "RiverColor 0.1 0.2 0.3 0.001 0.05\nHeightMapRivers on\nEND\n");
  EXPECT_FLOAT_EQ(zelNoiseLacunarity, 2.5f);
  EXPECT_FLOAT_EQ(zelNoiseGain, 0.45f);
  EXPECT_FLOAT_EQ(zelNoiseWarp, 0.1f);
  EXPECT_FLOAT_EQ(zelNoiseWarpWavelength, 0.3f);
  EXPECT_FLOAT_EQ(zelNoiseOriginU, 2);
  EXPECT_FLOAT_EQ(zelNoiseOriginV, -1);
  EXPECT_FLOAT_EQ(zelCoastRoughness, 0.02f);
  EXPECT_FLOAT_EQ(zelRiverErodibility, 3);
  EXPECT_FLOAT_EQ(zelRiverAreaExp, 0.4f);
  EXPECT_FLOAT_EQ(zelRiverSlopeExp, 1.5f);
  EXPECT_FLOAT_EQ(zelRiverUplift, 0.7f);
  EXPECT_FLOAT_EQ(zelRiverUpliftShape, 0.5f);
  EXPECT_FLOAT_EQ(zelRiverDiffusion, 0.0001f);
  EXPECT_FLOAT_EQ(zelRiverTimeStep, 2);
  EXPECT_FLOAT_EQ(zelRiverJitter, 0.25f);
  EXPECT_FLOAT_EQ(zelRiverSeaLevel, 1.5f);
  EXPECT_TRUE(zelRiverCol.on);
  EXPECT_FLOAT_EQ(zelRiverCol.hi, 0.05f);
  EXPECT_TRUE(BzelHMRivers);
  EXPECT_NE(logText.find("[] Loading Landform settings...\n"), std::string::npos);
  // A second script switches both options off again, which shows that they can be cleared and not
  // only set.
  run("Landform\nRiverColorOFF\nHeightMapRivers off\nEND\n");
  EXPECT_FALSE(zelRiverCol.on);
  EXPECT_FALSE(BzelHMRivers);
}

// A Landform value past its range is stored at the nearest end, with one
// error line naming the keyword, the value typed and the value used, and the
// echo shows the value used; a NaN keeps the value before it.
TEST_F(NoiseTest, LandformValuesPastTheirRangesAreClampedWithAnErrorLine) {
  // The setting is held as a pointer because its value is read only after the script has run.
  // Where a keyword takes two numbers, the pointer picks the one under test.
  struct Case {
    const char* lines;
    const float* setting;
    float used;
    const char* error;  // null: none
    const char* echo;
  } cases[] = {
      {"NoiseLacunarity 0.5", &zelNoiseLacunarity, 1, "NoiseLacunarity 0.5 outside 1 .. 8: 1 used.",
       "Noise Lacunarity set to 1."},
      {"NoiseLacunarity 20", &zelNoiseLacunarity, 8, "NoiseLacunarity 20 outside 1 .. 8: 8 used.", nullptr},
      {"NoiseGain -0.2", &zelNoiseGain, 0, "NoiseGain -0.2 outside 0 .. 1: 0 used.", "Noise Gain set to 0."},
      {"NoiseGain 1e30", &zelNoiseGain, 1, "NoiseGain 1e30 outside 0 .. 1: 1 used.", nullptr},
      {"NoiseWarp 50 0.3", &zelNoiseWarp, 10, "NoiseWarp 50 outside -10 .. 10: 10 used.",
       "Noise Warp set to 10 0.3."},
      {"NoiseWarp 0.1 0", &zelNoiseWarpWavelength, 1e-4f, "NoiseWarp 0 outside 0.0001 .. 10000: 0.0001 used.",
       nullptr},
      {"RiverErodibility -5", &zelRiverErodibility, 0, "RiverErodibility -5 outside 0 .. 1000000: 0 used.",
       "River Erodibility set to 0."},
      {"RiverAreaExponent 1e9", &zelRiverAreaExp, 2, "RiverAreaExponent 1e9 outside 0 .. 2: 2 used.", nullptr},
      {"RiverSlopeExponent -1", &zelRiverSlopeExp, 0.5f, "RiverSlopeExponent -1 outside 0.5 .. 4: 0.5 used.",
       nullptr},
      {"RiverSlopeExponent 9", &zelRiverSlopeExp, 4, "RiverSlopeExponent 9 outside 0.5 .. 4: 4 used.", nullptr},
      {"RiverUplift -2e6", &zelRiverUplift, -1e6f, "RiverUplift -2e6 outside -1000000 .. 1000000: -1000000 used.",
       nullptr},
      {"RiverUpliftShape 1.5", &zelRiverUpliftShape, 1, "RiverUpliftShape 1.5 outside 0 .. 1: 1 used.", nullptr},
      {"RiverDiffusion inf", &zelRiverDiffusion, 1e6f, "RiverDiffusion inf outside 0 .. 1000000: 1000000 used.",
       nullptr},
      {"RiverTimeStep -1", &zelRiverTimeStep, 0, "RiverTimeStep -1 outside 0 .. 1000000: 0 used.", nullptr},
      {"RiverJitter 2", &zelRiverJitter, 1, "RiverJitter 2 outside 0 .. 1: 1 used.", "River Jitter set to 1."},
      {"RiverJitter 1", &zelRiverJitter, 1, nullptr, "River Jitter set to 1."},
      {"RiverJitter 0.25\nRiverJitter nan", &zelRiverJitter, 0.25f, "RiverJitter nan is not a number: 0.25 kept.",
       nullptr},
      {"RiverSeaLevel -1e39", &zelRiverSeaLevel, -FLT_MAX, "RiverSeaLevel -1e39 outside", nullptr},
      {"CoastRoughness 1e39", &zelCoastRoughness, FLT_MAX, "CoastRoughness 1e39 outside", nullptr},
  };
  for (const Case& c : cases) {
    logText.clear();
    zelLogResetErrors();
    // Settings carry over from one case to the next, so the NaN case first stores 0.25 itself to
    // have a known value to keep.
    run(std::string("Landform\n") + c.lines + "\nEND\n");
    // Exact comparison works because a clamped value is the range end itself. Even 1e39, too large
    // for a float, must be stored as FLT_MAX and not as infinity.
    EXPECT_EQ(*c.setting, c.used) << c.lines;
    // One error line is expected per bad value. A value exactly on the end, such as RiverJitter 1,
    // counts as inside the range and gives none.
    EXPECT_EQ(zelLogErrorCount(), c.error ? 1 : 0) << c.lines << "\n" << logText;
    if (c.error) {
      EXPECT_NE(logText.find(std::string("ERROR : ") + c.error), std::string::npos) << logText;
    }
    if (c.echo) {
      EXPECT_NE(logText.find(c.echo), std::string::npos) << logText;
    }
  }
}

// The noise and the rivers use what the keywords stored: a value past its
// range makes the land of the nearest end.
TEST_F(NoiseTest, LandformValuesPastTheirRangesMakeTheLandOfTheNearestEnd) {
  // Each case builds three lands with river steps, so a small grid keeps the test quick.
  ASSERT_TRUE(zelSetGridSide(33));
  const char* land = "Generation\nINIT\nSETSEED 3\nGRADIENT_NOISE FBM 5 0.4 4\nSTREAM_POWER 4\nEND\n";
  // Without some uplift, the case that varies the uplift's shape would have nothing to act on.
  const char* base = "RiverUplift 0.01\nRiverDiffusion 0.0001\n";
  struct Case {
    const char* past;
    const char* nearestEnd;
  } cases[] = {
      {"NoiseLacunarity 30", "NoiseLacunarity 8"},
      {"NoiseGain 3", "NoiseGain 1"},
      {"NoiseWarp -40 0.3", "NoiseWarp -10 0.3"},
      {"RiverSlopeExponent 0.1", "RiverSlopeExponent 0.5"},
      {"RiverAreaExponent 5", "RiverAreaExponent 2"},
      {"RiverJitter -1", "RiverJitter 0"},
      {"RiverUpliftShape 7", "RiverUpliftShape 1"},
  };
  auto heights = [&](const char* setting) {
    // The script sets its own seed, so after the reset two runs differ only in the setting under
    // test.
    zelResetState();  // the settings of the case before
    run(std::string("Landform\n") + base + setting + "\nEND\n" + land);
    std::vector<float> z;
    for (const zelv3& t : terrain.cells()) z.push_back(t.z);
    return z;
  };
  for (const Case& c : cases) {
    const std::vector<float> past = heights(c.past), end = heights(c.nearestEnd);
    // Whole height lists are compared exactly: the out-of-range value must act as the end itself,
    // not just come close.
    EXPECT_EQ(past, end) << c.past;
    EXPECT_NE(end, heights("")) << c.nearestEnd << " changes nothing: the case shows nothing";
  }
  ASSERT_TRUE(zelSetGridSide(MAXTERR));
}

// Feeds infinities, NaNs and huge numbers through both the settings and the command arguments. The
// only demand is that each height stays finite; which land results is left open.
TEST_F(NoiseTest, HostileNumbersLeaveTheLandFinite) {
  // The far origin and the tiny wavelength get their own script run first. The next settings put
  // the origin back to zero, so the remaining bad values are tried near the usual position.
  run("Landform\nNoiseOrigin 1e30 -3e38\nEND\nGeneration\nGRADIENT_NOISE FBM 16 0.0001 5\nEND\n"
      "Landform\nNoiseOrigin 0 0\nNoiseLacunarity nan\nNoiseGain 1e30\nNoiseWarp inf 0\nRiverErodibility -5\nRiverTimeStep nan\n"
      "RiverAreaExponent 1e9\nRiverSlopeExponent -1\nRiverDiffusion inf\nEND\n"
      "Generation\nGRADIENT_NOISE FBM 5 0 inf\nGRADIENT_NOISE RIDGED 5 nan 5\nISLAND_MASK ROUND nan inf nan\n"
      "FEATURE HILL nan 0.5 inf 1e30\nSTREAM_POWER 3\nEND\n");
  // Checked once at the end, since the commands work in turn on the land the earlier ones left.
  for (const zelv3& t : terrain.cells()) ASSERT_TRUE(std::isfinite(t.z));
}

}  // namespace

// zelmktex: writes the three textures that ship beside the viewer
// ("terrain.tga", "water.tga", "sky.tga") into the directory given as its only
// argument. Each is a 256 x 256 uncompressed 24-bit TGA, bottom row first,
// made from tileable value noise so it repeats without seams.
//   zelmktex DIR
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kSide = 256;

struct Rgb {
  double r, g, b;
};

// Small deterministic generator, so every run writes the same files.
struct Lcg {
  uint32_t state;
  double next() {
    state = state * 1664525u + 1013904223u;
    return (state >> 8) / 16777216.0;
  }
};

// Value noise on a lattice of `cells` x `cells` that wraps around the image.
class TileNoise {
 public:
  TileNoise(int cells, uint32_t seed) : cells_(cells), values_(cells * cells) {
    Lcg rng{seed};
    for (double& v : values_) v = rng.next();
  }
  double at(int x, int y) const {
    double fx = (double)x * cells_ / kSide, fy = (double)y * cells_ / kSide;
    int x0 = (int)fx, y0 = (int)fy;
    double tx = smooth(fx - x0), ty = smooth(fy - y0);
    double a = lattice(x0, y0), b = lattice(x0 + 1, y0);
    double c = lattice(x0, y0 + 1), d = lattice(x0 + 1, y0 + 1);
    return (a + (b - a) * tx) * (1 - ty) + (c + (d - c) * tx) * ty;
  }

 private:
  static double smooth(double t) { return t * t * (3 - 2 * t); }
  double lattice(int x, int y) const { return values_[(y % cells_) * cells_ + (x % cells_)]; }
  int cells_;
  std::vector<double> values_;
};

// Sum of octaves from `firstCells` lattice cells upward, normalised to 0..1.
double fractal(const std::vector<TileNoise>& octaves, int x, int y) {
  double sum = 0, weight = 1, total = 0;
  for (const TileNoise& n : octaves) {
    sum += n.at(x, y) * weight;
    total += weight;
    weight *= 0.5;
  }
  return sum / total;
}

std::vector<TileNoise> makeOctaves(int firstCells, int count, uint32_t seed) {
  std::vector<TileNoise> octaves;
  for (int i = 0; i < count; i++) octaves.emplace_back(firstCells << i, seed + 977u * i);
  return octaves;
}

unsigned char toByte(double v) {
  if (v < 0) v = 0;
  if (v > 1) v = 1;
  return (unsigned char)std::lround(v * 255);
}

bool writeTga(const std::string& path, const std::vector<Rgb>& pixels) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  unsigned char header[18] = {0, 0, 2};  // no ID, no colour map, uncompressed true colour
  header[12] = kSide & 255, header[13] = kSide >> 8;
  header[14] = kSide & 255, header[15] = kSide >> 8;
  header[16] = 24;
  std::fwrite(header, 1, sizeof header, f);
  for (const Rgb& p : pixels) {
    unsigned char bgr[3] = {toByte(p.b), toByte(p.g), toByte(p.r)};
    std::fwrite(bgr, 1, 3, f);
  }
  return std::fclose(f) == 0;
}

// The textures are bright: they are drawn in the modulate mode (colour times
// texel), so a texel near 1 keeps the colour of the land, sky and water and
// only adds detail.

// Nearly neutral grain: the vertex colours give the land its hue.
std::vector<Rgb> terrainTexture() {
  auto grain = makeOctaves(16, 4, 11u);
  auto patches = makeOctaves(4, 2, 29u);
  std::vector<Rgb> px;
  for (int y = 0; y < kSide; y++)
    for (int x = 0; x < kSide; x++) {
      double g = fractal(grain, x, y), p = fractal(patches, x, y);
      double v = 0.76 + 0.18 * g + 0.06 * p;
      px.push_back({v, v, v * 0.97});
    }
  return px;
}

// Ripples; the water colour and transparency come from the material.
std::vector<Rgb> waterTexture() {
  auto ripples = makeOctaves(8, 4, 53u);
  std::vector<Rgb> px;
  for (int y = 0; y < kSide; y++)
    for (int x = 0; x < kSide; x++) {
      double n = fractal(ripples, x, y);
      double wave = 0.5 + 0.5 * std::sin(2 * M_PI * (2 * (x + y) / (double)kSide + 3 * n));
      double v = 0.78 + 0.22 * wave * n;
      px.push_back({v * 0.95, v, v});
    }
  return px;
}

// Soft white clouds; the sky colour comes from the environment.
std::vector<Rgb> skyTexture() {
  auto clouds = makeOctaves(4, 5, 71u);
  std::vector<Rgb> px;
  for (int y = 0; y < kSide; y++)
    for (int x = 0; x < kSide; x++) {
      double c = (fractal(clouds, x, y) - 0.45) * 2.5;
      if (c < 0) c = 0;
      if (c > 1) c = 1;
      double v = 0.75 + 0.25 * c;
      px.push_back({v, v, v});
    }
  return px;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: zelmktex DIR\n");
    return 2;
  }
  std::string dir = argv[1];
  struct {
    const char* name;
    std::vector<Rgb> pixels;
  } files[] = {{"terrain.tga", terrainTexture()}, {"water.tga", waterTexture()}, {"sky.tga", skyTexture()}};
  for (auto& f : files) {
    std::string path = dir + "/" + f.name;
    if (!writeTga(path, f.pixels)) {
      std::fprintf(stderr, "zelmktex: cannot write %s\n", path.c_str());
      return 1;
    }
    std::printf("wrote %s\n", path.c_str());
  }
  return 0;
}

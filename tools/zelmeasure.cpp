// zelmeasure FILE SCRIPT [SCRIPT...]: runs each script of FILE (from the
// working directory, like the program, at the 400 build's grid side) on fresh
// built-in settings and prints how natural its land is: the share of steep
// ground facing within 5 degrees of a grid axis, the drainage-area exceedance
// exponent tau, the slope of the radially averaged power spectrum and the
// hypsometric integral (see src/terrain/zellandstats.h for how each is taken).
// The start-up script "INIT" of zm_main.txt runs first when the working
// directory has one. Heights at or below the water level count as sea.
// --shade FILE.pgm (before FILE) also writes a shaded relief of the last land.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/zellog.h"
#include "script/zelin.h"
#include "terrain/zeldef.h"
#include "terrain/zelgrid.h"
#include "terrain/zellandstats.h"
#include "terrain/zelrivers.h"

// Lambert shading under a sun from the north-west, 45 degrees high; the sea darker.
static void zelWriteShade(const char* path, const std::vector<float>& z, int side, float sea) {
  FILE* f = std::fopen(path, "wb");
  if (!f) return;
  std::fprintf(f, "P5\n%d %d\n255\n", side, side);
  const double lx = -0.5, ly = 0.5, lz = 0.7071;
  for (int row = 0; row < side; row++)
    for (int u = 0; u < side; u++) {
      int v = side - 1 - row, a = u > 0 ? u - 1 : u, b = u < side - 1 ? u + 1 : u;
      int c = v > 0 ? v - 1 : v, d = v < side - 1 ? v + 1 : v;
      double gu = (z[(size_t)b * side + v] - z[(size_t)a * side + v]) / (b - a);
      double gv = (z[(size_t)u * side + d] - z[(size_t)u * side + c]) / (d - c);
      double shade = (-gu * lx - gv * ly + lz) / std::sqrt(gu * gu + gv * gv + 1);
      if (z[(size_t)u * side + v] <= sea) shade = 0.25 + 0.1 * shade;
      std::fputc((int)std::lround(255 * std::fmin(1.0, std::fmax(0.0, shade))), f);
    }
  std::fclose(f);
}

int main(int argc, char** argv) {
  const char* shade = nullptr;
  if (argc > 2 && std::strcmp(argv[1], "--shade") == 0) {
    shade = argv[2];
    argc -= 2;
    argv += 2;
  }
  if (argc < 3) {
    std::fprintf(stderr, "usage: zelmeasure [--shade FILE.pgm] FILE SCRIPT [SCRIPT...]\n");
    return 2;
  }
  std::string log, out;
  std::printf("%-22s %8s %8s %10s %12s %8s %7s\n", "script", "axis", "tau", "spectrum", "hypsometric", "relief",
              "errors");
  for (int i = 2; i < argc; i++) {
    zelResetState();
    zelClearLayers();
    zelLogCapture(&log, &out);
    zelInitTerrain(Ustretch, Vstretch);
    if (std::FILE* f = std::fopen("zm_main.txt", "r")) {  // the start-up settings, as in the program
      std::fclose(f);
      zelReadInFile("zm_main.txt", "INIT");
    }
    zelLogResetErrors();
    zelReadInFile(argv[1], argv[i]);
    zelLogCapture(nullptr, nullptr);
    std::vector<float> z = zelGridHeights();
    zelLandStats s = zelMeasureLand(z.data(), zelGridSide(), zwater);
    zelTerrainUpdateMinMaxH();
    std::printf("%-22s %8.3f %8.3f %10.2f %12.3f %8.1f %7d\n", argv[i], s.axisShare, s.tau, s.spectrumSlope,
                s.hypsometric, (double)zelHmax - zelHmin, zelLogErrorCount());
    if (zelLogErrorCount() > 0) std::printf("  first error: %s\n", zelLogFirstError().c_str());
    if (shade && i == argc - 1) zelWriteShade(shade, z, zelGridSide(), zwater);
    log.clear();
    out.clear();
  }
  return 0;
}

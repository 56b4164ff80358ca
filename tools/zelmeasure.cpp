// zelmeasure FILE SCRIPT [SCRIPT...]: runs each script of FILE (from the
// working directory, like the program, at zelmora's own grid side) on fresh
// built-in settings and prints how natural its land is: the share of steep
// ground facing within 5 degrees of a grid axis, the drainage-area exceedance
// exponent tau, the slope of the radially averaged power spectrum and the
// hypsometric integral (see src/terrain/zellandstats.h for how each is taken).
// The start-up script "INIT" of zm_main.txt runs first when the working
// directory has one. Heights at or below the water level count as sea.
// --shade FILE.pgm (before FILE) also writes a shaded relief of the last land.
// --markdown NOTE prints the rows of the measures table of docs/natural-land.md
// instead (NOTE, when not empty, after the first script's name) and exits 1
// when a script met an ERROR line; tools/make_measures.sh writes them there.
#include <algorithm>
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

// One row of the plain table; relief is taken from the heights themselves, so
// nothing the grid module prints reaches the table.
static void zelPrintPlainRow(const char* script, const zelLandStats& s, const std::vector<float>& z) {
  const auto [lo, hi] = std::minmax_element(z.begin(), z.end());
  std::printf("%-22s %8.3f %8.3f %10.2f %12.3f %8.1f %7d\n", script, s.axisShare, s.tau, s.spectrumSlope,
              s.hypsometric, (double)*hi - *lo, zelLogErrorCount());
  if (zelLogErrorCount() > 0) std::printf("  first error: %s\n", zelLogFirstError().c_str());
}

// "-3.4" written with a typographic minus, as the pages write negative figures.
static std::string zelPageNumber(double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, std::fabs(value));
  const bool negative = value < 0 && std::strspn(text, "0.") != std::strlen(text);
  return (negative ? "\u2212" : "") + std::string(text);
}

// One row of the measures table of docs/natural-land.md (`label` names the script).
static void zelPrintMarkdownRow(const std::string& label, const zelLandStats& s) {
  std::printf("| %s | %s | %s | %s | %s |\n", label.c_str(), zelPageNumber(s.axisShare, 3).c_str(),
              zelPageNumber(s.tau, 2).c_str(), zelPageNumber(s.spectrumSlope, 1).c_str(),
              zelPageNumber(s.hypsometric, 2).c_str());
}

// The land of SCRIPT of FILE after the start-up script, on fresh settings; the
// messages of the run go to `log` and `out`, never to standard output.
static std::vector<float> zelMeasuredLand(const char* file, const char* script, std::string* log, std::string* out) {
  zelResetState();
  zelClearLayers();
  zelLogCapture(log, out);
  zelInitTerrain(Ustretch, Vstretch);
  if (std::FILE* f = std::fopen("zm_main.txt", "r")) {  // the start-up settings, as in the program
    std::fclose(f);
    zelReadInFile("zm_main.txt", "INIT");
  }
  zelLogResetErrors();
  zelReadInFile(file, script);
  std::vector<float> z = zelGridHeights();
  zelLogCapture(nullptr, nullptr);
  return z;
}

int main(int argc, char** argv) {
  const char* shade = nullptr;
  std::string label;  // --markdown LABEL: table rows; LABEL follows the first script's name
  bool markdown = false;
  for (bool more = true; more && argc > 2;) {
    more = false;
    if (std::strcmp(argv[1], "--shade") == 0) shade = argv[2], more = true;
    if (std::strcmp(argv[1], "--markdown") == 0) label = argv[2], markdown = more = true;
    if (more) argc -= 2, argv += 2;
  }
  if (argc < 3) {
    std::fprintf(stderr, "usage: zelmeasure [--shade FILE.pgm] [--markdown NOTE] FILE SCRIPT [SCRIPT...]\n");
    return 2;
  }
  if (!zelSetGridSide(ZEL_SIDE_ZELMORA)) return 1;
  if (!markdown)
    std::printf("%-22s %8s %8s %10s %12s %8s %7s\n", "script", "axis", "tau", "spectrum", "hypsometric", "relief",
                "errors");
  int failed = 0;
  for (int i = 2; i < argc; i++) {
    std::string log, out;
    const std::vector<float> z = zelMeasuredLand(argv[1], argv[i], &log, &out);
    const zelLandStats s = zelMeasureLand(z.data(), zelGridSide(), zwater);
    if (zelLogErrorCount() > 0) failed = 1;
    if (!markdown) {
      zelPrintPlainRow(argv[i], s, z);
    } else if (zelLogErrorCount() > 0) {
      std::fprintf(stderr, "zelmeasure: %s of %s: %s\n", argv[i], argv[1], zelLogFirstError().c_str());
    } else {
      const std::string name = std::string("`") + argv[i] + "`";
      zelPrintMarkdownRow(i == 2 && !label.empty() ? name + " " + label : name, s);
    }
    if (shade && i == argc - 1) zelWriteShade(shade, z, zelGridSide(), zwater);
  }
  return markdown ? failed : 0;
}

// zelmasks: masks of slope, flow, sediment, water depth, shadow and ambient
// occlusion, and the writing of map sets (see zelmasks.h).
// Depends on the grid layers (zeldef), the terrain query of the shadow code
// (zelshadw), the worker pool, safe files (core/zelfile) and the PNG encoder
// of zelpngenc.
#include "export/zelmasks.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <unistd.h>

#include "core/zelfile.h"
#include "core/zellog.h"
#include "core/zelpool.h"
#include "export/zelmadeby.h"  // the made_by field of the side file
#include "export/zelpngenc.h"
#include "terrain/zeldef.h"
#include "terrain/zelshadw.h"
#include "terrain/zelworld.h"

// ---- writing a set of files ----

// The files after the first are named in the reason (the export messages name the first).
bool zelWriteMapFiles(const std::vector<zelMapFile>& files, std::string* why) {
  std::vector<zelFileJob> jobs;
  for (size_t i = 0; i < files.size(); i++)
    jobs.push_back({files[i].path, files[i].write, i == 0 ? "" : "'" + files[i].path + "'"});
  return zelWriteFilesTogether(jobs, why);
}

// ---- the masks ----

namespace {

float zelClamp01(double x) { return x > 0 ? (x < 1 ? (float)x : 1.0f) : 0.0f; }
double zelSpacing(float stretch) { return stretch != 0 ? std::fabs((double)stretch) : 1.0; }

// Central difference of the height along u (du = 1) or v, one-sided on the borders.
double zelGradient(int u, int v, int du, int dv, double spacing) {
  const int S = zelGridSide();
  int u0 = std::max(u - du, 0), v0 = std::max(v - dv, 0);
  int u1 = std::min(u + du, S - 1), v1 = std::min(v + dv, S - 1);
  int steps = (u1 - u0) + (v1 - v0);
  if (steps == 0) return 0;
  return ((double)terrain[u1][v1].z - terrain[u0][v0].z) / (steps * spacing);
}

// A mask of every vertex's value over `top` (values at or below 0 are 0).
// The values are worked out twice, for the top and then for the mask, rather
// than held in a second layer.
zelMask zelScaled(const std::function<double(int, int)>& value, zelMaskScale scale) {
  const int S = zelGridSide();
  auto clean = [&](int u, int v) {
    double x = value(u, v);
    return std::isfinite(x) && x > 0 ? x : 0.0;
  };
  double top = 0;
  for (int u = 0; u < S; u++)
    for (int v = 0; v < S; v++) top = std::max(top, clean(u, v));
  zelMask m{std::vector<float>((size_t)S * S, 0.0f), scale};
  m.scale.at65535 = top;
  if (top > 0)
    for (int u = 0; u < S; u++)
      for (int v = 0; v < S; v++) m.value[(size_t)u * S + v] = zelClamp01(clean(u, v) / top);
  return m;
}

constexpr int ZEL_AO_DIRECTIONS = 16;

// 1 - sin(elevation) of the highest horizon from (u, v) along one direction,
// marched over the ground at the distances a step of the program's own grid
// makes (the stretch along each axis, in world units), growing by about 1.4
// up to `reach` such steps. Every side samples the same world distances, so
// a finer grid of the same land costs no more per vertex.
double zelOpenness(int u, int v, double cu, double cv, double reach) {
  const int S = zelGridSide();
  const zelv3& p = terrain[u][v];
  const double du = cu * Ustretch, dv = cv * Vstretch, unit = std::hypot(du, dv);
  const double perStep = 1.0 / zelCellSpacing();  // this grid's vertices in one own step
  double best = 0;  // tangent of the highest elevation seen, at least level
  for (double d = 1; d <= reach; d = std::max(d + 1, std::floor(d * 1.41))) {
    double gu = u + d * perStep * cu, gv = v + d * perStep * cv;
    if (gu < 0 || gv < 0 || gu > S - 1 || gv > S - 1) break;
    double h = zelGetH((float)(p.x + d * du), (float)(p.y + d * dv));
    best = std::max(best, (h - p.z) / (d * unit));
  }
  return 1.0 - best / std::sqrt(1.0 + best * best);
}

}  // namespace

zelMask zelSlopeMask() {
  const int S = zelGridSide();
  const double su = zelSpacing((float)zelCellSpacingU()), sv = zelSpacing((float)zelCellSpacingV());
  zelMask m{std::vector<float>((size_t)S * S), {"slope", "degrees", "linear", 0.0, 90.0}};
  for (int u = 0; u < S; u++)
    for (int v = 0; v < S; v++) {
      double g = std::hypot(zelGradient(u, v, 1, 0, su), zelGradient(u, v, 0, 1, sv));
      m.value[(size_t)u * S + v] = zelClamp01(std::atan(g) * (2.0 / M_PI));
    }
  return m;
}

// Whether every value of a layer is 0: the step that makes it has not run.
static bool zelLayerUnmade(const zelLayer<float>& layer) {
  for (float x : layer.cells())
    if (x != 0) return false;
  return true;
}

constexpr const char* ZEL_NO_RAIN = "no droplets have run on this land (HYDRAULIC_EROSION makes them)";

zelMask zelFlowMask() {
  zelMask m = zelScaled([](int u, int v) { return std::log1p(std::max(0.0f, terrainFlow[u][v])); },
                        {"flow", "droplets", "log1p", 0.0, 0.0});
  float most = 0;  // the side file gives droplets, not their log
  for (int u = 0; u < zelGridSide(); u++)
    for (int v = 0; v < zelGridSide(); v++) most = std::max(most, terrainFlow[u][v]);
  m.scale.at65535 = most;
  if (zelLayerUnmade(terrainFlow)) m.empty = ZEL_NO_RAIN;
  return m;
}

zelMask zelSedimentMask() {
  zelMask m =
      zelScaled([](int u, int v) { return (double)terrainSediment[u][v]; }, {"sediment", "height", "linear", 0, 0});
  if (zelLayerUnmade(terrainFlow)) m.empty = ZEL_NO_RAIN;
  return m;
}

// Drainage area as vertices draining through each one: log1p of that count,
// so a lone vertex and the outlet both resolve. The layer holds the land's
// share; the count, a whole number, is the share times the vertices, rounded.
static double zelDrainedVertices(int u, int v) {
  const double vertices = (double)zelGridSide() * zelGridSide();
  return std::round(std::max(0.0f, terrainDrainage[u][v]) * vertices);
}

zelMask zelDrainageMask() {
  zelMask m = zelScaled([](int u, int v) { return std::log1p(zelDrainedVertices(u, v)); },
                        {"drainage", "vertices", "log1p", 0.0, 0.0});
  double most = 0;
  for (int u = 0; u < zelGridSide(); u++)
    for (int v = 0; v < zelGridSide(); v++) most = std::max(most, zelDrainedVertices(u, v));
  m.scale.at65535 = most;
  if (zelLayerUnmade(terrainDrainage)) m.empty = "no river routing has run on this land (STREAM_POWER or UPDATEDRAINAGE makes it)";
  return m;
}

zelMask zelDepthMask() {
  return zelScaled([](int u, int v) { return (double)zwater - terrain[u][v].z; }, {"depth", "height", "linear", 0, 0});
}

zelMask zelShadowMask() {
  const int S = zelGridSide();
  zelMask m{std::vector<float>((size_t)S * S), {"shadow", "shadow amount", "linear", 0.0, 1.0}};
  for (int u = 0; u < S; u++)
    for (int v = 0; v < S; v++) m.value[(size_t)u * S + v] = zelClamp01(terrainShdw[u][v]);
  if (zelLayerUnmade(terrainShdw)) m.empty = "no vertex is in shadow (UPDATESHADOWS has not run, or the sun casts none)";
  return m;
}

zelMask zelAmbientOcclusionMask() {
  const int S = zelGridSide();
  // A quarter of the program's own land, in its own steps: 100 world units
  // at stretch 1 for the 400 program, at every side and extent.
  const double reach = std::max(1, (int)(zelOwnWorldExtent() + 1) / 4);
  zelMask m{std::vector<float>((size_t)S * S), {"ao", "openness", "linear", 0.0, 1.0}};
  zelParallelFor(S, 4, [&](int u0, int u1) {
    for (int u = u0; u < u1; u++)
      for (int v = 0; v < S; v++) {
        double sum = 0;
        for (int k = 0; k < ZEL_AO_DIRECTIONS; k++) {
          double a = 2.0 * M_PI * k / ZEL_AO_DIRECTIONS;
          sum += zelOpenness(u, v, std::cos(a), std::sin(a), reach);
        }
        m.value[(size_t)u * S + v] = zelClamp01(sum / ZEL_AO_DIRECTIONS);
      }
  });
  return m;
}

// ---- export ----

static std::string zelNumber(double x) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.9g", x);
  return buf;
}

static std::string zelMaskSideText(const std::string& path, const zelMask& m) {
  size_t slash = path.find_last_of('/');
  const std::string side = std::to_string(zelGridSide());
  return "{\n  \"file\": \"" + zelJsonText(slash == std::string::npos ? path : path.substr(slash + 1)) +
         "\",\n  \"format\": \"png-gray16\",\n  \"mask\": \"" + m.scale.mask + "\",\n  \"width\": " + side +
         ",\n  \"height\": " + side + ",\n  \"unit\": \"" + m.scale.unit + "\",\n  \"scale\": \"" +
         m.scale.scale + "\",\n  \"value_at_0\": " + zelNumber(m.scale.at0) +
         ",\n  \"value_at_65535\": " + zelNumber(m.scale.at65535) + ",\n  \"empty\": " +
         (m.empty ? "true,\n  \"empty_reason\": \"" + zelJsonText(m.empty) + "\"" : std::string("false")) +
         ",\n  \"vertex_0_0\": \"bottom-left pixel\"\n}\n";
}

// The mask as 16-bit grey samples, encoded row by row, north row first.
static bool zelWriteGray16(FILE* fp, const zelMask& m, std::string* why) {
  const int S = zelGridSide();
  return zelStreamPNG16Gray(
      S, S,
      [&](int row, uint16_t* out) {
        for (int u = 0; u < S; u++) out[u] = (uint16_t)std::lround(m.value[(size_t)u * S + (size_t)(S - 1 - row)] * 65535.0);
      },
      [fp](const unsigned char* b, size_t n) { return std::fwrite(b, 1, n, fp) == n; }, why);
}

static bool zelExportMask(const char* path, const zelMask& m, std::string* why) {
  if (m.empty) zelLogOut("Note : The %s mask '%s' holds nothing: %s.\n", m.scale.mask, path, m.empty);
  const std::string side = zelWithMadeBy(zelMaskSideText(path, m));
  return zelWriteMapFiles(
      {{path, [&](FILE* fp, std::string* w) { return zelWriteGray16(fp, m, w); }},
       {std::string(path) + ".json",
        [&](FILE* fp, std::string*) { return std::fwrite(side.data(), 1, side.size(), fp) == side.size(); }}},
      why);
}

bool zelExportSlopeMask(const char* path, std::string* why) { return zelExportMask(path, zelSlopeMask(), why); }
bool zelExportFlowMask(const char* path, std::string* why) { return zelExportMask(path, zelFlowMask(), why); }
bool zelExportSedimentMask(const char* path, std::string* why) { return zelExportMask(path, zelSedimentMask(), why); }
bool zelExportDrainageMask(const char* path, std::string* why) { return zelExportMask(path, zelDrainageMask(), why); }
bool zelExportDepthMask(const char* path, std::string* why) { return zelExportMask(path, zelDepthMask(), why); }
bool zelExportShadowMask(const char* path, std::string* why) { return zelExportMask(path, zelShadowMask(), why); }
bool zelExportAmbientOcclusionMask(const char* path, std::string* why) {
  return zelExportMask(path, zelAmbientOcclusionMask(), why);
}

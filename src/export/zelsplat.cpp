// zelsplat: splat weights of the colour rules and their export (see zelsplat.h).
// Depends on the grid layers and colour settings (zeldef), the deposition
// fade of zelcolor, the erosion tint shares of zelerode, the river tint share
// of zelrivers, and safe writing of zelmaps and zelmasks; PNG through
// zelpngenc (8-bit data, marked linear).
#include "export/zelsplat.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <numeric>
#include <sys/stat.h>  // stat: the earlier side file is a regular file

#include "core/zelvect.h"
#include "export/zelmadeby.h"  // the made_by field of the side file
#include "export/zelmaps.h"
#include "export/zelmasks.h"
#include "export/zelpngenc.h"
#include "terrain/zelcolor.h"
#include "terrain/zeldef.h"
#include "terrain/zelerode.h"
#include "terrain/zelrivers.h"

namespace {

int zelLayersInUse() { return std::clamp(currTColorLayers, 0, ZEL_MAX_COLOR_LAYERS); }
int zelDepMapsInUse() { return std::clamp(currdepmaps, 0, ZEL_MAX_DEP_MAPS); }

// Channel numbers of the rules, in the order of zelSplatRules().
struct zelSplatLayout {
  int shallows = 1, deep = 2, layer0 = 3, flow = -1, sediment = -1, river = -1, map0 = 0, count = 0;
};

zelSplatLayout zelLayout() {
  zelSplatLayout l;
  int next = l.layer0 + zelLayersInUse();
  if (zelFlowCol.on) l.flow = next++;
  if (zelSedimentCol.on) l.sediment = next++;
  if (zelRiverCol.on) l.river = next++;
  l.map0 = next;
  l.count = next + zelDepMapsInUse();
  return l;
}

float zelClamp01f(double x) { return x > 0 ? (x < 1 ? (float)x : 1.0f) : 0.0f; }

// w = (1 - t) w + t e_channel: the colour pass's blend towards one rule's colour.
void zelBlendTowards(std::vector<float>* w, int channel, double t) {
  float s = zelClamp01f(t);
  if (s == 0.0f) return;
  for (float& x : *w) x *= 1.0f - s;
  (*w)[channel] += s;
}

void zelSetOnly(std::vector<float>* w, int channel) {
  std::fill(w->begin(), w->end(), 0.0f);
  (*w)[channel] = 1.0f;
}

// The shallows tint replaces the base colour by a blend of shallows and depth colour.
void zelShallowsWeights(std::vector<float>* w, const zelSplatLayout& l, float h) {
  double d = maxWaterDepth != 0.0f ? ((double)zwater - h) / maxWaterDepth : (h < zwater ? 1.0 : 0.0);
  zelSetOnly(w, l.shallows);
  zelBlendTowards(w, l.deep, d);
}

// The highest layer below h wins, blended towards the next one above it.
void zelLayerWeights(std::vector<float>* w, const zelSplatLayout& l, float h) {
  int n = zelLayersInUse();
  for (int i = 0; i < n; i++) {
    const zelColorLayer& lo = terrainColorLayers[i];
    if (!(h > lo.h)) continue;
    zelSetOnly(w, l.layer0 + i);
    if (i == n - 1) continue;
    double dh = ((double)h - lo.h) / ((double)terrainColorLayers[i + 1].h - lo.h);
    zelBlendTowards(w, l.layer0 + i + 1, std::isnan(dh) ? 0.0 : dh);
  }
}

// The map's share: the expected inclusion over its random height widening f
// (uniform on 0..fuzzy) times the share its slope fade gives.
double zelDepositionShare(const deposition_map& m, int u, int v) {
  float h = terrain[u][v].z;
  double outside = std::max({(double)m.zmin - h, (double)h - m.zmax, 0.0});
  double inclusion = outside == 0.0 ? 1.0 : (m.fuzzy > 0 ? 1.0 - outside / m.fuzzy : 0.0);
  if (!(inclusion > 0)) return 0.0;
  float ang = vAngle(terrainNorm[u][v], m.depdir);
  double fade = (m.minAngle <= ang && ang <= m.maxAngle) ? 0.0 : zelFadeWeight(m, ang);
  return inclusion * (1.0 - fade);
}

}  // namespace

std::vector<zelSplatRule> zelSplatRules() {
  std::vector<zelSplatRule> rules = {{"base"}, {"shallows"}, {"deep_water"}};
  for (int i = 0; i < zelLayersInUse(); i++) rules.push_back({"height_layer_" + std::to_string(i)});
  if (zelFlowCol.on) rules.push_back({"erosion_flow"});
  if (zelSedimentCol.on) rules.push_back({"erosion_sediment"});
  if (zelRiverCol.on) rules.push_back({"rivers_and_lakes"});
  for (int i = 0; i < zelDepMapsInUse(); i++) rules.push_back({"deposition_map_" + std::to_string(i)});
  return rules;
}

std::vector<float> zelSplatWeights(int u, int v) {
  const zelSplatLayout l = zelLayout();
  std::vector<float> w(l.count, 0.0f);
  w[0] = 1.0f;
  float h = terrain[u][v].z;
  if (h < zshallows) zelShallowsWeights(&w, l, h);
  zelLayerWeights(&w, l, h);
  double flow, sediment;
  zelErosionTintWeights(u, v, &flow, &sediment);
  if (l.flow >= 0) zelBlendTowards(&w, l.flow, flow);
  if (l.sediment >= 0) zelBlendTowards(&w, l.sediment, sediment);
  if (l.river >= 0) zelBlendTowards(&w, l.river, zelRiverTintShare(u, v));
  for (int i = 0; i < zelDepMapsInUse(); i++) zelBlendTowards(&w, l.map0 + i, zelDepositionShare(zelDepMaps[i], u, v));
  double sum = std::accumulate(w.begin(), w.end(), 0.0);
  for (float& x : w) x = (float)(x / sum);
  return w;
}

std::string zelSplatFilePath(const std::string& path, int n) {
  if (n == 0) return path;
  size_t slash = path.find_last_of('/');
  size_t dot = path.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash) || dot == slash + 1)
    return path + "_" + std::to_string(n);
  return path.substr(0, dot) + "_" + std::to_string(n) + path.substr(dot);
}

namespace {

// Bytes of one vertex summing to exactly 255: floors, then the largest
// remainders get the missing units.
void zelQuantise(const std::vector<float>& w, unsigned char* out) {
  int n = (int)w.size(), total = 0;
  std::vector<std::pair<double, int>> rest(n);
  for (int i = 0; i < n; i++) {
    double x = w[i] * 255.0;
    int b = (int)std::floor(x);
    out[i] = (unsigned char)b;
    total += b;
    rest[i] = {x - b, i};
  }
  std::sort(rest.begin(), rest.end(), [](auto& a, auto& b) { return a.first > b.first; });
  for (int k = 0; total < 255 && k < n; k++, total++) out[rest[k].second]++;
}

std::string zelBaseName(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string zelSplatSideText(const std::string& path, const std::vector<zelSplatRule>& rules, int files) {
  const int side = zelGridSide();
  std::string t = "{\n  \"file\": \"" + zelJsonText(zelBaseName(path)) + "\",\n  \"format\": \"png-rgba8-splat\",\n";
  t += "  \"width\": " + std::to_string(side) + ",\n  \"height\": " + std::to_string(side) + ",\n";
  t += "  \"weights_sum_to\": 255,\n  \"files\": [\n";
  const char* channel = "rgba";
  for (int f = 0; f < files; f++) {
    t += "    {\"file\": \"" + zelJsonText(zelBaseName(zelSplatFilePath(path, f))) + "\", \"channels\": {";
    for (int c = 0; c < 4 && f * 4 + c < (int)rules.size(); c++)
      t += std::string(c ? ", " : "") + "\"" + channel[c] + "\": \"" + rules[f * 4 + c].name + "\"";
    t += "}}" + std::string(f + 1 < files ? "," : "") + "\n";
  }
  return t + "  ]\n}\n";
}

constexpr int ZEL_SPLAT_MOST_FILES = 64;  // far past the rules a script can have

// The files past the first `files` of an earlier export to this path, as its
// side file names them: they are no part of the new set.
std::vector<std::string> zelStaleSplatFiles(const std::string& path, int files) {
  std::vector<std::string> stale;
  struct stat st;
  const std::string side = path + ".json";
  if (stat(side.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > (1 << 20)) return stale;
  std::ifstream in(side, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), {});
  for (int n = files; n < ZEL_SPLAT_MOST_FILES; n++) {
    const std::string file = zelSplatFilePath(path, n);
    if (text.find("{\"file\": \"" + zelJsonText(zelBaseName(file)) + "\"") != std::string::npos) stale.push_back(file);
  }
  return stale;
}

}  // namespace

// Each file's pixels are worked out row by row while it is encoded, so no
// picture of the grid's size is held. Files of an earlier, larger set at this
// path are removed once the new set is in place, so that PATH_*.png is the
// new set alone.
bool zelExportSplatPNG(const char* path, std::string* why) {
  const int side = zelGridSide();
  const std::vector<zelSplatRule> rules = zelSplatRules();
  const int files = ((int)rules.size() + 3) / 4;
  auto rowOfFile = [side, &rules](int f, int row, unsigned char* out) {
    std::vector<unsigned char> bytes(rules.size());
    for (int u = 0; u < side; u++) {
      zelQuantise(zelSplatWeights(u, side - 1 - row), bytes.data());
      for (int c = 0; c < 4; c++) {
        const size_t k = (size_t)f * 4 + (size_t)c;
        out[(size_t)u * 4 + (size_t)c] = k < bytes.size() ? bytes[k] : 0;
      }
    }
  };
  std::vector<zelMapFile> out;
  for (int f = 0; f < files; f++)
    out.push_back({zelSplatFilePath(path, f), [&, f](FILE* fp, std::string* w) {
                     return zelStreamPNG8(
                         side, side, 4, true, [&](int row, unsigned char* pixels) { rowOfFile(f, row, pixels); },
                         [fp](const unsigned char* b, size_t n) { return std::fwrite(b, 1, n, fp) == n; }, w);
                   }});
  const std::string side_text = zelWithMadeBy(zelSplatSideText(path, rules, files));
  out.push_back({std::string(path) + ".json", [&](FILE* fp, std::string*) {
                   return std::fwrite(side_text.data(), 1, side_text.size(), fp) == side_text.size();
                 }});
  const std::vector<std::string> stale = zelStaleSplatFiles(path, files);
  if (!zelWriteMapFiles(out, why)) return false;
  for (const std::string& file : stale) std::remove(file.c_str());
  return true;
}

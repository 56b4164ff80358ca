// zelmasks: per-vertex masks of the land for engine shaders and scattering,
// each a 16-bit linear greyscale PNG laid out like the height map (north up,
// grid vertex (0, 0) the bottom-left pixel), with a side file PATH.json giving
// what the values mean. On the "linear" scale a sample s stands for
// value_at_0 + s / 65535 x (value_at_65535 - value_at_0); on the "log1p" scale
// of the flow, for x with ln(1 + x) = s / 65535 x ln(1 + value_at_65535).
//
//   slope     slope angle, 0 .. 90 degrees, from central height differences
//             over the grid spacing (one-sided on the borders)
//   flow      droplets that passed the vertex, log1p scale up to the most
//   sediment  height the droplets left on the vertex, 0 up to the most
//             (worn vertices are 0)
//   drainage  drainage area of the last river routing, in vertices draining
//             through the vertex, log1p scale up to the most
//   depth     water depth under the water level, 0 up to the deepest vertex
//   shadow    shadow amount of the shadow layer, 0 lit .. 1 in full shadow
//   ao        ambient occlusion from the horizon: 1 open sky .. 0 enclosed;
//             the mean over 16 directions of 1 - sin(horizon elevation),
//             the horizon marched over the ground up to a quarter of the
//             program's own land (100 world units at stretch 1 in the 400
//             program) at the same world distances at every side and extent
//
// The map and its side file are written to temporary files and renamed into
// place only when both are complete (zelWriteMapFiles).
#pragma once
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "export/zeljson.h"  // zelJsonText, for the writers of side files

// One file of a set written together.
struct zelMapFile {
  std::string path;
  std::function<bool(FILE*, std::string*)> write;
};
// Writes every file to a temporary file beside its path, then renames them
// all into place; when any write fails, every temporary file is removed and
// no target is touched. *why names the file that failed and the reason.
bool zelWriteMapFiles(const std::vector<zelMapFile>& files, std::string* why);


// The value of a mask, for the side file.
struct zelMaskScale {
  const char* mask;    // "slope", ...
  const char* unit;    // "degrees", "droplets", "height", ...
  const char* scale;   // "linear" or "log1p"
  double at0, at65535;  // world values of the sample 0 and 65535
};

// Values 0..1 of a mask in grid order (index u * side + v) and its scale.
// A mask that holds nothing because no step made its data (no rain for the
// flow and sediment, no river routing for the drainage, no shadow cast) says
// why in `empty`; its export says so in one note line and in its side file.
struct zelMask {
  std::vector<float> value;
  zelMaskScale scale;
  const char* empty = nullptr;  // why the mask holds nothing; null when it holds data
};

zelMask zelSlopeMask();
zelMask zelFlowMask();
zelMask zelSedimentMask();
zelMask zelDrainageMask();
zelMask zelDepthMask();
zelMask zelShadowMask();
zelMask zelAmbientOcclusionMask();

bool zelExportSlopeMask(const char* path, std::string* why);
bool zelExportFlowMask(const char* path, std::string* why);
bool zelExportSedimentMask(const char* path, std::string* why);
bool zelExportDrainageMask(const char* path, std::string* why);
bool zelExportDepthMask(const char* path, std::string* why);
bool zelExportShadowMask(const char* path, std::string* why);
bool zelExportAmbientOcclusionMask(const char* path, std::string* why);

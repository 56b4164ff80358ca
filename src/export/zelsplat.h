// zelsplat: the colour rules as splat weights for engine terrain shaders.
//
// Each colour rule in use is one channel: the base colour, the shallows and
// deep-water tint, every height colour layer, the flow and sediment colours
// and the river colour of rivers and lakes (each when on) and every
// deposition map, in the order the colour pass applies them. The weights of a vertex say how much of each rule's colour the pass
// leaves in the vertex colour, so they are >= 0 and sum to one. Two things
// differ from the colour pass on purpose: blend factors outside 0..1 (unsorted
// colour layers) are clamped, and a deposition map's random widening of its
// height range is replaced by its expected value, a linear fade over the
// widening band, so the weights carry no noise.
//
// The export packs four channels to an 8-bit RGBA PNG (linear data), in rule
// order; more rules make more files, PATH_1.png, PATH_2.png, ... Bytes are
// rounded so that every vertex's bytes sum to exactly 255 over all files.
// The side file PATH.json names each file's channels. Files of an earlier
// export to the same path that the new set has no place for (PATH_2.png
// after a set of two files), as the earlier side file named them, are removed
// once the new set is written.
#pragma once
#include <string>
#include <vector>

struct zelSplatRule {
  std::string name;  // "base", "shallows", "deep_water", "height_layer_0", ..., "rivers_and_lakes", ...
};

// The rules in use now, in channel order.
std::vector<zelSplatRule> zelSplatRules();

// The weights of vertex (u, v), one per rule of zelSplatRules().
std::vector<float> zelSplatWeights(int u, int v);

// The path of the n-th file of a splat export: PATH itself for n = 0, then
// PATH with "_n" before its extension.
std::string zelSplatFilePath(const std::string& path, int n);

bool zelExportSplatPNG(const char* path, std::string* why);

// zelmaps: the terrain as images for game engines, 3D tools and GIS: height
// maps (16-bit greyscale PNG, raw 16-bit little-endian, 32-bit float EXR),
// the colour map and the normal map (8-bit RGB PNG).
//
// Every map has one pixel per grid vertex, zelGridSide() x zelGridSide(), and is laid out
// as the land seen from above with +y (north) up: column c holds u = c (x grows
// to the right) and row r, counted from the top, holds v = side-1-r. So grid
// vertex (0, 0) is the bottom-left pixel, the first pixel of the last row.
//
// The 16-bit maps map the lowest height of the terrain to 0 and the highest to
// 65535; the side file PATH.json holds that range, the grid spacing and size.
// A map and its side file replace older files together or not at all.
//
// The height and normal maps hold data and are marked linear (gamma 1.0); the
// colour map is an sRGB picture.
//
// Writers write a temporary file and rename it into place (core/zelfile), so
// a failed export leaves whatever stood at the path untouched. Each returns
// false with the reason in *why.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

#include "terrain/zeldef.h"

// Grid index v shown in image row `row` (counted from the top), and back.
inline int zelMapRowV(int row) { return zelGridSide() - 1 - row; }

struct zelHeightRange {
  float min, max;  // lowest and highest vertex height; both 0 for an empty range
};
zelHeightRange zelMeasureHeights();
// h mapped onto 0 .. 65535 over the range, rounded; 0 when the range is empty.
uint16_t zelHeightToU16(float h, const zelHeightRange& r);

// The colour of vertex (u, v) as drawn, clamped to 0 .. 1: the vertex colour
// with the shadow darkening (`shadows`) or without it, whichever the colour
// layer was computed with.
grgba zelShownColor(int u, int v, bool shadows);
// The unit normal of vertex (u, v); straight up when it has no length.
zelv3 zelUnitNormal(int u, int v);
// A 0..1 value (clamped) as the byte the 8-bit maps store.
unsigned char zelByte(float x);

bool zelExportHeightPNG16(const char* path, std::string* why);
bool zelExportHeightRaw16(const char* path, std::string* why);
bool zelExportHeightEXR(const char* path, std::string* why);
bool zelExportColorPNG(const char* path, bool shadows, std::string* why);
bool zelExportNormalPNG(const char* path, std::string* why);

// A block of bytes written as it is, safely (core/zelfile).
bool zelWriteBytesFile(const char* path, const void* bytes, size_t size, std::string* why);

// The layers an export reads, for the check that they hold finite values.
enum zelExportData : unsigned {
  ZEL_DATA_HEIGHTS = 1,    // terrain z
  ZEL_DATA_POSITIONS = 2,  // terrain x, y and z
  ZEL_DATA_NORMALS = 4,    // terrainNorm
  ZEL_DATA_COLOURS = 8,    // terrainCol and terrainShdw
  ZEL_DATA_SHADOWS = 16,   // terrainShdw
  ZEL_DATA_EROSION = 32,   // terrainFlow and terrainSediment
};
// "" when every value of those layers is finite; otherwise the first that is
// not, e.g. "a non-finite height at vertex (3, 5)".
std::string zelFindNonFinite(unsigned data);

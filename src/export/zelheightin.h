// zelheightin: height maps read back as the land's heights, so a real
// elevation model or a map from another tool can be eroded, coloured and
// exported again.
//
// Formats, told apart by their first bytes:
//  - 16-bit greyscale PNG; with its side file PATH.json (as the height-map
//    export writes it) a sample s is min_height + s x height_step, without one
//    the samples span 0 to ZEL_IMPORT_DEFAULT_RANGE world units;
//  - raw 16-bit little-endian samples with their side file (which gives the
//    size and the range; there is no other way to know them);
//  - OpenEXR: the heights themselves, from the channel "Y" (or the only one).
// The map is laid out as the exports write it (north up, grid vertex (0, 0)
// the bottom-left pixel) and resampled bilinearly to the grid; a map of the
// grid's own size is copied sample for sample. Only the heights change: the
// vertices keep their x and y, and nothing derived is recomputed.
//
// The header is read and checked first and the map then read a row at a
// time, so an import holds two map rows and one grid's heights whatever the
// map's size (at most ZEL_IMPORT_MAX_SIDE a side); every number of a side file
// is checked before use. A file that cannot be used (missing, no regular
// file, not an image, 8-bit, truncated, a size that differs from its side
// file, unusable side-file numbers, non-finite heights) changes nothing; the
// reason is returned.
#pragma once
#include <string>

constexpr double ZEL_IMPORT_DEFAULT_RANGE = 32.0;
constexpr int ZEL_IMPORT_MAX_SIDE = 16384;  // samples a side of the largest map

bool zelImportHeightMap(const char* path, std::string* why);

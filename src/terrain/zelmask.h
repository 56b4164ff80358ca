// zelmask: shaping masks and placed features, all with round (isotropic)
// footprints and all in land sides (0..1 across the land), so they fall at
// the same place at every grid side.
//  - Island and border masks: a mask value m goes from 1 on the land to 0 at
//    sea, with a smooth step of the given width; the coast wanders by fBm
//    noise of `roughness` land sides, so it is no circle or square. Applying a
//    mask blends every height towards the sea floor: z = sea + (z - sea) m.
//  - Image masks: a grey PNG (16 bits kept, 8 bits scaled up), read as m
//    from 0 (black) to 1 (white) and sampled bilinearly; image columns run
//    along u, the first row is the north edge (largest v), as in the height
//    map export.
//  - Features: a hill, valley, plateau or crater at a position and radius.
// Depends on the grid side (zeldef) and the gradient noise.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

enum { ZEL_MASK_ROUND, ZEL_MASK_BORDER };
enum { ZEL_FEATURE_HILL, ZEL_FEATURE_VALLEY, ZEL_FEATURE_PLATEAU, ZEL_FEATURE_CRATER };

struct zelIslandShape {
  int shape;         // ZEL_MASK_ROUND: land within radius of the centre; ZEL_MASK_BORDER: sea within radius of the edges
  double radius;     // land sides: from the centre (round) or in from the nearest edge (border)
  double width;      // of the coast's fall, land sides
  double roughness;  // how far the coast wanders, land sides
  uint32_t seed;     // of the coast noise
};

// Mask value 0..1 at (x, y) in land sides.
double zelIslandMask(double x, double y, const zelIslandShape& s);
// Blends z (side x side) towards `sea` by the island mask, rows on the worker pool.
void zelApplyIslandMask(float* z, int side, const zelIslandShape& s, float sea);

// A grey image, values 0..1, row 0 the north edge. An image read by rows
// keeps only the rows the grid's vertices sample: rowSlot gives each image
// row's place in value (-1: not kept, read as 0); empty for a whole image.
struct zelMaskImage {
  int width = 0, height = 0;
  std::vector<float> value;
  std::vector<int> rowSlot;
};
// Reads a PNG; false with a reason in `why` when the file is missing, no
// regular file (a folder, FIFO or device is never opened) or no PNG. An image
// of more than 16 pixels a grid vertex (and 2048 x 2048) is read a row at a
// time when it is plain grey (8 or 16 bits, no alpha, gamma or colour chunk,
// not interlaced) and refused otherwise, so a mask costs what the grid needs.
bool zelLoadMaskImage(const char* path, zelMaskImage& img, std::string& why);
// Bilinear value at (x, y) in land sides (held to 0..1).
double zelMaskImageAt(const zelMaskImage& img, double x, double y);
void zelApplyImageMask(float* z, int side, const zelMaskImage& img, float sea);

// Adds feature `kind` centred at (x, y), radius r (land sides), height h.
//  HILL: a smooth round hill of height h; VALLEY: the same dug down;
//  PLATEAU: a flat-topped rise of h with steep smooth sides;
//  CRATER: a bowl of depth h inside 0.8 r with a rim of 0.3 h round it.
void zelAddFeature(float* z, int side, int kind, double x, double y, double r, double h);
// Profile of a feature at distance t = d / r from its centre (0 far away).
double zelFeatureProfile(int kind, double t);

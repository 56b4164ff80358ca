// zelchunks: the view-dependent level of detail of a large land. The grid is
// cut into square chunks of ZEL_CHUNK_QUADS quads; each chunk is drawn every
// step-th vertex (a power of two up to ZEL_CHUNK_QUADS, its last row and
// column always included), the step chosen per frame as the coarsest whose
// height error, seen from the eye, stays under a pixel limit. Neighbours at
// different steps leave cracks along their common edge; skirts hanging from
// every inner chunk edge between different steps, as deep as the errors of
// both sides, close them.
// A chunk whose box (skirts included) lies wholly outside the view volume is
// not drawn; its step is still chosen, so the skirts of its neighbours stay
// as deep as they would be with it drawn.
//
// GL-free: the measures come from the terrain layer, the view from the
// caller (the drawing reads it from the GL matrices).
#pragma once
#include <cstdint>
#include <vector>

#include "core/zelvect.h"

inline constexpr int ZEL_CHUNK_QUADS = 64;
inline constexpr int ZEL_CHUNK_LEVELS = 7;  // steps 1, 2, 4, ..., 64
inline constexpr int ZEL_CHUNK_CELL = 16;   // quads a side of the cells of cellLo
// Chunks whose positions are checked per frame (a cheap hash of them); only
// those that changed are measured anew.
inline constexpr int ZEL_CHUNK_CHECKS_PER_FRAME = 64;
// Height error allowed at rest, in pixels; while the view moves the drawing
// step of the full grid multiplies it.
inline constexpr double ZEL_LOD_PIXEL_ERROR = 1.0;

// Per chunk: its vertex range, bounding box and, per level, the largest
// vertical distance between a grid vertex and the surface drawn at that step.
struct zelChunk {
  int u0 = 0, u1 = 0, v0 = 0, v1 = 0;  // inclusive vertex range
  zelv3 lo{}, hi{};
  // Lowest vertex of each 16 x 16-quad cell ([u cell][v cell], from u0, v0;
  // cells past the chunk's end hold its lowest): no triangle drawn at a step
  // of 16 or less over a cell dips below it.
  float cellLo[4][4] = {};
  uint64_t shapeHash = 0;  // hash of its vertex positions when last measured
  float error[ZEL_CHUNK_LEVELS] = {};
  int step = 1;     // chosen by zelSelectChunkSteps
  float skirt = 0;  // depth of its deepest skirt at that choice
  // Skirt depth of each edge (the u0, u1, v0 and v1 side): 0 on the land's
  // border and where the neighbour draws the same step, whose edge is then
  // the same vertices and leaves no crack.
  float edgeSkirt[4] = {};
  bool visible = true;  // some of its box lies in the view volume (zelSelectChunkSteps)
};

struct zelChunkSet {
  int side = 0;    // grid side the chunks were cut for
  int across = 0;  // chunks per grid side
  std::vector<zelChunk> chunks;  // [cu * across + cv]
  int cursor = 0;  // next chunk checked by zelRemeasureSomeChunks
};

// The view as the drawing sees it: eye in land coordinates and pixels a land
// unit covers at a distance of one land unit (perspective) or anywhere
// (orthographic, with perspective false).
struct zelLodView {
  zelv3 eye{};
  double pixelsPerUnit = 1;
  bool perspective = true;
  // Projection times modelview, column-major as GL keeps it: a land point p
  // is in view when clip = M (p, 1) has |x|, |y|, |z| <= w. Without it
  // (hasClip false) every chunk counts as visible.
  bool hasClip = false;
  double clip[16] = {};
};

// Cuts a grid of the given side into chunks (side >= 2) and measures all of them.
void zelCutChunks(zelChunkSet* set, int side);
// Measures one chunk from the terrain layer.
void zelMeasureChunk(zelChunk* c);
// A hash of the chunk's vertex positions that changes with any one of them.
uint64_t zelChunkShapeHash(const zelChunk& c);
// Checks the next ZEL_CHUNK_CHECKS_PER_FRAME chunks in turn and measures anew
// those whose positions changed, so an edit reaches the choice of steps within
// side^2 / (64^2 * ZEL_CHUNK_CHECKS_PER_FRAME) frames.
void zelRemeasureSomeChunks(zelChunkSet* set);
// The step a chunk is drawn with from a view, at most pixelLimit pixels of error.
int zelChunkStep(const zelChunk& c, const zelLodView& view, double pixelLimit);
// The error in pixels of a chunk drawn at a step (a power of two <= 64).
double zelChunkPixelError(const zelChunk& c, int step, const zelLodView& view);
// False when the chunk's box, its skirts hanging below it included, lies
// wholly outside one face of the view volume (nothing of it can be drawn).
bool zelChunkInView(const zelChunk& c, const zelLodView& view);
// Chooses every chunk's step, then its skirt depth from its own error and
// that of its neighbours, then whether it is in view.
void zelSelectChunkSteps(zelChunkSet* set, const zelLodView& view, double pixelLimit);
// The vertex indices a chunk's step samples along one axis: first, first +
// step, ... and always last.
std::vector<int> zelChunkSamples(int first, int last, int step);

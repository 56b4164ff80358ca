// zelvertex_gl: the one vertex layout the land is drawn with, both as full
// strips and as chunks: GL_T2F_C4F_N3F_V3F, interleaved floats that
// glInterleavedArrays takes as they are.
#pragma once
#include "terrain/zeldef.h"

struct zelGLVertex {
  zelTX tex;
  grgba col;
  zelv3 norm;
  zelv3 pos;
};
static_assert(sizeof(zelGLVertex) == 12 * sizeof(float), "land vertices must be packed floats");

// zelgltf: the terrain mesh of zelmesh as binary glTF (.glb), streamed to the
// file.
//
// One primitive: POSITION, NORMAL, COLOR_0 (the plain form: linear colours as
// normalised 16-bit components) or TANGENT (the textured form), TEXCOORD_0,
// and indices, 16-bit when the mesh has at most 65 535 vertices, else 32-bit.
// The textured form embeds the colour map as the base-colour texture and the
// tangent-space normal map of zelmeshtex as the normal texture.
//
// The file is written straight from the layers: a first pass measures the
// bounds of the positions (the JSON names them) and lays out the binary
// chunk, every view on a 4-byte boundary; then the JSON chunk is written, and
// the binary chunk after it, a block of rows at a time. The embedded textures
// are encoded into the file one after the other, so their lengths are known
// only at the end: the JSON leaves room for them (those numbers are padded
// with blanks) and the head of the file is written again once they are known.
// Nothing of the size of the mesh is held in memory.
//
// A GLB file holds at most 4 GiB (its lengths are 32-bit): a larger mesh is
// refused with a reason that names a coarser step.
#pragma once
#include <cstdint>
#include <string>

// The most bytes one GLB file can hold.
constexpr uint64_t ZEL_GLB_MAX_BYTES = 0xFFFFFFFFull;

// The most bytes the GLB file of a mesh of `lines` x `lines` vertices takes,
// the textures of the textured form left out (they are counted when
// written): the bounds of the positions taken at their longest in the JSON,
// so the file is at most ZEL_GLB_BOUNDS_SLACK bytes smaller.
constexpr uint64_t ZEL_GLB_BOUNDS_SLACK = 128;
uint64_t zelGlbBytes(uint64_t lines, bool textured);

// glTF's vertex colour of a drawn (sRGB) component: decoded to linear, as
// unsigned normalised 16-bit.
uint16_t zelLinear16(float srgb);

bool zelExportGLB(const char* path, int step, bool shadows, std::string* why);
bool zelExportTexturedGLB(const char* path, int step, bool shadows, std::string* why);

// zelmeshtex: the tangents and textures a glTF mesh of the terrain embeds.
//
// The colour map is the drawn colours (sRGB, as zelmaps writes them). The
// normal texture is in tangent space, as glTF defines it: per pixel, the
// land's own normal expressed in the frame the mesh interpolates at that
// vertex (its normal, its tangent along +x, the map's u, and the bitangent
// cross(normal, tangent), towards north, the map's up). On a mesh of step 1
// every pixel is a mesh vertex and the texture is flat (0, 0, 1); coarser
// meshes get back the detail between their vertices. All vectors are in the
// glTF frame (Y up). Nothing of the size of the grid is held: the textures
// are encoded a block of rows at a time, each vertex's frame worked out from
// the layers when a pixel needs it.
#pragma once
#include <string>
#include <vector>

#include "core/zelvect.h"
#include "export/zelpngenc.h"

// Unit normal of grid vertex (u, v) in the glTF frame: (x, z, -y).
zelv3 zelMeshNormalYUp(int u, int v);
// Tangent of a mesh vertex of this unit normal: +x made orthogonal to it, w = +1.
void zelMeshTangent(const zelv3& normal, float tangent[4]);

enum zelMeshTexture { ZEL_MESH_COLOUR_MAP, ZEL_MESH_NORMAL_MAP };
// Encodes one texture of the mesh of these grid lines (one side x side PNG,
// first row the north edge) into sink; false with the reason in *why.
bool zelStreamMeshTexture(zelMeshTexture which, const std::vector<int>& lines, bool shadows,
                          const zelPngSinkFn& sink, std::string* why);

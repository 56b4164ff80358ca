// zelmeshtex: the textures a glTF mesh of the terrain embeds.
//
// The colour map is the drawn colours (sRGB, as zelmaps writes them). The
// normal texture is in tangent space, as glTF defines it: per pixel, the
// land's own normal expressed in the frame the mesh interpolates at that
// vertex (its normal, its tangent along +x, the map's u, and the bitangent
// cross(normal, tangent), towards north, the map's up). On a mesh of step 1
// every pixel is a mesh vertex and the texture is flat (0, 0, 1); coarser
// meshes get back the detail between their vertices. All vectors are in the
// glTF frame (Y up).
#pragma once
#include <string>
#include <vector>

struct zelMeshTextures {
  std::vector<unsigned char> colorPNG, normalPNG;  // encoded PNG files
  std::vector<float> tangents;                     // x, y, z, w per mesh vertex
};

// The mesh of these grid lines with these unit normals (3 floats per vertex,
// rows of constant v with u fastest): its tangents and both textures.
bool zelMakeMeshTextures(const std::vector<int>& lines, const std::vector<float>& normals, bool shadows,
                         zelMeshTextures* out, std::string* why);

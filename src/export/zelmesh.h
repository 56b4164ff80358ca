// zelmesh: the terrain as a triangle mesh: its grid lines and texture
// coordinates, shared with the binary glTF writer of zelgltf, and the
// Wavefront OBJ file.
//
// The mesh takes the grid lines 0, step, 2 step, ... and always the last one,
// side-1, in both directions, so it spans the whole terrain at any step.
// Both files are Y-up, as glTF requires and most OBJ importers assume:
// Zelmora's (x, y, z) is written as (x, z, -y), so heights become +Y and
// Zelmora's north (+y) becomes -Z. Positions are the vertices' own floats,
// jitter included. Per vertex: position, unit normal, colour as drawn (0 .. 1,
// with or without the shadow darkening) and texture coordinates that drape the
// colour, normal or height map of zelmaps over the mesh, every vertex at the
// centre of its own pixel. Triangles are counter-clockwise seen from above.
// Vertices in rows of constant v, u fastest, from grid vertex (0, 0); two
// triangles per cell.
//
// The glTF colours are linear, as glTF defines them: the drawn (sRGB) colour
// decoded, stored as normalised 16-bit components; the OBJ keeps the sRGB
// values its readers assume. The textured glTF carries no vertex colours
// (glTF multiplies them into the texture).
#pragma once
#include <string>
#include <vector>

#include "terrain/zeldef.h"

// The grid lines a mesh of this step takes (a step below 1 counts as 1).
std::vector<int> zelMeshLines(int step);

// glTF texture coordinate of grid vertex (u, v): origin at the top-left of the map.
zelTX zelMeshTexCoord(int u, int v);

bool zelExportOBJ(const char* path, int step, bool shadows, std::string* why);

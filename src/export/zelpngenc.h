// zelpngenc: 8-bit PNG encoding in memory, for data maps and embedded
// textures. Colour pictures carry an sRGB chunk; data (weights, normals) is
// marked linear with a gamma of 1.0, as the 16-bit maps are.
#pragma once
#include <string>
#include <vector>

// Encodes a width x height image of `channels` (3 = RGB, 4 = RGBA) 8-bit
// samples, first row the top one; false with the reason in *why.
bool zelEncodePNG8(int width, int height, int channels, const std::vector<unsigned char>& pixels, bool linear,
                   std::vector<unsigned char>* png, std::string* why);

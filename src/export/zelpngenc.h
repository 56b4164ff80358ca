// zelpngenc: 8-bit PNG encoding for data maps and embedded textures, in
// memory or streamed row by row, and streamed 16-bit grey masks. Colour pictures carry an sRGB chunk; data
// (weights, normals) is marked linear with a gamma of 1.0, as the 16-bit maps
// are.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Fills one row of the picture (width x channels bytes); rows are asked for
// once each, in order, the top one first.
using zelPngRowFn = std::function<void(int row, unsigned char* out)>;
// Takes the encoded bytes as they are made; false stops the encoding (a write
// error, with the reason in errno).
using zelPngSinkFn = std::function<bool(const unsigned char* bytes, size_t size)>;

// Encodes a width x height image of `channels` (3 = RGB, 4 = RGBA) 8-bit
// samples, holding one row at a time; false with the reason in *why.
bool zelStreamPNG8(int width, int height, int channels, bool linear, const zelPngRowFn& row,
                   const zelPngSinkFn& sink, std::string* why);

// Fills one row of a 16-bit grey picture (width samples, host order).
using zelPng16RowFn = std::function<void(int row, uint16_t* out)>;
// A linear 16-bit grey image, marked as libpng's simplified writer marks one
// (gamma 1.0, sRGB primaries), holding one row at a time.
bool zelStreamPNG16Gray(int width, int height, const zelPng16RowFn& row, const zelPngSinkFn& sink,
                        std::string* why);

// The same image from pixels in memory, first row the top one, into *png.
bool zelEncodePNG8(int width, int height, int channels, const std::vector<unsigned char>& pixels, bool linear,
                   std::vector<unsigned char>* png, std::string* why);

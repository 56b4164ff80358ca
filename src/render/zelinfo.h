// zelinfo: the texts and world positions of the information lines and of the
// edit-pointer label, free of OpenGL so they are tested directly;
// zelscene_gl.cpp writes them with the bitmap font.
#pragma once
#include <cstdarg>

constexpr int ZEL_TEXT_LEN = 256;   // one line of text, terminator included: at most 255 characters
constexpr int ZEL_INFO_LINES = 6;
constexpr float ZEL_INFO_SPACING = 5.0f;  // world units between two information lines

struct zelTextLine {
  int x, y, z;               // raster position in world coordinates
  char text[ZEL_TEXT_LEN];
};

// Formats into buf (ZEL_TEXT_LEN bytes), cutting the text at 255 characters.
void zelFormatText(char* buf, const char* format, va_list ap);
void zelFormatTextf(char* buf, const char* format, ...) __attribute__((format(printf, 2, 3)));
// The six lines below the world position (x, y, z): each at the truncated
// position, z lowered by ZEL_INFO_SPACING before each following line.
// frameRate and working are the frame loop's texts.
void zelInfoLines(float x, float y, float z, const char* frameRate, const char* working,
                  zelTextLine out[ZEL_INFO_LINES]);
// The label of the edit pointer zelCPoint: grid position, slope, height and
// colour, 3 x Ustretch above the vertex.
zelTextLine zelPointerLabel();

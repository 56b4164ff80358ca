// GL test support: one real GLUT window (Mesa under Xvfb) per test process,
// GL feedback capture of what a drawing function emits, and pixel read-back.
#pragma once
#include <functional>
#include <vector>

// Creates the 800 x 600 window once and makes it current; later calls only
// make it current again. Returns false when there is no display.
bool zelGlTestInit();

struct zelFbVertex {
  float x, y, z;        // window coordinates
  float r, g, b, a;     // colour
};
struct zelFbPrim {
  int kind;                         // GL_POLYGON_TOKEN, GL_LINE_TOKEN, GL_POINT_TOKEN, ... or GL_PASS_THROUGH_TOKEN
  float marker;                     // pass-through value for GL_PASS_THROUGH_TOKEN
  std::vector<zelFbVertex> verts;
};

// Runs draw() in GL_FEEDBACK mode (GL_3D_COLOR) and returns the primitives that survived culling and clipping.
std::vector<zelFbPrim> zelFeedback(const std::function<void()>& draw, int capacityFloats = 1 << 24);

// Reads the back buffer as tightly packed RGB rows, bottom row first.
std::vector<unsigned char> zelReadBackRGB(int w, int h);

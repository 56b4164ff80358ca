// zelgfx: the few graphics side effects that the GL-free core triggers.
// Scripts switch fog and lights and load textures, the environment set-up
// passes colours and lights, the camera sets the view, and the vegetation
// generators compile plants into display lists, and the menu commands and keys
// switch GL state and the window. The core calls these hooks;
// the application fills them with OpenGL calls (app/zelgfx_gl.cpp), tests with
// recorders. Every hook starts as a no-op, so the core runs with no window.
#pragma once
#include "core/zelvect.h"

enum zelCap { ZEL_CAP_FOG, ZEL_CAP_LIGHT0, ZEL_CAP_LIGHT1, ZEL_CAP_LIGHTING, ZEL_CAP_CULL_FACE };
enum zelTexFormat { ZEL_TEX_RGBA, ZEL_TEX_RGB, ZEL_TEX_ALPHA };
enum zelMaterialParam { ZEL_MAT_DIFFUSE, ZEL_MAT_SPECULAR, ZEL_MAT_AMBIENT };
enum zelPolyMode { ZEL_POLY_FILL, ZEL_POLY_LINE, ZEL_POLY_POINT };

struct zelGfxHooks {
  // state switches and environment
  void (*setCap)(zelCap cap, bool on);
  void (*clearColor)(const float rgba[4]);
  void (*fog)(float density, const float rgba[4]);
  void (*light)(int index, const float position[4], const float diffuse[4]);  // index 0 sun, 1 water
  void (*lightPosition)(int index, const float position[4]);
  void (*uploadTexture)(int id, int w, int h, zelTexFormat fmt, const unsigned char* pixels);
  // view: identity model-view, then look from eye at target
  void (*lookAt)(zelv3 eye, zelv3 target, zelv3 up);
  // display lists and the plant primitives compiled into them
  void (*beginList)(int id);
  void (*endList)();
  void (*pushMatrix)();
  void (*popMatrix)();
  void (*translate)(float x, float y, float z);
  void (*rotate)(float degrees, float x, float y, float z);
  void (*scale)(float x, float y, float z);
  void (*color3f)(float r, float g, float b);
  void (*material)(zelMaterialParam param, const float rgba[4]);  // front faces
  void (*lineWidth)(float w);
  void (*line)(zelv3 a, zelv3 b);                                   // one segment
  void (*solidSphere)(float radius, int slices, int stacks);
  void (*cylinder)(float base, float top, float height, int slices, int stacks);
  void (*solidCone)(float base, float height, int slices, int stacks);
  // GL state and window switched by menu commands and keys
  bool (*isEnabled)(zelCap cap);                // the GL state decides (no-op: false)
  void (*shadeModel)(bool smooth);
  void (*polygonMode)(zelPolyMode mode);        // front and back faces
  void (*fogDensity)(float density);
  void (*deleteLists)(int first, int count);
  int (*elapsedMs)();                           // milliseconds since start-up (no-op: 0)
  void (*fullScreen)();
  void (*reshapeWindow)(int w, int h);
  void (*postRedisplay)();                      // of the main window
  void (*quit)();                               // leaves the program with status 0
  // window size and projection, read and applied by keys and mouse
  void (*windowSize)(int* w, int* h);           // current size (no-op: leaves *w, *h alone)
  void (*projection)(int w, int h);             // projection of a w x h window with zelFOV
};

extern zelGfxHooks zelGfx;  // the hooks in force; written by the application or a test

// Restores every hook to its no-op.
void zelGfxReset();

// zelgfx_gl: fills the core's graphics hooks (core/zelgfx.h) with OpenGL calls.
#pragma once

// Points every hook of zelGfx at its OpenGL form; needs a current GL context.
void zelGfxInstallGL();

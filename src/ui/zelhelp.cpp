// zelhelp: the help overlay's text and switch (see zelhelp.h).
#include "ui/zelhelp.h"

// Keeps the help overlay's fixed lines and the flag that tells whether they are shown. The flag
// starts false, so the help stays hidden until the first zelHelpToggle. Nothing here draws or
// requests a frame.
zelHelpState zelHelp = {false};

// ZEL_HELP_LINES fixes the size at 22: an extra string fails to compile, while a missing one
// leaves a null pointer at the end, so change both together. The lines are plain literals, so a
// changed key needs its line edited by hand.
const char* const zelHelpOverlayText[ZEL_HELP_LINES] = {
    "HELP  (? hides this)",
    "Mouse: move the pointer off the window centre to turn the camera (l locks it)",
    "Left button: the script library (natural lands, environments, Tools at the end)",
    "Right button: the main menu (generation, filters, display, export, camera)",
    "Arrows: fly forward, back, strafe; PAGE UP / PAGE DOWN: up, down",
    "a / z: look up, down;  + / -: zoom;  x: orbit the land;  SPACE: automatic flight",
    "F11: height map view;  i: information;  w: water;  T: textures;  V: plants",
    "1 .. 8: drawing detail;  F / S: flat or smooth shading;  c: face culling",
    "t: water blending;  g: gravity (walk);  C: centre the camera",
    "INSERT: edit mode (arrows move the pointer, click raises or lowers)",
    "v h s f y: valley, hill, smooth, flatten, round hill (at random, or the pointer)",
    "A / Z: raise or sink the pointer area, or the water;  b B m M: pointer area",
    "H: shake;  HOME: undo;  F5: snap the borders",
    "n: normals;  u: colours;  R: shadows and colours;  r: shadows on or off",
    ". / ,: shadow blur;  ^: height bounds;  =: adaptive mesh;  0: show it",
    "F1: recompute all layers;  F2: regrow the plants;  F3: new random land",
    "F4: run the last script again;  F6 / F7: adapt or reset the texture",
    "F8: adapt the vertices;  F9: NURBS export (terrain.db);  F10: full screen",
    "#: new random seed;  L: redraw lock",
    "While a script runs: the camera keys and the mouse steer, Ctrl+C stops it",
    "  (the land stays as it was); other keys and menu picks wait until it ends",
    "ESC: quit",
};

// Only the flag changes, so two calls before a frame cancel out.
void zelHelpToggle() { zelHelp.shown = !zelHelp.shown; }

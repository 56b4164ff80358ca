// zelactions: the named actions that a key and a menu entry share, in one
// table. The key handlers (ui/zelperipherals) and the menu commands
// (ui/zelmenucmd) both run them from here, so a key and its menu entry name
// the same action and neither handler calls the other. Each action acts at
// once; the ones that run scripts or recompute layers return when done.
// GL-free: GL side effects go through the graphics hooks (core/zelgfx.h).
#pragma once

enum zelActionId {
  ZEL_ACTION_QUIT,                // ESC, "Quit Zelmora 2.0": ends the program
  ZEL_ACTION_HEIGHT_MAP,          // F11, "View HeightMap / 3D Terrain": the view switch, then a redisplay
  ZEL_ACTION_TEXTURES,            // 'T', "Textures ON/OFF": toggles textures and says which
  ZEL_ACTION_ADAPT_TEXTURE,       // F6, "Adapt Terrain Texture"
  ZEL_ACTION_RESET_TEXTURE,       // F7, "Reset Terrain Texture"
  ZEL_ACTION_GRAVITY,             // 'g', "Gravity ON/OFF"
  ZEL_ACTION_ADAPT_VERTICES,      // F8, "Apply Magnetic Poly-Adaption Algorithm"
  ZEL_ACTION_CENTER_CAMERA,       // 'C', "Center Camera Target"
  ZEL_ACTION_REBUILD_VEGETATION,  // F2, "Rebuild Vegetation"
  ZEL_ACTION_NEW_RANDOM_TERRAIN,  // F3, "New Random Terrain"
  ZEL_ACTION_COUNT
};

struct zelAction {
  zelActionId id;
  const char* name;  // "quit", "height-map", ...: lower case, words joined by '-'
  void (*run)();
};

// The table, indexed by zelActionId.
extern const zelAction zelActions[ZEL_ACTION_COUNT];

void zelRunAction(zelActionId id);
// The action of this name; null when there is none.
const zelAction* zelFindAction(const char* name);

// The height-map view switch itself (without the redisplay): toward the map
// it saves the camera and turns fog, lighting, flight and gravity off; back
// to the terrain it turns fog and lighting on.
void zelToggleHeightMap();
// Clears the plant layer and regenerates every kind whose vegeLayers entry is on.
void zelRebuildVegetation();
// Stores the land for undo, then makes a new one from "STANDARD_PERLIN" and
// recomputes normals, colours, bounds and shadows.
void zelNewRandomTerrain();

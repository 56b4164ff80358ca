// zellandcopy: a second copy of everything a script works on (the land layers
// and the settings of ZEL_STATE), to be exchanged with the program's own.
// The viewer runs a script in such a copy while its frames go on drawing the
// land as it was: the two are exchanged at every switch between the frame
// loop and the script, and when the script ends its copy is kept (or, when it
// was stopped, dropped). The working storage (terrainScratch, terrainScratch2)
// is not copied: a step owns it only while it runs.
#pragma once
#include "terrain/zeldef.h"

// One value of every setting of ZEL_STATE.
struct zelSettings {
#define ZEL_SETTING_FIELD(type, name, ...) type name;
  ZEL_STATE(ZEL_SETTING_FIELD)
#undef ZEL_SETTING_FIELD
};

// The settings in force, and putting a set of them in force.
void zelSettingsSave(zelSettings* s);
void zelSettingsLoad(const zelSettings& s);
// For every setting whose value is now byte for byte what `start` holds,
// puts the value of `other` in force; settings that changed since `start`
// keep their new value.
void zelSettingsKeepChanged(const zelSettings& start, const zelSettings& other);

struct zelLandCopy {
#define ZEL_LAND_COPY_LAYER(layer) decltype(::layer) layer;
  ZEL_LAND_LAYERS(ZEL_LAND_COPY_LAYER)
#undef ZEL_LAND_COPY_LAYER
  zelSettings settings;
};

// Gives every layer of w the grid's side; false (one error line, w emptied)
// when the memory cannot be had.
bool zelLandCopyAllocate(zelLandCopy* w);
// Copies rows u0 .. u1-1 of every land layer of the grid into w.
void zelLandCopyRows(zelLandCopy* w, int u0, int u1);
// Exchanges the land layers and the settings of w with the ones in force.
void zelLandCopySwap(zelLandCopy* w);
// Gives back the memory of w's layers.
void zelLandCopyFree(zelLandCopy* w);

// zellandcopy: a second land and set of settings (see zellandcopy.h).
#include "terrain/zellandcopy.h"

#include <cstring>
#include <utility>

#include "core/zellog.h"

// Expands the setting and layer lists into one statement per entry, so a new list entry is handled
// here without further edits. A land copy is allocated at the grid's side, filled by rows, then
// swapped with the global state; a second swap undoes the first.
void zelSettingsSave(zelSettings* s) {
#define ZEL_SAVE(type, name, ...) s->name = name;
  ZEL_STATE(ZEL_SAVE)
#undef ZEL_SAVE
}

void zelSettingsLoad(const zelSettings& s) {
#define ZEL_LOAD(type, name, ...) name = s.name;
  ZEL_STATE(ZEL_LOAD)
#undef ZEL_LOAD
}

void zelSettingsKeepChanged(const zelSettings& start, const zelSettings& other) {
// Comparing bytes rather than values makes an unchanged NaN count as unchanged.
#define ZEL_KEEP(type, name, ...) \
  if (std::memcmp(&name, &start.name, sizeof(type)) == 0) name = other.name;
  ZEL_STATE(ZEL_KEEP)
#undef ZEL_KEEP
}

bool zelLandCopyAllocate(zelLandCopy* w) {
  const int n = zelGridSide();
  bool ok = true;
// Once one layer fails, && skips the rest; the free below then releases those already allocated.
#define ZEL_ALLOCATE(layer) ok = ok && w->layer.allocate(n);
  ZEL_LAND_LAYERS(ZEL_ALLOCATE)
#undef ZEL_ALLOCATE
  if (ok) return true;
  zelLandCopyFree(w);
  zelError(ZEL_TO_BOTH, "No memory for a copy of the land of %d x %d vertices.\n", n, n);
  return false;
}

void zelLandCopyRows(zelLandCopy* w, int u0, int u1) {
#define ZEL_COPY(layer) w->layer.copyRowsFrom(::layer, u0, u1);
  ZEL_LAND_LAYERS(ZEL_COPY)
#undef ZEL_COPY
}

void zelLandCopySwap(zelLandCopy* w) {
#define ZEL_SWAP_LAYER(layer) w->layer.swap(::layer);
  ZEL_LAND_LAYERS(ZEL_SWAP_LAYER)
#undef ZEL_SWAP_LAYER
#define ZEL_SWAP_SETTING(type, name, ...) std::swap(w->settings.name, name);
  ZEL_STATE(ZEL_SWAP_SETTING)
#undef ZEL_SWAP_SETTING
}

void zelLandCopyFree(zelLandCopy* w) {
#define ZEL_FREE(layer) w->layer.release();
  ZEL_LAND_LAYERS(ZEL_FREE)
#undef ZEL_FREE
}

// zelperipherals: keyboard and mouse handlers (see zelperipherals.h).
// Every handler acts at once; the ones that run scripts or recompute layers
// return when the work is done.
#include "ui/zelperipherals.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "camera/zelcam.h"
#include "core/zelgfx.h"
#include "core/zellog.h"
#include "core/zelrng.h"
#include "export/zelexport.h"
#include "render/zellod.h"  // zelUpdateActivity
#include "script/zelin.h"
#include "terrain/zelcolor.h"
#include "terrain/zeldef.h"
#include "terrain/zelgrid.h"
#include "terrain/zelnormals.h"
#include "terrain/zelpert.h"
#include "terrain/zelshadw.h"
#include "terrain/zelwater.h"  // the water keys
#include "ui/zelactions.h"  // the actions shared with the menu entries
#include "ui/zeljob.h"      // F4 runs its script off the frame loop

namespace {

void redisplay() { zelGfx.postRedisplay(); }

void undoAll() { zelUndoRegion(0, 0, zelGridSide() - 1, zelGridSide() - 1); }

// A perturbation of `mode` at a random place and size, or at the edit pointer
// with the base area; nothing is stored for undo and nothing recomputed.
void perturbKey(int mode) {
  if (BeditMode) {
    zelTerrainPerturbate(zelCPoint.u, zelCPoint.v, pUrange, pVrange, mode);
  } else {
    int vr = xrnd(&seedTerr, pVrange, pVrangev);
    int ur = xrnd(&seedTerr, pUrange, pUrangev);
    int v = rnd(&seedTerr, zelGridSide());
    int u = rnd(&seedTerr, zelGridSide());
    zelTerrainPerturbate(u, v, ur, vr, mode);
  }
  redisplay();
}

// 'A' and 'Z': in edit mode the pointer rectangle rises or sinks by exactly
// 1 and the magnitude is left at 4; otherwise the water moves by 0.5 and the
// level set is printed (without the wave the ticks add).
void riseKey(float dir) {
  if (BeditMode) {
    zelPertMag = dir;
    zelTerrainPerturbate(zelCPoint.u, zelCPoint.v, pUrange, pVrange, PERT_RISE);
    zelPertMag = 4.0f;
  } else {
    zelOut("Water Height = %.2f\n", zelWaterRaise(0.5f * dir));
  }
  redisplay();
}

// '+' and '-': the field of view in the 3D view, the map scale in the map.
void zoomKey(int dir) {
  if (!BzelShowHM) {
    zelFOV = zelFOV - static_cast<float>(dir);
    zelGfx.projection(zelWinW, zelWinH);
  } else {
    zelHMsize = zelHMsize + 0.005f * static_cast<float>(dir);
  }
  redisplay();
  zelUpdateActivity();
  zelOut(dir > 0 ? "Zoom IN\n" : "Zoom OUT\n");
}

void accuracyKey(int digit) {
  static const char* const kinds[] = {"Max", "Normal", "Medium", "Low"};
  finaltprec = digit;
  zelOut("Terrain Accuracy = %d. (%s)\n", digit, digit <= 4 ? kinds[digit - 1] : "Very Low");
  redisplay();
}

void cullKey() {
  if (zelGfx.isEnabled(ZEL_CAP_CULL_FACE)) {
    zelGfx.setCap(ZEL_CAP_CULL_FACE, false);
    zelOut("Face Culling Disabled.\n");
  } else {
    zelGfx.setCap(ZEL_CAP_CULL_FACE, true);
    zelOut("Face Culling Enabled.\n");
  }
  redisplay();
}

void autoCamKey() {
  if (!BzelAutoCam) {
    camx = pcampos.x;
    camy = pcampos.y;
    camz = pcampos.z;
  }
  BzelAutoCam = !BzelAutoCam;
  zelOut("Start/Stop Auto Camera.\n");
}

// The area keys act in edit mode only and keep the area within 1 .. zelGridSide()+1.
void areaKey(int* range, int step) {
  if (!BeditMode) return;
  if (step < 0 && *range > 2) *range -= 2;
  if (step > 0 && *range <= zelGridSide() - 1) *range += 2;
}

// Switch keys: toggle one switch and print one line (null: silent).
struct zelSwitchKey {
  unsigned char key;
  bool* flag;
  const char* message;
};

const zelSwitchKey kSwitchKeys[] = {
    {'w', &BzelWater, nullptr},
    {'i', &BzelInfo, "Info ON/OFF.\n"},
    {'l', &BzelMotionLock, "Mouse-Motion Capture ON/OFF.\n"},
    {'L', &BzelRedrawLock, "Redraw Lock ON/OFF.\n"},
    {'x', &BzelCamTumble, nullptr},
    {'0', &BzelShowAdapt, nullptr},
};

bool switchKey(unsigned char k) {
  for (const zelSwitchKey& s : kSwitchKeys) {
    if (s.key != k) continue;
    *s.flag = !*s.flag;
    if (s.message) zelOut("%s", s.message);
    return true;
  }
  return false;
}

// Keys that recompute or rebuild part of the terrain.
bool layerKey(unsigned char k) {
  switch (k) {
    case 'n': zelComputeTerrainNormals(); break;
    case 'u': zelTerrainUpdateCol(); break;
    case '^':
      zelTerrainUpdateMinMaxH();
      zelOut("Height Bounds updated (MAX = %.2f, MIN = %.2f).\n", zelHmax, zelHmin);
      break;
    case 'R':
      zelTerrainUpdateMinMaxH();
      zelTerrainUpdShadows();
      zelTerrainUpdateCol();
      break;
    case 'r':
      BzelShdw = !BzelShdw;
      zelTerrainUpdateCol();
      break;
    case 'H': zelReadInFile("zm_filters.txt", "SHAKE"); break;
    case '=': zelComputeAdaptMesh(zelAdapTol); return true;
    default: return false;
  }
  redisplay();
  return true;
}

// Keys that edit the terrain, the pointer's area or the water.
bool editKey(unsigned char k) {
  switch (k) {
    case 'v': perturbKey(PERT_VALLEY); break;
    case 'h': perturbKey(PERT_HILL); break;
    case 's': perturbKey(PERT_SMOOTH); break;
    case 'f': perturbKey(PERT_FLAT); break;
    case 'y': perturbKey(PERT_NORMAL_HILL); break;
    case 'b': areaKey(&pUrange, -1); break;
    case 'B': areaKey(&pVrange, -1); break;
    case 'm': areaKey(&pUrange, +1); break;
    case 'M': areaKey(&pVrange, +1); break;
    case 'A': riseKey(1.0f); break;
    case 'Z': riseKey(-1.0f); break;
    default: return false;
  }
  return true;
}

// Keys of the view: zoom, shading, culling, target height, blur, textures.
bool viewKey(unsigned char k) {
  switch (k) {
    case '+': zoomKey(+1); break;
    case '-': zoomKey(-1); break;
    case 'F':
      zelGfx.shadeModel(false);
      zelOut("Shading : FLAT\n");
      redisplay();
      break;
    case 'S':
      zelGfx.shadeModel(true);
      zelOut("Shading : SMOOTH\n");
      redisplay();
      break;
    case 'c': cullKey(); break;
    case 'a': targz += 4.0f, redisplay(); break;
    case 'z': targz -= 4.0f, redisplay(); break;
    case '.': zelShadowBlur++, redisplay(); break;
    case ',':
      if (zelShadowBlur > 0) zelShadowBlur--;
      redisplay();
      break;
    case 't':
      BzelWatBlend = !BzelWatBlend;
      zelOut(BzelWatBlend ? "Blending ON.\n" : "Blending OFF.\n");
      break;
    case 'V':
      for (bool& shown : vegeLayers) shown = !shown;
      zelOut("Show/Hide all vegetation.\n");
      break;
    default: return false;
  }
  return true;
}

// Camera action A from a key: accelerating moves, and the user counts as active.
void cameraMove(int action) {
  zelCameraAccel();
  zelCamera(action);
  zelPickTime = zelTime;
  zelUpdateActivity();
  redisplay();
}

// LEFT, RIGHT, UP, DOWN: the camera in free flight, the pointer in edit mode
// or while the automatic flight runs. The pointer wraps up and right and
// stops at 1 down and left.
void arrowKey(int k) {
  static const struct {
    int key, action;
  } actions[] = {{ZEL_KEY_LEFT, CAM_STRAFE_LEFT},
                 {ZEL_KEY_RIGHT, CAM_STRAFE_RIGHT},
                 {ZEL_KEY_UP, CAM_MOVE_FORWARD},
                 {ZEL_KEY_DOWN, CAM_MOVE_BACK}};
  if (!BeditMode && !BzelAutoCam) {
    for (const auto& a : actions)
      if (a.key == k) cameraMove(a.action);
    return;
  }
  switch (k) {
    case ZEL_KEY_LEFT:
      if (zelCPoint.u > 1) zelCPoint.u--;
      break;
    case ZEL_KEY_RIGHT: zelCPoint.u = (zelCPoint.u + 1) % zelGridSide(); break;
    case ZEL_KEY_UP: zelCPoint.v = (zelCPoint.v + 1) % zelGridSide(); break;
    case ZEL_KEY_DOWN:
      if (zelCPoint.v > 1) zelCPoint.v--;
      break;
  }
  redisplay();
}

void newRandomTerrain() {
  zelRunAction(ZEL_ACTION_NEW_RANDOM_TERRAIN);
  zelOut("Generated new Random Terrain.\n");
}

// F4: the names are copied first, since running a script rewrites them. The
// script runs off the frame loop (ui/zeljob.h); its line follows its messages.
void reloadLastScript() {
  char file[ZEL_TOKEN_LEN], script[ZEL_TOKEN_LEN];
  std::memcpy(file, zelScript.zelLastFile, sizeof file);
  std::memcpy(script, zelScript.zelLastScript, sizeof script);
  file[ZEL_TOKEN_LEN - 1] = script[ZEL_TOKEN_LEN - 1] = '\0';
  const std::string f = file, sc = script;
  zelJobRunScripts({{f, sc}}, false, [f, sc](bool stopped) {
    redisplay();
    if (!stopped) zelLogOut("Last script '%s' of file '%s'(re)loaded.\n", sc.c_str(), f.c_str());
  });
}

// Keys bound straight to a shared action.
const struct {
  unsigned char key;
  zelActionId action;
} kActionKeys[] = {{27, ZEL_ACTION_QUIT}, {'T', ZEL_ACTION_TEXTURES}, {'g', ZEL_ACTION_GRAVITY},
                   {'C', ZEL_ACTION_CENTER_CAMERA}};

const struct {
  int key;
  zelActionId action;
} kActionSpecialKeys[] = {{ZEL_KEY_F6, ZEL_ACTION_ADAPT_TEXTURE},
                          {ZEL_KEY_F7, ZEL_ACTION_RESET_TEXTURE},
                          {ZEL_KEY_F8, ZEL_ACTION_ADAPT_VERTICES},
                          {ZEL_KEY_F11, ZEL_ACTION_HEIGHT_MAP}};

template <typename Binding, size_t N, typename Key>
bool actionKey(const Binding (&bindings)[N], Key k) {
  for (const Binding& b : bindings) {
    if (b.key != k) continue;
    zelRunAction(b.action);
    return true;
  }
  return false;
}

// F1 to F10, the keys with their own effects.
bool functionKey(int k) {
  switch (k) {
    case ZEL_KEY_F1:
      zelReadInFile("zm_main.txt", "REBUILD_ALL");
      zelOut("All Terrain Layers recomputed.\n");
      redisplay();
      break;
    case ZEL_KEY_F2:
      zelRunAction(ZEL_ACTION_REBUILD_VEGETATION);
      redisplay();
      break;
    case ZEL_KEY_F3: newRandomTerrain(); break;
    case ZEL_KEY_F4: reloadLastScript(); break;
    case ZEL_KEY_F5: zelTerrainSnapBorders(), redisplay(); break;
    case ZEL_KEY_F9:
      // Only a file really written is announced; the exporter reports failures.
      if (zelExportXCModel("terrain.db", XCpar)) zelOut("Terrain Surface saved in XCmodel NURBS.\n");
      break;
    case ZEL_KEY_F10:
      zelGfx.fullScreen();
      zelOut("Full Screen.\n");
      redisplay();
      break;
    default: return false;
  }
  return true;
}

// Step 6 of a motion event: turn or orbit the camera, and coarsen the drawing
// while turning in proportion to the pointer's distance from the centre.
void steerCamera(float dx, float dy, int midx, int midy) {
  const float xang = dx / zelRotRate, yang = dy / zelRotRate;
  zelUpdateActivity();
  if (!BzelCamTumble) {
    zelRotateCamera(xang);
    targz = targz + yang;
  } else {
    zelv3 centre = {0.0f, 0.0f, (zelHmax - zelHmin) * 0.5f};
    if (BeditMode && zelIsValidUV(zelCPoint.u, zelCPoint.v)) centre = terrain[zelCPoint.u][zelCPoint.v];
    targx = centre.x, targy = centre.y, targz = centre.z;
    zelCameraTumble(xang, yang);
  }
  if (!BzelPolyReduct) return;
  // A window narrower than 2 pixels has no half-width: taken as 1, and the
  // extra step is kept within the grid so the conversion stays defined.
  auto extra = [](float d, int mid, double factor) {
    double t = std::trunc(std::fabs(d) / (float)std::max(mid, 1) * zelCamRotMaxPolyReduct * factor);
    return static_cast<int>(std::clamp(t, 0.0, static_cast<double>(zelGridSide())));
  };
  const int pu = finaltprec + extra(dx, midx, 1.0);
  const int pv = finaltprec + extra(dy, midy, 0.5);
  tprec = std::max(pu, pv);
}

}  // namespace

void keyboard(unsigned char k, int x, int y) {
  if (actionKey(kActionKeys, k)) return;
  if (k >= '1' && k <= '8') {
    accuracyKey(k - '0');
    return;
  }
  if (switchKey(k) || layerKey(k) || editKey(k) || viewKey(k)) return;
  switch (k) {
    case ' ': autoCamKey(); break;
    case '#':
      seedTerr = static_cast<uint32_t>(zelGfx.elapsedMs());
      zelOut("Generated New random Seed : %d.\n", static_cast<int>(seedTerr));
      break;
    default: break;
  }
}

void specialKey(int k, int x, int y) {
  if (actionKey(kActionSpecialKeys, k) || functionKey(k)) return;
  switch (k) {
    case ZEL_KEY_LEFT:
    case ZEL_KEY_RIGHT:
    case ZEL_KEY_UP:
    case ZEL_KEY_DOWN: arrowKey(k); break;
    case ZEL_KEY_PAGE_UP: cameraMove(CAM_MOVE_UP); break;
    case ZEL_KEY_PAGE_DOWN: cameraMove(CAM_MOVE_DOWN); break;
    case ZEL_KEY_HOME: undoAll(), redisplay(); break;
    case ZEL_KEY_INSERT: BeditMode = !BeditMode, redisplay(); break;
    default: break;
  }
}

void mouse(int button, int state, int x, int y) {
  if (button != ZEL_LEFT_BUTTON || state != ZEL_BUTTON_DOWN) return;
  zelGfx.windowSize(&zelWinW, &zelWinH);
  zelOut("Left Button Press at (%d,%d)\n", x, y);
  if (BeditMode && zelIsValidUV(zelCPoint.u, zelCPoint.v))
    terrain[zelCPoint.u][zelCPoint.v].z += static_cast<float>((zelWinH >> 1) - y) / 100.0f;
}

void zelMotion(int x, int y) {
  zelGfx.windowSize(&zelWinW, &zelWinH);
  const int midx = zelWinW >> 1, midy = zelWinH >> 1;
  const float dx = static_cast<float>(midx - x), dy = static_cast<float>(midy - y);
  const bool moved = (float)std::abs(motDX - x) > zelMotionTol || (float)std::abs(motDY - y) > zelMotionTol;
  if (!BzelMotionLock && moved) {
    if (BzelShowHM) {
      zelUpdateActivity();
      zelv3 M = {-dx * 0.001f, dy * 0.001f, 0.0f};
      zelMoveCamera(M);
      zelMoveTarget(M);
      camz = hmz;
    } else if (!BzelAutoCam) {
      steerCamera(dx, dy, midx, midy);
    }
  }
  motDX = x;
  motDY = y;
}

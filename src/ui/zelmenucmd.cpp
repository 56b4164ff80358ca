// zelmenucmd: what the entries of the right-button menu tree do (see
// zelmenucmd.h). An entry that shares its effect with a key runs the action
// of the action table, as the key does.
#include "ui/zelmenucmd.h"

#include <initializer_list>

#include "core/zelgfx.h"          // GL state and window hooks
#include "core/zellog.h"          // messages
#include "core/zelrng.h"          // random perturbation draws
#include "export/zelexport.h"     // zelExportXCModel
#include "render/zelenv.h"        // zelInitEnv
#include "script/zelin.h"         // zelReadInFile, zelScript (the reload)
#include "terrain/zelcolor.h"     // zelTerrainUpdateCol
#include "terrain/zeldef.h"       // switches and settings
#include "terrain/zelgrid.h"      // store, undo, bounds, flat terrain
#include "terrain/zelnormals.h"   // zelComputeTerrainNormals
#include "terrain/zelpert.h"      // zelTerrainPerturbate and its modes
#include "terrain/zelshadw.h"     // zelTerrainUpdShadows
#include "terrain/zeltexcoord.h"  // zelInitTexCoords
#include "terrain/zelworld.h"
#include "ui/zelactions.h"       // the actions shared with the keys
#include "ui/zeljob.h"           // the reload runs off the frame loop
#include "vegetation/zelplants.h"  // the plant record
#include "vegetation/zelveg.h"    // plant generators

namespace {

// Passes the first and last grid index of both axes, the same rectangle GUNDO hands to
// zelUndoRegion, so a whole-terrain edit stored here is undone as a whole.
void zelStoreAll() { zelStoreRegion(0, 0, zelGridSide() - 1, zelGridSide() - 1); }

// Runs one environment preset of "zm_env.txt" and applies it.
void zelRunEnv(const char* script) {
  // The script has to run first: zelInitEnv then applies the settings it left. Both run inside the
  // menu callback, not as a job like GRELOAD.
  zelReadInFile("zm_env.txt", script);
  zelInitEnv();
}

// A perturbation of the given mode at a random place; the centre is drawn
// from 0..zelGridSide()-2 (the keys draw from 0..zelGridSide()-1).
void zelRandomPerturbation(int mode) {
  // All four draws share seedTerr, so their order (vr, ur, v, u) decides which number lands where.
  // Swapping two lines would give a different perturbation for the same seed. The call below takes
  // u before v.
  int vr = xrnd(&seedTerr, pVrange, pVrangev);
  int ur = xrnd(&seedTerr, pUrange, pUrangev);
  int v = rnd(&seedTerr, zelGridSide() - 1);
  int u = rnd(&seedTerr, zelGridSide() - 1);
  zelTerrainPerturbate(u, v, ur, vr, mode);
}

// GL capability switched by its own state: on when it was off, off when on.
void zelToggleCap(zelCap cap) { zelGfx.setCap(cap, !zelGfx.isEnabled(cap)); }

// GL capability switched together with the switch that mirrors it.
void zelToggleCapSwitch(zelCap cap, bool& sw) {
  // The switch decides here, not the GL state, so the two agree afterwards even if they had
  // drifted apart: with sw false and the capability already on, the capability stays on and sw
  // becomes true. The flip must come second, because setCap is given the value sw is about to
  // take.
  zelGfx.setCap(cap, !sw);
  sw = !sw;
}

// Like the other group functions below, returns true when the entry was one of its own, which ends
// the search in zelMenu, and false with nothing changed otherwise.
bool zelEnvCommand(int entry) {
  switch (entry) {
    case GSTDENV: zelRunEnv("DEFAULT_ENVIRONMENT"); return true;
    case GSNOWENV: zelRunEnv("SNOW_ENVIRONMENT"); return true;
    case GLAVAENV: zelRunEnv("LAVA_ENVIRONMENT"); return true;
    case GGRASSENV: zelRunEnv("GRASS_ENVIRONMENT"); return true;
    case GNITENV: zelRunEnv("NITE_ENVIRONMENT"); return true;
    case GSUNSETENV: zelRunEnv("SUNSET_ENVIRONMENT"); return true;
    case GMOONLITE: zelRunEnv("MOONLITE_ENVIRONMENT"); return true;
    case GCUSTOMENV: zelRunEnv("CUSTOM_ENVIRONMENT"); return true;
    case GMARSENV: zelRunEnv("MARS_ENVIRONMENT"); return true;
    case GUNRENV: zelRunEnv("UNREAL_ENVIRONMENT"); return true;
    case GRELOAD:
      // The names are copied into the strings of a zelScriptRun before the call, so the script can
      // rewrite zelLastFile and zelLastScript while it runs. The true asks for zelInitEnv after
      // the script, which the F4 reload does not do. When slices are handed out this returns
      // before the script has finished, so nothing placed after it may count on the new land.
      zelJobRunScripts({{zelScript.zelLastFile, zelScript.zelLastScript}}, true, nullptr);
      return true;
  }
  return false;
}

// Shading, polygon mode, lights, sky, water and the other display switches.
bool zelDisplayCommand(int entry) {
  switch (entry) {
    case GFLAT: zelGfx.shadeModel(false); break;
    case GSMOOTH: zelGfx.shadeModel(true); break;
    case GFILL: zelGfx.polygonMode(ZEL_POLY_FILL); break;
    case GLINE: zelGfx.polygonMode(ZEL_POLY_LINE); break;
    case GPOINT: zelGfx.polygonMode(ZEL_POLY_POINT); break;
    // Lighting and fog have a switch of their own that must follow the GL state; the two lights
    // and face culling below have none, so their present state is asked from GL.
    case GLITING: zelToggleCapSwitch(ZEL_CAP_LIGHTING, BzelLit); break;
    case GFOG: zelToggleCapSwitch(ZEL_CAP_FOG, BzelFog); break;
    case GSUNLITE: zelToggleCap(ZEL_CAP_LIGHT0); break;
    case GWATLITE: zelToggleCap(ZEL_CAP_LIGHT1); break;
    case GCULLF: zelToggleCap(ZEL_CAP_CULL_FACE); break;
    case GSKY: BzelSky = !BzelSky; break;
    case GWAT: BzelWater = !BzelWater; break;
    case GWATBLEND: BzelWatBlend = !BzelWatBlend; break;
    case GTEXTURES: BzelTexture = !BzelTexture; break;
    case GWATINCPL: waterPlanes++; break;
    case GWATDECPL:
      // The count has no upper limit here but is not lowered past 1: 2 becomes 1, and 1 stays 1.
      if (waterPlanes > 1) waterPlanes--;
      break;
    case GBLACKSKY: {
      const float black[4] = {0, 0, 0, 1};
      zelGfx.clearColor(black);
      break;
    }
    case GNORMSKY: zelGfx.clearColor(skyMat.data()); break;
    case GTNORMS:
      BzelTN = !BzelTN;
      zelOut("Normals ON/OFF.\n");
      break;
    case GCAMPATH: BzelCamP = !BzelCamP; break;
    case GTERRBOX:
      // The height bounds are refreshed before the box is switched, so it does not appear with
      // bounds from before the last edit.
      zelTerrainUpdateMinMaxH();
      BzelBox = !BzelBox;
      zelOut("Bounding Box ON/OFF.\n");
      break;
    case GSHDWRAYS: BzelRays = !BzelRays; break;
    case GZEROPLANE:
      BzelZeroPlane = !BzelZeroPlane;
      zelOut("Zero-Plane ON/OFF.\n");
      break;
    case GINFO:
      BzelInfo = !BzelInfo;
      zelOut("Info ON/OFF.\n");
      break;
    case GHMAP: zelRunAction(ZEL_ACTION_HEIGHT_MAP); break;
    case GHMWEIGHTS: BzelWeights = !BzelWeights; break;
    case GFULLSCR: zelGfx.fullScreen(); break;
    case GWINSCR: zelGfx.reshapeWindow(800, 600); break;
    default: return false;
  }
  return true;
}

// Shadows, colours, normals and the sun.
bool zelLayerCommand(int entry) {
  switch (entry) {
    case GUPDSHDW:
      // Same order as the 'R' key: bounds, then shadows, then colours. The colours come last
      // because they carry the shadows, as GSHOWSHDW below relies on.
      zelTerrainUpdateMinMaxH();
      zelTerrainUpdShadows();
      zelTerrainUpdateCol();
      break;
    case GSHOWSHDW:
      // Flipping the switch does not alter colours already computed, so they are computed again.
      // The shadows themselves are kept as they are.
      BzelShdw = !BzelShdw;
      zelTerrainUpdateCol();
      break;
    case GSETCAMSUN:  // the fourth component keeps a directional sun directional
      SunLightPos[0] = camx, SunLightPos[1] = camy, SunLightPos[2] = camz;
      zelInitTexCoords();
      break;
    case GCOMPNORM: zelComputeTerrainNormals(); break;
    case GNORMALIZE: zelTerrainNormalize(); break;
    case GUPDCOL: zelTerrainUpdateCol(); break;
    case GRESYNC: zelReadInFile("zm_main.txt", "REBUILD_ALL"); break;
    case GVREBUILD: zelRunAction(ZEL_ACTION_REBUILD_VEGETATION); break;
    default: return false;
  }
  return true;
}

// Perturbations, generation scripts, edits and undo.
bool zelTerrainCommand(int entry) {
  switch (entry) {
    case GVALLEY: zelRandomPerturbation(PERT_VALLEY); break;
    case GHILL: zelRandomPerturbation(PERT_HILL); break;
    case GSMTH: zelRandomPerturbation(PERT_SMOOTH); break;
    case GFLATN: zelRandomPerturbation(PERT_FLAT); break;
    case GNORMHILL: zelRandomPerturbation(PERT_NORMAL_HILL); break;
    // In this and the following script entries the store must come before the script; the other
    // way round GUNDO would bring back the already changed land.
    case GPERLINSTD: zelStoreAll(), zelReadInFile("zm_generation.txt", "STANDARD_PERLIN"); break;
    case GPERLINMAG: zelStoreAll(), zelReadInFile("zm_generation.txt", "MAG_PERLIN"); break;
    case GSCALEHLF: zelStoreAll(), zelReadInFile("zm_edit.txt", "SCALE_HALF"); break;
    case GSCALEDBL: zelStoreAll(), zelReadInFile("zm_edit.txt", "SCALE_DOUBLE"); break;
    case GRISE: zelStoreAll(), zelReadInFile("zm_edit.txt", "RISE"); break;
    case GSINK: zelStoreAll(), zelReadInFile("zm_edit.txt", "SINK"); break;
    case GUNDO: zelUndoRegion(0, 0, zelGridSide() - 1, zelGridSide() - 1); break;
    case GNEWTR: zelRunAction(ZEL_ACTION_NEW_RANDOM_TERRAIN); break;
    case GNEWFLATR:
      zelStoreAll();
      // Resets the heights after the old ones were stored, then recomputes the normals, which
      // would otherwise still describe the former relief.
      zelInitTerrain((float)zelCellSpacingU(), (float)zelCellSpacingV());
      zelComputeTerrainNormals();
      break;
    case GNEWSEED:
      // Only later draws are affected; the present terrain stays as it is. The seed is the elapsed
      // time in milliseconds, so two picks within the same millisecond give the same seed.
      seedTerr = (uint32_t)zelGfx.elapsedMs();
      zelLogOut("Generated New random Seed : %lu.\n", (unsigned long)seedTerr);
      break;
    default: return false;
  }
  return true;
}

bool zelCameraCommand(int entry) {
  switch (entry) {
    case GAUTOCAM:
      // Tested before the flip, so the camera jumps to pcampos only when the automatic flight
      // starts; when it stops, the camera stays where the flight left it.
      if (!BzelAutoCam) camx = pcampos.x, camy = pcampos.y, camz = pcampos.z;
      BzelAutoCam = !BzelAutoCam;
      break;
    case GPOLYRED: BzelPolyReduct = !BzelPolyReduct; break;
    case GCAMLK: BzelCamLookAhead = !BzelCamLookAhead; break;
    case GCAMLKINC: zelCamLAcps++; break;
    case GCAMLKDEC:
      // The count stops at 0 on the way down; GCAMLKINC sets no upper limit.
      if (zelCamLAcps > 0) zelCamLAcps--;
      break;
    case GCAMCENTER: zelRunAction(ZEL_ACTION_CENTER_CAMERA); break;
    case GCAMTOP:
      // Puts the target straight below the camera at height 0. The view then runs along z, so the
      // up vector cannot be z as well and is set to the x axis.
      targx = camx, targy = camy, targz = 0;
      upx = 1, upy = 0, upz = 0;
      break;
    // The step follows the camera height: with zelCameraHeight at 10 the target moves by 5, where
    // the 'a' and 'z' keys move it by a fixed 4.
    case GCAMTARGINC: targz += zelCameraHeight / 2; break;
    case GCAMTARGDEC: targz -= zelCameraHeight / 2; break;
    case GCAMTARGLOCK: BzelMotionLock = !BzelMotionLock; break;
    default: return false;
  }
  return true;
}

}  // namespace

// Quit is handled first and alone. Any other entry is offered to the groups in turn until one
// returns true; no identifier has a case in two groups, so their order does not affect the result.
// Identifiers without a case, such as GSHADING, pass through all of them with no effect.
void zelMenu(int entry) {
  if (entry == GQUIT) {
    zelOut("Exit...\n");
    zelLog("Exit.\n");
    zelRunAction(ZEL_ACTION_QUIT);
    return;
  }
  if (zelEnvCommand(entry) || zelDisplayCommand(entry) || zelLayerCommand(entry)) return;
  if (zelTerrainCommand(entry)) return;
  zelCameraCommand(entry);
}

// GTEXTURES runs the shared action here, as the 'T' key does, while the same identifier arriving
// through zelMenu only flips BzelTexture.
void zelTexMenu(int entry) {
  switch (entry) {
    case GTEXTURES: zelRunAction(ZEL_ACTION_TEXTURES); break;
    case GADAPT: zelRunAction(ZEL_ACTION_ADAPT_TEXTURE); break;
    case GRESET: zelRunAction(ZEL_ACTION_RESET_TEXTURE); break;
  }
}

// Chooses the height filter and its parameter without touching the terrain. GRIDGED and GRIDGEDVOL
// share one filter and one parameter slot, so the later pick wins: 0.5 for the first, 0.75 for the
// second. GNONE leaves the stored parameters alone.
void zelHFMenu(int entry) {
  switch (entry) {
    case GNONE: zelPertFilter = PNONE; break;
    case GRIDGED: FilterParam[PRIDGED] = 0.5f, zelPertFilter = PRIDGED; break;
    case GRIDGEDVOL: FilterParam[PRIDGED] = 0.75f, zelPertFilter = PRIDGED; break;
    case GCUT: FilterParam[PCUT] = 0.6f, zelPertFilter = PCUT; break;
    case GLOG: FilterParam[PLOG] = ZEL_MENU_LOG_THRESHOLD, zelPertFilter = PLOG; break;
    case GCYL: FilterParam[PCYL] = 0.5f, zelPertFilter = PCYL; break;
  }
}

// Most entries only pick a script name, which the single call at the end runs. GFILALIGN does its
// work directly and returns, and an unknown entry returns too, so a null name never reaches
// zelReadInFile.
void zelTFilterMenu(int entry) {
  const char* script = nullptr;
  switch (entry) {
    case GFILBEACH: script = "SHORE_EROSION"; break;
    case GFILUNDWAT: script = "UNDERWATER_EROSION"; break;
    case GFILUWATDEP: script = "UNDERWATER_DEPOSITION"; break;
    case GFILPEAK: script = "PEAK_EROSION"; break;
    case GFILSHAKE: script = "SHAKE"; break;
    case GFILWATEV: script = "WATER_EVOLUTION"; break;
    case GFILRIDGED: script = "STANDARD_RIDGED"; break;
    case GFILCUTOFF: script = "CUTOFF"; break;
    case GFILRIDGEDGE: script = "EDRIDGED"; break;
    case GFILALIGN: zelAlignTerrain((float)zelCellSpacingU(), (float)zelCellSpacingV()); return;
    default: return;
  }
  zelReadInFile("zm_filters.txt", script);
}

// The GGEN entries generate plants from the current vegetation settings. The GV entries for single
// kinds, GVALL and GVNONE change only the vegeLayers flags, so hidden plants are kept and can be
// shown again; GVDELETE is the one that removes them.
void zelVegMenu(int entry) {
  switch (entry) {
    case GGENPINES: zelGenPines(vegMaxPines, vegPineR, vegPineH); break;
    case GGENSTALKS: zelGenTrees(vegMaxTrees, vegTreeH, vegTreeR, vegTreeRec); break;
    case GGENLILIES: zelGenWLilies(vegMaxLilies, vegLilyH, vegLilyH / 5, vegLilyR, vegLilyR / 2); break;
    case GGENCONIFERS: zelGenConifers(vegMaxConifers, vegConifH, vegConifHvar); break;
    case GVPINES: vegeLayers[ZELLIST_PINES] = !vegeLayers[ZELLIST_PINES]; break;
    case GVSTALKS: vegeLayers[ZELLIST_TREES] = !vegeLayers[ZELLIST_TREES]; break;
    case GVLILIES: vegeLayers[ZELLIST_WLILIES] = !vegeLayers[ZELLIST_WLILIES]; break;
    case GVCONIFERS: vegeLayers[ZELLIST_CONIFERS] = !vegeLayers[ZELLIST_CONIFERS]; break;
    case GVALL: vegeLayers.fill(true); break;
    case GVNONE: vegeLayers.fill(false); break;
    case GVREBUILD: zelRunAction(ZEL_ACTION_REBUILD_VEGETATION); break;
    case GVDELETE:
      zelInitTerrainVeg();
      // Deletes four consecutive lists counted from ZELLIST_PINES, so the identifiers of the four
      // plant kinds must stay adjacent with the pines first. A further kind would need a larger
      // count.
      zelGfx.deleteLists(ZELLIST_PINES, 4);
      zelClearAllPlants();
      break;
  }
}

// The success line only follows a file really written; a failed export has
// already printed its own ERROR line.
void zelXport(int entry) {
  // The entry is compared first, so the exporter does not run for any other identifier. The file
  // name and parameters are the ones F9 uses.
  if (entry == GEXPORTXCM && zelExportXCModel("terrain.db", XCpar))
    zelOut("Terrain Surface saved in XCmodel NURBS.\n");
}

// Runs the same action as the 'g' key; other entries do nothing.
void zelPhysicsMenu(int entry) {
  if (entry == GGRAV) zelRunAction(ZEL_ACTION_GRAVITY);
}

// Runs the same action as F8; other entries do nothing.
void zelPolOptMenu(int entry) {
  if (entry == GPOLOPTMAG) zelRunAction(ZEL_ACTION_ADAPT_VERTICES);
}

// zelmenu: the right-button menu tree and its five value menus (see zelmenu.h).
// The tree is built once, through the menu layer, children before the menus
// that link to them; its texts are Latin-1 ("\xB0" is the degree sign that
// marks an on/off switch, "($)" an entry that runs a script).
#include "ui/zelmenu.h"

#include <cstdio>  // snprintf of the computed entry texts
#include <initializer_list>

#include "core/zelgfx.h"         // fogDensity
#include "core/zellog.h"         // the initialisation lines
#include "terrain/zeldef.h"      // pUrange.., zelPertMag, finaltprec
#include "terrain/zelnoise.h"    // zelTerrainInterpolNoise
#include "ui/zelinput.h"         // ZEL_RIGHT_BUTTON
#include "ui/zelmenuapi.h"       // the menu layer

namespace {

// Handles of the 24 menus, in building order. They live only while
// zelAddMainMenu builds the tree: each builder writes the handles of the menus
// it makes, and later builders read them to link those menus in.
struct zelMenuHandles {
  // Handles start at zero through m{} in zelAddMainMenu, and a builder has to store one before
  // another builder links it. Six of these menus hang under Environment or Terrain Generation;
  // seventeen hang directly under the root.
  int mTexID, mLitesID, mFogID, mImportID, mPareaID, mPmagID, mInterpolID, mHFID, mShadingID,
      mPolyID, mEnvID, mShowID, mGenID, mRebuildID, mEditID, mFilterID, mMeshID, mVegID, mCamID,
      mHMID, mExportID, mPhysicsID, mPoloptID, mMainID;
};

// One line of a menu: the text shown and the number handed to the menu's callback when the line is
// chosen.
struct zelEntry {
  const char* text;
  int value;
};

// Appends to whichever menu is current, in list order, which is also the order on screen. Call it
// before another createMenu, since that would redirect the entries to the newer menu.
void zelAddEntries(std::initializer_list<zelEntry> entries) {
  for (const zelEntry& e : entries) zelMenuApi.addEntry(e.text, e.value);
}

// Relies on createMenu making the new menu current, so the entries land in it without naming the
// handle. It suits menus made of entries alone; menus that start with links call createMenu
// themselves and add the entries afterwards.
int zelNewMenu(zelMenuCallback callback, std::initializer_list<zelEntry> entries) {
  int id = zelMenuApi.createMenu(callback);
  zelAddEntries(entries);
  return id;
}

// Links a finished menu into the current one. The handle must already be filled in, so the builder
// of the linked menu has to run earlier.
void zelSub(const char* text, int menu) { zelMenuApi.addSubMenu(text, menu); }

// Side of the perturbation area of value k (1..5): zelGridSide() / 2^(6-k).
int zelAreaSide(int k) { return zelGridSide() / (1 << (6 - k)); }

void zelBuildFogMenu(zelMenuHandles& m) {
  // The buffer is overwritten on each pass of the loop, so the menu layer must not keep the bare
  // pointer after addEntry returns. The other builders with computed texts depend on the same
  // rule.
  char s[128];
  m.mFogID = zelMenuApi.createMenu(zelFogMenu);
  for (int i = 1; i <= 10; i++) {
    // Shows the density that zelFogMenu will set, as a percentage: entry 1 gives 100 / 1024, shown
    // as "0.10 %", and entry 10 gives "0.98 %". Change the divisor here and in the callback
    // together.
    std::snprintf(s, sizeof s, "%.2f %%", i * 100.0 / 1024);
    zelMenuApi.addEntry(s, i);
  }
}

void zelBuildAreaMenu(zelMenuHandles& m) {
  // Indexed by k - 1, because PMINIMAL takes value 0 and PVERYSMALL is 1. The order must follow
  // the enum from PVERYSMALL to PVERYLARGE.
  static const char* const names[] = {"Very Small", "Small", "Medium", "Large", "Very Large"};
  char s[128];
  m.mPareaID = zelMenuApi.createMenu(zelPertAreaMenu);
  zelMenuApi.addEntry("Minimal  (1 x 1)", PMINIMAL);
  for (int k = PVERYSMALL; k <= PVERYLARGE; k++) {
    // Each step of k doubles the side. With a grid side of 256, k = 1 gives 256 / 32 = 8 and k = 5
    // gives 256 / 2 = 128.
    int side = zelAreaSide(k);
    // The "+-" figure is the variation zelPertAreaMenu stores, half the side. With a grid side of
    // 256, the Medium line reads "Medium  (32 x 32)  [+- 16]".
    std::snprintf(s, sizeof s, "%s  (%d x %d)  [+- %d]", names[k - 1], side, side, side / 2);
    zelMenuApi.addEntry(s, k);
  }
  // The full grid is listed without a "+-" part because its callback branch sets the variation to
  // 0.
  std::snprintf(s, sizeof s, "Maximum  (%d x %d)", zelGridSide(), zelGridSide());
  zelMenuApi.addEntry(s, PMAXIMUM);
}

void zelBuildMagMenu(zelMenuHandles& m) {
  char s[128];
  m.mPmagID = zelMenuApi.createMenu(zelPertMagMenu);
  // Counts down so that the strongest positive magnitude stands at the top and the negative ones
  // at the bottom, 33 lines in total. The entry value is the signed magnitude itself.
  for (int i = 16; i >= -16; i--) {
    // Zero gets a word in place of "0.00", but the entry still carries the value 0 and sets the
    // magnitude to zero.
    if (i == 0)
      std::snprintf(s, sizeof s, "NULL");
    else
      std::snprintf(s, sizeof s, "%.2f", (double)i);
    zelMenuApi.addEntry(s, i);
  }
}

void zelBuildInterpolMenu(zelMenuHandles& m) {
  char s[128];
  m.mInterpolID = zelMenuApi.createMenu(zelInterpolMenu);
  for (int i = 0; i <= 6; i++) {
    // The text shows the wave length while the entry carries its exponent: i = 3 reads "Wave
    // Length : 8", and zelInterpolMenu does the shift again from 3.
    std::snprintf(s, sizeof s, "Wave Length : %d", 1 << i);
    zelMenuApi.addEntry(s, i);
  }
}

void zelBuildMeshMenu(zelMenuHandles& m) {
  char s[128];
  m.mMeshID = zelMenuApi.createMenu(zelMeshMenu);
  for (int i = 1; i <= 8; i++) {
    // The size is an integer division, so it is rounded down when i does not divide the grid side:
    // 256 / 3 is shown as 85.
    std::snprintf(s, sizeof s, "[%d] (%d x %d) - Press '%d'", i, zelGridSide() / i, zelGridSide() / i, i);
    zelMenuApi.addEntry(s, i);
  }
}

// The menus up to "Set Height Filter", in building order.
void zelBuildFirstMenus(zelMenuHandles& m) {
  // GTEXTURES is also an entry of the Environment menu, which reports to zelMenu, so the same
  // value arrives through two different callbacks.
  m.mTexID = zelNewMenu(zelTexMenu, {{"\xB0 Textures ON/OFF  'T'", GTEXTURES},
                                   {"Adapt Terrain Texture  'F6'", GADAPT},
                                   {"Reset Terrain Texture  'F7'", GRESET}});
  m.mLitesID = zelNewMenu(zelMenu, {{"\xB0 Lighting", GLITING},
                                  {"\xB0 Sun-Light (Primary Source)", GSUNLITE},
                                  {"\xB0 Water-Light (Secondary Source)", GWATLITE},
                                  {"(Re)Compute Terrain Shadows  'R'", GUPDSHDW},
                                  {"\xB0 Shadows  'r'", GSHOWSHDW},
                                  {"Set Current Camera Position as Sun", GSETCAMSUN}});
  // The fog menu has to exist before zelBuildMiddleMenus links it into Environment. Building it
  // also changes the current menu, so nothing more can be added to the lighting menu after this
  // call.
  zelBuildFogMenu(m);
  m.mImportID = zelNewMenu(zelMenu, {{"Reload Last Script  'F4'", GRELOAD},
                                   {"($) Default Settings", GSTDENV},
                                   {"($) Grass", GGRASSENV},
                                   {"($) Snowy", GSNOWENV},
                                   {"($) Lava", GLAVAENV},
                                   {"($) Night Fog [+]", GNITENV},
                                   {"($) Sunset Environment [+]", GSUNSETENV},
                                   {"($) Moon Light [+]", GMOONLITE},
                                   {"($) Mars", GMARSENV},
                                   {"($) Unreal World", GUNRENV},
                                   {"($) Custom", GCUSTOMENV}});
  // The area, magnitude, interpolation and height-filter menus are made ahead of Terrain
  // Generation, which links all four.
  zelBuildAreaMenu(m);
  zelBuildMagMenu(m);
  zelBuildInterpolMenu(m);
  m.mHFID = zelNewMenu(zelHFMenu, {{"None", GNONE},
                                 {"Ridged 50% (Standard)", GRIDGED},
                                 {"Ridged 75% (Volcanic)", GRIDGEDVOL},
                                 {"Cut", GCUT},
                                 {"Logarithmic", GLOG},
                                 {"Cylinder", GCYL}});
}

// "Shading" to "Apply Terrain Filter", in building order.
void zelBuildMiddleMenus(zelMenuHandles& m) {
  m.mShadingID = zelNewMenu(zelMenu, {{"Smooth 'S'", GSMOOTH}, {"Flat 'F'", GFLAT}});
  m.mPolyID = zelNewMenu(zelMenu, {{"Fill", GFILL}, {"Lines", GLINE}, {"Points", GPOINT}});
  // Created directly, not through zelNewMenu, so that the two links can go in first and appear
  // above the switches.
  m.mEnvID = zelMenuApi.createMenu(zelMenu);
  zelSub("Lighting", m.mLitesID);
  zelSub("Fog Density", m.mFogID);
  // The space after \xB0 is needed: a hex escape swallows every hex digit that follows, so
  // "\xB0Fog" would take the F as part of the number.
  zelAddEntries({{"\xB0 Textures", GTEXTURES}, {"\xB0 Sky", GSKY}, {"\xB0 Fog", GFOG},
                 {"\xB0 Water 'w'", GWAT}, {"\xB0 Water Blending", GWATBLEND},
                 {"Increase Water-Layers", GWATINCPL}, {"Decrease Water-Layers", GWATDECPL},
                 {"Set Black Sky", GBLACKSKY}, {"Set Normal Sky", GNORMSKY}});
  m.mShowID = zelNewMenu(zelMenu, {{"\xB0 Terrain Normals", GTNORMS},
                                 {"\xB0 Camera Path", GCAMPATH},
                                 {"\xB0 Terrain Box", GTERRBOX},
                                 {"\xB0 Shadow Rays", GSHDWRAYS},
                                 {"\xB0 Zero Plane (z=0)", GZEROPLANE},
                                 {"\xB0 Info  'i'", GINFO}});
  // Links come first here too, so the four settings menus stand above the commands that change the
  // terrain.
  m.mGenID = zelMenuApi.createMenu(zelMenu);
  zelSub("Set Perturbation Magnitudo", m.mPmagID);
  zelSub("Set Perturbation Area", m.mPareaID);
  zelSub("Noise Interpolation", m.mInterpolID);
  zelSub("Set Height Filter", m.mHFID);
  zelAddEntries({{"Valley Perturbation  'v'", GVALLEY},
                 {"Hill Perturbation  'h'", GHILL},
                 {"Smooth Perturbation  's'", GSMTH},
                 {"Flat Perturbation  'f'", GFLATN},
                 {"Normal-Hill Perturbation  'y' (Test)", GNORMHILL},
                 {"($) Perlin Noise (Standard)", GPERLINSTD},
                 {"($) Perlin Noise (Magnitudo-Based)", GPERLINMAG},
                 {"($) New Random Terrain  'F3'", GNEWTR},
                 {"New Flat Terrain", GNEWFLATR},
                 {"Undo  'HOME'", GUNDO}});
  // GRESYNC is repeated in the root menu and GUPDSHDW in the lighting menu, with the same
  // callback, so either line runs the same command. GVREBUILD is repeated in the vegetation menu,
  // but there it goes to zelVegMenu.
  m.mRebuildID = zelNewMenu(zelMenu, {{"($) Re-Sync ALL Layers  'F1'", GRESYNC},
                                    {"Update Terrain Colors  'u'", GUPDCOL},
                                    {"Re-Compute Terrain Normals  'n'", GCOMPNORM},
                                    {"Re-Compute Terrain Shadows  'R'", GUPDSHDW},
                                    {"Rebuild ALL Vegetation  'F2'", GVREBUILD}});
  m.mEditID = zelNewMenu(zelMenu, {{"($) Scale Half", GSCALEHLF},
                                 {"($) Scale Double", GSCALEDBL},
                                 {"($) Rise", GRISE},
                                 {"($) Sink", GSINK}});
  // These values go to zelTFilterMenu, not zelMenu; a filter added here needs its case in that
  // callback.
  m.mFilterID = zelNewMenu(zelTFilterMenu, {{"($) Water Evolution [*]", GFILWATEV},
                                          {"($) Shore Erosion", GFILBEACH},
                                          {"($) Underwater Erosion", GFILUNDWAT},
                                          {"($) Underwater Deposition", GFILUWATDEP},
                                          {"($) Peak Erosion", GFILPEAK},
                                          {"($) Standard Ridged", GFILRIDGED},
                                          {"($) Edridged (Edged Ridging)", GFILRIDGEDGE},
                                          {"($) Cut Off", GFILCUTOFF},
                                          {"($) Horizontal Quake  'H'", GFILSHAKE},
                                          {"Align Terrain", GFILALIGN}});
}

// "Terrain Accuracy" to "Poly Optimization (BETA TEST)", in building order.
void zelBuildLastMenus(zelMenuHandles& m) {
  // Its entries carry the divisor itself, and the root shows the menu as "Terrain Accuracy".
  zelBuildMeshMenu(m);
  m.mVegID = zelNewMenu(zelVegMenu, {{"(Re)Place Pines on Terrain", GGENPINES},
                                   {"(Re)Place Trees on Terrain", GGENSTALKS},
                                   {"(Re)Place Water Lilies on Terrain", GGENLILIES},
                                   {"(Re)Place Conifers on Terrain", GGENCONIFERS},
                                   {"\xB0 Pines", GVPINES},
                                   {"\xB0 Trees", GVSTALKS},
                                   {"\xB0 Water-Lilies", GVLILIES},
                                   {"\xB0 Conifers", GVCONIFERS},
                                   {"Show All Vegetation", GVALL},
                                   {"Hide Vegetation", GVNONE},
                                   {"Rebuild Vegetation  'F2'", GVREBUILD},
                                   {"Delete Vegetation", GVDELETE}});
  m.mCamID = zelNewMenu(zelMenu, {{"Mouse Control / Automatic Camera Path  'SPACE'", GAUTOCAM},
                                {"\xB0 Camera Movement-Based LOD", GPOLYRED},
                                {"\xB0 Camera Look Ahead", GCAMLK},
                                {"Increase Look Ahead CCP", GCAMLKINC},
                                {"Decrease Look Ahead CCP", GCAMLKDEC},
                                {"Increase Target Height  'a'", GCAMTARGINC},
                                {"Decrease Target Height  'z'", GCAMTARGDEC},
                                {"Drop Target", GCAMTOP},
                                {"\xB0 Lock Target (No Mouse Input)  'l'", GCAMTARGLOCK},
                                {"Center Camera Target", GCAMCENTER}});
  m.mHMID = zelNewMenu(zelMenu, {{"\xB0 View HeightMap / 3D Terrain  'F11'", GHMAP},
                               {"\xB0 Critical-Vertex HeightMap (Weights) ON/OFF", GHMWEIGHTS}});
  m.mExportID = zelNewMenu(zelXport, {{"XCmodel NURBS Surface as 'terrain.db'  'F9'", GEXPORTXCM},
                                    {"Zelmora Data as 'terrain.zmd'  (NOT IMPLEMENTED YET)", GEXPORTZM}});
  m.mPhysicsID = zelNewMenu(zelPhysicsMenu, {{"\xB0 Gravity ON/OFF  'g'", GGRAV}});
  m.mPoloptID = zelNewMenu(zelPolOptMenu, {{"Apply Magnetic Poly-Adaption Algorithm  'F8'", GPOLOPTMAG}});
}

void zelBuildRootMenu(zelMenuHandles& m) {
  // Must be the last menu created: its links need the handles of the earlier builders, and it has
  // to remain the current menu for the attach in zelAddMainMenu.
  m.mMainID = zelMenuApi.createMenu(zelMenu);
  // The order of these links is the order on screen and is independent of the building order; the
  // texture menu, built first, comes near the end.
  zelSub("File", m.mImportID);
  zelSub("Terrain Generation", m.mGenID);
  zelSub("Terrain Edit", m.mEditID);
  zelSub("ReBuild", m.mRebuildID);
  zelSub("Apply Terrain Filter", m.mFilterID);
  zelSub("Environment", m.mEnvID);
  zelSub("Height Map", m.mHMID);
  zelSub("Shading", m.mShadingID);
  zelSub("Polygon Mode", m.mPolyID);
  zelSub("Show", m.mShowID);
  zelSub("Terrain Accuracy", m.mMeshID);
  zelSub("Poly Optimization (BETA TEST)", m.mPoloptID);
  zelSub("Vegetation", m.mVegID);
  zelSub("Camera", m.mCamID);
  zelSub("Textures", m.mTexID);
  zelSub("Physics", m.mPhysicsID);
  zelSub("Export Terrain", m.mExportID);
  zelAddEntries({{"\xB0 BackFace Culling  'c'", GCULLF},
                 {"New Random Seed  '#'", GNEWSEED},
                 {"($) Re-Sync All Layers  'F1'", GRESYNC},
                 {"Full Screen  'F10'", GFULLSCR},
                 {"Windowed", GWINSCR},
                 {"Quit Zelmora 2.0  'ESC'", GQUIT}});
}

}  // namespace

// The four builders depend on one another through m and must run in this order. The handles are
// dropped on return, so the tree cannot be extended later through them.
void zelAddMainMenu() {
  zelMenuHandles m{};
  zelBuildFirstMenus(m);
  zelBuildMiddleMenus(m);
  zelBuildLastMenus(m);
  zelBuildRootMenu(m);
  // Takes no handle: it binds the current menu, which is the root because zelBuildRootMenu ran
  // last.
  zelMenuApi.attach(ZEL_RIGHT_BUTTON);
  zelLog("Zel Menu initialized.\n");
  zelOut("Menu initialized.\n");
}

// The cast comes before the division, so the fraction survives: entry 5 gives about 0.0049, where
// an integer division would give 0.
void zelFogMenu(int entry) { zelGfx.fogDensity((float)entry / 1024.0f); }

// Turns the menu value into a side length and a variation, then stores the same pair for both
// directions, so the area is square.
void zelPertAreaMenu(int entry) {
  int range, var;
  // Has its own branch because zelAreaSide(0) would give a 64th of the grid side, not a single
  // point.
  if (entry == PMINIMAL) {
    range = 1, var = 0;
  } else if (entry >= PVERYSMALL && entry <= PVERYLARGE) {
    // With a grid side of 256, PLARGE (4) gives a range of 64 and a variation of 32, matching the
    // text of the entry.
    range = zelAreaSide(entry), var = range / 2;
  } else if (entry == PMAXIMUM) {
    // The formula would also give the full side for value 6, but the variation must be 0 here, not
    // half the side.
    range = zelGridSide(), var = 0;
  } else {
    // An unknown value leaves the four settings as they were.
    return;
  }
  pUrange = pVrange = range;
  pUrangev = pVrangev = var;
}

// Stores the signed entry unchanged, without a range check; the menu itself supplies -16 to 16.
void zelPertMagMenu(int entry) { zelPertMag = (float)entry; }

void zelInterpolMenu(int entry) {
  // The check also keeps the shift count valid, as a negative one is undefined. Wave lengths run
  // from 1 to 64, and other values leave the terrain alone.
  if (entry >= 0 && entry <= 6) zelTerrainInterpolNoise(1 << entry);
}

void zelMeshMenu(int entry) {
  // Values outside the menu's range, zero included, leave the current setting in place.
  if (entry >= 1 && entry <= 8) finaltprec = entry;
}

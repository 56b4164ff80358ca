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

// Handles of the 24 menus, in building order; read only while the tree is built.
int mTexID, mLitesID, mFogID, mImportID, mPareaID, mPmagID, mInterpolID, mHFID, mShadingID,
    mPolyID, mEnvID, mShowID, mGenID, mRebuildID, mEditID, mFilterID, mMeshID, mVegID, mCamID,
    mHMID, mExportID, mPhysicsID, mPoloptID, mMainID;

struct zelEntry {
  const char* text;
  int value;
};

void zelAddEntries(std::initializer_list<zelEntry> entries) {
  for (const zelEntry& e : entries) zelMenuApi.addEntry(e.text, e.value);
}

int zelNewMenu(zelMenuCallback callback, std::initializer_list<zelEntry> entries) {
  int id = zelMenuApi.createMenu(callback);
  zelAddEntries(entries);
  return id;
}

void zelSub(const char* text, int menu) { zelMenuApi.addSubMenu(text, menu); }

// Side of the perturbation area of value k (1..5): zelGridSide() / 2^(6-k).
int zelAreaSide(int k) { return zelGridSide() / (1 << (6 - k)); }

void zelBuildFogMenu() {
  char s[128];
  mFogID = zelMenuApi.createMenu(zelFogMenu);
  for (int i = 1; i <= 10; i++) {
    std::snprintf(s, sizeof s, "%.2f %%", i * 100.0 / 1024);
    zelMenuApi.addEntry(s, i);
  }
}

void zelBuildAreaMenu() {
  static const char* const names[] = {"Very Small", "Small", "Medium", "Large", "Very Large"};
  char s[128];
  mPareaID = zelMenuApi.createMenu(zelPertAreaMenu);
  zelMenuApi.addEntry("Minimal  (1 x 1)", PMINIMAL);
  for (int k = PVERYSMALL; k <= PVERYLARGE; k++) {
    int side = zelAreaSide(k);
    std::snprintf(s, sizeof s, "%s  (%d x %d)  [+- %d]", names[k - 1], side, side, side / 2);
    zelMenuApi.addEntry(s, k);
  }
  std::snprintf(s, sizeof s, "Maximum  (%d x %d)", zelGridSide(), zelGridSide());
  zelMenuApi.addEntry(s, PMAXIMUM);
}

void zelBuildMagMenu() {
  char s[128];
  mPmagID = zelMenuApi.createMenu(zelPertMagMenu);
  for (int i = 16; i >= -16; i--) {
    if (i == 0)
      std::snprintf(s, sizeof s, "NULL");
    else
      std::snprintf(s, sizeof s, "%.2f", (double)i);
    zelMenuApi.addEntry(s, i);
  }
}

void zelBuildInterpolMenu() {
  char s[128];
  mInterpolID = zelMenuApi.createMenu(zelInterpolMenu);
  for (int i = 0; i <= 6; i++) {
    std::snprintf(s, sizeof s, "Wave Length : %d", 1 << i);
    zelMenuApi.addEntry(s, i);
  }
}

void zelBuildMeshMenu() {
  char s[128];
  mMeshID = zelMenuApi.createMenu(zelMeshMenu);
  for (int i = 1; i <= 8; i++) {
    std::snprintf(s, sizeof s, "[%d] (%d x %d) - Press '%d'", i, zelGridSide() / i, zelGridSide() / i, i);
    zelMenuApi.addEntry(s, i);
  }
}

// The menus up to "Set Height Filter", in building order.
void zelBuildFirstMenus() {
  mTexID = zelNewMenu(zelTexMenu, {{"\xB0 Textures ON/OFF  'T'", GTEXTURES},
                                   {"Adapt Terrain Texture  'F6'", GADAPT},
                                   {"Reset Terrain Texture  'F7'", GRESET}});
  mLitesID = zelNewMenu(zelMenu, {{"\xB0 Lighting", GLITING},
                                  {"\xB0 Sun-Light (Primary Source)", GSUNLITE},
                                  {"\xB0 Water-Light (Secondary Source)", GWATLITE},
                                  {"(Re)Compute Terrain Shadows  'R'", GUPDSHDW},
                                  {"\xB0 Shadows  'r'", GSHOWSHDW},
                                  {"Set Current Camera Position as Sun", GSETCAMSUN}});
  zelBuildFogMenu();
  mImportID = zelNewMenu(zelMenu, {{"Reload Last Script  'F4'", GRELOAD},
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
  zelBuildAreaMenu();
  zelBuildMagMenu();
  zelBuildInterpolMenu();
  mHFID = zelNewMenu(zelHFMenu, {{"None", GNONE},
                                 {"Ridged 50% (Standard)", GRIDGED},
                                 {"Ridged 75% (Volcanic)", GRIDGEDVOL},
                                 {"Cut", GCUT},
                                 {"Logarithmic", GLOG},
                                 {"Cylinder", GCYL}});
}

// "Shading" to "Apply Terrain Filter", in building order.
void zelBuildMiddleMenus() {
  mShadingID = zelNewMenu(zelMenu, {{"Smooth 'S'", GSMOOTH}, {"Flat 'F'", GFLAT}});
  mPolyID = zelNewMenu(zelMenu, {{"Fill", GFILL}, {"Lines", GLINE}, {"Points", GPOINT}});
  mEnvID = zelMenuApi.createMenu(zelMenu);
  zelSub("Lighting", mLitesID);
  zelSub("Fog Density", mFogID);
  zelAddEntries({{"\xB0 Textures", GTEXTURES}, {"\xB0 Sky", GSKY}, {"\xB0 Fog", GFOG},
                 {"\xB0 Water 'w'", GWAT}, {"\xB0 Water Blending", GWATBLEND},
                 {"Increase Water-Layers", GWATINCPL}, {"Decrease Water-Layers", GWATDECPL},
                 {"Set Black Sky", GBLACKSKY}, {"Set Normal Sky", GNORMSKY}});
  mShowID = zelNewMenu(zelMenu, {{"\xB0 Terrain Normals", GTNORMS},
                                 {"\xB0 Camera Path", GCAMPATH},
                                 {"\xB0 Terrain Box", GTERRBOX},
                                 {"\xB0 Shadow Rays", GSHDWRAYS},
                                 {"\xB0 Zero Plane (z=0)", GZEROPLANE},
                                 {"\xB0 Info  'i'", GINFO}});
  mGenID = zelMenuApi.createMenu(zelMenu);
  zelSub("Set Perturbation Magnitudo", mPmagID);
  zelSub("Set Perturbation Area", mPareaID);
  zelSub("Noise Interpolation", mInterpolID);
  zelSub("Set Height Filter", mHFID);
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
  mRebuildID = zelNewMenu(zelMenu, {{"($) Re-Sync ALL Layers  'F1'", GRESYNC},
                                    {"Update Terrain Colors  'u'", GUPDCOL},
                                    {"Re-Compute Terrain Normals  'n'", GCOMPNORM},
                                    {"Re-Compute Terrain Shadows  'R'", GUPDSHDW},
                                    {"Rebuild ALL Vegetation  'F2'", GVREBUILD}});
  mEditID = zelNewMenu(zelMenu, {{"($) Scale Half", GSCALEHLF},
                                 {"($) Scale Double", GSCALEDBL},
                                 {"($) Rise", GRISE},
                                 {"($) Sink", GSINK}});
  mFilterID = zelNewMenu(zelTFilterMenu, {{"($) Water Evolution [*]", GFILWATEV},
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
void zelBuildLastMenus() {
  zelBuildMeshMenu();
  mVegID = zelNewMenu(zelVegMenu, {{"(Re)Place Pines on Terrain", GGENPINES},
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
  mCamID = zelNewMenu(zelMenu, {{"Mouse Control / Automatic Camera Path  'SPACE'", GAUTOCAM},
                                {"\xB0 Camera Movement-Based LOD", GPOLYRED},
                                {"\xB0 Camera Look Ahead", GCAMLK},
                                {"Increase Look Ahead CCP", GCAMLKINC},
                                {"Decrease Look Ahead CCP", GCAMLKDEC},
                                {"Increase Target Height  'a'", GCAMTARGINC},
                                {"Decrease Target Height  'z'", GCAMTARGDEC},
                                {"Drop Target", GCAMTOP},
                                {"\xB0 Lock Target (No Mouse Input)  'l'", GCAMTARGLOCK},
                                {"Center Camera Target", GCAMCENTER}});
  mHMID = zelNewMenu(zelMenu, {{"\xB0 View HeightMap / 3D Terrain  'F11'", GHMAP},
                               {"\xB0 Critical-Vertex HeightMap (Weights) ON/OFF", GHMWEIGHTS}});
  mExportID = zelNewMenu(zelXport, {{"XCmodel NURBS Surface as 'terrain.db'  'F9'", GEXPORTXCM},
                                    {"Zelmora Data as 'terrain.zmd'  (NOT IMPLEMENTED YET)", GEXPORTZM}});
  mPhysicsID = zelNewMenu(zelPhysicsMenu, {{"\xB0 Gravity ON/OFF  'g'", GGRAV}});
  mPoloptID = zelNewMenu(zelPolOptMenu, {{"Apply Magnetic Poly-Adaption Algorithm  'F8'", GPOLOPTMAG}});
}

void zelBuildRootMenu() {
  mMainID = zelMenuApi.createMenu(zelMenu);
  zelSub("File", mImportID);
  zelSub("Terrain Generation", mGenID);
  zelSub("Terrain Edit", mEditID);
  zelSub("ReBuild", mRebuildID);
  zelSub("Apply Terrain Filter", mFilterID);
  zelSub("Environment", mEnvID);
  zelSub("Height Map", mHMID);
  zelSub("Shading", mShadingID);
  zelSub("Polygon Mode", mPolyID);
  zelSub("Show", mShowID);
  zelSub("Terrain Accuracy", mMeshID);
  zelSub("Poly Optimization (BETA TEST)", mPoloptID);
  zelSub("Vegetation", mVegID);
  zelSub("Camera", mCamID);
  zelSub("Textures", mTexID);
  zelSub("Physics", mPhysicsID);
  zelSub("Export Terrain", mExportID);
  zelAddEntries({{"\xB0 BackFace Culling  'c'", GCULLF},
                 {"New Random Seed  '#'", GNEWSEED},
                 {"($) Re-Sync All Layers  'F1'", GRESYNC},
                 {"Full Screen  'F10'", GFULLSCR},
                 {"Windowed", GWINSCR},
                 {"Quit Zelmora 2.0  'ESC'", GQUIT}});
}

}  // namespace

void zelAddMainMenu() {
  zelBuildFirstMenus();
  zelBuildMiddleMenus();
  zelBuildLastMenus();
  zelBuildRootMenu();
  zelMenuApi.attach(ZEL_RIGHT_BUTTON);
  zelLog("Zel Menu initialized.\n");
  zelOut("Menu initialized.\n");
}

void zelFogMenu(int entry) { zelGfx.fogDensity((float)entry / 1024.0f); }

void zelPertAreaMenu(int entry) {
  int range, var;
  if (entry == PMINIMAL) {
    range = 1, var = 0;
  } else if (entry >= PVERYSMALL && entry <= PVERYLARGE) {
    range = zelAreaSide(entry), var = range / 2;
  } else if (entry == PMAXIMUM) {
    range = zelGridSide(), var = 0;
  } else {
    return;
  }
  pUrange = pVrange = range;
  pUrangev = pVrangev = var;
}

void zelPertMagMenu(int entry) { zelPertMag = (float)entry; }

void zelInterpolMenu(int entry) {
  if (entry >= 0 && entry <= 6) zelTerrainInterpolNoise(1 << entry);
}

void zelMeshMenu(int entry) {
  if (entry >= 1 && entry <= 8) finaltprec = entry;
}

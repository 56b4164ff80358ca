// zelmenu: the main pop-up menu tree, its value menus and the menu commands.
// GL-free: the tree is built through the menu layer and the GL side effects of
// the commands go through the graphics hooks (core/zelgfx.h).
#pragma once

// Command identifiers carried by the entries of the command menus.
enum {
  GSHADING = 1, GFLAT, GSMOOTH, GIMPORTF, GSTDENV, GSNOWENV, GLAVAENV, GGRASSENV, GNITENV,
  GSUNSETENV, GMOONLITE, GCUSTOMENV, GMARSENV, GUNRENV, GRELOAD, GPOLYMODE, GFILL, GLINE,
  GPOINT, GENVIRON, GLIT, GLITING, GSUNLITE, GWATLITE, GUPDSHDW, GSHOWSHDW, GSETCAMSUN, GFOG,
  GWAT, GWATBLEND, GWATINCPL, GWATDECPL, GTEXTURES, GBLACKSKY, GNORMSKY, GEXPORT, GEXPORTXCM,
  GEXPORTZM, GPOLOPT, GPOLOPTMAG, GPHYSICS, GGRAV, GSHOW, GTNORMS, GCAMPATH, GTERRBOX,
  GSHDWRAYS, GZEROPLANE, GINFO, GSKY, GGEN, GCOMPNORM, GNORMALIZE, GTEXT, GADAPT, GRESET,
  GVALLEY, GHILL, GSMTH, GFLATN, GNORMHILL, GUPDCOL, GPERLINSTD, GPERLINMAG, GNONE, GRIDGED,
  GRIDGEDVOL, GCUT, GLOG, GCYL, GMESH, GVEGET, GGENPINES, GGENSTALKS, GGENLILIES,
  GGENCONIFERS, GVPINES, GVSTALKS, GVLILIES, GVCONIFERS, GVALL, GVNONE, GVREBUILD, GVDELETE,
  GCAMERA, GAUTOCAM, GPOLYRED, GCAMLK, GCAMLKINC, GCAMLKDEC, GCAMCENTER, GCAMTOP,
  GCAMTARGINC, GCAMTARGDEC, GCAMTARGLOCK, GFILBEACH, GFILUNDWAT, GFILUWATDEP, GFILPEAK,
  GFILSHAKE, GFILWATEV, GFILRIDGED, GFILCUTOFF, GFILRIDGEDGE, GFILALIGN, GSCALEHLF,
  GSCALEDBL, GSINK, GRISE, GUNDO, GNEWTR, GNEWFLATR, GCULLF, GRESYNC, GNEWSEED, GFULLSCR,
  GWINSCR, GHMAP, GHMWEIGHTS, GQUIT
};
static_assert(GQUIT == 120, "command identifiers are numbered 1 to 120");

// Values of the perturbation-area menu.
enum { PMINIMAL, PVERYSMALL, PSMALL, PMEDIUM, PLARGE, PVERYLARGE, PMAXIMUM };

// Threshold of the logarithmic height filter chosen from the menu: hills keep
// their slopes up to half height, then drop into a ring trench around a spire.
constexpr float ZEL_MENU_LOG_THRESHOLD = 0.5f;

// Builds the 24 menus of the right-button tree through the menu layer
// (ui/zelmenuapi.h), attaches the root to the right button and reports it.
void zelAddMainMenu();

// Value-menu callbacks: the entry is the number the entry carries.
void zelFogMenu(int entry);        // 1..10: fog density entry / 1024
void zelPertAreaMenu(int entry);   // PMINIMAL..PMAXIMUM: perturbation area; others ignored
void zelPertMagMenu(int entry);    // -16..16: zelPertMag
void zelInterpolMenu(int entry);   // 0..6: reworks the terrain at wave length 2^entry
void zelMeshMenu(int entry);       // 1..8: finaltprec

// Command callbacks: the entry is a command identifier; others are ignored.
void zelMenu(int entry);           // the dispatcher of most menus
void zelTexMenu(int entry);
void zelHFMenu(int entry);
void zelTFilterMenu(int entry);
void zelVegMenu(int entry);
void zelXport(int entry);
void zelPhysicsMenu(int entry);
void zelPolOptMenu(int entry);

// Clears the plant layer and regenerates every kind whose vegeLayers entry is on.
void zelRebuildVegetation();
// Stores the land for undo, then makes a new one from "STANDARD_PERLIN" and
// recomputes normals, colours, bounds and shadows (menu entry and F3).
void zelNewRandomTerrain();

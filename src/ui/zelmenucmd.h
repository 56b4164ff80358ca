// zelmenucmd: what the entries of the right-button menu tree do. Commands act
// at once inside the menu callback: they flip switches, set GL state through
// the graphics hooks (core/zelgfx.h), run the fixed scripts, or call the
// terrain, vegetation, camera and export operations; the ones a key shares
// run the same action of the action table (ui/zelactions.h). GL-free.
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

// Threshold of the logarithmic height filter chosen from the menu: hills keep
// their slopes up to half height, then drop into a ring trench around a spire.
constexpr float ZEL_MENU_LOG_THRESHOLD = 0.5f;

// Command callbacks: the entry is a command identifier; others are ignored.
void zelMenu(int entry);           // the dispatcher of most menus
void zelTexMenu(int entry);
void zelHFMenu(int entry);
void zelTFilterMenu(int entry);
void zelVegMenu(int entry);
void zelXport(int entry);
void zelPhysicsMenu(int entry);
void zelPolOptMenu(int entry);

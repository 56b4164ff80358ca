// zeldef: the program-wide types, enumerations, grid layers and settings.
//
// State is grouped by who writes it:
//  - the grid layers: one terrain of zelGridSide() x zelGridSide() vertices,
//    indexed [u][v], sized at start-up (the program's own side unless --size
//    chose another);
//  - settings: written by scripts, menus and keys, the last writer winning;
//  - display switches (Bzel...): owned by the frame loop, flipped by menus and keys;
//  - camera and view state: written by the camera code, the view animation and scripts.
// Every built-in default is written once, in ZEL_STATE below; zelResetState()
// restores all of them (tests start from it).
#pragma once
#include <array>
#include <cstdint>

#include "core/zelvect.h"
#include "terrain/zellayer.h"

struct grgba {
  float r, g, b, a;
};
struct zelTX {
  float u, v;
};
struct zelCCP {
  int u, v;
};

using zelF3 = std::array<float, 3>;
using zelF4 = std::array<float, 4>;

// Height colour layer: blend between colours at increasing heights.
struct zelColorLayer {
  float h, r, g, b, a;
};

// Deposition map: paints a colour where slope angle and height lie in range.
struct deposition_map {
  zelv3 depdir;                 // reference direction of the slope angle
  float minAngle, maxAngle;     // degrees
  float angTol;                 // fade band width on each side, degrees
  float fuzzy;                  // random widening of the height range
  float zmin, zmax;             // height range
  float r, g, b;                // colour painted
};

// Colour rule painting by one erosion layer: the colour fades in as the
// layer's value goes from lo to hi (flow on a logarithmic scale).
struct zelErosionColor {
  bool on;
  float r, g, b;
  float lo, hi;
};

// Height band in which a plant kind grows.
struct zelVegeGrowLayer {
  float hiZ, loZ;
};

// NURBS export parameters ("Export" script section).
struct zelXCMparams {
  int u_deg, v_deg;
  int num_cp_u, num_cp_v;  // computed by the exporter
  int knots_u, knots_v;    // computed by the exporter
  int lod;                 // step between selected grid lines
  float scale, max_w, min_w;
};

constexpr int ZEL_MAX_COLOR_LAYERS = 20;
constexpr int ZEL_MAX_DEP_MAPS = 6;
constexpr int ZEL_MAX_CAM_CPS = 40;
constexpr int ZEL_MAX_TFPAR = 4;
// Limits of script values that the program could not honour beyond them.
constexpr int ZEL_MAX_WATER_PLANES = 100;             // stacked water squares drawn per frame
constexpr int ZEL_MAX_REFRESH_MS = 10000;             // longest timer period: 10 s
constexpr int ZEL_VEG_KINDS = 6;  // indexed by the list names 0..5

// Height filters of hills and valleys.
enum { PNONE, PRIDGED, PCUT, PLOG, PCAVE, PCYL, ZEL_HEIGHT_FILTERS };
// Terrain filters.
enum { TF_SHORE, TF_UNDERWAT, TF_UWATDEP, TF_CUT, TF_AGE, TF_PEAK, TF_SHAKE, TF_RIDGED, TF_SMOOTH, TF_CANYONIZE };
// Plant kinds; also their display-list names.
enum { ZELLIST_PINES = 1, ZELLIST_TREES = 2, ZELLIST_WLILIES = 3, ZELLIST_CONIFERS = 4 };
constexpr int ZELLIST_SHADOW_RAYS = 20;  // display list of the shadow-ray picture
// Camera actions.
enum { CAM_MOVE_FORWARD, CAM_MOVE_BACK, CAM_MOVE_UP, CAM_MOVE_DOWN, CAM_STRAFE_LEFT,
       CAM_STRAFE_RIGHT, CAM_LOOK_UP, CAM_LOOK_DOWN, CAM_LOOK_LEFT, CAM_LOOK_RIGHT };
// Fixed texture names.
enum { TX_TERRAIN = 1, TX_WATER = 2, TX_SKY = 3 };
// View-switch animations.
enum { ANIM_HM = 0, ANIM_3D = 1 };

// Sides a grid may have: 2 vertices (one cell) up to 8193 (8192 cells).
constexpr int ZEL_MIN_SIDE = 2;
constexpr int ZEL_MAX_SIDE = 8193;

// Own sides of the three programs, zelmora, zelmora-medium and zelmora-small.
// Up to the first, every vertex is drawn each frame, whichever program runs; a
// larger land is drawn in chunks.
constexpr int ZEL_SIDE_ZELMORA = 400;
constexpr int ZEL_SIDE_MEDIUM = 200;
constexpr int ZEL_SIDE_SMALL = 100;

// The program's own side: the grid it starts with when no --size is given,
// the land whose world a grid of another side samples (zelworld) and the side
// whose pass sizes a larger grid keeps (zeldistrib). The program's entry sets
// it once, before anything else; ZEL_SIDE_ZELMORA until then.
int zelOwnSide();
void zelSetOwnSide(int side);

// Vertices per side of the grid in use, as zelSetGridSide last chose it (the
// program starts with its own side; 0 until then). Every whole-grid loop and
// layer takes its size from here.
extern int zelSide;  // written by zelSetGridSide only
inline int zelGridSide() { return zelSide; }
// Random perturbations one command may ask for: one per vertex.
inline int zelMaxPerts() { return zelSide * zelSide; }

// ---- grid layers: heap storage of zelGridSide()^2 elements each, zero until
// the first zelInitTerrain; zelSetGridSide sizes all of them at once ----
extern zelLayer<zelv3> terrain;          // vertex positions, z = height
extern zelLayer<zelv3> terrainUndo;      // one level of undo
extern zelLayer<zelv3> terrainNorm;      // unit normals
extern zelLayer<grgba> terrainCol;       // vertex colours (not clamped)
extern zelLayer<float> terrainShdw;      // shadow amount 0 lit .. 1
extern zelLayer<float> terrainVeg;       // plant height on the vertex
extern zelLayer<bool> terrainAdapt;      // vertex in the adaptive mesh
extern zelLayer<zelTX> terrainTexCoord;  // texture coordinates
extern zelLayer<uint8_t> terrainWeight;  // importance 0..255
extern zelLayer<float> terrainFlow;      // droplets that passed the vertex
extern zelLayer<float> terrainSediment;  // net height the droplets left (< 0: eroded)
extern zelLayer<float> terrainDrainage;  // drainage area of the last routing, share of the land 0..1
extern zelLayer<float> terrainLakeDepth; // lake surface above the ground, 0 where dry
// Working storage of one whole-grid step (a filter, the shadow blur, the
// weights, an erosion run). A step owns both for its whole run and calls no
// other step that uses them; nothing survives from one step to the next.
extern zelLayer<float> terrainScratch;
extern zelLayer<float> terrainScratch2;
// Every layer above that holds the land (all but the working storage), for
// code that handles them all at once (sizing, a copy of the whole land).
#define ZEL_LAND_LAYERS(X)                                                              \
  X(terrain) X(terrainUndo) X(terrainNorm) X(terrainCol) X(terrainShdw) X(terrainVeg)   \
  X(terrainAdapt) X(terrainTexCoord) X(terrainWeight) X(terrainFlow) X(terrainSediment) \
  X(terrainDrainage) X(terrainLakeDepth)

// Gives every layer side n x n, zeroed, and makes n the grid side. A side
// outside ZEL_MIN_SIDE..ZEL_MAX_SIDE, or one whose memory cannot be had, writes
// one error line and changes nothing; the result says whether it was taken.
bool zelSetGridSide(int n);
// Bytes per vertex the grid layers hold.
size_t zelLayerBytesPerVertex();

// X(type, name, default): every resettable global with its built-in default.
// Rock layers (zelstrata): factors of K, heights in height units; StrataOFF
// puts them back to these defaults.
#define ZEL_STRATA_STATE(X)                                                              \
  X(float, zelStrataHard, {1.0f})                                                        \
  X(float, zelStrataSoft, {1.0f})                                                        \
  X(float, zelStrataPeriod, {0.0f})     /* height of a hard and soft couplet, 0: none */ \
  X(float, zelStrataHardShare, {0.5f})                                                   \
  X(float, zelStrataBase, {0.0f})       /* where a hard bed begins */                    \
  X(float, zelStrataDip, {0.0f})        /* degrees */                                    \
  X(float, zelStrataDipAzimuth, {0.0f}) /* degrees from the u axis */                    \
  X(float, zelStrataVariation, {0.0f})  /* 0..1 of the period */                         \
  X(float, zelStrataSeed, {0.0f})                                                        \
  X(float, zelStrataNoise, {0.0f})      /* field strength, octaves of 2 */               \
  X(float, zelStrataNoiseWavelength, {0.25f})

#define ZEL_STATE(X)                                                                     \
  /* random seed */                                                                      \
  X(uint32_t, seedTerr, {7})                                                             \
  /* grid */                                                                             \
  X(float, Ustretch, {1.0f})                                                             \
  X(float, Vstretch, {1.0f})                                                             \
  X(float, zelWorldExtentSet, {0.0f}) /* world units across, 0: the own land's (zelworld) */ \
  X(float, zelHmax, {0.0f})        /* highest height last measured, >= 0 */              \
  X(float, zelHmin, {0.0f})        /* lowest height last measured, <= 0 */               \
  X(float, zwater, {0.2f})         /* water level, oscillated every tick */              \
  X(int, tprec, {1})               /* current drawing step, vertices */                  \
  X(int, finaltprec, {1})          /* drawing step while the user acts */                \
  X(int, prec, {8})                /* slices and stacks of plant solids */               \
  /* noise and perturbations */                                                          \
  X(float, Umaxvar, {0.4f})                                                              \
  X(float, Vmaxvar, {0.4f})                                                              \
  X(float, zelPertMag, {1.0f})                                                           \
  X(char, zelPertFilter, {PNONE})                                                        \
  X(std::array<float ZEL_COMMA ZEL_HEIGHT_FILTERS>, FilterParam, {})                         \
  X(zelF4, tfpar, {})              /* terrain-filter parameters */                       \
  X(float, zelAdaptForce, {0.0f})                                                        \
  X(float, zelAdaptBias, {0.0f})                                                         \
  /* weights and adaptive mesh */                                                        \
  X(uint8_t, zelMaxImportance, {0})                                                      \
  X(float, zelAdapTol, {0.0f})                                                           \
  /* colours */                                                                          \
  X(grgba, baseTerrainCol, {0.3f, 0.6f, 0.0f, 1.0f})                                     \
  X(grgba, baseTerrainColVar, {0.0f, 0.2f, 0.0f, 0.0f})                                  \
  X(float, zshallows, {0.2f})                                                            \
  X(grgba, shallowsCol, {0.7f, 0.8f, 0.6f, 1.0f})                                        \
  X(zelF3, waterMaxDepthCol, {0.0f, 0.0f, 0.0f})                                         \
  X(float, maxWaterDepth, {20.0f})                                                       \
  X(grgba, ShadowsSubCol, {0.5f, 0.5f, 0.5f, 0.0f})                                      \
  X(std::array<zelColorLayer ZEL_COMMA ZEL_MAX_COLOR_LAYERS>, terrainColorLayers, {})        \
  X(int, currTColorLayers, {0})                                                          \
  X(std::array<deposition_map ZEL_COMMA ZEL_MAX_DEP_MAPS>, zelDepMaps, {})                   \
  X(int, currdepmaps, {0})                                                               \
  /* erosion colour rules (flow: droplets per released droplet and vertex) */            \
  X(zelErosionColor, zelFlowCol, {false, 0.12f, 0.2f, 0.15f, 60.0f, 400.0f})               \
  X(zelErosionColor, zelSedimentCol, {false, 0.78f, 0.68f, 0.45f, 0.3f, 2.0f})            \
  /* droplet and thermal erosion (Erosion section) */                                    \
  X(float, zelDropInertia, {0.3f})      /* share of the old direction kept, 0..1 */      \
  X(float, zelDropCapacity, {1.0f})     /* sediment per unit of slope, speed, water */   \
  X(float, zelDropMinSlope, {0.01f})    /* capacity floor on flat ground */              \
  X(float, zelDropErosion, {0.3f})      /* share of the free capacity taken, 0..1 */     \
  X(float, zelDropDeposition, {0.5f})   /* share of the excess dropped, 0..1 */          \
  X(float, zelDropEvaporation, {0.02f}) /* share of the water lost per step, 0..1 */     \
  X(float, zelDropGravity, {4.0f})                                                       \
  X(float, zelDropStartSpeed, {1.0f})                                                    \
  X(float, zelDropStartWater, {1.0f})                                                    \
  X(int, zelDropLifetime, {50})         /* world units travelled (zelworld) */           \
  X(int, zelDropRadius, {2})            /* erosion brush radius, world units */          \
  X(float, zelTalusAngle, {38.0f})      /* degrees; steeper material slides */           \
  X(float, zelThermalRate, {0.5f})      /* share of the excess moved per iteration */    \
  X(float, zelDropDensity, {0.0f})      /* droplets per own vertex area since cleared */ \
  X(bool, zelDropParallel, {false})     /* droplets of distant tiles run at once */      \
  /* gradient noise, masks and rivers (Landform section); lengths in land sides */      \
  X(float, zelNoiseLacunarity, {2.0f})  /* wavelength divisor per octave */              \
  X(float, zelNoiseGain, {0.5f})        /* weight factor per octave */                   \
  X(float, zelNoiseWarp, {0.0f})        /* domain warp strength, 0: none */              \
  X(float, zelNoiseWarpWavelength, {0.5f})                                               \
  X(float, zelNoiseOriginU, {0.0f})     /* this land's corner in a larger world */       \
  X(float, zelNoiseOriginV, {0.0f})                                                      \
  X(float, zelCoastRoughness, {0.05f})  /* how far a mask's coast wanders */             \
  X(float, zelNoiseStopWavelength, {0.0f}) /* land sides; 0: octaves to the grid side */  \
  ZEL_STRATA_STATE(X)                                                                    \
  X(float, zelRiverErodibility, {1.0f})   /* K of the stream power law */                \
  X(float, zelRiverAreaExp, {0.5f})     /* m */                                          \
  X(float, zelRiverSlopeExp, {1.0f})    /* n */                                          \
  X(float, zelRiverUplift, {0.0f})      /* height per unit time */                       \
  X(float, zelRiverUpliftShape, {0.0f}) /* 0..1: share of the uplift following the land */ \
  X(float, zelRiverDiffusion, {0.0f})   /* hillslope diffusion, sides^2 per unit time */ \
  X(float, zelRiverChannelArea, {0.0f}) /* share of the land a channel gathers at least */ \
  X(bool, zelRiverFloodPits, {false})   /* flood only a land with pits */                 \
  X(bool, zelRiverKeepChannels, {false}) /* creep leaves the channels as the rivers cut them */ \
  X(float, zelRiverDeposition, {0.0f})  /* G: share of the sediment flux laid down */      \
  X(float, zelRiverTimeStep, {1.0f})                                                     \
  X(float, zelRiverJitter, {1.0f})      /* 0..1: grid-bound to unbiased routing */       \
  X(float, zelRiverSeaLevel, {-999999.0f}) /* heights at or below end the rivers */      \
  X(zelErosionColor, zelRiverCol, {false, 0.2f, 0.35f, 0.6f, 0.0005f, 0.02f})            \
  /* shadows */                                                                          \
  X(float, zelShadowsPrec, {60.0f})                                                      \
  X(float, zelShadowMaxDist, {0.0f})                                                     \
  X(int16_t, zelShadowBlur, {0})                                                         \
  X(int, zelShadowCompMode, {0})                                                         \
  /* general */                                                                          \
  X(int, zelRefreshTime, {40})     /* ms between timer ticks */                          \
  X(float, zelInactivityT, {0.5f}) /* seconds until the user counts as idle */           \
  /* terrain materials and textures */                                                   \
  X(float, zelTexR, {0.0f})        /* terrain texture repeats across the grid */         \
  X(zelF4, TerrainAMat, {0.0f, 0.2f, 0.0f, 1.0f})                                        \
  X(zelF4, TerrainDMat, {0.0f, 0.7f, 0.0f, 1.0f})                                        \
  X(zelF4, TerrainSMat, {0.0f, 0.1f, 0.0f, 1.0f})                                        \
  /* environment */                                                                      \
  X(zelF4, skyMat, {0.0f, 0.0f, 0.0f, 0.0f})                                             \
  X(zelF4, zelFogColor, {0.0f, 1.0f, 1.0f, 1.0f})                                        \
  X(float, zelFogDens, {0.006f})                                                         \
  X(zelF4, SunLightPos, {10.0f, -10.0f, 20.0f, 0.0f})                                    \
  X(zelF4, SunLightDiff, {1.0f, 1.0f, 0.8f, 1.0f})                                       \
  X(zelF4, WaterLightPos, {-10.0f, 10.0f, -20.0f, 0.0f})                                 \
  X(zelF4, WaterLightDiff, {0.0f, 0.1f, 0.3f, 1.0f})                                     \
  X(float, zelTexW, {0.0f})        /* water texture repeats per water square */          \
  X(zelF4, waterMat, {0.0f, 0.6f, 1.0f, 0.3f})                                           \
  X(zelF4, waterSMat, {0.5f, 0.5f, 0.5f, 1.0f})                                          \
  X(float, waterSh, {50.0f})                                                             \
  X(float, zwatervar, {0.01f})                                                           \
  X(int, waterPlanes, {1})                                                               \
  /* physics */                                                                          \
  X(float, zelGravAccel, {0.0f})                                                         \
  X(float, zelFullGripAng, {0.0f})                                                       \
  X(float, zelSlopeGrip, {0.0f})                                                         \
  /* vegetation */                                                                       \
  X(zelF4, vegeMat, {0.0f, 0.2f, 0.0f, 1.0f})                                            \
  X(zelF4, vegeSMat, {0.0f, 0.1f, 0.0f, 1.0f})                                           \
  X(zelF4, vegeDMat, {0.0f, 0.6f, 0.0f, 1.0f})                                           \
  X(int, vegMaxPines, {40})                                                              \
  X(int, vegMaxTrees, {100})                                                             \
  X(int, vegMaxLilies, {400})                                                            \
  X(int, vegMaxConifers, {200})                                                          \
  X(std::array<zelVegeGrowLayer ZEL_COMMA ZEL_VEG_KINDS>, vegetationGrowth, {})              \
  X(int, vegTreeRec, {5})                                                                \
  X(float, vegTreeH, {0.4f})                                                             \
  X(float, vegTreeR, {0.6f})                                                             \
  X(float, vegPineH, {2.0f})                                                             \
  X(float, vegPineR, {0.1f})                                                             \
  X(float, vegLilyH, {0.3f})                                                             \
  X(float, vegLilyR, {0.2f})                                                             \
  X(float, vegConifH, {1.0f})                                                            \
  X(float, vegConifHvar, {0.2f})                                                         \
  X(std::array<bool ZEL_COMMA ZEL_VEG_KINDS>, vegeLayers, {})                                \
  /* export */                                                                           \
  X(zelXCMparams, XCpar, {})                                                             \
  X(int, zelExportLod, {1})        /* mesh export step, vertices */                      \
  X(bool, BzelExportShadows, {true}) /* colour exports darkened by the shadows */        \
  X(float, zelExportScale, {1.0f}) /* metres per world unit in the side files */         \
  /* perturbation area of menus and keys; the edit pointer */                            \
  X(int, pUrange, {10})                                                                  \
  X(int, pVrange, {10})                                                                  \
  X(int, pUrangev, {8})                                                                  \
  X(int, pVrangev, {8})                                                                  \
  X(zelCCP, zelCPoint, {0, 0})                                                           \
  /* mouse: previous motion event's position; window size (reshape and events) */        \
  X(int, motDX, {0})                                                                     \
  X(int, motDY, {0})                                                                     \
  X(int, zelWinW, {800})                                                                 \
  X(int, zelWinH, {600})                                                                 \
  /* camera (the camera module moves it; scripts and menus write it too) */              \
  X(float, camx, {0.0f})                                                                 \
  X(float, camy, {-5.0f})                                                                \
  X(float, camz, {5.0f})                                                                 \
  X(float, targx, {0.0f})                                                                \
  X(float, targy, {0.0f})                                                                \
  X(float, targz, {0.0f})                                                                \
  X(float, upx, {0.0f})                                                                  \
  X(float, upy, {0.0f})                                                                  \
  X(float, upz, {1.0f})                                                                  \
  X(float, camstep, {1.0f})        /* factor applied to every move */                    \
  X(zelv3, pcampos, {0.0f, 0.0f, 0.0f})                                                  \
  X(zelv3, ptargpos, {0.0f, 0.0f, 0.0f})                                                 \
  X(float, zelCameraHeight, {0.5f})                                                      \
  X(float, camWalkHeight, {0.0f})                                                        \
  X(float, zelAccel, {0.1f})                                                             \
  X(float, zelAccelDT, {0.0f})                                                           \
  X(float, zelPickTime, {0.0f})                                                          \
  X(float, zelFOV, {20.0f})        /* degrees */                                         \
  X(std::array<zelCCP ZEL_COMMA ZEL_MAX_CAM_CPS>, zelCamPath, {})                            \
  X(int, zelCamCPs, {0})                                                                 \
  X(int, zelCamITcps, {40})        /* ticks between two control points */                \
  X(int, zelCamLAcps, {2})         /* control points looked ahead */                     \
  X(int, zelCurrCamCP, {0})                                                              \
  X(int, zelCurrCamIT, {0})                                                              \
  X(float, zelRotRate, {100.0f})   /* window pixels per degree of mouse turn */          \
  X(float, zelCamRotMaxPolyReduct, {8.0f})                                               \
  X(float, zelMotionTol, {0.0f})   /* mouse dead zone, pixels */                         \
  /* view-switch animation and height-map view */                                        \
  X(float, zelAnimHM, {0.0f})                                                            \
  X(float, zelAnim3D, {0.0f})                                                            \
  X(float, hmx, {0.0f})                                                                  \
  X(float, hmy, {0.0f})                                                                  \
  X(float, hmz, {200.0f})                                                                \
  X(float, zelHMsize, {0.5f})                                                            \
  X(float, ortho, {0.1f})                                                                \
  X(float, uHor, {16.0f})                                                                \
  X(float, vHor, {16.0f})                                                                \
  /* clock and activity */                                                               \
  X(float, zelTime, {0.0f})        /* seconds since start, refreshed every tick */       \
  X(float, zelLastActive, {0.0f})                                                        \
  /* display switches */                                                                 \
  X(bool, BzelLit, {true})                                                               \
  X(bool, BzelFog, {false})                                                              \
  X(bool, BzelWatBlend, {true})                                                          \
  X(bool, BzelWater, {true})                                                             \
  X(bool, BzelSky, {true})                                                               \
  X(bool, BzelTN, {false})                                                               \
  X(bool, BzelCamP, {false})                                                             \
  X(bool, BzelBox, {false})                                                              \
  X(bool, BzelShdw, {true})                                                              \
  X(bool, BzelCamLookAhead, {false})                                                     \
  X(bool, BzelAutoCam, {false})                                                          \
  X(bool, BeditMode, {false})                                                            \
  X(bool, BzelRays, {false})                                                             \
  X(bool, BzelScanImportMenu, {true})                                                    \
  X(bool, BzelShowAdapt, {false})                                                        \
  X(bool, BzelUseAdapt, {false})                                                         \
  X(bool, BzelZeroPlane, {false})                                                        \
  X(bool, BzelPolyReduct, {true})                                                        \
  X(bool, BzelShowHM, {false})                                                           \
  X(bool, BzelTexture, {true})                                                           \
  X(bool, BzelActive, {false})                                                           \
  X(bool, BzelGravity, {false})                                                          \
  X(bool, BzelWeights, {false})                                                          \
  X(bool, BzelInfo, {false})                                                             \
  X(bool, BzelMotionLock, {false})                                                       \
  X(bool, BzelRedrawLock, {false})                                                       \
  X(bool, BzelCamTumble, {false})                                                        \
  X(bool, BzelHMErosion, {false})      /* height map shows flow and sediment */         \
  X(bool, BzelHMRivers, {false})       /* height map shows the river network */

#define ZEL_COMMA ,
#define ZEL_DECLARE(type, name, ...) extern type name;
ZEL_STATE(ZEL_DECLARE)
#undef ZEL_DECLARE

// Restores every global of ZEL_STATE to its built-in default.
void zelResetState();
// The rock layers back to their defaults (one rock everywhere).
void zelResetStrata();
// Zeroes every grid layer (their state before the first zelInitTerrain).
void zelClearLayers();

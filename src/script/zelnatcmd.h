// zelnatcmd: the script side of gradient noise, masks, features and river
// networks. Generation commands (tokens; positions, radii and lengths in land
// sides, 0..1 across the land; heights in world units):
//   GRADIENT_NOISE form octaves wavelength amplitude   form FBM, RIDGED or BILLOW;
//                                   adds amplitude x noise; two draws from seedTerr
//   ISLAND_MASK shape radius width sea    shape ROUND or BORDER; the land sinks
//                                   towards height sea past the coast; two draws
//   IMAGE_MASK file sea             a grey PNG as the mask (white land, black sea)
//   FEATURE kind u v radius height  kind HILL, VALLEY, PLATEAU or CRATER; no draws
//   STREAM_POWER steps              uplift, rivers and hillslopes; two draws
//   UPDATEDRAINAGE                  routes the water of the land as it stands
// The Landform section (word keywords) holds their settings:
//   NoiseLacunarity f, NoiseGain f, NoiseWarp strength wavelength,
//   NoiseOrigin u v, CoastRoughness f, NoiseStopWavelength w,
//   StrataErodibility hard soft, StrataBeds period hardShare, StrataBase h,
//   StrataDip degrees azimuth, StrataVariation amount seed,
//   StrataNoise amount wavelength, StrataOFF, RiverErodibility K,
//   RiverAreaExponent m, RiverSlopeExponent n, RiverUplift U, RiverUpliftShape f,
//   RiverDiffusion D, RiverTimeStep dt, RiverChannelArea a, RiverDeposition G,
//   RiverFlood always|pits, RiverKeepChannels on|off, RiverJitter j, RiverSeaLevel h,
//   RiverColor r g b lo hi, RiverColorOFF, HeightMapRivers on|off.
// Each number has its range (the keyword table in zelnatcmd.cpp); a value past
// it is stored at the nearest end, with an "ERROR : " line.
// Bad names and counts past a limit are reported with an "ERROR : " line.
#pragma once
#include <cstdio>

// Steps of one STREAM_POWER command: at most ZEL_MAX_RIVER_STEPS, and no
// more than zelLimits.riverWork vertex-steps (zellimits), so a larger grid
// runs fewer steps per command.
constexpr int ZEL_MAX_RIVER_STEPS = 1000;
// A command of more than this share of the work limit prints progress lines.
constexpr double ZEL_RIVER_PROGRESS_SHARE = 20;
// The most steps one command runs on the grid in use (at least 1).
int zelRiverMostSteps();

// Runs cmd when it is one of the commands above (true); false when it is none.
bool zelGenNaturalCommand(FILE* fp, const char* cmd);
// The Landform section reader (header "[] Loading Landform settings...") is
// declared with the other section readers in zelin.h.

// zelnatcmd: Generation commands and Landform keywords of gradient noise,
// masks, features and river networks (see zelnatcmd.h).
#include "script/zelnatcmd.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "core/zellog.h"
#include "core/zelrng.h"
#include "core/zelstop.h"  // a stopped stream power writes no line
#include "script/zelin.h"
#include "script/zellimits.h"
#include "terrain/zeldef.h"
#include "terrain/zelgnoise.h"
#include "terrain/zelmask.h"
#include "terrain/zelrivers.h"

// Runs script commands that add noise, masks, features and river erosion to the height grid, and
// stores the settings they use. zelGenNaturalCommand picks a handler by name, and the handler
// reads its arguments from the stream. Noise, mask and feature handlers change a local vector of
// heights and write it back with zelSetGridHeights. zelReadLandform writes shared globals keyword
// by keyword, and a command uses what they hold when it runs, so a Landform section must precede
// the commands it is meant for. Seeds are drawn from seedTerr, so the order of the drawing
// commands matters too.
static bool zelIs(const char* a, const char* b) { return std::strcmp(a, b) == 0; }

// One script word and the constant it stands for. The handlers also use the value as an index into
// the same table to print the name, so each entry must stand at the position equal to its value.
struct zelNamedValue {
  const char* name;
  int value;
};

static const zelNamedValue zelNoiseForms[] = {
    {"FBM", ZEL_NOISE_FBM}, {"RIDGED", ZEL_NOISE_RIDGED}, {"BILLOW", ZEL_NOISE_BILLOW}};
static const zelNamedValue zelMaskShapes[] = {{"ROUND", ZEL_MASK_ROUND}, {"BORDER", ZEL_MASK_BORDER}};
static const zelNamedValue zelFeatureKinds[] = {{"HILL", ZEL_FEATURE_HILL},
                                                {"VALLEY", ZEL_FEATURE_VALLEY},
                                                {"PLATEAU", ZEL_FEATURE_PLATEAU},
                                                {"CRATER", ZEL_FEATURE_CRATER}};

// Reads a name on the command's line and finds it in the table; an error
// line when there is none or it is none of them.
template <size_t N>
static bool zelScanName(FILE* fp, const char* cmd, const zelNamedValue (&table)[N], int* value) {
  char name[ZEL_TOKEN_LEN];
  // zelScanLineValue has already written its error line on failure, so nothing is added here.
  // *value is written only on a match.
  if (!zelScanLineValue(fp, cmd, "name", name)) return false;
  for (const zelNamedValue& n : table)
    if (zelIs(name, n.name)) {
      *value = n.value;
      return true;
    }
  // The list of known names is built from the table, so a new entry appears in the message by
  // itself; for the noise forms it reads "FBM, RIDGED, BILLOW".
  std::string known;
  for (const zelNamedValue& n : table) known += (known.empty() ? "" : ", ") + std::string(n.name);
  zelError(ZEL_TO_LOG, "%s: unknown name '%s' (known: %s).\n", cmd, name, known.c_str());
  return false;
}

// A noise seed of two draws from seedTerr: the same commands after the same
// SETSEED always give the same noise.
static uint32_t zelDrawNoiseSeed() {
  // The first draw gives the high half, the second the low half: draws of 1 and 2 give 65538. Two
  // statements fix the order of the draws; inside one expression the operands of | could be
  // evaluated either way round, and the seed would depend on the compiler.
  uint32_t hi = (uint32_t)rnd(&seedTerr, 65536);
  return hi << 16 | (uint32_t)rnd(&seedTerr, 65536);
}

static void zelGenGradientNoise(FILE* fp) {
  int form = 0;
  // An unknown form returns before any draw, so seedTerr does not advance and the noise of later
  // commands is not shifted.
  if (!zelScanName(fp, "GRADIENT_NOISE", zelNoiseForms, &form)) return;
  // These defaults stand for a number that does not read. Such text is not consumed, so the
  // numbers after it fail on the same text and keep their defaults as well.
  int octaves = 6;
  float wavelength = 0.5f, amplitude = 1.0f;
  zelScanIntIn(fp, "GRADIENT_NOISE octaves", &octaves, {1, ZEL_MAX_NOISE_OCTAVES, ZEL_RANGE_ERROR});
  zelScanFloat(fp, "GRADIENT_NOISE wavelength", &wavelength);
  zelScanFloat(fp, "GRADIENT_NOISE amplitude", &amplitude);
  zelNoiseParams p = zelNoiseClamp({form, octaves, wavelength, zelNoiseLacunarity, zelNoiseGain, zelNoiseWarp,
                                    zelNoiseWarpWavelength});
  // Keeps the clamped octave count before the next line replaces p.octaves with the count for this
  // grid side; swapping the two lines would lose it.
  p.weighed = p.octaves;
  p.octaves = zelNoiseOctavesAtSide(p, zelGridSide(), zelOwnSide(), zelNoiseStopWavelength);
  if (!std::isfinite(amplitude)) amplitude = 0;
  uint32_t seed = zelDrawNoiseSeed();
  const int side = zelGridSide();
  // The cast makes the product size_t, so a large side cannot overflow int. The loop below indexes
  // n by the size of z, so the grid must not hold more than side x side heights.
  std::vector<float> z = zelGridHeights(), n((size_t)side * side);
  zelNoiseFill(n.data(), side, zelNoiseOriginU, zelNoiseOriginV, 1.0, amplitude, p, seed);
  for (size_t i = 0; i < z.size(); i++) z[i] += n[i];
  zelSetGridHeights(z);
  zelLog("Gradient Noise %s added: %d octaves, wavelength %.3f, amplitude %.2f.\n", zelNoiseForms[form].name,
         p.octaves, p.wavelength, amplitude);
}

static void zelGenIslandMask(FILE* fp) {
  int shape = 0;
  if (!zelScanName(fp, "ISLAND_MASK", zelMaskShapes, &shape)) return;
  float radius = 0.35f, width = 0.1f, sea = 0.0f;
  zelScanFloat(fp, "ISLAND_MASK radius", &radius);
  zelScanFloat(fp, "ISLAND_MASK width", &width);
  zelScanFloat(fp, "ISLAND_MASK sea", &sea);
  // The seed is drawn last, once the shape is known to be valid, and a braced list is evaluated
  // left to right.
  zelIslandShape s = {shape, radius, width, zelCoastRoughness, zelDrawNoiseSeed()};
  if (!std::isfinite(s.radius)) s.radius = 0.35;
  // The negated test catches a NaN as well as a negative width: -0.2 becomes 0, a coast of no
  // width.
  if (!(s.width >= 0) || !std::isfinite(s.width)) s.width = 0;
  if (!std::isfinite(sea)) sea = 0;
  std::vector<float> z = zelGridHeights();
  zelApplyIslandMask(z.data(), zelGridSide(), s, sea);
  zelSetGridHeights(z);
  zelLog("Island Mask %s applied: radius %.3f, coast width %.3f, sea floor %.2f.\n", zelMaskShapes[shape].name,
         s.radius, s.width, sea);
}

static void zelGenImageMask(FILE* fp) {
  char file[ZEL_TOKEN_LEN];
  if (!zelScanLineValue(fp, "IMAGE_MASK", "file name", file)) return;
  float sea = 0.0f;
  // Read before the image is loaded, so that a file that fails still has its number taken from the
  // stream and the next command is read whole. The grid is not touched until the load succeeds.
  zelScanFloat(fp, "IMAGE_MASK sea", &sea);
  zelMaskImage img;
  std::string why;
  if (!zelLoadMaskImage(file, img, why)) {
    zelError(ZEL_TO_LOG, "IMAGE_MASK: '%s' not read (%s).\n", file, why.c_str());
    return;
  }
  if (!std::isfinite(sea)) sea = 0;
  std::vector<float> z = zelGridHeights();
  zelApplyImageMask(z.data(), zelGridSide(), img, sea);
  zelSetGridHeights(z);
  zelLog("Image Mask '%s' (%d x %d) applied, sea floor %.2f.\n", file, img.width, img.height, sea);
}

static void zelGenFeature(FILE* fp) {
  int kind = 0;
  if (!zelScanName(fp, "FEATURE", zelFeatureKinds, &kind)) return;
  // FEATURE HILL 0.3 0.4 followed by a word keeps radius 0.1 and height 1, with an error line for
  // each missing number.
  float v[4] = {0.5f, 0.5f, 0.1f, 1.0f};  // u, v, radius, height
  const char* names[4] = {"FEATURE u", "FEATURE v", "FEATURE radius", "FEATURE height"};
  for (int i = 0; i < 4; i++) zelScanFloat(fp, names[i], &v[i]);
  for (float& x : v)
    if (!std::isfinite(x)) x = 0;
  std::vector<float> z = zelGridHeights();
  zelAddFeature(z.data(), zelGridSide(), kind, v[0], v[1], v[2], v[3]);
  zelSetGridHeights(z);
  zelLog("Feature %s at (%.3f, %.3f), radius %.3f, height %.2f.\n", zelFeatureKinds[kind].name, v[0], v[1], v[2],
         v[3]);
}

// With the built-in limit of 4e9, a side of 4097 has 16785409 vertices and gets 238 steps, 8193
// gets 59, and 1025 would get 3807 but is held to 1000. The product is taken in double so it
// cannot overflow int, and the bounds are tested before the conversion to int. At least one step
// is allowed even where it exceeds the limit.
int zelRiverMostSteps() {
  double vertices = (double)zelGridSide() * zelGridSide();
  double most = std::floor(zelLimits.riverWork / (vertices > 0 ? vertices : 1));
  return most < 1 ? 1 : most > ZEL_MAX_RIVER_STEPS ? ZEL_MAX_RIVER_STEPS : (int)most;
}

static void zelGenStreamPower(FILE* fp) {
  int steps = 0;
  // Past 0 or the work one command may take (steps x vertices): one error
  // line naming the count run.
  zelScanIntIn(fp, "STREAM_POWER steps", &steps, {0, (double)zelRiverMostSteps(), ZEL_RANGE_ERROR});
  const double vertices = (double)zelGridSide() * zelGridSide();
  // The second argument asks for progress lines past a twentieth of the work limit: with the
  // built-in limits at side 4097, from 12 steps on.
  zelStreamPower(steps, (double)steps * vertices > zelLimits.riverWork / ZEL_RIVER_PROGRESS_SHARE);
  if (zelStopRequested()) return;  // stopped: the grid is as it was
  const zelRiverStats& r = zelLastRiverRun;
  zelLog("Stream Power: %d steps; uplift %.4f, eroded %.4f, laid on floors %.4f, settled in lakes %.4f, "
         "carried off %.4f, diffusion %.4f, border %.4f; last change %.3g.\n",
         r.steps, r.uplifted, r.eroded, r.floors, r.deposited, r.carriedOff, r.diffused, r.edges, r.change);
}

// True means the name was recognised, not that the command succeeded: a bad argument still gives
// true. On false nothing has been read from the stream, so the caller can try cmd elsewhere.
bool zelGenNaturalCommand(FILE* fp, const char* cmd) {
  if (zelIs(cmd, "GRADIENT_NOISE")) {
    zelGenGradientNoise(fp);
  } else if (zelIs(cmd, "ISLAND_MASK")) {
    zelGenIslandMask(fp);
  } else if (zelIs(cmd, "IMAGE_MASK")) {
    zelGenImageMask(fp);
  } else if (zelIs(cmd, "FEATURE")) {
    zelGenFeature(fp);
  } else if (zelIs(cmd, "STREAM_POWER")) {
    zelGenStreamPower(fp);
  } else if (zelIs(cmd, "UPDATEDRAINAGE")) {
    zelUpdateDrainage();
    zelLog("Drainage Updated.\n");
  } else {
    return false;
  }
  return true;
}

// ---- Landform section ----

// A keyword storing n floats, each within its range, echoed to the log with
// its label (the value used). The ranges are what the noise and the river
// code rely on: a lacunarity below 1 would shrink the octaves' wavelengths
// into nothing, a jitter or an uplift share is a share, and the river
// solver's exponents stay where the implicit step converges.
struct zelLandformKey {
  const char* key;
  // Only the first n entries are set; the second is null for a keyword of one value.
  float* target[2];
  int n;
  const char* label;
  // The defaults apply only when an entry gives no ranges at all. If it gives just one, the second
  // becomes 0 to 0, which is harmless for n = 1 but would force the second value of a pair to 0.
  zelRange range[2] = {ZEL_FLOAT_RANGE, ZEL_FLOAT_RANGE};
};

constexpr zelRange ZEL_LAND_SHARE = {0, 1, ZEL_RANGE_ERROR};
// Zero is included: RiverTimeStep 0 is stored as typed, while -1 is stored as 0 with an error
// line.
constexpr zelRange ZEL_LAND_POSITIVE = {0, 1e6, ZEL_RANGE_ERROR};
constexpr zelRange ZEL_LAND_WAVELENGTH = {1e-4, 1e4, ZEL_RANGE_ERROR};  // land sides
constexpr zelRange ZEL_STRATA_FACTOR = {1e-3, 1e3, ZEL_RANGE_ERROR};    // of K

// Keys must consist of letters only, since the section reads words that end at the first
// non-letter. NoiseLacunarity 0.5 is stored as 1 with an error line. The strata seed is held in a
// float like the rest, and its upper end, 2^24 - 1, lies within the integers a float represents
// exactly.
static const zelLandformKey zelLandformKeys[] = {
    {"NoiseLacunarity", {&zelNoiseLacunarity}, 1, "Noise Lacunarity", {{1, 8, ZEL_RANGE_ERROR}}},
    {"NoiseGain", {&zelNoiseGain}, 1, "Noise Gain", {ZEL_LAND_SHARE}},
    {"NoiseWarp", {&zelNoiseWarp, &zelNoiseWarpWavelength}, 2, "Noise Warp",
     {{-10, 10, ZEL_RANGE_ERROR}, ZEL_LAND_WAVELENGTH}},
    {"NoiseOrigin", {&zelNoiseOriginU, &zelNoiseOriginV}, 2, "Noise Origin"},
    {"CoastRoughness", {&zelCoastRoughness}, 1, "Coast Roughness"},
    {"NoiseStopWavelength", {&zelNoiseStopWavelength}, 1, "Noise Stop Wavelength", {{0, 1e4, ZEL_RANGE_ERROR}}},
    {"StrataErodibility", {&zelStrataHard, &zelStrataSoft}, 2, "Strata Erodibility",
     {ZEL_STRATA_FACTOR, ZEL_STRATA_FACTOR}},
    {"StrataBeds", {&zelStrataPeriod, &zelStrataHardShare}, 2, "Strata Beds", {ZEL_LAND_POSITIVE, ZEL_LAND_SHARE}},
    {"StrataBase", {&zelStrataBase}, 1, "Strata Base", {{-1e6, 1e6, ZEL_RANGE_ERROR}}},
    {"StrataDip", {&zelStrataDip, &zelStrataDipAzimuth}, 2, "Strata Dip",
     {{-80, 80, ZEL_RANGE_ERROR}, {-360, 360, ZEL_RANGE_ERROR}}},
    {"StrataVariation", {&zelStrataVariation, &zelStrataSeed}, 2, "Strata Variation",
     {ZEL_LAND_SHARE, {0, 16777215, ZEL_RANGE_ERROR}}},
    {"StrataNoise", {&zelStrataNoise, &zelStrataNoiseWavelength}, 2, "Strata Noise",
     {{0, 8, ZEL_RANGE_ERROR}, ZEL_LAND_WAVELENGTH}},
    {"RiverErodibility", {&zelRiverErodibility}, 1, "River Erodibility", {ZEL_LAND_POSITIVE}},
    {"RiverAreaExponent", {&zelRiverAreaExp}, 1, "River Area Exponent", {{0, 2, ZEL_RANGE_ERROR}}},
    {"RiverSlopeExponent", {&zelRiverSlopeExp}, 1, "River Slope Exponent", {{0.5, 4, ZEL_RANGE_ERROR}}},
    {"RiverUplift", {&zelRiverUplift}, 1, "River Uplift", {{-1e6, 1e6, ZEL_RANGE_ERROR}}},
    {"RiverUpliftShape", {&zelRiverUpliftShape}, 1, "River Uplift Shape", {ZEL_LAND_SHARE}},
    {"RiverDiffusion", {&zelRiverDiffusion}, 1, "River Diffusion", {ZEL_LAND_POSITIVE}},
    {"RiverTimeStep", {&zelRiverTimeStep}, 1, "River Time Step", {ZEL_LAND_POSITIVE}},
    {"RiverChannelArea", {&zelRiverChannelArea}, 1, "River Channel Area", {ZEL_LAND_SHARE}},
    {"RiverDeposition", {&zelRiverDeposition}, 1, "River Deposition", {{0, 10, ZEL_RANGE_ERROR}}},
    {"RiverJitter", {&zelRiverJitter}, 1, "River Jitter", {ZEL_LAND_SHARE}},
    {"RiverSeaLevel", {&zelRiverSeaLevel}, 1, "River Sea Level"},
};

static void zelApplyLandformKey(FILE* fp, const char* kw) {
  for (const zelLandformKey& k : zelLandformKeys)
    if (zelIs(kw, k.key)) {
      for (int i = 0; i < k.n; i++) zelScanFloatIn(fp, kw, k.target[i], k.range[i]);
      // Testing n keeps the null second target from being read. The line prints the values now
      // held, so it also appears when nothing was stored.
      if (k.n == 1)
        zelLog("%s set to %g.\n", k.label, *k.target[0]);
      else
        zelLog("%s set to %g %g.\n", k.label, *k.target[0], *k.target[1]);
      return;
    }
  if (zelIs(kw, "RiverColor")) {
    // Starts from the present colour, so a component that does not read keeps its old value; the
    // rule is switched on either way.
    float v[5] = {zelRiverCol.r, zelRiverCol.g, zelRiverCol.b, zelRiverCol.lo, zelRiverCol.hi};
    zelScanFloats(fp, kw, v, 5);
    zelRiverCol = {true, v[0], v[1], v[2], v[3], v[4]};
    zelLog("River Color set to (%.2f, %.2f, %.2f) from %g to %g of the land.\n", v[0], v[1], v[2], v[3], v[4]);
  } else if (zelIs(kw, "StrataOFF")) {
    zelResetStrata();
    zelLog("Strata off.\n");
  } else if (zelIs(kw, "RiverColorOFF")) {
    zelRiverCol.on = false;
    zelLog("River Color off.\n");
  } else if (zelIs(kw, "RiverKeepChannels")) {
    zelScanOnOff(fp, kw, &zelRiverKeepChannels);
    zelLog("River Keep Channels %s.\n", zelRiverKeepChannels ? "on" : "off");
  } else if (zelIs(kw, "RiverFlood")) {
    char value[ZEL_TOKEN_LEN];
    // The failed read has already been reported. Clearing the first character makes value match
    // neither word and skips the second error line, so the setting stays and the log shows it
    // unchanged.
    if (!zelScanLineValue(fp, kw, "value", value)) value[0] = '\0';
    if (zelIs(value, "pits")) zelRiverFloodPits = true;
    else if (zelIs(value, "always")) zelRiverFloodPits = false;
    else if (value[0]) zelError(ZEL_TO_LOG, "RiverFlood: '%s' is neither 'always' nor 'pits'.\n", value);
    zelLog("River Flood %s.\n", zelRiverFloodPits ? "only where the land has pits" : "at every step");
  } else if (zelIs(kw, "HeightMapRivers")) {
    zelScanOnOff(fp, kw, &BzelHMRivers);
    zelLog("Height Map Rivers %s.\n", BzelHMRivers ? "on" : "off");
  }
}

FILE* zelReadLandform(FILE* fp) {
  char kw[ZEL_TOKEN_LEN];
  zelLog("[] Loading Landform settings...\n");
  while (!zelStreamEnded(fp)) {
    zelScanAlphaString(fp, kw);
    if (zelIs(kw, "END")) return fp;
    // Must come before the keyword is applied, because error lines written while it runs name the
    // place noted here.
    zelMarkKeyword(kw);
    zelApplyLandformKey(fp, kw);
  }
  // Reached only when the stream ended without END; the settings read so far stay in force.
  zelSectionRanOut();
  return fp;
}

// zelvocab: the keyword table of the script checker (see zelvocab.h).
#include "script/zelvocab.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <vector>

// Holds the script keywords, section by section, as constant tables and answers lookups over them:
// exact search, the nearest spelling of a mistyped word, and the test of a keyword's first value
// word. zelSections joins the section tables, and the section lookups walk it in order. Exact
// searches compare case and length strictly; the nearest-spelling ones score each name through
// zelCloseness, which turns to zelDistance once a mere difference in case is ruled out. The tables
// have static storage and never change, so pointers and spans into them stay valid for the whole
// run.
static constexpr zelKeyword zelGeneralKeywords[] = {
    {"RefreshFrequencyMSEC", "n"}, {"TerrainMeshAccuracy", "n"}, {"UserInactivityTimeSEC", "n"},
    {"DistributedComputation", "tn", "COLORLAYER SHADOWLAYER"}, {"ENABLEimportMenu", ""}, {"DISABLEimportMenu", ""},
    {"PolyOptimizationForce", "n"}, {"PolyOptimizationBias", "n"}, {"WorkerThreads", "n"}};

static constexpr zelKeyword zelCameraKeywords[] = {
    {"CameraFieldOfView", "n"}, {"CameraTerrainHeight", "n"}, {"CameraControlPoints", "*"},
    {"CameraControlPointsInterpolation", "n"}, {"CameraStart", ""}, {"CameraENABLELookAheadTarget", ""},
    {"CameraDISABLELookAheadTarget", ""}, {"CameraLookAheadControlPoints", "n"},
    {"CameraTargetPosition", "nnn"}, {"WalkHeight", "n"}, {"CameraRotationRatio", "n"},
    {"CameraMaxAccuracyReduction", "n"}, {"CameraAcceleration", "n"}, {"CameraAccelerationMaxDelay", "n"},
    {"MouseDeadZone", "n"}};

static constexpr zelKeyword zelTerrainKeywords[] = {
    {"TerrainTextureTGA", "t"}, {"TerrainTextureScaling", "n"}, {"TerrainStretchUV", "nn"},
    {"TerrainHorizontalMaxPerturbationUV", "nn"}, {"TerrainAmbient", "nnnn"}, {"TerrainDiffuse", "nnnn"},
    {"TerrainSpecular", "nnnn"}, {"BaseTerrainColor", "nnnnnnnn"}, {"ShallowsHeight", "nnnnn"},
    {"CLEARHeightColorLayers", ""}, {"HeightColorLayer", "nnnnn"}, {"INITDepMaps", ""},
    {"DepositionMap", "*"}, {"ErosionFlowColor", "nnnnn"}, {"ErosionSedimentColor", "nnnnn"},
    {"ErosionColorsOFF", ""}, {"TerrainWorldExtent", "n"}};

static constexpr zelKeyword zelWorldEnvironmentKeywords[] = {
    {"EnvironmentENABLEFog", ""}, {"EnvironmentDISABLEFog", ""}, {"EnvironmentFogColor", "nnn"},
    {"EnvironmentFogDensity", "n"}, {"SkyColor", "nnn"}, {"SkyTextureAlpha", "n"}, {"SkyTextureTGA", "t"},
    {"ShadowsPrecision", "n"}, {"ShadowsAntialiasLevel", "n"}, {"ShadowsMaxDistance", "n"},
    {"ShadowsSubColor", "nnn"}, {"WaterTextureTGA", "t"}, {"WaterTextureScaling", "n"}, {"WaterHeight", "n"},
    {"WaterMaxDepth", "n"}, {"WaterMaxDepthColor", "nnn"}, {"WaterTransparency", "n"},
    {"WaterPerturbation", "n"}, {"WaterLayers", "n"}, {"WaterColor", "nnn"}, {"WaterSpecular", "nnnn"},
    {"ENABLESunLight", ""}, {"DISABLESunLight", ""}, {"SunLightPosition", "nnnn"},
    {"SunLightDiffuseColor", "nnn"}, {"ENABLEWaterLight", ""}, {"DISABLEWaterLight", ""},
    {"WaterLightDiffusePosition", "nnnn"}, {"WaterLightDiffuseColor", "nnn"}};

// Word lists are matched with case: "on" passes zelIsValueWord for Gravity, "ON" does not.
static constexpr zelKeyword zelPhysicsKeywords[] = {
    {"Gravity", "t", "on off"}, {"GravityAcceleration", "n"}, {"SlopingFullGripAngle", "n"}, {"SlopingSurfaceGrip", "n"}};

static constexpr zelKeyword zelVegetationKeywords[] = {
    {"PolygonPrecision", "n"}, {"VegetationColor", "nnnn"}, {"VegetationSpecular", "nnnn"},
    {"VegetationDiffuse", "nnnn"}, {"MaxAllowedPines", "nnn"}, {"MaxAllowedTrees", "nnn"},
    {"MaxAllowedWaterLilies", "nnn"}, {"MaxAllowedConifers", "nnn"}, {"TreeRecursionLevel", "n"},
    {"TreeStalkHeight", "n"}, {"TreeStalkRadius", "n"}, {"PineHeight", "n"}, {"PineRadius", "n"},
    {"WaterLilyHeight", "n"}, {"WaterLilyRadius", "n"}, {"ConifersHeight", "nn"}};

static constexpr zelKeyword zelExportKeywords[] = {
    {"XCM_TerrainScale", "n"}, {"XCM_LevelOfDetail", "n"}, {"XCM_SurfaceUdegree", "n"},
    {"XCM_SurfaceVdegree", "n"}, {"XCM_MaxCPweight", "n"}, {"XCM_MinCPweight", "n"},
    {"XCM_UseAdaptive", "t", "YES NO"}, {"XCM_AdaptiveTolerance", "n"}, {"ExportMetresPerUnit", "n"}};

static constexpr zelKeyword zelErosionKeywords[] = {
    {"DropletInertia", "n"}, {"DropletCapacity", "n"}, {"DropletMinSlope", "n"}, {"DropletErosion", "n"},
    {"DropletDeposition", "n"}, {"DropletEvaporation", "n"}, {"DropletGravity", "n"},
    {"DropletStartSpeed", "n"}, {"DropletStartWater", "n"}, {"DropletLifetime", "n"}, {"DropletRadius", "n"},
    {"TalusAngle", "n"}, {"ThermalRate", "n"}, {"HeightMapErosion", "t", "on off"}, {"CLEARErosionLayers", ""},
    {"DropletForm", "t", "serial parallel"}};

static constexpr zelKeyword zelLandformKeywords[] = {
    {"NoiseLacunarity", "n"}, {"NoiseGain", "n"}, {"NoiseWarp", "nn"}, {"NoiseOrigin", "nn"},
    {"CoastRoughness", "n"}, {"NoiseStopWavelength", "n"}, {"StrataErodibility", "nn"}, {"StrataBeds", "nn"},
    {"StrataBase", "n"}, {"StrataDip", "nn"}, {"StrataVariation", "nn"}, {"StrataNoise", "nn"}, {"StrataOFF", ""},
    {"RiverErodibility", "n"}, {"RiverAreaExponent", "n"},
    {"RiverSlopeExponent", "n"}, {"RiverUplift", "n"}, {"RiverUpliftShape", "n"}, {"RiverDiffusion", "n"},
    {"RiverTimeStep", "n"}, {"RiverJitter", "n"}, {"RiverSeaLevel", "n"}, {"RiverColor", "nnnnn"},
    {"RiverColorOFF", ""}, {"RiverFlood", "t", "always pits"}, {"HeightMapRivers", "t", "on off"},
    {"RiverChannelArea", "n"}, {"RiverDeposition", "n"}, {"RiverKeepChannels", "t", "on off"}};

// A word list binds only the first value. HILL takes "%" or ">" and then five numbers, while
// EXPORT has no list, so zelIsValueWord accepts any word for it.
static constexpr zelKeyword zelGenerationKeywords[] = {
    {"INIT", ""}, {"RANDOM", ""}, {"RESETMAG", ""}, {"UPDATENORMALS", ""}, {"UPDATECOLORS", ""},
    {"UPDATESHADOWS", ""}, {"UPDATEHEIGHTBOUNDS", ""}, {"UPDATEWEIGHTS", ""}, {"UPDATEADAPTIVE", ""},
    {"STOREUNDO", ""}, {"RISE", ""}, {"SCALE", ""}, {"SETSEED", "n"}, {"SETMAG", "n"}, {"MULTMAG", "n"},
    {"INTERPOLATE_NOISES", "n"}, {"HILL", "tnnnnn", "% >"}, {"VALLEY", "tnnnnn", "% >"}, {"SMOOTH", "tnnnnn", "% >"},
    {"FLAT", "tnnnnn", "% >"}, {"SETHEIGHTFILTER", "*"}, {"TERRAINFILTERPARAMS", "*"}, {"APPLYTERRAINFILTER", "t",
     "SHORE_EROSION UNDERWATER_EROSION UNDERWATER_DEPOSITION PEAK_EROSION XY_QUAKE RIDGED SMOOTHING CANYONIZE"},
    {"HYDRAULIC_EROSION", "tn", "% >"}, {"THERMAL_EROSION", "n"}, {"EXPORT", "tt"}, {"EXPORT_LOD", "n"},
    {"EXPORT_SHADOWS", "t", "YES NO"}, {"EXPORT_HEIGHTMAP", "t"}, {"EXPORT_HEIGHTRAW", "t"}, {"EXPORT_HEIGHTEXR", "t"},
    {"EXPORT_COLORMAP", "t"}, {"EXPORT_NORMALMAP", "t"}, {"EXPORT_GLTF", "t"}, {"EXPORT_GLTFTEXTURED", "t"},
    {"EXPORT_OBJ", "t"}, {"EXPORT_SPLATMAP", "t"}, {"EXPORT_SLOPEMASK", "t"}, {"EXPORT_FLOWMASK", "t"},
    {"EXPORT_SEDIMENTMASK", "t"}, {"EXPORT_DRAINAGEMASK", "t"}, {"EXPORT_DEPTHMASK", "t"}, {"EXPORT_SHADOWMASK", "t"},
    {"EXPORT_AOMASK", "t"}, {"EXPORT_PLANTSCSV", "t"}, {"EXPORT_PLANTSJSON", "t"},
    {"IMPORT_HEIGHTMAP", "t"}, {"GROW_VEGETATION", ""}, {"GRADIENT_NOISE", "tnnn", "FBM RIDGED BILLOW"}, {"ISLAND_MASK", "tnnn", "ROUND BORDER"},
    {"IMAGE_MASK", "tn"}, {"FEATURE", "tnnnn", "HILL VALLEY PLATEAU CRATER"}, {"STREAM_POWER", "n"}, {"UPDATEDRAINAGE", ""}};

// Must come after the section tables, since each row takes a span of one. The span picks up the
// array's length by itself, so a keyword added to a table needs no change here.
static constexpr zelSectionVocab zelSections[] = {
    {"General", false, zelGeneralKeywords},
    {"Camera", false, zelCameraKeywords},
    {"Terrain", false, zelTerrainKeywords},
    {"WorldEnvironment", false, zelWorldEnvironmentKeywords},
    {"Physics", false, zelPhysicsKeywords},
    {"Vegetation", false, zelVegetationKeywords},
    {"Export", true, zelExportKeywords},
    {"Erosion", false, zelErosionKeywords},
    {"Landform", false, zelLandformKeywords},
    {"Generation", true, zelGenerationKeywords},
};

// Kept out of zelSections because these words are valid only inside a DepositionMap block;
// zelFindSectionVocab therefore never leads to them.
static constexpr zelKeyword zelDepositionKeywords[] = {
    {"Direction", "nnn"},      {"Min_Angle", "n"},  {"Max_Angle", "n"}, {"Tolerance_Angle", "n"},
    {"Min_Height", "n"},       {"Max_Height", "n"}, {"Height_Fuzzy", "n"}, {"Color", "nnn"}};

std::span<const zelSectionVocab> zelVocabulary() { return zelSections; }

std::span<const zelKeyword> zelDepositionVocabulary() { return zelDepositionKeywords; }

// Edit distance by insertions, deletions and substitutions, kept in a single row: after round i,
// row[j] is the cost of turning the first i letters of a into the first j of b. Case counts as a
// difference, and two swapped letters cost 2, so "HLIL" is 2 away from "HILL".
static int zelDistance(const std::string& a, const std::string& b) {
  std::vector<int> row(b.size() + 1);
  for (size_t j = 0; j <= b.size(); j++) row[j] = (int)j;
  for (size_t i = 1; i <= a.size(); i++) {
    int diag = row[0];
    row[0] = (int)i;
    for (size_t j = 1; j <= b.size(); j++) {
      // Saved before the overwrite, because the next column needs the previous round's value as
      // its diagonal.
      int up = row[j];
      // The three candidates are dropping a letter of a, inserting one of b, and keeping or
      // replacing the letter, which is free when both match.
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diag + (a[i - 1] != b[j - 1])});
      diag = up;
    }
  }
  return row[b.size()];
}

// The length test must come first: std::equal reads a.size() characters from b and would run past
// the end of a shorter name. The casts keep negative char values out of std::tolower, where they
// are undefined.
static bool zelSameLetters(const std::string& a, const char* b) {
  return a.size() == std::strlen(b) && std::equal(a.begin(), a.end(), b, [](char x, char y) {
           return std::tolower((unsigned char)x) == std::tolower((unsigned char)y);
         });
}

// How close `word` is to `name`: 0 for the same letters in another case,
// else the edit distance when it is within the limit of the name's length;
// -1 when it is not close (or is the name itself).
static int zelCloseness(const std::string& word, const char* name) {
  if (word == name) return -1;
  if (zelSameLetters(word, name)) return 0;
  // The limit follows the length of the listed name, not of the typed word: "Camera" (6) allows
  // one edit, "Terrain" (7) two.
  const int len = (int)std::strlen(name), limit = len >= 7 ? 2 : (len >= 4 ? 1 : 0);
  // The distance can't be smaller than the difference in length, so hopeless pairs skip the table
  // work.
  if (std::abs((int)word.size() - len) > limit) return -1;
  int d = zelDistance(word, name);
  return d <= limit ? d : -1;
}

// Meant for words that zelFindKeyword did not find. An exact name scores -1 and is passed over, so
// "SETMAG" would give RESETMAG, two edits away. The result points into the caller's keys.
const zelKeyword* zelNearestKeyword(std::span<const zelKeyword> keys, const std::string& word) {
  const zelKeyword* best = nullptr;
  // One more than the largest closeness possible, so the first match always wins over it. The
  // strict comparison below keeps the earlier entry on a tie: "ESETMAG" is one edit from both
  // RESETMAG and SETMAG and gives RESETMAG, listed first.
  int bestCloseness = 3;
  for (const zelKeyword& k : keys) {
    int c = zelCloseness(word, k.name);
    if (c >= 0 && c < bestCloseness) best = &k, bestCloseness = c;
  }
  return best;
}

// Scores like zelNearestKeyword, over section names: "Erosoin" gives Erosion (two edits, seven
// letters), but "Camrea" gives null, as Camera with six letters allows only one.
const char* zelNearestSection(const std::string& word) {
  // Section names are capitalised words: a word in capitals is a script name
  // ("EROSION"), one in small letters free text ("export", "central").
  if (word.empty() || !std::isupper((unsigned char)word[0]) ||
      std::none_of(word.begin(), word.end(), [](char c) { return std::islower((unsigned char)c); }))
    return nullptr;
  const char* best = nullptr;
  int bestCloseness = 3;
  for (const zelSectionVocab& s : zelSections) {
    int c = zelCloseness(word, s.section);
    if (c >= 0 && c < bestCloseness) best = s.section, bestCloseness = c;
  }
  return best;
}

const zelSectionVocab* zelFindSectionVocab(const std::string& name) {
  for (const zelSectionVocab& s : zelSections)
    if (name == s.section) return &s;
  return nullptr;
}

// Compares whole words with case, so neither "hill" nor "HILLS" finds HILL. The result points into
// keys and lives only as long as that table.
const zelKeyword* zelFindKeyword(std::span<const zelKeyword> keys, const std::string& word) {
  for (const zelKeyword& k : keys)
    if (word == k.name) return &k;
  return nullptr;
}

bool zelIsValueWord(const zelKeyword& k, const std::string& word) {
  if (!k.words) return true;
  for (const char* at = k.words; *at;) {
    const char* end = std::strchr(at, ' ');
    const size_t n = end ? (size_t)(end - at) : std::strlen(at);
    // The size test rejects longer words: without it "onn" would pass for "on", as only its first
    // n letters are compared.
    if (word.size() == n && word.compare(0, n, at, n) == 0) return true;
    // Steps over the blank only when there was one, so the last word leaves at on the terminator
    // and the loop ends.
    at += n + (end ? 1 : 0);
  }
  return false;
}

// words must not be null, so a keyword without a list has to be ruled out before the call. "on
// off" becomes "on, off" and then "on or off"; a single word comes back unchanged.
std::string zelListedWords(const char* words) {
  std::string list = words;
  // Moving on by 2 passes the inserted comma and blank; otherwise the search would find that same
  // blank again and never finish.
  for (size_t at = 0; (at = list.find(' ', at)) != std::string::npos; at += 2) list.replace(at, 1, ", ");
  const size_t last = list.rfind(", ");
  if (last != std::string::npos) list.replace(last, 2, " or ");
  return list;
}

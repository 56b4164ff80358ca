// zelsections: the settings sections of a script (General, Camera, Terrain,
// WorldEnvironment, Physics, Vegetation, Export). Each keyword writes its
// settings the moment it is read; tables list the keywords that only store
// numbers, code handles the rest.
#include <cstring>

#include "core/zelgfx.h"
#include "core/zellog.h"
#include "core/zelpool.h"
#include "script/zelin.h"
#include "terrain/zelcolor.h"
#include "terrain/zeldef.h"
#include "terrain/zeldistrib.h"
#include "terrain/zelerode.h"
#include "terrain/zelworld.h"

static bool zelIs(const char* a, const char* b) { return std::strcmp(a, b) == 0; }

// A keyword that stores n consecutive floats, each within `range`.
struct zelFloatKey {
  const char* key;
  float* target;
  int n;
  zelRange range = ZEL_FLOAT_RANGE;
};

// A keyword that stores one int within `range`.
struct zelIntKey {
  const char* key;
  int* target;
  zelRange range = ZEL_INT_RANGE;
};

template <size_t N>
static bool zelApplyFloatKey(FILE* fp, const char* kw, const zelFloatKey (&keys)[N]) {
  for (const zelFloatKey& k : keys)
    if (zelIs(kw, k.key)) {
      zelScanFloatsIn(fp, kw, k.target, k.n, k.range);
      return true;
    }
  return false;
}

template <size_t N>
static bool zelApplyIntKey(FILE* fp, const char* kw, const zelIntKey (&keys)[N]) {
  for (const zelIntKey& k : keys)
    if (zelIs(kw, k.key)) {
      zelScanIntIn(fp, kw, k.target, k.range);
      return true;
    }
  return false;
}

// Keywords read as words up to "END" or the end of the file.
static FILE* zelReadWordSection(FILE* fp, const char* header, void (*apply)(FILE*, const char*)) {
  char kw[ZEL_TOKEN_LEN];
  zelLog("%s", header);
  while (!zelStreamEnded(fp)) {
    zelScanAlphaString(fp, kw);
    if (zelIs(kw, "END")) return fp;
    zelMarkKeyword(kw);
    apply(fp, kw);
  }
  zelSectionRanOut();
  return fp;
}

// Keywords read as tokens up to "END" or the end of the file.
static FILE* zelReadTokenSection(FILE* fp, const char* header, void (*apply)(FILE*, const char*)) {
  char kw[ZEL_TOKEN_LEN];
  zelLog("%s", header);
  while (!zelStreamEnded(fp)) {
    zelScanString(fp, kw);
    if (zelIs(kw, "END")) return fp;
    zelMarkKeyword(kw);
    apply(fp, kw);
  }
  zelSectionRanOut();
  return fp;
}

// Reads up to n colour components into r, g, b, a in that order.
static void zelScanColor(FILE* fp, const char* kw, grgba* c, int n) {
  float* parts[4] = {&c->r, &c->g, &c->b, &c->a};
  for (int i = 0; i < n; i++) zelScanFloat(fp, kw, parts[i]);
}

zelTextureLoader zelLoadTexture = nullptr;  // installed by the application

// The name of a texture file follows the keyword; a failed load leaves the
// texture as it was and says why.
static void zelScanTexture(FILE* fp, int id) {
  char name[ZEL_TOKEN_LEN];
  zelScanString(fp, name);
  if (!zelLoadTexture) {
    zelError(ZEL_TO_LOG, "Texture file '%s' not loaded (no image reader installed).\n", name);
    return;
  }
  int code = zelLoadTexture(name, id);
  if (code != ZEL_TEXTURE_LOADED) zelError(ZEL_TO_LOG, "Texture file '%s' not loaded (TGA code %d).\n", name, code);
}

// ---- General ----

static void zelDistributedComputation(FILE* fp) {
  char layer[ZEL_TOKEN_LEN];
  zelScanAlphaString(fp, layer);
  int L;
  if (zelIs(layer, "COLORLAYER"))
    L = L_COLOR;
  else if (zelIs(layer, "SHADOWLAYER"))
    L = L_SHADOW;
  else
    return zelError(ZEL_TO_LOG, "DistributedComputation takes COLORLAYER or SHADOWLAYER, not '%s'.\n", layer);
  float p;
  if (!zelScanFloat(fp, "DistributedComputation", &p)) return;
  zelSetLayerPassages(L, zelPassesFromPercent(p));
  zelInitLayer(L);
}

static const zelFloatKey zelGeneralFloats[] = {
    {"UserInactivityTimeSEC", &zelInactivityT, 1},
    {"PolyOptimizationForce", &zelAdaptForce, 1},
    {"PolyOptimizationBias", &zelAdaptBias, 1},
};
static const zelIntKey zelGeneralInts[] = {
    {"RefreshFrequencyMSEC", &zelRefreshTime, {1, ZEL_MAX_REFRESH_MS, ZEL_RANGE_ERROR}},
    // a step below 1 would never advance the drawing loops
    {"TerrainMeshAccuracy", &finaltprec, {1, ZEL_INT_RANGE.hi, ZEL_RANGE_NEAREST}},
};

static void zelGeneralKey(FILE* fp, const char* kw) {
  if (zelApplyFloatKey(fp, kw, zelGeneralFloats) || zelApplyIntKey(fp, kw, zelGeneralInts)) return;
  if (zelIs(kw, "ENABLEimportMenu")) {
    BzelScanImportMenu = true;
  } else if (zelIs(kw, "DISABLEimportMenu")) {
    BzelScanImportMenu = false;
  } else if (zelIs(kw, "DistributedComputation")) {
    zelDistributedComputation(fp);
  } else if (zelIs(kw, "WorkerThreads")) {
    int n;
    if (zelScanInt(fp, kw, &n)) zelPoolSetThreads(n);  // 0 or less: ZEL_THREADS or the machine's count
  }
}

FILE* zelReadGeneral(FILE* fp) { return zelReadWordSection(fp, "[] Loading General...\n", zelGeneralKey); }

// ---- Camera ----

// File coordinates -1..1 across the grid become grid indices 0..zelGridSide().
// Coordinates far outside -1..1 are held to twice the grid beyond its edges
// before the conversion (the path clamps onto the grid at use anyway); one
// that is no number takes the centre.
static int zelGridFromUnit(float f) {
  double g = (double)f * (zelGridSide() / 2) + zelGridSide() / 2;
  if (g != g) return zelGridSide() / 2;
  if (g < -zelGridSide()) g = -zelGridSide();
  if (g > 2 * zelGridSide()) g = 2 * zelGridSide();
  return (int)g;
}

// One coordinate; a NaN is reported and the coordinate keeps its value.
static bool zelScanPointCoord(FILE* fp, float* f) {
  return zelScanFloat(fp, "CameraControlPoints", f) || zelScanConsumed();
}

// Pairs past the capacity of zelCamPath are read and dropped. Once a number
// fails to read, every later read would fail on the same text: the points
// left keep the last pair read, and a huge count ends there. A count that is
// no number leaves the path as it was.
static void zelCameraControlPoints(FILE* fp) {
  int n;
  if (!zelScanInt(fp, "CameraControlPoints", &n)) return;
  float uf = 0.0f, vf = 0.0f;
  bool reading = true;
  for (int i = 0; i < n; i++) {
    if (reading) reading = zelScanPointCoord(fp, &uf) && zelScanPointCoord(fp, &vf);
    if (i < ZEL_MAX_CAM_CPS)
      zelCamPath[i] = {zelGridFromUnit(uf), zelGridFromUnit(vf)};
    else if (!reading)
      break;
  }
  zelCamCPs = n < 0 ? 0 : n;
  if (n > ZEL_MAX_CAM_CPS) {
    zelError(ZEL_TO_LOG, "CameraControlPoints: %d points given, only the first %d kept (capacity %d).\n", n,
           ZEL_MAX_CAM_CPS, ZEL_MAX_CAM_CPS);
    zelCamCPs = ZEL_MAX_CAM_CPS;
  }
}

static const zelIntKey zelCameraInts[] = {
    {"CameraControlPointsInterpolation", &zelCamITcps},
    {"CameraLookAheadControlPoints", &zelCamLAcps, {1, ZEL_INT_RANGE.hi, ZEL_RANGE_NEAREST}},
};
static const zelFloatKey zelCameraFloats[] = {
    {"CameraFieldOfView", &zelFOV, 1},
    {"CameraTerrainHeight", &zelCameraHeight, 1},
    {"WalkHeight", &camWalkHeight, 1},
    {"CameraMaxAccuracyReduction", &zelCamRotMaxPolyReduct, 1},
    {"CameraAccelerationMaxDelay", &zelAccelDT, 1},
    {"CameraAcceleration", &zelAccel, 1},
    {"MouseDeadZone", &zelMotionTol, 1},
};

static void zelCameraKey(FILE* fp, const char* kw) {
  if (zelApplyIntKey(fp, kw, zelCameraInts) || zelApplyFloatKey(fp, kw, zelCameraFloats)) return;
  if (zelIs(kw, "CameraControlPoints")) {
    zelCameraControlPoints(fp);
  } else if (zelIs(kw, "CameraStart")) {
    BzelAutoCam = true;
  } else if (zelIs(kw, "CameraENABLELookAheadTarget")) {
    BzelCamLookAhead = true;
  } else if (zelIs(kw, "CameraDISABLELookAheadTarget")) {
    BzelCamLookAhead = false;
  } else if (zelIs(kw, "CameraTargetPosition")) {
    zelScanFloat(fp, kw, &targx);
    zelScanFloat(fp, kw, &targy);
    zelScanFloat(fp, kw, &targz);
  } else if (zelIs(kw, "CameraRotationRatio")) {
    float r;
    // The ratio is stored as its reciprocal; 0 or less means no turn at all.
    if (zelScanFloat(fp, kw, &r)) zelRotRate = r > 0.0f ? (float)(1.0 / r) : 999999.0f;
  }
}

FILE* zelReadCam(FILE* fp) { return zelReadWordSection(fp, "[] Loading Camera settings...\n", zelCameraKey); }

// ---- Terrain ----

static void zelHeightColorLayer(FILE* fp) {
  zelColorLayer dropped = {0, 0, 0, 0, 0};
  bool full = currTColorLayers >= ZEL_MAX_COLOR_LAYERS;
  zelColorLayer& layer = full ? dropped : terrainColorLayers[currTColorLayers];
  float* fields[5] = {&layer.h, &layer.r, &layer.g, &layer.b, &layer.a};
  for (float* f : fields) zelScanFloat(fp, "HeightColorLayer", f);
  if (full) {
    zelError(ZEL_TO_LOG, "HeightColorLayer dropped: capacity of %d layers reached.\n", ZEL_MAX_COLOR_LAYERS);
    return;
  }
  currTColorLayers++;
  zelLog("New HeightColor Layer added (Layer %d, Height: %.2f).\n", currTColorLayers, layer.h);
}

// One sub-key of a deposition-map block; unknown tokens are skipped.
static void zelDepMapKey(FILE* fp, const char* kw, deposition_map* m) {
  if (zelIs(kw, "Direction")) {
    zelScanFloat(fp, kw, &m->depdir.x);
    zelScanFloat(fp, kw, &m->depdir.y);
    zelScanFloat(fp, kw, &m->depdir.z);
  } else if (zelIs(kw, "Color")) {
    zelScanFloat(fp, kw, &m->r);
    zelScanFloat(fp, kw, &m->g);
    zelScanFloat(fp, kw, &m->b);
  } else {
    struct { const char* key; float* field; } single[] = {
        {"Min_Height", &m->zmin}, {"Max_Height", &m->zmax}, {"Height_Fuzzy", &m->fuzzy},
        {"Min_Angle", &m->minAngle}, {"Max_Angle", &m->maxAngle}, {"Tolerance_Angle", &m->angTol},
    };
    for (auto& s : single)
      if (zelIs(kw, s.key)) {
        zelScanFloat(fp, kw, s.field);
        return;
      }
  }
}

// Tokens up to "END_DM". The map is built on a copy and stored only when its
// block is complete and a slot is free.
static void zelDepositionMap(FILE* fp) {
  bool full = currdepmaps >= ZEL_MAX_DEP_MAPS;
  deposition_map m = full ? deposition_map{} : zelDepMaps[currdepmaps];
  m.zmin = -999999.0f;
  m.zmax = 999999.0f;
  m.minAngle = 0.0f;
  m.maxAngle = 90.0f;
  char kw[ZEL_TOKEN_LEN];
  for (;;) {
    if (zelStreamEnded(fp)) return;  // unfinished block: no map
    zelScanString(fp, kw);
    if (zelIs(kw, "END_DM")) break;
    zelDepMapKey(fp, kw, &m);
  }
  if (full) {
    zelError(ZEL_TO_LOG, "DepositionMap dropped: capacity of %d maps reached.\n", ZEL_MAX_DEP_MAPS);
    return;
  }
  zelDepMaps[currdepmaps++] = m;
  zelLog("New Deposition Map added.\n");
}

// "ErosionFlowColor" / "ErosionSedimentColor": r g b lo hi, switching the rule on.
static void zelErosionColorKey(FILE* fp, zelErosionColor* rule, const char* label) {
  float v[5] = {rule->r, rule->g, rule->b, rule->lo, rule->hi};
  zelScanFloats(fp, label, v, 5);
  *rule = {true, v[0], v[1], v[2], v[3], v[4]};
  zelLog("Erosion %s Color set to (%.2f, %.2f, %.2f) from %.3f to %.3f.\n", label, v[0], v[1], v[2], v[3], v[4]);
}

static const zelFloatKey zelTerrainFloats[] = {
    {"TerrainTextureScaling", &zelTexR, 1},
    {"TerrainAmbient", TerrainAMat.data(), 4},
    {"TerrainDiffuse", TerrainDMat.data(), 4},
    {"TerrainSpecular", TerrainSMat.data(), 4},
    {"TerrainWorldExtent", &zelWorldExtentSet, 1, {0, ZEL_MAX_WORLD_EXTENT, ZEL_RANGE_ERROR}},
};

static void zelTerrainKey(FILE* fp, const char* kw) {
  if (zelApplyFloatKey(fp, kw, zelTerrainFloats)) return;
  if (zelIs(kw, "TerrainTextureTGA")) {
    zelScanTexture(fp, TX_TERRAIN);
  } else if (zelIs(kw, "TerrainStretchUV")) {
    zelScanFloat(fp, kw, &Ustretch);
    zelScanFloat(fp, kw, &Vstretch);
  } else if (zelIs(kw, "TerrainHorizontalMaxPerturbationUV")) {
    zelScanFloat(fp, kw, &Umaxvar);
    zelScanFloat(fp, kw, &Vmaxvar);
  } else if (zelIs(kw, "BaseTerrainColor")) {
    zelScanColor(fp, kw, &baseTerrainCol, 4);
    zelScanColor(fp, kw, &baseTerrainColVar, 4);
  } else if (zelIs(kw, "ShallowsHeight")) {
    zelScanFloat(fp, kw, &zshallows);
    zelScanColor(fp, kw, &shallowsCol, 4);
  } else if (zelIs(kw, "CLEARHeightColorLayers")) {
    zelClearTerColorLayers();
  } else if (zelIs(kw, "HeightColorLayer")) {
    zelHeightColorLayer(fp);
  } else if (zelIs(kw, "INITDepMaps")) {
    zelInitDepMaps();
  } else if (zelIs(kw, "DepositionMap")) {
    zelDepositionMap(fp);
  } else if (zelIs(kw, "ErosionFlowColor")) {
    zelErosionColorKey(fp, &zelFlowCol, "Flow");
  } else if (zelIs(kw, "ErosionSedimentColor")) {
    zelErosionColorKey(fp, &zelSedimentCol, "Sediment");
  } else if (zelIs(kw, "ErosionColorsOFF")) {
    zelFlowCol.on = zelSedimentCol.on = false;
    zelLog("Erosion Colors off.\n");
  }
}

FILE* zelReadTerrain(FILE* fp) {
  return zelReadWordSection(fp, "[] Loading Terrain settings...\n", zelTerrainKey);
}

// ---- Erosion ----

// Erosion keywords store one value each and echo the value used. The ranges
// are what the droplet and scree code relies on: a droplet keeping all of its
// direction (inertia 1) would never turn downhill, and the brush and the
// droplet steps have fixed limits.
struct zelEchoFloatKey {
  const char* key;
  float* target;
  const char* label;
  zelRange range;
};

constexpr zelRange ZEL_SHARE = {0, 1, ZEL_RANGE_ERROR};
constexpr zelRange ZEL_POSITIVE = {0, 1e6, ZEL_RANGE_ERROR};

static const zelEchoFloatKey zelErosionFloats[] = {
    {"DropletInertia", &zelDropInertia, "Droplet Inertia", {0, ZEL_MAX_DROP_INERTIA, ZEL_RANGE_ERROR}},
    {"DropletCapacity", &zelDropCapacity, "Droplet Capacity", ZEL_POSITIVE},
    {"DropletMinSlope", &zelDropMinSlope, "Droplet Min Slope", ZEL_POSITIVE},
    {"DropletErosion", &zelDropErosion, "Droplet Erosion", ZEL_SHARE},
    {"DropletDeposition", &zelDropDeposition, "Droplet Deposition", ZEL_SHARE},
    {"DropletEvaporation", &zelDropEvaporation, "Droplet Evaporation", ZEL_SHARE},
    {"DropletGravity", &zelDropGravity, "Droplet Gravity", ZEL_POSITIVE},
    {"DropletStartSpeed", &zelDropStartSpeed, "Droplet Start Speed", ZEL_POSITIVE},
    {"DropletStartWater", &zelDropStartWater, "Droplet Start Water", ZEL_POSITIVE},
    {"TalusAngle", &zelTalusAngle, "Talus Angle", {0, ZEL_MAX_TALUS_ANGLE, ZEL_RANGE_ERROR}},
    {"ThermalRate", &zelThermalRate, "Thermal Rate", ZEL_SHARE},
};

struct zelEchoIntKey {
  const char* key;
  int* target;
  const char* label;
  zelRange range;
};

static const zelEchoIntKey zelErosionInts[] = {
    {"DropletLifetime", &zelDropLifetime, "Droplet Lifetime", {0, ZEL_MAX_DROP_LIFETIME, ZEL_RANGE_ERROR}},
    {"DropletRadius", &zelDropRadius, "Droplet Radius", {0, ZEL_MAX_DROP_RADIUS, ZEL_RANGE_ERROR}},
};

static void zelErosionKey(FILE* fp, const char* kw) {
  for (const zelEchoFloatKey& k : zelErosionFloats)
    if (zelIs(kw, k.key)) {
      zelScanFloatIn(fp, kw, k.target, k.range);
      zelLog("%s set to %.3f.\n", k.label, *k.target);
      return;
    }
  for (const zelEchoIntKey& k : zelErosionInts)
    if (zelIs(kw, k.key)) {
      zelScanIntIn(fp, kw, k.target, k.range);
      zelLog("%s set to %d.\n", k.label, *k.target);
      return;
    }
  if (zelIs(kw, "HeightMapErosion")) {
    zelScanOnOff(fp, kw, &BzelHMErosion);
    zelLog("Height Map Erosion %s.\n", BzelHMErosion ? "on" : "off");
  } else if (zelIs(kw, "DropletForm")) {
    char value[ZEL_TOKEN_LEN];
    if (!zelScanLineValue(fp, kw, "form", value)) value[0] = '\0';
    if (zelIs(value, "parallel")) zelDropParallel = true;
    else if (zelIs(value, "serial")) zelDropParallel = false;
    else if (value[0]) zelError(ZEL_TO_LOG, "DropletForm takes serial or parallel, not '%s'.\n", value);
    zelLog("Droplet Form %s.\n", zelDropParallel ? "parallel" : "serial");
  } else if (zelIs(kw, "CLEARErosionLayers")) {
    zelInitErosionLayers();
    zelLog("Erosion Layers cleared.\n");
  }
}

FILE* zelReadErosion(FILE* fp) { return zelReadWordSection(fp, "[] Loading Erosion settings...\n", zelErosionKey); }

// ---- WorldEnvironment ----

static const zelFloatKey zelEnvFloats[] = {
    {"EnvironmentFogColor", zelFogColor.data(), 3},
    {"EnvironmentFogDensity", &zelFogDens, 1},
    {"SkyColor", skyMat.data(), 3},
    {"SkyTextureAlpha", &skyMat[3], 1},
    {"ShadowsPrecision", &zelShadowsPrec, 1},
    {"ShadowsMaxDistance", &zelShadowMaxDist, 1},
    {"WaterTextureScaling", &zelTexW, 1},
    {"WaterHeight", &zwater, 1},
    {"WaterMaxDepth", &maxWaterDepth, 1},
    {"WaterMaxDepthColor", waterMaxDepthCol.data(), 3},
    {"WaterTransparency", &waterMat[3], 1},
    {"WaterPerturbation", &zwatervar, 1},
    {"WaterColor", waterMat.data(), 3},
    {"WaterSpecular", waterSMat.data(), 4},
    {"SunLightPosition", SunLightPos.data(), 4},
    {"SunLightDiffuseColor", SunLightDiff.data(), 3},
    {"WaterLightDiffusePosition", WaterLightPos.data(), 4},
    {"WaterLightDiffuseColor", WaterLightDiff.data(), 3},
};

static const zelIntKey zelEnvInts[] = {
    {"WaterLayers", &waterPlanes, {0, ZEL_MAX_WATER_PLANES, ZEL_RANGE_ERROR}},
};

// Keywords that switch fog or a light at once.
struct zelSwitchKey {
  const char* key;
  zelCap cap;
  bool on;
};

static const zelSwitchKey zelEnvSwitches[] = {
    {"EnvironmentENABLEFog", ZEL_CAP_FOG, true}, {"EnvironmentDISABLEFog", ZEL_CAP_FOG, false},
    {"ENABLESunLight", ZEL_CAP_LIGHT0, true},    {"DISABLESunLight", ZEL_CAP_LIGHT0, false},
    {"ENABLEWaterLight", ZEL_CAP_LIGHT1, true},  {"DISABLEWaterLight", ZEL_CAP_LIGHT1, false},
};

static void zelEnvKey(FILE* fp, const char* kw) {
  if (zelApplyFloatKey(fp, kw, zelEnvFloats) || zelApplyIntKey(fp, kw, zelEnvInts)) return;
  for (const zelSwitchKey& s : zelEnvSwitches)
    if (zelIs(kw, s.key)) {
      if (s.cap == ZEL_CAP_FOG) BzelFog = s.on;
      zelGfx.setCap(s.cap, s.on);
      return;
    }
  if (zelIs(kw, "SkyTextureTGA")) {
    zelScanTexture(fp, TX_SKY);
  } else if (zelIs(kw, "WaterTextureTGA")) {
    zelScanTexture(fp, TX_WATER);
  } else if (zelIs(kw, "ShadowsAntialiasLevel")) {
    int level = zelShadowBlur;
    if (zelScanIntIn(fp, kw, &level, {-32768, 32767, ZEL_RANGE_ERROR})) zelShadowBlur = (int16_t)level;
  } else if (zelIs(kw, "ShadowsSubColor")) {
    zelScanColor(fp, kw, &ShadowsSubCol, 3);
  }
}

FILE* zelReadEnv(FILE* fp) { return zelReadWordSection(fp, "[] Loading Environment...\n", zelEnvKey); }

// ---- Physics ----

static const zelFloatKey zelPhysicsFloats[] = {
    {"GravityAcceleration", &zelGravAccel, 1},
    {"SlopingFullGripAngle", &zelFullGripAng, 1},
};

static void zelPhysicsKey(FILE* fp, const char* kw) {
  if (zelApplyFloatKey(fp, kw, zelPhysicsFloats)) return;
  if (zelIs(kw, "Gravity")) {
    char value[ZEL_TOKEN_LEN];
    zelScanString(fp, value);
    if (zelIs(value, "on")) BzelGravity = true;
    else if (zelIs(value, "off")) BzelGravity = false;
    else zelError(ZEL_TO_LOG, "Gravity takes on or off, not '%s'.\n", value);
  } else if (zelIs(kw, "SlopingSurfaceGrip")) {
    float grip;
    // Stored as the slide fraction.
    if (zelScanFloat(fp, kw, &grip)) zelSlopeGrip = (float)(1.0 - grip);
  }
}

FILE* zelReadPhysics(FILE* fp) { return zelReadWordSection(fp, "[] Loading Physics...\n", zelPhysicsKey); }

// ---- Vegetation ----

// "MaxAllowed..." keywords: the most plants of a kind and its height band, low first.
struct zelPlantKey {
  const char* key;
  int* maxCount;
  int kind;
};

static const zelPlantKey zelPlantKeys[] = {
    {"MaxAllowedPines", &vegMaxPines, ZELLIST_PINES},
    {"MaxAllowedTrees", &vegMaxTrees, ZELLIST_TREES},
    {"MaxAllowedWaterLilies", &vegMaxLilies, ZELLIST_WLILIES},
    {"MaxAllowedConifers", &vegMaxConifers, ZELLIST_CONIFERS},
};

static const zelIntKey zelVegInts[] = {{"PolygonPrecision", &prec}, {"TreeRecursionLevel", &vegTreeRec}};
static const zelFloatKey zelVegFloats[] = {
    {"VegetationColor", vegeMat.data(), 4},
    {"VegetationSpecular", vegeSMat.data(), 4},
    {"VegetationDiffuse", vegeDMat.data(), 4},
    {"TreeStalkHeight", &vegTreeH, 1},
    {"TreeStalkRadius", &vegTreeR, 1},
    {"PineHeight", &vegPineH, 1},
    {"PineRadius", &vegPineR, 1},
    {"WaterLilyHeight", &vegLilyH, 1},
    {"WaterLilyRadius", &vegLilyR, 1},
};

static void zelVegKey(FILE* fp, const char* kw) {
  if (zelApplyIntKey(fp, kw, zelVegInts) || zelApplyFloatKey(fp, kw, zelVegFloats)) return;
  for (const zelPlantKey& p : zelPlantKeys)
    if (zelIs(kw, p.key)) {
      zelScanInt(fp, kw, p.maxCount);
      zelScanFloat(fp, kw, &vegetationGrowth[p.kind].loZ);
      zelScanFloat(fp, kw, &vegetationGrowth[p.kind].hiZ);
      return;
    }
  if (zelIs(kw, "ConifersHeight")) {
    zelScanFloat(fp, kw, &vegConifH);
    zelScanFloat(fp, kw, &vegConifHvar);
  }
}

FILE* zelReadVeget(FILE* fp) {
  return zelReadWordSection(fp, "[] Loading Vegetation settings...\n", zelVegKey);
}

// ---- Export ----

static const zelIntKey zelExportInts[] = {
    {"XCM_LevelOfDetail", &XCpar.lod},
    {"XCM_SurfaceUdegree", &XCpar.u_deg},
    {"XCM_SurfaceVdegree", &XCpar.v_deg},
};
static const zelFloatKey zelExportFloats[] = {
    {"XCM_TerrainScale", &XCpar.scale, 1},
    {"XCM_MaxCPweight", &XCpar.max_w, 1},
    {"XCM_MinCPweight", &XCpar.min_w, 1},
    {"XCM_AdaptiveTolerance", &zelAdapTol, 1},
    {"ExportMetresPerUnit", &zelExportScale, 1, {ZEL_MIN_EXPORT_SCALE, ZEL_MAX_EXPORT_SCALE, ZEL_RANGE_ERROR}},
};

static void zelExportKey(FILE* fp, const char* kw) {
  if (zelApplyIntKey(fp, kw, zelExportInts) || zelApplyFloatKey(fp, kw, zelExportFloats)) return;
  if (zelIs(kw, "XCM_UseAdaptive")) {
    char value[ZEL_TOKEN_LEN];
    zelScanString(fp, value);
    if (zelIs(value, "YES")) BzelUseAdapt = true;
    else if (zelIs(value, "NO")) BzelUseAdapt = false;
    else zelError(ZEL_TO_LOG, "XCM_UseAdaptive takes YES or NO, not '%s'.\n", value);
  }
}

FILE* zelReadExport(FILE* fp) {
  return zelReadTokenSection(fp, "[] Reading Export Settings...\n", zelExportKey);
}

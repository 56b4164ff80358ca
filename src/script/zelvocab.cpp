// zelvocab: the keyword table of the script checker (see zelvocab.h).
#include "script/zelvocab.h"

static constexpr zelKeyword zelGeneralKeywords[] = {
    {"RefreshFrequencyMSEC", "n"}, {"TerrainMeshAccuracy", "n"}, {"UserInactivityTimeSEC", "n"},
    {"DistributedComputation", "tn"}, {"ENABLEimportMenu", ""}, {"DISABLEimportMenu", ""},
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

static constexpr zelKeyword zelPhysicsKeywords[] = {
    {"Gravity", "t"}, {"GravityAcceleration", "n"}, {"SlopingFullGripAngle", "n"}, {"SlopingSurfaceGrip", "n"}};

static constexpr zelKeyword zelVegetationKeywords[] = {
    {"PolygonPrecision", "n"}, {"VegetationColor", "nnnn"}, {"VegetationSpecular", "nnnn"},
    {"VegetationDiffuse", "nnnn"}, {"MaxAllowedPines", "nnn"}, {"MaxAllowedTrees", "nnn"},
    {"MaxAllowedWaterLilies", "nnn"}, {"MaxAllowedConifers", "nnn"}, {"TreeRecursionLevel", "n"},
    {"TreeStalkHeight", "n"}, {"TreeStalkRadius", "n"}, {"PineHeight", "n"}, {"PineRadius", "n"},
    {"WaterLilyHeight", "n"}, {"WaterLilyRadius", "n"}, {"ConifersHeight", "nn"}};

static constexpr zelKeyword zelExportKeywords[] = {
    {"XCM_TerrainScale", "n"}, {"XCM_LevelOfDetail", "n"}, {"XCM_SurfaceUdegree", "n"},
    {"XCM_SurfaceVdegree", "n"}, {"XCM_MaxCPweight", "n"}, {"XCM_MinCPweight", "n"},
    {"XCM_UseAdaptive", "t"}, {"XCM_AdaptiveTolerance", "n"}, {"ExportMetresPerUnit", "n"}};

static constexpr zelKeyword zelErosionKeywords[] = {
    {"DropletInertia", "n"}, {"DropletCapacity", "n"}, {"DropletMinSlope", "n"}, {"DropletErosion", "n"},
    {"DropletDeposition", "n"}, {"DropletEvaporation", "n"}, {"DropletGravity", "n"},
    {"DropletStartSpeed", "n"}, {"DropletStartWater", "n"}, {"DropletLifetime", "n"}, {"DropletRadius", "n"},
    {"TalusAngle", "n"}, {"ThermalRate", "n"}, {"HeightMapErosion", "t"}, {"CLEARErosionLayers", ""},
    {"DropletForm", "t"}};

static constexpr zelKeyword zelLandformKeywords[] = {
    {"NoiseLacunarity", "n"}, {"NoiseGain", "n"}, {"NoiseWarp", "nn"}, {"NoiseOrigin", "nn"},
    {"CoastRoughness", "n"}, {"NoiseStopWavelength", "n"}, {"StrataErodibility", "nn"}, {"StrataBeds", "nn"},
    {"StrataBase", "n"}, {"StrataDip", "nn"}, {"StrataVariation", "nn"}, {"StrataNoise", "nn"},
    {"RiverErodibility", "n"}, {"RiverAreaExponent", "n"},
    {"RiverSlopeExponent", "n"}, {"RiverUplift", "n"}, {"RiverUpliftShape", "n"}, {"RiverDiffusion", "n"},
    {"RiverTimeStep", "n"}, {"RiverJitter", "n"}, {"RiverSeaLevel", "n"}, {"RiverColor", "nnnnn"},
    {"RiverColorOFF", ""}, {"HeightMapRivers", "t"}};

static constexpr zelKeyword zelGenerationKeywords[] = {
    {"INIT", ""}, {"RANDOM", ""}, {"RESETMAG", ""}, {"UPDATENORMALS", ""}, {"UPDATECOLORS", ""},
    {"UPDATESHADOWS", ""}, {"UPDATEHEIGHTBOUNDS", ""}, {"UPDATEWEIGHTS", ""}, {"UPDATEADAPTIVE", ""},
    {"STOREUNDO", ""}, {"RISE", ""}, {"SCALE", ""}, {"SETSEED", "n"}, {"SETMAG", "n"}, {"MULTMAG", "n"},
    {"INTERPOLATE_NOISES", "n"}, {"HILL", "tnnnnn"}, {"VALLEY", "tnnnnn"}, {"SMOOTH", "tnnnnn"},
    {"FLAT", "tnnnnn"}, {"SETHEIGHTFILTER", "*"}, {"TERRAINFILTERPARAMS", "*"}, {"APPLYTERRAINFILTER", "t"},
    {"HYDRAULIC_EROSION", "tn"}, {"THERMAL_EROSION", "n"}, {"EXPORT", "tt"}, {"EXPORT_LOD", "n"},
    {"EXPORT_SHADOWS", "t"}, {"EXPORT_HEIGHTMAP", "t"}, {"EXPORT_HEIGHTRAW", "t"}, {"EXPORT_HEIGHTEXR", "t"},
    {"EXPORT_COLORMAP", "t"}, {"EXPORT_NORMALMAP", "t"}, {"EXPORT_GLTF", "t"}, {"EXPORT_GLTFTEXTURED", "t"},
    {"EXPORT_OBJ", "t"}, {"EXPORT_SPLATMAP", "t"}, {"EXPORT_SLOPEMASK", "t"}, {"EXPORT_FLOWMASK", "t"},
    {"EXPORT_SEDIMENTMASK", "t"}, {"EXPORT_DRAINAGEMASK", "t"}, {"EXPORT_DEPTHMASK", "t"}, {"EXPORT_SHADOWMASK", "t"},
    {"EXPORT_AOMASK", "t"}, {"EXPORT_PLANTSCSV", "t"}, {"EXPORT_PLANTSJSON", "t"},
    {"IMPORT_HEIGHTMAP", "t"}, {"GROW_VEGETATION", ""}, {"GRADIENT_NOISE", "tnnn"}, {"ISLAND_MASK", "tnnn"},
    {"IMAGE_MASK", "tn"}, {"FEATURE", "tnnnn"}, {"STREAM_POWER", "n"}, {"UPDATEDRAINAGE", ""}};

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

static constexpr zelKeyword zelDepositionKeywords[] = {
    {"Direction", "nnn"},      {"Min_Angle", "n"},  {"Max_Angle", "n"}, {"Tolerance_Angle", "n"},
    {"Min_Height", "n"},       {"Max_Height", "n"}, {"Height_Fuzzy", "n"}, {"Color", "nnn"}};

std::span<const zelSectionVocab> zelVocabulary() { return zelSections; }

std::span<const zelKeyword> zelDepositionVocabulary() { return zelDepositionKeywords; }

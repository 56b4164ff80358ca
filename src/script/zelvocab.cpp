// zelvocab: the keyword table of the script checker (see zelvocab.h).
#include "script/zelvocab.h"

const std::vector<zelSectionVocab>& zelVocabulary() {
  static const std::vector<zelSectionVocab> vocab = {
      {"General", false,
       {{"RefreshFrequencyMSEC", "n"}, {"TerrainMeshAccuracy", "n"}, {"UserInactivityTimeSEC", "n"},
        {"DistributedComputation", "tn"}, {"ENABLEimportMenu", ""}, {"DISABLEimportMenu", ""},
        {"PolyOptimizationForce", "n"}, {"PolyOptimizationBias", "n"}, {"WorkerThreads", "n"}}},
      {"Camera", false,
       {{"CameraFieldOfView", "n"}, {"CameraTerrainHeight", "n"}, {"CameraControlPoints", "*"},
        {"CameraControlPointsInterpolation", "n"}, {"CameraStart", ""}, {"CameraENABLELookAheadTarget", ""},
        {"CameraDISABLELookAheadTarget", ""}, {"CameraLookAheadControlPoints", "n"},
        {"CameraTargetPosition", "nnn"}, {"WalkHeight", "n"}, {"CameraRotationRatio", "n"},
        {"CameraMaxAccuracyReduction", "n"}, {"CameraAcceleration", "n"}, {"CameraAccelerationMaxDelay", "n"},
        {"MouseDeadZone", "n"}}},
      {"Terrain", false,
       {{"TerrainTextureTGA", "t"}, {"TerrainTextureScaling", "n"}, {"TerrainStretchUV", "nn"},
        {"TerrainHorizontalMaxPerturbationUV", "nn"}, {"TerrainAmbient", "nnnn"}, {"TerrainDiffuse", "nnnn"},
        {"TerrainSpecular", "nnnn"}, {"BaseTerrainColor", "nnnnnnnn"}, {"ShallowsHeight", "nnnnn"},
        {"CLEARHeightColorLayers", ""}, {"HeightColorLayer", "nnnnn"}, {"INITDepMaps", ""},
        {"DepositionMap", "*"}, {"ErosionFlowColor", "nnnnn"}, {"ErosionSedimentColor", "nnnnn"},
        {"ErosionColorsOFF", ""}}},
      {"WorldEnvironment", false,
       {{"EnvironmentENABLEFog", ""}, {"EnvironmentDISABLEFog", ""}, {"EnvironmentFogColor", "nnn"},
        {"EnvironmentFogDensity", "n"}, {"SkyColor", "nnn"}, {"SkyTextureAlpha", "n"}, {"SkyTextureTGA", "t"},
        {"ShadowsPrecision", "n"}, {"ShadowsAntialiasLevel", "n"}, {"ShadowsMaxDistance", "n"},
        {"ShadowsSubColor", "nnn"}, {"WaterTextureTGA", "t"}, {"WaterTextureScaling", "n"}, {"WaterHeight", "n"},
        {"WaterMaxDepth", "n"}, {"WaterMaxDepthColor", "nnn"}, {"WaterTransparency", "n"},
        {"WaterPerturbation", "n"}, {"WaterLayers", "n"}, {"WaterColor", "nnn"}, {"WaterSpecular", "nnnn"},
        {"ENABLESunLight", ""}, {"DISABLESunLight", ""}, {"SunLightPosition", "nnnn"},
        {"SunLightDiffuseColor", "nnn"}, {"ENABLEWaterLight", ""}, {"DISABLEWaterLight", ""},
        {"WaterLightDiffusePosition", "nnnn"}, {"WaterLightDiffuseColor", "nnn"}}},
      {"Physics", false,
       {{"Gravity", "t"}, {"GravityAcceleration", "n"}, {"SlopingFullGripAngle", "n"}, {"SlopingSurfaceGrip", "n"}}},
      {"Vegetation", false,
       {{"PolygonPrecision", "n"}, {"VegetationColor", "nnnn"}, {"VegetationSpecular", "nnnn"},
        {"VegetationDiffuse", "nnnn"}, {"MaxAllowedPines", "nnn"}, {"MaxAllowedTrees", "nnn"},
        {"MaxAllowedWaterLilies", "nnn"}, {"MaxAllowedConifers", "nnn"}, {"TreeRecursionLevel", "n"},
        {"TreeStalkHeight", "n"}, {"TreeStalkRadius", "n"}, {"PineHeight", "n"}, {"PineRadius", "n"},
        {"WaterLilyHeight", "n"}, {"WaterLilyRadius", "n"}, {"ConifersHeight", "nn"}}},
      {"Export", true,
       {{"XCM_TerrainScale", "n"}, {"XCM_LevelOfDetail", "n"}, {"XCM_SurfaceUdegree", "n"},
        {"XCM_SurfaceVdegree", "n"}, {"XCM_MaxCPweight", "n"}, {"XCM_MinCPweight", "n"},
        {"XCM_UseAdaptive", "t"}, {"XCM_AdaptiveTolerance", "n"}}},
      {"Erosion", false,
       {{"DropletInertia", "n"}, {"DropletCapacity", "n"}, {"DropletMinSlope", "n"}, {"DropletErosion", "n"},
        {"DropletDeposition", "n"}, {"DropletEvaporation", "n"}, {"DropletGravity", "n"},
        {"DropletStartSpeed", "n"}, {"DropletStartWater", "n"}, {"DropletLifetime", "n"}, {"DropletRadius", "n"},
        {"TalusAngle", "n"}, {"ThermalRate", "n"}, {"HeightMapErosion", "t"}, {"CLEARErosionLayers", ""}}},
      {"Generation", true,
       {{"INIT", ""}, {"RANDOM", ""}, {"RESETMAG", ""}, {"UPDATENORMALS", ""}, {"UPDATECOLORS", ""},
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
        {"IMPORT_HEIGHTMAP", "t"}, {"GROW_VEGETATION", ""}}},
  };
  return vocab;
}

const std::vector<zelKeyword>& zelDepositionVocabulary() {
  static const std::vector<zelKeyword> block = {
      {"Direction", "nnn"},      {"Min_Angle", "n"},  {"Max_Angle", "n"}, {"Tolerance_Angle", "n"},
      {"Min_Height", "n"},       {"Max_Height", "n"}, {"Height_Fuzzy", "n"}, {"Color", "nnn"}};
  return block;
}

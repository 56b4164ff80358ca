// What ships in data/: the named scripts besides the start-up script "INIT"
// of "zm_main.txt" (one list for the tests that run them all and for the test
// that the shipped import menu offers them all), and the shipped files, which
// tools/data-files.txt lists, so that tests run on them alone whatever else
// lies in data/.
#pragma once
#include <string>
#include <vector>

inline const char* const kZelShippedScripts[][2] = {
    {"zm_main.txt", "REBUILD_ALL"},
    {"zm_env.txt", "SNOW_ENVIRONMENT"},       {"zm_env.txt", "LAVA_ENVIRONMENT"},
    {"zm_env.txt", "GRASS_ENVIRONMENT"},      {"zm_env.txt", "NITE_ENVIRONMENT"},
    {"zm_env.txt", "SUNSET_ENVIRONMENT"},     {"zm_env.txt", "MOONLITE_ENVIRONMENT"},
    {"zm_env.txt", "CUSTOM_ENVIRONMENT"},     {"zm_env.txt", "MARS_ENVIRONMENT"},
    {"zm_env.txt", "UNREAL_ENVIRONMENT"},     {"zm_env.txt", "DEFAULT_ENVIRONMENT"},
    {"zm_generation.txt", "STANDARD_PERLIN"}, {"zm_generation.txt", "MAG_PERLIN"},
    {"zm_generation.txt", "MOUNTAIN_RANGE"},  {"zm_generation.txt", "ERODED_RANGE"},
    {"zm_edit.txt", "SCALE_HALF"},            {"zm_edit.txt", "SCALE_DOUBLE"},
    {"zm_edit.txt", "RISE"},                  {"zm_edit.txt", "SINK"},
    {"zm_filters.txt", "SHORE_EROSION"},      {"zm_filters.txt", "UNDERWATER_EROSION"},
    {"zm_filters.txt", "UNDERWATER_DEPOSITION"}, {"zm_filters.txt", "PEAK_EROSION"},
    {"zm_filters.txt", "SHAKE"},              {"zm_filters.txt", "WATER_EVOLUTION"},
    {"zm_filters.txt", "STANDARD_RIDGED"},    {"zm_filters.txt", "EDRIDGED"},
    {"zm_filters.txt", "CUTOFF"},             {"zm_filters.txt", "RAIN_EROSION"},
    {"zm_filters.txt", "LIGHT_RAIN"},         {"zm_filters.txt", "TALUS_SLIDES"},
    {"zm_natural.txt", "ALPINE_RANGE"},       {"zm_natural.txt", "NATURAL_ISLAND"},
    {"zm_natural.txt", "CANYON_PLATEAU"},     {"zm_natural.txt", "ROLLING_HILLS"},
    {"zm_natural.txt", "BADLANDS"},           {"zm_natural.txt", "MOUNTAIN_FRONT"},
};

// The file names of tools/data-files.txt, in its order; empty when it cannot be read.
std::vector<std::string> zelShippedFiles();

// Copies every shipped file of data/ (and nothing else) into the folder `to`,
// which must exist; false, with the reason in *why, when one cannot be copied.
bool zelCopyShippedData(const std::string& to, std::string* why = nullptr);

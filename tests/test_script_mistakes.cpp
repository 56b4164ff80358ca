// Guards against script mistakes that passed in silence: a misspelt section
// name, a word a command does not take, a word where a number belongs, a
// missing END, a keyword or file name missing from its line. Each is found by
// the checker at its line, with what was expected, and the run itself writes
// an error line for it, followed by the file and line of the command, and
// leaves the next line to be read as it stands.
#include <fstream>
#include <string>
#include <vector>

#include "core/zellog.h"
#include "core/zelrng.h"
#include "script/zelcheck.h"
#include "script/zelin.h"
#include "script/zellimits.h"
#include "support/zelscratch.h"
#include "support/zeltest.h"
#include "terrain/zeldef.h"
#include "terrain/zelgrid.h"

namespace {

class ScriptMistakes : public ZelTest, public ZelScratchDir {
 protected:
  ScriptMistakes() : ZelScratchDir("mistakes") {}
  // Runs script S of `text` from a file of the scratch folder.
  std::string run(const std::string& text) {
    const std::string file = path("s.txt");
    std::ofstream(file, std::ios::binary) << text;
    logText.clear();
    zelLogResetErrors();
    zelReadInFile(file.c_str(), "S");
    return file;
  }
};

TEST_F(ScriptMistakes, EachIsFoundByTheCheckerAndIsAnErrorOfTheRun) {
  struct Case {
    const char* what;
    std::string script;
    int line;             // of the finding
    int at;               // of the run's place line: the keyword that met the mistake
    const char* checker;  // part of the one finding
    const char* error;    // the first error line of the run, whole
  } cases[] = {
      {"misspelt section name", "S\nGeneraton\nRANDOM\nEND\nENDSCRIPT\n", 2, 2, "did you mean 'Generation'?",
       "ERROR : 'Generaton' is no section name (did you mean 'Generation'?): it and its keywords are skipped as "
       "text."},
      {"unknown feature kind", "S\nGeneration\nFEATURE VALEY 0.5 0.5 0.1 1\nEND\nENDSCRIPT\n", 3, 3,
       "'VALEY' is no value of FEATURE (expected HILL, VALLEY, PLATEAU or CRATER)",
       "ERROR : FEATURE: unknown name 'VALEY' (known: HILL, VALLEY, PLATEAU, CRATER)."},
      {"unknown noise form", "S\nGeneration\nINIT\nGRADIENT_NOISE FMB 6 0.5 1\nEND\nENDSCRIPT\n", 4, 4,
       "(expected FBM, RIDGED or BILLOW)", "ERROR : GRADIENT_NOISE: unknown name 'FMB' (known: FBM, RIDGED, BILLOW)."},
      {"original switch in capitals", "S\nPhysics\nGravity ON\nEND\nENDSCRIPT\n", 3, 3,
       "'ON' is no value of Gravity (expected on or off)", "ERROR : Gravity takes on or off, not 'ON'."},
      {"filter without a script name", "S\nGeneration\nAPPLYTERRAINFILTER CUT\nEND\nENDSCRIPT\n", 3, 3,
       "'CUT' is no value of APPLYTERRAINFILTER (expected SHORE_EROSION, ",
       "ERROR : APPLYTERRAINFILTER: unknown filter 'CUT' (known: SHORE_EROSION, UNDERWATER_EROSION, "
       "UNDERWATER_DEPOSITION, PEAK_EROSION, XY_QUAKE, RIDGED, SMOOTHING, CANYONIZE): nothing applied."},
      {"perturbation marker", "S\nGeneration\nHILL # 10 10 5 5 3\nEND\nENDSCRIPT\n", 3, 3,
       "'#' is no value of HILL (expected % or >)", "ERROR : HILL takes the marker % or >, not '#': nothing done."},
      {"word for a number", "S\nGeneration\nSTREAM_POWER twenty\nEND\nENDSCRIPT\n", 3, 3,
       "'twenty' is no number: STREAM_POWER (Generation) keeps its value (expected a number)",
       "ERROR : STREAM_POWER steps twenty is not a number: 0 kept."},
      {"missing END before a section", "S\nTerrain\nCLEARHeightColorLayers\nGeneration\nINIT\nEND\nENDSCRIPT\n", 2, 4,
       "section Terrain has no END before Generation (line 4)",
       "ERROR : section Terrain of line 2 has no END before 'Generation': its reader takes the rest as its own."},
      {"missing END at the file's end", "S\nLandform\nRiverJitter 0.5\n", 2, 3, "has no END",
       "ERROR : section Landform of line 2 has no END before the end of the file."},
      {"switch without value before END", "S\nLandform\nHeightMapRivers\nEND\nENDSCRIPT\n", 3, 3,
       "HeightMapRivers has no value before END (expected on or off)",
       "ERROR : HeightMapRivers needs its value on the same line."},
      {"switch with its value on the next line", "S\nErosion\nHeightMapErosion\non\nEND\nENDSCRIPT\n", 3, 3,
       "HeightMapErosion has no value on its line (expected on or off)",
       "ERROR : HeightMapErosion needs its value on the same line."},
      {"switch followed by END on its line", "S\nErosion\nHeightMapErosion END\nENDSCRIPT\n", 3, 3,
       "HeightMapErosion has no value before END", "ERROR : HeightMapErosion needs a value before END."},
      {"a colour one value short", "S\nWorldEnvironment\nSkyColor 0.1 0.2 END\nENDSCRIPT\n", 3, 3,
       "SkyColor has no value before END (expected a number)", "ERROR : SkyColor has no value before END: 0 kept."},
      {"image mask without file", "S\nGeneration\nIMAGE_MASK\nEND\nENDSCRIPT\n", 3, 3,
       "IMAGE_MASK has no value before END", "ERROR : IMAGE_MASK needs its file name on the same line."},
      {"import without file", "S\nGeneration\nIMPORT_HEIGHTMAP\nEND\nENDSCRIPT\n", 3, 3,
       "IMPORT_HEIGHTMAP has no value before END", "ERROR : IMPORT_HEIGHTMAP needs its file name on the same line."},
  };
  for (const Case& c : cases) {
    std::vector<zelCheckFinding> found = zelCheckScriptText(c.script, "");
    ASSERT_EQ(found.size(), 1u) << c.what << ": " << (found.empty() ? "nothing" : found.back().message);
    EXPECT_EQ(found[0].line, c.line) << c.what;
    EXPECT_NE(found[0].message.find(c.checker), std::string::npos) << c.what << ": " << found[0].message;

    zelTestFlatGrid();
    const std::string file = run(c.script);
    EXPECT_EQ(zelLogFirstError(), c.error) << c.what << "\n" << logText;
    const std::string place = "\n  at " + file + ":" + std::to_string(c.at) + " (script S)\n";
    EXPECT_NE(logText.find(std::string(c.error) + place), std::string::npos) << c.what << "\n" << logText;
    EXPECT_EQ(zelLogFirstErrorPlace(), file + ":" + std::to_string(c.at) + " (script S)") << c.what;
  }
}

// A command or keyword short of its value on its own line takes nothing
// from the next one: END still ends the section, and the next section runs.
TEST_F(ScriptMistakes, AMissingValueLeavesTheNextLineAlone) {
  for (const char* line : {"IMPORT_HEIGHTMAP", "IMAGE_MASK", "IMAGE_MASK END", "FEATURE", "GRADIENT_NOISE"}) {
    zwater = 0.2f;
    run(std::string("S\nGeneration\n") + line + "\nEND\nWorldEnvironment\nWaterHeight 3\nEND\nENDSCRIPT\n");
    EXPECT_EQ(zwater, 3.0f) << line << "\n" << logText;
    EXPECT_EQ(zelLogErrorCount(), 1) << line << "\n" << logText;
  }
  BzelHMRivers = false;
  run("S\nLandform\nHeightMapRivers\nEND\nWorldEnvironment\nWaterHeight 4\nEND\nENDSCRIPT\n");
  EXPECT_EQ(zwater, 4.0f) << logText;
  EXPECT_FALSE(BzelHMRivers);
}

// Number errors of the newer commands name the command and the value; a
// count past the int range is one line with the value used.
TEST_F(ScriptMistakes, NumberErrorsNameTheCommandAndTheValue) {
  ASSERT_TRUE(zelSetGridSide(9));
  zelLimits.riverWork = 3.5 * 9 * 9;  // three steps of the 9 x 9 grid: cheap, and the cut takes the same path
  const struct {
    const char* command;
    const char* errors;  // every error line, in order
  } cases[] = {
      {"GRADIENT_NOISE FBM nan 0.5 1", "ERROR : GRADIENT_NOISE octaves nan is not a number: 6 kept.\n"},
      {"GRADIENT_NOISE FBM 40 0.5 1", "ERROR : GRADIENT_NOISE octaves 40 outside 1 .. 16: 16 used.\n"},
      {"STREAM_POWER 4294967297", "ERROR : STREAM_POWER steps 4294967297 outside 0 .. 3: 3 used.\n"},
      {"ISLAND_MASK ROUND 0.3 0.1 deep", "ERROR : ISLAND_MASK sea deep is not a number: 0 kept.\n"},
      {"FEATURE HILL 0.5 0.5 0.1 high", "ERROR : FEATURE height high is not a number: 1 kept.\n"},
  };
  for (const auto& c : cases) {
    zelTestFlatGrid();
    run(std::string("S\nGeneration\n") + c.command + "\nEND\nENDSCRIPT\n");
    std::string errors;
    for (size_t at = 0; (at = logText.find("ERROR : ", at)) != std::string::npos; at++)
      errors += logText.substr(at, logText.find('\n', at) - at + 1);
    EXPECT_EQ(errors, c.errors) << c.command << "\n" << logText;
  }
  zelLimits = ZEL_DEFAULT_LIMITS;
  ASSERT_TRUE(zelSetGridSide(MAXTERR));
}

// --seed N mixes into every SETSEED; without it the seeds stay as written.
TEST_F(ScriptMistakes, SeedMixReachesEverySetseed) {
  const std::string script = "S\nGeneration\nSETSEED 11\nEND\nENDSCRIPT\n";
  run(script);
  EXPECT_EQ(seedTerr, 11u);
  zelMixSeeds(5);
  run(script);
  EXPECT_EQ(seedTerr, 11u ^ (uint32_t)(5u * 2654435761u));
  EXPECT_NE(logText.find("(the script's seed 11 mixed with --seed 5)"), std::string::npos) << logText;
  zelMixSeeds(6);
  run(script);
  EXPECT_EQ(seedTerr, 11u ^ (uint32_t)(6u * 2654435761u));
  zelMixSeeds(0);
  run(script);
  EXPECT_EQ(seedTerr, 11u);
}

}  // namespace

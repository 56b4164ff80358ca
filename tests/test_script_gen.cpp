// Guards the Generation section: arguments and markers of every command, the
// order and number of random draws, radii at each grid size, capacities, and
// that a seeded script rebuilds the same terrain and log.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/zeltest.h"
#include "core/zelrng.h"
#include "script/zelin.h"
#include "terrain/zeldef.h"

namespace {

class ScriptGenTest : public ZelTest {
 protected:
  // Runs the commands as the Generation section of a script "GEN".
  void gen(const std::string& commands) {
    std::string path = ::testing::TempDir() + "gen.txt";
    std::ofstream(path, std::ios::binary) << "GEN\nGeneration\n" << commands << "\nEND\nENDSCRIPT\n";
    zelReadInFile(path.c_str(), "GEN");
  }
  struct Placed {
    int u, v, ur, vr;
  };
  // The centres and radii of every "Generated <label>" line of the log.
  std::vector<Placed> placed(const char* label) {
    std::vector<Placed> out;
    std::istringstream lines(logText);
    std::string line, fmt = std::string("Generated ") + label + " centered in (%d,%d) with radii(%d,%d).";
    while (std::getline(lines, line)) {
      Placed p;
      if (std::sscanf(line.c_str(), fmt.c_str(), &p.u, &p.v, &p.ur, &p.vr) == 4) out.push_back(p);
    }
    return out;
  }
};

TEST_F(ScriptGenTest, VertexMarkerDrawsOnlyTheCentres) {
  zelTestFlatGrid();
  gen("HILL > 10 10 0 0 2");
  uint32_t s = 7;
  auto hills = placed("Hill");
  ASSERT_EQ(hills.size(), 2u);
  for (const Placed& h : hills) {
    EXPECT_EQ(h.u, rnd(&s, MAXTERR - 1));
    EXPECT_EQ(h.v, rnd(&s, MAXTERR - 1));
    EXPECT_EQ(h.ur, 10);
    EXPECT_EQ(h.vr, 10);
    EXPECT_GT(terrain[h.u][h.v].z, 0.0f);  // the hill was raised
  }
  EXPECT_EQ(seedTerr, s);  // exactly four draws
}

TEST_F(ScriptGenTest, PercentMarkerScalesRadiiWithTheGrid) {
  zelTestFlatGrid();
  gen("VALLEY % 10 10 5 5 3");
  auto valleys = placed("Valley");
  ASSERT_EQ(valleys.size(), 3u);
  int lo = MAXTERR / 10 - MAXTERR / 20, hi = MAXTERR / 10 + MAXTERR / 20 - 1;  // 20..59 at 400, 5..14 at 100
  uint32_t s = 7;
  for (const Placed& p : valleys) {
    EXPECT_EQ(p.u, rnd(&s, MAXTERR - 1));
    EXPECT_EQ(p.v, rnd(&s, MAXTERR - 1));
    EXPECT_EQ(p.ur, xrnd(&s, MAXTERR / 10, MAXTERR / 20));
    EXPECT_EQ(p.vr, xrnd(&s, MAXTERR / 10, MAXTERR / 20));
    for (int r : {p.ur, p.vr}) {
      EXPECT_GE(r, lo);
      EXPECT_LE(r, hi);
    }
    EXPECT_LT(terrain[p.u][p.v].z, 0.0f);
  }
  EXPECT_EQ(seedTerr, s);
}

TEST_F(ScriptGenTest, UnknownMarkerReadsNoNumbersAndDrawsNothing) {
  zelTestFlatGrid();
  gen("SMOOTH # 10 10 0 0 2\nSETSEED 9");
  EXPECT_TRUE(placed("Smooth").empty());
  EXPECT_EQ(seedTerr, 9u);  // the numbers were skipped as tokens and the next command ran
}

TEST_F(ScriptGenTest, MagnitudeCommands) {
  gen("SETMAG 2\nMULTMAG 0.5\nMULTMAG 0.5");
  EXPECT_FLOAT_EQ(zelPertMag, 0.5f);
  EXPECT_NE(logText.find("Perturbation Magnitudo set to 2.00\n"
                         "Perturbation Magnitudo multiplied by 0.50 = 1.00\n"
                         "Perturbation Magnitudo multiplied by 0.50 = 0.50\n"),
            std::string::npos);
  logText.clear();
  gen("RESETMAG");
  EXPECT_FLOAT_EQ(zelPertMag, 4.0f);  // not the start value 1
  EXPECT_EQ(logText.find("Magnitudo"), std::string::npos);
}

TEST_F(ScriptGenTest, RiseAndScaleCoverTheWholeGrid) {
  zelTestFlatGrid();
  gen("SETMAG 2\nRISE\nSETMAG 1.5\nSCALE");
  for (int u : {0, MAXTERR / 2, MAXTERR - 1})
    for (int v : {0, MAXTERR - 1}) EXPECT_FLOAT_EQ(terrain[u][v].z, 3.0f) << u << "," << v;
  EXPECT_NE(logText.find("Terrain raised of 2.00.\n"), std::string::npos);
  EXPECT_NE(logText.find("Terrain scaled of 1.50.\n"), std::string::npos);
}

TEST_F(ScriptGenTest, HeightFilterNames) {
  struct Case {
    const char* text;
    int filter;
    int param;      // FilterParam index expected to hold value, -1 none
    float value;
  } cases[] = {
      {"RIDGED 0.75", PRIDGED, 1, 0.75f}, {"CUT 0.6", PCUT, 2, 0.6f},
      {"LOG 0.3", PLOG, 3, 0.3f},         {"NONE", PNONE, -1, 0},
      {"CAVE 0.4", PCUT, -1, 0},  // unknown: the filter set before stays
  };
  for (const Case& c : cases) {
    zelPertFilter = PCUT;
    FilterParam = {};
    logText.clear();
    gen(std::string("SETHEIGHTFILTER ") + c.text);
    EXPECT_EQ(zelPertFilter, c.filter) << c.text;
    if (c.param >= 0) {
      EXPECT_FLOAT_EQ(FilterParam[c.param], c.value) << c.text;
    }
    std::string name(c.text, std::strcspn(c.text, " "));
    EXPECT_NE(logText.find("Height Filter set to " + name + ".\n"), std::string::npos) << c.text;
  }
}

TEST_F(ScriptGenTest, TerrainFilterParamsAndNames) {
  tfpar = {9, 9, 9, 9};
  gen("TERRAINFILTERPARAMS 2 1.5 3");
  EXPECT_EQ(tfpar, (zelF4{1.5f, 3.0f, 9, 9}));
  // A negative count reads nothing; the next command still runs.
  gen("TERRAINFILTERPARAMS -1 SETSEED 5");
  EXPECT_EQ(seedTerr, 5u);
  EXPECT_EQ(tfpar, (zelF4{1.5f, 3.0f, 9, 9}));
  // Past the capacity: the extra values are read and dropped, with one error line.
  logText.clear();
  gen("TERRAINFILTERPARAMS 6 1 2 3 4 5 6\nSETSEED 8");
  EXPECT_EQ(tfpar, (zelF4{1, 2, 3, 4}));
  EXPECT_EQ(seedTerr, 8u);
  EXPECT_NE(logText.find("ERROR : TERRAINFILTERPARAMS"), std::string::npos);
  gen("TERRAINFILTERPARAMS 2000000000 7");  // stops at the end of the file
  EXPECT_EQ(tfpar[0], 7.0f);

  // A name without a filter changes nothing and still logs.
  zelTestFlatGrid();
  terrain[5][5].z = 3.0f;
  logText.clear();
  gen("APPLYTERRAINFILTER CUT");
  EXPECT_FLOAT_EQ(terrain[5][5].z, 3.0f);
  EXPECT_NE(logText.find("Terrain Filter 'CUT' applied.\n"), std::string::npos);
}

TEST_F(ScriptGenTest, SeedStoresTheLow32Bits) {
  gen("SETSEED 4294967301");  // 2^32 + 5
  EXPECT_EQ(seedTerr, 5u);
  EXPECT_NE(logText.find("Random Seed Set to 5.\n"), std::string::npos);
  logText.clear();
  gen("SETSEED oops");  // malformed: seed kept
  EXPECT_EQ(seedTerr, 5u);
}

TEST_F(ScriptGenTest, SeededScriptRebuildsTheSameTerrainAndLog) {
  const char* recipe =
      "SETSEED 31\nINIT\nRANDOM\nINTERPOLATE_NOISES 4\nSETMAG 3\nHILL % 10 10 5 5 4\n"
      "VALLEY > 8 8 4 4 3\nUPDATENORMALS\nUPDATEHEIGHTBOUNDS";
  gen(recipe);
  std::vector<zelv3> first(&terrain[0][0], &terrain[0][0] + MAXTERR * MAXTERR);
  std::string firstLog = logText;
  gen("SETSEED 99\nRANDOM");  // disturb everything
  logText.clear();
  gen(recipe);
  std::vector<zelv3> second(&terrain[0][0], &terrain[0][0] + MAXTERR * MAXTERR);
  EXPECT_EQ(logText, firstLog);
  EXPECT_EQ(std::memcmp(first.data(), second.data(), first.size() * sizeof(zelv3)), 0);
  // The reader's own lines, in command order (the operations add lines of their own between them).
  size_t at = 0;
  for (const char* line : {"Random Seed Set to 31.\n", "Terrain Set.\n", "Terrain Randomized.\n",
                           "Noises Interpolated with Wavelength 4\n", "Generated Hill", "Generated Valley",
                           "Normals Updated.\n", "Height Bounds (Min/Max) Updated.\n"}) {
    at = firstLog.find(line, at);
    ASSERT_NE(at, std::string::npos) << line;
  }
  EXPECT_GT(zelHmax, 0.0f);
}

TEST_F(ScriptGenTest, UpdateWeightsWritesNoLineOfItsOwn) {
  zelTestFlatGrid();
  gen("UPDATEWEIGHTS");
  std::string own = "MASTER PARSER : Reading Inputs...\n[] Reading Terrain Generation code...\n";
  ASSERT_EQ(logText.rfind(own, 0), 0u);
  std::string rest = logText.substr(own.size());
  EXPECT_EQ(rest.find("Weights Updated.\n"), rest.find("Weights"));  // only the operation's own line
}

}  // namespace

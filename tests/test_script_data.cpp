// Guards the shipped scripts: every script the program names exists and runs
// without an error line, and the start-up script sets the values whose
// built-in defaults are unusable.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "support/zelshipped.h"
#include "support/zeltest.h"
#include "script/zelcheck.h"
#include "script/zelin.h"
#include "terrain/zeldef.h"
#include "terrain/zeldistrib.h"

namespace {

class ShippedScriptsTest : public ZelTest {
 protected:
  void SetUp() override {
    ZelTest::SetUp();
    ASSERT_NE(getcwd(oldDir, sizeof oldDir), nullptr);
    ASSERT_EQ(chdir(ZEL_TEST_DATA), 0);  // scripts name their textures relative to data/
  }
  void TearDown() override {
    EXPECT_EQ(chdir(oldDir), 0);
    ZelTest::TearDown();
  }
  char oldDir[4096];
};

TEST_F(ShippedScriptsTest, StartUpScriptSetsEveryUnusableDefault) {
  zelReadInFile("zm_main.txt", "INIT");
  zelReadInFile("zm_env.txt", "DEFAULT_ENVIRONMENT");
  EXPECT_EQ(logText.find("ERROR"), std::string::npos) << logText;
  EXPECT_GT(DL_control[L_COLOR].maxPass, 0);
  EXPECT_GT(DL_control[L_SHADOW].maxPass, 0);
  EXPECT_GT(zelShadowMaxDist, 0.0f);
  EXPECT_GT(XCpar.lod, 0);
  EXPECT_GT(XCpar.u_deg, 0);
  EXPECT_GT(XCpar.v_deg, 0);
  EXPECT_GT(XCpar.scale, 0.0f);
  EXPECT_GT(XCpar.max_w, 0.0f);
  for (int kind : {ZELLIST_PINES, ZELLIST_TREES, ZELLIST_CONIFERS})
    EXPECT_LT(vegetationGrowth[kind].loZ, vegetationGrowth[kind].hiZ) << kind;
  EXPECT_GT(zelFOV, 60.0f);  // a narrow field of view shows a sliver of land
  EXPECT_GT(zelCamCPs, 1);
  // The land is not flat and has water, lowlands and heights.
  EXPECT_LT(zelHmin, zwater);
  EXPECT_GT(zelHmax, zwater + 5.0f);
}

TEST_F(ShippedScriptsTest, EveryNamedScriptRunsCleanly) {
  zelReadInFile("zm_main.txt", "INIT");
  for (auto& s : kZelShippedScripts) {
    logText.clear();
    zelReadInFile(s[0], s[1]);
    EXPECT_EQ(logText.find("ERROR"), std::string::npos) << s[0] << " " << s[1] << ":\n" << logText;
    EXPECT_NE(logText.find("[] "), std::string::npos) << s[1] << " ran no section";
  }
}

// The eroded range is the uneroded one worn by water: its script must be
// found by its own name (not by a mention in an earlier text) and keep the
// land before it for undo.
TEST_F(ShippedScriptsTest, ErodedRangeIsTheMountainRangeWornByWater) {
  zelLayer<zelv3> range;
  range.allocate(MAXTERR);
  zelReadInFile("zm_generation.txt", "MOUNTAIN_RANGE");
  EXPECT_EQ(logText.find("Hydraulic Erosion"), std::string::npos);
  range.copyFrom(terrain);
  logText.clear();
  zelReadInFile("zm_generation.txt", "ERODED_RANGE");
  for (const char* line : {"[] Loading Erosion settings...\n", "Hydraulic Erosion: ", "Thermal Erosion: "})
    EXPECT_NE(logText.find(line), std::string::npos) << line;
  EXPECT_EQ(std::memcmp(range.data(), terrainUndo.data(), range.bytes()), 0) << "undo copy is not the land before";
  int worn = 0;
  for (int u = 0; u < MAXTERR; u++)
    for (int v = 0; v < MAXTERR; v++) worn += terrain[u][v].z < range[u][v].z - 0.05f;
  EXPECT_GT(worn, MAXTERR * MAXTERR / 10);
}

// Every entry of the import menu names a script that exists in its file and
// runs cleanly. The checker finds the script (a missing one is a finding);
// a shipped script is run by EveryNamedScriptRunsCleanly, any other entry here.
TEST_F(ShippedScriptsTest, ImportMenuEntriesNameExistingScripts) {
  FILE* fp = std::fopen("importree.txt", "r");
  ASSERT_NE(fp, nullptr);
  std::vector<std::pair<std::string, std::string>> entries;
  char tok[ZEL_TOKEN_LEN], text[ZEL_TOKEN_LEN], file[ZEL_TOKEN_LEN], script[ZEL_TOKEN_LEN];
  while (!std::feof(fp)) {
    zelScanString(fp, tok);
    if (std::strcmp(tok, "ENTRY") != 0) continue;
    zelScanString(fp, text);
    zelScanString(fp, file);
    zelScanString(fp, script);
    EXPECT_NE(text[0], '\0') << script;
    entries.push_back({file, script});
  }
  std::fclose(fp);
  EXPECT_GE(entries.size(), 26u);
  for (auto& [f, s] : entries) {
    std::ifstream in(f, std::ios::binary);
    const std::string fileText((std::istreambuf_iterator<char>(in)), {});
    ASSERT_FALSE(fileText.empty()) << f;
    for (const zelCheckFinding& finding : zelCheckScriptText(fileText, s))
      ADD_FAILURE() << f << " " << s << ":" << finding.line << ":" << finding.column << ": " << finding.message;
    bool shipped = false;
    for (auto& named : kZelShippedScripts) shipped = shipped || (f == named[0] && s == named[1]);
    // The tools write files (exports, a picture): their run is the Tools
    // end-to-end case, in a run folder, not here in data/.
    if (shipped || f == "zm_tools.txt") continue;
    logText.clear();
    zelReadInFile(f.c_str(), s.c_str());
    EXPECT_EQ(logText.find("ERROR"), std::string::npos) << f << " " << s;
  }
}

}  // namespace

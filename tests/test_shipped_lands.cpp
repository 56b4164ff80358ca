// Guards "a seed plus commands always rebuild the same land" for the shipped
// lands: each of them is the same, vertex for vertex, whatever other shipped
// script ran before it (its seed must come after INIT, whose colour pass draws
// random numbers as many times as the environment and the pass count say, and
// it must not lean on settings another script changes).
// The runs happen in a scratch copy of the shipped files, as the island
// writes its exports into the working folder.
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "render/zelenv.h"
#include "script/zelin.h"
#include "support/zelshipped.h"
#include "support/zeltest.h"
#include "terrain/zeldef.h"
#include "terrain/zeldistrib.h"

namespace fs = std::filesystem;

namespace {

struct Script {
  const char* file;
  const char* name;
};
void PrintTo(const Script& s, std::ostream* os) { *os << s.file << " " << s.name; }

// The shipped scripts that make a land from a fixed seed.
const Script kLands[] = {
    {"zm_main.txt", "INIT"},
    {"zm_generation.txt", "MOUNTAIN_RANGE"},
    {"zm_generation.txt", "ERODED_RANGE"},
    {"zm_island.txt", "ISLAND"},
    {"zm_natural.txt", "ALPINE_RANGE"},
    {"zm_natural.txt", "NATURAL_ISLAND"},
    {"zm_natural.txt", "CANYON_PLATEAU"},
    {"zm_natural.txt", "ROLLING_HILLS"},
    {"zm_natural.txt", "BADLANDS"},
    {"zm_natural.txt", "MOUNTAIN_FRONT"},
};

// Scripts of a user's own, beside the shipped ones: an environment whose
// colour pass draws more numbers per vertex than the shipped ones (two
// deposition maps) and one that spreads the colours over ten passes.
const char kUserScripts[] = R"(
TWO_MAPS
Terrain
BaseTerrainColor 0.4 0.5 0.3 1 0.05 0.05 0.05 0
INITDepMaps
DepositionMap
 Direction 0 0 1
 Min_Angle 40
 Max_Angle 90
 Color 0.5 0.5 0.5
END_DM
DepositionMap
 Direction 0 0 1
 Min_Angle 0
 Max_Angle 10
 Min_Height 6
 Color 1 1 1
END_DM
END
ENDSCRIPT

SLOW_COLOURS
General
DistributedComputation COLORLAYER 10
END
Generation
UPDATECOLORS
END
ENDSCRIPT
)";
const Script kUserBefore[] = {{"user.txt", "TWO_MAPS"}, {"user.txt", "SLOW_COLOURS"}};

class ShippedLandTest : public ZelTest, public ::testing::WithParamInterface<Script> {
 protected:
  void SetUp() override {
    ZelTest::SetUp();
    home = fs::current_path();
    std::string pattern = ::testing::TempDir() + "zellands.XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    scratch = pattern;
    std::string why;
    ASSERT_TRUE(zelCopyShippedData(scratch, &why)) << why;
    std::ofstream(scratch / "user.txt") << kUserScripts;
    fs::current_path(scratch);
  }
  void TearDown() override {
    fs::current_path(home);
    std::error_code ec;
    fs::remove_all(scratch, ec);
    ZelTest::TearDown();
  }
  // What the program does for each --run script: the script, then the
  // environment; the colour and shadow passes the script asked for stay
  // pending (the timer, or the batch mode after the last script, completes
  // them), so the next script starts amid them.
  static void run(const Script& s) {
    zelReadInFile(s.file, s.name);
    zelInitEnv();
  }
  // The program's start-up, then `before` (when given), then the land.
  std::vector<zelv3> landAfter(const Script* before) {
    zelResetState();
    zelClearLayers();
    zelInitDistribModule();
    run({"zm_main.txt", "INIT"});
    run({"zm_env.txt", "DEFAULT_ENVIRONMENT"});
    if (before) run(*before);
    run(GetParam());
    std::vector<zelv3> land;
    land.reserve((size_t)MAXTERR * MAXTERR);
    for (int u = 0; u < MAXTERR; u++)
      for (int v = 0; v < MAXTERR; v++) land.push_back(terrain[u][v]);
    return land;
  }
  fs::path home, scratch;
};

// Vertices (position or height) that differ between two lands.
int differing(const std::vector<zelv3>& a, const std::vector<zelv3>& b) {
  int n = 0;
  for (size_t i = 0; i < a.size(); i++) n += a[i].x != b[i].x || a[i].y != b[i].y || a[i].z != b[i].z;
  return n;
}

// Whether a land depends on what ran before does not depend on the grid side:
// the small build runs it after every shipped script, the larger ones (where
// one run takes up to a second) after the user's scripts only.
TEST_P(ShippedLandTest, IsTheSameAfterAnyOtherShippedScript) {
  const std::vector<zelv3> alone = landAfter(nullptr);
  EXPECT_EQ(logText.find("ERROR"), std::string::npos) << logText;
  std::vector<Script> before(std::begin(kUserBefore), std::end(kUserBefore));
  if (MAXTERR <= 100) {
    for (const auto& s : kZelShippedScripts) before.push_back({s[0], s[1]});
    for (const Script& land : kLands) {  // the lands the list leaves out (the start-up land, the island)
      bool listed = false;
      for (const Script& s : before) listed = listed || (!strcmp(s.file, land.file) && !strcmp(s.name, land.name));
      if (!listed) before.push_back(land);
    }
  }
  for (const Script& s : before) {
    EXPECT_EQ(differing(landAfter(&s), alone), 0) << GetParam().name << " after " << s.file << " " << s.name;
  }
}

INSTANTIATE_TEST_SUITE_P(Shipped, ShippedLandTest, ::testing::ValuesIn(kLands),
                         [](const ::testing::TestParamInfo<Script>& info) { return std::string(info.param.name); });

}  // namespace

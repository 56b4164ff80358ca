// Guards the pictures of the documentation that the viewer takes of itself:
// each one is taken again with the command the documentation gives for it
// (the start-up view, every environment preset, the mountain range before and
// after its rain, the rain on the start-up land, the island) and compared with
// the committed picture within the tolerance of a rendered frame.
#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>
#include <vector>

#include "support/zelpicture.h"
#include "support/zelrun.h"

namespace {

struct Shot {
  std::string picture;            // docs/images/PICTURE.png
  std::vector<std::string> args;  // the documented command, before --screenshot
};

std::vector<Shot> documentedShots() {
  std::vector<Shot> shots = {
      {"zelmora", {}},
      {"erosion_3d_before", {"--run", "zm_generation.txt", "MOUNTAIN_RANGE"}},
      {"erosion_3d_after", {"--run", "zm_generation.txt", "ERODED_RANGE"}},
      {"erosion_rain_startup", {"--run", "zm_filters.txt", "RAIN_EROSION"}},
      {"export_island", {"--run", "zm_island.txt", "ISLAND"}},
  };
  for (const char* preset : {"DEFAULT", "SNOW", "LAVA", "GRASS", "NITE", "SUNSET", "MOONLITE", "CUSTOM", "MARS",
                             "UNREAL"}) {
    std::string name = preset;
    for (char& c : name) c = (char)std::tolower((unsigned char)c);
    shots.push_back({"env_" + name, {"--run", "zm_env.txt", std::string(preset) + "_ENVIRONMENT"}});
  }
  return shots;
}

void PrintTo(const Shot& shot, std::ostream* os) { *os << shot.picture; }

class DocPictures : public ::testing::TestWithParam<Shot> {};

TEST_P(DocPictures, ViewerPictureShowsWhatItsCommandMakes) {
  const Shot& shot = GetParam();
  zelRunRequest req;
  req.binary = ZEL_BIN_400;
  req.args = shot.args;
  req.args.insert(req.args.end(), {"--screenshot", "shot.png"});
  req.timeoutSec = 80;
  zelRunResult run = zelRun(req);
  ASSERT_FALSE(run.timedOut);
  ASSERT_EQ(run.status, 0) << run.err;
  std::string why;
  EXPECT_TRUE(zelFileMatchesDocPicture(shot.picture, run.dir + "/shot.png", kZelScreenshot, &why))
      << why << kZelRemakeDocs;
  zelRunRemove(run);
}

INSTANTIATE_TEST_SUITE_P(Viewer, DocPictures, ::testing::ValuesIn(documentedShots()),
                         [](const ::testing::TestParamInfo<Shot>& info) { return info.param.picture; });

}  // namespace

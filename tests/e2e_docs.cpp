// Guards the pictures of the documentation that the viewer takes of itself:
// each one is taken again with the command the documentation gives for it
// (the start-up view, every environment preset, the mountain range before and
// after its rain, the rain on the start-up land, the island, the natural
// landscapes, and the pictures
// made with keys but the plants, which grow at random places) and compared
// with the committed picture within the tolerance of the viewer's screenshots.
#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>
#include <vector>

#include "support/zeldrive.h"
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
  for (const char* land : {"ALPINE_RANGE", "NATURAL_ISLAND", "CANYON_PLATEAU", "ROLLING_HILLS", "BADLANDS",
                           "MOUNTAIN_FRONT"}) {
    std::string name = land;
    for (char& c : name) c = (char)std::tolower((unsigned char)c);
    shots.push_back({"natural_" + name, {"--run", "zm_natural.txt", land}});
  }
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

// The pictures tools/make_screenshots.sh takes with keys: sent once the window
// shows its first frame, the picture saved by the program 150 ticks after start.
struct KeyShot {
  std::string picture;
  std::string keys;
};

std::string repeated(int n, const std::string& key) {
  std::string text;
  for (int i = 0; i < n; i++) text += (i ? " " : "") + key;
  return text;
}

void PrintTo(const KeyShot& shot, std::ostream* os) { *os << shot.picture; }

class DocKeyPictures : public ::testing::TestWithParam<KeyShot> {};

TEST_P(DocKeyPictures, KeyPictureShowsWhatItsKeysMake) {
  const KeyShot& shot = GetParam();
  zelRunRequest req;
  req.binary = ZEL_BIN_400;
  req.args = {"--frames", "150", "--screenshot", "shot.png"};
  req.timeoutSec = 80;
  zelDriver app(req);
  ASSERT_TRUE(app.started());
  ASSERT_TRUE(app.waitReady());
  ASSERT_TRUE(app.keys(shot.keys));
  const std::string dir = app.dir();
  zelRunResult run = app.finish(60);
  ASSERT_FALSE(run.timedOut);
  ASSERT_EQ(run.status, 0) << run.err;
  std::string why;
  EXPECT_TRUE(zelFileMatchesDocPicture(shot.picture, dir + "/shot.png", kZelScreenshot, &why))
      << why << kZelRemakeDocs;
}

INSTANTIATE_TEST_SUITE_P(
    Keys, DocKeyPictures,
    ::testing::Values(KeyShot{"overlay_info", "i"},
                      KeyShot{"overlay_pointer",
                              "Insert " + repeated(10, "m") + " " + repeated(10, "M") + " " + repeated(60, "plus")},
                      KeyShot{"hmap_shadows", "F11"}, KeyShot{"hmap_water", "r F11"}),
    [](const ::testing::TestParamInfo<KeyShot>& info) { return info.param.picture; });

}  // namespace

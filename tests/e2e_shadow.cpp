// Guards the sun shadows on screen: in the real program a steep hill under the
// default sun must show a darkened far side, and that darkening must come from
// the computed shadows (the same land with a zero shadow colour is brighter
// there and identical on the sun side).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/zelpng.h"
#include "support/zelrun.h"

namespace {

struct Picture {
  int w = 0, h = 0;
  std::vector<unsigned char> rgb;
  int brightness(int x, int y) const {
    const unsigned char* p = &rgb[(static_cast<size_t>(y) * w + x) * 3];
    return p[0] + p[1] + p[2];
  }
  // Mean brightness of the rectangle [x0, x1) x [y0, y1).
  double mean(int x0, int y0, int x1, int y1) const {
    long sum = 0, n = 0;
    for (int y = y0; y < y1; y++)
      for (int x = x0; x < x1; x++) sum += brightness(x, y), n++;
    return n ? static_cast<double>(sum) / n : 0.0;
  }
};

// Runs the hill scene, with the extra scripts given, and reads its screenshot.
bool shoot(const std::vector<std::string>& extra, Picture* pic, std::string* log) {
  const std::string scene = zelReadFile(std::string(ZEL_TEST_DATA) + "/../tests/data/shadow_hill.txt");
  EXPECT_FALSE(scene.empty()) << "tests/data/shadow_hill.txt is missing";
  zelRunRequest req;
  req.binary = ZEL_BIN_400;
  req.files["shadow_hill.txt"] = scene;
  req.files["zm_env.txt"] = scene;  // its DEFAULT_ENVIRONMENT replaces the shipped one
  req.args = {"shadow_hill.txt"};
  req.args.insert(req.args.end(), extra.begin(), extra.end());
  req.args.insert(req.args.end(), {"--screenshot", "shot.png"});
  req.timeoutSec = 120;
  zelRunResult run = zelRun(req);
  EXPECT_FALSE(run.timedOut);
  EXPECT_EQ(run.status, 0) << run.err;
  *log = run.log;
  bool ok = zelReadPNG((run.dir + "/shot.png").c_str(), &pic->w, &pic->h, &pic->rgb);
  zelRunRemove(run);
  return ok;
}

}  // namespace

TEST(E2eShadow, HillCastsItsShadowAwayFromTheSun) {
  Picture shaded, untinted;
  std::string log, untintedLog;
  ASSERT_TRUE(shoot({}, &shaded, &log));
  ASSERT_TRUE(shoot({"--run", "shadow_hill.txt", "NO_SHADOW_TINT"}, &untinted, &untintedLog));
  ASSERT_NE(log.find("Generated Hill centered in (202,199)"), std::string::npos) << log;
  ASSERT_NE(log.find("Shadows Computed.\n"), std::string::npos);
  ASSERT_EQ(shaded.w, untinted.w);
  ASSERT_EQ(shaded.h, untinted.h);

  // The hill: the box of pixels whose brightness differs from the flat ground
  // at the picture's corner, in the untinted picture.
  const int ground = untinted.brightness(5, 5);
  int x0 = untinted.w, y0 = untinted.h, x1 = -1, y1 = -1;
  for (int y = 0; y < untinted.h; y++)
    for (int x = 0; x < untinted.w; x++)
      if (std::abs(untinted.brightness(x, y) - ground) > 6)
        x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
  ASSERT_GT(x1 - x0, 40) << "no hill in sight";
  ASSERT_GT(y1 - y0, 40) << "no hill in sight";
  ASSERT_LT(x1 - x0, shaded.w / 2);

  // Seen from above with +y up the picture, the sun (+x, -y) lights the lower
  // right quarter of the hill; its shadow falls on the upper left quarter.
  const int mx = (x0 + x1) / 2, my = (y0 + y1) / 2;
  const double farShaded = shaded.mean(x0, y0, mx, my), farUntinted = untinted.mean(x0, y0, mx, my);
  const double sunShaded = shaded.mean(mx, my, x1, y1), sunUntinted = untinted.mean(mx, my, x1, y1);
  EXPECT_LT(farShaded, 0.8 * farUntinted) << "the far side is not darkened by shadows";
  EXPECT_NEAR(sunShaded, sunUntinted, 0.02 * sunUntinted) << "the sun side is darkened";
  EXPECT_LT(farShaded, 0.6 * sunShaded);
  EXPECT_EQ(shaded.brightness(5, 5), ground);  // open ground is lit in both
}

// Guards what the 3D view and the height-map view put on screen, on a generated landscape under real Mesa: water, sky or fog that change nothing, overlays that do not show in their colours, a height map without its water tint, shadows or weights, and plants that never appear.
// With ZEL_SAVE_IMAGES=dir set, the pictures are also written there as PNG files.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "app/zelgfx_gl.h"
#include "app/zelloop_gl.h"
#include "app/zelpng.h"
#include "camera/zelcam.h"
#include "core/zelrng.h"
#include "support/zelglctx.h"
#include "support/zeltest.h"
#include "terrain/zelcolor.h"
#include "terrain/zeldef.h"
#include "terrain/zeldistrib.h"
#include "terrain/zelgrid.h"
#include "terrain/zelnoise.h"
#include "terrain/zelnormals.h"
#include "terrain/zelpert.h"
#include "terrain/zelshadw.h"
#include "vegetation/zelveg.h"

namespace {

constexpr int W = 800, H = 600;
using Image = std::vector<unsigned char>;

struct Rgb {
  int r, g, b;
};
Rgb pixel(const Image& img, int i) { return {img[3 * i], img[3 * i + 1], img[3 * i + 2]}; }

int countWhere(const Image& img, const std::function<bool(Rgb)>& pred) {
  int n = 0;
  for (int i = 0; i < W * H; i++) n += pred(pixel(img, i));
  return n;
}

// Pixels where some channel differs by more than tol.
int countDiffering(const Image& a, const Image& b, int tol = 8) {
  int n = 0;
  for (int i = 0; i < W * H; i++) {
    Rgb p = pixel(a, i), q = pixel(b, i);
    n += std::abs(p.r - q.r) > tol || std::abs(p.g - q.g) > tol || std::abs(p.b - q.b) > tol;
  }
  return n;
}

void saveImage(const char* name, const Image& img) {
  const char* dir = std::getenv("ZEL_SAVE_IMAGES");
  if (!dir) return;
  std::string path = std::string(dir) + "/" + name + ".png";
  EXPECT_TRUE(zelWritePNG(path.c_str(), W, H, img.data())) << path;
}

// Noise smoothed into rolling land, hills and a few valleys, coloured by
// height bands, with normals, bounds and complete shadows: the kind of
// landscape the start-up script builds.
void buildLandscape() {
  seedTerr = 4242;
  zelInitTerrain(1, 1);
  zelTerrainInitRandom();
  zelTerrainInterpolNoise(MAXTERR / 16);
  zelPertMag = 14;
  for (int k = 0; k < 40; k++) {
    int u = rnd(&seedTerr, MAXTERR), v = rnd(&seedTerr, MAXTERR), r = 20 + rnd(&seedTerr, MAXTERR / 4);
    zelTerrainPerturbate(u, v, r, r, k % 5 == 4 ? PERT_VALLEY : PERT_HILL);
  }
  zelComputeTerrainNormals();
  zelTerrainUpdateMinMaxH();
  float range = zelHmax - zelHmin;
  zwater = zelHmin + 0.25f * range;
  zshallows = zwater + 0.05f * range;
  zwatervar = 0;
  const zelColorLayer layers[] = {{zwater, 0.8f, 0.75f, 0.5f, 1},
                                  {zshallows, 0.25f, 0.55f, 0.15f, 1},
                                  {zelHmin + 0.6f * range, 0.45f, 0.35f, 0.2f, 1},
                                  {zelHmin + 0.85f * range, 0.95f, 0.95f, 0.95f, 1}};
  currTColorLayers = 4;
  for (int k = 0; k < 4; k++) terrainColorLayers[k] = layers[k];
  SunLightPos = {20, -10, 9, 0};  // a low sun casts long shadows
  zelShadowMaxDist = 60;
  zelSetLayerPassages(L_COLOR, 1);
  zelSetLayerPassages(L_SHADOW, 1);
  zelTerrainUpdShadows();  // completes at once and recolours
  zelTerrainUpdateWeights();
}

class GlSceneTest : public ZelTest {
 protected:
  void SetUp() override {
    ZelTest::SetUp();
    ASSERT_TRUE(zelGlTestInit());
    zelGfxInstallGL();
    buildLandscape();
    skyMat = {0.35f, 0.55f, 0.9f, 1};
    zelFogColor = {0.75f, 0.8f, 0.85f, 1};
    zelFogDens = 0.004f;
    zelInit();
    for (int k = ZELLIST_PINES; k <= ZELLIST_CONIFERS; k++) {  // no plants left by an earlier test
      glNewList(k, GL_COMPILE);
      glEndList();
    }
    glEnable(GL_LIGHT0);  // what the environment script switches on
    glEnable(GL_LIGHT1);
    glDisable(GL_FOG);
    tprec = 1;
    BzelRedrawLock = true;  // display() draws into the back buffer and keeps it there
    lookFrom({0, -330, 330}, {0, 0, 0});
  }
  void TearDown() override {
    glDisable(GL_FOG);
    glEnable(GL_LIGHTING);
    ZelTest::TearDown();
  }
  // Puts the camera (and the glide's goal) at eye, looking at target, as the
  // next timer tick would: look-at, then the light positions in the world.
  static void lookFrom(zelv3 eye, zelv3 target, zelv3 up = {0, 0, 1}, float fov = 160) {
    camx = eye.x, camy = eye.y, camz = eye.z;
    targx = target.x, targy = target.y, targz = target.z;
    upx = up.x, upy = up.y, upz = up.z;
    pcampos = eye;
    ptargpos = target;
    zelFOV = fov;
    reshape(W, H);
    zelUpdateCamera();
    glLightfv(GL_LIGHT0, GL_POSITION, SunLightPos.data());
    glLightfv(GL_LIGHT1, GL_POSITION, WaterLightPos.data());
  }
  static Image frame() {
    display();
    glFinish();
    return zelReadBackRGB(W, H);
  }
};

// The submerged vertex nearest to the grid centre.
zelv3 nearestPond() {
  zelv3 best = terrain[MAXTERR / 2][MAXTERR / 2];
  double bestDist = 1e30;
  for (int u = 0; u < MAXTERR; u++)
    for (int v = 0; v < MAXTERR; v++) {
      double d = (double)(u - MAXTERR / 2) * (u - MAXTERR / 2) + (double)(v - MAXTERR / 2) * (v - MAXTERR / 2);
      if (terrain[u][v].z < zwater && d < bestDist) bestDist = d, best = terrain[u][v];
    }
  return best;
}

bool isYellow(Rgb p) { return p.r > 180 && p.g > 180 && p.b < 90; }
bool isRed(Rgb p) { return p.r > 180 && p.g < 70 && p.b < 70; }
bool isGreen(Rgb p) { return p.g > 180 && p.r < 70 && p.b < 70; }
bool isBlue(Rgb p) { return p.b > 180 && p.r < 70 && p.g < 70; }
// White text, lit like everything else by the yellowish sun: grey with a little less blue.
bool isText(Rgb p) { return p.r > 120 && std::abs(p.r - p.g) <= 2 && p.b <= p.r && p.b >= p.r * 3 / 4; }
bool isReddish(Rgb p) { return p.r > p.g + 60 && p.r > p.b + 60; }

}  // namespace

TEST_F(GlSceneTest, WaterSkyAndFogEachChangeTheView) {
  lookFrom({0, -260, 35}, {0, 0, 0});
  Image all = frame();
  saveImage("scene_3d", all);
  BzelWater = false;
  Image dry = frame();
  BzelWater = true;
  BzelSky = false;
  Image noSky = frame();
  BzelSky = true;
  glEnable(GL_FOG);
  BzelFog = true;
  Image fog = frame();
  saveImage("scene_3d_fog", fog);

  // water tints the drowned land towards blue
  long bluerWet = 0, bluerDry = 0;
  int wet = 0;
  for (int i = 0; i < W * H; i++) {
    Rgb a = pixel(all, i), d = pixel(dry, i);
    if (a.r == d.r && a.g == d.g && a.b == d.b) continue;
    wet++;
    bluerWet += a.b - a.r;
    bluerDry += d.b - d.r;
  }
  EXPECT_GT(wet, 2000);
  EXPECT_GT(bluerWet, bluerDry);
  // the sky covers the upper part of the view; without it the clear colour shows
  int skyRows = 0;
  for (int i = W * H * 3 / 4; i < W * H; i++) {
    Rgb a = pixel(all, i), s = pixel(noSky, i);
    skyRows += a.r != s.r || a.g != s.g || a.b != s.b;
  }
  EXPECT_GT(skyRows, W * H / 8);
  Rgb corner = pixel(noSky, W * H - 1);
  EXPECT_NEAR(corner.r, 0.35 * 255, 1.5);
  EXPECT_NEAR(corner.g, 0.55 * 255, 1.5);
  EXPECT_NEAR(corner.b, 0.9 * 255, 1.5);
  // fog pulls distant land towards the fog colour
  long towardsFog = 0;
  int fogged = 0;
  for (int i = 0; i < W * H; i++) {
    Rgb f = pixel(fog, i), a = pixel(all, i);
    if (f.r == a.r && f.g == a.g && f.b == a.b) continue;
    fogged++;
    auto dist = [](Rgb p) { return std::abs(p.r - 191) + std::abs(p.g - 204) + std::abs(p.b - 217); };
    towardsFog += dist(a) - dist(f);
  }
  EXPECT_GT(fogged, W * H / 10);
  EXPECT_GT(towardsFog, 0);
}

TEST_F(GlSceneTest, EachOverlayShowsInItsColour) {
  struct Case {
    const char* image;
    std::function<void()> switchOn;
    std::function<bool(Rgb)> colour;
  };
  BzelWater = false;
  BzelSky = false;
  const Case cases[] = {
      {"overlay_normals", [] { tprec = 4, BzelTN = true; }, isYellow},
      {"overlay_campath",
       [] {
         BzelCamP = true;
         zelCamCPs = 4;
         zelCamPath[0] = {MAXTERR / 4, MAXTERR / 4};
         zelCamPath[1] = {3 * MAXTERR / 4, MAXTERR / 4};
         zelCamPath[2] = {3 * MAXTERR / 4, 3 * MAXTERR / 4};
         zelCamPath[3] = {MAXTERR / 4, 3 * MAXTERR / 4};
         zelCameraHeight = 5;
       },
       [](Rgb p) { return isRed(p) || isBlue(p); }},
      {"overlay_box", [] { BzelBox = true; }, isGreen},
      {"overlay_zeroplane", [] { BzelZeroPlane = true; }, isReddish},
      {"overlay_rays", [] { BzelRays = true, BzelWatBlend = false; }, [](Rgb p) { return isYellow(p) || isRed(p); }},
      {"overlay_info",
       [] {
         BzelInfo = true;
         lookFrom({0, -60, 20}, {0, 0, 10});
       },
       isText},
      {"overlay_pointer",
       [] {
         BeditMode = true;
         pUrange = pVrange = 20;
         zelv3 p = terrain[zelCPoint.u][zelCPoint.v];
         lookFrom({p.x, p.y - 30, p.z + 30}, p);
       },
       [](Rgb p) { return isGreen(p) || isRed(p); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.image);
    lookFrom({0, -330, 330}, {0, 0, 0});
    c.switchOn();
    Image on = frame();
    BzelTN = BzelCamP = BzelBox = BzelZeroPlane = BzelRays = BzelInfo = BeditMode = false;
    Image off = frame();
    int gained = countWhere(on, c.colour) - countWhere(off, c.colour);
    EXPECT_GT(gained, 40);
    EXPECT_GT(countDiffering(on, off), 40);
    saveImage(c.image, on);
    BzelWatBlend = true;
    tprec = 1;
  }
}

TEST_F(GlSceneTest, HeightMapShowsWaterShadowsAndWeights) {
  // what the height-map switch sets: no lighting, no fog, the camera above
  BzelLit = false;
  glDisable(GL_LIGHTING);
  BzelShowHM = true;
  zelAnimHM = 2;  // the glide is over
  lookFrom({0, 0, 200}, {0, 0, 0}, {0, 1, 0});
  auto mapArea = [](Rgb p) { return p.r + p.g + p.b > 0; };  // the backdrop is black

  BzelShdw = false;
  BzelWater = false;
  Image plain = frame();
  EXPECT_GT(countWhere(plain, mapArea), W * H / 3);
  EXPECT_EQ(countWhere(plain, [](Rgb p) { return p.r != p.g || p.g != p.b; }), 0) << "plain map not grey";
  BzelWeights = true;  // without shadows the weights are never shown
  EXPECT_EQ(countDiffering(frame(), plain, 0), 0);
  BzelWeights = false;

  BzelWater = true;
  Image water = frame();
  saveImage("hmap_water", water);
  EXPECT_GT(countWhere(water, [](Rgb p) { return p.b == 255 && p.r == p.g && p.r < 250; }), 2000);

  BzelWater = false;
  BzelShdw = true;
  Image shadows = frame();
  saveImage("hmap_shadows", shadows);
  int darker = 0, brighter = 0;
  for (int i = 0; i < W * H; i++) {
    Rgb s = pixel(shadows, i), p = pixel(plain, i);
    darker += p.r - s.r >= 10;
    brighter += s.r > p.r + 1;
  }
  EXPECT_GT(darker, 1000);
  EXPECT_EQ(brighter, 0);

  BzelWeights = true;
  Image weights = frame();
  saveImage("hmap_weights", weights);
  int offRamp = countWhere(weights, [](Rgb p) { return p.r + p.g + p.b > 0 && (p.b != 0 || std::abs(p.r + p.g - 255) > 2); });
  EXPECT_EQ(offRamp, 0) << "weight colours leave the green-to-red ramp";
  EXPECT_GT(countWhere(weights, [](Rgb p) { return p.r > 60 && p.b == 0; }), 500);  // some important vertices
}

TEST_F(GlSceneTest, EachPlantKindAppearsOnTheLandscape) {
  struct Case {
    const char* image;
    std::function<void()> generate;
  };
  float lo = zshallows, hi = zelHmin + 0.6f * (zelHmax - zelHmin);
  vegetationGrowth[ZELLIST_PINES] = {hi, lo};
  vegetationGrowth[ZELLIST_TREES] = {hi, lo};
  vegetationGrowth[ZELLIST_CONIFERS] = {hi, lo};
  const Case cases[] = {
      {"plants_pines", [] { zelGenPines(vegMaxPines = 1500, vegPineR, vegPineH); }},
      {"plants_trees", [] { zelGenTrees(vegMaxTrees = 800, vegTreeH, vegTreeR, vegTreeRec); }},
      {"plants_lilies",
       [] {
         zelGenWLilies(vegMaxLilies = 8000, vegLilyH, vegLilyH / 5, 1.0f, 0.5f);
         zelv3 pond = nearestPond();
         lookFrom({pond.x, pond.y - 40, pond.z + 25}, pond);
       }},
      {"plants_conifers", [] { zelGenConifers(vegMaxConifers = 1500, 3.0f, 1.0f); }},
  };
  BzelSky = false;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.image);
    lookFrom({0, -90, 45}, {0, 0, 0});
    c.generate();
    Image planted = frame();
    for (int k = ZELLIST_PINES; k <= ZELLIST_CONIFERS; k++) vegeLayers[k] = false;
    Image bare = frame();
    for (int k = ZELLIST_PINES; k <= ZELLIST_CONIFERS; k++) vegeLayers[k] = true;
    saveImage(c.image, planted);
    EXPECT_GT(countDiffering(planted, bare), 300);
  }
}

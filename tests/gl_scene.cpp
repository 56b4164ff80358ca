// Guards what the 3D view and the height-map view put on screen, on the start-up landscape of the shipped scripts under real Mesa: water, sky or fog that change nothing, overlays that do not show in their colours or stay after being switched off, a height map without its water tint, shadows or weights, and plants of the script's settings that never appear.
// With ZEL_SAVE_IMAGES=dir set, the pictures are also written there as PNG files; without it,
// the pictures of the documentation drawn here are compared with the committed ones.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/zelgfx_gl.h"
#include "app/zelinit_gl.h"
#include "app/zelloop_gl.h"
#include "app/zelpng.h"
#include "camera/zelcam.h"
#include "core/zelgfx.h"
#include "render/zelenv.h"
#include "script/zelin.h"
#include "support/zelglctx.h"
#include "support/zelpicture.h"
#include "support/zeltest.h"
#include "terrain/zeldef.h"
#include "terrain/zeldistrib.h"
#include "terrain/zelshadw.h"
#include "vegetation/zelveg.h"

namespace {

constexpr int W = 800, H = 600;
using Image = std::vector<unsigned char>;

struct Rgb {
  int r, g, b;
};
Rgb pixel(const Image& img, int i) { return {img[3 * i], img[3 * i + 1], img[3 * i + 2]}; }
bool same(Rgb p, Rgb q) { return p.r == q.r && p.g == q.g && p.b == q.b; }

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

// The pictures of the documentation that tools/make_screenshots.sh takes of
// the running program with its keys, in a framing of its own; every other
// picture saved here is the committed one.
bool takenWithKeys(const std::string& name) {
  return name == "overlay_info" || name == "overlay_pointer" || name == "hmap_shadows" || name == "hmap_water" ||
         name.rfind("plants_", 0) == 0;
}

// With ZEL_SAVE_IMAGES, writes the frame as a picture of the documentation;
// otherwise checks that the committed picture still shows this frame.
void saveImage(const char* name, const Image& img) {
  const char* dir = std::getenv("ZEL_SAVE_IMAGES");
  if (!dir) {
    if (takenWithKeys(name)) return;
    Image topDown(img.size());
    for (int r = 0; r < H; r++) std::copy_n(&img[(size_t)(H - 1 - r) * W * 3], W * 3, &topDown[(size_t)r * W * 3]);
    std::string why;
    EXPECT_TRUE(zelMatchesDocPicture(name, W, H, topDown, kZelDrawn, &why)) << why << kZelRemakeDocs;
    return;
  }
  std::string path = std::string(dir) + "/" + name + ".png";
  EXPECT_TRUE(zelWritePNG(path.c_str(), W, H, img.data())) << path;
}

// Runs in the shipped data folder (the scripts name their files relative to
// it) and returns to the test's own directory afterwards, failed or not.
class InDataDir {
 public:
  InDataDir() : home_(std::filesystem::current_path()) { std::filesystem::current_path(ZEL_TEST_DATA); }
  ~InDataDir() { std::filesystem::current_path(home_); }

 private:
  std::filesystem::path home_;
};

// Runs the ticks' share of the pending colour and shadow passes to the end.
void completeLayers() {
  for (int tick = 0; tick < 10 * MAXTERR && !(DL_control[L_COLOR].completed && DL_control[L_SHADOW].completed);
       tick++)
    zelPendingLayerProcesses();
  ASSERT_TRUE(DL_control[L_COLOR].completed && DL_control[L_SHADOW].completed) << "layers never completed";
}

// The landscape the program starts with: its start-up order, then the colour
// and shadow passes the timer would spread over the first ticks.
void buildStartupLandscape() {
  {
    InDataDir data;
    zelInitDistribModule();
    zelReadInFile("zm_main.txt", "INIT");
    zelReadInFile("zm_env.txt", "DEFAULT_ENVIRONMENT");
    zelInit();
  }
  completeLayers();
}

// The environment menu's work: the preset script, then the environment set-up.
void useEnvironment(const char* preset) {
  InDataDir data;
  zelReadInFile("zm_env.txt", preset);
  zelInitEnv();
}

void emptyPlantLists() {
  for (int k = ZELLIST_PINES; k <= ZELLIST_CONIFERS; k++) {
    glNewList(k, GL_COMPILE);
    glEndList();
  }
}

// The window outlives the tests: plants and textures an earlier test made
// would otherwise stay in the start-up view, which has neither.
void forgetPlantsAndTextures() {
  emptyPlantLists();
  const GLuint textures[] = {TX_TERRAIN, TX_WATER, TX_SKY};
  glDeleteTextures(3, textures);
}

// Ground height under a world position (nearest vertex, clamped to the grid).
float groundAt(float x, float y) {
  auto index = [](double w, float stretch) {
    return std::clamp((int)std::lround(w / stretch + MAXTERR / 2), 0, MAXTERR - 1);
  };
  return terrain[index(x, Ustretch)][index(y, Vstretch)].z;
}

class GlSceneTest : public ZelTest {
 protected:
  void SetUp() override {
    ZelTest::SetUp();
    ASSERT_TRUE(zelGlTestInit());
    glPushAttrib(GL_ALL_ATTRIB_BITS);  // the lights, materials and switches the scripts set
    pushedAttribs = true;
    zelGfxInstallGL();
    forgetPlantsAndTextures();
    buildStartupLandscape();
    if (HasFatalFailure()) return;
    tprec = 1;
    BzelRedrawLock = true;  // display() draws into the back buffer and keeps it there
    // Every frame after the first lights the terrain with the material
    // shininess the water left behind; start from that steady view.
    display();
  }
  void TearDown() override {
    forgetPlantsAndTextures();
    if (pushedAttribs) glPopAttrib();  // later tests start from the state they would have met
    ZelTest::TearDown();
  }
  bool pushedAttribs = false;
  // Puts the camera (and the glide's goal) at eye, looking at target, as the
  // next timer tick would: look-at, then the light positions in the world.
  static void lookFrom(zelv3 eye, zelv3 target, zelv3 up = {0, 0, 1}) {
    camx = eye.x, camy = eye.y, camz = eye.z;
    targx = target.x, targy = target.y, targz = target.z;
    upx = up.x, upy = up.y, upz = up.z;
    pcampos = eye;
    ptargpos = target;
    reshape(W, H);
    zelUpdateCamera();
    glLightfv(GL_LIGHT0, GL_POSITION, SunLightPos.data());
    glLightfv(GL_LIGHT1, GL_POSITION, WaterLightPos.data());
  }
  // The whole land seen at an angle from the south.
  static void lookAtWholeLand() { lookFrom({0, -285, zelHmax + 240}, {0, -20, zelHmin}); }
  static Image frame() {
    display();
    glFinish();
    return zelReadBackRGB(W, H);
  }
};

bool isYellow(Rgb p) { return p.r > 180 && p.g > 180 && p.b < 90; }
bool isRed(Rgb p) { return p.r > 180 && p.g < 70 && p.b < 70; }
bool isGreen(Rgb p) { return p.g > 180 && p.r < 70 && p.b < 70; }
bool isBlue(Rgb p) { return p.b > 180 && p.r < 70 && p.g < 70; }
// The colour most of the pixels that differ from `off` have in `on`.
Rgb commonestNewColour(const Image& on, const Image& off) {
  std::map<int, int> counts;
  for (int i = 0; i < W * H; i++) {
    Rgb p = pixel(on, i);
    if (!same(p, pixel(off, i))) counts[(p.r << 16) | (p.g << 8) | p.b]++;
  }
  if (counts.empty()) return {-1, -1, -1};
  auto best = std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) { return a.second < b.second; });
  return {best->first >> 16, (best->first >> 8) & 255, best->first & 255};
}
bool isReddish(Rgb p) { return p.r > p.g + 60 && p.r > p.b + 60; }

// Sum over the pixels of the distance from colour c (0..1 channels).
long distanceTo(const Image& img, const float* c) {
  long d = 0;
  for (int i = 0; i < W * H; i++) {
    Rgb p = pixel(img, i);
    d += std::lround(std::fabs(p.r - 255.0 * c[0]) + std::fabs(p.g - 255.0 * c[1]) + std::fabs(p.b - 255.0 * c[2]));
  }
  return d;
}

}  // namespace

TEST_F(GlSceneTest, WaterSkyAndFogEachChangeTheView) {
  lookFrom({-70, -235, zelHmax + 22}, {10, 30, zelHmin});
  Image all = frame();
  saveImage("scene_3d", all);
  BzelWater = false;
  Image dry = frame();
  BzelWater = true;
  BzelSky = false;
  Image noSky = frame();
  BzelSky = true;
  zelGfx.setCap(ZEL_CAP_FOG, true);  // what the fog switch does
  BzelFog = true;
  Image fog = frame();
  saveImage("scene_3d_fog", fog);

  // water tints the drowned land towards blue
  long bluerWet = 0, bluerDry = 0;
  int wet = 0;
  for (int i = 0; i < W * H; i++) {
    Rgb a = pixel(all, i), d = pixel(dry, i);
    if (same(a, d)) continue;
    wet++;
    bluerWet += a.b - a.r;
    bluerDry += d.b - d.r;
  }
  EXPECT_GT(wet, 2000);
  EXPECT_GT(bluerWet, bluerDry);
  // the sky covers the upper part of the view; without it the clear colour shows
  int skyChanged = 0;
  for (int i = W * H * 3 / 4; i < W * H; i++) skyChanged += !same(pixel(all, i), pixel(noSky, i));
  EXPECT_GT(skyChanged, W * H / 8);
  Rgb corner = pixel(noSky, W * H - 1);
  EXPECT_NEAR(corner.r, skyMat[0] * 255, 1.5);
  EXPECT_NEAR(corner.g, skyMat[1] * 255, 1.5);
  EXPECT_NEAR(corner.b, skyMat[2] * 255, 1.5);
  // fog pulls the land towards the fog colour
  int fogged = 0;
  for (int i = 0; i < W * H; i++) fogged += !same(pixel(fog, i), pixel(all, i));
  EXPECT_GT(fogged, W * H / 10);
  EXPECT_LT(distanceTo(fog, zelFogColor.data()), distanceTo(all, zelFogColor.data()));
}

TEST_F(GlSceneTest, EachOverlayShowsInItsColourAndLeavesNoTrace) {
  struct Case {
    const char* image;
    std::function<void()> switchOn;
    std::function<bool(Rgb)> colour;
  };
  const zelv3 centre = terrain[MAXTERR / 2][MAXTERR / 2];
  const Case cases[] = {
      {"overlay_normals",
       [&] {
         tprec = 2;
         BzelTN = true;
         lookFrom({centre.x, centre.y - 40, centre.z + 30}, centre);
       },
       isYellow},
      {"overlay_campath", [] { BzelCamP = true; }, [](Rgb p) { return isRed(p) || isBlue(p); }},
      {"overlay_box", [] { BzelBox = true; }, isGreen},
      {"overlay_zeroplane", [] { BzelZeroPlane = true, BzelWater = false; }, isReddish},  // water hides it
      {"overlay_rays", [] { BzelRays = true; }, [](Rgb p) { return isYellow(p) || isRed(p); }},
      {"overlay_info",
       [&] {
         BzelInfo = true;
         lookFrom({centre.x, centre.y - 60, centre.z + 20}, {centre.x, centre.y, centre.z + 10});
       },
       nullptr},  // one flat colour: lighting applies to the raster position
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
    lookAtWholeLand();
    Image before = frame();
    c.switchOn();
    Image on = frame();
    BzelTN = BzelCamP = BzelBox = BzelZeroPlane = BzelRays = BzelInfo = BeditMode = false;
    tprec = 1;
    Image off = frame();
    BzelWater = true;
    std::function<bool(Rgb)> colour = c.colour;
    if (!colour) {
      Rgb text = commonestNewColour(on, off);
      colour = [text](Rgb p) { return same(p, text); };
    }
    int gained = countWhere(on, colour) - countWhere(off, colour);
    EXPECT_GT(gained, 100);
    EXPECT_GT(countDiffering(on, off), 100);
    saveImage(c.image, on);
    lookAtWholeLand();
    EXPECT_EQ(countDiffering(frame(), before, 0), 0) << "switched off, the frame is not the one before";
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

  // The start-up sun stands higher than any slope of this land rises, so
  // nothing is shadowed: take the sunset preset's low sun and recompute, as
  // the environment menu and the shadow key do.
  useEnvironment("SUNSET_ENVIRONMENT");
  glDisable(GL_FOG);
  zelTerrainUpdShadows();
  completeLayers();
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

// The erosion option of the height map: nothing shows before any droplet ran;
// after a rain, blue gullies, yellow sediment and red worn slopes; switched
// off, the map is the plain one again. With ZEL_SAVE_IMAGES it also saves the
// mountain range before and after its rain for the README.
TEST_F(GlSceneTest, HeightMapShowsWhereTheDropletsRan) {
  BzelLit = false;
  glDisable(GL_LIGHTING);
  BzelShowHM = true;
  zelAnimHM = 2;
  lookFrom({0, 0, 200}, {0, 0, 0}, {0, 1, 0});
  auto bluish = [](Rgb p) { return p.b > p.r + 80 && p.b > p.g + 40; };
  auto yellowish = [](Rgb p) { return p.r > p.b + 60 && p.g > p.b + 40; };
  auto reddish = [](Rgb p) { return p.r > p.g + 50 && p.r > p.b + 50; };
  BzelShdw = false;
  BzelHMErosion = true;
  Image untouched = frame();
  EXPECT_EQ(countWhere(untouched, [](Rgb p) { return p.r != p.g || p.g != p.b; }), 0) << "colours without droplets";

  BzelHMErosion = false;
  BzelWater = true;
  useEnvironment("DEFAULT_ENVIRONMENT");
  {
    InDataDir data;
    zelReadInFile("zm_generation.txt", "MOUNTAIN_RANGE");
    zelInitEnv();
  }
  completeLayers();
  Image before = frame();
  saveImage("erosion_hmap_before", before);
  {
    InDataDir data;
    zelReadInFile("zm_generation.txt", "ERODED_RANGE");
    zelInitEnv();
  }
  completeLayers();
  Image after = frame();
  saveImage("erosion_hmap_after", after);
  EXPECT_GT(countDiffering(before, after, 4), W * H / 20);

  BzelHMErosion = true;
  Image layers = frame();
  saveImage("erosion_hmap_layers", layers);
  EXPECT_GT(countWhere(layers, bluish), 2000);
  EXPECT_GT(countWhere(layers, yellowish), 2000);
  EXPECT_GT(countWhere(layers, reddish), 2000);
  BzelHMErosion = false;
  EXPECT_EQ(countDiffering(frame(), after, 0), 0) << "switched off, the map is not the plain one";
}

// Where the generators put their plants: the first translation after each
// pushed matrix is the plant's place, recorded on the way to OpenGL.
std::vector<zelv3> plantSpots;
bool pushedMatrix = false;
void (*glPushHook)() = nullptr;
void (*glTranslateHook)(float, float, float) = nullptr;

void recordPush() {
  pushedMatrix = true;
  glPushHook();
}
void recordTranslate(float x, float y, float z) {
  if (pushedMatrix) plantSpots.push_back({x, y, z});
  pushedMatrix = false;
  glTranslateHook(x, y, z);
}

struct Cluster {
  zelv3 centre;
  float extent;  // distance of its farthest plant from the centre
};

// The plants within radius r of the spot with the most plants that near.
Cluster densestCluster(const std::vector<zelv3>& spots, float r) {
  auto near = [r](zelv3 a, zelv3 b) { return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) <= r * r; };
  zelv3 best = spots.front();
  int bestCount = -1;
  for (const zelv3& s : spots) {
    int n = std::count_if(spots.begin(), spots.end(), [&](zelv3 t) { return near(s, t); });
    if (n > bestCount) bestCount = n, best = s;
  }
  zelv3 sum = {0, 0, 0};
  for (const zelv3& t : spots)
    if (near(best, t)) sum = {sum.x + t.x, sum.y + t.y, sum.z + t.z};
  zelv3 centre = {sum.x / bestCount, sum.y / bestCount, sum.z / bestCount};
  float extent = 0;
  for (const zelv3& t : spots)
    if (near(best, t)) extent = std::max(extent, std::hypot(t.x - centre.x, t.y - centre.y));
  return {centre, extent};
}

TEST_F(GlSceneTest, EachPlantKindOfTheScriptAppearsOnTheLandscape) {
  struct Case {
    const char* image;
    int list;
    float reach, closest;  // cluster radius, nearest view distance
    std::function<void()> generate;  // the call of the vegetation menu
  };
  const Case cases[] = {
      {"plants_pines", ZELLIST_PINES, 20, 8, [] { zelGenPines(vegMaxPines, vegPineR, vegPineH); }},
      {"plants_trees", ZELLIST_TREES, 20, 8, [] { zelGenTrees(vegMaxTrees, vegTreeH, vegTreeR, vegTreeRec); }},
      {"plants_lilies", ZELLIST_WLILIES, 12, 2.5f,
       [] { zelGenWLilies(vegMaxLilies, vegLilyH, vegLilyH / 5, vegLilyR, vegLilyR / 2); }},
      {"plants_conifers", ZELLIST_CONIFERS, 20, 10, [] { zelGenConifers(vegMaxConifers, vegConifH, vegConifHvar); }},
  };
  glPushHook = zelGfx.pushMatrix;
  glTranslateHook = zelGfx.translate;
  zelGfx.pushMatrix = recordPush;
  zelGfx.translate = recordTranslate;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.image);
    plantSpots.clear();
    c.generate();
    ASSERT_FALSE(plantSpots.empty()) << "no plant survived";
    Cluster cluster = densestCluster(plantSpots, c.reach);
    zelv3 spot = cluster.centre;
    float d = std::max(c.closest, 1.6f * cluster.extent);
    zelv3 eye = {spot.x, spot.y - d, spot.z + 0.7f * d};
    eye.z = std::max(eye.z, groundAt(eye.x, eye.y) + 0.4f * d);
    lookFrom(eye, spot);
    Image planted = frame();
    vegeLayers[c.list] = false;
    Image bare = frame();
    vegeLayers[c.list] = true;
    saveImage(c.image, planted);
    EXPECT_GT(countDiffering(planted, bare), 300);
    emptyPlantLists();  // each picture shows one kind
  }
}

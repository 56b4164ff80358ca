// Guards the right-button menu tree: the 24 menus in building order, every
// entry text byte for byte (Latin-1 degree sign, double blanks), every value,
// the callback of each menu, the sub-menu links, the button it is attached
// to, and the value menus whose texts and effects depend on the grid size.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "support/zelgfx_record.h"
#include "support/zelmenu_record.h"
#include "support/zeltest.h"
#include "terrain/zeldef.h"
#include "terrain/zelnoise.h"
#include "ui/zelmenu.h"
#include "ui/zelperipherals.h"

namespace {

// One expected row of a menu. Two initialisers such as {"Fill", GFILL} leave sub null, which marks
// a plain entry; a non-null sub makes the tree test check the opened menu and ignore value.
struct ExpEntry {
  std::string text;
  int value;                  // plain entries
  const char* sub = nullptr;  // name of the menu a link opens
};

// The name serves as the key that links are resolved by, taking the first match, so two menus in
// the expected tree must not share one. It is not compared with the recording; callback and
// entries are.
struct ExpMenu {
  const char* name;
  zelMenuCallback callback;
  std::vector<ExpEntry> entries;
};

// The 0 is only a filler for value, which goes unchecked once sub is set. Text and menu are
// separate arguments because the visible label and the lookup key need not agree.
ExpEntry link(const char* text, const char* menu) { return {text, 0, menu}; }

// The entries of the two menus that name sides, at each program's own side.
struct SideTexts {
  // Compared with MAXTERR to choose the row, so a build with another grid size needs a row of its
  // own here.
  int side;
  // Order matters: the position in area becomes menu value 0 to 6, and the position in mesh
  // becomes value 1 to 8.
  std::vector<std::string> area, mesh;
};
// The numbers follow from integer division of the side. Areas are side / 32, 16, 8, 4, 2 and 1
// after the 1 x 1 entry, and the bracket is half the area: for 400, 400 / 32 = 12 with [+- 6], and
// 400 / 16 = 25 with [+- 12]. Mesh entry n shows side / n, so 400 / 3 gives 133 and 100 / 7 gives
// 14. They are written out as literals so that the test does not repeat the arithmetic it checks.
const SideTexts kSideTexts[] = {
    {400,
     {"Minimal  (1 x 1)", "Very Small  (12 x 12)  [+- 6]", "Small  (25 x 25)  [+- 12]", "Medium  (50 x 50)  [+- 25]",
      "Large  (100 x 100)  [+- 50]", "Very Large  (200 x 200)  [+- 100]", "Maximum  (400 x 400)"},
     {"[1] (400 x 400) - Press '1'", "[2] (200 x 200) - Press '2'", "[3] (133 x 133) - Press '3'",
      "[4] (100 x 100) - Press '4'", "[5] (80 x 80) - Press '5'", "[6] (66 x 66) - Press '6'",
      "[7] (57 x 57) - Press '7'", "[8] (50 x 50) - Press '8'"}},
    {200,
     {"Minimal  (1 x 1)", "Very Small  (6 x 6)  [+- 3]", "Small  (12 x 12)  [+- 6]", "Medium  (25 x 25)  [+- 12]",
      "Large  (50 x 50)  [+- 25]", "Very Large  (100 x 100)  [+- 50]", "Maximum  (200 x 200)"},
     {"[1] (200 x 200) - Press '1'", "[2] (100 x 100) - Press '2'", "[3] (66 x 66) - Press '3'",
      "[4] (50 x 50) - Press '4'", "[5] (40 x 40) - Press '5'", "[6] (33 x 33) - Press '6'",
      "[7] (28 x 28) - Press '7'", "[8] (25 x 25) - Press '8'"}},
    {100,
     {"Minimal  (1 x 1)", "Very Small  (3 x 3)  [+- 1]", "Small  (6 x 6)  [+- 3]", "Medium  (12 x 12)  [+- 6]",
      "Large  (25 x 25)  [+- 12]", "Very Large  (50 x 50)  [+- 25]", "Maximum  (100 x 100)"},
     {"[1] (100 x 100) - Press '1'", "[2] (50 x 50) - Press '2'", "[3] (33 x 33) - Press '3'",
      "[4] (25 x 25) - Press '4'", "[5] (20 x 20) - Press '5'", "[6] (16 x 16) - Press '6'",
      "[7] (14 x 14) - Press '7'", "[8] (12 x 12) - Press '8'"}},
};

// Picks the row whose side equals MAXTERR, so the same test source serves each listed grid size.
const SideTexts& sideTexts() {
  for (const SideTexts& t : kSideTexts)
    if (t.side == MAXTERR) return t;
  // ADD_FAILURE marks the test as failed but does not leave the function, so a reference must
  // still be returned. The first row keeps expectedTree() able to finish building.
  ADD_FAILURE() << "no menu texts for side " << MAXTERR;
  return kSideTexts[0];
}

// Pairs text i with the value first + step * i. The magnitude menu uses first 16 and step -1, so
// index 0 gets 16, index 16 gets 0 and index 32 gets -16; the fog menu uses 1 and 1, giving 1 to
// 10.
std::vector<ExpEntry> numbered(const std::vector<std::string>& texts, int first, int step) {
  std::vector<ExpEntry> out;
  for (size_t i = 0; i < texts.size(); i++) out.push_back({texts[i], first + step * (int)i});
  return out;
}

// Builds 33 labels from "16.00" down to "-16.00", with "NULL" in place of zero. The descending
// order has to match the step of -1 that numbered() is given for this menu.
std::vector<std::string> magTexts() {
  std::vector<std::string> out;
  for (int i = 16; i >= -16; i--) out.push_back(i == 0 ? "NULL" : std::to_string(i) + ".00");
  return out;
}

// The whole tree in building order.
std::vector<ExpMenu> expectedTree() {
  // Position carries meaning: a menu's handle is its index here plus one, so Textures is 1 and
  // Main, the last, is 24. Moving a menu shifts the handles of those after it, and a sub-menu must
  // stay ahead of the menu that links to it. In the texts, the blank after \xB0 also ends the hex
  // escape; without it, letters such as the F of "Fog" would be read as further hex digits.
  return {
      {"Textures", zelTexMenu,
       {{"\xB0 Textures ON/OFF  'T'", GTEXTURES}, {"Adapt Terrain Texture  'F6'", GADAPT},
        {"Reset Terrain Texture  'F7'", GRESET}}},
      {"Lighting", zelMenu,
       {{"\xB0 Lighting", GLITING}, {"\xB0 Sun-Light (Primary Source)", GSUNLITE},
        {"\xB0 Water-Light (Secondary Source)", GWATLITE}, {"(Re)Compute Terrain Shadows  'R'", GUPDSHDW},
        {"\xB0 Shadows  'r'", GSHOWSHDW}, {"Set Current Camera Position as Sun", GSETCAMSUN}}},
      {"Fog Density", zelFogMenu,
       numbered({"0.10 %", "0.20 %", "0.29 %", "0.39 %", "0.49 %", "0.59 %", "0.68 %", "0.78 %", "0.88 %",
                 "0.98 %"},
                1, 1)},
      {"File", zelMenu,
       {{"Reload Last Script  'F4'", GRELOAD}, {"($) Default Settings", GSTDENV}, {"($) Grass", GGRASSENV},
        {"($) Snowy", GSNOWENV}, {"($) Lava", GLAVAENV}, {"($) Night Fog [+]", GNITENV},
        {"($) Sunset Environment [+]", GSUNSETENV}, {"($) Moon Light [+]", GMOONLITE},
        {"($) Mars", GMARSENV}, {"($) Unreal World", GUNRENV}, {"($) Custom", GCUSTOMENV}}},
      {"Set Perturbation Area", zelPertAreaMenu, numbered(sideTexts().area, 0, 1)},
      {"Set Perturbation Magnitudo", zelPertMagMenu, numbered(magTexts(), 16, -1)},
      {"Noise Interpolation", zelInterpolMenu,
       numbered({"Wave Length : 1", "Wave Length : 2", "Wave Length : 4", "Wave Length : 8",
                 "Wave Length : 16", "Wave Length : 32", "Wave Length : 64"},
                0, 1)},
      {"Set Height Filter", zelHFMenu,
       {{"None", GNONE}, {"Ridged 50% (Standard)", GRIDGED}, {"Ridged 75% (Volcanic)", GRIDGEDVOL},
        {"Cut", GCUT}, {"Logarithmic", GLOG}, {"Cylinder", GCYL}}},
      {"Shading", zelMenu, {{"Smooth 'S'", GSMOOTH}, {"Flat 'F'", GFLAT}}},
      {"Polygon Mode", zelMenu, {{"Fill", GFILL}, {"Lines", GLINE}, {"Points", GPOINT}}},
      {"Environment", zelMenu,
       {link("Lighting", "Lighting"), link("Fog Density", "Fog Density"), {"\xB0 Textures", GTEXTURES},
        {"\xB0 Sky", GSKY}, {"\xB0 Fog", GFOG}, {"\xB0 Water 'w'", GWAT}, {"\xB0 Water Blending", GWATBLEND},
        {"Increase Water-Layers", GWATINCPL}, {"Decrease Water-Layers", GWATDECPL},
        {"Set Black Sky", GBLACKSKY}, {"Set Normal Sky", GNORMSKY}}},
      {"Show", zelMenu,
       {{"\xB0 Terrain Normals", GTNORMS}, {"\xB0 Camera Path", GCAMPATH}, {"\xB0 Terrain Box", GTERRBOX},
        {"\xB0 Shadow Rays", GSHDWRAYS}, {"\xB0 Zero Plane (z=0)", GZEROPLANE}, {"\xB0 Info  'i'", GINFO}}},
      {"Terrain Generation", zelMenu,
       {link("Set Perturbation Magnitudo", "Set Perturbation Magnitudo"),
        link("Set Perturbation Area", "Set Perturbation Area"),
        link("Noise Interpolation", "Noise Interpolation"), link("Set Height Filter", "Set Height Filter"),
        {"Valley Perturbation  'v'", GVALLEY}, {"Hill Perturbation  'h'", GHILL},
        {"Smooth Perturbation  's'", GSMTH}, {"Flat Perturbation  'f'", GFLATN},
        {"Normal-Hill Perturbation  'y' (Test)", GNORMHILL}, {"($) Perlin Noise (Standard)", GPERLINSTD},
        {"($) Perlin Noise (Magnitudo-Based)", GPERLINMAG}, {"($) New Random Terrain  'F3'", GNEWTR},
        {"New Flat Terrain", GNEWFLATR}, {"Undo  'HOME'", GUNDO}}},
      {"ReBuild", zelMenu,
       {{"($) Re-Sync ALL Layers  'F1'", GRESYNC}, {"Update Terrain Colors  'u'", GUPDCOL},
        {"Re-Compute Terrain Normals  'n'", GCOMPNORM}, {"Re-Compute Terrain Shadows  'R'", GUPDSHDW},
        {"Rebuild ALL Vegetation  'F2'", GVREBUILD}}},
      {"Terrain Edit", zelMenu,
       {{"($) Scale Half", GSCALEHLF}, {"($) Scale Double", GSCALEDBL}, {"($) Rise", GRISE},
        {"($) Sink", GSINK}}},
      {"Apply Terrain Filter", zelTFilterMenu,
       {{"($) Water Evolution [*]", GFILWATEV}, {"($) Shore Erosion", GFILBEACH},
        {"($) Underwater Erosion", GFILUNDWAT}, {"($) Underwater Deposition", GFILUWATDEP},
        {"($) Peak Erosion", GFILPEAK}, {"($) Standard Ridged", GFILRIDGED},
        {"($) Edridged (Edged Ridging)", GFILRIDGEDGE}, {"($) Cut Off", GFILCUTOFF},
        {"($) Horizontal Quake  'H'", GFILSHAKE}, {"Align Terrain", GFILALIGN}}},
      {"Terrain Accuracy", zelMeshMenu, numbered(sideTexts().mesh, 1, 1)},
      {"Vegetation", zelVegMenu,
       {{"(Re)Place Pines on Terrain", GGENPINES}, {"(Re)Place Trees on Terrain", GGENSTALKS},
        {"(Re)Place Water Lilies on Terrain", GGENLILIES}, {"(Re)Place Conifers on Terrain", GGENCONIFERS},
        {"\xB0 Pines", GVPINES}, {"\xB0 Trees", GVSTALKS}, {"\xB0 Water-Lilies", GVLILIES},
        {"\xB0 Conifers", GVCONIFERS}, {"Show All Vegetation", GVALL}, {"Hide Vegetation", GVNONE},
        {"Rebuild Vegetation  'F2'", GVREBUILD}, {"Delete Vegetation", GVDELETE}}},
      {"Camera", zelMenu,
       {{"Mouse Control / Automatic Camera Path  'SPACE'", GAUTOCAM},
        {"\xB0 Camera Movement-Based LOD", GPOLYRED}, {"\xB0 Camera Look Ahead", GCAMLK},
        {"Increase Look Ahead CCP", GCAMLKINC}, {"Decrease Look Ahead CCP", GCAMLKDEC},
        {"Increase Target Height  'a'", GCAMTARGINC}, {"Decrease Target Height  'z'", GCAMTARGDEC},
        {"Drop Target", GCAMTOP}, {"\xB0 Lock Target (No Mouse Input)  'l'", GCAMTARGLOCK},
        {"Center Camera Target", GCAMCENTER}}},
      {"Height Map", zelMenu,
       {{"\xB0 View HeightMap / 3D Terrain  'F11'", GHMAP},
        {"\xB0 Critical-Vertex HeightMap (Weights) ON/OFF", GHMWEIGHTS}}},
      {"Export Terrain", zelXport,
       {{"XCmodel NURBS Surface as 'terrain.db'  'F9'", GEXPORTXCM},
        {"Zelmora Data as 'terrain.zmd'  (NOT IMPLEMENTED YET)", GEXPORTZM}}},
      {"Physics", zelPhysicsMenu, {{"\xB0 Gravity ON/OFF  'g'", GGRAV}}},
      {"Poly Optimization (BETA TEST)", zelPolOptMenu,
       {{"Apply Magnetic Poly-Adaption Algorithm  'F8'", GPOLOPTMAG}}},
      {"Main", zelMenu,
       {link("File", "File"), link("Terrain Generation", "Terrain Generation"),
        link("Terrain Edit", "Terrain Edit"), link("ReBuild", "ReBuild"),
        link("Apply Terrain Filter", "Apply Terrain Filter"), link("Environment", "Environment"),
        link("Height Map", "Height Map"), link("Shading", "Shading"), link("Polygon Mode", "Polygon Mode"),
        link("Show", "Show"), link("Terrain Accuracy", "Terrain Accuracy"),
        link("Poly Optimization (BETA TEST)", "Poly Optimization (BETA TEST)"),
        link("Vegetation", "Vegetation"), link("Camera", "Camera"), link("Textures", "Textures"),
        link("Physics", "Physics"), link("Export Terrain", "Export Terrain"),
        {"\xB0 BackFace Culling  'c'", GCULLF}, {"New Random Seed  '#'", GNEWSEED},
        {"($) Re-Sync All Layers  'F1'", GRESYNC}, {"Full Screen  'F10'", GFULLSCR},
        {"Windowed", GWINSCR}, {"Quit Zelmora 2.0  'ESC'", GQUIT}}},
  };
}

// Gives each test a freshly recorded menu tree. Tests either read the recorded menus through
// menuAt() or choose an entry through pick() and then look at the globals, the graphics events or
// the terrain.
class MenuTreeTest : public ZelTest {
 protected:
  // Both recorders must be running before zelAddMainMenu(), or the menus and calls made while
  // building would not be captured. The base fixture goes first so that the build starts from its
  // state.
  void SetUp() override {
    ZelTest::SetUp();
    zelMenuRecordStart();
    zelGfxRecordStart();
    zelAddMainMenu();
  }
  // Undoes SetUp() in reverse order, with the base fixture last.
  void TearDown() override {
    zelGfxRecordStop();
    zelMenuRecordStop();
    ZelTest::TearDown();
  }
  // The recorded menu whose entries the path leads to (a link at every step).
  const zelRecMenu* menuAt(const std::vector<std::string>& path) {
    // Handles count from 1 and 0 means no menu, hence the h - 1 below. If nothing were attached,
    // at() would throw on the converted -1 instead of reading outside the list.
    int h = zelMenuRecordAttached(ZEL_RIGHT_BUTTON);
    for (const std::string& step : path) {
      const zelRecMenu& m = zelMenuRecorded().at(h - 1);
      // Cleared before the search so that both a text that is not found and a plain entry, whose
      // subMenu is 0, end in nullptr instead of staying on the current menu.
      h = 0;
      for (const zelRecEntry& e : m.entries)
        if (e.text == step) h = e.subMenu;
      if (h == 0) return nullptr;
    }
    // Points into the recorder's own list and not to a copy, so the result is only good while that
    // list stays in place. An empty path yields the attached menu itself.
    return &zelMenuRecorded().at(h - 1);
  }
  // Unlike menuAt(), which only looks menus up, this carries out the choice, so the path must end
  // in a plain entry and not in a link.
  bool pick(const std::vector<std::string>& path) { return zelMenuRecordPick(ZEL_RIGHT_BUTTON, path); }
};

// Walks the expected and the recorded tree in step, menu by menu and entry by entry, then checks
// the attachment and the start-up messages.
TEST_F(MenuTreeTest, TreeMatchesTheUserTreeByteForByte) {
  std::vector<ExpMenu> want = expectedTree();
  const std::vector<zelRecMenu>& got = zelMenuRecorded();
  // Fatal on purpose, since the loop below indexes got with positions taken from want.
  ASSERT_EQ(got.size(), want.size());
  // Turns a menu name into the handle expected for it, which is its building position plus one:
  // "Lighting" is at index 1, so its handle is 2. An unknown name gives -1, which matches no
  // handle counted from 1.
  auto handleOf = [&](const char* name) {
    for (size_t i = 0; i < want.size(); i++)
      if (std::string(want[i].name) == name) return (int)i + 1;
    return -1;
  };
  for (size_t m = 0; m < want.size(); m++) {
    SCOPED_TRACE(want[m].name);
    EXPECT_EQ(got[m].callback, want[m].callback);
    // Also fatal, because the inner loop reads got[m].entries at the indices of the expected
    // entries.
    ASSERT_EQ(got[m].entries.size(), want[m].entries.size());
    for (size_t e = 0; e < want[m].entries.size(); e++) {
      const ExpEntry& w = want[m].entries[e];
      const zelRecEntry& g = got[m].entries[e];
      EXPECT_EQ(g.text, w.text) << "entry " << e;
      if (w.sub) {
        EXPECT_EQ(g.subMenu, handleOf(w.sub)) << w.text;
        // A link always opens a menu built before the one holding it.
        EXPECT_LT(g.subMenu, (int)m + 1) << w.text;
      } else {
        // A subMenu of 0 marks a plain entry, and only then is the value worth comparing.
        EXPECT_EQ(g.subMenu, 0) << w.text;
        EXPECT_EQ(g.value, w.value) << w.text;
      }
    }
  }
  // Main is built last, so the attached handle equals the number of menus. The left button reports
  // 0, meaning that no menu hangs on it.
  EXPECT_EQ(zelMenuRecordAttached(ZEL_RIGHT_BUTTON), (int)want.size());
  EXPECT_EQ(zelMenuRecordAttached(ZEL_LEFT_BUTTON), 0);
  EXPECT_EQ(zelMenuRecordStrayCalls(), 0);
  // The whole text is compared, so an extra or repeated message during the build would fail as
  // well.
  EXPECT_EQ(logText, "Zel Menu initialized.\n");
  EXPECT_EQ(outText, "Menu initialized.\n");
}

// Every switch entry starts with the single byte 0xB0 and one blank, never
// with the two-byte UTF-8 form of the degree sign.
TEST_F(MenuTreeTest, DegreeSignIsOneLatin1Byte) {
  for (const zelRecMenu& m : zelMenuRecorded())
    for (const zelRecEntry& e : m.entries) {
      // The two-byte form would also put 0xB0 at index 1 and trip the position check below;
      // testing for the pair first names the cause directly.
      EXPECT_EQ(e.text.find("\xC2\xB0"), std::string::npos) << e.text;
      size_t at = e.text.find('\xB0');
      // Entries without the byte are not switches and pass unexamined. Once it is found the text
      // has at least one character, so substr(1, 1) cannot throw and yields an empty string if
      // nothing follows.
      if (at != std::string::npos) {
        EXPECT_EQ(at, 0u) << e.text;
        EXPECT_EQ(e.text.substr(1, 1), " ") << e.text;
      }
    }
}

// Each area label tells exactly what its entry sets.
TEST_F(MenuTreeTest, AreaEntriesSetWhatTheirLabelsSay) {
  const zelRecMenu* area = menuAt({"Terrain Generation", "Set Perturbation Area"});
  ASSERT_NE(area, nullptr);
  for (const zelRecEntry& e : area->entries) {
    SCOPED_TRACE(e.text);
    // No label contains -5, so a variable that the callback leaves unwritten shows up as a
    // mismatch and cannot pass on a value from the previous entry.
    pUrange = pVrange = pUrangev = pVrangev = -5;
    ASSERT_TRUE(pick({"Terrain Generation", "Set Perturbation Area", e.text}));
    // var stays 0 for labels without a bracket, so "Minimal" and "Maximum" are expected to set no
    // variation. "Small  (25 x 25)  [+- 12]" gives u = 25, v = 25 and var = 12.
    int u = 0, v = 0, var = 0;
    size_t open = e.text.find('(');
    ASSERT_EQ(std::sscanf(e.text.c_str() + open, "(%d x %d)", &u, &v), 2);
    size_t bracket = e.text.find("[+- ");
    if (bracket != std::string::npos) {
      ASSERT_EQ(std::sscanf(e.text.c_str() + bracket, "[+- %d]", &var), 1);
    }
    EXPECT_EQ(pUrange, u);
    EXPECT_EQ(pVrange, v);
    EXPECT_EQ(pUrangev, var);
    EXPECT_EQ(pVrangev, var);
  }
  EXPECT_EQ(pUrange, MAXTERR);  // the last entry, "Maximum", covers the whole side
}

TEST_F(MenuTreeTest, AreaValueOutsideTheMenuChangesNothing) {
  // The menu's values run from 0 to 6, so -1 and 7 are the nearest ones outside on either side,
  // and 100 lies well beyond. The callback is called directly because no entry carries such a
  // value.
  for (int bad : {-1, 7, 100}) {
    zelPertAreaMenu(bad);
    // 10 and 8 are the settings in place after SetUp(); they are not reset between rounds, so a
    // change made by one bad value would be noticed.
    EXPECT_EQ(pUrange, 10);
    EXPECT_EQ(pUrangev, 8);
  }
}

TEST_F(MenuTreeTest, MagnitudeEntriesSetThePerturbationMagnitude) {
  struct Case {
    const char* text;
    float mag;
  } cases[] = {{"16.00", 16}, {"1.00", 1}, {"NULL", 0}, {"-1.00", -1}, {"-16.00", -16}};
  for (const Case& c : cases) {
    // 99 lies outside the range of -16 to 16, so even the "NULL" entry has to write its 0 to pass.
    zelPertMag = 99;
    ASSERT_TRUE(pick({"Terrain Generation", "Set Perturbation Magnitudo", c.text})) << c.text;
    EXPECT_EQ(zelPertMag, c.mag) << c.text;
  }
}

TEST_F(MenuTreeTest, FogEntriesSetTheDensityShownOverOneHundred) {
  struct Case {
    const char* text;
    // The density is the entry's value n over 1024, and the label shows it as a rounded
    // percentage: 3 / 1024 = 0.0029296875 reads "0.29 %" and 10 / 1024 reads "0.98 %". Division by
    // a power of two is exact in float, so the test can compare for equality.
    float density;
  } cases[] = {{"0.10 %", 1 / 1024.0f}, {"0.29 %", 0.0029296875f}, {"0.98 %", 10 / 1024.0f}};
  for (const Case& c : cases) {
    // Restarted for each case so that the count of one and event 0 below refer to this pick alone,
    // not to the build or an earlier case.
    zelGfxRecordStart();
    ASSERT_TRUE(pick({"Environment", "Fog Density", c.text})) << c.text;
    ASSERT_EQ(zelGfxCount("fogDensity"), 1) << c.text;
    EXPECT_EQ(zelGfxEvents()[0].args[0], c.density) << c.text;
  }
}

TEST_F(MenuTreeTest, AccuracyEntriesSetTheDrawingStep) {
  const zelRecMenu* mesh = menuAt({"Terrain Accuracy"});
  ASSERT_NE(mesh, nullptr);
  for (const zelRecEntry& e : mesh->entries) {
    int step = 0;
    ASSERT_EQ(std::sscanf(e.text.c_str(), "[%d]", &step), 1);
    // Steps run from 1 to 8, so 0 cannot be mistaken for a result. The expected step is the number
    // in the label's leading bracket: "[3] (133 x 133) - Press '3'" must set 3.
    finaltprec = 0;
    ASSERT_TRUE(pick({"Terrain Accuracy", e.text}));
    EXPECT_EQ(finaltprec, step) << e.text;
  }
  // Drops the start-up line that building the menu printed, so that what remains can only come
  // from the call below.
  outText.clear();
  zelMeshMenu(3);
  EXPECT_EQ(outText, "");  // the menu is silent; the digit keys print
}

// Choosing a wave length reworks the terrain as it stands, at once; length 1 leaves it.
TEST_F(MenuTreeTest, WaveLengthEntriesInterpolateTheCurrentTerrain) {
  struct Case {
    const char* text;
    int wavelen;
  } cases[] = {{"Wave Length : 1", 1}, {"Wave Length : 4", 4}, {"Wave Length : 64", 64}};
  // before holds the untouched noise and want the result of calling the interpolation directly;
  // both need the terrain's side for the copies and the comparison.
  zelLayer<zelv3> before, want;
  before.allocate(MAXTERR), want.allocate(MAXTERR);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Reset for each case, as is the grid, because the previous case left its own seed state and a
    // reworked terrain behind.
    seedTerr = 12345;
    zelTestFlatGrid();
    zelTerrainInitRandom();
    before.copyFrom(terrain);
    zelTerrainInterpolNoise(c.wavelen);
    want.copyFrom(terrain);
    // The direct call has already changed the terrain. Without restoring it, the menu entry would
    // smooth land that is already smoothed and could not be compared with want.
    terrain.copyFrom(before);
    ASSERT_TRUE(pick({"Terrain Generation", "Noise Interpolation", c.text}));
    // Differences are counted over the whole grid and checked once, so a mismatch gives one
    // message instead of one per vertex.
    int differ = 0, moved = 0;
    for (int u = 0; u < MAXTERR; u++)
      for (int v = 0; v < MAXTERR; v++) {
        differ += terrain[u][v].z != want[u][v].z;
        moved += terrain[u][v].z != before[u][v].z;
      }
    EXPECT_EQ(differ, 0);
    // Guards against a match in which neither route did anything: lengths 4 and 64 must move at
    // least one vertex, while length 1 must move none.
    EXPECT_EQ(moved > 0, c.wavelen > 1);
  }
}

}  // namespace

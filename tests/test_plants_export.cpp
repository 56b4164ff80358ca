// Guards the plant exports: after F2 (or GROW_VEGETATION) the CSV and JSON
// list exactly the plants the generators drew, at the points, heights and
// radii they were drawn with, only for the kinds shown; the script command
// grows what F2 grows.
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/zelrng.h"
#include "export/zelexports.h"
#include "script/zelin.h"
#include "support/zelgfx_record.h"
#include "support/zeltest.h"
#include "terrain/zeldef.h"
#include "ui/zelactions.h"  // zelRebuildVegetation
#include "ui/zelmenu.h"
#include "vegetation/zelplants.h"

namespace {

class PlantsExportTest : public ZelTest {
 protected:
  void SetUp() override {
    ZelTest::SetUp();
    zelTestFlatGrid();
    const int S = zelGridSide();
    for (int u = 0; u < S; u++)
      for (int v = 0; v < S; v++) terrain[u][v].z = (float)((u + 2 * v) % 9) - 1.0f;  // below and above the water
    zelClearAllPlants();
    vegeLayers.fill(true);
    for (int k = ZELLIST_PINES; k <= ZELLIST_CONIFERS; k++) vegetationGrowth[k] = {8.0f, 0.5f};
    zwater = 0.2f;
  }
  void TearDown() override {
    zelGfxRecordStop();
    ZelTest::TearDown();
  }
  static std::vector<std::vector<std::string>> csvRows(const std::string& file) {
    std::ifstream in(file);
    std::vector<std::vector<std::string>> rows;
    for (std::string line; std::getline(in, line);) {
      std::vector<std::string> f;
      std::stringstream s(line);
      for (std::string x; std::getline(s, x, ',');) f.push_back(x);
      rows.push_back(f);
    }
    return rows;
  }
  // The events of one kind's display list.
  static std::vector<zelGfxEvent> listEvents(int kind) {
    std::vector<zelGfxEvent> out;
    bool in = false;
    for (const zelGfxEvent& e : zelGfxEvents()) {
      if (e.op == "beginList") in = !e.args.empty() && (int)e.args[0] == kind;
      else if (e.op == "endList") in = false;
      else if (in) out.push_back(e);
    }
    return out;
  }
};

TEST_F(PlantsExportTest, TheListsHoldWhatF2Drew) {
  zelGfxRecordStart();
  zelRebuildVegetation();  // F2 and the menu entry
  const std::string csv = ::testing::TempDir() + "plants.csv";
  ASSERT_TRUE(zelExportTerrain(*zelFindExportFormat("plantscsv"), csv.c_str())) << logText;
  std::vector<std::vector<std::string>> rows = csvRows(csv);
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(rows[0], (std::vector<std::string>{"kind", "u", "v", "x", "y", "z", "height", "radius", "yaw_deg"}));
  // Pines: each drawn cone is 3 x radius wide and 0.7 x height tall.
  std::vector<float> cones;
  for (const zelGfxEvent& e : listEvents(ZELLIST_PINES))
    if (e.op == "solidCone") cones.push_back(e.args[1]);
  // Conifers: one sphere of the plant's height each.
  std::vector<float> conifers;
  for (const zelGfxEvent& e : listEvents(ZELLIST_CONIFERS))
    if (e.op == "solidSphere") conifers.push_back(e.args[0]);
  size_t pine = 0, conifer = 0, trees = 0, lilies = 0;
  for (size_t i = 1; i < rows.size(); i++) {
    const std::vector<std::string>& r = rows[i];
    ASSERT_EQ(r.size(), 9u);
    const int u = std::stoi(r[1]), v = std::stoi(r[2]);
    const float h = std::stof(r[6]);
    EXPECT_FLOAT_EQ(std::stof(r[3]), terrain[u][v].x);
    EXPECT_FLOAT_EQ(std::stof(r[5]), terrain[u][v].z);
    if (r[0] == "pine") {
      ASSERT_LT(pine, cones.size());
      EXPECT_NEAR(cones[pine++], 0.7f * h, 1e-5);
      EXPECT_FLOAT_EQ(std::stof(r[7]), 3 * vegPineR);
    } else if (r[0] == "conifer") {
      ASSERT_LT(conifer, conifers.size());
      EXPECT_NEAR(conifers[conifer++], h, 1e-5);
    } else if (r[0] == "tree") {
      trees++;
      EXPECT_FLOAT_EQ(terrainVeg[u][v] > 0 ? h : -1, (float)(vegTreeRec * (double)vegTreeH));
    } else {
      EXPECT_EQ(r[0], "water_lily");
      lilies++;
      EXPECT_LE(terrain[u][v].z, zshallows);
    }
  }
  EXPECT_EQ(pine, cones.size());
  EXPECT_EQ(conifer, conifers.size());
  EXPECT_GT(pine * conifer * trees * lilies, 0u) << "every kind grew on the fixture";
}

TEST_F(PlantsExportTest, HiddenKindsAreLeftOutAndGrowingDrawsAsBefore) {
  vegeLayers[ZELLIST_TREES] = false;
  seedTerr = 99;
  const std::string script = ::testing::TempDir() + "grow.txt";
  std::ofstream(script) << "GROW\nGeneration\nGROW_VEGETATION\nEND\nENDSCRIPT\n";
  zelReadInFile(script.c_str(), "GROW");
  const uint32_t after = seedTerr;
  const std::string json = ::testing::TempDir() + "plants.json";
  ASSERT_TRUE(zelExportTerrain(*zelFindExportFormat("plantsjson"), json.c_str())) << logText;
  std::ifstream in(json);
  const std::string text((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(text.find("\"tree\""), std::string::npos);
  EXPECT_NE(text.find("\"kind\": \"pine\""), std::string::npos) << text.substr(0, 400);
  EXPECT_NE(text.find("\"count\": " + std::to_string(zelShownPlants().size())), std::string::npos);
  // F2's growth from the same seed draws exactly as many numbers.
  seedTerr = 99;
  zelRebuildVegetation();
  EXPECT_EQ(seedTerr, after);
}

}  // namespace
